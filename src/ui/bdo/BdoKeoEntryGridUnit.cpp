// The entry grid of the BDO KEO card: the 21 columns, the filter row, the
// sum row and the balance of the rows shown, the selection, the order by the
// transport date, the width modes and the export to a sheet.
#include "BdoKeoUnit.h"

#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "CheckListEditLinkUnit.h"
#include "DataUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "ExcelExportUnit.h"
#include "GridUtils.h"
#include "KeoGridExport.h"
#include "KeoUnit.h"
#include "NumberFromToEditLinkUnit.h"
#include "ProgramUtils.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNoMass = std::numeric_limits<double>::quiet_NaN();
constexpr int kHeaderRowHeight = 35;

bool IsKind(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool ProducedInPlant(const TNewKeoElement &e)
{
    return e.produced_type == 1 || e.produced_type == 3 || e.produced_type == 5;
}

// The masses of the columns; kinds that do not belong on the card show
// theirs without a number, so no sum takes them.
double ProducedInPlantMass(const TNewKeoElement &e)
{
    return e.type == 1 && ProducedInPlant(e) ? e.produced_mass : kNoMass;
}
double ProducedOutsideMass(const TNewKeoElement &e)
{
    return e.type == 1 && !ProducedInPlant(e) ? e.produced_mass : kNoMass;
}
double ReceivedMass(const TNewKeoElement &e)
{
    return IsKind(e.type, {2, 9, 15, 21}) ? e.received_mass : kNoMass;
}
double ManagedMass(const TNewKeoElement &e)
{
    return e.type == 3 || e.type == 4 ? e.manage_mass : kNoMass;
}
double GivenMass(const TNewKeoElement &e)
{
    return IsKind(e.type, {7, 8, 14, 18, 22}) ? e.given_mass : kNoMass;
}
QString MassText(double mass)
{
    return FormatGridNumber(mass, 4);
}

// The date a row shows and sorts by.
QDateTime ShownDate(const TNewKeoElement &e, bool transportDates)
{
    return transportDates && e.transport_date.isValid() ? e.transport_date : e.date;
}

TColumnConfig MassColumn(const QString &caption, int width, double (*mass)(const TNewKeoElement &))
{
    return KeoMassColumn(NumberColumn<TNewKeoElement>(caption, width, 4, mass));
}

TColumnConfig ListFilterColumn(const QString &caption, int width, int order,
                               std::function<QString(const TNewKeoElement &)> text)
{
    return KeoCheckListColumn(TextColumn<TNewKeoElement>(caption, width, std::move(text)), order);
}

int CardYear(const TKeo *card)
{
    return card && card->period ? PeriodYear(*card->period) : QDate::currentDate().year();
}

// Widths of the columns 11 to 16 in the width modes; the grid is as wide as
// the columns it shows.
const std::array<int, 6> kWidthModes[] = {
    {0, 0, 0, 0, 0, 0}, {110, 110, 0, 0, 0, 0}, {110, 110, 110, 60, 0, 0}, {0, 0, 0, 0, 120, 120}};
// The vertical scroll bar and the frame beside the columns.
constexpr int kGridFrame = 26;

} // namespace

