/*
 * Runs a list frame: a grid of beans with add, edit and delete buttons, a filter row, a column
 * chooser and three width modes. BuildColumns must run before rows are filled, since it sets
 * IdColumn, which the column loops use as their end. ResetFrame then fetches the beans, and
 * FillGrid hands raw pointers to them to the model and filters again. The selection lives in
 * SelectedId, SelectedRow (counted from 1, 0 for none) and SelectedBean; the id is the lasting
 * key, and the row is looked up again whenever filtering or sorting moves rows. OpenEditor gives
 * the editor callbacks, through which AfterAdd, AfterEdit and AfterDelete bring list and grid up
 * to date.
 */
#include "BeanListUnit.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "CheckListEditLinkUnit.h"
#include "CustomDateFromToEditLinkUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "SlowdownProbe.h"
#include "ThemeUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>

namespace {

constexpr int kGridLeft = 21;
// The caption panel starts at 21 and is 40 high, so its last pixel row is 60 and the grid overlaps
// it by one pixel.
constexpr int kGridTop = 60;
// Height AdjustHeight reckons for the header, the filter row and the sum row.
constexpr int kStripHeight = 27;

// The filter-type menu: five groups of a heading and two choices.
struct TFilterTypeGroup
{
    // The texts hold Polish letters and are decoded with QString::fromUtf8 when the menu is built.
    const char *Heading;
    const char *First;
    const char *Second;
    // The second choice starts in the opposite state, so a group begins with exactly one choice
    // checked.
    bool FirstChecked;
};
// Positions in the menu of the choices that switch a filter to its pop-up
// editor; each group is its heading followed by its two choices.
enum TFilterTypeItem {
    // A group takes three menu positions, so the first choice of group g (from 0) is at 3 * g + 1:
    // group 0 gives 1, group 4 gives 13.
    ftiDateRange = 1,
    ftiMassRange = 4,
    ftiCodeList = 7,
    ftiEntityList = 10,
    ftiDepartmentList = 13,
};
// The order is tied to TFilterTypeItem: moving or inserting a group shifts the positions that the
// ...AsRange and ...AsList queries read.
const TFilterTypeGroup kFilterTypeGroups[] = {
    {"Filtr daty", "Zakres", "Tekst", true},      {"Filtr masy", "Zakres", "Tekst", true},
    {"Filtr kodu", "Lista", "Tekst", false},      {"Filtr podmiotów", "Lista", "Tekst", false},
    {"Filtr oddziałów", "Lista", "Tekst", false},
};

} // namespace

