// The entries of the BDO KEOK card: the grid's columns and balance, the
// export, the buttons that add entries, the editor of each kind and the
// actions on the ticked entries.
#include "BdoKeokUnit.h"

#include "BaseBdoKeoElementUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoEntryState.h"
#include "BdoKeokBFUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "KeoGridExport.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// Waste collected from property owners, in its own column but outside the balance.
double CollectedMass(const TNewKeoElement &e)
{
    // A row with no collected mass returns kNoEntryMass, not 0. The column tests the value with
    // isnan and leaves such a cell blank, while a true zero still prints.
    if (e.type == 10)
        return e.community_mass;
    // A processing of collected waste shows its mass there too.
    return e.type == 3 && e.connected && e.connected_type == 1 ? e.manage_mass : kNoEntryMass;
}

QString TransferCard(const TNewKeoElement &e)
{
    // The BDO number wins; the card number typed into the entry is used only when there is none.
    return e.bdo_card_number.isEmpty() ? e.given_card.text() : e.bdo_card_number.text();
}

} // namespace

// Gives the text of the "Rodzaj" column. Some kinds are valid on this card only under a condition,
// and when it fails the cell shows an error text instead of a name, so a misplaced entry stays
// visible in the grid.
QString BdoKeokEntryKindText(const TNewKeoElement &entry)
{
    // The caller passes the number as text. For kinds 11 to 13, 18, 19 and 21 it is the kind in
    // hexadecimal: 18 shows as 0x12 and 21 as 0x15.
    const auto refused = [](const char *code) {
        return QStringLiteral("Błąd (wpis niedozwolony 0x") + QString::fromLatin1(code) + QLatin1Char(')');
    };
    switch (entry.type) {
    case 2:
        return QStringLiteral("Przyjęcie od zw.");
    case 3:
    case 4:
        return QStringLiteral("Przetworzenie");
    // has_kpo turns kinds 7, 8 and 9 into refused entries on this card.
    case 7:
        return entry.has_kpo ? refused("7") : QStringLiteral("Przekazanie KPO/KPOK");
    case 8:
        return entry.has_kpo ? refused("8") : QStringLiteral("Przekazanie os. fiz.");
    case 9:
        return entry.has_kpo ? refused("9") : QStringLiteral("Przyjęcie KPO/KPOK");
    // A collection of communal waste is accepted only with a BDO card number.
    case 10:
        return entry.bdo_card_number.isEmpty() ? refused("10") : QStringLiteral("Odebrane komunalne");
    case 11:
        return refused("B");
    case 12:
        return refused("C");
    case 13:
        return refused("D");
    case 14:
        return QStringLiteral("Wpis wew. (przesunięcie do)");
    // Kinds 18 and 21 are allowed only with has_abroad set, that is as export or import.
    case 18:
        return entry.has_abroad ? QStringLiteral("Przekazanie wywóz poza RP") : refused("12");
    case 19:
        return refused("13");
    case 21:
        return entry.has_abroad ? QStringLiteral("Przyjęcie przywóz do RP") : refused("15");
    case 22:
        return QStringLiteral("Przekazanie do zw.");
    // Other kinds, 15 for instance, get an empty cell rather than an error.
    default:
        return {};
    }
}

// Returns the frame number of the editor for an entry, or -1 when it has none; OpenEntryEditor
// stops quietly on a negative number. The BDO record has to be loaded beforehand, since the choice
// for kind 7 depends on its card.
int BdoKeokEntryEditorFrame(const TNewKeoElement &entry)
{
    // A transfer entry opens only with its BDO side.
    const bool withBdo = entry.bdo_synchronized || (entry.bdo_keok_element && entry.bdo_keok_element->Id > 0);
    switch (entry.type) {
    case 2:
        return fnBdoKeokElementExemptCollectedFrame;
    case 3:
    case 4:
        return fnBdoKeokElementProcessingFrame;
    case 7: {
        if (!withBdo)
            return -1;
        // The paper editor needs a stored card with status 0. An unsaved card has no Id yet and
        // fails this test, so AddEntryClick sets the frame itself for a new kind 7.
        const TBdoKpok *kpok = entry.bdo_keok_element ? entry.bdo_keok_element->bdo_kpok.get() : nullptr;
        // A paper card (status 0) has its own editor.
        return kpok && kpok->Id > 0 && kpok->status == 0 ? fnBdoKeokElementKpokGivenIssuedFrame
                                                         : fnBdoKeokElementKpokGivenFrame;
    }
    case 9:
        return withBdo ? fnBdoKeokElementKpokCollectedFrame : -1;
    case 10:
        return withBdo ? fnBdoKeokElementKpokReceivedFrame : -1;
    case 14:
        return fnBdoKeokElementMoveOutFrame;
    // Kinds such as 8 and 22 have a name in the grid but no editor here.
    default:
        return -1;
    }
}

