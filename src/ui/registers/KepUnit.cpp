/*
 * Shows and edits one vehicle register card: a header with its number, activity flags, plant and
 * recovery method, above two grids with its collected and managed entries. The card arrives
 * through EditedKepCard, which has to be set before the panel opens; ResetFrame fills the combos
 * and then ShowCard copies the card into the controls. Edits stay in the controls until
 * ValidateInput passes and SaveBean writes them back, so showing the same card again undoes them.
 * Entries are edited in child frames: a row selection sets SelectedCollected or SelectedManaged,
 * and OpenEntryEditor hands that entry over together with hooks. The hooks bring a stored entry
 * back into the card's list, after which the grids are filled again.
 */
#include "KepUnit.h"

#include "BaseKepElementUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoGridExport.h"
#include "KeoUnit.h"
#include "KepRules.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "PrintKepUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <limits>
#include <utility>

namespace {

// Marks a cell whose entry does not belong in the column, which keeps it apart from a real mass of
// 0. NaN is not equal even to itself, so code testing for it needs std::isnan, not a comparison.
constexpr double kNoKepMass = std::numeric_limits<double>::quiet_NaN();
constexpr int kKepRowHeight = 26;
// The header panel starts at y = 10 and is 20 lower than this, so it ends at 140 and leaves a gap
// of 10 above the tabs, which start at 150.
constexpr int kKepHeaderHeight = 150;

// The callback gives the value of each cell and returns kNoKepMass for an entry that has nothing
// to show there. KeoMassColumn comes last because it takes the finished column.
TColumnConfig KepMass(const QString &caption, int width, std::function<double(const TBean &)> mass)
{
    TColumnConfig column{caption, width, edFloat};
    column.Kind = TCellKind::Number;
    column.Decimals = 4;
    column.Number = std::move(mass);
    return KeoMassColumn(column);
}

// A count travels as a double through the same path as a mass; the decimals are set to 0 after
// KepMass has set them to 4, so 3 vehicles are not shown with a mass's four places.
TColumnConfig KepCount(const QString &caption, int width, std::function<double(const TBean &)> count)
{
    TColumnConfig column = KepMass(caption, width, std::move(count));
    column.Decimals = 0;
    return column;
}

// The cast is unchecked, so this may be called just for beans of CollectedGrid, which FillGrids
// fills from the card's collected list.
const TKepCollected &Collected(const TBean &bean)
{
    return static_cast<const TKepCollected &>(bean);
}

// The same unchecked cast for ManagedGrid, whose beans come from the card's managed list. Using it
// on a collected entry would be undefined behaviour.
const TKepManaged &Managed(const TBean &bean)
{
    return static_cast<const TKepManaged &>(bean);
}

// The mass of a managed entry in the column, empty elsewhere.
std::function<double(const TBean &)> ManagedMassIn(int column)
{
    // The column number is captured by value because the returned function lives on in the grid's
    // column. KepManagedMassColumn gives one column for an entry, so of all the mass columns at
    // most one shows its mass.
    return [column](const TBean &bean) {
        const TKepManaged &e = Managed(bean);
        if (KepManagedMassColumn(e.type, e.processing_type, e.recycling_type) != column)
            return kNoKepMass;
        // Produced waste and parts keep their mass in fields of their own; the other types, such
        // as a transfer, use the given mass.
        switch (e.type) {
        case kKepProduced:
            return e.produced_mass;
        case kKepParts:
            return e.parts_mass;
        default:
            return e.given_mass;
        }
    };
}

// The filter row and the pop-ups of a card grid: masses from 0 to the
// column's maximum; every change filters again and refreshes the sum row.
void ConnectKepFilter(TBeanGrid &grid)
{
    UseColumnFilterEditors(grid);
    // Column 0 holds the row number, which has nothing to filter by.
    grid.CanEditFilterCell = [](int column) { return column >= 1; };
    // Both grids get their number editor from the same FilterEditLinks, so its range is set again
    // before each pop-up. Without this it would keep the range of the column it was last opened
    // for.
    grid.BeforeFilterPopup = [&grid](int column, TGridEditLink *link) {
        if (link == static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo)) {
            FilterEditLinks().NumberFromTo->MinValue = 0;
            FilterEditLinks().NumberFromTo->MaxValue = GridColumnMaximum(grid, column);
        }
    };
    // The grid is also the context object of the connection, so the lambda and its reference to
    // the grid go away together with the grid.
    QObject::connect(&grid, &TBeanGrid::FilterEdited, &grid,
                     [&grid](int column, const QString &text) { FilterKeoEntriesByKinds(grid, {}, column, text); });
}

// Replaces the contents of a grid. The model gets raw pointers while the shared pointers stay in
// the card's list, so the grid has to be filled again whenever an entry leaves that list. The
// filter row is cleared first, so the filtering at the end starts from empty conditions, and the
// highlighted row is dropped.
template <typename List> void ShowEntries(TBeanGrid &grid, const List &entries)
{
    ResetFilterRow(grid);
    std::vector<TBean *> beans;
    beans.reserve(entries.size());
    for (const auto &entry : entries)
        beans.push_back(entry.get());
    grid.Model->SetBeans(std::move(beans));
    grid.Model->SetSelectedId(-1);
    FilterKeoEntriesByKinds(grid, {});
}

} // namespace

// One card shared by the whole program, returned by reference so that callers can replace it. It
// holds the card from the moment it is chosen until ResetFrame picks it up, and keeps it alive
// meanwhile.
TKepPtr &EditedKepCard()
{
    static TKepPtr card;
    return card;
}

