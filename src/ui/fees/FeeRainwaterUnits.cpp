/*
 * Keeps the company's rainwater areas and shows what they cost in the current period. The list,
 * the area editor and the summary all work on the cached list of areas and reload it when they
 * open or refresh. The editor opens the tree of surface kinds as a child frame and receives the
 * pick through the callback in OnRainwaterKindChosen, which it sets just before opening. The
 * summary first has the areas' period rows rebuilt, then lists the areas that have a row for the
 * current period and half-year and adds up their fees.
 */
#include "FeeRainwaterUnits.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FeeServicesUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"
#include "WaterFeeFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Null gives 0, so a missing kind and a kind with Id 0 compare as equal in the editor's check for
// changes.
int IdOfBean(const TBean *bean)
{
    return bean ? bean->Id : 0;
}

// A number cell of the summary that sorts by its value.
class TRainwaterNumberCell : public QTableWidgetItem
{
public:
    // The value is kept apart from the text because formatted numbers sort wrongly as text: "10,0"
    // would come before "9,0".
    TRainwaterNumberCell(double value, const QString &text) : QTableWidgetItem(text), m_value(value)
    {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The table calls this when sorting. A cell of another type has no number to compare, so the
    // ordinary text order is used for it.
    bool operator<(const QTableWidgetItem &other) const override
    {
        if (const auto *number = dynamic_cast<const TRainwaterNumberCell *>(&other))
            return m_value < number->m_value;
        return QTableWidgetItem::operator<(other);
    }

private:
    double m_value;
};

} // namespace

// There is one slot for the whole program: assigning a routine replaces the previous one, and the
// slot is empty until the first assignment.
std::function<void(const TFeeRainwaterKindPtr &)> &OnRainwaterKindChosen()
{
    static std::function<void(const TFeeRainwaterKindPtr &)> take;
    return take;
}

// ================================================================ the list

TFeeRainwaterAreaListFrame::TFeeRainwaterAreaListFrame()
{
    SetEditorPanel(fnFeeRainwaterAreaFrame);
    // The argument is ignored because the DAO wants the shared pointer, which Selected() gives.
    Delete = [this](TFeeRainwaterArea &) { ConnectedDao().DeleteFeeRainwaterArea(Selected()); };
}

void TFeeRainwaterAreaListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Lista terenów"));
    SetColumns(NamedBeanColumns<TFeeRainwaterArea>(QStringLiteral("Nazwa terenu")));
}

// The reload comes first, so Beans is filled from the fresh list and not from what was cached
// earlier.
void TFeeRainwaterAreaListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TFeeRainwaterAreaListFrame::FetchBeans");
    ReloadCachedList(clkFeeRainwaterAreas);
    Beans = CachedList<TFeeRainwaterArea>(clkFeeRainwaterAreas);
}

// The new area gets its company here, and it becomes the selected bean although it is not stored
// yet.
void TFeeRainwaterAreaListFrame::BeforeAdd()
{
    auto area = std::make_shared<TFeeRainwaterArea>();
    area->company = WorkingContext().CurrentCompany;
    SelectedBean = area;
}

// The name is read only when something is selected, since Selected() would otherwise be followed
// through a null pointer.
QString TFeeRainwaterAreaListFrame::GetListMessage(int kind)
{
    return NamedListMessage(kind, QStringLiteral("Należy zaznaczyć teren na liście"),
                            QStringLiteral("Czy na pewno usunąć teren"), SelectedBean ? Selected()->name : QString(),
                            QStringLiteral("Teren został usunięty"));
}

// ================================================================ the area