QString BdoKeoEntryKindText(const TNewKeoElement &entry)
{
    const auto refused = [](int kind) {
        return QStringLiteral("Błąd (wpis niedozwolony 0x") + QString::number(kind, 16).toUpper() + QLatin1Char(')');
    };
    switch (entry.type) {
    case 1:
        return QStringLiteral("Wytworzenie");
    case 2:
        return QStringLiteral("Przyjęcie od zw.");
    case 3:
    case 4:
        return QStringLiteral("Przetworzenie");
    case 7:
        return entry.has_kpo ? refused(7) : QStringLiteral("Przekazanie KPO/KPOK");
    case 8:
        return entry.has_kpo ? refused(8) : QStringLiteral("Przekazanie os. fiz.");
    case 9:
        return entry.has_kpo ? refused(9) : QStringLiteral("Przyjęcie KPO/KPOK");
    case 11:
    case 12:
    case 13:
    case 17:
    case 20:
        return refused(entry.type);
    case 14:
        return QStringLiteral("Wpis wew. (przesunięcie do)");
    case 15:
        return QStringLiteral("Wpis wew. (przesunięcie z)");
    case 18:
        return entry.has_abroad ? QStringLiteral("Przekazanie wywóz poza RP") : refused(18);
    case 21:
        return entry.has_abroad ? QStringLiteral("Przyjęcie przywóz do RP") : refused(21);
    case 22:
        return QStringLiteral("Przekazanie do zw.");
    default:
        return {};
    }
}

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
    return recovery ? recovery->symbol.text() : disposal ? disposal->symbol.text() : QString();
}

