// The three pages of panel 208: the equipment and waste grids with their
// kind filters and sum rows, the balance, the statistics and the export.
#include "KezseieUnit.h"

#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "ExcelExportUnit.h"
#include "GridUtils.h"
#include "KeoGridExport.h"
#include "KeoUnit.h"
#include "KezseieRules.h"
#include "MainServicesUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"
#include "WarehouseBFUnit.h"

#include <QAction>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <limits>

namespace {

// Returned by a mass column that the entry does not fill. NaN keeps such a cell apart from an
// entry whose mass really is 0.
constexpr double kNoKezseieMass = std::numeric_limits<double>::quiet_NaN();

// The cast is unchecked, so it may be used just for beans of the equipment grid, which
// FillEquipmentGrid loads from the card's collected entries.
const TKezseieElement &Equipment(const TBean &bean)
{
    return static_cast<const TKezseieElement &>(bean);
}

// The same unchecked cast for the waste grid, whose beans come from the card's managed entries.
const TKezseieManaged &Waste(const TBean &bean)
{
    return static_cast<const TKezseieManaged &>(bean);
}

bool IsReceived(int kind)
{
    return kind == kKezReceived || kind == kKezReceivedKpo;
}

// The equipment grid's pair of columns an entry fills: 0 from a collector,
// 1 from a user (and moves in), 2 transferred, 3 processed; -1 none.
int EquipmentColumnPair(const TKezseieElement &e)
{
    // A receipt with zseie_type 1 goes to pair 1; another value, not just 0, falls to pair 0.
    if (IsReceived(e.type))
        return e.zseie_type == 1 ? 1 : 0;
    switch (e.type) {
    case kKezMovedIn:
        return 1;
    case kKezTransferred:
        return 2;
    case kKezProcessed:
        return 3;
    default:
        // No column asks for pair -1, so an entry of another kind shows its number and date but
        // leaves the card and mass cells empty.
        return -1;
    }
}

// Builds a numeric column with four decimals around the given function; the caller decides, entry
// by entry, between a mass and kNoKezseieMass.
TColumnConfig KezseieMass(const QString &caption, int width, std::function<double(const TBean &)> mass)
{
    TColumnConfig column{caption, width, edFloat};
    column.Kind = TCellKind::Number;
    column.Decimals = 4;
    column.Number = std::move(mass);
    return KeoMassColumn(column);
}

TColumnConfig EquipmentMass(int pair, int width)
{
    // The pair is captured by value because the function lives on in the column. A processed entry
    // of 2.5 Mg gives 2.5 in the column built for pair 3 and NaN in those for pairs 0, 1 and 2, so
    // the mass is not counted twice across the row.
    return KezseieMass(QStringLiteral("masa [Mg]"), width, [pair](const TBean &bean) {
        const TKezseieElement &e = Equipment(bean);
        return EquipmentColumnPair(e) == pair ? e.mass : kNoKezseieMass;
    });
}

TColumnConfig EquipmentCard(int pair)
{
    return TextColumn<TKezseieElement>(QStringLiteral("nr KPO"), 110, [pair](const TKezseieElement &e) {
        if (EquipmentColumnPair(e) != pair)
            return QString();
        // A move in has a source department in place of a card, so the department's name takes the
        // card number's cell, or nothing if the department is not set.
        if (e.type == kKezMovedIn)
            return e.department ? e.department->name.text() : QString();
        // The entry keeps 20 characters of its card's number; the card keeps it whole.
        if (e.kpo && !e.kpo->number.text().isEmpty())
            return e.kpo->number.text();
        // Reached when no card is linked or the linked card has no number: the number kept in the
        // entry itself is then the one to show.
        return e.received_card.text();
    });
}

// The waste grid's mass of a kind in its column.
TColumnConfig WasteMass(const QString &caption, int width, std::function<double(const TKezseieManaged &)> mass)
{
    return KezseieMass(caption, width, [mass = std::move(mass)](const TBean &bean) { return mass(Waste(bean)); });
}

// Kinds for which the waste code column is filled. Equipment and parts set aside for reuse are not
// among them, so their code cell stays empty even if the entry carries a code.
bool HasWasteCode(int kind)
{
    return kind == kKezProduced || kind == kKezRecovery || kind == kKezDisposal || kind == kKezWasteTransferred ||
           kind == kKezAbroad;
}

// The filter row and its pop-ups: masses from 0 to the column's maximum.
void ConnectKezseieFilterRow(TBeanGrid &grid, std::function<void(int, const QString &)> edited)
{
    UseColumnFilterEditors(grid);
    // Column 0 holds the row number, which is not a value to filter by.
    grid.CanEditFilterCell = [](int column) { return column >= 1; };
    grid.BeforeFilterPopup = [&grid](int column, TGridEditLink *link) {
        // The pop-up opens with other editors too, so the limits are set just when the number
        // range editor is the one opening. They are set at each opening because the maximum
        // depends on the grid and column.
        if (link == static_cast<TGridEditLink *>(FilterEditLinks().NumberFromTo)) {
            FilterEditLinks().NumberFromTo->MinValue = 0;
            FilterEditLinks().NumberFromTo->MaxValue = GridColumnMaximum(grid, column);
        }
    };
    // The grid is also the receiver, so the connection ends when the grid is destroyed.
    QObject::connect(&grid, &TBeanGrid::FilterEdited, &grid, std::move(edited));
}

// "Rodzaj": the items tick and untick; the combo keeps no selection.
void BuildKindFilter(TKezseieKindFilter &filter, QFrame *panel, int left,
                     const std::vector<std::pair<const char *, QList<int>>> &items, std::function<void()> changed,
                     std::function<void()> cleared)
{
    auto *caption = new QLabel(QStringLiteral("Rodzaj"), panel);
    caption->adjustSize();
    caption->move(left, 9);
    filter.Combo = new QToolButton(panel);
    // A click on the button opens the menu at once, as a combo would, instead of triggering an
    // action of its own.
    filter.Combo->setPopupMode(QToolButton::InstantPopup);
    filter.Combo->setGeometry(left + caption->width() + 8, 4, 220, 26);
    auto *menu = new QMenu(filter.Combo);
    filter.Combo->setMenu(menu);
    for (const auto &[text, kinds] : items) {
        QAction *action = menu->addAction(QString::fromUtf8(text));
        action->setCheckable(true);
        QObject::connect(action, &QAction::toggled, panel, [changed] { changed(); });
        // Keeps the action together with the kinds it stands for, since one item may cover several
        // kinds. Ticking and unticking later work through this list.
        filter.Items.emplace_back(action, kinds);
    }
    filter.Clear = new QPushButton(panel);
    SetTag(filter.Clear, 2);
    filter.Clear->setIcon(panel->style()->standardIcon(QStyle::SP_DialogResetButton));
    filter.Clear->setToolTip(QStringLiteral("Wyczyść filtr"));
    filter.Clear->setGeometry(filter.Combo->x() + filter.Combo->width() + 5, 4, 26, 26);
    // Hidden from the start because nothing is ticked; ShowTickedKinds brings it back with the
    // first tick.
    filter.Clear->hide();
    QObject::connect(filter.Clear, &QPushButton::clicked, panel, [cleared] { cleared(); });
}

// Brings the button text and the clear button in line with the ticks. Two ticked items show as
// "Odzysk, Unieszkodliwianie" in menu order; with none the text is empty and the clear button
// hides. It does not filter the grid.
void ShowTickedKinds(TKezseieKindFilter &filter)
{
    QStringList ticked;
    for (const auto &[action, kinds] : filter.Items)
        if (action->isChecked())
            ticked << action->text();
    filter.Combo->setText(ticked.join(QStringLiteral(", ")));
    filter.Clear->setVisible(!ticked.isEmpty());
}

void UntickKinds(TKezseieKindFilter &filter)
{
    for (const auto &[action, kinds] : filter.Items) {
        // Without the blocker each item unticked would emit toggled and run the filter again, up
        // to six times for the waste grid. The caller applies the filter once afterwards.
        const QSignalBlocker blocker(action);
        action->setChecked(false);
    }
    // With the signals blocked the toggled handler does not run, so the text and the clear button
    // are refreshed here.
    ShowTickedKinds(filter);
}

template <typename List> void ShowKezseieEntries(TBeanGrid &grid, const List &entries)
{
    // Filter values typed for the previous card are dropped before the new entries arrive.
    ResetFilterRow(grid);
    std::vector<TBean *> beans;
    beans.reserve(entries.size());
    for (const auto &entry : entries)
        beans.push_back(entry.get());
    // The model receives plain pointers while the card's list keeps the entries. An entry must
    // therefore not be destroyed while the grid still shows it; after replacing the list, fill the
    // grid again.
    grid.Model->SetBeans(std::move(beans));
    // Stored entries have ids above 0, so -1 leaves none of them selected.
    grid.Model->SetSelectedId(-1);
}

} // namespace