// The card is set first because ResetFrame reads it from EditedKepCard when the panel is shown.
void OpenKepCard(const TKepPtr &card)
{
    EditedKepCard() = card;
    MainServices().OpenMainPanel(fnKepFrame);
}

TKepFrame::TKepFrame(QWidget *parent) : TBeanEditFrame(parent)
{
    TakeOverMainPanel();
    BuildHeader();
    BuildGrids();
    resize(960, 700);
}

TKepFrame::~TKepFrame() = default;

void TKepFrame::BuildHeader()
{
    CardPanel = new QFrame(MainPanel);
    SetTag(CardPanel, 4);
    CardPanel->setGeometry(10, 10, 940, kKepHeaderHeight - 20);
    // The label is sized to the text it is created with, so labels created empty need an explicit
    // size afterwards.
    auto label = [this](const QString &text, int x, int y) {
        auto *l = new QLabel(text, CardPanel);
        SetTag(l, 1);
        l->adjustSize();
        l->move(x, y);
        return l;
    };
    LCaption = label(QStringLiteral("Karta pojazdów wycofanych z eksploatacji"), 14, 6);
    FCaption = label(QString(), 780, 6);
    // The larger bold font needs more room than the label was first given, hence the second
    // adjustSize.
    for (QLabel *title : {LCaption, FCaption}) {
        QFont font = title->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 3);
        title->setFont(font);
        title->adjustSize();
    }
    // FCaption is still empty here, so its own size is of no use. This has to follow the loop,
    // which settles the height of LCaption.
    FCaption->resize(150, LCaption->height());
    label(QStringLiteral("Numer karty"), 14, 47);
    FNumber = new QLineEdit(CardPanel);
    FNumber->setObjectName(QStringLiteral("FNumber"));
    FNumber->setMaxLength(20);
    FNumber->setGeometry(120, 43, 210, 26);
    // textChanged also fires when code sets the text, so ShowCard clears the modified state after
    // filling the field. The check boxes and combos below use clicked and activated, which react
    // to the user alone.
    connect(FNumber, &QLineEdit::textChanged, this, [this] { CheckModified(); });
    label(QStringLiteral("Nazwa odpadu"), 14, 80);
    KepWasteDescription = label(QString(), 120, 80);
    KepWasteDescription->setFixedSize(560, 20);
    ActivityGroup = new QFrame(CardPanel);
    ActivityGroup->setGeometry(350, 40, 360, 30);
    auto *activity = new QLabel(QStringLiteral("Rodzaj działalności"), ActivityGroup);
    activity->adjustSize();
    activity->move(0, 6);
    auto *info = new QLabel(ActivityGroup);
    info->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    info->setGeometry(activity->width() + 6, 4, 20, 20);
    info->setToolTip(QStringLiteral("Rodzaj prowadzonej działalności może być wyznaczony:\n"
                                    "- na podstawie zaznaczonych rodzajów działalności w decyzjach,\n"
                                    "- na podstawie danych z wprowadzonych decyzji,\n"
                                    "- na podstawie wpisów w karcie ewidencji,\n"
                                    "- ręcznie dla każdej karty ewidencji.\n"
                                    "\n"
                                    "Odpowiednią opcję można wybrać w ustawieniach programu."));
    int left = info->x() + 30;
    // Each pair holds the address of a member to fill and its caption. The boxes are 46 wide and
    // 48 apart, which leaves a gap of 2.
    for (auto [box, caption] : {std::pair{&FCollect, "Zb"}, {&FDispose, "Un"}, {&FProduce, "W"}, {&FRecycle, "Od"}}) {
        *box = new QCheckBox(QString::fromUtf8(caption), ActivityGroup);
        (*box)->setGeometry(left, 4, 46, 22);
        connect(*box, &QCheckBox::clicked, this, [this] { CheckModified(); });
        left += 48;
    }
    LPlant = label(QStringLiteral("Instalacja"), 350, 80);
    FPlant = new QComboBox(CardPanel);
    FPlant->setObjectName(QStringLiteral("FPlant"));
    FPlant->setGeometry(430, 76, 250, 26);
    LRecycledMethod = label(QStringLiteral("Metoda R"), 350, 108);
    FRecycledMethod = new QComboBox(CardPanel);
    FRecycledMethod->setObjectName(QStringLiteral("FRecycledMethod"));
    FRecycledMethod->setGeometry(430, 104, 250, 22);
    for (QComboBox *combo : {FPlant, FRecycledMethod})
        connect(combo, &QComboBox::activated, this, [this] { CheckModified(); });
    // Narrowed from 560 so that the text, starting at 120, ends at 340 and stays clear of the
    // labels at 350.
    KepWasteDescription->setFixedWidth(220);
    // Qt hides a widget when its parent changes, so show() has to follow. The button comes from
    // the base frame and is moved into the header.
    SaveBeanBtn->setParent(CardPanel);
    SaveBeanBtn->show();
    CancelKepBtn = new QPushButton(QStringLiteral("Anuluj"), CardPanel);
    SetTag(CancelKepBtn, 1);
    CancelKepBtn->setGeometry(CardPanel->width() - 91, 80, 80, 30);
    // Placed from the cancel button, which therefore has to get its geometry first: with a panel
    // 940 wide, cancel stands at 849 and save at 764, with a gap of 5 between them.
    SaveBeanBtn->setGeometry(CancelKepBtn->x() - 85, 80, 80, 30);
    connect(CancelKepBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { CancelKepBtnClick(); }); });
}