void TBdoKeoFrame::BuildGrid()
{
    KeoElementListGrid = new TBeanGrid(MainPanel);
    KeoElementListGrid->setObjectName(QStringLiteral("KeoElementListGrid"));
    TBeanGrid &grid = *KeoElementListGrid;
    SetTag(grid.View, 2);

    TColumnConfig number = TextColumn<TNewKeoElement>(
        QStringLiteral("Lp."), 40, [this](const TNewKeoElement &e) { return QString::number(IndexOfEntry(e) + 1); });
    number.EditorType = edNone;
    number.Alignment = Qt::AlignCenter;
    TColumnConfig date = KeoDateRangeColumn(DateColumn<TNewKeoElement>(
        QStringLiteral("Data"), 76, [this](const TNewKeoElement &e) { return ShownDate(e, TransportDates); }));
    TColumnConfig received = MassColumn(QStringLiteral("masa [Mg]"), 70, &ReceivedMass);
    received.Text = [](const TBean &bean) {
        const auto &e = static_cast<const TNewKeoElement &>(bean);
        return IsKind(e.type, {2, 9, 11, 12, 15, 17, 20, 21}) ? MassText(e.received_mass) : QString();
    };
    TColumnConfig given = MassColumn(QStringLiteral("masa [Mg]"), 70, &GivenMass);
    given.Text = [](const TBean &bean) {
        const auto &e = static_cast<const TNewKeoElement &>(bean);
        return IsKind(e.type, {7, 8, 13, 14, 18, 22}) ? MassText(e.given_mass) : QString();
    };
    TColumnConfig bdo = FlagColumn<TNewKeoElement>(QStringLiteral("BDO"), 35,
                                                   [](const TNewKeoElement &e) { return e.bdo_synchronized; });
    bdo.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().Boolean); });
    TColumnConfig selected =
        FlagColumn<TNewKeoElement>(QString(), 20, [](const TNewKeoElement &e) { return e.Selected; });
    selected.EditorType = edNone;
    TColumnConfig index = TextColumn<TNewKeoElement>(
        QString(), 0, [this](const TNewKeoElement &e) { return QString::number(IndexOfEntry(e)); });
    index.EditorType = edNone;
    index.Hidden = true;

    TColumnConfigArray columns{
        number,
        date,
        MassColumn(QStringLiteral("eksploatacja instalacji"), 89, &ProducedInPlantMass),
        MassColumn(QStringLiteral("poza instalacją"), 87, &ProducedOutsideMass),
        received,
        TextColumn<TNewKeoElement>(
            QStringLiteral("Nr KPO(K)"), 85,
            [](const TNewKeoElement &e) { return e.type == 2 || e.type == 9 ? e.received_card.text() : QString(); }),
        MassColumn(QStringLiteral("masa [Mg]"), 70, &ManagedMass),
        ListFilterColumn(QStringLiteral("R/D"), 35, 1, &BdoKeoEntryMethod),
        given,
        TextColumn<TNewKeoElement>(
            QStringLiteral("Nr KPO(K)"), 85,
            [](const TNewKeoElement &e) { return e.type == 7 ? e.given_card.text() : QString(); }),
        ListFilterColumn(QStringLiteral("Rodzaj"), 90, 0, &BdoKeoEntryKindText),
        ListFilterColumn(QStringLiteral("Instalacja"), 0, 0, [](const TNewKeoElement &e) { return e.plant_shortname; }),
        ListFilterColumn(QStringLiteral("Instalacja w BDO"), 0, 0,
                         [](const TNewKeoElement &e) { return e.plant_name.text(); }),
        ListFilterColumn(QStringLiteral("Gmina"), 0, 0, [](const TNewKeoElement &e) { return e.commune_text; }),
        ListFilterColumn(QStringLiteral("ZSEIE"), 0, 0,
                         [](const TNewKeoElement &e) { return e.zseie ? e.zseie->GetDisplayName() : QString(); }),
        KeoDateRangeColumn(DateColumn<TNewKeoElement>(
            QStringLiteral("Utworzono"), 0, [](const TNewKeoElement &e) { return e.CreatedAt; }, true)),
        KeoDateRangeColumn(DateColumn<TNewKeoElement>(
            QStringLiteral("Zmodyfikowano"), 0,
            [](const TNewKeoElement &e) { return e.ModifiedAt.isValid() ? e.ModifiedAt : e.CreatedAt; }, true)),
        bdo,
        ListFilterColumn(QStringLiteral("Status"), 75, 0,
                         [](const TNewKeoElement &e) { return EntryStatusCaption(e.entry_status); }),
        selected,
        index,
    };
    for (int column : {bkcMethod, bkcBdo})
        columns[std::size_t(column)].Alignment = Qt::AlignCenter;
    for (int column : {bkcDate, bkcReceivedCard, bkcGivenCard, bkcPlant, bkcPlantInBdo, bkcCommune})
        columns[std::size_t(column)].Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    grid.SetColumns(std::move(columns));
    grid.SetHeaderRows(2, kHeaderRowHeight);
    grid.SetHeaderCell(0, bkcNumber, QStringLiteral("Lp."), 2);
    grid.SetHeaderCell(0, bkcDate, QString());
    grid.SetHeaderCell(1, bkcDate, QStringLiteral("Data"));
    grid.SetHeaderCell(0, bkcProducedInPlant, QStringLiteral("Wytworzenie [Mg]"), 1, 2);
    grid.SetHeaderCell(1, bkcProducedInPlant, QStringLiteral("eksploatacja instalacji"));
    grid.SetHeaderCell(1, bkcProducedOutside, QStringLiteral("poza instalacją"));
    grid.SetHeaderCell(0, bkcReceived, QStringLiteral("Przyjęcie"), 1, 2);
    grid.SetHeaderCell(1, bkcReceived, QStringLiteral("masa [Mg]"));
    grid.SetHeaderCell(1, bkcReceivedCard, QStringLiteral("Nr KPO(K)"));
    grid.SetHeaderCell(0, bkcManaged, QStringLiteral("Przetwarzanie"), 1, 2);
    grid.SetHeaderCell(1, bkcManaged, QStringLiteral("masa [Mg]"));
    grid.SetHeaderCell(1, bkcMethod, QStringLiteral("R/D"));
    grid.SetHeaderCell(0, bkcGiven, QStringLiteral("Przekazanie"), 1, 2);
    grid.SetHeaderCell(1, bkcGiven, QStringLiteral("masa [Mg]"));
    grid.SetHeaderCell(1, bkcGivenCard, QStringLiteral("Nr KPO(K)"));
    for (int column = bkcKind; column <= bkcStatus; ++column)
        grid.SetHeaderCell(0, column, grid.Model->Columns()[std::size_t(column)].Caption, 2);
    grid.SetHeaderCell(0, bkcSelected, QStringLiteral("☐"), 2);
    grid.Header->FixedColumns = {bkcNumber, bkcSelected};
    grid.FilterEditorType = [this](int column) {
        const TColumnConfigArray &config = KeoElementListGrid->Model->Columns();
        return column >= 0 && column < int(config.size()) ? config[std::size_t(column)].EditorType : edNone;
    };
    grid.FilterEditLink = [this](int column) -> TGridEditLink * {
        const TColumnConfigArray &config = KeoElementListGrid->Model->Columns();
        if (column < 0 || column >= int(config.size()) || !config[std::size_t(column)].FilterLink)
            return nullptr;
        return config[std::size_t(column)].FilterLink();
    };
    grid.CanEditFilterCell = [](int column) { return column > bkcNumber && column < bkcSelected; };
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
            auto *dates = FilterEditLinks().DateFromTo;
            dates->MinDate = QDate(year - 1, 1, 1);
            dates->MaxDate = column == bkcDate ? QDate(year + 1, 12, 31) : QDate(QDate::currentDate().year(), 12, 31);
        }
    };
    connect(&grid, &TBeanGrid::FilterEdited, this,
            [this](int column, const QString &text) { ApplyEntryFilter(column, text); });
    connect(&grid, &TBeanGrid::CellClicked, this,
            [this](int row, int column) { KeoElementListGridClickCell(row + 1, column); });
    connect(&grid, &TBeanGrid::CellDoubleClicked, this, [this](int row, int column) {
        KeoElementListGridClickCell(row + 1, column == bkcSelected ? bkcNumber : column);
        RunButtonHandler([this] { EditKeoElementBtnClick(); });
    });
    connect(&grid, &TBeanGrid::HeaderClicked, this, [this](int column) { KeoElementListGridHeaderClickCell(column); });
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

    SelectElements = new QToolButton(grid.FilterRow);
    SelectElements->setObjectName(QStringLiteral("SelectElements"));
    SelectElements->setArrowType(Qt::DownArrow);
    SelectElements->setToolTip(QStringLiteral("Zaznacz wpisy"));
    SelectElements->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    SelectElements->setPopupMode(QToolButton::InstantPopup);
    auto *rules = new QMenu(SelectElements);
    static const char *const captions[] = {
        "Wytworzenia nie powiązane z KPO",      "Wytworzenia powiązane z KPO", "Wytworzenia powiązane z KPO (ex)",
        "Wytworzenia powiązane z KPO (bez ex)", "Przekazania KPO (ex)",        "Przekazania KPO (bez ex)"};
    for (int rule = 0; rule < bksCount; ++rule) {
        QAction *action = rules->addAction(QString::fromUtf8(captions[rule]));
        connect(action, &QAction::triggered, this, [this, rule] { SelectElementsItemSelected(rule); });
        SelectionRules[std::size_t(rule)] = action;
    }
    SelectElements->setMenu(rules);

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

