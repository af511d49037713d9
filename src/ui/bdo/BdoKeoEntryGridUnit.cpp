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

// Types 1, 3 and 5 count as produced in an installation. Any other value, an unset one included,
// falls to the column for waste produced outside.
bool ProducedInPlant(const TNewKeoElement &e)
{
    return e.produced_type == 1 || e.produced_type == 3 || e.produced_type == 5;
}

// The masses of the columns; kinds that do not belong on the card show
// theirs without a number, so no sum takes them.
double ProducedInPlantMass(const TNewKeoElement &e)
{
    // For an entry of type 1 exactly one of the two produced columns takes the mass, so the
    // balance can add both without counting it twice. With produced_type 2 and 3.5 Mg this gives
    // kNoEntryMass and ProducedOutsideMass gives 3.5.
    return e.type == 1 && ProducedInPlant(e) ? e.produced_mass : kNoEntryMass;
}
double ProducedOutsideMass(const TNewKeoElement &e)
{
    return e.type == 1 && !ProducedInPlant(e) ? e.produced_mass : kNoEntryMass;
}
} // namespace

// Gives the text of the "Rodzaj" column. Types without a case give an empty text, not an error.
QString BdoKeoEntryKindText(const TNewKeoElement &entry)
{
    // The type is written in upper-case hexadecimal, with the prefix kept in lower case: 11 reads
    // 0xB, 17 reads 0x11 and 20 reads 0x14.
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
    // These types are refused whatever the entry's other fields hold, while 18 and 21 below are
    // accepted when has_abroad is set.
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

    // The column takes its number from BdoEntryReceivedMass and its text from here. A type such as
    // 11 or 17 can therefore show its mass in the cell and still stay out of the sums. The given
    // column works the same way with type 13.
    const auto received = [](const TNewKeoElement &e) {
        return IsEntryKind(e.type, {2, 9, 11, 12, 15, 17, 20, 21}) ? EntryMassText(e.received_mass) : QString();
    };
    const auto given = [](const TNewKeoElement &e) {
        return IsEntryKind(e.type, {7, 8, 13, 14, 18, 22}) ? EntryMassText(e.given_mass) : QString();
    };
    // The position in this list is the column's index, and the bkc constants are used as those
    // indexes for alignment, headers, fixed columns and export. Adding or moving a column means
    // changing the constants in step.
    TColumnConfigArray columns{
        EntryNumberColumn(),
        EntryDateColumn(),
        EntryMassColumn(QStringLiteral("eksploatacja instalacji"), 89, &ProducedInPlantMass),
        EntryMassColumn(QStringLiteral("poza instalacją"), 87, &ProducedOutsideMass),
        EntryMassColumn(QStringLiteral("masa [Mg]"), 70, &BdoEntryReceivedMass, received),
        TextColumn<TNewKeoElement>(
            QStringLiteral("Nr KPO(K)"), 85,
            [](const TNewKeoElement &e) { return e.type == 2 || e.type == 9 ? e.received_card.text() : QString(); }),
        EntryMassColumn(QStringLiteral("masa [Mg]"), 70, &BdoEntryManagedMass),
        EntryListColumn(QStringLiteral("R/D"), 35, 1, &BdoKeoEntryMethod),
        EntryMassColumn(QStringLiteral("masa [Mg]"), 70, &BdoEntryGivenMass, given),
        TextColumn<TNewKeoElement>(
            QStringLiteral("Nr KPO(K)"), 85,
            [](const TNewKeoElement &e) { return e.type == 7 ? e.given_card.text() : QString(); }),
        EntryListColumn(QStringLiteral("Rodzaj"), 90, 0, &BdoKeoEntryKindText),
        EntryListColumn(QStringLiteral("Instalacja"), 0, 0, [](const TNewKeoElement &e) { return e.plant_shortname; }),
        EntryListColumn(QStringLiteral("Instalacja w BDO"), 0, 0,
                        [](const TNewKeoElement &e) { return e.plant_name.text(); }),
        EntryListColumn(QStringLiteral("Gmina"), 0, 0, [](const TNewKeoElement &e) { return e.commune_text; }),
        EntryListColumn(QStringLiteral("ZSEIE"), 0, 0,
                        [](const TNewKeoElement &e) { return e.zseie ? e.zseie->GetDisplayName() : QString(); }),
        KeoDateRangeColumn(DateColumn<TNewKeoElement>(
            QStringLiteral("Utworzono"), 0, [](const TNewKeoElement &e) { return e.CreatedAt; }, true)),
        KeoDateRangeColumn(DateColumn<TNewKeoElement>(
            QStringLiteral("Zmodyfikowano"), 0,
            [](const TNewKeoElement &e) { return e.ModifiedAt.isValid() ? e.ModifiedAt : e.CreatedAt; }, true)),
        EntryBdoColumn(),
        EntryListColumn(QStringLiteral("Status"), 75, 0,
                        [](const TNewKeoElement &e) { return EntryStatusCaption(e.entry_status); }),
        EntrySelectionColumn(),
        EntryIndexColumn(),
    };
    // Alignment is set while the list is still local, because SetColumns below takes it over by
    // move.
    columns[std::size_t(bkcMethod)].Alignment = Qt::AlignCenter;
    for (int column : {bkcReceivedCard, bkcGivenCard, bkcPlant, bkcPlantInBdo, bkcCommune})
        columns[std::size_t(column)].Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    grid.SetColumns(std::move(columns));
    // The header has two rows. A cell spanning two rows stands for a single column, while a group
    // such as "Przyjęcie" spans two columns in row 0 with its own captions in row 1.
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
    // The captions are read back from the grid's model, so this has to come after SetColumns. It
    // spares repeating the texts given in the list above.
    for (int column = bkcKind; column <= bkcStatus; ++column)
        grid.SetHeaderCell(0, column, grid.Model->Columns()[std::size_t(column)].Caption, 2);
    grid.SetHeaderCell(0, bkcSelected, QStringLiteral("☐"), 2);
    grid.Header->FixedColumns = {bkcNumber, bkcSelected};

    // The button is a child of the filter row and gets no place here; ApplyWidthMode positions it
    // once the column widths are known.
    SelectElements = new QToolButton(grid.FilterRow);
    SelectElements->setObjectName(QStringLiteral("SelectElements"));
    SelectElements->setArrowType(Qt::DownArrow);
    SelectElements->setToolTip(QStringLiteral("Zaznacz wpisy"));
    SelectElements->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    SelectElements->setPopupMode(QToolButton::InstantPopup);
    auto *rules = new QMenu(SelectElements);
    // Captions are looked up by rule number, so they must follow the order of the bks constants
    // and there must be at least bksCount of them.
    static const char *const captions[] = {
        "Wytworzenia nie powiązane z KPO",      "Wytworzenia powiązane z KPO", "Wytworzenia powiązane z KPO (ex)",
        "Wytworzenia powiązane z KPO (bez ex)", "Przekazania KPO (ex)",        "Przekazania KPO (bez ex)"};
    for (int rule = 0; rule < bksCount; ++rule) {
        QAction *action = rules->addAction(QString::fromUtf8(captions[rule]));
        // The rule is captured by value, so each action keeps its own number after the loop has
        // moved on.
        connect(action, &QAction::triggered, this, [this, rule] { SelectElementsItemSelected(rule); });
        SelectionRules[std::size_t(rule)] = action;
    }
    SelectElements->setMenu(rules);
}