// ---------------------------------------------------------------- grid

void TBdoKeokFrame::BuildColumns()
{
    TBeanGrid &grid = *KeoElementListGrid;
    // The kinds are copied into a vector because the array behind an initializer_list is gone once
    // the call ends, while the returned function lives on in the column. Rows of other kinds get
    // empty text.
    const auto massOf = [](std::initializer_list<int> kinds, double TNewKeoElement::*mass) {
        return [kinds = std::vector<int>(kinds), mass](const TNewKeoElement &e) {
            return std::find(kinds.begin(), kinds.end(), e.type) != kinds.end() ? EntryMassText(e.*mass) : QString();
        };
    };
    // Works as massOf does, for card numbers. Its lists are shorter than the mass lists, so a kind
    // 15 row shows a received mass with no card number beside it.
    const auto cardOf = [](std::initializer_list<int> kinds) {
        return [kinds = std::vector<int>(kinds)](const TNewKeoElement &e) {
            return std::find(kinds.begin(), kinds.end(), e.type) != kinds.end() ? TransferCard(e) : QString();
        };
    };
    // The order must match the kkc constants: alignment, headers and export address columns by
    // these indexes. A column inserted here without its constant would shift every one after it.
    TColumnConfigArray columns{
        EntryNumberColumn(),
        EntryDateColumn(),
        EntryMassColumn(QStringLiteral("masa"), 89, &CollectedMass,
                        [](const TNewKeoElement &e) {
                            const double mass = CollectedMass(e);
                            return std::isnan(mass) ? QString() : EntryMassText(mass);
                        }),
        TextColumn<TNewKeoElement>(QStringLiteral("Nr KPO"), 87, cardOf({10})),
        EntryMassColumn(QStringLiteral("masa [Mg]"), 70, &BdoEntryReceivedMass,
                        massOf({2, 9, 12, 15, 21}, &TNewKeoElement::received_mass)),
        TextColumn<TNewKeoElement>(QStringLiteral("Nr KPO(K)"), 94, cardOf({2, 9, 12})),
        EntryMassColumn(QStringLiteral("masa [Mg]"), 70, &BdoEntryManagedMass),
        EntryListColumn(QStringLiteral("R/D"), 35, 1, &BdoKeoEntryMethod),
        EntryMassColumn(QStringLiteral("masa [Mg]"), 70, &BdoEntryGivenMass,
                        massOf({7, 8, 13, 14, 18, 19, 22}, &TNewKeoElement::given_mass)),
        TextColumn<TNewKeoElement>(QStringLiteral("Nr KPO(K)"), 94, cardOf({7, 8, 13})),
        EntryListColumn(QStringLiteral("Rodzaj"), 90, 0, &BdoKeokEntryKindText),
        EntryListColumn(QStringLiteral("Instalacja"), 0, 0, [](const TNewKeoElement &e) { return e.plant_shortname; }),
        TextColumn<TNewKeoElement>(QStringLiteral("Kontrahent"), 0, [](const TNewKeoElement &) { return QString(); }),
        EntryListColumn(QStringLiteral("ZSEIE"), 0, 0,
                        [](const TNewKeoElement &e) { return e.zseie ? e.zseie->GetDisplayName() : QString(); }),
        EntryBdoColumn(),
        EntryListColumn(QStringLiteral("Status"), 45, 0,
                        [](const TNewKeoElement &e) { return EntryStatusCodeCaption(e.entry_status); }),
        EntrySelectionColumn(),
        EntryIndexColumn(),
    };
    // Alignment has to be set before the columns are moved into the grid below.
    for (int column : {kkcCollectedCard, kkcReceivedCard, kkcGivenCard, kkcPlant, kkcContrahent})
        columns[std::size_t(column)].Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    columns[std::size_t(kkcMethod)].Alignment = Qt::AlignCenter;
    grid.SetColumns(std::move(columns));
    // The header has two rows. A caption such as this one spans both, while the date column leaves
    // the upper cell empty and puts its caption in the lower one.
    grid.SetHeaderCell(0, kkcNumber, QStringLiteral("Lp."), 2);
    grid.SetHeaderCell(0, kkcDate, QString());
    grid.SetHeaderCell(1, kkcDate, QStringLiteral("Data"));
    const struct
    {
        int column;
        const char *upper;
        const char *left;
        const char *right;
    } pairs[] = {{kkcCollected, "Odebrane komunalne\n[Mg]", "masa", "Nr KPO"},
                 {kkcReceived, "Przyjęcie", "masa [Mg]", "Nr KPO(K)"},
                 {kkcManaged, "Przetwarzanie", "masa [Mg]", "R/D"},
                 {kkcGiven, "Przekazanie", "masa [Mg]", "Nr KPO(K)"}};
    // Each upper caption covers two columns, and the right-hand one is addressed as column + 1, so
    // a mass column must be followed directly by its card or method column. The captions are plain
    // char strings with Polish letters, hence fromUtf8.
    for (const auto &pair : pairs) {
        grid.SetHeaderCell(0, pair.column, QString::fromUtf8(pair.upper), 1, 2);
        grid.SetHeaderCell(1, pair.column, QString::fromUtf8(pair.left));
        grid.SetHeaderCell(1, pair.column + 1, QString::fromUtf8(pair.right));
    }
    // Captions are read back from the grid's model because the local array was moved from. The
    // loop relies on the constants from kkcKind to kkcStatus being consecutive.
    for (int column = kkcKind; column <= kkcStatus; ++column)
        grid.SetHeaderCell(0, column, grid.Model->Columns()[std::size_t(column)].Caption, 2);
    grid.SetHeaderCell(0, kkcSelected, QStringLiteral("☐"), 2);
    grid.Header->FixedColumns = {kkcNumber, kkcSelected};
}