int TBdoKeoFrame::IndexOfEntry(const TNewKeoElement &entry) const
{
    if (m_indexes.empty())
        for (std::size_t i = 0; i < Entries.size(); ++i)
            m_indexes.emplace(Entries[i].get(), int(i));
    const auto it = m_indexes.find(&entry);
    return it == m_indexes.end() ? -1 : it->second;
}

void TBdoKeoFrame::SortEntries()
{
    const bool transport = TransportDates;
    std::stable_sort(Entries.begin(), Entries.end(),
                     [transport](const TNewKeoElementPtr &a, const TNewKeoElementPtr &b) {
                         return (transport ? TNewKeoElement::CompareByTransportDate(*a, *b)
                                           : TNewKeoElement::CompareByDate(*a, *b)) < 0;
                     });
    m_indexes.clear();
}

void TBdoKeoFrame::FillEntryGrid()
{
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

void TBdoKeoFrame::ApplyEntryFilter(int editedColumn, const QString &editedText)
{
    TBeanGrid &grid = *KeoElementListGrid;
    BuildGridFilterFromRow(grid, editedColumn, {}, {}, grid.FilterEditorType, editedText);
    UpdateBalance();
}

void TBdoKeoFrame::UpdateBalance()
{
    const TBeanGridModel &model = *KeoElementListGrid->Model;
    double in = 0;
    double out = 0;
    const auto add = [](double &sum, double mass) {
        if (!std::isnan(mass))
            sum += mass;
    };
    for (int row = 0; row < model.ShownCount(); ++row) {
        const auto &entry = static_cast<const TNewKeoElement &>(*model.ShownBean(row));
        add(in, ProducedInPlantMass(entry));
        add(in, ProducedOutsideMass(entry));
        add(in, ReceivedMass(entry));
        add(out, ManagedMass(entry));
        add(out, GivenMass(entry));
    }
    Balance = in - out;
    FBilans->setText(FormatGridNumber(Balance, 4));
    LBilans->setText(Entries.empty()
                         ? QStringLiteral("Bilans [Mg]")
                         : QStringLiteral("Bilans (%1/%2) [Mg]").arg(model.ShownCount()).arg(Entries.size()));
}

void TBdoKeoFrame::SelectEntry(const TNewKeoElementPtr &entry)
{
    SelectedEntry = entry;
    KeoElementListGrid->Model->SetSelectedId(entry ? entry->Id : -1);
}

void TBdoKeoFrame::KeoElementListGridClickCell(int row, int column)
{
    TBeanGridModel &model = *KeoElementListGrid->Model;
    if (row < 1 || row > model.ShownCount())
        return;
    auto *bean = static_cast<TNewKeoElement *>(model.ShownBean(row - 1));
    const int index = IndexOfEntry(*bean);
    if (index < 0)
        return;
    SelectEntry(Entries[std::size_t(index)]);
    if (column == bkcSelected) {
        bean->Selected = !bean->Selected;
        model.RefreshColumn(bkcSelected);
    }
}

void TBdoKeoFrame::KeoElementListGridHeaderClickCell(int column)
{
    if (column != bkcSelected)
        return;
    m_allSelected = !m_allSelected;
    for (const TNewKeoElementPtr &entry : Entries)
        entry->Selected = m_allSelected;
    KeoElementListGrid->SetHeaderCell(0, bkcSelected, m_allSelected ? QStringLiteral("☑") : QStringLiteral("☐"), 2);
    KeoElementListGrid->Model->RefreshColumn(bkcSelected);
    KeoElementListGrid->UpdateStrips();
}

bool TBdoKeoFrame::KeoElementListGridKeyDown(int key)
{
    if (key == vkReturn) {
        RunButtonHandler([this] { EditKeoElementBtnClick(); });
        return true;
    }
    return HandleGridNavigationKey(key, *KeoElementListGrid, SelectedEntry ? SelectedEntry->Id : -1,
                                   [this](int row) { KeoElementListGridClickCell(row, bkcNumber); });
}

bool TBdoKeoFrame::eventFilter(QObject *watched, QEvent *event)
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

TNewKeoElementList TBdoKeoFrame::SelectedBeans() const
{
    TNewKeoElementList selected;
    for (const TNewKeoElementPtr &entry : Entries)
        if (entry->Selected)
            selected.push_back(entry);
    return selected;
}

void TBdoKeoFrame::SelectElementsItemSelected(int rule)
{
    for (const TNewKeoElementPtr &entry : Entries) {
        const TNewKeoElement &e = *entry;
        const bool withKpo = !e.given_card.isEmpty();
        bool selected = false;
        switch (rule) {
        case bksProducedWithoutKpo:
            selected = e.type == 1 && !withKpo;
            break;
        case bksProducedWithKpo:
            selected = e.type == 1 && withKpo;
            break;
        case bksProducedWithExKpo:
            selected = e.type == 1 && withKpo && e.bdo_kpo_is_ex;
            break;
        case bksProducedWithOtherKpo:
            selected = e.type == 1 && withKpo && !e.bdo_kpo_is_ex;
            break;
        case bksGivenWithExKpo:
            selected = e.type == 7 && withKpo && e.bdo_kpo_is_ex;
            break;
        case bksGivenWithOtherKpo:
            selected = e.type == 7 && withKpo && !e.bdo_kpo_is_ex;
            break;
        default:
            break;
        }
        entry->Selected = selected;
    }
    FillEntryGrid();
}

void TBdoKeoFrame::SwitchDatesBtnClick()
{
    TransportDates = !TransportDates;
    SwitchDatesBtn->setText(TransportDates ? QStringLiteral("Transport") : QStringLiteral("Przyjęcie"));
    SortEntries();
    SelectEntry(nullptr);
    ResetFilterRow(*KeoElementListGrid);
    FillEntryGrid();
}

// ---------------------------------------------------------------- width modes

void TBdoKeoFrame::ApplyWidthMode()
{
    const std::array<int, 6> &widths = kWidthModes[std::clamp(WidthMode, 0, 3)];
    TBeanGrid &grid = *KeoElementListGrid;
    for (int i = 0; i < 6; ++i)
        grid.SetColumnWidth(bkcPlant + i, widths[std::size_t(i)]);
    int gridWidth = kGridFrame;
    int selectionLeft = 0;
    for (int column = 0; column < bkcIndex; ++column) {
        if (column == bkcSelected)
            selectionLeft = gridWidth - kGridFrame;
        gridWidth += grid.ColumnWidth(column);
    }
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
    // In the filter cell of the selection column, which filters nothing.
    SelectElements->setGeometry(selectionLeft, 1, grid.ColumnWidth(bkcSelected) + 2, grid.FilterRow->height() - 2);
    EditKeoElementBtn->move(FooterGB->width() - 225, EditKeoElementBtn->y());
    SelectedActionBtn->move(EditKeoElementBtn->x() + EditKeoElementBtn->width() + 10, SelectedActionBtn->y());
    KeoBackButton->move(right - KeoBackButton->width(), KeoBackButton->y());
    ExportButton->move(KeoBackButton->x() - 8 - ExportButton->width(), KeoBackButton->y());
    PrintKeoButton2->move(ExportButton->x() - 8 - PrintKeoButton2->width(), KeoBackButton->y());
    LayoutHeaderButtons();
}

void TBdoKeoFrame::ExpandGridBtnClick()
{
    if (WidthMode < 3) {
        ++WidthMode;
        ApplyWidthMode();
    }
}

void TBdoKeoFrame::CollapseGridBtnClick()
{
    if (WidthMode > 0) {
        --WidthMode;
        ApplyWidthMode();
    }
}

// ---------------------------------------------------------------- cells and export

QString TBdoKeoFrame::CellText(int row, int column) const
{
    const TBeanGridModel &model = *KeoElementListGrid->Model;
    if (row == model.ShownCount())
        return model.SumText(column);
    return model.CellText(row, column);
}

void TBdoKeoFrame::ExportButtonClick()
{
    const QString file = KeoExportFileChooser()();
    if (file.isEmpty())
        return;
    TBeanGrid &grid = *KeoElementListGrid;
    // The ticks are no part of the sheet.
    grid.SetColumnWidth(bkcSelected, 0);
    const TKeoGridExport table(grid);
    TExcelExportParameters sheet;
    sheet.Grid = &table;
    sheet.SheetName = QStringLiteral("KEO");
    sheet.NumericColumns = {bkcNumber,  bkcDate, bkcProducedInPlant, bkcProducedOutside, bkcReceived,
                            bkcManaged, bkcGiven};
    sheet.FirstRow = 3;
    sheet.FirstColumn = 1;
    sheet.WithHeaderRows = false;
    try {
        KeoGridExport()({sheet}, file, QStringLiteral("bdo_keo.xls"), false);
    } catch (...) {
        grid.SetColumnWidth(bkcSelected, 20);
        throw;
    }
    grid.SetColumnWidth(bkcSelected, 20);
}
