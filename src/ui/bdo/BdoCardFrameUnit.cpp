// What the BDO register card screens share: the card's panel, the entry
// grid, the footer, what the editors report and the bulk runs.
#include "BdoCardFrameUnit.h"
#include "UnansweredCardCreate.h"

#include "BaseBdoKeoElementUnit.h"
#include "BaseKeoElementUnit.h"
#include "BaseProgressUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoEntryState.h"
#include "BdoPlannedCardUnit.h"
#include "BdoRestDocumentServiceUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "DocumentNumberUnit.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "KeoGridExport.h"
#include "KeoUnit.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "PrintKeoUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"
#include "WarehouseBFUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// The expanded height is the collapsed one plus the 74 pixels ApplyWidthMode gives DataSubPanel:
// 78 + 74 = 152. Change the three together.
constexpr int kExpandedPanel = 152;
constexpr int kCollapsedPanel = 78;
constexpr int kRowHeight = 26;
constexpr int kHeaderRowHeight = 35;
// The vertical scroll bar and the frame beside the columns.
constexpr int kGridFrame = 26;

// Falls back to the current year when there is no card or the card has no period, so the filter
// limits and the year check have a year to work with.
int CardYear(const TKeo *card)
{
    return card && card->period ? PeriodYear(*card->period) : QDate::currentDate().year();
}

// The date an entry is shown and ordered by. With transport dates on, an entry without a valid
// transport date falls back to its own date instead of losing its place in the list.
QDateTime OrderDate(const TNewKeoElement &entry, bool transportDates)
{
    return transportDates && entry.transport_date.isValid() ? entry.transport_date : entry.date;
}

} // namespace

// Turns a user error thrown by one step into a failed result carrying its message, so a bulk run
// can go on to the next entry. Other application errors are rethrown, and exceptions of other
// types are not caught here at all.
TActionResult GuardedBulkStep(const std::function<TActionResult()> &step)
{
    try {
        return step();
    } catch (const EAppError &error) {
        if (!IsUserError(error))
            throw;
        TActionResult failed;
        failed.Message = error.Message();
        return failed;
    }
}

QString BdoEntryStepName(const TNewKeoElement &entry)
{
    return QStringLiteral("wpis z dnia ") + entry.date.date().toString(QStringLiteral("dd.MM.yyyy"));
}

// Wraps a yes/no step into a result so that both kinds of step share the same error handling. The
// text of a caught user error is lost on the way back: the caller sees just false.
bool GuardedBulkFlagStep(const std::function<bool()> &step)
{
    return GuardedBulkStep([&step] {
               TActionResult result;
               result.Success = step();
               return result;
           })
        .Success;
}

// Answers the symbol of the method for kinds 3 and 4 and an empty text for the others. Kind 4
// looks for a recovery method and kind 3 for a disposal method, unless the entry has a batch: then
// its processing_type decides. For example, a kind 4 entry whose batch has processing_type 1 and a
// disposal method answers the disposal symbol.
QString BdoKeoEntryMethod(const TNewKeoElement &entry)
{
    if (entry.type != 3 && entry.type != 4)
        return {};
    // The batch holds the method its processing used, whatever the kind says.
    const TRecyclingMethod *recovery = nullptr;
    const TDisposalMethod *disposal = nullptr;
    bool byRecovery = entry.type == 4;
    if (entry.part_nr) {
        recovery = entry.part_nr->recycling_method.get();
        disposal = entry.part_nr->disposal_method.get();
        byRecovery = entry.part_nr->processing_type == 0;
    } else {
        recovery = entry.recycling_method.get();
        disposal = entry.disposal_method.get();
    }
    if (byRecovery && recovery)
        return recovery->symbol.text();
    if (!byRecovery && disposal)
        return disposal->symbol.text();
    // The expected method is missing, so whichever one is present is shown; with neither, the text
    // is empty.
    return recovery ? recovery->symbol.text() : disposal ? disposal->symbol.text() : QString();
}