// Creates the widgets and wires them once. Most positions given here are provisional: LayoutGrid
// and AdjustHeight set the final ones.
TBeanListFrame::TBeanListFrame(QWidget *parent) : TBaseFrame(parent)
{
    CaptionPanel = new QFrame(MainPanel);
    SetTag(CaptionPanel, 2);
    CaptionPanel->setGeometry(kGridLeft, 21, 228, 40);
    CaptionLabel = new QLabel(CaptionPanel);
    CaptionLabel->setGeometry(8, 0, 220, 40);
    QFont captionFont = CaptionLabel->font();
    captionFont.setBold(true);
    captionFont.setPointSize(captionFont.pointSize() + 3);
    CaptionLabel->setFont(captionFont);

    BeanGrid = new TBeanGrid(MainPanel);
    SetTag(BeanGrid->View, 2);
    BeanGrid->move(kGridLeft, kGridTop);
    // A child of the view, so it floats over the rows; the range 0 to 0 makes it a busy indicator
    // without a percentage.
    LoadProgress = new QProgressBar(BeanGrid->View);
    LoadProgress->setRange(0, 0);
    LoadProgress->resize(200, 21);
    LoadProgress->hide();

    // Only the top and the size last: PlaceButtons later moves the buttons to the right of the
    // grid and keeps their y. Tops 40 apart with a height of 30 leave gaps of 10.
    auto makeButton = [this](const QString &caption, int top) {
        auto *button = new QPushButton(caption, MainPanel);
        SetTag(button, 1);
        button->setGeometry(0, top, 80, 30);
        return button;
    };
    AddBeanBtn = makeButton(QStringLiteral("Dodaj"), 60);
    EditBeanBtn = makeButton(QStringLiteral("Edytuj"), 100);
    DeleteBeanBtn = makeButton(QStringLiteral("Usuń"), 140);

    BeanFilter = new QFrame(MainPanel);
    SetTag(BeanFilter, 4);
    BeanFilter->hide();
    LFiltr = new QLabel(QStringLiteral("Filtr"), BeanFilter);
    SetTag(LFiltr, 1);
    LFiltr->hide();
    ClearBeanFilter = new QPushButton(BeanFilter);
    SetTag(ClearBeanFilter, 2);
    ClearBeanFilter->setFixedSize(24, 24);
    ClearBeanFilter->hide();

    ColumnChooseBtn = new QToolButton(MainPanel);
    ColumnChooseBtn->setPopupMode(QToolButton::InstantPopup);
    ColumnChooseBtn->resize(18, 22);
    ColumnChooseMenu = new QMenu(ColumnChooseBtn);
    ColumnChooseBtn->setMenu(ColumnChooseMenu);
    FilterTypeChooseBtn = new QToolButton(MainPanel);
    FilterTypeChooseBtn->setPopupMode(QToolButton::InstantPopup);
    FilterTypeChooseBtn->resize(18, 22);
    FilterTypeMenu = new QMenu(FilterTypeChooseBtn);
    FilterTypeChooseBtn->setMenu(FilterTypeMenu);
    FilterTypeChooseBtn->hide();

    ExpandGridBtn = new QPushButton(QStringLiteral(">"), MainPanel);
    CollapseGridBtn = new QPushButton(QStringLiteral("<"), MainPanel);
    for (QPushButton *button : {ExpandGridBtn, CollapseGridBtn}) {
        SetTag(button, 1);
        button->resize(12, 80);
    }

    // Turns a member function into a slot that runs inside RunButtonHandler. The call goes through
    // a member pointer, so a virtual handler overridden in a subclass is still the one reached.
    auto guarded = [this](void (TBeanListFrame::*handler)()) {
        return [this, handler] { RunButtonHandler([this, handler] { (this->*handler)(); }); };
    };
    connect(AddBeanBtn, &QPushButton::clicked, this, guarded(&TBeanListFrame::AddBeanBtnClick));
    connect(EditBeanBtn, &QPushButton::clicked, this, guarded(&TBeanListFrame::EditBeanBtnClick));
    connect(DeleteBeanBtn, &QPushButton::clicked, this, guarded(&TBeanListFrame::DeleteBeanBtnClick));
    connect(ClearBeanFilter, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ClearBeanFilterClick(true); }); });
    connect(ExpandGridBtn, &QPushButton::clicked, this, &TBeanListFrame::ExpandGridBtnClick);
    connect(CollapseGridBtn, &QPushButton::clicked, this, &TBeanListFrame::CollapseGridBtnClick);

    // The grid counts shown rows from 0, the handlers of this frame from 1, hence the + 1 here and
    // for the double click.
    connect(BeanGrid, &TBeanGrid::CellClicked, this,
            [this](int row, int column) { BeanGridClickCell(row + 1, column); });
    connect(BeanGrid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int column) {
        RunButtonHandler([this, row, column] { BeanGridDblClickCell(row + 1, column); });
    });
    connect(BeanGrid, &TBeanGrid::HeaderClicked, this, &TBeanListFrame::BeanGridHeaderClickCell);
    connect(BeanGrid, &TBeanGrid::FilterEdited, this,
            [this](int column, const QString &text) { ApplyFilter(column, text.trimmed()); });
    BeanGrid->FilterEditorType = [this](int column) { return FilterEditorType(column); };
    BeanGrid->FilterEditLink = [this](int column) { return FilterEditLink(column); };
    // Column 0 and the id column, which lies at IdColumn, take no filter text.
    BeanGrid->CanEditFilterCell = [this](int column) { return column >= 1 && column < IdColumn; };
    BeanGrid->BeforeFilterPopup = [this](int column, TGridEditLink *link) { PrepareFilterEditLink(column, link); };
    BeanGrid->Model->RowTexts = [this](const TBean &bean) { return GetRowTexts(bean); };
    // BalloonColumns is a bit mask with bit n for column n. Columns above 31 are refused first,
    // because shifting a 32-bit value that far is undefined. The title and text lists start at
    // column 1, so column 3 reads entry 2; a list that is too short gives an empty string.
    BeanGrid->Model->CellHint = [this](const TBean &bean, int column) -> QString {
        if (column > 31 || !(BalloonColumns() & (1u << column)))
            return {};
        const QStringList titles = GetBalloonTitles(bean);
        const QStringList texts = GetBalloonTexts(bean);
        const QString title = column - 1 < titles.size() ? titles[column - 1] : QString();
        const QString text = column - 1 < texts.size() ? texts[column - 1] : QString();
        return title.isEmpty() ? text : QStringLiteral("<b>%1</b><br>%2").arg(title, text);
    };
    // Key presses go to the view, so eventFilter has to watch it to see them before the view acts.
    BeanGrid->View->installEventFilter(this);
    resize(380, 300);
}

TBeanListFrame::~TBeanListFrame() = default;

void TBeanListFrame::SetCaption(const QString &caption)
{
    CaptionLabel->setText(caption);
}

// ---------------------------------------------------------------- life cycle

void TBeanListFrame::InitFrame()
{
    // Default limits for AdjustHeight: room for at least 5 rows and at most 25.
    SetRowRange(5, 25);
    BuildColumns();
}

// Reloads the list from scratch. The grid is emptied before FetchBeans because the model holds raw
// pointers, which must not outlive the beans that a fetch may replace.
void TBeanListFrame::ResetFrame()
{
    SLOWDOWN_PROBE("TBeanListFrame::ResetFrame");
    TBaseFrame::ResetFrame();
    SelectedRow = 0;
    // -1 stands for no selection; it is also the id of the row of a new, unsaved entry.
    SelectedId = -1;
    SelectedBean.reset();
    ClearGrid();
    BeforeLoad();
    const QRect view = BeanGrid->View->rect();
    // Centred, then raised by 20: in a 400 x 300 view the 200 x 21 bar gets x = 100 and y = 140 -
    // 20 = 120.
    LoadProgress->move(int(std::lround((view.width() - LoadProgress->width()) / 2.0)),
                       int(std::lround((view.height() - LoadProgress->height()) / 2.0)) - 20);
    LoadProgress->show();
    // The loading indication is painted before a long load.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // User input was left out of the event processing above, so no click or key could start
    // another action between clearing and loading.
    FetchBeans();
    LoadProgress->hide();
    FillGrid();
    BeanGrid->View->horizontalScrollBar()->setValue(0);
}