// Sets up the three grids in a fixed order: columns first, then header cells, whose lower row
// reads its captions back from the model, then the signals. The column lists must keep the order
// of the kzc and kzw constants, as the headers, filters and export address columns by them.
void TKezseieEditFrame::BuildGrids()
{
    auto grid = [this](int page, const char *name) {
        auto *g = new TBeanGrid(KezseiePager->widget(page));
        g->setObjectName(QString::fromUtf8(name));
        SetTag(g->View, 2);
        return g;
    };
    EquipmentGrid = grid(0, "EquipmentGrid");
    WasteGrid = grid(1, "WasteGrid");
    StatsGrid = grid(2, "StatsGrid");

    TColumnConfig number = RowNumberColumn(QStringLiteral("Lp."), 44);
    number.Alignment = Qt::AlignCenter;
    TColumnConfig equipmentDate =
        DateColumn<TKezseieElement>(QStringLiteral("Data"), 86, [](const TKezseieElement &e) { return e.date; });
    // Replaces just the displayed text; the date getter given to DateColumn stays, so the column
    // keeps a real date behind a month name. A monthly receipt takes the month from the entry, a
    // monthly transfer from its linked card.
    equipmentDate.Text = [](const TBean &bean) {
        const TKezseieElement &e = Equipment(bean);
        // Monthly receipts and transfers show their month.
        if (IsReceived(e.type) && e.monthly)
            return e.month.text();
        if (e.type == kKezTransferred && e.kpo && e.kpo->monthly)
            return e.kpo->month.text();
        return FormatGridDate(e.date, false);
    };
    equipmentDate.Alignment = Qt::AlignCenter;
    // Column order: number, date, then card and mass for pairs 0, 1 and 2, and last the mass alone
    // for pair 3, as processing has no card.
    EquipmentGrid->SetColumns({number, KeoDateRangeColumn(equipmentDate), EquipmentCard(0), EquipmentMass(0, 95),
                               EquipmentCard(1), EquipmentMass(1, 95), EquipmentCard(2), EquipmentMass(2, 95),
                               EquipmentMass(3, 112)});
    EquipmentGrid->SetHeaderRows(2, 40);
    // The last two arguments are the rows and columns the cell spans: "Lp." and "Data" cover both
    // header rows, while the group captions below cover one row and two columns.
    EquipmentGrid->SetHeaderCell(0, kzcNumber, QStringLiteral("Lp."), 2, 1);
    EquipmentGrid->SetHeaderCell(0, kzcDate, QStringLiteral("Data"), 2, 1);
    EquipmentGrid->SetHeaderCell(0, kzcCollectorCard, QStringLiteral("Przyjęcie od zbierającego"), 1, 2);
    EquipmentGrid->SetHeaderCell(0, kzcUserCard, QStringLiteral("Przyjęcie od użytkownika"), 1, 2);
    EquipmentGrid->SetHeaderCell(0, kzcTransferCard, QStringLiteral("Przekazanie do zakładu"), 1, 2);
    EquipmentGrid->SetHeaderCell(0, kzcProcessedMass, QStringLiteral("Przetwarzanie ZSEiE"));
    // Starts after the number and date columns, whose header cells already reach into the second
    // row.
    for (int column = kzcCollectorCard; column < kzcCount; ++column)
        EquipmentGrid->SetHeaderCell(1, column, EquipmentGrid->Model->Columns()[std::size_t(column)].Caption);

    // The waste entry keeps a plain date, so it is turned into the start of that day to fit the
    // date column.
    TColumnConfig wasteDate = DateColumn<TKezseieManaged>(QStringLiteral("Data"), 86,
                                                          [](const TKezseieManaged &e) { return e.date.startOfDay(); });
    wasteDate.Text = [](const TBean &bean) {
        const TKezseieManaged &e = Waste(bean);
        // Here the month comes from the linked card alone; an entry without a card, or with one
        // that is not monthly, shows its own date.
        if (e.kpo && e.kpo->monthly)
            return e.kpo->month.text();
        return FormatGridDate(e.date.startOfDay(), false);
    };
    wasteDate.Alignment = Qt::AlignCenter;
    TColumnConfig code = TextColumn<TKezseieManaged>(QStringLiteral("Kod odpadu"), 83, [](const TKezseieManaged &e) {
        return HasWasteCode(e.type) && e.wastecode ? e.wastecode->code.text() : QString();
    });
    // Builds the R and D columns from one pattern. An entry of the other kind gives an empty cell,
    // so a recovery entry can have a symbol under R but not under D.
    const auto method = [](const QString &caption, int kind) {
        TColumnConfig column = TextColumn<TKezseieManaged>(caption, 30, [kind](const TKezseieManaged &e) {
            if (e.type != kind)
                return QString();
            // The two methods are of different classes, and the cast to their common base gives
            // both branches one pointer type. The result may be null when no method was chosen.
            const TProcessingMethod *m = kind == kKezRecovery
                                             ? static_cast<const TProcessingMethod *>(e.recycling_method.get())
                                             : e.disposal_method.get();
            return m ? m->symbol.text() : QString();
        });
        column.Alignment = Qt::AlignCenter;
        return KeoCheckListColumn(column, 0);
    };
    // Joins a list of kinds to the field that holds their mass. Recovery and disposal share
    // managed_mass and one column, while reused equipment and reused parts share parts_mass but
    // are split into two columns by kind.
    const auto ofKind = [](QList<int> kinds, double TKezseieManaged::*mass) {
        return [kinds, mass](const TKezseieManaged &e) { return kinds.contains(e.type) ? e.*mass : kNoKezseieMass; };
    };
    // Eleven columns: number, date, two for waste produced, five for processing and two for
    // transfer. The header spans of 2, 5 and 2 set below rely on these groups.
    WasteGrid->SetColumns(
        {number, KeoDateRangeColumn(wasteDate), code,
         WasteMass(QStringLiteral("Masa [Mg]"), 88, ofKind({kKezProduced}, &TKezseieManaged::produced_mass)),
         WasteMass(QStringLiteral("masa [Mg]"), 88,
                   ofKind({kKezRecovery, kKezDisposal}, &TKezseieManaged::managed_mass)),
         method(QStringLiteral("R"), kKezRecovery), method(QStringLiteral("D"), kKezDisposal),
         WasteMass(QStringLiteral("sprzęt do\nponownego\nużycia [Mg]"), 88,
                   ofKind({kKezReusedEquipment}, &TKezseieManaged::parts_mass)),
         WasteMass(QStringLiteral("części do\nponownego\nużycia [Mg]"), 88,
                   ofKind({kKezReusedParts}, &TKezseieManaged::parts_mass)),
         WasteMass(QStringLiteral("masa [Mg]"), 88,
                   [](const TKezseieManaged &e) {
                       // A transfer takes its mass from the linked card, not from the entry.
                       // Without a card it counts as 0 rather than as an empty cell, whereas a
                       // shipment abroad uses the entry's own given mass.
                       if (e.type == kKezWasteTransferred)
                           return e.kpo ? e.kpo->mass : 0.0;
                       return e.type == kKezAbroad ? e.given_mass : kNoKezseieMass;
                   }),
         TextColumn<TKezseieManaged>(QStringLiteral("nr KPO"), 88, [](const TKezseieManaged &e) {
             if (e.type == kKezWasteTransferred)
                 return e.kpo ? e.kpo->number.text() : QString();
             // A shipment abroad gets a fixed text in place of a card number.
             return e.type == kKezAbroad ? QStringLiteral("Wywóz poza RP") : QString();
         })});
    WasteGrid->SetHeaderRows(2, 48);
    WasteGrid->SetHeaderCell(0, kzwNumber, QStringLiteral("Lp."), 2, 1);
    WasteGrid->SetHeaderCell(0, kzwDate, QStringLiteral("Data"), 2, 1);
    WasteGrid->SetHeaderCell(0, kzwWasteCode, QStringLiteral("Wytworzenie"), 1, 2);
    WasteGrid->SetHeaderCell(0, kzwManagedMass, QStringLiteral("Przetwarzanie"), 1, 5);
    WasteGrid->SetHeaderCell(0, kzwTransferMass, QStringLiteral("Przekazanie"), 1, 2);
    for (int column = kzwWasteCode; column < kzwCount; ++column)
        WasteGrid->SetHeaderCell(1, column, WasteGrid->Model->Columns()[std::size_t(column)].Caption);

    // Filling the grid resets the filter row; while m_filling is set, an edit signal is ignored,
    // and the fill method applies the filter once at its end. The waste grid below follows the
    // same rule.
    ConnectKezseieFilterRow(*EquipmentGrid, [this](int column, const QString &text) {
        if (!m_filling)
            ApplyEquipmentFilter(column, text);
    });
    ConnectKezseieFilterRow(*WasteGrid, [this](int column, const QString &text) {
        if (!m_filling)
            ApplyWasteFilter(column, text);
    });
    for (TBeanGrid *g : {EquipmentGrid, WasteGrid})
        g->UpdateStrips();
    // The grid counts clicked rows from 0 and the select methods from 1, so the first data row
    // arrives as 0 and is passed on as 1.
    connect(EquipmentGrid, &TBeanGrid::CellClicked, this, [this](int row, int) { SelectEquipmentRow(row + 1); });
    connect(WasteGrid, &TBeanGrid::CellClicked, this, [this](int row, int) { SelectWasteRow(row + 1); });
    connect(EquipmentGrid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int) {
        // The row is selected before the edit handler runs, so that the handler meets the row just
        // double-clicked.
        SelectEquipmentRow(row + 1);
        RunButtonHandler([this] { EditEntryBtnClick(); });
    });
    connect(WasteGrid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int) {
        SelectWasteRow(row + 1);
        RunButtonHandler([this] { EditEntryBtnClick(); });
    });

    const auto mass = [](double TKezseieStats::*member) {
        return [member](const TKezseieStats &line) {
            // Zero and negative masses become an empty cell, which leaves just the amounts above
            // zero to read; 1.25 is shown with the four-decimal format.
            return line.*member > 0 ? FormatGridNumber(line.*member, 4) : QString();
        };
    };
    // A group of a catalogue without kinds is its own line; a kind names its group first.
    const auto groupOf = [](const TKezseieStats &line) {
        if (!line.zseie)
            return QString();
        // With a zseie_type other than 0 the description goes to the group column and kindOf
        // leaves its cell empty. With 0 the group text stands here and the subgroup text in the
        // next column.
        return line.zseie->zseie_type != 0 ? line.zseie->description : line.zseie->GroupDescription();
    };
    const auto kindOf = [](const TKezseieStats &line) {
        return line.zseie && line.zseie->zseie_type == 0 ? line.zseie->SubgroupDescription() : QString();
    };
    TColumnConfigArray stats{
        number,
        TextColumn<TKezseieStats>(QStringLiteral("Grupa sprzętu"), 196, groupOf),
        TextColumn<TKezseieStats>(QStringLiteral("Rodzaj sprzętu"), 197, kindOf),
        TextColumn<TKezseieStats>(QStringLiteral("Inny zbierający"), 80, mass(&TKezseieStats::mass1)),
        TextColumn<TKezseieStats>(QStringLiteral("Użytkownik sprzętu"), 80, mass(&TKezseieStats::mass2)),
        TextColumn<TKezseieStats>(QStringLiteral("Inny zakład"), 90, mass(&TKezseieStats::mass3)),
        TextColumn<TKezseieStats>(QStringLiteral("We własnym zakresie"), 100, mass(&TKezseieStats::mass4)),
    };
    // These masses are text columns, so they have to be aligned to the right by hand.
    for (int column = 3; column <= 6; ++column)
        stats[std::size_t(column)].Alignment = Qt::AlignRight | Qt::AlignVCenter;
    StatsGrid->SetColumns(std::move(stats));
    StatsGrid->SetHeaderRows(2, 40);
    StatsGrid->SetHeaderCell(0, 0, QStringLiteral("Lp."), 2);
    StatsGrid->SetHeaderCell(0, 1, QStringLiteral("Zużyty sprzęt"), 1, 2);
    StatsGrid->SetHeaderCell(0, 3, QStringLiteral("Przyjęcia [Mg]"), 1, 2);
    StatsGrid->SetHeaderCell(0, 5, QStringLiteral("Przekazanie [Mg]"));
    StatsGrid->SetHeaderCell(0, 6, QStringLiteral("Przetwarzanie [Mg]"));
    // The captions are read from the model because the local list was moved into the grid above
    // and may no longer be used.
    for (int column = 1; column <= 6; ++column)
        StatsGrid->SetHeaderCell(1, column, StatsGrid->Model->Columns()[std::size_t(column)].Caption);
    // This grid is narrowed by the date range of its filter panel, not by a filter row.
    StatsGrid->SetFilterRowVisible(false);
    StatsGrid->UpdateStrips();
}