bool IsEntryKind(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The three mass getters answer kNoEntryMass for kinds their column does not cover, which keeps a
// value stored in the field of another kind out of that column and its sum.
double BdoEntryReceivedMass(const TNewKeoElement &e)
{
    return IsEntryKind(e.type, {2, 9, 15, 21}) ? e.received_mass : kNoEntryMass;
}

double BdoEntryManagedMass(const TNewKeoElement &e)
{
    return e.type == 3 || e.type == 4 ? e.manage_mass : kNoEntryMass;
}

double BdoEntryGivenMass(const TNewKeoElement &e)
{
    return IsEntryKind(e.type, {7, 8, 14, 18, 22}) ? e.given_mass : kNoEntryMass;
}

QString EntryMassText(double mass)
{
    return FormatGridNumber(mass, 4);
}

// Builds a mass column with four decimals from the getter `sum`. When `text` is given, it replaces
// the cell text only; the getter handed to NumberColumn stays as it is, so a cell may show wording
// of its own without changing the number behind it.
TColumnConfig EntryMassColumn(const QString &caption, int width, double (*sum)(const TNewKeoElement &),
                              std::function<QString(const TNewKeoElement &)> text)
{
    TColumnConfig column = KeoMassColumn(NumberColumn<TNewKeoElement>(caption, width, 4, sum));
    if (text)
        column.Text = [text = std::move(text)](const TBean &bean) {
            return text(static_cast<const TNewKeoElement &>(bean));
        };
    return column;
}

TColumnConfig EntryListColumn(const QString &caption, int width, int order,
                              std::function<QString(const TNewKeoElement &)> text)
{
    return KeoCheckListColumn(TextColumn<TNewKeoElement>(caption, width, std::move(text)), order);
}

// Builds the panel, grid and footer in that order, after the main panel has been taken over from
// the base. The closing resize comes last because the size code works on widgets of all three
// parts. The grid gets no columns here; the Entry...Column helpers build the shared ones.
TBdoCardFrame::TBdoCardFrame(const TCardLayout &layout, QWidget *parent) : TBeanEditFrame(parent), m_layout(layout)
{
    // The editor base lays its fields out in a column; the card places its own.
    TakeOverMainPanel();
    BuildCardPanel();
    BuildGrid();
    BuildFooter();
    resize(930, 700);
}

TBdoCardFrame::~TBdoCardFrame() = default;

// ================================================================ building

QLabel *TBdoCardFrame::PanelLabel(const QString &text, QWidget *parent, int left, int top)
{
    auto *label = new QLabel(text, parent);
    SetTag(label, 1);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton *TBdoCardFrame::PanelButton(const QString &caption, QWidget *parent, int width)
{
    auto *button = new QPushButton(caption, parent);
    SetTag(button, 1);
    button->setFixedSize(width, 30);
    return button;
}

// The handler is moved into the connection and stays there, so the reference handed to
// RunButtonHandler remains valid for as long as the connection exists. Going through
// RunButtonHandler gives menu items the same treatment as the buttons.
QAction *TBdoCardFrame::MenuItem(QMenu *menu, const QString &caption, std::function<void()> handler)
{
    QAction *action = menu->addAction(caption);
    connect(action, &QAction::triggered, this,
            [this, handler = std::move(handler)] { RunButtonHandler([&handler] { handler(); }); });
    return action;
}

// Every footer button is created at the same spot (8, 22) with a width taken from its caption;
// PlaceFromLeft has to spread them out afterwards, or they lie on top of one another.
QPushButton *TBdoCardFrame::FooterButton(const QString &caption, std::function<void()> handler)
{
    auto *button = new QPushButton(caption, FooterGB);
    SetTag(button, 1);
    button->resize(button->fontMetrics().horizontalAdvance(caption) + 20, 30);
    button->move(8, 22);
    connect(button, &QPushButton::clicked, this,
            [this, handler = std::move(handler)] { RunButtonHandler([&handler] { handler(); }); });
    return button;
}

// Lines up the buttons in the given order with a gap of 10, leaving no hole for hidden ones:
// widths 100 and 80 start at 8 and 118. It asks isHidden and not isVisible, because isVisible is
// also false while the card itself is not on screen yet.
void TBdoCardFrame::PlaceFromLeft(const std::vector<QPushButton *> &buttons)
{
    int left = 8;
    for (QPushButton *button : buttons) {
        if (button->isHidden())
            continue;
        button->move(left, button->y());
        left += button->width() + 10;
    }
}

void TBdoCardFrame::BuildCardPanel()
{
    KeoDataPanel = new QFrame(MainPanel);
    KeoDataPanel->setObjectName(QStringLiteral("KeoDataPanel"));
    SetTag(KeoDataPanel, 4);
    LCaption = PanelLabel(QStringLiteral("Karta ewidencji odpadu"), KeoDataPanel, 10, 8);
    FCaption = PanelLabel(QString(), KeoDataPanel, 215, 8);
    FCaption->setObjectName(QStringLiteral("FCaption"));
    for (QLabel *title : {LCaption, FCaption}) {
        QFont font = title->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 3);
        title->setFont(font);
        title->resize(title == LCaption ? 200 : 150, 26);
    }

    PanelLabel(QStringLiteral("Numer"), KeoDataPanel, 10, 46);
    FNumber = new QLineEdit(KeoDataPanel);
    FNumber->setObjectName(QStringLiteral("FNumber"));
    FNumber->setGeometry(60, 42, 200, 26);
    connect(FNumber, &QLineEdit::textChanged, this, [this] { CheckModified(); });
    LCodeDescription = PanelLabel(QStringLiteral("Rodzaj odpadu"), KeoDataPanel, 275, 46);
    FCodeDescription = PanelLabel(QString(), KeoDataPanel, 370, 46);
    FCodeDescription->setObjectName(QStringLiteral("FCodeDescription"));
    FBdoSynchronized = new QCheckBox(QStringLiteral("BDO"), KeoDataPanel);
    FBdoSynchronized->setObjectName(QStringLiteral("FBdoSynchronized"));
    FBdoSynchronized->setEnabled(false);
    FBdoSynchronized->resize(60, 26);

    SaveBeanBtn->setParent(KeoDataPanel);
    SaveBeanBtn->setFixedSize(130, 30);
    SaveBeanBtn->show();
    // Removes the base editor's own connection to this button. Without it a click would run the
    // base's save as well as SaveBeanBtnClickInBdo.
    disconnect(SaveBeanBtn, &QPushButton::clicked, this, nullptr);
    connect(SaveBeanBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SaveBeanBtnClickInBdo(); }); });
    SaveMenu = AddButtonDropDown(SaveBeanBtn);
    SaveLocalMenu = MenuItem(SaveMenu, QStringLiteral("Zapisz lokalnie"), [this] { SaveLocalMenuClick(); });
    CancelKeoBtn = PanelButton(QStringLiteral("Anuluj"), KeoDataPanel, 80);
    connect(CancelKeoBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { CancelKeoBtnClick(); }); });
    SendWaitingToBdoBtn = PanelButton(QStringLiteral("Synchronizuj z BDO..."), KeoDataPanel, 150);
    SendWaitingToBdoBtn->setObjectName(QStringLiteral("SendWaitingToBdoBtn"));
    SyncMenu = new QMenu(SendWaitingToBdoBtn);
    SendWaitingToBdoBtn->setMenu(SyncMenu);
    VerifyBtn = PanelButton(QStringLiteral("Weryfikacja"), KeoDataPanel, 100);
    connect(VerifyBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { VerifyBtnClick(); }); });
    CollapseHeaderBtn = new QPushButton(QStringLiteral("mniej..."), KeoDataPanel);
    CollapseHeaderBtn->setObjectName(QStringLiteral("CollapseHeaderBtn"));
    CollapseHeaderBtn->setFlat(true);
    CollapseHeaderBtn->setFixedSize(70, 24);
    connect(CollapseHeaderBtn, &QPushButton::clicked, this, [this] { CollapseHeaderBtnClick(); });

    DataSubPanel = new QFrame(KeoDataPanel);
    DataSubPanel->setObjectName(QStringLiteral("DataSubPanel"));
    DataSubPanel->move(0, kCollapsedPanel);
    PanelLabel(QStringLiteral("Stan otwarcia [Mg]"), DataSubPanel, 10, 10);
    FInitialMass = NewNumberEdit(DataSubPanel, 4, [this] { CheckModified(); });
    FInitialMass->setObjectName(QStringLiteral("FInitialMass"));
    // A negative opening stock is no stock: refused as typed.
    FInitialMass->setRange(0, 1e9);
    FInitialMass->setGeometry(135, 6, 110, 26);
    ActivityGroup = new QGroupBox(QStringLiteral("Zakres działalności"), DataSubPanel);
    ActivityGroup->setGeometry(260, 0, 220, 68);
    for (std::size_t i = 0; i < ActivityBoxes.size(); ++i) {
        auto *box = new QCheckBox(m_layout.ActivityCaptions[i], ActivityGroup);
        // Four boxes, 50 wide and 52 apart, start at 10, 62, 114 and 166, so the last ends at 216
        // inside the 220 wide group. Longer captions or a fifth box need a wider group.
        box->setGeometry(10 + int(i) * 52, 30, 50, 24);
        // Uses clicked, which setChecked does not emit, so filling the boxes from a card is not
        // mistaken for an edit by the user.
        connect(box, &QCheckBox::clicked, this, [this] { CheckModified(); });
        ActivityBoxes[i] = box;
    }
    FIsEx = new QCheckBox(QStringLiteral("Kod ex"), DataSubPanel);
    FIsEx->setObjectName(QStringLiteral("FIsEx"));
    FIsEx->setGeometry(495, 6, 120, 24);
    connect(FIsEx, &QCheckBox::clicked, this, [this] { FIsExClick(); });
    PanelLabel(QStringLiteral("Rodzaj odpadu ex"), DataSubPanel, 495, 44);
    FExDescription = new QLineEdit(DataSubPanel);
    FExDescription->setObjectName(QStringLiteral("FExDescription"));
    FExDescription->setGeometry(610, 40, 105, 26);
    connect(FExDescription, &QLineEdit::textChanged, this, [this] { CheckModified(); });
    PanelLabel(m_layout.StockCaption, DataSubPanel, 725, 2);
    PanelLabel(QStringLiteral("Stan oddział\n[Mg]"), DataSubPanel, 725, 36);
    FKeoStock = PanelLabel(QString(), DataSubPanel, 810, 8);
    FKeoStock->setObjectName(QStringLiteral("FKeoStock"));
    FDepartmentStock = PanelLabel(QString(), DataSubPanel, 810, 42);
    FDepartmentStock->setObjectName(QStringLiteral("FDepartmentStock"));
    for (QLabel *stock : {FKeoStock, FDepartmentStock}) {
        QFont bold = stock->font();
        bold.setBold(true);
        stock->setFont(bold);
        stock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        stock->resize(90, 20);
    }
}

void TBdoCardFrame::BuildGrid()
{
    KeoElementListGrid = new TBeanGrid(MainPanel);
    KeoElementListGrid->setObjectName(QStringLiteral("KeoElementListGrid"));
    TBeanGrid &grid = *KeoElementListGrid;
    SetTag(grid.View, 2);
    grid.SetHeaderRows(2, kHeaderRowHeight);
    grid.FilterEditorType = [this](int column) {
        const TColumnConfigArray &config = KeoElementListGrid->Model->Columns();
        return column >= 0 && column < int(config.size()) ? config[std::size_t(column)].EditorType : edNone;
    };
    // A column without a link factory, or an index outside the columns, gets nullptr, meaning it
    // has no custom filter editor.
    grid.FilterEditLink = [this](int column) -> TGridEditLink * {
        const TColumnConfigArray &config = KeoElementListGrid->Model->Columns();
        if (column < 0 || column >= int(config.size()) || !config[std::size_t(column)].FilterLink)
            return nullptr;
        return config[std::size_t(column)].FilterLink();
    };
    // Both limits are exclusive: the number column, whatever lies left of it, the tick column and
    // the hidden index after it take no filter.
    grid.CanEditFilterCell = [this](int column) {
        return column > m_layout.NumberColumn && column < m_layout.SelectionColumn;
    };
    // FilterEditLinks hands out editors shared between columns, so the limits or the list left by
    // the previous popup must be replaced before each opening. The editor is recognised by
    // comparing pointers, not by the column.
    grid.BeforeFilterPopup = [this](int column, TGridEditLink *link) {
        TBeanGrid &g = *KeoElementListGrid;
        const int year = CardYear(Card.get());
        if (link == static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo)) {
            auto *range = FilterEditLinks().NumberFromTo;
            range->MinValue = 0;
            range->MaxValue = GridColumnMaximum(g, column);
        } else if (link == static_cast<TGridEditLink *>(FilterEditLinks().CheckList)) {
            FillFilterCheckList(g, column, g.Model->Columns()[std::size_t(column)].CheckListOrder,
                                *FilterEditLinks().CheckList);
        } else if (link == static_cast<TGridEditLink *>(FilterEditLinks().DateFromTo)) {
            // The entry date within the years around the card's; the other dates up to this year.
            auto *dates = FilterEditLinks().DateFromTo;
            // For a card of 2024 the entry date column offers 1 January 2023 to 31 December 2025;
            // other date columns start on the same day and end with the current calendar year.
            dates->MinDate = QDate(year - 1, 1, 1);
            dates->MaxDate = column == 1 ? QDate(year + 1, 12, 31) : QDate(QDate::currentDate().year(), 12, 31);
        }
    };
    connect(&grid, &TBeanGrid::FilterEdited, this,
            [this](int column, const QString &text) { ApplyEntryFilter(column, text); });
    // The grid reports rows from 0, while KeoElementListGridClickCell counts from 1 as the grid
    // helpers do, hence the + 1 here and in the double click.
    connect(&grid, &TBeanGrid::CellClicked, this,
            [this](int row, int column) { KeoElementListGridClickCell(row + 1, column); });
    connect(&grid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int column) {
        // A double click on the tick column is passed on as a click on the number column, so it
        // selects the row for the editor without flipping the tick once more.
        KeoElementListGridClickCell(row + 1, column == m_layout.SelectionColumn ? m_layout.NumberColumn : column);
        RunButtonHandler([this] { EditKeoElementBtnClick(); });
    });
    connect(&grid, &TBeanGrid::HeaderClicked, this, [this](int column) { KeoElementListGridHeaderClickCell(column); });
    // Lets eventFilter see the key presses of the view before the view handles them, which is how
    // Enter and the navigation keys reach the card.
    grid.View->installEventFilter(this);

    SwitchDatesBtn = new QPushButton(QStringLiteral("Przyjęcia"), grid.Header);
    SwitchDatesBtn->setObjectName(QStringLiteral("SwitchDatesBtn"));
    SwitchDatesBtn->setToolTip(
        QStringLiteral("Przycisk przełącza pomiędzy datami transportu a przyjęcia z KPO i KPOK."));
    SwitchDatesBtn->setGeometry(42, 2, 72, kHeaderRowHeight - 4);
    connect(SwitchDatesBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SwitchDatesBtnClick(); }); });

    ExpandGridBtn = new QPushButton(QStringLiteral(">"), MainPanel);
    CollapseGridBtn = new QPushButton(QStringLiteral("<"), MainPanel);
    for (QPushButton *button : {ExpandGridBtn, CollapseGridBtn}) {
        SetTag(button, 1);
        button->resize(12, 80);
    }
    ExpandGridBtn->setObjectName(QStringLiteral("ExpandGridBtn"));
    CollapseGridBtn->setObjectName(QStringLiteral("CollapseGridBtn"));
    connect(ExpandGridBtn, &QPushButton::clicked, this, [this] { ExpandGridBtnClick(); });
    connect(CollapseGridBtn, &QPushButton::clicked, this, [this] { CollapseGridBtnClick(); });

    LBilans = new QLabel(QStringLiteral("Bilans [Mg]"), MainPanel);
    LBilans->setObjectName(QStringLiteral("LBilans"));
    SetTag(LBilans, 1);
    LBilans->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LBilans->resize(135, 22);
    FBilans = new QLabel(MainPanel);
    FBilans->setObjectName(QStringLiteral("FBilans"));
    QFont bold = FBilans->font();
    bold.setBold(true);
    FBilans->setFont(bold);
    FBilans->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FBilans->resize(110, 22);
}