TFeeRainwaterAreaFrame::TFeeRainwaterAreaFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Teren"));
    SavedMessage = QStringLiteral("Dane terenu zostały zapisane");
    FName = AddTextField(QStringLiteral("Nazwa terenu"), &TFeeRainwaterArea::name);
    FName->setObjectName(QStringLiteral("FName"));
    MarkRequired(FName);
    FArea = AddNumberField(QStringLiteral("Powierzchnia [m2]"), &TFeeRainwaterArea::area, 1);
    FArea->setObjectName(QStringLiteral("FArea"));
    // The box accepts 0 but not negative values; the rule below still refuses 0, so a new area has
    // to be given a real surface before it is saved.
    FArea->setMinimum(0);
    FArea->setFixedWidth(150);
    MarkRequired(FArea);
    // Departments and receivers by id: two of them may share a name.
    FDepartment = AddReferenceField<TDepartment>(
        QStringLiteral("Oddział"), &TFeeRainwaterArea::department,
        [] { return TDepartmentList(CachedCompanyDepartments()); }, TFirstItem::None);
    FDepartment->setObjectName(QStringLiteral("FDepartment"));
    MarkRequired(AsWidget(FDepartment));
    FReceiver = AddReferenceField<TFeeReceiver>(
        QStringLiteral("Odbiornik"), &TFeeRainwaterArea::receiver,
        [] { return TFeeReceiverList(CachedList<TFeeReceiver>(clkFeeReceivers)); }, TFirstItem::None);
    FReceiver->setObjectName(QStringLiteral("FReceiver"));
    MarkRequired(AsWidget(FReceiver));

    BeginGroup(QStringLiteral("Informacje o pozwoleniu"));
    FDecision = AddReferenceField<TFeeDecision>(
        QStringLiteral("Pozwolenie"), &TFeeRainwaterArea::decision,
        [] { return TFeeDecisionList(CachedList<TFeeDecision>(clkFeeDecisions)); }, TFirstItem::None);
    FDecision->setObjectName(QStringLiteral("FDecision"));
    FDecisionRequired = AddFlagField(QStringLiteral("Wymagane pozwolenie"), &TFeeRainwaterArea::decision_required);
    FDecisionRequired->setObjectName(QStringLiteral("FDecisionRequired"));
    FNoDecision = AddFlagField(QStringLiteral("Brak pozwolenia"), &TFeeRainwaterArea::no_decision);
    FNoDecision->setObjectName(QStringLiteral("FNoDecision"));
    // clicked fires only for the user's own clicks, not for setChecked, so clearing the other box
    // here or filling the boxes from a bean does not run these handlers. Any click on this box
    // clears "Brak pozwolenia" first, because ShowPermitState reads both boxes.
    connect(FDecisionRequired, &QCheckBox::clicked, this, [this] {
        FNoDecision->setChecked(false);
        ShowPermitState(FDecisionRequired->isChecked());
    });
    // Ticking the box blanks the permit, since false is passed; clearing it brings the bean's
    // permit back into the combo.
    connect(FNoDecision, &QCheckBox::clicked, this, [this] { ShowPermitState(!FNoDecision->isChecked()); });
    EndGroup();

    BeginGroup(QStringLiteral("Okres użytkowania"));
    FStartDate = AddDateField(QStringLiteral("Początek"), &TFeeRainwaterArea::start_date);
    FStartDate->setObjectName(QStringLiteral("FStartDate"));
    FStartDate->setFixedWidth(120);
    FEndDate = AddDateField(QStringLiteral("Koniec"), &TFeeRainwaterArea::end_date);
    FEndDate->setObjectName(QStringLiteral("FEndDate"));
    FEndDate->setFixedWidth(120);
    ClearEndDate = AddDateClearButton(FEndDate, QStringLiteral("Wyczyść datę"));
    ClearEndDate->setObjectName(QStringLiteral("ClearEndDate"));
    EndGroup();

    BeginGroup(QStringLiteral("Rodzaj terenu *"));
    FKind = new QLabel(FieldsPanel);
    FKind->setObjectName(QStringLiteral("FKind"));
    FKind->setWordWrap(true);
    ChooseKindBtn = new QPushButton(QStringLiteral("Wybierz"), FieldsPanel);
    ChooseKindBtn->setObjectName(QStringLiteral("ChooseKindBtn"));
    auto *kindRow = new QWidget(FieldsPanel);
    auto *kindLayout = new QHBoxLayout(kindRow);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->addWidget(FKind, 1);
    kindLayout->addWidget(ChooseKindBtn);
    // A label cannot hold the chosen object, so m_kind does and the label only shows its name. A
    // kind with Id 0 is treated as no kind. Changes are judged by Id, so picking the same kind
    // again, even as another object, is not a change.
    AddCustomField(
        QString(), kindRow, false,
        [this](const TBean &bean) {
            m_kind = Of(bean).kind && Of(bean).kind->Id != 0 ? Of(bean).kind : nullptr;
            FKind->setText(m_kind ? m_kind->name : QString());
        },
        [this](TBean &bean) { Of(bean).kind = m_kind; },
        [this](const TBean &bean) { return IdOfBean(m_kind.get()) != IdOfBean(Of(bean).kind.get()); });
    connect(ChooseKindBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] {
            // The routine has to be in place before the child frame opens, as the chooser looks it
            // up at the moment of the pick. CheckModified is called by hand because setting a
            // label's text tells the form nothing.
            OnRainwaterKindChosen() = [this](const TFeeRainwaterKindPtr &kind) {
                MainServices().CloseChildFrame();
                m_kind = kind;
                FKind->setText(kind ? kind->name : QString());
                CheckModified();
            };
            MainServices().OpenChildFrame(fnFeeRainwaterChoiseFrame);
        });
    });
    EndGroup();

    // The position is read with TFirstItem::None, the same setting the reference fields were added
    // with; a negative position means nothing is chosen.
    const auto chosen = [](QComboBox *combo) { return ReferenceComboPosition(combo, TFirstItem::None) >= 0; };
    AddRule(
        FName, [this] { return !FName->text().trimmed().isEmpty(); }, QStringLiteral("Należy podać nazwę terenu."));
    AddRule(
        FName,
        [this] {
            // Only a new area is checked, because a stored one would find itself in the cached
            // list under its own name. The typed name is trimmed and must then differ from each
            // listed name; the comparison is exact, so letter case counts.
            if (!Bean() || Bean()->Id > 0)
                return true;
            const QString name = FName->text().trimmed();
            for (const TFeeRainwaterAreaPtr &other : CachedList<TFeeRainwaterArea>(clkFeeRainwaterAreas))
                if (other->name == name)
                    return false;
            return true;
        },
        QStringLiteral("Istnieje już teren o takiej nazwie."));
    AddRule(
        FArea, [this] { return FArea->value() > 0; }, QStringLiteral("Należy podać pole powierzchni."));
    AddRule(
        ChooseKindBtn, [this] { return m_kind != nullptr; }, QStringLiteral("Należy wybrać rodzaj terenu"));
    AddRule(
        AsWidget(FDepartment), [this, chosen] { return chosen(FDepartment); },
        QStringLiteral("Należy wybrać oddział."));
    // With no receivers at all there is nothing to choose, so this rule tells the user to add one
    // first; the next rule covers a list that has entries but no choice.
    AddRule(
        AsWidget(FReceiver), [] { return !CachedList<TFeeReceiver>(clkFeeReceivers).empty(); },
        QStringLiteral("Należy dodać odbiornik a następnie go wybrać."));
    AddRule(
        AsWidget(FReceiver), [this, chosen] { return chosen(FReceiver); }, QStringLiteral("Należy wybrać odbiornik."));
    AddRule(
        AsWidget(FDecision),
        [this, chosen] {
            // A permit is demanded only when it is marked as required and "Brak pozwolenia" is not
            // ticked. A bean that already carries a permit passes even if the combo is blank.
            return !FDecisionRequired->isChecked() || FNoDecision->isChecked() || chosen(FDecision) ||
                   (Bean() && Bean()->decision);
        },
        QStringLiteral("Należy wybrać pozwolenie"));
    // Only a new area must have a start date; a stored one, with an Id above 0, passes without it.
    AddRule(
        FStartDate, [this] { return (Bean() && Bean()->Id > 0) || DateEditValue(FStartDate).isValid(); },
        QStringLiteral("Należy wybrać początkową datę użytkowania"));
    AddRule(
        FEndDate,
        [this] {
            // A missing date on either side passes, as there is nothing to compare. Equal dates
            // pass too, so an area may be in use for a single day.
            const QDate end = DateEditValue(FEndDate);
            return !end.isValid() || !DateEditValue(FStartDate).isValid() || end >= DateEditValue(FStartDate);
        },
        QStringLiteral("Data początkowa nie może być późniejsza, niż data końcowa"));
    // The company is always taken from the working context, whatever the bean held. The copy is
    // needed for the shared pointer the DAO takes, and copying it back keeps the edited bean equal
    // to what was saved.
    Store = [](TFeeRainwaterArea &area) {
        auto stored = std::make_shared<TFeeRainwaterArea>(area);
        stored->company = WorkingContext().CurrentCompany;
        ConnectedDao().SaveFeeRainwaterArea(stored);
        area = *stored;
    };
    resize(600, 620);
}