// Builds one panel for each page, all as children of EntryButtons: kind filter with balance and
// stock for the equipment, kind filter for the waste, date range for the statistics.
void TKezseieEditFrame::BuildFilterPanels()
{
    EquipmentFilterPanel = new QFrame(EntryButtons);
    // One item may stand for several kinds: ticking "Przyjęcie ZSEiE" asks for receipts of both
    // types, while the other items name one kind.
    BuildKindFilter(
        EquipmentKindFilter, EquipmentFilterPanel, 6,
        {{"Przyjęcie ZSEiE", {kKezReceived, kKezReceivedKpo}},
         {"Przekazanie ZSEiE", {kKezTransferred}},
         {"Przetwarzanie ZSEiE", {kKezProcessed}},
         {"Przesunięcie między oddziałami", {kKezMovedIn}}},
        [this] {
            // A tick changed during a fill must not start the filter on a grid that is half
            // loaded.
            if (m_filling)
                return;
            ShowTickedKinds(EquipmentKindFilter);
            ApplyEquipmentFilter();
        },
        [this] { RunButtonHandler([this] { ClearEquipmentKindFilter(); }); });
    EquipmentKindFilter.Combo->setObjectName(QStringLiteral("EquipmentKindFilter"));
    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, EquipmentFilterPanel);
        l->adjustSize();
        return l;
    };
    QLabel *balance = label(QStringLiteral("Bilans KEO:"));
    LBalance = label(QString());
    LBalance->setObjectName(QStringLiteral("LBalance"));
    QLabel *stock = label(QStringLiteral("Stan\nmagazynowy:"));
    LStock = label(QString());
    LStock->setObjectName(QStringLiteral("LStock"));
    QFont bold = LBalance->font();
    bold.setBold(true);
    for (QLabel *value : {LBalance, LStock}) {
        value->setFont(bold);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->resize(120, 26);
    }
    // The positions are chained from the measured caption widths, so a longer caption or wider
    // font pushes the following labels to the right. The captions must have their size before this
    // point.
    balance->move(330, 9);
    LBalance->move(balance->x() + balance->width() + 4, 4);
    stock->move(LBalance->x() + LBalance->width() + 20, 2);
    LStock->move(stock->x() + stock->width() + 4, 4);

    WasteFilterPanel = new QFrame(EntryButtons);
    BuildKindFilter(
        WasteKindFilter, WasteFilterPanel, 6,
        {{"Odzysk", {kKezRecovery}},
         {"Unieszkodliwianie", {kKezDisposal}},
         {"Przekazanie", {kKezWasteTransferred}},
         {"Wytworzone części", {kKezReusedParts}},
         {"Wytworzony sprzęt", {kKezReusedEquipment}},
         {"Wytworzony odpad", {kKezProduced}}},
        [this] {
            if (m_filling)
                return;
            ShowTickedKinds(WasteKindFilter);
            ApplyWasteFilter();
        },
        [this] { RunButtonHandler([this] { ClearWasteKindFilter(); }); });
    WasteKindFilter.Combo->setObjectName(QStringLiteral("WasteKindFilter"));

    StatsFilterPanel = new QFrame(EntryButtons);
    auto *from = new QLabel(QStringLiteral("Data od:"), StatsFilterPanel);
    from->setGeometry(6, 4, 60, 26);
    FStatsFrom = new QDateEdit(StatsFilterPanel);
    FStatsFrom->setObjectName(QStringLiteral("FStatsFrom"));
    FStatsFrom->setGeometry(70, 4, 110, 26);
    auto *to = new QLabel(QStringLiteral("do:"), StatsFilterPanel);
    to->setGeometry(190, 4, 30, 26);
    FStatsTo = new QDateEdit(StatsFilterPanel);
    FStatsTo->setObjectName(QStringLiteral("FStatsTo"));
    FStatsTo->setGeometry(220, 4, 110, 26);
    for (QDateEdit *date : {FStatsFrom, FStatsTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    ApplyStatsBtn = new QPushButton(QStringLiteral("Zastosuj"), StatsFilterPanel);
    ApplyStatsBtn->setObjectName(QStringLiteral("ApplyStatsBtn"));
    SetTag(ApplyStatsBtn, 1);
    ApplyStatsBtn->setGeometry(340, 2, 90, 30);
    // The button fills the statistics with whatever range the two date editors hold at the moment
    // of the click.
    connect(ApplyStatsBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { FillStatsGrid(); }); });
}

