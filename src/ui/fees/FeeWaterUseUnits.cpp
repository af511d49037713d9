/*
 * Keeps the records of water taken, bought and sold, and shows the fee register of one intake
 * point. The list creates records of the three kinds and deletes them, and the editor stores them;
 * both then have the mass of the point recalculated. The register reads the point with its amounts
 * from the data layer, gets the fee figures for it and lays them out in two tables and a total.
 * The editor and the register both match a combo position to a place in a list of points, so combo
 * and list must keep the same order.
 */
#include "FeeWaterUseUnits.h"

#include "BeansCompanies.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "WaterFeeFields.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Places in the amounts array of a point. From wMass1 come four purposes with a permit and from
// wMassNd1 the same four without, so purpose n lies at n and n + 4: purpose 2 is at 2 and 6. For
// waste water the figure without a permit comes first, at 10. The numbers must agree with what the
// data layer writes.
enum TWaterAmount { wMass1 = 0, wMassNd1 = 4, wSell = 8, wBuy = 9, wSludgeNd = 10, wSludge = 11 };

// Marks cells that contain an amount taken without a permit.
const QColor kWaterAlertBack(255, 205, 205);

QTableWidgetItem *WaterCell(const QString &text, Qt::Alignment alignment, bool alert = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    if (alert)
        item->setBackground(kWaterAlertBack);
    return item;
}

} // namespace

// The same use type means different things by kind of water: 2 is "kod c" for ground water but
// "pobór inny" for surface water. Sea water, and a use type outside the list, give an empty text,
// because value() does not fail on a bad index.
QString WaterPurposeCaption(int sourceType, int useType)
{
    static const QStringList ground = {QStringLiteral("kod a - zaopatrzenie ludności"),
                                       QStringLiteral("kod b - produkcja"), QStringLiteral("kod c - inne cele"),
                                       QStringLiteral("pobór inny")};
    static const QStringList surface = {QStringLiteral("kod a - zaopatrzenie ludności"),
                                        QStringLiteral("kod b - inne cele"), QStringLiteral("pobór inny")};
    if (sourceType == 0)
        return ground.value(useType);
    if (sourceType == 1 || sourceType == 2)
        return surface.value(useType);
    return QString();
}

// The action is the place in the list: 0 intake, 1 purchase, 2 sale. Any other number gives an
// empty text.
QString WaterActionCaption(int action)
{
    static const QStringList captions = {QStringLiteral("Pobór wody"), QStringLiteral("Zakup wody"),
                                         QStringLiteral("Sprzedaż wody")};
    return captions.value(action);
}

// ================================================================ the records

TFeeWaterUseListFrame::TFeeWaterUseListFrame()
{
    SetEditorPanel(fnFeeWaterUseFrame);
    AddBeanBtn->setText(QStringLiteral("Dodaj pobór"));
    Delete = [this](TFeeWaterUse &) {
        // Holds the record itself, not just a reference, so its point can still be reached after
        // the delete. The mass is recalculated last, so that it no longer counts the deleted
        // record.
        const TFeeWaterUsePtr use = Selected();
        ConnectedDao().DeleteWaterUse(use);
        if (use->point)
            ConnectedDao().RecalcWatersourceMass(use->point);
    };
    const auto addButton = [this](const QString &caption, const char *name, int action) {
        auto *button = new QPushButton(caption, MainPanel);
        button->setObjectName(QLatin1String(name));
        button->resize(130, 30);
        connect(button, &QPushButton::clicked, this, [this, action] {
            RunButtonHandler([this, action] {
                // The kind travels to BeforeAdd through m_newAction, which must be set before the
                // add starts. It goes back to 0 afterwards, so that the ordinary add button
                // creates an intake again.
                m_newAction = action;
                AddBeanBtnClick();
                m_newAction = 0;
            });
        });
        return button;
    };
    AddPurchaseBtn = addButton(QStringLiteral("Dodaj zakup"), "AddPurchaseBtn", 1);
    AddSaleBtn = addButton(QStringLiteral("Dodaj sprzedaż"), "AddSaleBtn", 2);
}

void TFeeWaterUseListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Ewidencja poboru wody"));
    SetColumns(
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         DateRangeFilter(Date(QStringLiteral("Data"), 90, [](const TFeeWaterUse &u) { return u.date; })),
         ValueListFilter(Text(QStringLiteral("Nazwa ujęcia"), 100,
                              [](const TFeeWaterUse &u) { return u.point ? u.point->name : QString(); })),
         ValueListFilter(
             Text(QStringLiteral("Rodzaj"), 90, [](const TFeeWaterUse &u) { return WaterActionCaption(u.action); })),
         ValueListFilter(Text(QStringLiteral("Cel poboru"), 170,
                              [](const TFeeWaterUse &u) {
                                  // Only an intake has a purpose, and its wording depends on the
                                  // point's kind of water, so a purchase, a sale or a record
                                  // without a point leaves the cell empty.
                                  return u.action == 0 && u.point
                                             ? WaterPurposeCaption(u.point->source_type, u.use_type)
                                             : QString();
                              })),
         NumberRangeFilter(Number(QStringLiteral("Ilość [m3]"), 99, 4, [](const TFeeWaterUse &u) { return u.mass; }))});
}

void TFeeWaterUseListFrame::FetchBeans()
{
    ReloadCachedList(clkFeeWatersources);
    const TWorkingContext &context = WorkingContext();
    TFeeWaterUseList uses;
    // Without a company or a period nothing is asked of the data layer and the list ends up empty.
    if (context.CurrentCompany && context.CurrentPeriod) {
        // From 2013 on the half-year is left out: 0 is passed whatever the context holds. A 2012
        // period in half-year 2 passes 2, a 2013 one passes 0.
        const int semester = PeriodYear(*context.CurrentPeriod) >= 2013 ? 0 : context.CurrentSemester;
        ConnectedDao().GetWaterUseList(*context.CurrentCompany, *context.CurrentPeriod, semester, uses);
    }
    Beans = std::move(uses);
}

// Prepares the new record as the selected bean, with the kind set by the button pressed and a
// default date worked out from the current period and half-year. Without a period the date is left
// as the record creates it.
void TFeeWaterUseListFrame::BeforeAdd()
{
    auto use = std::make_shared<TFeeWaterUse>();
    use->action = m_newAction;
    const TWorkingContext &context = WorkingContext();
    if (context.CurrentPeriod)
        use->date = DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), true, 0).date();
    SelectedBean = use;
}

void TFeeWaterUseListFrame::PlaceButtons()
{
    TBeanListFrameOf<TFeeWaterUse>::PlaceButtons();
    // AddSaleBtn is the last button the constructor makes, so once it is set AddPurchaseBtn exists
    // too.
    if (!AddSaleBtn)
        return;
    AddPurchaseBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + 40);
    AddSaleBtn->move(ButtonsLeft(), DeleteBeanBtn->y() + 80);
}

QString TFeeWaterUseListFrame::GetListMessage(int kind)
{
    return RecordListMessage(kind);
}

// ================================================================ one record

