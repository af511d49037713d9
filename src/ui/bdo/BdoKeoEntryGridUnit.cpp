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

void TBdoKeoFrame::BuildColumns()
{
    TBeanGrid &grid = *KeoElementListGrid;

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

void TBdoKeoFrame::ApplyWidthMode()
{
    TBdoCardFrame::ApplyWidthMode();
    // In the filter cell of the selection column, which filters nothing.
    TBeanGrid &grid = *KeoElementListGrid;
    int selectionLeft = 0;
    for (int column = 0; column < bkcSelected; ++column)
        selectionLeft += grid.ColumnWidth(column);
    SelectElements->setGeometry(selectionLeft, 1, grid.ColumnWidth(bkcSelected) + 2, grid.FilterRow->height() - 2);
}

void TBdoKeoFrame::ExportButtonClick()
{
    ExportEntryGrid(QStringLiteral("KEO"),
                    {bkcNumber, bkcDate, bkcProducedInPlant, bkcProducedOutside, bkcReceived, bkcManaged, bkcGiven},
                    QStringLiteral("bdo_keo.xls"));
}