void TBdoCardFrame::BuildFooter()
{
    FooterGB = new QGroupBox(QStringLiteral("Wpisy"), MainPanel);
    FooterGB->setObjectName(QStringLiteral("FooterGB"));
    FooterGB->resize(910, 62);
    EditKeoElementBtn = new QPushButton(QStringLiteral("Edytuj"), FooterGB);
    EditKeoElementBtn->setGeometry(FooterGB->width() - 225, 22, 80, 30);
    // Hidden, yet still in use: SelectedActionBtn is placed relative to it, and its click handler
    // is what a double click, Enter and NavigateEntries call directly.
    EditKeoElementBtn->hide();
    connect(EditKeoElementBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { EditKeoElementBtnClick(); }); });
    SelectedActionBtn = new QPushButton(QStringLiteral("Zaznaczone"), FooterGB);
    SelectedActionBtn->setObjectName(QStringLiteral("SelectedActionBtn"));
    SetTag(SelectedActionBtn, 1);
    SelectedActionBtn->setGeometry(EditKeoElementBtn->x() + 90, 22, 120, 30);
    SelectedActionMenu = new QMenu(SelectedActionBtn);
    SelectedActionBtn->setMenu(SelectedActionMenu);

    const auto bottom = [this](const QString &caption, int width, std::function<void()> handler) {
        auto *b = new QPushButton(caption, MainPanel);
        SetTag(b, 1);
        b->setFixedSize(width, 30);
        connect(b, &QPushButton::clicked, this,
                [this, handler = std::move(handler)] { RunButtonHandler([&handler] { handler(); }); });
        return b;
    };
    PrintKeoButton2 = bottom(QStringLiteral("Drukuj z BDO..."), 140, [this] { PrintKeoButton2Click(); });
    PrintKeoButton2->setObjectName(QStringLiteral("PrintKeoButton2"));
    PrintLocalMenu = MenuItem(AddButtonDropDown(PrintKeoButton2), QStringLiteral("Drukuj lokalnie"),
                              [this] { PrintLocalBtnClick(); });
    ExportButton = bottom(QStringLiteral("Export..."), 84, [this] { ExportButtonClick(); });
    KeoBackButton = bottom(QStringLiteral("Zamknij"), 84, [this] { KeoBackButtonClick(); });
}

// ================================================================ card

void TBdoCardFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    KeepOpen = true;
    UpdateButtonCaptions();
}

void TBdoCardFrame::FinishReset()
{
    // A card not stored yet counts as modified from the start, so that it can be saved, and
    // leaving it noticed, before the user has typed anything.
    if (Card && Card->Id == 0) {
        SetSaveButtonStyle(2);
        Modified = true;
    }
    // The handler tables are shared by all cards, so registering at each reset makes the card
    // reset last the one that hears from the editors.
    RegisterEntryHandlers();
    UpdateButtonCaptions();
}

// Opens an entry in an editor and prepares what follows its save. GridRowOfId counts from 1 and
// answers 0 when the entry is not in the grid, for instance because the filter now hides it; the
// selection is then dropped instead of pointing at a row nobody sees.
void TBdoCardFrame::ShowInEditor(TBeanEditFrame &editor, const TNewKeoElementPtr &entry)
{
    // The handlers have put the saved entry in its place; the row is found again.
    editor.OnSaved = [this] {
        const int row = SelectedEntry ? GridRowOfId(*KeoElementListGrid, SelectedEntry->Id) : 0;
        if (row == 0) {
            SelectEntry(nullptr);
            return;
        }
        // Model rows start at 0, hence row - 1. With a filter active the view is left where it is.
        if (!KeoElementListGrid->Model->FilterActive())
            KeoElementListGrid->View->scrollTo(KeoElementListGrid->Model->index(row - 1, 0));
    };
    editor.ShowBean(entry);
}

void TBdoCardFrame::UpdateButtonCaptions()
{
    TBeanEditFrame::UpdateButtonCaptions();
    SaveBeanBtn->setText(QStringLiteral("Zapisz w BDO"));
}

void TBdoCardFrame::ApplyFrameTheme()
{
    KeoElementListGrid->Header->update();
}

// The state is stored first because AdjustHeight reads m_collapsed to work out how many grid rows
// fit below the panel.
void TBdoCardFrame::ShowCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    DataSubPanel->setVisible(!collapsed);
    CollapseHeaderBtn->setText(collapsed ? QStringLiteral("więcej...") : QStringLiteral("mniej..."));
    KeoDataPanel->resize(KeoDataPanel->width(), collapsed ? kCollapsedPanel : kExpandedPanel);
    AdjustHeight();
}

void TBdoCardFrame::CollapseHeaderBtnClick()
{
    ShowCollapsed(!m_collapsed);
}

void TBdoCardFrame::FIsExClick()
{
    FExDescription->setEnabled(FIsEx->isChecked());
    CheckModified();
}

void TBdoCardFrame::CancelKeoBtnClick()
{
    if (!Card)
        return;
    ShowActivityFlags();
    SetSaveButtonStyle(1);
    Modified = false;
}

// LocalSave is cleared before the save starts, since ValidateCard and StoreOwnCard read it to
// choose between a save in BDO and a local one.
void TBdoCardFrame::SaveBeanBtnClickInBdo()
{
    LocalSave = false;
    SaveBeanBtnClick();
    // What BDO refused is still typed and not stored.
    CheckModified();
}

// LocalSave holds for this one save and is reset on both ways out. If it stayed set after an
// exception, later checks would skip the year rule and the creation in BDO.
void TBdoCardFrame::SaveLocalMenuClick()
{
    if (Linked()) {
        MainServices().ShowInfo(QStringLiteral("Zapis lokalny nie jest dostępny dla KEO zapisanej w BDO"));
        return;
    }
    LocalSave = true;
    try {
        SaveBeanBtnClick();
    } catch (...) {
        LocalSave = false;
        throw;
    }
    LocalSave = false;
}

void TBdoCardFrame::ShowWasteCode()
{
    const TWasteCode *code = Card ? Card->wastecode.get() : nullptr;
    FCaption->setText(code ? code->code.text() : QString());
    FCaption->setToolTip(code ? code->DescriptionForPeriod(Card->period.get()) : QString());
    const QString description = code ? code->description_2015 : QString();
    // The tooltip keeps the whole description while the label shows a shortened one.
    // LayoutHeaderButtons shortens again from the tooltip after a width change, so the two must be
    // set together.
    FCodeDescription->setToolTip(description);
    FCodeDescription->setText(
        FCodeDescription->fontMetrics().elidedText(description, Qt::ElideRight, FCodeDescription->width()));
}