void TKepFrame::BuildGrids()
{
    Pager = new QTabWidget(MainPanel);
    Pager->setObjectName(QStringLiteral("Pager"));
    auto page = [this](const QString &caption) {
        auto *widget = new QWidget(Pager);
        Pager->addTab(widget, caption);
        auto *grid = new TBeanGrid(widget);
        SetTag(grid->View, 2);
        return grid;
    };
    CollectedGrid = page(QStringLiteral("Zbieranie i demontaż"));
    CollectedGrid->setObjectName(QStringLiteral("CollectedGrid"));
    ManagedGrid = page(QStringLiteral("Gospodarowanie odpadami"));
    ManagedGrid->setObjectName(QStringLiteral("ManagedGrid"));

    // Makes a cell reader that gives a value just for entries of one type. An entry of type 2 with
    // a mass of 1.2 and 1 vehicle fills columns 5 and 6 and leaves the mass and count columns of
    // types 1 and 3 empty.
    auto typed = [](int type, auto value) {
        return [type, value](const TBean &bean) {
            const TKepCollected &e = Collected(bean);
            return e.type == type ? double(value(e)) : kNoKepMass;
        };
    };
    auto mass = [](const TKepCollected &e) { return e.mass; };
    auto count = [](const TKepCollected &e) { return e.car_count; };
    auto kpo = [](int type) {
        return TextColumn<TKepCollected>(QStringLiteral("nr KPO"), 110, [type](const TKepCollected &e) {
            return e.type == type ? e.kpo_number.text() : QString();
        });
    };
    TColumnConfig number = RowNumberColumn(QStringLiteral("Lp."), 44);
    number.Alignment = Qt::AlignCenter;
    TColumnConfig collectedDate =
        DateColumn<TKepCollected>(QStringLiteral("Data"), 86, [](const TKepCollected &e) { return e.date; });
    CollectedGrid->SetColumns({number, KeoDateRangeColumn(collectedDate),
                               KepMass(QStringLiteral("masa [Mg]"), 81, typed(1, mass)),
                               KepCount(QStringLiteral("liczba [szt.]"), 80, typed(1, count)), kpo(1),
                               KepMass(QStringLiteral("masa [Mg]"), 81, typed(2, mass)),
                               KepCount(QStringLiteral("liczba [szt.]"), 80, typed(2, count)), kpo(2),
                               KepMass(QStringLiteral("masa [Mg]"), 81, typed(3, mass)),
                               KepCount(QStringLiteral("liczba [szt.]"), 80, typed(3, count))});
    // The first header row names the way of intake over its group of columns (2 to 4, 5 to 7, 8
    // and 9); the second repeats the columns' own captions. Row number and date span both rows.
    // Adding or moving a column means changing these spans and the loop below.
    CollectedGrid->SetHeaderRows(2, kKepRowHeight);
    CollectedGrid->SetHeaderCell(0, 0, QStringLiteral("Lp."), 2, 1);
    CollectedGrid->SetHeaderCell(0, 1, QStringLiteral("Data"), 2, 1);
    CollectedGrid->SetHeaderCell(0, 2, QStringLiteral("Przyjęcie do punktu zbierania"), 1, 3);
    CollectedGrid->SetHeaderCell(0, 5, QStringLiteral("Przyjęcie od puntu zbierania"), 1, 3);
    CollectedGrid->SetHeaderCell(0, 8, QStringLiteral("Przyjęcie od właściciela"), 1, 2);
    for (int column = 2; column <= 9; ++column)
        CollectedGrid->SetHeaderCell(1, column, CollectedGrid->Model->Columns()[std::size_t(column)].Caption);

    TColumnConfig managedDate =
        DateColumn<TKepManaged>(QStringLiteral("Data"), 86, [](const TKepManaged &e) { return e.date; });
    // Replaces just the text DateColumn has set up. It has to happen before managedDate is copied
    // into the grid's columns below.
    managedDate.Text = [](const TBean &bean) {
        const TKepManaged &e = Managed(bean);
        // A transfer on a monthly card shows its month.
        if (e.type == kKepTransfer && e.monthly)
            return e.month;
        return FormatGridDate(e.date, false);
    };
    TColumnConfig abroad = KepMass(QStringLiteral("Przek. za\ngrani-\ncę [Mg]"), 63, ManagedMassIn(11));
    // Keeps this column out of the sum row, unlike the other mass columns, whose setting is left
    // as KepMass made it.
    abroad.Summed = false;
    // The numbers given to ManagedMassIn have to equal the positions in this list, for example 5
    // for recycling and 11 for abroad. Inserting a column without renumbering them, and without
    // matching KepManagedMassColumn, would put masses under the wrong heading.
    ManagedGrid->SetColumns({number, KeoDateRangeColumn(managedDate),
                             TextColumn<TKepManaged>(QStringLiteral("Kod odpadu"), 70,
                                                     [](const TKepManaged &e) {
                                                         // Parts for reuse show no waste code even if the
                                                         // entry has one; an entry without a code gives an
                                                         // empty cell.
                                                         return e.type != kKepParts && e.wastecode
                                                                    ? e.wastecode->code.text()
                                                                    : QString();
                                                     }),
                             KepMass(QStringLiteral("Powstałe z\ndemontażu\n[Mg]"), 85, ManagedMassIn(3)),
                             KepMass(QStringLiteral("Części do\nponownego\nużycia [Mg]"), 85, ManagedMassIn(4)),
                             KepMass(QStringLiteral("recyklin-\ngu"), 70, ManagedMassIn(5)),
                             KepMass(QStringLiteral("odzysku\nenergii"), 70, ManagedMassIn(6)),
                             KepMass(QStringLiteral("innego\nodzysku"), 70, ManagedMassIn(7)),
                             KepMass(QStringLiteral("strzępie-\nnia"), 70, ManagedMassIn(8)),
                             KepMass(QStringLiteral("uniesz-\nkodliw."), 70, ManagedMassIn(9)),
                             TextColumn<TKepManaged>(QStringLiteral("nr KPO"), 100,
                                                     [](const TKepManaged &e) {
                                                         return e.type == kKepTransfer ? e.kpo_number_text : QString();
                                                     }),
                             abroad});
    ManagedGrid->SetHeaderRows(2, 40);
    // These columns stand outside the group of transfers in the country, so their captions span
    // both header rows. Columns 5 to 10 lie under the group heading and get their captions in the
    // second row.
    for (int column : {0, 1, 2, 3, 4, 11})
        ManagedGrid->SetHeaderCell(0, column, ManagedGrid->Model->Columns()[std::size_t(column)].Caption, 2, 1);
    ManagedGrid->SetHeaderCell(0, 5, QStringLiteral("Przekazanie w kraju do [Mg]"), 1, 6);
    for (int column = 5; column <= 10; ++column)
        ManagedGrid->SetHeaderCell(1, column, ManagedGrid->Model->Columns()[std::size_t(column)].Caption);
    for (TBeanGrid *grid : {CollectedGrid, ManagedGrid}) {
        ConnectKepFilter(*grid);
        grid->UpdateStrips();
    }
    // The grid counts rows from 0 while the Select methods count from 1, so a click on the first
    // row passes 1.
    connect(CollectedGrid, &TBeanGrid::CellClicked, this, [this](int row, int) { SelectCollectedRow(row + 1); });
    connect(ManagedGrid, &TBeanGrid::CellClicked, this, [this](int row, int) { SelectManagedRow(row + 1); });
    // The row is selected first because EditEntryBtnClick works on the selected entry, not on the
    // row clicked.
    connect(CollectedGrid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int) {
        SelectCollectedRow(row + 1);
        RunButtonHandler([this] { EditEntryBtnClick(); });
    });
    connect(ManagedGrid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int) {
        SelectManagedRow(row + 1);
        RunButtonHandler([this] { EditEntryBtnClick(); });
    });

    EntryButtons = new QFrame(MainPanel);
    auto button = [this](const QString &caption, int width, QWidget *parent, std::function<void()> handler) {
        auto *b = new QPushButton(caption, parent);
        SetTag(b, 1);
        b->resize(width, 30);
        connect(b, &QPushButton::clicked, this, [this, handler] { RunButtonHandler(handler); });
        return b;
    };
    TransferBtn = button(QStringLiteral("Przekazanie"), 110, EntryButtons, [this] { NewManagedEntry(kKepTransfer); });
    ProducedBtn = button(QStringLiteral("Wytworzenie"), 110, EntryButtons, [this] { NewManagedEntry(kKepProduced); });
    PartsBtn =
        button(QStringLiteral("Części do ponownego użycia"), 200, EntryButtons, [this] { NewManagedEntry(kKepParts); });
    EditEntryBtn = button(QStringLiteral("Edytuj"), 80, EntryButtons, [this] { EditEntryBtnClick(); });
    DeleteEntryBtn = button(QStringLiteral("Usuń"), 80, EntryButtons, [this] { DeleteEntryBtnClick(); });
    PrintKepButton = button(QStringLiteral("Drukuj..."), 84, MainPanel, [this] { PrintKepButtonClick(); });
    KepBackButton = button(QStringLiteral("Wróć"), 84, MainPanel, [this] { KepBackButtonClick(); });
    // Connected last: adding the first tab already changes the current page, at a time when
    // EntryButtons does not exist yet and PlaceEntryButtons would fail.
    connect(Pager, &QTabWidget::currentChanged, this, [this] { PlaceEntryButtons(); });
}

