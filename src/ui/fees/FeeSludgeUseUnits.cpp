/*
 * Records the wastewater let out at discharge points and shows the fee that results for a point.
 * The list reads the records of the current company, period and half-year, and the editor saves
 * one of them; deleting and saving both have the point's mass recounted afterwards, so that its
 * totals keep up with the records. The register panel loads one chosen point with its fee rows and
 * fills a table, a total and a summary from them. The combos turn a position into a point, so the
 * list behind a combo must keep the order in which the combo was filled.
 */
#include "FeeSludgeUseUnits.h"

#include "BeansCompanies.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "FeeEntryCombo.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "PrintReportUnit.h"
#include "ProgramUtils.h"
#include "ReportParameterUnit.h"
#include "ServicesDao.h"
#include "WaterFeeFields.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

// ================================================================ the records

TFeeSludgeUseListFrame::TFeeSludgeUseListFrame()
{
    SetEditorPanel(fnFeeSludgeUseFrame);
    Delete = [this](TFeeSludgeUse &) {
        // The record is held in a local pointer because its point is still needed after the
        // deletion. The recount comes second so that it works without the deleted record; a record
        // with no point needs none.
        const TFeeSludgeUsePtr use = Selected();
        ConnectedDao().DeleteSludgeUse(use);
        if (use->record)
            ConnectedDao().RecalcSludgeMass(use->record);
    };
    PrintBtn = AddUseReportButton(MainPanel, [](const QDate &from, const QDate &to) {
        TSludgeUseReportParameter parameter;
        // For a valid date an empty QTime gives midnight, so the report receives plain days: a
        // range of 1 to 31 March ends with 31 March at 00:00.
        parameter.DateFrom = QDateTime(from, QTime());
        parameter.DateTo = QDateTime(to, QTime());
        RunSludgeUseReport(parameter);
    });
}

void TFeeSludgeUseListFrame::PlaceButtons()
{
    // The base class must place DeleteBeanBtn first, since the report button goes below it.
    TBeanListFrameOf<TFeeSludgeUse>::PlaceButtons();
    if (PrintBtn)
        PlaceButtonsBelow(DeleteBeanBtn, ButtonsLeft(), {PrintBtn});
}

void TFeeSludgeUseListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Ewidencja zrzutu ścieków"));
    // Wrapping a column adds its filter: a range for the date and the quantity, a list of values
    // for the two names. A record may lack its point and a point its receiver, so those getters
    // test the pointers and leave the cell empty.
    SetColumns({RowNumberColumn(QStringLiteral("Lp."), 30),
                DateRangeFilter(Date(QStringLiteral("Data"), 80, [](const TFeeSludgeUse &u) { return u.date; })),
                ValueListFilter(Text(QStringLiteral("Nazwa punktu zrzutu"), 139,
                                     [](const TFeeSludgeUse &u) { return u.record ? u.record->name : QString(); })),
                ValueListFilter(Text(QStringLiteral("Odbiornik"), 160,
                                     [](const TFeeSludgeUse &u) {
                                         return u.record && u.record->receiver ? u.record->receiver->name : QString();
                                     })),
                NumberRangeFilter(
                    Number(QStringLiteral("Ilość [m3]"), 100, 4, [](const TFeeSludgeUse &u) { return u.mass; }))});
}

void TFeeSludgeUseListFrame::FetchBeans()
{
    // The points are reloaded together with the records because the editor's combo and ChosenPoint
    // read them from the same cache.
    ReloadCachedList(clkFeeReceivers);
    ReloadCachedList(clkFeeSludges);
    const TWorkingContext &context = WorkingContext();
    TFeeSludgeUseList uses;
    // Company and period are dereferenced here, so both must be set; without them `uses` stays
    // empty and the list shows no rows.
    if (context.CurrentCompany && context.CurrentPeriod)
        ConnectedDao().GetSludgeUseList(*context.CurrentCompany, *context.CurrentPeriod, context.CurrentSemester, uses);
    Beans = std::move(uses);
}