void TFeeRainwaterAreaFrame::ResetFrame()
{
    TBeanEditFrameOf<TFeeRainwaterArea>::ResetFrame();
    const TWorkingContext &context = WorkingContext();
    TFeeReceiverList receivers;
    if (context.CurrentCompany)
        ConnectedDao().GetFeeReceiverList(context.CurrentCompany, receivers);
    // The permit combo and the check for a repeated name both read these cached lists, so they are
    // refreshed each time the frame is reset.
    ReloadCachedList(clkFeeDecisions);
    ReloadCachedList(clkFeeRainwaterAreas);
}

// The bean must be a TFeeRainwaterArea, as the cast is not checked. A stored area that is not
// loaded yet is fetched before the base class shows it, otherwise the fields would be filled from
// incomplete data.
void TFeeRainwaterAreaFrame::ShowBean(const TBeanPtr &bean)
{
    const auto area = std::static_pointer_cast<TFeeRainwaterArea>(bean);
    if (area && area->Id > 0 && !area->Loaded)
        ConnectedDao().GetFeeRainwaterArea(area);
    TBeanEditFrameOf<TFeeRainwaterArea>::ShowBean(bean);
    // A null bean is still passed to the base class, but there is no title or permit state to set
    // for it.
    if (!area)
        return;
    TitleLabel->setText(area->Id > 0 ? area->name : QStringLiteral("Nowy teren"));
    // This comes after the base ShowBean because it reads the check boxes that the base has just
    // filled.
    FNoDecision->setEnabled(FDecisionRequired->isChecked());
    FDecision->setEnabled(FDecisionRequired->isChecked() && !FNoDecision->isChecked());
}