void TBeanListFrame::AfterPlaced()
{
    TBaseFrame::AfterPlaced();
    BeanGrid->View->setMouseTracking(true);
}

// ---------------------------------------------------------------- columns

void TBeanListFrame::InitColumns()
{
    TColumnConfig bean{QStringLiteral("Bean."), 180, edNone};
    SetColumns({RowNumberColumn(), bean});
}

// Takes over the columns and, if SelectionColumnOn is already set, appends the check box column.
// Its index is the old count: five columns 0 to 4 give SelectionColumn 5.
void TBeanListFrame::SetColumns(TColumnConfigArray columns)
{
    Columns = std::move(columns);
    SelectionColumn = -1;
    if (SelectionColumnOn) {
        TColumnConfig selection{QString(), 20, edNone};
        selection.Kind = TCellKind::Flag;
        // The state is read from the bean itself, so after a toggle it is enough to refresh the
        // column.
        selection.Flag = [](const TBean &bean) { return bean.Selected; };
        SelectionColumn = int(Columns.size());
        Columns.push_back(selection);
    }
}

// Stores the limits only; the height follows at the next AdjustHeight.
void TBeanListFrame::SetRowRange(int minRows, int maxRows)
{
    MinRows = minRows;
    MaxRows = maxRows;
}

// Rebuilds everything that depends on the column set. InitColumns comes first because it fills
// Columns, and the steps after it read them.
void TBeanListFrame::BuildColumns()
{
    // Cleared before InitColumns, so a value set during that call is kept.
    ChooserExtraHeight = 0;
    TopExtraHeight = 0;
    InitColumns();
    // Puts the filter types back to their defaults; it runs before the editor types are asked for
    // below, which may depend on these choices.
    BuildFilterTypeMenu();
    // One bit for a column, so the loop stops at 32 columns to keep the shift defined.
    const quint32 checkBoxes = CheckBoxColumns();
    for (int column = 0; column < int(Columns.size()) && column < 32; ++column)
        if (checkBoxes & (1u << column))
            Columns[std::size_t(column)].Kind = TCellKind::Flag;
    // The id column comes right after the configured ones: six columns 0 to 5 give IdColumn 6.
    // Loops that end before IdColumn therefore leave it out.
    IdColumn = int(Columns.size());
    BeanGrid->SetColumns(Columns);
    BeanGrid->Header->FixedColumns = {0};
    if (SelectionColumn >= 0)
        BeanGrid->Header->FixedColumns << SelectionColumn;
    BeanGrid->SetFilterRowVisible(HasFilterRow());
    // Found by comparing link pointers, so it counts just the columns that use the shared
    // NumberFromTo link.
    HasNumberRangeFilter = false;
    for (int column = 1; column < IdColumn; ++column)
        if (FilterEditorType(column) == edCustom && FilterEditLink(column) == FilterEditLinks().NumberFromTo)
            HasNumberRangeFilter = true;
    FillColumnChooser();
    LayoutGrid();
}

// Lists the columns the user may hide. Skipped columns make menu positions differ from column
// numbers, so ChooserColumnMap translates: if column 2 has width 0, the items stand for 1, 3 and
// so on, and item 1 means column 3.
void TBeanListFrame::FillColumnChooser()
{
    ColumnChooseMenu->clear();
    ChooserColumnMap.clear();
    for (int column = 1; column < IdColumn; ++column) {
        const TColumnConfig &config = Columns[std::size_t(column)];
        // A configured width of 0 marks a column that stays out of sight, so it is not offered.
        if (column == SelectionColumn || config.Width == 0)
            continue;
        QAction *item = ColumnChooseMenu->addAction(config.Caption);
        item->setCheckable(true);
        item->setChecked(!config.Hidden);
        const int index = int(ChooserColumnMap.size());
        ChooserColumnMap << column;
        connect(item, &QAction::triggered, this,
                [this, index](bool checked) { ColumnChooseBtnItemCheckClick(index, checked); });
    }
}

void TBeanListFrame::ColumnChooseBtnItemCheckClick(int index, bool checked)
{
    if (index < 0 || index >= ChooserColumnMap.size())
        return;
    const int column = ChooserColumnMap[index];
    // Only the flag changes; the configured Width is kept, so checking the item again brings back
    // that width.
    Columns[std::size_t(column)].Hidden = !checked;
    SetColumnWidth(column, checked ? Columns[std::size_t(column)].Width : 0);
    LayoutGrid();
}

void TBeanListFrame::SetColumnWidth(int column, int width)
{
    BeanGrid->SetColumnWidth(column, width);
}