void TKezseieEditFrame::FillEquipmentGrid()
{
    // An empty list to show when there is no card, so the grid is cleared by the same path that
    // fills it.
    static const TKezseieElementList none;
    // The order matters: the flag goes up before the ticks and filter row are cleared, and comes
    // down before the filter is applied. The filter thus runs once, on the complete new list.
    m_filling = true;
    UntickKinds(EquipmentKindFilter);
    ShowKezseieEntries(*EquipmentGrid, Card ? Card->collected_entries : none);
    m_filling = false;
    ApplyEquipmentFilter();
    // The balance and stock belong to the card, so they are refreshed together with its entries.
    UpdateBalanceLabels();
}

void TKezseieEditFrame::FillWasteGrid()
{
    static const TKezseieManagedList none;
    // Same order as for the equipment grid: signals held back, ticks cleared, entries loaded, then
    // one run of the filter.
    m_filling = true;
    UntickKinds(WasteKindFilter);
    ShowKezseieEntries(*WasteGrid, Card ? Card->managed_entries : none);
    m_filling = false;
    ApplyWasteFilter();
}

void TKezseieEditFrame::ApplyEquipmentFilter(int editedColumn, const QString &editedText)
{
    // Both filters act together here: the ticked kinds and the filter row. The edited column and
    // text describe the filter cell just changed; callers that react to a tick or a fill leave
    // them at their defaults.
    FilterGridRowsByKinds(
        *EquipmentGrid, EquipmentKindFilter.Ticked(), kzcNumber, [](const TBean &bean) { return Equipment(bean).type; },
        editedColumn, editedText);
}