void TFeeSludgeUseListFrame::BeforeAdd()
{
    // A new record starts with a date derived from the current period and half-year and takes the
    // place of the selected bean. Without a period the date keeps its default value.
    auto use = std::make_shared<TFeeSludgeUse>();
    const TWorkingContext &context = WorkingContext();
    if (context.CurrentPeriod)
        use->date = DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), true, 0).date();
    SelectedBean = use;
}

QString TFeeSludgeUseListFrame::GetListMessage(int kind)
{
    return RecordListMessage(kind);
}

// ================================================================ one record

TFeeSludgeUseFrame::TFeeSludgeUseFrame()
{
    SetDirectSave(true);
    CloseOnNewSave = true;
    CaptionLabel->setText(QStringLiteral("Dane zrzutu ścieków"));
    SavedMessage = QStringLiteral("Dane ewidencji zostały zapisane");
    FDate = AddDateField(QStringLiteral("Data"), &TFeeSludgeUse::date);
    FDate->setObjectName(QStringLiteral("FDate"));
    FDate->setFixedWidth(120);
    FSludgeCB = AddReferenceField<TFeeSludge>(
        QStringLiteral("Punkt zrzutu"), &TFeeSludgeUse::record,
        [] { return TFeeSludgeList(CachedList<TFeeSludge>(clkFeeSludges)); }, TFirstItem::None);
    FSludgeCB->setObjectName(QStringLiteral("FSludgeCB"));
    FSludgeCB->setFixedWidth(300);
    // QComboBox sends `activated` for a choice made by the user, not for an index set in code,
    // which is why ShowBean fills the receiver label itself.
    connect(FSludgeCB, &QComboBox::activated, this, [this] {
        if (const TFeeSludgePtr point = ChosenPoint(); point && point->receiver)
            ShowReceiver(point);
    });
    AddRule(
        AsWidget(FSludgeCB), [this] { return ChosenPoint() != nullptr; }, QStringLiteral("Należy wybrać ujęcie"));
    // The getter is blank because the text follows the chosen point, not a field of the record;
    // ShowReceiver writes it afterwards.
    FReceiverL = AddLabelField(QStringLiteral("Odbiornik"), [](const TFeeSludgeUse &) { return QString(); });
    FReceiverL->setObjectName(QStringLiteral("FReceiverL"));
    FMass = AddNumberField(QStringLiteral("Ilość [m3]"), &TFeeSludgeUse::mass, 4);
    FMass->setObjectName(QStringLiteral("FMass"));
    FMass->setMinimum(0);
    FMass->setFixedWidth(150);
    Store = [](TFeeSludgeUse &use) {
        // The DAO gets a shared copy. The recount needs the new quantity and so runs after the
        // save, and the copy is assigned back last to hand the editor what was written into it.
        auto stored = std::make_shared<TFeeSludgeUse>(use);
        ConnectedDao().SaveSludgeUse(stored);
        if (stored->record)
            ConnectedDao().RecalcSludgeMass(stored->record);
        use = *stored;
    };
    resize(560, 300);
}

// Turns the combo position into a point of the cached list: with three points, position 2 gives
// the third and -1 gives null. This holds as long as the combo was filled from the same list; the
// upper bound guards against a list that has become shorter since.
TFeeSludgePtr TFeeSludgeUseFrame::ChosenPoint() const
{
    const int position = ReferenceComboPosition(FSludgeCB, TFirstItem::None);
    const TFeeSludgeList &points = CachedList<TFeeSludge>(clkFeeSludges);
    return position >= 0 && position < int(points.size()) ? points[std::size_t(position)] : nullptr;
}

void TFeeSludgeUseFrame::ShowReceiver(const TFeeSludgePtr &point)
{
    FReceiverL->setText(point && point->receiver ? point->receiver->name : QStringLiteral("-"));
}