// Both permit boxes end here. "Brak pozwolenia" can be used only while a permit is required, and
// the permit combo only while it is required and not marked as missing.
void TFeeRainwaterAreaFrame::ShowPermitState(bool showPermit)
{
    FNoDecision->setEnabled(FDecisionRequired->isChecked());
    FDecision->setEnabled(FDecisionRequired->isChecked() && !FNoDecision->isChecked());
    ShowChosenPermit(showPermit);
    CheckModified();
}

// Selects the permit held by the bean, or none. With show false, or with no permit in the bean,
// the loop does not run and -1 blanks the combo. The position in the cached list serves as the
// combo row, which holds because the field has no extra first item.
void TFeeRainwaterAreaFrame::ShowChosenPermit(bool show)
{
    int index = -1;
    const TFeeDecisionList &decisions = CachedList<TFeeDecision>(clkFeeDecisions);
    for (std::size_t i = 0; show && Bean() && Bean()->decision && i < decisions.size(); ++i)
        if (decisions[i]->Id == Bean()->decision->Id)
            index = int(i);
    FDecision->setCurrentIndex(index);
}

// ================================================================ the kinds

TFeeRainwaterChoiseFrame::TFeeRainwaterChoiseFrame(QWidget *parent) : TBaseFrame(parent)
{
    auto *layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *caption = new QLabel(QStringLiteral("Rodzaje powierzchni"), MainPanel);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    KindTree = new QTreeWidget(MainPanel);
    KindTree->setObjectName(QStringLiteral("KindTree"));
    KindTree->setHeaderLabels({QStringLiteral("Rodzaje powierzchni")});
    KindTree->setWordWrap(true);
    // The tree's key presses pass through eventFilter, which lets Enter pick a kind just like the
    // button.
    KindTree->installEventFilter(this);
    // The tree is filled once, here. Each item keeps only the kind's Id, and SelectButtonClick
    // looks the kind up again by it.
    for (const TFeeRainwaterKindPtr &kind : FeeRainwaterKinds()) {
        auto *item = new QTreeWidgetItem(KindTree);
        item->setText(0, kind->name);
        item->setData(0, Qt::UserRole, kind->Id);
    }
    connect(KindTree, &QTreeWidget::itemDoubleClicked, this, [this] { SelectButtonClick(); });
    layout->addWidget(KindTree, 1);
    auto *buttons = new QHBoxLayout;
    SelectButton = new QPushButton(QStringLiteral("Wybierz"), MainPanel);
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    CollapseButton = new QPushButton(QStringLiteral("Zwiń "), MainPanel);
    CollapseButton->setObjectName(QStringLiteral("CollapseButton"));
    BackButton = new QPushButton(QStringLiteral("Powrót"), MainPanel);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    buttons->addWidget(SelectButton);
    buttons->addWidget(CollapseButton);
    buttons->addStretch();
    buttons->addWidget(BackButton);
    layout->addLayout(buttons);
    connect(SelectButton, &QPushButton::clicked, this, [this] { SelectButtonClick(); });
    connect(CollapseButton, &QPushButton::clicked, KindTree, &QTreeWidget::collapseAll);
    connect(BackButton, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    resize(620, 480);
}

// Drops the selection and the current item of the last visit, so the select button does nothing
// until the user picks again.
void TFeeRainwaterChoiseFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    KindTree->clearSelection();
    KindTree->setCurrentItem(nullptr);
    KindTree->collapseAll();
}