void TKezseieEditFrame::ApplyWasteFilter(int editedColumn, const QString &editedText)
{
    FilterGridRowsByKinds(
        *WasteGrid, WasteKindFilter.Ticked(), kzwNumber, [](const TBean &bean) { return Waste(bean).type; },
        editedColumn, editedText);
}

void TKezseieEditFrame::ClearEquipmentKindFilter()
{
    // Unticking is silent, so the filter has to be applied explicitly to bring the hidden rows
    // back.
    UntickKinds(EquipmentKindFilter);
    ApplyEquipmentFilter();
    UpdateBalanceLabels();
}

void TKezseieEditFrame::ClearWasteKindFilter()
{
    UntickKinds(WasteKindFilter);
    ApplyWasteFilter();
}

void TKezseieEditFrame::UpdateBalanceLabels()
{
    double balance = 0;
    double stock = 0;
    const TWorkingContext &context = WorkingContext();
    // Without a card or a current period nothing is queried and both amounts stay 0.
    if (Card && context.CurrentPeriod) {
        TKezseieBilansData sums;
        // A card without an id is not stored yet, so there are no sums to read for it; its stock
        // is still looked up by waste code.
        if (Card->Id > 0)
            DataDao()->GetKezseieBilansData(*Card, context.CurrentPeriod->date_from, context.CurrentPeriod->date_to,
                                            sums);
        balance = sums.Balance();
        // The two amounts cover different times: the balance runs over the current period, the
        // stock is that of the current department at this moment. They need not agree when an
        // earlier period is open.
        stock = ServiceInstance<TWarehouseBF>()->WasteCodeStockAt(context.CurrentDepartment, Card->wastecode,
                                                                  QDateTime::currentDateTime());
    }
    LBalance->setText(FormatGridNumber(balance, 4) + QStringLiteral(" Mg"));
    LStock->setText(FormatGridNumber(stock, 4) + QStringLiteral(" Mg"));
}