// Builds the menu with headings included in m_filterTypeItems, so an index there equals the menu
// position named in TFilterTypeItem.
void TBeanListFrame::BuildFilterTypeMenu()
{
    FilterTypeMenu->clear();
    m_filterTypeItems.clear();
    for (const TFilterTypeGroup &group : kFilterTypeGroups) {
        QAction *heading = FilterTypeMenu->addAction(QString::fromUtf8(group.Heading));
        // A disabled action serves as a heading that cannot be chosen.
        heading->setEnabled(false);
        m_filterTypeItems << heading;
        for (int choice = 0; choice < 2; ++choice) {
            QAction *item = FilterTypeMenu->addAction(QStringLiteral("   ") +
                                                      QString::fromUtf8(choice == 0 ? group.First : group.Second));
            item->setCheckable(true);
            item->setChecked(choice == 0 ? group.FirstChecked : !group.FirstChecked);
            // Taken before the item is appended, so it is the position the item is about to get.
            const int index = int(m_filterTypeItems.size());
            m_filterTypeItems << item;
            connect(item, &QAction::triggered, this,
                    [this, index](bool checked) { FilterTypeChooseBtnItemCheckClick(index, checked); });
        }
    }
}

// Keeps the two choices of a group opposite to each other and then drops the filters, since their
// texts were entered for the former kind of editor.
void TBeanListFrame::FilterTypeChooseBtnItemCheckClick(int index, bool checked)
{
    if (index < 0 || index >= m_filterTypeItems.size())
        return;
    // The remainder tells the place in the group: 0 is the heading, 1 the first choice, 2 the
    // second. Index 7 gives 1, so its partner is 8; index 8 gives 2 and leads back to 7.
    const int other = index % 3 == 1 ? index + 1 : index % 3 == 2 ? index - 1 : -1;
    if (other < 0)
        return;
    // Clicking the checked choice unchecks it and so switches to its partner. setChecked does not
    // emit triggered, so this handler is not entered again.
    m_filterTypeItems[index]->setChecked(checked);
    m_filterTypeItems[other]->setChecked(!checked);
    ResetFilterRow(*BeanGrid);
    BeanGrid->Model->ClearFilter();
    BeanGrid->UpdateStrips();
    UpdateFilterCount();
}

// value() gives null for a position that does not exist, so before the menu is built the answer is
// false. The four queries below work the same way.
bool TBeanListFrame::DateFilterAsRange() const
{
    return m_filterTypeItems.value(ftiDateRange) && m_filterTypeItems[ftiDateRange]->isChecked();
}

bool TBeanListFrame::MassFilterAsRange() const
{
    return m_filterTypeItems.value(ftiMassRange) && m_filterTypeItems[ftiMassRange]->isChecked();
}

bool TBeanListFrame::CodeFilterAsList() const
{
    return m_filterTypeItems.value(ftiCodeList) && m_filterTypeItems[ftiCodeList]->isChecked();
}

bool TBeanListFrame::EntityFilterAsList() const
{
    return m_filterTypeItems.value(ftiEntityList) && m_filterTypeItems[ftiEntityList]->isChecked();
}

bool TBeanListFrame::DepartmentFilterAsList() const
{
    return m_filterTypeItems.value(ftiDepartmentList) && m_filterTypeItems[ftiDepartmentList]->isChecked();
}

QString TBeanListFrame::YesNoText(bool flag)
{
    return flag ? QStringLiteral("Tak") : QStringLiteral("Nie");
}

QStringList TBeanListFrame::GetRowTexts(const TBean &bean)
{
    return {QString::number(bean.Id)};
}

// Columns out of range, the id column among them, count as edNone and so get no filter editor.
int TBeanListFrame::FilterEditorType(int column)
{
    if (column < 0 || column >= int(Columns.size()))
        return edNone;
    return Columns[std::size_t(column)].EditorType;
}

// Null means the column has no pop-up editor: it is out of range or its FilterLink function is not
// set.
TGridEditLink *TBeanListFrame::FilterEditLink(int column)
{
    if (column < 0 || column >= int(Columns.size()) || !Columns[std::size_t(column)].FilterLink)
        return nullptr;
    return Columns[std::size_t(column)].FilterLink();
}

// Runs before a pop-up opens, because a link can serve several columns and its limits or values
// must fit the column and the rows of the moment. Links of other types are left as they are.
void TBeanListFrame::PrepareFilterEditLink(int column, TGridEditLink *link)
{
    if (auto *range = qobject_cast<TNumberFromToEditLink *>(link)) {
        range->MinValue = 0;
        range->MaxValue = GridColumnMaximum(*BeanGrid, column);
    } else if (auto *values = qobject_cast<TCheckListEditLink *>(link)) {
        const int order = column < int(Columns.size()) ? Columns[std::size_t(column)].CheckListOrder : 0;
        FillFilterCheckList(*BeanGrid, column, order, *values);
    }
}

// Kind 0 asks to select an object first, 1 asks to confirm a deletion, 2 reports it as done; other
// kinds give an empty string.
QString TBeanListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć obiekt na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć obiekt?");
    case 2:
        return QStringLiteral("Obiekt został usunięty");
    default:
        return {};
    }
}