// Only rows that pass the filter are counted, so the balance changes with the filter and has to be
// worked out again after it.
void TBdoKeoFrame::UpdateBalance()
{
    const TBeanGridModel &model = *KeoElementListGrid->Model;
    double in = 0;
    double out = 0;
    // An absent mass is skipped because a single NaN added to a sum would turn the whole balance
    // into NaN.
    const auto add = [](double &sum, double mass) {
        if (!std::isnan(mass))
            sum += mass;
    };
    for (int row = 0; row < model.ShownCount(); ++row) {
        // The cast is unchecked: it relies on this grid holding nothing but TNewKeoElement rows.
        const auto &entry = static_cast<const TNewKeoElement &>(*model.ShownBean(row));
        add(in, ProducedInPlantMass(entry));
        add(in, ProducedOutsideMass(entry));
        add(in, BdoEntryReceivedMass(entry));
        add(out, BdoEntryManagedMass(entry));
        add(out, BdoEntryGivenMass(entry));
    }
    // Produced and received waste counts in, processed and given waste counts out. With 2
    // produced, 3 received, 1.5 processed and 1 given the balance is 2.5; it goes negative when
    // more leaves than came in.
    Balance = in - out;
    FBilans->setText(FormatGridNumber(Balance, 4));
    // The caption gives shown and total counts, for example (12/40), and leaves them out when the
    // card has no entries.
    LBilans->setText(Entries.empty()
                         ? QStringLiteral("Bilans [Mg]")
                         : QStringLiteral("Bilans (%1/%2) [Mg]").arg(model.ShownCount()).arg(Entries.size()));
}

// Sets the tick of each entry afresh, so a rule replaces the earlier selection instead of adding
// to it. It goes through Entries, not the shown rows, so entries hidden by the filter are ticked
// as well.
void TBdoKeoFrame::SelectElementsItemSelected(int rule)
{
    for (const TNewKeoElementPtr &entry : Entries) {
        const TNewKeoElement &e = *entry;
        // A link to a KPO is recognised by a filled given_card. For type 1, the "ex" and "bez ex"
        // rules split the linked entries in two: one with a card number and bdo_kpo_is_ex set
        // matches the first and not the second.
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
        // A rule without a case leaves selected false and so clears the ticks.
        default:
            break;
        }
        entry->Selected = selected;
    }
    // The ticks were changed in the beans only; refilling the grid brings them to the screen.
    FillEntryGrid();
}

void TBdoKeoFrame::ApplyWidthMode()
{
    // The base call comes first because the button's place is worked out from the column widths it
    // leaves behind.
    TBdoCardFrame::ApplyWidthMode();
    // In the filter cell of the selection column, which filters nothing.
    TBeanGrid &grid = *KeoElementListGrid;
    // The left edge is the sum of the widths of the columns before the selection column: widths of
    // 35, 70 and 89 would put it at 194.
    int selectionLeft = 0;
    for (int column = 0; column < bkcSelected; ++column)
        selectionLeft += grid.ColumnWidth(column);
    // One pixel is left free above and below: in a row 24 pixels high the button starts at 1 and
    // is 22 high.
    SelectElements->setGeometry(selectionLeft, 1, grid.ColumnWidth(bkcSelected) + 2, grid.FilterRow->height() - 2);
}

void TBdoKeoFrame::ExportButtonClick()
{
    // The list names the number, the date and the five mass columns. As they are given by
    // constant, the choice survives a change of column order.
    ExportEntryGrid(QStringLiteral("KEO"),
                    {bkcNumber, bkcDate, bkcProducedInPlant, bkcProducedOutside, bkcReceived, bkcManaged, bkcGiven},
                    QStringLiteral("bdo_keo.xls"));
}