void TFeeSludgeUseFrame::ResetFrame()
{
    // The caches are refreshed at each reset, and the date picker is limited again because the
    // current period may have changed since the panel was last open.
    TBeanEditFrameOf<TFeeSludgeUse>::ResetFrame();
    ReloadCachedList(clkFeeReceivers);
    ReloadCachedList(clkFeeSludges);
    LimitPickerToPeriod(FDate, 0);
}

void TFeeSludgeUseFrame::ShowBean(const TBeanPtr &bean)
{
    // The base class fills the fields first; if it leaves the panel without a bean, the label is
    // not touched.
    TBeanEditFrameOf<TFeeSludgeUse>::ShowBean(bean);
    if (Bean())
        ShowReceiver(Bean()->record);
}

bool TFeeSludgeUseFrame::HasChanges()
{
    if (!Bean())
        return false;
    const TFeeSludgePtr chosen = ChosenPoint();
    // A missing choice counts as a change even if the record has no point either.
    if (!chosen)
        return true;
    // Points are compared by Id, because reloading the cache can leave the record and the combo
    // holding different objects for the same point. A record of point 7 with 7 chosen goes on to
    // the other fields; with 9 chosen it has changed.
    if (Bean()->record && chosen->Id != Bean()->record->Id)
        return true;
    // The combo is left out because the tests above have settled it. Its own binding could report
    // a difference for a record without a point, which must not count as one.
    for (const TFieldBinding &field : Fields)
        if (field.Control != AsWidget(FSludgeCB) && field.Differs(*Bean()))
            return true;
    return false;
}

// ================================================================ the register

namespace {

const QColor kSludgeAlertText(208, 2, 27);

QTableWidgetItem *SludgeCell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

TSludgeEwidenceFrame::TSludgeEwidenceFrame()
{
    auto *layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Punkt zrzutu ścieków"), MainPanel));
    FSludge = new QComboBox(MainPanel);
    FSludge->setObjectName(QStringLiteral("FSludge"));
    FSludge->setMinimumWidth(300);
    // As `activated` ignores changes made in code, refilling the combo in ResetFrame does not load
    // a point.
    connect(FSludge, &QComboBox::activated, this, [this](int index) { PointChosen(index); });
    choice->addWidget(FSludge);
    choice->addStretch();
    layout->addLayout(choice);

    FeeSludgeStatsGrid = NewFeeRegisterTable(
        MainPanel,
        {QStringLiteral("Lp."), QStringLiteral("Wskaźnik"), QStringLiteral("Zawartość\n[mg/dm3]"),
         QStringLiteral("Ilość\nsubstancji\nbrutto [kg]"), QStringLiteral("Ilość\nsubstancji\nnetto [kg]"),
         QStringLiteral("Jednostkowa\nstawka\nopłaty [zł]"), QStringLiteral("Współczynnik\nróżnicujący"),
         QStringLiteral("Stawka\nopłaty [zł]"), QStringLiteral("Wysokość\nopłaty [zł]"), QString()},
        {30, 154, 80, 80, 80, 100, 110, 80, 80}, 63);
    FeeSludgeStatsGrid->setObjectName(QStringLiteral("FeeSludgeStatsGrid"));
    // The last column has neither a caption nor a width of its own: ShowFigures keeps the row
    // index there, counted from 0, while the visible "Lp." starts at 1.
    FeeSludgeStatsGrid->setColumnHidden(9, true);
    layout->addWidget(FeeSludgeStatsGrid, 1);

    FBilansL = AddFeeTotalRow(MainPanel, layout, QStringLiteral("FBilansL"));

    SludgeSummaryPanel = new QFrame(MainPanel);
    SludgeSummaryPanel->setObjectName(QStringLiteral("SludgeSummaryPanel"));
    auto *summary = new QGridLayout(SludgeSummaryPanel);
    // Adds a caption and an empty label in one grid row and returns the label, so that ShowFigures
    // can fill it later.
    const auto addLine = [&](int line, const QString &caption) {
        summary->addWidget(new QLabel(caption, SludgeSummaryPanel), line, 0);
        auto *value = new QLabel(SludgeSummaryPanel);
        summary->addWidget(value, line, 1);
        return value;
    };
    FCode = addLine(0, QStringLiteral("Kod:"));
    FCode->setObjectName(QStringLiteral("FCode"));
    FMass = addLine(1, QStringLiteral("Ilość z pozwoleniem:"));
    FMass->setObjectName(QStringLiteral("FMass"));
    FMassNoDecision = addLine(2, QStringLiteral("Ilość bez pozwolenia:"));
    FMassNoDecision->setObjectName(QStringLiteral("FMassNoDecision"));
    // The empty third column takes the spare width, which keeps the values next to their captions.
    summary->setColumnStretch(2, 1);
    layout->addWidget(SludgeSummaryPanel);
    resize(900, 520);
}

void TSludgeEwidenceFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    ReloadCachedList(clkFeeSludges);
    // The panel keeps its own copy of the list, so a combo index still leads to the right point if
    // the cache is reloaded elsewhere.
    m_points = CachedList<TFeeSludge>(clkFeeSludges);
    FSludge->clear();
    for (const TFeeSludgePtr &point : m_points)
        FSludge->addItem(point->name);
    // QComboBox selects the first item by itself when items are added to an empty box. Setting -1
    // undoes that, so that no point looks chosen while m_point is null.
    FSludge->setCurrentIndex(-1);
    m_point = nullptr;
    m_rows.clear();
    ShowFigures();
}