void TFeeRainwaterChoiseFrame::SelectButtonClick()
{
    QTreeWidgetItem *item = KindTree->currentItem();
    // An item can be current, holding the keyboard focus, without being selected; only a selected
    // one counts as a pick.
    if (!item || !item->isSelected())
        return;
    const int id = item->data(0, Qt::UserRole).toInt();
    for (const TFeeRainwaterKindPtr &kind : FeeRainwaterKinds())
        if (kind->Id == id) {
            // The routine is copied out of the slot before the call, so it stays alive even if the
            // slot is reassigned while it runs. The test is needed because calling an empty
            // std::function throws.
            if (const auto take = OnRainwaterKindChosen())
                take(kind);
            return;
        }
}

// Handles the main Enter key and the one on the keypad. Returning true stops the event there, so
// the tree does not act on the same key press; other events go on to the base class.
bool TFeeRainwaterChoiseFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == KindTree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SelectButtonClick();
            return true;
        }
    }
    return TBaseFrame::eventFilter(watched, event);
}

// ================================================================ the summary

TRainwaterFeeSummaryFrame::TRainwaterFeeSummaryFrame()
{
    auto *layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(10, 10, 10, 10);
    // The last column's caption is only a starting value; ResetFrame replaces it according to the
    // year.
    RainwaterFeeGrid = NewFeeRegisterTable(MainPanel,
                                           {QStringLiteral("Lp."), QStringLiteral("Nazwa"), QStringLiteral("Rodzaj"),
                                            QStringLiteral("Powierzchnia [m²]"), QStringLiteral("Odbiornik"),
                                            QStringLiteral("Stawka\nroczna [zł]"), QStringLiteral("Opłata [zł]")},
                                           {30, 100, 202, 135, 130, 80, 110}, 50);
    RainwaterFeeGrid->setObjectName(QStringLiteral("RainwaterFeeGrid"));
    // No sort until the user asks for one: the rows keep the order of the areas.
    RainwaterFeeGrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    layout->addWidget(RainwaterFeeGrid, 1);
    FMessage = new QLabel(MainPanel);
    FMessage->setObjectName(QStringLiteral("FMessage"));
    layout->addWidget(FMessage);
    FBilans = AddFeeTotalRow(MainPanel, layout, QStringLiteral("FBilans"));
    resize(860, 480);
}