TFeeWaterUseFrame::TFeeWaterUseFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Ewidencja poboru wody"));
    SavedMessage = QStringLiteral("Dane ewidencji zostały zapisane");
    FDate = AddDateField(QStringLiteral("Data"), &TFeeWaterUse::date);
    FDate->setObjectName(QStringLiteral("FDate"));
    FDate->setFixedWidth(120);
    FWaterSource = AddReferenceField<TFeeWatersource>(
        QStringLiteral("Ujęcie wody"), &TFeeWaterUse::point,
        [] { return TFeeWatersourceList(CachedList<TFeeWatersource>(clkFeeWatersources)); }, TFirstItem::None);
    FWaterSource->setObjectName(QStringLiteral("FWaterSource"));
    FWaterSource->setFixedWidth(300);
    // Another point may mean another kind of water and so another group of purposes. activated
    // comes only from the user's choice; ShowBean makes the same call for a record just loaded.
    connect(FWaterSource, &QComboBox::activated, this, [this] { ApplyVisibility(); });
    AddRule(
        AsWidget(FWaterSource), [this] { return ChosenPoint() != nullptr; }, QStringLiteral("Należy wybrać ujęcie"));
    FMass = AddNumberField(QStringLiteral("Ilość [m3]"), &TFeeWaterUse::mass, 4);
    FMass->setObjectName(QStringLiteral("FMass"));
    // Purchases and sales are entered as positive amounts too; the kind of record tells them
    // apart, not the sign.
    FMass->setMinimum(0);
    FMass->setFixedWidth(150);
    FIsSludge = AddFlagField(QStringLiteral("zużycie wody spowodowało powstanie ścieków"), &TFeeWaterUse::is_sludge);
    FIsSludge->setObjectName(QStringLiteral("FIsSludge"));
    FUnderwaterUse = NewRadioGroup(
        FieldsPanel,
        {WaterPurposeCaption(0, 0), WaterPurposeCaption(0, 1), WaterPurposeCaption(0, 2), WaterPurposeCaption(0, 3)},
        [this] { CheckModified(); });
    FLandUse =
        NewRadioGroup(FieldsPanel, {WaterPurposeCaption(1, 0), WaterPurposeCaption(1, 1), WaterPurposeCaption(1, 2)},
                      [this] { CheckModified(); });
    // The purpose group of the chosen point's kind of water, none for sea water.
    const auto visibleGroup = [this]() -> QButtonGroup * {
        const TFeeWatersourcePtr point = ChosenPoint();
        // A purchase or a sale has no purpose to choose, and without a point the kind of water is
        // unknown, so neither group applies.
        if (!Bean() || Bean()->action != 0 || !point)
            return nullptr;
        if (point->source_type == 0)
            return FUnderwaterUse;
        return point->source_type == 1 || point->source_type == 2 ? FLandUse : nullptr;
    };
    // Both groups edit the one use_type, so this field does the showing, storing and comparing for
    // the two, and the field of the second group below is left with empty functions.
    AddCustomField(
        QStringLiteral("Pobór na cele"), RadioGroupBox(FUnderwaterUse), false,
        [this](const TBean &bean) {
            // Both groups get the same position, so after a change of point the other group is
            // already filled. The position stays but its meaning may not: 1 is "produkcja" for
            // ground water and "inne cele" for surface water.
            SetRadioGroupValue(FUnderwaterUse, Of(bean).use_type);
            SetRadioGroupValue(FLandUse, Of(bean).use_type);
        },
        [visibleGroup](TBean &bean) {
            // With no group in use the stored purpose is left alone; a group with no button marked
            // is stored as 0, the first purpose.
            if (QButtonGroup *group = visibleGroup())
                Of(bean).use_type = std::max(0, RadioGroupValue(group));
        },
        [visibleGroup](const TBean &bean) {
            QButtonGroup *group = visibleGroup();
            return group && RadioGroupValue(group) != Of(bean).use_type;
        });
    AddCustomField(
        QStringLiteral("Pobór na cele"), RadioGroupBox(FLandUse), false, [](const TBean &) {}, [](TBean &) {},
        [](const TBean &) { return false; });
    Store = [this](TFeeWaterUse &use) {
        // The waste water box is hidden for purchases and sales, so a mark left in the record is
        // cleared here and not stored unseen.
        if (use.action != 0)
            use.is_sludge = false;
        auto stored = std::make_shared<TFeeWaterUse>(use);
        // The record is saved before the mass of its point is recalculated, so that the new figure
        // includes it. The edited record then takes over the saved copy.
        ConnectedDao().SaveWaterUse(stored);
        if (stored->point)
            ConnectedDao().RecalcWatersourceMass(stored->point);
        use = *stored;
    };
    resize(600, 470);
}