// Searches the whole list, not just the shown rows. Id 0 marks unsaved beans, so it is never
// matched; no match gives an empty pointer.
TBeanPtr TBeanListFrame::ListBeanWithId(int id) const
{
    if (id == 0)
        return {};
    for (int i = 0; i < ListBeanCount(); ++i) {
        TBeanPtr bean = ListBeanAt(i);
        if (bean && bean->Id == id)
            return bean;
    }
    return {};
}

// ---------------------------------------------------------------- filling

bool TBeanListFrame::IsChooserPlacement() const
{
    return PlacementMode == PlacementChild;
}

// Creates the button that confirms a choice; placing it is left to the caller.
QPushButton *TBeanListFrame::NewChooseButton(std::function<void()> choose)
{
    auto *button = new QPushButton(QStringLiteral("Wybierz"), MainPanel);
    SetTag(button, 1);
    button->resize(80, 30);
    connect(button, &QPushButton::clicked, this, [choose = std::move(choose)] { RunButtonHandler(choose); });
    // The frame connected its own CellClicked handler in the constructor, and Qt calls slots in
    // the order of connection, so SelectedRow is already up to date here. With the button as
    // context the connection ends when the button is destroyed.
    connect(BeanGrid, &TBeanGrid::CellClicked, button, [this, button] {
        if (IsChooserPlacement() && SelectedRow != 0)
            ApplyGlowButtonTheme(button, 2);
    });
    return button;
}