// Proposes a number first and then commits it; a text coming back from the commit replaces the
// proposal in the field. A number typed by the user is left alone. Needs a card, as its waste code
// goes into the proposal.
void TBdoCardFrame::NumberWhenEmpty()
{
    if (FNumber->text().isEmpty()) {
        FNumber->setText(ProposeDocumentNumber(dkKeo, Card->wastecode, nullptr));
        // Another workstation may have taken the number meanwhile: then the fresh one stands.
        const QString fresh = CommitDocumentNumber(true);
        if (!fresh.isEmpty())
            FNumber->setText(fresh);
    }
    FNumber->setPlaceholderText(QString());
}

// Shows whether the card is tied to BDO: the number and the ex flag of a linked card are locked
// and the synchronisation button appears. Signals are blocked and m_filling is set meanwhile, so
// putting the number in place does not count as typing.
void TBdoCardFrame::ShowLinkState(const QString &number)
{
    const bool linked = Linked();
    m_filling = true;
    FNumber->blockSignals(true);
    FNumber->setText(number);
    FNumber->setReadOnly(linked);
    FNumber->blockSignals(false);
    FBdoSynchronized->setChecked(linked);
    ShowCardCreateState(*FBdoSynchronized, Card && Card->bdo_create_unanswered, Card ? Card->bdo_id : QString());
    FIsEx->setEnabled(!linked);
    SendWaitingToBdoBtn->setVisible(linked);
    m_filling = false;
}

// Drops the state of the card shown before and takes the new one with its entries. Selection, new
// entry and filter go first, since they refer to the old list. A card without an Id gets an empty
// list and no database call.
void TBdoCardFrame::ResetCard(const TKeoPtr &card)
{
    SLOWDOWN_PROBE("TBdoCardFrame::ResetCard");
    LocalSave = false;
    // The entry editors choose among these; the long list of contractors is
    // read again before the card's first editor opens.
    for (int kind : {clkProducts, clkPlants})
        ReloadCachedList(kind);
    m_contrahentsStale = true;
    SelectedEntry.reset();
    NewEntry.reset();
    ResetFilterRow(*KeoElementListGrid);
    Card = card;
    Entries = Card && Card->Id > 0 ? ServiceInstance<TKeoBF>()->ListCardEntries(*Card) : TNewKeoElementList();
    // The list is used in the order the service returns unless transport dates are on; that choice
    // outlives the change of card, so the new entries have to be sorted by it.
    if (TransportDates)
        SortEntries();
}

// Fills the header from the card, with the BDO copy taking precedence for the number and the ex
// data when one is passed. The opening stock comes from the card itself. A stored card opens
// collapsed and a new one expanded, as its data still has to be entered. Works with no card too,
// leaving the fields empty.
void TBdoCardFrame::ShowCardFields(const TBdoRegisterCard *bdo)
{
    const TKeo *card = Card.get();
    const bool stored = card && card->Id != 0;
    const bool linked = Linked();
    ShowCollapsed(stored);
    // Blocked because textChanged leads to CheckModified, which would compare a header filled only
    // halfway.
    FNumber->blockSignals(true);
    FNumber->setText(!stored ? QString() : bdo ? bdo->number.text() : card->number.text());
    FNumber->setPlaceholderText(stored ? QString() : QStringLiteral("{automatyczne}"));
    FNumber->setReadOnly(linked);
    FNumber->blockSignals(false);
    ShowWasteCode();
    FBdoSynchronized->setChecked(linked);
    ShowCardCreateState(*FBdoSynchronized, card && card->bdo_create_unanswered, card ? card->bdo_id : QString());
    FInitialMass->blockSignals(true);
    FInitialMass->setValue(card ? card->initial_mass : 0);
    FInitialMass->blockSignals(false);
    ShowActivityFlags();
    FIsEx->setChecked(bdo ? bdo->is_ex : card && card->is_ex);
    FIsEx->setEnabled(!linked);
    FExDescription->blockSignals(true);
    FExDescription->setText(bdo ? bdo->ex_description : card ? card->ex_description : QString());
    FExDescription->blockSignals(false);
    FExDescription->setEnabled(FIsEx->isChecked());
    SendWaitingToBdoBtn->setVisible(linked);
}

// Closes the showing of a card. Modified and the button colour are reset after the fields and the
// grid are filled, so anything that marked the card as changed during the filling is undone here.
void TBdoCardFrame::FinishShowCard()
{
    FillEntryGrid();
    SelectEntry(nullptr);
    Modified = false;
    SetSaveButtonStyle(1);
    LayoutHeaderButtons();
}

// Compares the fields on screen with the values to be stored; the caller supplies the flags and
// the stock, which may come from the card or from its BDO copy. The number counts only without a
// BDO copy.
bool TBdoCardFrame::CardFieldsDiffer(const TBdoRegisterCard *bdo, const std::array<bool, 4> &flags, double stock) const
{
    // The tolerance lies well below the field's last digit: 2.5000 against 2.5001 is a change,
    // while rounding noise in a stored double is not.
    bool differs = std::abs(FInitialMass->value() - stock) >= 0.00001;
    for (std::size_t i = 0; i < flags.size(); ++i)
        differs = differs || ActivityBoxes[i]->isChecked() != flags[i];
    const bool isEx = bdo ? bdo->is_ex : Card->is_ex;
    const QString exDescription = bdo ? bdo->ex_description : Card->ex_description;
    differs = differs || FIsEx->isChecked() != isEx || FExDescription->text().trimmed() != exDescription.trimmed();
    return differs || (!bdo && FNumber->text().trimmed() != Card->number.text());
}

// Returns false in every case, so a check can mark the field, tell the user and fail in a single
// return statement.
bool TBdoCardFrame::Refuse(QWidget *control, const QString &message)
{
    MarkError(control);
    MainServices().ShowInfo(message);
    return false;
}

// Runs the checks in a fixed order and stops at the first failure, so the user gets one message at
// a time: year, number present, number free, the caller's own checks in `more`, then at least one
// activity. `more` may be empty. LocalSave must be set beforehand, because it lifts the year rule.
bool TBdoCardFrame::ValidateCard(const QString &yearRefusal, const std::function<bool()> &more)
{
    if (!Card)
        return false;
    MarkError(nullptr);
    // BDO takes new cards of the current year only.
    if (!Linked() && !LocalSave && CardYear(Card.get()) != QDate::currentDate().year())
        return Refuse(nullptr, yearRefusal);
    const QString number = FNumber->text().trimmed();
    // Only a new card may leave the number to the numbering; blanks are no number.
    if (number.isEmpty() && (Card->Id != 0 || !FNumber->text().isEmpty()))
        return Refuse(FNumber, QStringLiteral("Należy wprowadzić numer karty"));
    if (!Linked() && !IsKeoNumberFree(number, Card.get()))
        return Refuse(FNumber, QStringLiteral("Karta z podanym numerem już istnieje"));
    if (more && !more())
        return false;
    if (std::none_of(ActivityBoxes.begin(), ActivityBoxes.end(), [](QCheckBox *box) { return box->isChecked(); }))
        return Refuse(ActivityGroup, QStringLiteral("Należy zaznaczyć rodzaj działalności"));
    return true;
}

QString TBdoCardFrame::TypedExDescription() const
{
    return FIsEx->isChecked() ? FExDescription->text().trimmed() : QString();
}

// Copies the typed header into the BDO card, cutting the number to 100 characters. The activity
// flags are not written here and remain the caller's task.
void TBdoCardFrame::TypedFieldsTo(TBdoRegisterCard &bdo) const
{
    bdo.number = FNumber->text().trimmed().left(100);
    bdo.is_ex = FIsEx->isChecked();
    bdo.mass = FInitialMass->value();
    bdo.ex_description = TypedExDescription();
}

void TBdoCardFrame::TellRefusal(const QString &message)
{
    MainServices().ShowInfo(message);
}

// Stores the card after BDO has taken it. The opening stock comes from the BDO copy, and bdo_id is
// filled only when it was empty, so an existing link is not replaced. If the database refuses,
// both values return to what they were and the error travels on.
void TBdoCardFrame::StoreLinkedCard(const TBdoRegisterCard &bdo)
{
    const double initialMass = Card->initial_mass;
    const QString bdoId = Card->bdo_id;
    Card->initial_mass = bdo.mass;
    if (Card->bdo_id.isEmpty())
        Card->bdo_id = bdo.bdo_id;
    try {
        ServiceInstance<TKeoBF>()->StoreKeo(Card);
    } catch (...) {
        Card->initial_mass = initialMass;
        Card->bdo_id = bdoId;
        throw;
    }
    Saved = true;
    MainServices().ShowToast(kSavedMessage);
}

// Applies a change to the card and stores it, or puts the card back if storing throws. The card is
// restored in place, so everyone sharing the pointer sees the old values again. `change` itself
// runs outside the try block, so it should not throw halfway.
void TBdoCardFrame::StoreCardChange(const std::function<void(TKeo &)> &change)
{
    const TKeo before = *Card;
    change(*Card);
    try {
        ServiceInstance<TKeoBF>()->StoreKeo(Card);
    } catch (...) {
        // The Id is kept from the failed attempt, not from the snapshot: should the store have
        // assigned one before it threw, the card still knows its row.
        const int id = Card->Id;
        *Card = before;
        Card->Id = id;
        throw;
    }
}