// ---------------------------------------------------------------- life cycle

void TKepFrame::InitFrame()
{
    TBeanEditFrame::InitFrame();
    SetDirectSave(true);
    KeepOpen = true;
    UpdateButtonCaptions();
}

// Decides whether the card itself carries evidence: it shows the plant and recovery method in the
// header and the buttons for produced waste and parts. Without a data layer the answer is false.
bool TKepFrame::EvidenceOnKep() const
{
    return DataDao() && DataDao()->GetAllowEvidenceOnKep();
}

void TKepFrame::ResetFrame()
{
    SLOWDOWN_PROBE("TKepFrame::ResetFrame");
    TBeanEditFrame::ResetFrame();
    Pager->setCurrentIndex(0);
    for (int kind : {clkPlants, clkProducts})
        ReloadCachedList(kind);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // The list is kept because it ties the combo's rows to plants: ShowCard looks a plant up in it
    // and ChosenPlant reads the choice back.
    m_plants = PopulatePlantCombo(FPlant, false, 0);
    // The methods follow the current working period, and an empty name is passed when there is
    // none.
    PopulateRecyclingMethodCombo(FRecycledMethod, period ? period->period_name.text() : QString(), false);
    const bool evidence = EvidenceOnKep();
    for (QWidget *widget : {static_cast<QWidget *>(LPlant), static_cast<QWidget *>(FPlant),
                            static_cast<QWidget *>(LRecycledMethod), static_cast<QWidget *>(FRecycledMethod)})
        widget->setVisible(evidence);
    // Comes after the combos are filled, since ShowCard looks up the card's plant and method in
    // them.
    ShowCard(EditedKepCard());
    // An Id of 0 or less means a card not stored yet. It counts as modified from the start, and
    // this has to come after ShowCard, which clears that state.
    if (Card && Card->Id <= 0) {
        Modified = true;
        SetSaveButtonStyle(2);
    }
    PlaceEntryButtons();
}