QPushButton *TBeanListFrame::NewBackButton()
{
    auto *button = new QPushButton(QStringLiteral("Wróć"), MainPanel);
    SetTag(button, 1);
    button->resize(80, 30);
    connect(button, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    return button;
}

void TBeanListFrame::ClearGrid()
{
    Refilling = true;
    BeanGrid->Model->SetBeans({});
    Refilling = false;
}

void TBeanListFrame::FillGrid()
{
    // Stays set until the filter has been applied, so the whole refill counts as one step for code
    // that checks it.
    Refilling = true;
    std::vector<TBean *> beans;
    beans.reserve(std::size_t(ListBeanCount()));
    // The model gets plain pointers and no ownership: the list must keep the beans alive until the
    // next SetBeans.
    for (int i = 0; i < ListBeanCount(); ++i)
        beans.push_back(ListBeanAt(i).get());
    // Long lists keep the order they were loaded in until the user sorts.
    BeanGrid->Model->SetBeans(std::move(beans), ResortLimit);
    BeanGrid->Model->SetSelectedId(SelectedId);
    // Must come before ApplyFilter, or the outdated dates would still go into the filter.
    DropDateFiltersOutsideRange();
    // Column 0 has no filter cell, so no new text is given; the call has the filter built for the
    // new rows and also renews SelectedRow.
    ApplyFilter(0, {});
    Refilling = false;
}

void TBeanListFrame::DropDateFiltersOutsideRange()
{
    // A date filter left from another working period would hide every row.
    for (int column = 1; column < IdColumn; ++column) {
        if (FilterEditorType(column) != edCustom)
            continue;
        // qobject_cast gives null for a null link as well as for another type, so one test covers
        // both.
        auto *link = qobject_cast<TDateFromToEditLink *>(FilterEditLink(column));
        if (!link || !link->MinDate.isValid() || !link->MaxDate.isValid())
            continue;
        // Only years are compared: with limits inside 2024, a filter from 30 December 2023 to 5
        // January 2024 is dropped because 2023 lies before the first year.
        const TFilterValue value = ParseFilterValue(BeanGrid->FilterText(column), edCustom);
        if (value.Kind == TFilterKind::Date &&
            (value.DateFrom.year() < link->MinDate.year() || value.DateTo.year() > link->MaxDate.year()))
            BeanGrid->SetFilterText(column, {});
    }
}

// Builds the filter with this frame's hooks for extra search columns, editor types and further
// conditions.
void TBeanListFrame::ApplyFilter(int column, const QString &text)
{
    BuildGridFilterFromRow(
        *BeanGrid, column, GetExtraSearchColumns(),
        [this](TGridFilter &filter, bool &active) { FilterCallback(filter, active); },
        [this](int c) { return FilterEditorType(c); }, text);
    // Filtering shifts the rows, so the row is looked up again from the id, which stays the same.
    SelectedRow = GridRowOfId(*BeanGrid, SelectedId);
    UpdateFilterCount();
}

void TBeanListFrame::UpdateFilterCount()
{
    if (LFiltr->isHidden())
        return;
    // The row of a new entry is not a match and is left out: 13 shown rows including it, with 40
    // in the list, give "Filtr (12/40)".
    const int shown = BeanGrid->Model->ShownCount() - (LastRowIsNew() ? 1 : 0);
    LFiltr->setText(QStringLiteral("Filtr (%1/%2)").arg(shown).arg(ListBeanCount()));
    LFiltr->adjustSize();
}

// A new entry is a last row with id -1. At least two rows are required, so a single row with that
// id does not count.
bool TBeanListFrame::LastRowIsNew()
{
    const TBeanGridModel &model = *BeanGrid->Model;
    return model.ShownCount() >= 2 && model.ShownId(model.ShownCount() - 1) == -1;
}

void TBeanListFrame::ScrollToSelected()
{
    // SelectedRow counts from 1 and the model's index from 0; with no selection nothing scrolls.
    if (SelectedRow > 0)
        BeanGrid->View->scrollTo(BeanGrid->Model->index(SelectedRow - 1, 0));
}

// ---------------------------------------------------------------- add, edit, delete

void TBeanListFrame::BeanGridDblClickCell(int row, int column)
{
    // The edit works on the current selection, not on the row passed in.
    if (row >= 1)
        EditBeanBtnClick();
}

void TBeanListFrame::AddBeanBtnClick()
{
    if (!CanAdd())
        return;
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    if (CustomAddMode) {
        CustomAdd();
        return;
    }
    // OpenEditor gets whatever BeforeAdd leaves in SelectedBean: a bean with Id 0 opens as a new
    // entry, an empty pointer opens nothing.
    BeforeAdd();
    OpenEditor(SelectedBean, false);
}

void TBeanListFrame::EditBeanBtnClick()
{
    if (!CanEdit())
        return;
    // Both tests are needed: a selected bean that the filter hides keeps its id but has row 0, and
    // then counts as not selected.
    TBeanPtr bean = SelectedId != 0 && SelectedRow != 0 ? ListBeanWithId(SelectedId) : nullptr;
    if (!bean) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    SelectedBean = bean;
    OpenEditor(SelectedBean, false);
}

// With fromClick false just the button is hidden and the rows stay filtered as they are.
void TBeanListFrame::ClearBeanFilterClick(bool fromClick)
{
    ClearBeanFilter->hide();
    if (fromClick)
        ApplyFilter(0, {});
}

void TBeanListFrame::DeleteBeanBtnClick()
{
    // AfterDelete later takes this bean off the list, so it is looked up from the id here.
    SelectedBean = ListBeanWithId(SelectedId);
    if (SelectedId == -1)
        MainServices().ShowInfo(GetListMessage(0));
}

// Opens the editor frame and links it to this list; an empty bean opens nothing. With replace the
// current child frame gives way instead of a new one being opened.
void TBeanListFrame::OpenEditor(const TBeanPtr &bean, bool replace)
{
    if (!bean)
        return;
    if (replace)
        MainServices().ReplaceChildFrame(EditorKind);
    else
        MainServices().OpenChildFrame(EditorKind);
    // The frame just opened is expected on top; if it is missing or is not a bean editor the cast
    // gives null and nothing is linked.
    auto *editor = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    if (!editor)
        return;
    m_editor = editor;
    editor->ListFrame = this;
    // The callback is chosen by the id at opening, where 0 means not yet saved. The callbacks are
    // set before ShowBean, so they are in place once the bean is shown.
    if (bean->Id == 0)
        editor->OnSaved = [this] { AfterAdd(); };
    else
        editor->OnSaved = [this] { AfterEdit(); };
    editor->OnDeleted = [this] { AfterDelete(); };
    editor->EditExisting = bean->Id != 0;
    editor->ShowBean(bean);
    MainServices().UpdateRecordNavigation();
}

void TBeanListFrame::AfterAdd()
{
    if (!SelectedBean)
        return;
    // The bean joins the list first, because FillGrid reads the rows from the list.
    AppendListBean(SelectedBean);
    SelectedId = SelectedBean->Id;
    // A second save in the same editor is an edit.
    if (m_editor)
        m_editor->OnSaved = [this] { AfterEdit(); };
    ClearGrid();
    FillGrid();
    // A result of 0 means the row is not shown, for instance because the filter hides it; the
    // selection is then given up.
    if (FindGridRowById(*BeanGrid, SelectedId, SelectedRow) == 0)
        SelectedId = -1;
    BeanGrid->Model->SetSelectedId(SelectedId);
    ScrollToSelected();
}

void TBeanListFrame::AfterEdit()
{
    // A full refill, since the edited values can change whether the row passes the filter and
    // where it stands.
    FillGrid();
    if (FindGridRowById(*BeanGrid, SelectedId, SelectedRow) == 0)
        SelectedId = -1;
    BeanGrid->Model->SetSelectedId(SelectedId);
    ScrollToSelected();
}

void TBeanListFrame::AfterDelete()
{
    // The bean is removed while SelectedBean still holds it. The selection is cleared before
    // FillGrid, which passes SelectedId on to the model.
    if (SelectedBean)
        RemoveListBean(SelectedBean);
    SelectedId = -1;
    SelectedRow = 0;
    SelectedBean.reset();
    FillGrid();
    BeanGrid->View->scrollToTop();
}

// ---------------------------------------------------------------- grid events

void TBeanListFrame::BeanGridClickCell(int row, int column)
{
    TBeanGridModel &model = *BeanGrid->Model;
    if (row < 1 || row > model.ShownCount())
        return;
    const int id = model.ShownId(row - 1);
    // The row of a new, unsaved entry.
    if (id == -1)
        return;
    // SelectedBean is not set here; the edit and delete handlers look it up from the id when they
    // need it.
    SelectedId = id;
    SelectedRow = row;
    model.SetSelectedId(id);
    // A click on the check box selects the row and also toggles its state.
    if (SelectionColumnOn && column == SelectionColumn) {
        TBean *bean = model.ShownBean(row - 1);
        bean->Selected = !bean->Selected;
        model.RefreshColumn(column);
    }
}

bool TBeanListFrame::BeanGridKeyDown(int key)
{
    // Return counts as handled even when nothing is selected, so the view does not get it.
    if (key == vkReturn) {
        RunButtonHandler([this] { EditBeanBtnClick(); });
        return true;
    }
    // Moving by key is treated as a click in column 1, which leaves the check boxes alone as long
    // as the selection column lies further right.
    return HandleGridNavigationKey(key, *BeanGrid, SelectedId, [this](int row) { BeanGridClickCell(row, 1); });
}

// Moves the selection as the keys do but without the Return case, so no editor opens from here.
void TBeanListFrame::NavigateSelection(int key)
{
    HandleGridNavigationKey(key, *BeanGrid, SelectedId, [this](int row) { BeanGridClickCell(row, 1); });
}

void TBeanListFrame::BeanGridHeaderClickCell(int column)
{
    TBeanGridModel &model = *BeanGrid->Model;
    if (SelectionColumnOn && column == SelectionColumn) {
        // Only the rows shown; rows hidden by the filter keep their state.
        m_selectAllChecked = !m_selectAllChecked;
        for (int row = 0; row < model.ShownCount(); ++row)
            model.ShownBean(row)->Selected = m_selectAllChecked;
        model.RefreshColumn(column);
        return;
    }
    // Column 0 and the id column cannot be sorted, and while a filter is active the order stays as
    // it is.
    if (column <= 0 || column >= IdColumn || model.FilterActive())
        return;
    // The direction flips from the last sort whatever its column was: after column 2 ascending, a
    // first click on column 5 sorts descending.
    const bool ascending = !model.SortAscending();
    model.Sort(column, ascending);
    BeanGrid->SetSortIndicator(column, ascending);
    SelectedRow = GridRowOfId(*BeanGrid, SelectedId);
}

bool TBeanListFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == BeanGrid->View && event->type() == QEvent::KeyPress) {
        // 0 stands for a key the grid does not use; it goes on to the view as usual.
        const int key = GridKeyOf(static_cast<QKeyEvent *>(event)->key());
        if (key != 0 && BeanGridKeyDown(key))
            return true;
    }
    return TBaseFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- layout