// Builds the whole summary anew on each reset. It clears everything first, so the early returns
// below leave an empty table and a total of 0,00 zł instead of the previous figures.
void TRainwaterFeeSummaryFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const TWorkingContext &context = WorkingContext();
    // Sorting has to be off while rows are filled: with it on, setting a cell in the sorted column
    // can move the row, and the next cells would land in another one.
    RainwaterFeeGrid->setSortingEnabled(false);
    RainwaterFeeGrid->setRowCount(0);
    FMessage->clear();
    FMessage->hide();
    FBilans->setText(QStringLiteral("0,00 zł"));
    if (!context.CurrentCompany || !context.CurrentPeriod)
        return;
    const TPeriod &period = *context.CurrentPeriod;
    const int year = PeriodYear(period);
    // Runs before the areas are reloaded, since the period rows it rebuilds decide below which
    // areas are listed.
    ConnectedDao().RebuildFeeRainwaterToPeriod(*context.CurrentCompany, period);
    QString last = QStringLiteral("Opłata [zł]");
    // The caption follows the span of the fee: 2012 still reads as half-yearly, 2013 as yearly.
    // Other years keep the plain caption.
    if (year >= 2009 && year <= 2012)
        last = QStringLiteral("Opłata\npółroczna [zł]");
    else if (year >= 2013 && year <= 2026)
        last = QStringLiteral("Opłata\nroczna [zł]");
    RainwaterFeeGrid->setHorizontalHeaderItem(6, new QTableWidgetItem(last));
    // 2008 or 2027 shows the message and stops here, with no rows and a zero total.
    if (year < 2009 || year > 2026) {
        FMessage->setText(QStringLiteral("Dane do raportu można wprowadzić tylko dla lat 2009-2026"));
        FMessage->show();
        return;
    }
    TFeeReceiverList receivers;
    TFeeDecisionList decisions;
    ConnectedDao().GetFeeReceiverList(context.CurrentCompany, receivers);
    ConnectedDao().GetFeeDecisions(context.CurrentCompany, decisions);
    ReloadCachedList(clkFeeRainwaterAreas);
    double total = 0;
    for (const TFeeRainwaterAreaPtr &area : CachedList<TFeeRainwaterArea>(clkFeeRainwaterAreas)) {
        // Fetches the area's details, among them the period rows tested next.
        ConnectedDao().GetFeeRainwaterArea(area);
        bool inUse = false;
        // An area is listed only if one of its rows matches both the period and the half-year; a
        // row without a period never matches.
        for (const TFeeRainwaterToPeriodPtr &row : area->periods)
            inUse = inUse || (row->period && row->period->Id == period.Id && row->semester == context.CurrentSemester);
        if (!inUse)
            continue;
        // Both are filled by the call through references; starting from 0 keeps values of the
        // previous area out of this row.
        double rate = 0;
        double fee = 0;
        ConnectedDao().GetFeeRainwaterAreaFee(*area, period, context.CurrentSemester, rate, fee);
        // The total adds the fees as calculated, not the formatted texts of the cells.
        total += fee;
        // The row is appended at the end, so the first area gets row 0 and number 1.
        const int row = RainwaterFeeGrid->rowCount();
        RainwaterFeeGrid->insertRow(row);
        // The number is a numeric cell too, so that 10 sorts after 9. The cell aligns itself to
        // the right, which the next line changes to the centre.
        RainwaterFeeGrid->setItem(row, 0, new TRainwaterNumberCell(row + 1, QString::number(row + 1)));
        RainwaterFeeGrid->item(row, 0)->setTextAlignment(Qt::AlignCenter);
        RainwaterFeeGrid->setItem(row, 1, new QTableWidgetItem(area->name));
        auto *kind = new QTableWidgetItem(area->kind ? area->kind->name : QString());
        // The tooltip gives the full kind and area name, which may not fit the column widths.
        kind->setToolTip((area->kind ? area->kind->name : QString()) + QStringLiteral("\n") + area->name);
        RainwaterFeeGrid->setItem(row, 2, kind);
        RainwaterFeeGrid->setItem(row, 3, new TRainwaterNumberCell(area->area, WaterFeeNumber(area->area, 1)));
        RainwaterFeeGrid->setItem(row, 4, new QTableWidgetItem(area->receiver ? area->receiver->name : QString()));
        RainwaterFeeGrid->setItem(row, 5, new TRainwaterNumberCell(rate, WaterFeeNumber(rate, 3)));
        RainwaterFeeGrid->setItem(row, 6, new TRainwaterNumberCell(fee, WaterFeeAmount(fee)));
    }
    // Turning sorting on sorts at once by the header's indicator; with no column chosen the rows
    // stay in the order they were added.
    RainwaterFeeGrid->setSortingEnabled(true);
    FBilans->setText(WaterFeeAmount(total) + QStringLiteral(" zł"));
}