// Copies the card into the controls, for a fresh opening as well as for cancelling. A null card is
// allowed and gives empty fields, cleared boxes and empty grids.
void TKepFrame::ShowCard(const TKepPtr &card)
{
    Card = card;
    CurrentBean = card;
    const bool stored = card && card->Id > 0;
    ShowCardHeading(FNumber, FCaption, KepWasteDescription, card ? card->number.text() : QString(), stored,
                    card ? card->wastecode.get() : nullptr, card ? card->period.get() : nullptr);
    const TPeriod *period = card && card->period ? card->period.get() : nullptr;
    // The activity flags are shown for periods of era 0 or 1 and hidden for later ones or when
    // there is no period. The boxes are still set below while hidden, so HasChanges sees no
    // difference.
    ActivityGroup->setVisible(period && PeriodEra(*period) <= 1);
    const std::pair<QCheckBox *, bool> flags[] = {{FCollect, card && card->collect},
                                                  {FDispose, card && card->dispose},
                                                  {FProduce, card && card->produce},
                                                  {FRecycle, card && card->recycle}};
    for (const auto &[box, value] : flags) {
        box->setChecked(value);
        // The flags can be changed by hand in mode 3 alone. SaveBean writes them back under the
        // same condition, so the two have to stay in step.
        box->setEnabled(card && card->activity_mode == 3);
    }
    const int plantId = card && card->plant ? card->plant->Id : 0;
    // Stays -1, meaning nothing selected, when the card has no plant or its plant is not in the
    // list. A position in the list is turned into a combo index, as the two need not be equal.
    int plantIndex = -1;
    for (std::size_t i = 0; i < m_plants.size(); ++i)
        if (m_plants[i]->Id == plantId)
            plantIndex = ComboIndexOfListPosition(FPlant, int(i));
    FPlant->setCurrentIndex(plantIndex);
    int methodIndex = -1;
    // This has to be the same list that ChosenMethod reads, or the combo's rows would stand for
    // other methods.
    const TRecyclingMethodList &methods = CachedRecyclingMethodList();
    for (std::size_t i = 0; card && card->recycling_method && i < methods.size(); ++i)
        if (methods[i]->Id == card->recycling_method->Id)
            methodIndex = ComboIndexOfListPosition(FRecycledMethod, int(i));
    FRecycledMethod->setCurrentIndex(methodIndex);
    // Drops the entries selected before, so that the edit and delete buttons cannot act on an
    // entry of the card shown earlier.
    SelectedCollected.reset();
    SelectedManaged.reset();
    FillGrids();
    // Has to stay at the end, because filling the number field above may already have marked the
    // frame as modified.
    Modified = false;
    SetSaveButtonStyle(1);
}

// Shows the lists as they are in memory, without reading the database. The highlight in both grids
// is lost, but SelectedCollected and SelectedManaged are left alone; ReselectEntries relies on
// that difference.
void TKepFrame::FillGrids()
{
    // Empty lists for the case without a card. Being named objects of the same type as the card's
    // lists, they let the conditional below pass a reference instead of copying a list.
    static const TKepCollectedList noCollected;
    static const TKepManagedList noManaged;
    ShowEntries(*CollectedGrid, Card ? Card->collected : noCollected);
    ShowEntries(*ManagedGrid, Card ? Card->managed : noManaged);
}

// Both tabs share one row of buttons, which moves to the page being shown. Runs on a change of
// tab, after a reset and after a change of height.
void TKepFrame::PlaceEntryButtons()
{
    QWidget *page = Pager->currentWidget();
    if (!page)
        return;
    // Changing the parent hides the row, which is why the method ends with show().
    EntryButtons->setParent(page);
    const bool managed = Pager->currentIndex() == 1;
    const bool evidence = EvidenceOnKep();
    TransferBtn->setVisible(managed);
    ProducedBtn->setVisible(managed && evidence);
    PartsBtn->setVisible(managed && evidence);
    ProducedBtn->move(7, 0);
    PartsBtn->move(ProducedBtn->x() + ProducedBtn->width() + 6, 0);
    // With evidence on the card the transfer button goes to the right of the other two: the first
    // covers 7 to 117, the second 123 to 323, and this one starts at 325. Otherwise it takes the
    // first place at 7.
    TransferBtn->move(evidence ? 255 + 70 : 7, 0);
    // The position is taken from CollectedGrid on either page, which works because AdjustHeight
    // gives both grids the same geometry.
    EntryButtons->setGeometry(0, CollectedGrid->y() + CollectedGrid->height() + 6, page->width(), 32);
    DeleteEntryBtn->move(EntryButtons->width() - DeleteEntryBtn->width() - 7, 0);
    EditEntryBtn->move(DeleteEntryBtn->x() - EditEntryBtn->width() - 6, 0);
    EntryButtons->show();
}