int TBeanListFrame::GridWidth()
{
    // Width the grid would like: the columns up to the id column plus 26, with hidden ones
    // counting 0, but at most the parent's width less 150. Columns adding up to 900 give 926, or
    // 850 in a parent 1000 wide.
    int width = 26;
    for (int column = 0; column < IdColumn; ++column)
        width += BeanGrid->ColumnWidth(column);
    if (parentWidget())
        width = std::min(width, parentWidget()->width() - 150);
    return width;
}

int TBeanListFrame::ButtonsLeft()
{
    // The grid starts at 21, so a width of 400 ends at 421 and the buttons start at 450, a gap of
    // 29.
    return BeanGrid->width() + 50;
}

// The arrow is a child of the button and the menu a child of the arrow, so both are destroyed with
// the button.
QToolButton *AttachDropDownArrow(QPushButton *button)
{
    auto *arrow = new QToolButton(button);
    arrow->setPopupMode(QToolButton::InstantPopup);
    arrow->setArrowType(Qt::DownArrow);
    // The arrow alone: no second one for the menu.
    arrow->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    arrow->setMenu(new QMenu(arrow));
    PlaceDropDownArrow(arrow);
    return arrow;
}

// Covers the rightmost 18 pixels: on a button 80 wide the arrow starts at 62. It must be called
// again after the button changes size.
void PlaceDropDownArrow(QToolButton *arrow)
{
    if (const QWidget *button = arrow->parentWidget())
        arrow->setGeometry(button->width() - 18, 0, 18, button->height());
}

// Creates the menu at the first call and returns the same one afterwards. Its first entry does
// what a click on the button does.
QMenu *TBeanListFrame::AddBeanMenu()
{
    if (AddBeanMenuBtn)
        return AddBeanMenuBtn->menu();
    AddBeanMenuBtn = AttachDropDownArrow(AddBeanBtn);
    QMenu *menu = AddBeanMenuBtn->menu();
    connect(menu->addAction(QStringLiteral("Wprowadź dane")), &QAction::triggered, this,
            [this] { RunButtonHandler([this] { AddBeanBtnClick(); }); });
    return menu;
}

void TBeanListFrame::PlaceButtons()
{
    for (QPushButton *button : {AddBeanBtn, EditBeanBtn, DeleteBeanBtn})
        button->move(ButtonsLeft(), button->y());
    if (AddBeanMenuBtn)
        PlaceDropDownArrow(AddBeanMenuBtn);
}