void TBdoKeokFrame::UpdateBalance()
{
    // Received less processed less transferred: the waste collected from
    // property owners stays out of it, as the card's stock leaves it out.
    const TBeanGridModel &model = *KeoElementListGrid->Model;
    // Sums the rows the grid shows, not all entries, so the result changes with a filter. With 10
    // received, 4 processed and 2.5 transferred the balance is 3.5.
    double balance = 0;
    // Missing masses are NaN and must be skipped, since adding a single one would turn the whole
    // balance into NaN.
    const auto add = [&balance](double mass, int sign) {
        if (!std::isnan(mass))
            balance += sign * mass;
    };
    for (int row = 0; row < model.ShownCount(); ++row) {
        const auto &entry = static_cast<const TNewKeoElement &>(*model.ShownBean(row));
        add(BdoEntryReceivedMass(entry), 1);
        add(BdoEntryManagedMass(entry), -1);
        add(BdoEntryGivenMass(entry), -1);
    }
    Balance = balance;
    FBilans->setText(FormatGridNumber(Balance, 4));
    // The label tells how much of the list the figure covers: 12 rows shown out of 40 entries
    // gives "Bilans (12/40) [Mg]".
    LBilans->setText(Entries.empty()
                         ? QStringLiteral("Bilans [Mg]")
                         : QStringLiteral("Bilans (%1/%2) [Mg]").arg(model.ShownCount()).arg(Entries.size()));
}

void TBdoKeokFrame::ExportButtonClick()
{
    ExportEntryGrid(QStringLiteral("KEOK"), {kkcNumber, kkcDate, kkcCollected, kkcReceived, kkcManaged, kkcGiven},
                    QStringLiteral("bdo_keok.xls"));
}

// ---------------------------------------------------------------- footer

void TBdoKeokFrame::BuildFooterButtons()
{
    // The number given to AddEntryClick is the kind of the new entry, and the kind in turn decides
    // which editor opens.
    AddExemptCollectedBtn = FooterButton(QStringLiteral("Przyjęcie od zw. z ewidencji"), [this] { AddEntryClick(2); });
    KeoElementProcessingButton = FooterButton(QStringLiteral("Przetwarzanie"), [this] { AddEntryClick(4); });
    KeoElementDepMoveOutCollectButton =
        FooterButton(QStringLiteral("Przesunięcie na KEO"), [this] { AddEntryClick(14); });
    AddGivenKpokIssuedBtn = FooterButton(QStringLiteral("Przekazanie KPOK papier."), [this] { AddEntryClick(7); });
    QMenu *menu = SelectedActionMenu;
    MoveKeoMenu = MenuItem(menu, QStringLiteral("Przesuń przyjęte na KEO"), [this] { MoveKeoMenuClick(); });
    DeleteKeoElementMenu = MenuItem(menu, QStringLiteral("Usuń wpisy"), [this] { DeleteKeoElementMenuClick(); });
    DeleteKeoElementLocalMenu =
        MenuItem(menu, QStringLiteral("Usuń wpisy tylko w programie"), [this] { DeleteKeoElementLocalMenuClick(); });
    CreateProcessingFromSelectedMenu = MenuItem(menu, QStringLiteral("Utwórz przetworzenie z przyjętych"),
                                                [this] { CreateProcessingFromSelectedMenuClick(); });
    CorrectEntryBtn = new QPushButton(QStringLiteral("Skoryguj wpisy"), FooterGB);
    CorrectEntryBtn->setObjectName(QStringLiteral("CorrectEntryBtn"));
    SetTag(CorrectEntryBtn, 1);
    // Placed relative to SelectedActionBtn, which must already have its position. With that button
    // at x = 500 this one runs from 370 to 490, leaving a gap of 10.
    CorrectEntryBtn->setGeometry(SelectedActionBtn->x() - 130, 22, 120, 30);
    // The button is the menu's parent because QPushButton::setMenu does not take ownership.
    auto *corrections = new QMenu(CorrectEntryBtn);
    MergeProducedByDateAndMassMenu =
        MenuItem(corrections, QStringLiteral("Przenieś przyjęcia od osób fizycznych na KEO"),
                 [this] { MergeProducedByDateAndMassClick(); });
    CorrectEntryBtn->setMenu(corrections);
}