// Fits the grids to the parent's height, with room for 5 to 20 rows. For a parent 700 high the
// strips take 120, the spare height is 150, so 5 rows are added: the grid gets 385, the tabs 465,
// the bottom buttons stand at 630 and the frame ends at 675. A low parent gives a negative spare
// height, which the clamp turns into 0 extra rows.
void TKepFrame::AdjustHeight()
{
    TBeanEditFrame::AdjustHeight();
    const int parentHeight = parentWidget() ? parentWidget()->height() : height();
    const int strips = 3 * kKepRowHeight + 40 + 2;
    const int extra =
        std::clamp((parentHeight - kKepHeaderHeight - strips - 5 * kKepRowHeight - 150) / kKepRowHeight, 0, 15);
    const int gridHeight = strips + (extra + 5) * kKepRowHeight + 5;
    Pager->setGeometry(10, kKepHeaderHeight, 940, gridHeight + 80);
    CollectedGrid->setGeometry(4, 4, 926, gridHeight);
    ManagedGrid->setGeometry(4, 4, 926, gridHeight);
    const int buttonsTop = Pager->y() + Pager->height() + 15;
    KepBackButton->move(940 + 10 - KepBackButton->width(), buttonsTop);
    PrintKepButton->move(KepBackButton->x() - 6 - PrintKepButton->width(), buttonsTop);
    resize(width(), buttonsTop + 45);
    // Comes last, since the row of buttons is placed under the grid's new height.
    PlaceEntryButtons();
}

// ---------------------------------------------------------------- header

TPlantPtr TKepFrame::ChosenPlant() const
{
    // Correct as long as m_plants is the list the combo was filled from, so the two have to be
    // replaced together, as ResetFrame does.
    return ComboBean(FPlant, m_plants);
}

TRecyclingMethodPtr TKepFrame::ChosenMethod() const
{
    return ComboBean(FRecycledMethod, CachedRecyclingMethodList());
}

// Compares the controls with the card, which keeps its old values until SaveBean. The number is
// compared trimmed, so a space typed at its end is no change.
bool TKepFrame::HasChanges()
{
    if (!Card)
        return false;
    if (FNumber->text().trimmed() != Card->number.text() || FCollect->isChecked() != Card->collect ||
        FDispose->isChecked() != Card->dispose || FProduce->isChecked() != Card->produce ||
        FRecycle->isChecked() != Card->recycle)
        return true;
    const TPlantPtr plant = ChosenPlant();
    // A combo that is not shown cannot count as a change. isVisible is also false while a parent
    // is hidden, unlike isHidden in ValidateInput, which looks at the combo's own state. No choice
    // against no plant counts as equal.
    if (FPlant->isVisible() && IdOf(plant) != IdOf(Card->plant) && (plant || Card->plant))
        return true;
    const TRecyclingMethodPtr method = ChosenMethod();
    return FRecycledMethod->isVisible() && IdOf(method) != IdOf(Card->recycling_method);
}

// Stops at the first problem, marks its field and tells the user. A missing card is refused too,
// which SaveBean depends on, as it uses Card without a check.
bool TKepFrame::ValidateInput()
{
    if (!Card)
        return false;
    MarkError(nullptr);
    const QString number = FNumber->text().trimmed();
    const auto refuse = [this](QWidget *field, const QString &message) {
        MarkError(field);
        MainServices().ShowInfo(message);
        return false;
    };
    // An empty number is accepted on a card not stored yet, because SaveBean calls
    // NumberCardOnSave before it reads the field.
    if (number.isEmpty() && Card->Id > 0)
        return refuse(FNumber, QStringLiteral("Należy wprowadzić numer karty"));
    // The card's own Id is passed along so that a stored card can keep its number without being
    // taken for a duplicate of itself.
    if (!number.isEmpty() && !IsKepNumberFree(number, Card->Id))
        return refuse(FNumber, QStringLiteral("Karta z podanym numerem już istnieje"));
    if (!FPlant->isHidden() && !ChosenPlant())
        return refuse(FPlant, QStringLiteral("Należy wybrać instalację"));
    if (!FRecycledMethod->isHidden() && !ChosenMethod())
        return refuse(FRecycledMethod, QStringLiteral("Należy wybrać metodę odzysku"));
    return true;
}

void TKepFrame::SaveBean()
{
    // Has to run before the next line, which reads the number from the same field.
    NumberCardOnSave(FNumber, dkKep, Card->wastecode);
    Card->number = FNumber->text().trimmed();
    // Hidden combos leave the stored values as they are.
    if (!FRecycledMethod->isHidden())
        Card->recycling_method = ChosenMethod();
    if (!FPlant->isHidden())
        Card->plant = ChosenPlant();
    if (Card->activity_mode == 3) {
        Card->collect = FCollect->isChecked();
        Card->dispose = FDispose->isChecked();
        Card->produce = FProduce->isChecked();
        Card->recycle = FRecycle->isChecked();
    }
    // Noted before saving, because a stored card has an Id above 0 and could no longer be told
    // from an old one. It ensures that a card is added to the cached list just at its first save.
    const bool added = Card->Id <= 0;
    DataDao()->SaveKep(Card);
    if (added)
        AppendBean(CachedList<TKep>(clkKepCards), Card);
    Saved = true;
    ShowStoredCardNumber(FNumber, Card->number.text());
    MainServices().ShowToast(kSavedMessage);
}

// Discards the edits in the header by showing the card again. Entries already stored through their
// editors are part of the card and stay.
void TKepFrame::CancelKepBtnClick()
{
    if (!Card)
        return;
    ShowCard(Card);
}