// Width of the column from ButtonsLeft to the rightmost captioned button, never less than the add
// button. If it starts at 450 and a button 120 wide stands there, the result is 120. isVisibleTo
// also works while the frame itself is not shown yet.
int TBeanListFrame::ButtonColumnWidth()
{
    const int left = ButtonsLeft();
    int right = left + AddBeanBtn->width();
    // An icon without a caption (the close cross) keeps to the frame's corner, not to the column.
    for (QAbstractButton *button : MainPanel->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
        if (button->isVisibleTo(MainPanel) && !button->text().isEmpty() && button->x() >= left)
            right = std::max(right, button->x() + button->width());
    return right - left;
}

void TBeanListFrame::LayoutGrid()
{
    // Buttons wider than "Dodaj" (or side by side) would be cut by the frame's edge: the grid
    // never takes their room.
    PlaceButtons();
    // Measured while the buttons stand beside the grid's present width; buttons left behind would
    // fall outside the column and not be counted.
    const int column = ButtonColumnWidth();
    const int full = width() - column - 70;
    const int natural = std::min(GridWidth(), width() - column - 50);
    // Mode 0 is the natural width, 2 the full one, 1 their middle. With a frame of 1000, a button
    // column of 80 and a natural width of 600, full is 850 and the middle is 725.
    const int gridWidth = WidthMode == 0 ? natural : WidthMode == 2 ? full : int(std::lround((natural + full) / 2.0));
    BeanGrid->resize(std::max(gridWidth, 50), BeanGrid->height());
    CaptionPanel->resize(BeanGrid->width() - 2, CaptionPanel->height());
    CaptionLabel->resize(CaptionPanel->width() - 8, CaptionPanel->height());
    const int right = BeanGrid->x() + BeanGrid->width();
    ColumnChooseBtn->move(right - 20, BeanGrid->y() + 2);
    FilterTypeChooseBtn->move(right - 20, BeanGrid->y() + BeanGrid->Header->height() + 2);
    ExpandGridBtn->move(right, ExpandGridBtn->y());
    CollapseGridBtn->move(right, CollapseGridBtn->y());
    // Needed a second time: ButtonsLeft follows the grid's width, which has just changed.
    PlaceButtons();
}

void TBeanListFrame::AdjustWidth()
{
    TBaseFrame::AdjustWidth();
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const int gridWidth = GridWidth();
    PlaceButtons();
    // With the usual 80 this gives 150. A child frame for a grid of 600 is then 750 wide, and
    // LayoutGrid takes off 80 and 70 again to arrive at 600.
    const int buttons = std::max(80, ButtonColumnWidth()) + 70;
    if (PlacementMode == PlacementChild)
        resize(gridWidth + 150 > parent->width() + 140 ? gridWidth + buttons + 100 : gridWidth + buttons, height());
    else
        resize(parent->width() - 40, height());
    LayoutGrid();
}

void TBeanListFrame::AdjustHeight()
{
    TBaseFrame::AdjustHeight();
    const int rowHeight = BeanGrid->RowHeight();
    const int top = ChooserExtraHeight + TopExtraHeight;
    const int footer = BeanGrid->Footer->isHidden() ? 0 : kStripHeight;
    // Height with the minimum number of rows; the optional strips and the filter panel are added
    // below.
    int fixed = top + CaptionPanel->height() + kStripHeight + 40 + footer + rowHeight * MinRows;
    if (HasFilterRow())
        fixed += kStripHeight;
    if (!BeanFilter->isHidden())
        fixed += BeanFilter->height();
    const int parentHeight = parentWidget() ? parentWidget()->height() : height();
    // Fills the parent with whole rows, keeping the top margin at the bottom too. With rows of 20,
    // y = 10, a parent of 600 and fixed = 234, 346 / 20 gives 17 extra rows. A negative result
    // becomes 0, so the minimum rows stay even in a small parent; the inner max keeps the clamp's
    // upper bound from falling below 0.
    const int extraRows = std::clamp((parentHeight - 2 * y() - fixed) / rowHeight, 0, std::max(0, MaxRows - MinRows));
    resize(width(), fixed + extraRows * rowHeight);
    const int viewHeight = rowHeight * (MinRows + extraRows) + 4;
    const int strips = kStripHeight * (HasFilterRow() ? 2 : 1) + footer;
    BeanGrid->setGeometry(kGridLeft, kGridTop + top, BeanGrid->width(), viewHeight + strips);
    BeanFilter->move(kGridLeft, BeanGrid->y() + BeanGrid->height() - 1);
    // The two buttons are 80 high and stand 120 apart, so together they span 200, which is centred
    // on the rows and then raised by 20.
    const int expandTop = BeanGrid->y() + strips - 20 + (viewHeight - 200) / 2;
    ExpandGridBtn->move(ExpandGridBtn->x(), expandTop);
    CollapseGridBtn->move(CollapseGridBtn->x(), expandTop + 120);
    // Called last, when the frame and the grid have their final heights.
    AfterResize();
}

void TBeanListFrame::ExpandGridBtnClick()
{
    // WidthMode stays within 0 to 2; at either end a click changes nothing.
    if (WidthMode < 2) {
        ++WidthMode;
        LayoutGrid();
    }
}

void TBeanListFrame::CollapseGridBtnClick()
{
    if (WidthMode > 0) {
        --WidthMode;
        LayoutGrid();
    }
}