// The combo is filled from the cached list with no extra first entry, so its position is also the
// index in that list. Null means no choice, or a position beyond the end of the list.
TFeeWatersourcePtr TFeeWaterUseFrame::ChosenPoint() const
{
    const int position = ReferenceComboPosition(FWaterSource, TFirstItem::None);
    const TFeeWatersourceList &points = CachedList<TFeeWatersource>(clkFeeWatersources);
    return position >= 0 && position < int(points.size()) ? points[std::size_t(position)] : nullptr;
}

void TFeeWaterUseFrame::ResetFrame()
{
    TBeanEditFrameOf<TFeeWaterUse>::ResetFrame();
    ReloadCachedList(clkFeeWatersources);
    LimitPickerToPeriod(FDate, 0);
}

void TFeeWaterUseFrame::ShowBean(const TBeanPtr &bean)
{
    // The fields have to be filled first: ApplyVisibility below reads the chosen point from the
    // combo.
    TBeanEditFrameOf<TFeeWaterUse>::ShowBean(bean);
    if (!Bean())
        return;
    TitleLabel->setText(WaterActionCaption(Bean()->action));
    ApplyVisibility();
}

// A new record counts as changed even when untouched, because it has no point yet; this holds for
// purchases and sales as well as for intakes. With no record shown there is nothing to lose.
bool TFeeWaterUseFrame::HasChanges()
{
    // a record without a point is never left silently
    return Bean() && (TBeanEditFrameOf<TFeeWaterUse>::HasChanges() || !ChosenPoint());
}

// For an intake from ground water the first purpose group is shown, for surface water the second,
// for sea water neither. Purchases and sales hide both groups and the waste water box.
void TFeeWaterUseFrame::ApplyVisibility()
{
    const TFeeWatersourcePtr point = ChosenPoint();
    const bool intake = Bean() && Bean()->action == 0;
    SetFieldVisible(FIsSludge, intake);
    SetFieldVisible(RadioGroupBox(FUnderwaterUse), intake && point && point->source_type == 0);
    SetFieldVisible(RadioGroupBox(FLandUse), intake && point && (point->source_type == 1 || point->source_type == 2));
}

// ================================================================ the register

TWaterEwidenceFrame::TWaterEwidenceFrame()
{
    auto *layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Ujęcie wody"), MainPanel));
    FWaterComboBox = new QComboBox(MainPanel);
    FWaterComboBox->setObjectName(QStringLiteral("FWaterComboBox"));
    FWaterComboBox->setMinimumWidth(300);
    connect(FWaterComboBox, &QComboBox::activated, this, [this](int index) { PointChosen(index); });
    choice->addWidget(FWaterComboBox);
    choice->addStretch();
    layout->addLayout(choice);

    TechEvidenceGrid =
        NewFeeRegisterTable(MainPanel,
                            {QStringLiteral("Lp."), QStringLiteral("Kod"), QStringLiteral("Ilość [m3]"),
                             QStringLiteral("Współczynnik\nróżnicujący"), QStringLiteral("Jednostkowa\nstawka [zł]"),
                             QStringLiteral("Stawka\nopłaty [zł]"), QStringLiteral("Wysokość\nopłaty [zł]"), QString()},
                            {31, 40, 205, 120, 120, 120, 120}, 50);
    TechEvidenceGrid->setObjectName(QStringLiteral("TechEvidenceGrid"));
    // The last column only carries the row number and is never shown, so it has no width in the
    // list above.
    TechEvidenceGrid->setColumnHidden(7, true);
    // Header of 50, three rows of 30 and 8 to spare, 148 in all. The height is fixed for three
    // rows, so the layout does not jump when a point fills only two.
    TechEvidenceGrid->setFixedHeight(50 + 3 * 30 + 8);
    layout->addWidget(TechEvidenceGrid);

    TotalsGrid =
        NewFeeRegisterTable(MainPanel,
                            {QStringLiteral("Pobór ogółem [m3]"), QStringLiteral("Pobór inny [m3]"),
                             QStringLiteral("Sprzedana\nz ogólnego\npoboru [m3]"), QStringLiteral("Zakupiona\n[m3]"),
                             QStringLiteral("Woda, której zużycie\nspowodowało\npowstanie ścieków [m3]")},
                            {180, 180, 110, 110, 176}, 60);
    TotalsGrid->setObjectName(QStringLiteral("TotalsGrid"));
    TotalsGrid->setFixedHeight(60 + 30 + 8);
    layout->addWidget(TotalsGrid);

    FBilans = AddFeeTotalRow(MainPanel, layout, QStringLiteral("FBilans"));
    layout->addStretch();
    resize(800, 460);
}

void TWaterEwidenceFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    ReloadCachedList(clkFeeWatersources);
    // Kept in the order in which the combo is filled, since PointChosen uses the combo index to
    // find the point here.
    m_points = CachedList<TFeeWatersource>(clkFeeWatersources);
    FWaterComboBox->clear();
    for (const TFeeWatersourcePtr &point : m_points)
        FWaterComboBox->addItem(point->name);
    // A combo selects its first entry by itself when filled; without this line a point would look
    // chosen while no figures are loaded.
    FWaterComboBox->setCurrentIndex(-1);
    // Drops the figures of the previous visit, so that ShowFigures empties both tables.
    m_point = nullptr;
    m_stats = nullptr;
    ShowFigures();
}

// An index outside the list changes nothing and leaves the figures on screen. The point is read in
// full first, because the fee figures are then asked for with that same object.
void TWaterEwidenceFrame::PointChosen(int index)
{
    if (index < 0 || index >= int(m_points.size()))
        return;
    m_point = m_points[std::size_t(index)];
    ConnectedDao().GetFeeWatersource(m_point);
    m_stats = ConnectedDao().GetFeeWaterStats(*m_point);
    ShowFigures();
}

void TWaterEwidenceFrame::ShowFigures()
{
    // Both tables are emptied before anything else, so no row of the previous point remains when
    // there is nothing to show.
    TechEvidenceGrid->setRowCount(0);
    TotalsGrid->setRowCount(0);
    if (!m_point || !m_stats) {
        FBilans->setText(QStringLiteral("0,00 zł"));
        return;
    }
    const TFeeWatersource &p = *m_point;
    const TFeeWaterStats &s = *m_stats;
    const bool ground = p.source_type == 0;
    const double *a = p.amounts;
    // Whether the point has any figures with a permit, and below whether it has any without. Both
    // answers hold for the whole register, so every paired cell is written in the same form.
    // Places 3 and 7 are looked at for ground water only, as surface water has three purposes.
    const bool with = p.mass > 0 || a[0] > 0 || a[1] > 0 || a[wSludge] > 0 || a[2] > 0 || (ground && a[3] > 0);
    const bool without =
        p.mass_no_decision > 0 || a[4] > 0 || a[5] > 0 || a[wSludgeNd] > 0 || a[6] > 0 || (ground && a[7] > 0);
    // The permit figure, the one without, or both: "permit(without)".
    const auto pair = [with, without](double covered, double uncovered, int decimals) {
        // With 120 taken under a permit and 30 without, the cell reads 120(30), decimals aside. If
        // the point has only amounts without a permit, that figure stands alone with no brackets.
        // With no amounts at all the permit figure is shown.
        if (without && !with)
            return WaterFeeNumber(uncovered, decimals);
        if (with && without)
            return WaterFeeNumber(covered, decimals) + QLatin1Char('(') + WaterFeeNumber(uncovered, decimals) +
                   QLatin1Char(')');
        return WaterFeeNumber(covered, decimals);
    };
    // The figures per code are put in arrays so that the loop below can take row n from each of
    // them.
    const double fees[3] = {s.feeA, s.feeB, s.feeC};
    const double all[3] = {s.feeA_all, s.feeB_all, s.feeC_all};
    const double allNd[3] = {s.feeA_all_nd, s.feeB_all_nd, s.feeC_all_nd};
    const double charges[3] = {s.chargeA, s.chargeB, s.chargeC};
    // Ground water is charged under codes a, b and c, other water under a and b only.
    const int rows = ground ? 3 : 2;
    const Qt::Alignment right = Qt::AlignRight;
    TechEvidenceGrid->setRowCount(rows);
    // A rate or the regional factor missing leaves the figure unknown, never 0.
    const QString noRate = QStringLiteral("brak stawki");
    const QString noFactor = QStringLiteral("brak współczynnika");
    QString unknown;
    for (int n = 0; n < rows; ++n) {
        const bool alert = a[wMassNd1 + n] > 0;
        // A missing rate is named before a missing regional factor when both are absent.
        const QString missing = s.rateMissing[n] ? noRate : s.regionalMissing ? noFactor : QString();
        // Only a row with an amount makes the total unknown, and the first such row gives the
        // reason. If the rate for code b is missing but nothing was taken under b, the row says so
        // while the total still shows a sum.
        if (!missing.isEmpty() && (a[wMass1 + n] > 0 || a[wMassNd1 + n] > 0) && unknown.isEmpty())
            unknown = missing;
        TechEvidenceGrid->setItem(n, 0, WaterCell(QString::number(n + 1), Qt::AlignHCenter));
        TechEvidenceGrid->setItem(n, 1, WaterCell(QString(QChar(u'a' + n)), Qt::AlignHCenter));
        TechEvidenceGrid->setItem(n, 2, WaterCell(pair(a[wMass1 + n], a[wMassNd1 + n], 4), right, alert));
        TechEvidenceGrid->setItem(n, 3, WaterCell(WaterFeeNumber(p.treatment_factor, 2), right));
        // The unit rate does not depend on the regional factor, so it is still shown when only
        // that factor is missing; the next two columns then give the reason instead of a figure.
        TechEvidenceGrid->setItem(n, 4, WaterCell(s.rateMissing[n] ? noRate : WaterFeeNumber(fees[n], 4), right));
        TechEvidenceGrid->setItem(n, 5,
                                  WaterCell(missing.isEmpty() ? pair(all[n], allNd[n], 4) : missing, right, alert));
        TechEvidenceGrid->setItem(n, 6, WaterCell(missing.isEmpty() ? WaterFeeAmount(charges[n]) : missing, right));
        TechEvidenceGrid->setItem(n, 7, WaterCell(QString::number(n + 1), right));
    }
    // The place of "pobór inny": 3 for ground water, 2 otherwise. Adding 4 gives the amount
    // without a permit, 7 or 6. It has no row in the upper table and appears only here.
    const int other = ground ? 3 : 2;
    TotalsGrid->setRowCount(1);
    // The totals come from the point as recalculated by the data layer; they are not summed from
    // the rows above.
    TotalsGrid->setItem(0, 0, WaterCell(pair(p.mass, p.mass_no_decision, 4), right, p.mass_no_decision > 0));
    TotalsGrid->setItem(0, 1, WaterCell(pair(a[other], a[other + 4], 4), right, a[other + 4] > 0));
    TotalsGrid->setItem(0, 2, WaterCell(WaterFeeNumber(a[wSell], 4), right));
    TotalsGrid->setItem(0, 3, WaterCell(WaterFeeNumber(a[wBuy], 4), right));
    TotalsGrid->setItem(0, 4, WaterCell(pair(a[wSludge], a[wSludgeNd], 4), right, a[wSludgeNd] > 0));
    // The charge for code c is added for ground water only, in step with the rows shown. If an
    // amount in use has no rate or factor, the reason replaces the sum, so a partial total is not
    // shown as the whole.
    FBilans->setText(unknown.isEmpty()
                         ? WaterFeeAmount(s.chargeA + s.chargeB + (ground ? s.chargeC : 0)) + QStringLiteral(" zł")
                         : unknown);
}