void TKepFrame::KepBackButtonClick()
{
    ReturnToCardList(IsModified(), fnKepListFrame);
}

void TKepFrame::PrintKepButtonClick()
{
    if (!Card)
        return;
    // The print frame gets the card by its Id, which has to be set before the frame opens.
    KepPrintCardId() = Card->Id;
    MainServices().OpenChildFrame(fnPrintKepFrame);
}

// ---------------------------------------------------------------- entries

QString TKepFrame::CellText(const TBeanGrid &grid, int row, int column)
{
    // Rows count from 0 here, and the one after the last entry is the sum row: with 4 entries
    // shown, rows 0 to 3 are entries and row 4 gives the sums.
    const TBeanGridModel &model = *grid.Model;
    return row == model.ShownCount() ? model.SumText(column) : model.CellText(row, column);
}

// The row counts from 1 among the rows left by the filter. Anything outside them, including the
// sum row, is ignored and the earlier selection stays.
void TKepFrame::SelectCollectedRow(int row)
{
    TBeanGridModel &model = *CollectedGrid->Model;
    if (row < 1 || row > model.ShownCount() || !Card)
        return;
    const TBean *bean = model.ShownBean(row - 1);
    // The grid holds raw pointers, so the shared pointer that owns the entry is found by address
    // in the card's list.
    for (const TKepCollectedPtr &entry : Card->collected)
        if (entry.get() == bean)
            SelectedCollected = entry;
    model.SetSelectedId(bean->Id);
}

// Works as SelectCollectedRow does, but for the managed entries; EditEntryBtnClick,
// DeleteEntryBtnClick and the editor hooks use the result.
void TKepFrame::SelectManagedRow(int row)
{
    TBeanGridModel &model = *ManagedGrid->Model;
    if (row < 1 || row > model.ShownCount() || !Card)
        return;
    const TBean *bean = model.ShownBean(row - 1);
    for (const TKepManagedPtr &entry : Card->managed)
        if (entry.get() == bean)
            SelectedManaged = entry;
    model.SetSelectedId(bean->Id);
}

// Opens the editor and passes it the selected entry, so the caller has to set SelectedCollected or
// SelectedManaged first. The kind of editor is recognised by its type once it is the top frame.
// The hooks hold a plain pointer to this frame, which therefore has to outlive the editor.
void TKepFrame::OpenEntryEditor(int frame)
{
    // Reads the request and clears it in one step, so that it applies to this opening alone.
    const bool replace = std::exchange(m_replaceEditor, false);
    if (replace)
        MainServices().ReplaceChildFrame(frame);
    else
        MainServices().OpenChildFrame(frame);
    TBaseFrame *top = MainServices().TopFrame();
    // The card's hooks go with every opening: an editor opened from elsewhere carries its own.
    if (auto *managed = dynamic_cast<TBaseKepElementFrame<TKepManaged> *>(top)) {
        // Adding and changing share one handler, as PlaceKepManagedEntry takes care of the entry's
        // place in the list in both cases.
        managed->Hooks.Added = [this](const TKepManagedPtr &entry) { ManagedEntryStored(entry); };
        managed->Hooks.Changed = [this](const TKepManagedPtr &entry) { ManagedEntryStored(entry); };
        managed->Hooks.Navigate = [this](quint16 key) { NavigateEntry(key); };
        managed->OnSaved = [this] { ReselectEntries(); };
        managed->ShowBean(SelectedManaged);
    } else if (auto *collected = dynamic_cast<TBaseKepElementFrame<TKepCollected> *>(top)) {
        // For these entries just navigation is hooked up; there is no handler here that puts an
        // entry into the collected list.
        collected->Hooks.Navigate = [this](quint16 key) { NavigateEntry(key); };
        collected->ShowBean(SelectedCollected);
    } else if (auto *editor = dynamic_cast<TBeanEditFrame *>(top)) {
        // An editor not built yet shows the "not available" panel instead.
        editor->OnSaved = [this] { FillGrids(); };
        editor->ShowBean(Pager->currentIndex() == 0 ? TBeanPtr(SelectedCollected) : TBeanPtr(SelectedManaged));
    }
}

// Updates the card's list and the selection, but not the grids; they are filled again by
// ReselectEntries when the editor reports that it has saved.
void TKepFrame::ManagedEntryStored(const TKepManagedPtr &entry)
{
    if (!Card)
        return;
    PlaceKepManagedEntry(Card->managed, entry);
    SelectedManaged = entry;
}

// FillGrids clears the highlighted row, so the Id of the entry just saved is set again afterwards.
// Without a selected entry -1 leaves nothing highlighted.
void TKepFrame::ReselectEntries()
{
    const TKepManagedPtr managed = SelectedManaged;
    FillGrids();
    SelectedManaged = managed;
    ManagedGrid->Model->SetSelectedId(managed ? managed->Id : -1);
}

// Moves to another entry from within an open editor: the key picks a row of the grid on the
// current tab, the row is selected, and its editor takes the place of the open one.
void TKepFrame::NavigateEntry(quint16 key)
{
    const bool collected = Pager->currentIndex() == 0;
    TBeanGrid &grid = collected ? *CollectedGrid : *ManagedGrid;
    const TBean *selected = collected ? static_cast<const TBean *>(SelectedCollected.get()) : SelectedManaged.get();
    HandleGridNavigationKey(key, grid, selected ? selected->Id : -1, [this, collected](int row) {
        if (collected)
            SelectCollectedRow(row);
        else
            SelectManagedRow(row);
    });
    m_replaceEditor = true;
    RunButtonHandler([this] { EditEntryBtnClick(); });
    // OpenEntryEditor clears the flag itself, but EditEntryBtnClick may return without getting
    // there, for example for a collected entry of type 1. A flag left set would make the next
    // ordinary opening replace a frame instead of adding one.
    m_replaceEditor = false;
}