// ---------------------------------------------------------------- adding and opening

TNewKeoElementPtr TBdoKeokFrame::NewMoveOut()
{
    // Builds a kind 14 entry with a kind 15 pair of the same date, both in memory only. The pair
    // has no card or mass yet; on the first save the editor makes a new pair from the card chosen
    // there.
    const TNewKeoElementPtr entry = NewCardEntry(14);
    auto moveIn = std::make_shared<TNewKeoElement>();
    moveIn->type = 15;
    moveIn->date = entry->date;
    moveIn->entry_status = besNew;
    entry->moved_to = moveIn;
    return entry;
}

void TBdoKeokFrame::AddEntryClick(int kind)
{
    // An entry belongs to a stored card, so a card without an Id cannot take one.
    if (!Card || Card->Id == 0) {
        MainServices().ShowInfo(QStringLiteral("Przed dodaniem wpisu w ewidencji należy zapisać KEOK"));
        return;
    }
    // Nothing is stored in this method: the entry is held in NewEntry and shown in the editor,
    // whose save writes it.
    TNewKeoElementPtr entry = kind == 14 ? NewMoveOut() : NewCardEntry(kind);
    int frame = BdoKeokEntryEditorFrame(*entry);
    if (kind == 7) {
        // A transfer on a paper card: its BDO record and the local card.
        const TWorkingContext &context = WorkingContext();
        auto record = std::make_shared<TBdoKeokElement>();
        record->element_type = 1;
        record->date = entry->date.date();
        auto kpok = std::make_shared<TBdoKpok>();
        // Starting values; saving in the editor overwrites the planned date with the date entered
        // there.
        kpok->planned_date = kpok->approved_date = entry->date;
        kpok->sender_type = 255;
        kpok->receiver_type = 0;
        kpok->role = 0;
        kpok->mode = 1;
        kpok->version = 2;
        kpok->transport_type = 0;
        // The company, department and period come from the working context, while the waste code
        // and commune come from the open card.
        kpok->company = context.CurrentCompany;
        kpok->department = context.CurrentDepartment;
        kpok->period = context.CurrentPeriod;
        kpok->wastecode = Card->wastecode;
        kpok->commune = Card->commune;
        // Status 0 is what marks the card as paper: once stored, it makes BdoKeokEntryEditorFrame
        // open the same editor again.
        kpok->status = 0;
        record->bdo_kpok = kpok;
        entry->bdo_keok_element = record;
        frame = fnBdoKeokElementKpokGivenIssuedFrame;
    }
    SelectEntry(nullptr);
    NewEntry = entry;
    OpenEntryEditor(frame, entry);
}

void TBdoKeokFrame::EditKeoElementBtnClick()
{
    if (!SelectedEntry) {
        // The flag is normally cleared by OpenEntryEditor, which this path does not reach. Left
        // set, it would make the next editor opened replace the current one.
        NavigatingEntries = false;
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
        return;
    }
    const TNewKeoElementPtr entry = SelectedEntry;
    // Loads into the selected entry itself, not a copy.
    ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
    // Must come before the editor is chosen, because the choice looks at the Id and status of the
    // card held by this record.
    if (entry->bdo_keok_element && entry->bdo_keok_element->Id > 0)
        BdoKeokBFInstance()->LoadBdoKeokElement(*entry->bdo_keok_element);
    OpenEntryEditor(BdoKeokEntryEditorFrame(*entry), entry);
}