// Saves a card kept by the program: first in the database, then through `create` in BDO. Because
// the local save comes first, a refusal by BDO leaves a stored card, and the user sees
// `createRefusal` instead of the success toast.
void TBdoCardFrame::StoreOwnCard(const std::function<bool()> &create, const QString &createRefusal)
{
    // Must be read before the store, which gives a new card its Id; afterwards a new card could no
    // longer be told from an old one.
    const bool added = Card->Id <= 0;
    StoreCardChange([this](TKeo &card) {
        card.number = FNumber->text().trimmed();
        CheckedTo(card, m_layout.OwnFlags);
        card.is_ex = FIsEx->isChecked();
        card.ex_description = TypedExDescription();
        card.initial_mass = FInitialMass->value();
    });
    // Listed only once stored: the list and the number check see it.
    if (added)
        AppendBean(CachedList<TKeo>(m_layout.ListKind), Card);
    Saved = true;
    // The short circuit keeps a local save from calling `create`, and so from contacting BDO.
    if (LocalSave || create())
        MainServices().ShowToast(kSavedMessage);
    else
        MainServices().ShowInfo(createRefusal);
}

void TBdoCardFrame::RefreshStocks()
{
    SLOWDOWN_PROBE("TBdoCardFrame::RefreshStocks");
    double keoStock = 0;
    double departmentStock = 0;
    if (Card && Card->period) {
        keoStock = Card->initial_mass + (Card->Id > 0 ? ServiceInstance<TKeoBF>()->CardBalance(*Card) : 0);
        const TWorkingContext &context = WorkingContext();
        departmentStock = ServiceInstance<TWarehouseBF>()->WasteCodeStockAt(
            context.CurrentDepartment, Card->wastecode,
            TodayWithinPeriod(PeriodSpanOf(*Card->period, context.CurrentSemester)));
    }
    FKeoStock->setText(FormatGridNumber(keoStock, 4));
    FDepartmentStock->setText(FormatGridNumber(departmentStock, 4));
}

void TBdoCardFrame::ReloadEntries()
{
    Entries = Card && Card->Id > 0 ? ServiceInstance<TKeoBF>()->ListCardEntries(*Card) : TNewKeoElementList();
    if (TransportDates)
        SortEntries();
    // The reload replaces the entry objects, so the selection is carried over by Id. If the entry
    // is gone, `again` stays empty and nothing is selected.
    const int selected = SelectedEntry ? SelectedEntry->Id : -1;
    FillEntryGrid();
    TNewKeoElementPtr again;
    for (const TNewKeoElementPtr &entry : Entries)
        if (entry->Id == selected)
            again = entry;
    SelectEntry(again);
}

// ================================================================ grid

TColumnConfig TBdoCardFrame::EntryNumberColumn()
{
    // The number is the entry's place in Entries plus one, not the row on screen, so a filtered
    // list shows gaps such as 1, 4, 7 instead of counting anew.
    TColumnConfig number = TextColumn<TNewKeoElement>(
        QStringLiteral("Lp."), 40, [this](const TNewKeoElement &e) { return QString::number(IndexOfEntry(e) + 1); });
    number.EditorType = edNone;
    number.Alignment = Qt::AlignCenter;
    return number;
}

TColumnConfig TBdoCardFrame::EntryDateColumn()
{
    // The getter reads TransportDates at the time of the call, so the switch button changes what
    // the column shows without the columns being built again.
    TColumnConfig date = KeoDateRangeColumn(DateColumn<TNewKeoElement>(
        QStringLiteral("Data"), 76, [this](const TNewKeoElement &e) { return OrderDate(e, TransportDates); }));
    date.Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return date;
}

TColumnConfig TBdoCardFrame::EntryBdoColumn()
{
    TColumnConfig bdo = FlagColumn<TNewKeoElement>(QStringLiteral("BDO"), 35,
                                                   [](const TNewKeoElement &e) { return e.bdo_synchronized; });
    bdo.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().Boolean); });
    bdo.Alignment = Qt::AlignCenter;
    return bdo;
}

TColumnConfig TBdoCardFrame::EntrySelectionColumn()
{
    TColumnConfig selected =
        FlagColumn<TNewKeoElement>(QString(), 20, [](const TNewKeoElement &e) { return e.Selected; });
    selected.EditorType = edNone;
    return selected;
}

// A hidden column of zero width holding the place in Entries from 0, one less than the visible
// number. ApplyWidthMode stops its sum before this column.
TColumnConfig TBdoCardFrame::EntryIndexColumn()
{
    TColumnConfig index = TextColumn<TNewKeoElement>(
        QString(), 0, [this](const TNewKeoElement &e) { return QString::number(IndexOfEntry(e)); });
    index.EditorType = edNone;
    index.Hidden = true;
    return index;
}

// Looks up an entry's place through a map from object to index, built on first use; the number
// column asks for every row, and a search each time would grow with the square of the list. Any
// code that reorders or replaces Entries must clear m_indexes, as SortEntries and FillEntryGrid
// do. An object not in the list answers -1.
int TBdoCardFrame::IndexOfEntry(const TNewKeoElement &entry) const
{
    if (m_indexes.empty())
        for (std::size_t i = 0; i < Entries.size(); ++i)
            m_indexes.emplace(Entries[i].get(), int(i));
    const auto it = m_indexes.find(&entry);
    return it == m_indexes.end() ? -1 : it->second;
}

void TBdoCardFrame::SortEntries()
{
    const bool transport = TransportDates;
    // A stable sort keeps entries that compare as equal in their previous order, so rows of one
    // day do not jump about.
    std::stable_sort(Entries.begin(), Entries.end(),
                     [transport](const TNewKeoElementPtr &a, const TNewKeoElementPtr &b) {
                         return (transport ? TNewKeoElement::CompareByTransportDate(*a, *b)
                                           : TNewKeoElement::CompareByDate(*a, *b)) < 0;
                     });
    m_indexes.clear();
}

// Hands the entries to the grid and refreshes what depends on them: the index map, filter, balance
// and stocks. Call it after every change of Entries. The model receives plain pointers, while
// Entries holds the shared ones that keep the objects alive.
void TBdoCardFrame::FillEntryGrid()
{
    SLOWDOWN_PROBE("TBdoCardFrame::FillEntryGrid");
    TBeanGrid &grid = *KeoElementListGrid;
    m_filling = true;
    m_indexes.clear();
    std::vector<TBean *> beans;
    beans.reserve(Entries.size());
    for (const TNewKeoElementPtr &entry : Entries)
        beans.push_back(entry.get());
    grid.Model->SetBeans(std::move(beans));
    grid.Model->SetSelectedId(SelectedEntry ? SelectedEntry->Id : -1);
    m_filling = false;
    ApplyEntryFilter();
    RefreshStocks();
}

// Rebuilds the filter from the filter row. While a cell is being edited its column and current
// text are passed along, so the list follows the typing. The balance is updated afterwards,
// because the set of rows shown may have changed.
void TBdoCardFrame::ApplyEntryFilter(int editedColumn, const QString &editedText)
{
    TBeanGrid &grid = *KeoElementListGrid;
    BuildGridFilterFromRow(grid, editedColumn, {}, {}, grid.FilterEditorType, editedText);
    UpdateBalance();
}

// Keeps SelectedEntry and the grid's highlighted row in step; setting one without the other would
// let the editor open an entry different from the one marked.
void TBdoCardFrame::SelectEntry(const TNewKeoElementPtr &entry)
{
    SelectedEntry = entry;
    KeoElementListGrid->Model->SetSelectedId(entry ? entry->Id : -1);
}

// Rows count from 1 here. Row 0 and the sum row below the entries are ignored: with 5 rows shown,
// 1 to 5 are accepted and 6 is not. The row is turned into a bean and then into its place in
// Entries, since filtering makes the two positions differ.
void TBdoCardFrame::KeoElementListGridClickCell(int row, int column)
{
    TBeanGridModel &model = *KeoElementListGrid->Model;
    if (row < 1 || row > model.ShownCount())
        return;
    auto *bean = static_cast<TNewKeoElement *>(model.ShownBean(row - 1));
    const int index = IndexOfEntry(*bean);
    if (index < 0)
        return;
    SelectEntry(Entries[std::size_t(index)]);
    if (column == m_layout.SelectionColumn) {
        // The same click that selects the row flips its tick, so the keyboard and double click
        // paths pass the number column to leave ticks alone.
        bean->Selected = !bean->Selected;
        model.RefreshColumn(m_layout.SelectionColumn);
    }
}

void TBdoCardFrame::KeoElementListGridHeaderClickCell(int column)
{
    if (column != m_layout.SelectionColumn)
        return;
    // The header box has a state of its own and does not look at the rows: one click ticks them,
    // the next clears them, whatever was ticked singly in between.
    m_allSelected = !m_allSelected;
    if (m_layout.TickShownOnly) {
        // The rows the filter hides keep their ticks.
        const TBeanGridModel &model = *KeoElementListGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            model.ShownBean(row)->Selected = m_allSelected;
    } else {
        for (const TNewKeoElementPtr &entry : Entries)
            entry->Selected = m_allSelected;
    }
    KeoElementListGrid->SetHeaderCell(0, column, m_allSelected ? QStringLiteral("☑") : QStringLiteral("☐"), 2);
    KeoElementListGrid->Model->RefreshColumn(column);
    KeoElementListGrid->UpdateStrips();
}