void TSludgeEwidenceFrame::PointChosen(int index)
{
    if (index < 0 || index >= int(m_points.size()))
        return;
    m_point = m_points[std::size_t(index)];
    // The point is read in full before its fee rows are asked for, as the summary needs its code
    // and both masses and the rows are requested with this object.
    ConnectedDao().GetFeeSludge(m_point);
    TFeeSludgeStatsList rows;
    ConnectedDao().GetFeeSludgeStatsList(*m_point, rows);
    m_rows = std::move(rows);
    ShowFigures();
}

void TSludgeEwidenceFrame::ShowFigures()
{
    FeeSludgeStatsGrid->setRowCount(int(m_rows.size()));
    const Qt::Alignment right = Qt::AlignRight;
    for (int n = 0; n < int(m_rows.size()); ++n) {
        const TFeeSludgeStats &r = *m_rows[std::size_t(n)];
        const QString description = r.substance ? r.substance->description.text() : QString();
        // These zeros remain when a row has neither a plain nor an _nd quantity. With one of the
        // two, its figures stand alone.
        QString brutto = QStringLiteral("0,0000"), netto = QStringLiteral("0,0000"), rate = QStringLiteral("0,00");
        if (r.brutto > 0 && r.brutto_nd == 0) {
            brutto = WaterFeeNumber(r.brutto, 4);
            netto = WaterFeeNumber(r.netto, 4);
            rate = WaterFeeNumber(r.fee_all, 2);
        } else if (r.brutto == 0 && r.brutto_nd > 0) {
            brutto = WaterFeeNumber(r.brutto_nd, 4);
            netto = WaterFeeNumber(r.netto_nd, 4);
            rate = WaterFeeNumber(r.fee_all_nd, 2);
        } else if (r.brutto > 0 && r.brutto_nd > 0) {
            // With both quantities a cell takes two lines, the _nd figure in brackets below: 12.5
            // and 3 appear as 12.5 over (3).
            const auto both = [](double covered, double uncovered, int decimals) {
                return WaterFeeNumber(covered, decimals) + QStringLiteral("\n(") + WaterFeeNumber(uncovered, decimals) +
                       QLatin1Char(')');
            };
            brutto = both(r.brutto, r.brutto_nd, 4);
            netto = both(r.netto, r.netto_nd, 4);
            rate = both(r.fee_all, r.fee_all_nd, 2);
        }
        FeeSludgeStatsGrid->setItem(n, 0, SludgeCell(QString::number(n + 1), Qt::AlignHCenter));
        QTableWidgetItem *name = SludgeCell(description, Qt::AlignLeft);
        name->setToolTip(description);
        FeeSludgeStatsGrid->setItem(n, 1, name);
        FeeSludgeStatsGrid->setItem(n, 2, SludgeCell(WaterFeeNumber(r.rate, 6), right));
        FeeSludgeStatsGrid->setItem(n, 3, SludgeCell(brutto, right));
        FeeSludgeStatsGrid->setItem(n, 4, SludgeCell(netto, right));
        FeeSludgeStatsGrid->setItem(n, 5, SludgeCell(WaterFeeNumber(r.fee, 2), right));
        // This must match the text in `missing` letter for letter, because it decides whether the
        // factor column explains the gap or shows a number. A factor of 0 leaves the cell blank.
        const bool noFactor = r.missing == QStringLiteral("brak współczynnika");
        FeeSludgeStatsGrid->setItem(n, 6,
                                    SludgeCell(noFactor       ? r.missing
                                               : r.factor > 0 ? WaterFeeNumber(r.factor, 1)
                                                              : QString(),
                                               right));
        // Once something is missing the rate stays blank, so that no partial figure stands beside
        // the explanation in the next column.
        FeeSludgeStatsGrid->setItem(n, 7, SludgeCell(r.missing.isEmpty() ? rate : QString(), right));
        // A line whose rate or factor is missing is shown so, never as 0,00.
        FeeSludgeStatsGrid->setItem(n, 8,
                                    SludgeCell(r.missing.isEmpty() ? WaterFeeAmount(r.charge) : r.missing, right));
        FeeSludgeStatsGrid->setItem(n, 9, SludgeCell(QString::number(n), right));
        // The taller row makes room for the two-line cells, so the condition has to stay the same
        // as in the branch that builds them.
        FeeSludgeStatsGrid->setRowHeight(n, r.brutto > 0 && r.brutto_nd > 0 ? 52 : 30);
    }
    // The total is not summed here: it comes ready in max_c of the first row, and a point without
    // rows shows zero.
    FBilansL->setText((m_rows.empty() ? QStringLiteral("0,00") : WaterFeeAmount(m_rows.front()->max_c)) +
                      QStringLiteral(" zł"));
    SludgeSummaryPanel->setVisible(m_point != nullptr);
    // The lines below dereference m_point, which is null after a reset; the summary is hidden by
    // then.
    if (!m_point)
        return;
    static const QStringList codes = {QStringLiteral("a"),
                                      QStringLiteral("b"),
                                      QStringLiteral("c"),
                                      QStringLiteral("d"),
                                      QStringLiteral("rolniczo wykorzystane"),
                                      QStringLiteral("z hodowli ryb łososiowatych")};
    // The texts follow the order of the radio buttons in the point's editor, so 1 gives "b".
    // QStringList::value returns an empty string for a code outside 0 to 5 instead of failing.
    FCode->setText(codes.value(m_point->sludge_type));
    FMass->setText(WaterFeeNumber(m_point->mass, 4) + QStringLiteral(" m3"));
    FMassNoDecision->setText(WaterFeeNumber(m_point->mass_no_decision, 4) + QStringLiteral(" m3"));
    // The label is reused from point to point, so the style is cleared when the mass is 0;
    // otherwise the red of an earlier point would stay.
    FMassNoDecision->setStyleSheet(
        m_point->mass_no_decision > 0 ? QStringLiteral("color: %1;").arg(kSludgeAlertText.name()) : QString());
}