void TBdoKeokFrame::OpenEntryEditor(int frame, const TNewKeoElementPtr &entry)
{
    // The flag serves one opening only. It is read and cleared before the early return, so
    // stepping onto an entry without an editor does not leave it set for a later click.
    const bool replace = NavigatingEntries;
    NavigatingEntries = false;
    if (frame < 0)
        return;
    TBeanEditFrame *editor = OpenKeoEntryEditor(frame, replace, m_contrahentsStale);
    if (!editor)
        return;
    ShowInEditor(*editor, entry);
}

// ---------------------------------------------------------------- ticked entries

void TBdoKeokFrame::MoveKeoMenuClick()
{
    const TNewKeoElementList ticked = TickedOrTell(QStringLiteral("Należy zaznaczyć pozycje do przesunięcia"));
    if (ticked.empty())
        return;
    // Every ticked entry has to be of kind 9; a single other one stops the whole action.
    if (!std::all_of(ticked.begin(), ticked.end(), [](const TNewKeoElementPtr &entry) { return entry->type == 9; })) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać tylko przyjęcia przez KPOK"));
        return;
    }
    double mass = 0;
    QString cards;
    // Adds up the masses and lists the card numbers one to a line, so receipts of 1.2 and 0.8 give
    // a move of 2.0 with two lines in its comment.
    for (const TNewKeoElementPtr &entry : ticked) {
        mass += entry->received_mass;
        cards += TransferCard(*entry) + QStringLiteral("\r\n");
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy utworzyć przesunięcie dla %1 przyjęć?").arg(ticked.size())) !=
        mrYes)
        return;
    if (!Card || Card->Id == 0)
        return;
    const TNewKeoElementPtr entry = NewMoveOut();
    // Only the total and the card list carry over; the ticked receipts are neither changed nor
    // linked to the move. The move is not stored until the user picks a KEO card in the editor and
    // saves, and that save keeps at most 255 characters of the comment.
    entry->given_mass = mass;
    entry->comment = cards;
    SelectEntry(nullptr);
    NewEntry = entry;
    OpenEntryEditor(fnBdoKeokElementMoveOutFrame, entry);
}

void TBdoKeokFrame::CreateProcessingFromSelectedMenuClick()
{
    const TNewKeoElementList ticked = TickedOrTell(QStringLiteral("Należy zaznaczyć pozycje do przetworzenia"));
    if (ticked.empty())
        return;
    // Both kinds of receipt may be mixed, those of kind 2 and those of kind 9, as each keeps its
    // mass in received_mass.
    if (!std::all_of(ticked.begin(), ticked.end(),
                     [](const TNewKeoElementPtr &entry) { return entry->type == 2 || entry->type == 9; })) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać tylko przyjęcia odpadów"));
        return;
    }
    double mass = 0;
    for (const TNewKeoElementPtr &entry : ticked)
        mass += entry->received_mass;
    if (MainServices().AskYesNo(QStringLiteral("Czy utworzyć przetworzenie dla %1 przyjęć?").arg(ticked.size())) !=
        mrYes)
        return;
    if (!Card || Card->Id == 0)
        return;
    const TNewKeoElementPtr entry = NewCardEntry(4);
    // The sum of the receipts is only a starting value in the editor, and the new entry keeps no
    // reference to the receipts it came from.
    entry->manage_mass = mass;
    SelectEntry(nullptr);
    NewEntry = entry;
    OpenEntryEditor(fnBdoKeokElementProcessingFrame, entry);
}

void TBdoKeokFrame::MergeProducedByDateAndMassClick()
{
    if (!Card || Card->Id == 0)
        return;
    bool moved = false;
    // The KEO cards of the code, in the list's order: the first takes the receipts.
    for (const TKeoPtr &keo : CachedList<TKeo>(clkKeoCards)) {
        // Codes are compared by Id, since the cached card and the open one may hold separate
        // objects for the same code.
        if (IdOf(keo->wastecode) != IdOf(Card->wastecode))
            continue;
        BdoKeokBFInstance()->MovePersonReceiptsToKeo(*Card, *keo);
        // The grid is not reloaded here, so the message asks the user to refresh the card.
        MainServices().ShowInfo(QStringLiteral("Wpisy zostały przeniesione. Należy odświeżyć KEOK"));
        moved = true;
    }
    // Reached with no matching KEO card. The open card may lack a waste code, in which case the
    // message ends without one.
    if (!moved)
        MainServices().ShowInfo(QStringLiteral("Brak KEO dla kodu ") +
                                (Card->wastecode ? Card->wastecode->code.text() : QString()));
}