// Enter opens the selected entry; other keys go to the shared navigation helper, which reports the
// row through a simulated click. The result tells eventFilter whether the key was used up and must
// not reach the view as well.
bool TBdoCardFrame::KeoElementListGridKeyDown(int key)
{
    if (key == vkReturn) {
        RunButtonHandler([this] { EditKeoElementBtnClick(); });
        return true;
    }
    return HandleGridNavigationKey(key, *KeoElementListGrid, SelectedEntry ? SelectedEntry->Id : -1,
                                   [this](int row) { KeoElementListGridClickCell(row, m_layout.NumberColumn); });
}

// Translates Qt keys into the key codes the navigation helpers expect, treating both Enter keys
// alike. Keys not listed leave `key` at 0 and go on to the base, so typing and other shortcuts
// work as usual.
bool TBdoCardFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == KeoElementListGrid->View && event->type() == QEvent::KeyPress) {
        int key = 0;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = vkReturn;
            break;
        case Qt::Key_Down:
            key = vkDown;
            break;
        case Qt::Key_Up:
            key = vkUp;
            break;
        case Qt::Key_Home:
            key = vkHome;
            break;
        case Qt::Key_End:
            key = vkEnd;
            break;
        default:
            break;
        }
        if (key != 0 && KeoElementListGridKeyDown(key))
            return true;
    }
    return TBeanEditFrame::eventFilter(watched, event);
}

// Goes through Entries and not the rows on screen, so ticked entries hidden by the filter are
// included in bulk actions, in the order of the list.
TNewKeoElementList TBdoCardFrame::SelectedBeans() const
{
    TNewKeoElementList selected;
    for (const TNewKeoElementPtr &entry : Entries)
        if (entry->Selected)
            selected.push_back(entry);
    return selected;
}

// Changes between entry and transport dates. The flag is switched before the sort, which reads it,
// and the filter row is emptied before the grid is filled, because a date range chosen for one
// kind of date would otherwise be applied to the other.
void TBdoCardFrame::SwitchDatesBtnClick()
{
    TransportDates = !TransportDates;
    SwitchDatesBtn->setText(TransportDates ? QStringLiteral("Transport") : QStringLiteral("Przyjęcie"));
    SortEntries();
    SelectEntry(nullptr);
    ResetFilterRow(*KeoElementListGrid);
    FillEntryGrid();
}

// Rows count from 0 here, and the one after the last shown row is the sum row: with 5 rows shown,
// row 5 answers the totals.
QString TBdoCardFrame::CellText(int row, int column) const
{
    const TBeanGridModel &model = *KeoElementListGrid->Model;
    if (row == model.ShownCount())
        return model.SumText(column);
    return model.CellText(row, column);
}

// Writes the grid into a spreadsheet chosen by the user; cancelling the file choice ends it before
// the grid is touched. The tick column is narrowed to zero for the time of the export, and its
// width is restored both after success and before an exception goes on.
void TBdoCardFrame::ExportEntryGrid(const QString &sheetName, const QList<int> &numericColumns, const QString &layout)
{
    const QString file = KeoExportFileChooser()();
    if (file.isEmpty())
        return;
    TBeanGrid &grid = *KeoElementListGrid;
    const int selection = m_layout.SelectionColumn;
    const int width = grid.ColumnWidth(selection);
    // The ticks are no part of the sheet.
    grid.SetColumnWidth(selection, 0);
    const TKeoGridExport table(grid);
    TExcelExportParameters sheet;
    sheet.Grid = &table;
    sheet.SheetName = sheetName;
    sheet.NumericColumns = numericColumns;
    sheet.FirstRow = 3;
    sheet.FirstColumn = 1;
    sheet.WithHeaderRows = false;
    try {
        KeoGridExport()({sheet}, file, layout, false);
    } catch (...) {
        grid.SetColumnWidth(selection, width);
        throw;
    }
    grid.SetColumnWidth(selection, width);
}

// ================================================================ sizes

void TBdoCardFrame::ApplyWidthMode()
{
    const auto &levels = m_layout.WidthLevels;
    // The level is clamped to the existing ones, so a WidthMode left over from a layout with more
    // levels picks the widest instead of reading past the end. At least one level is required.
    const std::vector<int> &widths = levels[std::size_t(std::clamp(WidthMode, 0, int(levels.size()) - 1))];
    TBeanGrid &grid = *KeoElementListGrid;
    for (std::size_t i = 0; i < widths.size(); ++i)
        grid.SetColumnWidth(m_layout.FirstWidthColumn + int(i), widths[i]);
    int gridWidth = kGridFrame;
    for (int column = 0; column < m_layout.IndexColumn; ++column)
        gridWidth += grid.ColumnWidth(column);
    grid.resize(gridWidth, grid.height());
    resize(gridWidth + 20 + ExpandGridBtn->width(), height());
    KeoDataPanel->setGeometry(10, 10, gridWidth, KeoDataPanel->height());
    DataSubPanel->resize(gridWidth, 74);
    FooterGB->resize(gridWidth, FooterGB->height());
    const int right = grid.x() + grid.width();
    ExpandGridBtn->move(right, ExpandGridBtn->y());
    CollapseGridBtn->move(right, CollapseGridBtn->y());
    LBilans->move(right - 260, LBilans->y());
    FBilans->move(right - 120, FBilans->y());
    EditKeoElementBtn->move(FooterGB->width() - 225, EditKeoElementBtn->y());
    SelectedActionBtn->move(EditKeoElementBtn->x() + EditKeoElementBtn->width() + 10, SelectedActionBtn->y());
    KeoBackButton->move(right - KeoBackButton->width(), KeoBackButton->y());
    ExportButton->move(KeoBackButton->x() - 8 - ExportButton->width(), KeoBackButton->y());
    PrintKeoButton2->move(ExportButton->x() - 8 - PrintKeoButton2->width(), KeoBackButton->y());
    LayoutHeaderButtons();
}

void TBdoCardFrame::ExpandGridBtnClick()
{
    if (WidthMode + 1 < int(m_layout.WidthLevels.size())) {
        ++WidthMode;
        ApplyWidthMode();
    }
}

void TBdoCardFrame::CollapseGridBtnClick()
{
    if (WidthMode > 0) {
        --WidthMode;
        ApplyWidthMode();
    }
}

// Places the header buttons from right to left, closing the gap of a hidden synchronisation
// button. In a panel 900 wide, verify starts at 790, synchronise at 632, cancel at 544 and save at
// 406; without synchronise the last two move to 702 and 564. Call it again whenever that button
// appears or disappears.
void TBdoCardFrame::LayoutHeaderButtons()
{
    const int right = KeoDataPanel->width() - 10;
    int x = right - VerifyBtn->width();
    VerifyBtn->move(x, 4);
    if (!SendWaitingToBdoBtn->isHidden()) {
        x -= SendWaitingToBdoBtn->width() + 8;
        SendWaitingToBdoBtn->move(x, 4);
    }
    x -= CancelKeoBtn->width() + 8;
    CancelKeoBtn->move(x, 4);
    x -= SaveBeanBtn->width() + 8;
    SaveBeanBtn->move(x, 4);
    CollapseHeaderBtn->move(right - CollapseHeaderBtn->width(), 44);
    FBdoSynchronized->move(CollapseHeaderBtn->x() - FBdoSynchronized->width() - 10, 42);
    // Takes what is left between its own left edge and the BDO box, at least 50, so the box has to
    // be moved first. The text is then shortened anew for this width.
    FCodeDescription->resize(std::max(50, FBdoSynchronized->x() - 10 - FCodeDescription->x()), 20);
    FCodeDescription->setText(FCodeDescription->fontMetrics().elidedText(FCodeDescription->toolTip(), Qt::ElideRight,
                                                                         FCodeDescription->width()));
}

void TBdoCardFrame::AdjustWidth()
{
    TBeanEditFrame::AdjustWidth();
    ApplyWidthMode();
}