void TKezseieEditFrame::FillStatsGrid()
{
    TKezseieStatsList lines;
    // For a card that is not stored the list stays empty, and the code below then clears the grid.
    if (Card && Card->Id > 0)
        DataDao()->GetKezseieStats(*Card, lines, FStatsFrom->date(), FStatsTo->date());
    // Stats owns the lines and the model just points to them, so the pointers are taken after the
    // move. Until SetBeans runs the model still holds pointers to the previous lines, so nothing
    // that repaints the grid may be put in between.
    Stats = std::move(lines);
    std::vector<TBean *> beans;
    for (const auto &line : Stats)
        beans.push_back(line.get());
    StatsGrid->Model->SetBeans(std::move(beans));
}

QString TKezseieEditFrame::CellText(const TBeanGrid &grid, int row, int column)
{
    const TBeanGridModel &model = *grid.Model;
    // The sum row follows the last shown row: with 5 rows shown, rows 0 to 4 are entries and row 5
    // gives the sums. Rows hidden by a filter are not counted.
    return row == model.ShownCount() ? model.SumText(column) : model.CellText(row, column);
}

void TKezseieEditFrame::ExportKezseieButtonClick()
{
    // Numbers, dates and masses go in as values; card numbers, codes and symbols as text.
    ExportKezseiePages(
        *EquipmentGrid, {kzcNumber, kzcDate, kzcCollectorMass, kzcUserMass, kzcTransferMass, kzcProcessedMass},
        *WasteGrid,
        {kzwNumber, kzwDate, kzwProducedMass, kzwManagedMass, kzwReusedEquipment, kzwReusedParts, kzwTransferMass},
        *StatsGrid, QStringLiteral("kezseie.xls"));
}