void TKepFrame::EditEntryBtnClick()
{
    if (Pager->currentIndex() == 0) {
        if (!SelectedCollected) {
            MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
            return;
        }
        DataDao()->LoadKepCollected(SelectedCollected);
        // Vehicles taken in at or from a collection point have no editor.
        if (SelectedCollected->type == 3)
            OpenEntryEditor(fnKepCollectedFromOwnerFrame);
        return;
    }
    if (!SelectedManaged) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
        return;
    }
    // The entry is loaded before its type is read and before the editor shows it. A type not
    // listed below opens nothing.
    DataDao()->LoadKepManaged(SelectedManaged);
    switch (SelectedManaged->type) {
    case kKepTransfer:
        OpenEntryEditor(fnKepManagedKpoFrame);
        break;
    case kKepParts:
        OpenEntryEditor(fnKepManagedPartsFrame);
        break;
    case kKepProduced:
        OpenEntryEditor(fnKepManagedProducedFrame);
        break;
    case kKepAbroad:
        OpenEntryEditor(fnKepManagedWasteMovingFrame);
        break;
    default:
        break;
    }
}

void TKepFrame::NewManagedEntry(int type)
{
    // The entry belongs to a card, so the card has to be stored and have an Id first.
    if (!Card || Card->Id <= 0) {
        MainServices().ShowInfo(
            QStringLiteral("Przed dodaniem wpisu w ewidencji należy zapisać kartę ewidencji pojazdów"));
        return;
    }
    // Produced waste and parts need the card's plant; a transfer can be entered without one.
    if (type != kKepTransfer && !Card->plant) {
        MainServices().ShowInfo(QStringLiteral("Przed wprowadzeniem danych należy przypisać instalację do karty "
                                               "ewidencji."));
        return;
    }
    // The new entry is not put into the card's list here. It gets there through the Added hook
    // once the editor has stored it, so leaving the editor without saving does not change the
    // list.
    auto entry = std::make_shared<TKepManaged>();
    entry->kep = Card;
    entry->date = Card->period
                      ? DefaultEntryDate(PeriodSpanOf(*Card->period, WorkingContext().CurrentSemester), false, 0)
                      : QDateTime::currentDateTime();
    entry->type = type;
    if (type == kKepTransfer) {
        entry->recycling_type = -1;
        // A transfer starts with an empty transfer card of its own, whose date and signature date
        // both begin as the entry's date.
        entry->kpo = std::make_shared<TKpo>();
        entry->kpo->date = entry->kpo->signature_date = entry->date;
        entry->kpo->kpo_type = 0;
        entry->kpo->kpo_origin = 12;
    }
    // OpenEntryEditor takes the entry from SelectedManaged, so the new one has to be put there
    // before the call.
    SelectedManaged = entry;
    ManagedGrid->Model->SetSelectedId(-1);
    OpenEntryEditor(type == kKepTransfer ? fnKepManagedKpoFrame
                    : type == kKepParts  ? fnKepManagedPartsFrame
                                         : fnKepManagedProducedFrame);
}

// Works on the managed tab alone. Depending on the type the entry is refused with a reason or
// deleted after a question; types not listed are ignored.
void TKepFrame::DeleteEntryBtnClick()
{
    if (Pager->currentIndex() != 1)
        return;
    if (!SelectedManaged) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
        return;
    }
    // A shared pointer of its own keeps the entry alive until the end of the method: the grid
    // still points to it after it has left the list and the selection, until FillGrids replaces
    // the rows.
    const TKepManagedPtr entry = SelectedManaged;
    DataDao()->LoadKepManaged(entry);
    QString question;
    switch (entry->type) {
    case kKepProduced:
        // Waste that came from dismantling a vehicle is tied to that vehicle and has to be removed
        // there; the same holds for parts below.
        if (entry->car) {
            MainServices().ShowInfo(
                QStringLiteral("Odpady wytworzone z demontażu pojazdu należy usunąć w zakładce demontaż."));
            return;
        }
        question = QStringLiteral("Czy na pewno usunąć wytworzone odpady?");
        break;
    case kKepParts:
        if (entry->car) {
            MainServices().ShowInfo(
                QStringLiteral("Części wytworzone z demontażu pojazdu należy usunąć w zakładce demontaż."));
            return;
        }
        question = QStringLiteral("Czy na pewno usunąć wytworzone części?");
        break;
    case kKepTransfer:
        question = QStringLiteral("Czy na pewno usunąć przekazanie?");
        break;
    case kKepAbroad:
        MainServices().ShowInfo(QStringLiteral("Odpady przekazane za granicę mogą być usunięte z pozycji "
                                               "załącznika nr 7."));
        return;
    default:
        return;
    }
    if (MainServices().AskYesNo(question) != mrYes)
        return;
    // The stored entry goes first, so an exception here leaves the card's list and the grid
    // unchanged.
    DeleteKepManagedEntry(*entry);
    std::erase(Card->managed, entry);
    // Without this the edit button could still open the deleted entry, since FillGrids does not
    // touch the selection.
    SelectedManaged.reset();
    FillGrids();
}