// Fits the number of grid rows to the parent's height and stacks the balance, footer and buttons
// below. With a parent of 900 and the panel collapsed, (900 - (78 + 130 + 170)) / 26 gives 20 rows
// and a grid 655 high; with it expanded, 17 rows and 577.
void TBdoCardFrame::AdjustHeight()
{
    TBeanEditFrame::AdjustHeight();
    const int panelHeight = m_collapsed ? kCollapsedPanel : kExpandedPanel;
    const int parentHeight = parentWidget() ? parentWidget()->height() : height();
    // The rows the height leaves under the card's data, over the balance,
    // the footer and the buttons; a few stay in sight on a small screen.
    const int rows = std::max(3, (parentHeight - (panelHeight + 5 * kRowHeight + 170)) / kRowHeight);
    TBeanGrid &grid = *KeoElementListGrid;
    // Five row heights hold the two header rows, the filter row and the sum row.
    const int gridHeight = (rows + 5) * kRowHeight + 5;
    grid.setGeometry(10, 10 + panelHeight + 5, grid.width(), gridHeight);
    const int gridBottom = grid.y() + grid.height();
    const int expandTop = grid.y() + std::max(0, (grid.height() - 200) / 2 - 20);
    ExpandGridBtn->move(grid.x() + grid.width(), expandTop);
    CollapseGridBtn->move(grid.x() + grid.width(), expandTop + 120);
    LBilans->move(grid.x() + grid.width() - 260, gridBottom + 4);
    FBilans->move(grid.x() + grid.width() - 120, gridBottom + 4);
    FooterGB->move(10, gridBottom + 28);
    const int buttonsTop = FooterGB->y() + FooterGB->height() + 22 - 16;
    for (QPushButton *button : {PrintKeoButton2, ExportButton, KeoBackButton})
        button->move(button->x(), buttonsTop);
    resize(width(), buttonsTop + 40);
}

// ================================================================ entries

QString TBdoCardFrame::FreshPartNrName()
{
    // Another screen may have made a batch meanwhile.
    ReloadCachedList(clkPartNrs);
    // Cut to 50 characters after the list of batches has been read again, since the free name is
    // worked out from that list.
    return NextFreePartNrName().left(50);
}

// Prepares an entry of the given kind without adding it to Entries; that happens in EntryAdded
// once the editor has saved it. Kind 4 also gets a batch of its own, not stored here, with the
// entry's date and the card's department and period. A card must be shown.
TNewKeoElementPtr TBdoCardFrame::NewCardEntry(int kind)
{
    const TWorkingContext &context = WorkingContext();
    // A card without a period borrows the one currently worked in; if that is missing too, the
    // entry gets the present moment as its date.
    const TPeriodPtr &period = Card->period ? Card->period : context.CurrentPeriod;
    auto entry = std::make_shared<TNewKeoElement>();
    entry->type = kind;
    entry->date = period ? DefaultEntryDate(PeriodSpanOf(*period, context.CurrentSemester), false, 0)
                         : QDateTime::currentDateTime();
    entry->entry_status = besNew;
    entry->keo = Card;
    if (kind == 4) {
        auto batch = std::make_shared<TNewPartNr>();
        batch->name = FreshPartNrName();
        batch->method_type = 0;
        batch->processing_type = 0;
        batch->date = entry->date;
        batch->department = Card->department;
        batch->period = Card->period;
        entry->part_nr = batch;
    }
    return entry;
}

// Compares card Ids and not pointers, as an editor may report an entry tied to another object of
// the same card. A card not stored yet owns nothing: its Id of 0 would match any other unsaved
// card.
bool TBdoCardFrame::OwnsEntry(const TNewKeoElement &entry) const
{
    return Card && Card->Id > 0 && entry.keo && entry.keo->Id == Card->Id;
}

// Moves one entry to the place its date calls for and answers its new index. It uses the same date
// the column shows, so the order on screen follows the switch between entry and transport dates.
int TBdoCardFrame::RepositionEntry(int index, bool added)
{
    const bool transport = TransportDates;
    return MoveEntryToItsDate(Entries, index, added,
                              [transport](const TNewKeoElement &entry) { return OrderDate(entry, transport); });
}

// Takes in an entry an editor has just saved, ignoring those of other cards. It is appended first
// and then moved to its date. The selection comes after the refill, because the grid must know the
// entry before it can be marked.
void TBdoCardFrame::EntryAdded(const TNewKeoElementPtr &entry)
{
    if (!entry || !OwnsEntry(*entry))
        return;
    if (NewEntry == entry)
        NewEntry.reset();
    Entries.push_back(entry);
    RepositionEntry(int(Entries.size()) - 1, true);
    FillEntryGrid();
    SelectEntry(entry);
}

// Updates the list after an entry was changed in an editor. The entry is found by Id; when the
// editor worked on another object, its date and produced mass are copied to the listed one, which
// stays in the list. The date must be copied before the move, which sorts by it.
void TBdoCardFrame::EntryChanged(const TNewKeoElementPtr &entry)
{
    SLOWDOWN_PROBE("TBdoCardFrame::EntryChanged");
    if (!entry || !OwnsEntry(*entry))
        return;
    const auto it = std::find_if(Entries.begin(), Entries.end(),
                                 [id = entry->Id](const TNewKeoElementPtr &listed) { return listed->Id == id; });
    if (it == Entries.end())
        return;
    // Kept as a pointer of its own because RepositionEntry may move elements, after which the
    // iterator could refer to a different entry.
    const TNewKeoElementPtr listed = *it;
    if (listed != entry) {
        listed->date = entry->date;
        listed->produced_mass = entry->produced_mass;
    }
    RepositionEntry(int(it - Entries.begin()), false);
    FillEntryGrid();
    SelectEntry(listed);
}

void TBdoCardFrame::EntryDeleted(const TNewKeoElementPtr &entry)
{
    if (!entry || !OwnsEntry(*entry))
        return;
    std::erase_if(Entries, [id = entry->Id](const TNewKeoElementPtr &listed) { return listed->Id == id; });
    // The selection is dropped before the refill, which would otherwise pass the Id of the deleted
    // entry to the model.
    SelectEntry(nullptr);
    FillEntryGrid();
}

// Brings one row in line with the database, whatever happened to it: an entry no longer found is
// taken off the list, one not listed yet is added at its date, and a known one is replaced by the
// fresh object. A card that is not stored has nothing to reload.
void TBdoCardFrame::ReloadEntryRow(int id)
{
    if (!Card || Card->Id <= 0)
        return;
    const TNewKeoElementPtr fresh = ServiceInstance<TKeoBF>()->LoadCardEntry(*Card, id);
    const auto it = std::find_if(Entries.begin(), Entries.end(),
                                 [id](const TNewKeoElementPtr &listed) { return listed->Id == id; });
    if (!fresh) {
        if (it != Entries.end())
            Entries.erase(it);
        SelectEntry(nullptr);
        FillEntryGrid();
        return;
    }
    int index = 0;
    if (it == Entries.end()) {
        Entries.push_back(fresh);
        index = RepositionEntry(int(Entries.size()) - 1, true);
    } else {
        // The tick lives only on the object in memory, so it is carried over; otherwise editing an
        // entry would silently take it out of the user's selection.
        fresh->Selected = (*it)->Selected;
        *it = fresh;
        index = RepositionEntry(int(it - Entries.begin()), false);
    }
    FillEntryGrid();
    SelectEntry(Entries[std::size_t(index)]);
}

// Moves the selection as the key would and opens the editor of the entry then selected. The number
// column is passed so that moving does not change ticks, and NavigatingEntries is raised before
// the edit handler so that it is already set when the handler runs.
void TBdoCardFrame::NavigateEntries(int key)
{
    HandleGridNavigationKey(key, *KeoElementListGrid, SelectedEntry ? SelectedEntry->Id : -1,
                            [this](int row) { KeoElementListGridClickCell(row, m_layout.NumberColumn); });
    NavigatingEntries = true;
    RunButtonHandler([this] { EditKeoElementBtnClick(); });
}

// Points the shared notification tables at this card. The lambdas hold a QPointer, which turns
// null when the card is destroyed, so a late report is ignored instead of reaching a deleted
// object. Registering replaces the handlers of the card before.
void TBdoCardFrame::RegisterEntryHandlers()
{
    const QPointer<TBdoCardFrame> frame(this);
    TBdoCardEntryHandlers &handlers = BdoCardEntryHandlers();
    handlers.EntryAdded = [frame](const TNewKeoElementPtr &entry) {
        if (frame)
            frame->EntryAdded(entry);
    };
    handlers.EntryChanged = [frame](const TNewKeoElementPtr &entry) {
        if (frame)
            frame->EntryChanged(entry);
    };
    handlers.EntryDeleted = [frame](const TNewKeoElementPtr &entry) {
        if (frame)
            frame->EntryDeleted(entry);
    };
    handlers.Navigate = [frame](int key) {
        if (frame)
            frame->NavigateEntries(key);
    };
    // The register's editors opened from this card (a transfer entry never in
    // BDO) report here too, and move through this card's grid.
    TKeoEntryRegistry &registry = KeoEntryRegistry();
    // These editors report entries of a different type, so the row is read again by Id instead of
    // taking the object over. One handler serves adding, changing and removing, because
    // ReloadEntryRow finds out from the database which of them applies.
    const auto reload = [frame](const TKeoElementPtr &entry) {
        if (frame && entry && frame->Card && entry->keo && entry->keo->Id == frame->Card->Id)
            frame->ReloadEntryRow(entry->Id);
    };
    registry.OnKeoEntryAdded = reload;
    registry.OnKeoEntryChanged = reload;
    registry.OnKeoEntryRemoved = reload;
    registry.OnKeoEntryNavigate = [frame](quint16 key) {
        if (frame)
            frame->NavigateEntries(key);
    };
}

// ================================================================ bulk actions

TNewKeoElementList TBdoCardFrame::TickedOrTell(const QString &noneMessage) const
{
    TNewKeoElementList ticked = SelectedBeans();
    if (ticked.empty())
        MainServices().ShowInfo(noneMessage);
    return ticked;
}

// Opens the progress panel over the card, or in place of a prompt that is on top when
// `replacePrompt` is set. The panel is then fetched as the top frame; if that is something else,
// the answer is nullptr and the callers stop without running a step.
TBaseProgressFrame *TBdoCardFrame::OpenProgress(const QString &header, const TNewKeoElementList &entries,
                                                bool replacePrompt)
{
    if (replacePrompt)
        MainServices().ReplaceChildFrame(fnBaseProgressFrame);
    else
        MainServices().OpenChildFrame(fnBaseProgressFrame);
    auto *progress = dynamic_cast<TBaseProgressFrame *>(MainServices().TopFrame());
    if (!progress)
        return nullptr;
    progress->SetHeaderText(header);
    progress->SetTaskBeans(entries);
    return progress;
}

// Prepares a bulk run of steps that answer yes or no. The step is captured by value because it is
// called after this method has returned. A failed entry does not stop the others, and the list is
// read again when the panel closes, so the steps need not update the grid.
void TBdoCardFrame::RunEntryFlagSteps(const QString &header, const TNewKeoElementList &entries,
                                      std::function<bool(const TNewKeoElementPtr &)> step)
{
    TBaseProgressFrame *progress = OpenProgress(header, entries);
    if (!progress)
        return;
    progress->PrepareTaskOf<TNewKeoElement>(
        [step](const TNewKeoElementPtr &entry) { return GuardedBulkFlagStep([&] { return step(entry); }); });
    progress->SetStepNameOf<TNewKeoElement>(BdoEntryStepName);
    progress->SetContinueOnError(true);
    progress->SetAfterCloseHandler([this] { ReloadEntries(); });
}

// As RunEntryFlagSteps, but the steps return results with messages and the caller opens the panel.
// A nullptr panel ends it quietly, so OpenProgress can be passed in directly. A given `afterClose`
// replaces the reload of the entries, so it must call ReloadEntries itself if the steps changed
// any.
void TBdoCardFrame::RunEntryResultSteps(TBaseProgressFrame *progress,
                                        std::function<TActionResult(const TNewKeoElementPtr &)> step,
                                        std::function<void()> afterClose)
{
    if (!progress)
        return;
    progress->PrepareResultTaskOf<TNewKeoElement>(
        [step](const TNewKeoElementPtr &entry) { return GuardedBulkStep([&] { return step(entry); }); });
    progress->SetStepNameOf<TNewKeoElement>(BdoEntryStepName);
    progress->SetContinueOnError(true);
    progress->SetAfterCloseHandler(afterClose ? std::move(afterClose) : [this] { ReloadEntries(); });
}

void ShowCardCreateState(QCheckBox &box, bool unanswered, const QString &bdoId)
{
    box.setToolTip(unanswered ? QStringLiteral("Brak odpowiedzi BDO na utworzenie karty (do sprawdzenia)")
                              : QStringLiteral("Identyfikator BDO: ") + bdoId);
    // The normal text colour is set explicitly too, so the alert colour goes away once the card is
    // no longer waiting for an answer.
    QPalette palette = box.palette();
    palette.setColor(QPalette::WindowText,
                     unanswered ? GridColors().AlertText : QApplication::palette().color(QPalette::WindowText));
    box.setPalette(palette);
}

// ---------------------------------------------------------------- the kinds' card actions

namespace {

const QString kCardNotLinkedMessage = QStringLiteral("Należy najpierw zsynchronizować KEO");

} // namespace

// Brings the header up to date from BDO. `refresh` fetches, and only when it succeeds does `apply`
// write into the card, which is stored before the screen changes; if storing fails, the card is
// put back and the fields stay. Returns false after a refusal, true once everything is shown.
bool TBdoCardFrame::UpdateHeaderFromBdo(const std::function<TActionResult()> &refresh,
                                        const std::function<void(TKeo &)> &apply)
{
    if (!Linked()) {
        MainServices().ShowInfo(kCardNotLinkedMessage);
        return false;
    }
    const TActionResult result = refresh();
    if (!result.Success) {
        if (!result.Message.isEmpty())
            MainServices().ShowInfo(result.Message);
        return false;
    }
    StoreCardChange(apply);
    m_filling = true;
    ShowActivityFlags();
    ShowWasteCode();
    FInitialMass->blockSignals(true);
    FInitialMass->setValue(Card->initial_mass);
    FInitialMass->blockSignals(false);
    m_filling = false;
    // What is on screen has just been filled from the stored card, so edits not saved before are
    // replaced and the card counts as unchanged.
    Modified = false;
    SetSaveButtonStyle(1);
    LayoutHeaderButtons();
    RefreshStocks();
    return true;
}

void TBdoCardFrame::VerifyBtnClick()
{
    if (Card)
        m_layout.Verify(Card);
}

// Downloads the BDO printout. The link, the folder and the token are checked in this order, so the
// user is not asked for a folder for a card BDO does not know, and no token is requested after a
// cancelled choice.
void TBdoCardFrame::PrintKeoButton2Click()
{
    if (!Card)
        return;
    if (!Linked()) {
        MainServices().ShowInfo(kCardNotLinkedMessage);
        return;
    }
    const QString folder = ChooseBdoDocumentFolder(QStringLiteral("Wybierz katalog"));
    // Cancelled: nothing is downloaded, and never into a folder not chosen.
    if (folder.isEmpty())
        return;
    const QString token = BdoAuthBFInstance().GetContextToken();
    if (token.isEmpty())
        return;
    // A failure was told with its reason by the download.
    TBdoRestDocumentService documents;
    // The layout names the service method to call, which lets each kind of register download its
    // own document through the same button.
    if ((documents.*m_layout.SavePrintout)(Card->bdo_id, Card->EffectiveNumber(), token))
        MainServices().ShowInfo(QStringLiteral("Dokumenty zostały zapisane w podanej lokalizacji"));
}

void TBdoCardFrame::PrintLocalBtnClick()
{
    if (Card)
        OpenOneKeoCardPrint(Card);
}

void TBdoCardFrame::KeoBackButtonClick()
{
    if (IsModified())
        MainServices().SwitchMainPanel(m_layout.ListFrame);
    else
        MainServices().OpenMainPanel(m_layout.ListFrame);
}

std::array<bool, 4> TBdoCardFrame::OwnActivities() const
{
    return Card ? FlagsOf(*Card, m_layout.OwnFlags) : std::array<bool, 4>{};
}

// A linked card shows the activities held by BDO, any other its own flags. The boxes listen to
// clicked, so setting them here does not run CheckModified.
void TBdoCardFrame::ShowActivityFlags()
{
    const std::array<bool, 4> flags = Linked() ? BdoActivities() : OwnActivities();
    for (std::size_t i = 0; i < flags.size(); ++i)
        ActivityBoxes[i]->setChecked(flags[i]);
}

// Deletes the ticked entries one by one. Kinds listed in EntriesRemovedElsewhere count as failed
// and stay. A synchronised entry goes through RemoveEntry of the layout, whose refusal fails the
// step; any other is deleted from the database straight away.
void TBdoCardFrame::DeleteKeoElementMenuClick()
{
    const TNewKeoElementList ticked = TickedOrTell(QStringLiteral("Należy zaznaczyć pozycje do usunięcia na liście"));
    if (ticked.empty())
        return;
    RunEntryFlagSteps(QStringLiteral("Usuń wpisy w programie i w BDO"), ticked, [this](const TNewKeoElementPtr &entry) {
        const std::vector<int> &elsewhere = m_layout.EntriesRemovedElsewhere;
        if (std::find(elsewhere.begin(), elsewhere.end(), entry->type) != elsewhere.end())
            return false;
        if (entry->bdo_synchronized)
            return m_layout.RemoveEntry(entry).Success;
        DataDao()->DeleteKeoElement(entry->Id);
        return true;
    });
}

// Deletes the ticked entries from the database without contacting BDO, so a synchronised entry is
// not removed there.
void TBdoCardFrame::DeleteKeoElementLocalMenuClick()
{
    const TNewKeoElementList ticked = TickedOrTell(QStringLiteral("Należy zaznaczyć pozycje do usunięcia na liście"));
    if (ticked.empty())
        return;
    RunEntryFlagSteps(QStringLiteral("Usuń wpisy tylko w programie"), ticked, [](const TNewKeoElementPtr &entry) {
        // A move out (on a KEOK card) takes its move in on the KEO card with it.
        if (entry->type == 14)
            ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
        // A kind 14 entry was loaded in full just before, so moved_to is known by now; after the
        // deletion there would be no row left to read it from. The counterpart is deleted second,
        // and only if it has a stored Id.
        DataDao()->DeleteKeoElement(entry->Id);
        if (entry->type == 14 && entry->moved_to && entry->moved_to->Id > 0)
            DataDao()->DeleteKeoElement(entry->moved_to->Id);
        return true;
    });
}
