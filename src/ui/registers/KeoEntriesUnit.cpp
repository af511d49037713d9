// The entries of the KEO card: the buttons that make them, the editor of
// each kind, what the editors report back, the order by date and deletion.
#include "KeoUnit.h"

#include "BaseKeoElementUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "KeoBFUnit.h"
#include "KeoGridExport.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace {

// A row is looked up by its TKeoEntryButton value: BuildEntrySection takes the caption from it as
// UTF-8, and EntryButtonClick copies Kind into the new entry's type.
struct TEntryButtonInfo
{
    const char *Caption;
    int Kind;
};
// The rows must stay in the order of TKeoEntryButton, as must the `offered` array in
// UpdateEntryButtons, because both are read by position. For example the row "Przekazanie osobie
// fiz." gives an entry of type 8, which EntryEditorFrame sends to frame 134.
const TEntryButtonInfo kEntryButtons[kebCount] = {{"Wytworzenie", 1},
                                                  {"Przyjęcie", 9},
                                                  {"Przyjęcie ZSEiE", 12},
                                                  {"Odbiór komunalnych", 10},
                                                  {"Przetworzenie", 4},
                                                  {"Przekazanie", 7},
                                                  {"Przekazanie ZSEiE", 13},
                                                  {"Przekazanie osobie fiz.", 8},
                                                  {"Przesunięcie do oddziału", 14},
                                                  {"Części do ponownego użycia", 5}};

// Type-filter items that follow the offered buttons.
constexpr int kFilterKpoOrg = 5;
// These are positions in TypeFilterItems, so a new filter item put before them shifts them. Item 6
// lies between them and keeps its visibility in UpdateEntryButtons.
constexpr int kFilterReceivedZseie = 7;
constexpr int kFilterKpoZseie = 8;
constexpr int kFilterCommunity = 9;

// Why an entry may not be deleted here; `silent` without a message.
QString DeletionRefusal(const TKeoElement &e, bool &refused)
{
    // Set first, so that each early return below counts as a refusal; it is cleared once all the
    // checks have passed. The caller has to test `refused` and not the text, since an empty text
    // comes back both from a silent refusal and from a permitted deletion.
    refused = true;
    // Within connected_type 3 just the types 1, 7 and 14 are answered here; another type goes on
    // to the checks below. A type 4 entry with connected_type 3, for instance, ends in the silent
    // refusal of the processing branch.
    if (e.connected && e.connected_type == 3) {
        if (e.type == 1)
            return QStringLiteral("Odpady wytworzone należy usuwać w edycji KPO zbiorowego.");
        if (e.type == 7)
            return QStringLiteral("Odpady przekazane na zbiorowym KPO należy usuwać w edycji KPO zbiorowego.");
        if (e.type == 14)
            return QStringLiteral("Odpady przekazane do innego oddziału należy usuwać w edycji KPO zbiorowego.");
    }
    if (e.type == 1 && (e.produced_type == 3 || e.produced_type == 4))
        return QStringLiteral("Odpady wytworzone w wyniku przetwarzania należy usuwać w edycji przetwarzania.");
    // A connected processing entry is refused whatever its connected_type: 1 and 2 tell the user
    // where to delete it, another value returns an empty text with `refused` still true.
    if ((e.type == 3 || e.type == 4) && e.connected) {
        if (e.connected_type == 1)
            return QStringLiteral("Przetworzone odpady komunalne należy usuwać na KEO gminy.");
        if (e.connected_type == 2)
            return QStringLiteral("Demontaż pojazdu należy usuwać w zakładce stacja demontażu.");
        return {};
    }
    if (e.type == 6)
        return QStringLiteral("Przyjęcie metali należy usuwać z listy formularzy przyjęcia metali.");
    // Looks at a linked record, so the entry's details have to be loaded before this function is
    // called. A linked record with Id 0 does not block the deletion.
    if (e.type == 9 && e.cfsg_processing_element && e.cfsg_processing_element->Id > 0)
        return QStringLiteral("Nie można usunąć przyjęcia, dla którego jest przetworzenie");
    if (e.type == 15)
        return QStringLiteral(
            "Odpady przesunięte z innego oddziału należy usuwać z KEO, na której dokonano przesunięcia.");
    if (e.type == 18 || e.type == 21)
        return QStringLiteral("Odpady z załącznika nr 7 należy usuwać w edycji tego dokumentu.");
    if (e.type == 20)
        return QStringLiteral(
            "Odpady przesunięte do przetwarzania z należy usuwać z KEO gminy, na której dokonano przesunięcia.");
    refused = false;
    return {};
}

// The question before an entry goes; `received` and `given` are the numbers the grid showed.
QString DeletionQuestion(const TKeoElement &e, const QString &received, const QString &given)
{
    // The types 6, 15, 18, 20 and 21 have no question because DeletionRefusal stops them before
    // the user is asked.
    switch (e.type) {
    case 1:
        return QStringLiteral("Czy na pewno usunąć wytworzenie odpadów?");
    case 2:
    case 9:
    case 11:
    case 12:
        return QStringLiteral("Czy na pewno usunąć przyjęcie <sel>") + received + QStringLiteral("</sel>?");
    case 3:
    case 4:
        return QStringLiteral("Czy na pewno usunąć przetworzenie partii <sel>") +
               (e.part_nr ? e.part_nr->name.text() : QString()) + QStringLiteral("</sel>?");
    case 7:
    case 8:
    case 13:
        // The number on the card itself comes first; the number from the grid stands in when the
        // entry has no card or the card's number is empty.
        return QStringLiteral("Czy na pewno usunąć KPO nr <sel>") +
               (e.kpo && !e.kpo->number.isEmpty() ? e.kpo->number.text() : given) + QStringLiteral("</sel>?");
    case 10:
        return QStringLiteral("Czy na pewno usunąć odebrane odpady komunalne?");
    case 14:
        return QStringLiteral("Czy na pewno usunąć przesunięcie odpadów?");
    default:
        return {};
    }
}

} // namespace

// The card's own period wins over the working one, so an entry added to a card of another period
// is dated from that card's period. With neither period the current date and time are used.
QDateTime NewEntryDate(const TKeo &card)
{
    const TPeriodPtr &period = card.period ? card.period : WorkingContext().CurrentPeriod;
    if (!period)
        return QDateTime::currentDateTime();
    return DefaultEntryDate(PeriodSpanOf(*period, WorkingContext().CurrentSemester), false, 0);
}

// The date of issue starts equal to the card's date, and department and period come from the KEO
// card. The waste code is left to the caller: EntryButtonClick sets it for the ordinary and the
// "Z" cards, but not for the two ZSEiE kinds.
TKpoPtr NewEntryKpo(const TKeo &card, int kpoType, int origin, const QDateTime &date)
{
    auto kpo = std::make_shared<TKpo>();
    kpo->kpo_type = kpoType;
    kpo->kpo_origin = origin;
    kpo->date = date;
    kpo->signature_date = date;
    kpo->department = card.department;
    kpo->period = card.period;
    return kpo;
}

void TKeoFrame::BuildEntrySection()
{
    EntryButtonsGroup = new QGroupBox(QStringLiteral("Wpisy"), MainPanel);
    EntryButtonsGroup->resize(1060, 62);
    for (int button = 0; button < kebCount; ++button) {
        auto *b = new QPushButton(QString::fromUtf8(kEntryButtons[button].Caption), EntryButtonsGroup);
        SetTag(b, 1);
        b->resize(b->sizeHint().width() + 16, 30);
        // The buttons are all made at the same place; UpdateEntryButtons later spreads the offered
        // ones along the row.
        b->move(8, 22);
        // The lambda needs its own copy of the button's value, since the loop counter changes and
        // is gone by the time of a click.
        const auto which = TKeoEntryButton(button);
        connect(b, &QPushButton::clicked, this,
                [this, which] { RunButtonHandler([this, which] { EntryButtonClick(which); }); });
        EntryButtons[std::size_t(button)] = b;
    }
    EntryButtons[kebParts]->hide();
    EditKeoElementBtn = new QPushButton(QStringLiteral("Edytuj"), EntryButtonsGroup);
    DeleteKeoElementBtn = new QPushButton(QStringLiteral("Usuń"), EntryButtonsGroup);
    for (QPushButton *b : {EditKeoElementBtn, DeleteKeoElementBtn}) {
        SetTag(b, 1);
        b->setGeometry(0, 22, 80, 30);
    }
    connect(EditKeoElementBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { EditKeoElementBtnClick(); }); });
    connect(DeleteKeoElementBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { DeleteKeoElementBtnClick(); }); });
}

// ---------------------------------------------------------------- buttons

void TKeoFrame::UpdateEntryButtons()
{
    // Works without a card too: `code` is then null and `year` 0, so the buttons and filter items
    // that depend on the waste code are hidden. `code` being set implies that `card` is, which is
    // why card->period can be read after it.
    const TKeo *card = Card.get();
    const TWasteCode *code = card ? card->wastecode.get() : nullptr;
    const int year = card && card->period ? PeriodYear(*card->period) : 0;
    const bool listDecree = code && card->period && !code->ListDecreesForYear(*card->period).empty();
    const bool battery = code && code->battery;
    const bool communal = code && code->communal && (year == 2011 || year == 2012);
    const bool zseie = code && code->zseie;
    // The captions are set before the layout below, because the widths are measured from the
    // current texts.
    EntryButtons[kebReceived]->setText(battery ? QStringLiteral("Przyjęcie baterii") : QStringLiteral("Przyjęcie"));
    EntryButtons[kebKpo]->setText(battery ? QStringLiteral("Przekazanie baterii") : QStringLiteral("Przekazanie"));
    const bool offered[kebCount] = {true, true, zseie, communal, true, true, zseie, listDecree, true, false};
    int left = 8;
    for (int button = 0; button < kebCount; ++button) {
        QPushButton *b = EntryButtons[std::size_t(button)];
        b->setVisible(offered[button]);
        // A hidden button takes no room in the row, so the next offered one moves up to its place.
        if (!offered[button])
            continue;
        // Example: a first caption 60 pixels wide gives a button of 84 at x = 8, and the next
        // button starts at 8 + 84 + 10 = 102.
        b->resize(b->fontMetrics().horizontalAdvance(b->text()) + 24, b->height());
        b->move(left, b->y());
        left += b->width() + 10;
    }
    // The filter items follow the same flags as their buttons, so a type that cannot be added on
    // this card is not offered as a filter either.
    TypeFilterItems[kFilterKpoOrg]->setVisible(listDecree);
    TypeFilterItems[kFilterReceivedZseie]->setVisible(zseie);
    TypeFilterItems[kFilterKpoZseie]->setVisible(zseie);
    TypeFilterItems[kFilterCommunity]->setVisible(communal);
}

bool TKeoFrame::CanAddEntry()
{
    // Id 0 marks a card not yet stored. The entry is tied to its card by Id (see OwnsEntry), so
    // the card has to have one first.
    if (Card && Card->Id != 0)
        return true;
    MainServices().ShowInfo(QStringLiteral("Przed dodaniem wpisu w ewidencji należy zapisać KEO"));
    return false;
}

void TKeoFrame::EntryButtonClick(TKeoEntryButton button)
{
    if (!CanAddEntry())
        return;
    auto entry = std::make_shared<TKeoElement>();
    entry->type = kEntryButtons[button].Kind;
    entry->date = NewEntryDate(*Card);
    entry->keo = Card;
    // Common fields are set above; here each kind gets its own. The cards differ in type (1 for
    // the receipts, 0 for the transfers) and in origin: 0 ordinary transfer, 1 receipt, 2 ZSEiE
    // transfer, 3 ZSEiE receipt, 4 transfer under the list decree. Buttons without a case keep the
    // common fields.
    switch (button) {
    case kebProduce:
    case kebDepMove:
        entry->method_type = 1;
        break;
    case kebReceived:
        entry->purpose = DefaultReceivedPurpose;
        entry->kpo = NewEntryKpo(*Card, 1, 1, entry->date);
        entry->kpo->transport_type = -1;
        entry->kpo->wastecode = Card->wastecode;
        break;
    case kebKpo:
    case kebKpoOrg:
        entry->kpo = NewEntryKpo(*Card, 0, button == kebKpo ? 0 : 4, NewEntryDate(*Card));
        entry->kpo->wastecode = Card->wastecode;
        if (button == kebKpoOrg) {
            entry->kpo->no_obligation = true;
            entry->kpo->number = QStringLiteral("Z");
        }
        break;
    case kebKpoZseie:
        entry->kpo = NewEntryKpo(*Card, 0, 2, NewEntryDate(*Card));
        entry->kpo->zseie = true;
        break;
    case kebReceivedZseie:
        entry->purpose = DefaultReceivedPurpose;
        entry->kpo = NewEntryKpo(*Card, 1, 3, entry->date);
        entry->kpo->zseie = true;
        entry->kpo->transport_type = -1;
        break;
    case kebProcessing:
        entry->part_nr = std::make_shared<TPartNr>();
        entry->part_nr->name = NextFreePartNrName();
        entry->method_type = 0;
        entry->has_disposal_method = false;
        break;
    default:
        break;
    }
    // The new entry is not in the card's list yet, so the old selection is dropped before the
    // editor opens; it joins the list through EntryAdded.
    UnmarkGridRow(*KeoElementListGrid, SelectedIndex, SelectedRow);
    SelectedEntry.reset();
    OpenEntryEditor(EditorFrameOf(*entry), entry);
}

// ---------------------------------------------------------------- editors

int TKeoFrame::EntryEditorFrame(const TKeoElement &entry)
{
    // The result is the number of the frame to open, or -1 for a type without an editor, which
    // OpenEntryEditor takes as nothing to do.
    switch (entry.type) {
    case 1:
        // An entry a processing batch produced.
        return entry.part_nr ? 160 : 129;
    case 2:
    case 6:
        return 142;
    case 3:
    case 4:
        return 131;
    case 7:
        return 133;
    case 8:
        return 134;
    case 9:
        return 130;
    case 10:
        return 137;
    case 11:
    case 12:
        return 138;
    case 13:
        return 139;
    case 14:
        return 140;
    case 15:
        return 141;
    case 17:
        return 255;
    case 18:
    case 21:
        return 269;
    case 20:
        return 343;
    default:
        return -1;
    }
}

bool TKeoFrame::EntryEditorReportsSave(int kind)
{
    // For the types not listed OpenEntryEditor clears OnSaved, so a save in their editors does not
    // run EntryEditorSaved.
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
        return true;
    default:
        return false;
    }
}

void TKeoFrame::OpenEntryEditor(int frame, const TKeoElementPtr &entry)
{
    // The flag holds for one opening. It is read and cleared before the early returns, otherwise a
    // later click on "Edytuj" would replace a frame instead of opening one.
    const bool replace = NavigatingEntries;
    NavigatingEntries = false;
    if (frame < 0)
        return;
    TBeanEditFrame *editor = OpenKeoEntryEditor(frame, replace, m_contrahentsStale);
    OpenedEditor = frame;
    if (!editor)
        return;
    // OnSaved is assigned in both cases, so a callback set for an earlier entry cannot stay on the
    // editor. This is done before ShowBean, so the editor already has the right callback when it
    // shows the entry.
    if (EntryEditorReportsSave(entry->type))
        editor->OnSaved = [this] { EntryEditorSaved(); };
    else
        editor->OnSaved = nullptr;
    editor->ShowBean(entry);
}

void TKeoFrame::EditKeoElementBtnClick()
{
    if (!SelectedEntry) {
        // OpenEntryEditor, which normally clears the flag, is not reached on this path, so it is
        // cleared here; the same goes for the return on a negative frame below.
        NavigatingEntries = false;
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć element na liście"));
        return;
    }
    const TKeoElementPtr entry = SelectedEntry;
    TDataDao &dao = *DataDao();
    // The details come first, because the checks for the card and the fpom record below read the
    // loaded entry. Those two are fetched just when they have a stored Id.
    dao.LoadKeoElementDetails(entry, true);
    if (entry->kpo && entry->kpo->Id > 0)
        dao.GetKpo(entry->kpo);
    if (entry->fpom && entry->fpom->Id > 0)
        dao.GetFpom(entry->fpom);
    const int frame = EditorFrameOf(*entry);
    if (frame < 0) {
        NavigatingEntries = false;
        return;
    }
    OpenEntryEditor(frame, entry);
}

// ---------------------------------------------------------------- what the editors report

bool TKeoFrame::OwnsEntry(const TKeoElement &entry) const
{
    // Compared by Id and not by pointer, so an entry whose `keo` is another object for the same
    // stored card counts as owned.
    return Card && entry.keo && entry.keo->Id == Card->Id;
}

void TKeoFrame::ReloadActivityFlags()
{
    // In activity modes 0 to 2 the flags follow the entries and the permits.
    DataDao()->LoadKeoCardContent(Card, false);
    ShowActivityFlags();
}

void TKeoFrame::SelectEntry(const TKeoElementPtr &entry)
{
    SelectedEntry = entry;
    // The search is by pointer, so callers should pass the object in the list and not a copy with
    // the same Id. A miss gives the list's size, e.g. 3 for three entries, which the check below
    // turns into -1.
    SelectedIndex =
        entry ? int(std::find(Card->entries.begin(), Card->entries.end(), entry) - Card->entries.begin()) : -1;
    if (SelectedIndex >= int(Card->entries.size()))
        SelectedIndex = -1;
    KeoElementListGrid->Model->SetSelectedId(entry ? entry->Id : -1);
    // The row is looked up in the grid by Id, so the grid must have been filled with the entry
    // before this call.
    SelectedRow = entry ? GridRowOfId(*KeoElementListGrid, entry->Id) : 0;
}

void TKeoFrame::RepositionEntry(int index, bool added)
{
    MoveEntryToItsDate(Card->entries, index, added, [](const TKeoElement &entry) { return entry.date; });
}

void TKeoFrame::EntryAdded(const TKeoElementPtr &entry)
{
    if (!entry || !OwnsEntry(*entry))
        return;
    ReloadActivityFlags();
    // The card lists the entry without owning it twice over.
    entry->keo.ListIn(Card);
    Card->entries.push_back(entry);
    // The entry was appended, so its index is the last one; from there it is moved to its place by
    // date. The grid is filled after that and the selection set last, since SelectEntry needs the
    // final order and rows.
    RepositionEntry(int(Card->entries.size()) - 1, true);
    FillEntryGrid();
    SelectEntry(entry);
}

void TKeoFrame::EntryChanged(const TKeoElementPtr &entry)
{
    if (!entry || !OwnsEntry(*entry))
        return;
    const auto listedIndex = [this, id = entry->Id] {
        const auto it = std::find_if(Card->entries.begin(), Card->entries.end(),
                                     [id](const TKeoElementPtr &listed) { return listed->Id == id; });
        return it == Card->entries.end() ? -1 : int(it - Card->entries.begin());
    };
    // The editor may hand back another object than the listed one, so the entry is looked up by
    // Id.
    const int index = listedIndex();
    if (index >= 0) {
        const TKeoElementPtr &listed = Card->entries[std::size_t(index)];
        // When the objects differ, the listed one stays in the list and takes over just the date,
        // which decides its place, and the produced mass.
        if (listed != entry) {
            listed->date = entry->date;
            listed->produced_mass = entry->produced_mass;
        }
        if (Card->entries.size() > 1)
            RepositionEntry(index, false);
    }
    FillEntryGrid();
    // Looked up again because the move by date may have changed the index. The listed object is
    // selected, not the reported one; if the entry is not listed, the selection is cleared.
    const int moved = listedIndex();
    SelectEntry(moved >= 0 ? Card->entries[std::size_t(moved)] : nullptr);
}

void TKeoFrame::EntryRemoved(const TKeoElementPtr &entry)
{
    if (!entry || !OwnsEntry(*entry))
        return;
    const auto it = std::find_if(Card->entries.begin(), Card->entries.end(),
                                 [&](const TKeoElementPtr &listed) { return listed->Id == entry->Id; });
    // Hold() has to run before the erase, which invalidates the iterator. `entry` may itself be a
    // reference to the erased list slot, as when DeleteKeoElementBtnClick calls this, so it must
    // not be read after the erase.
    if (it != Card->entries.end()) {
        (*it)->keo.Hold();
        Card->entries.erase(it);
    }
    m_indexes.clear();
    ReloadActivityFlags();
    // Clears the selection but does not refill the grid; the caller does that, once for all the
    // entries it removes.
    SelectedEntry.reset();
    SelectedIndex = -1;
    SelectedRow = 0;
    KeoElementListGrid->Model->SetSelectedId(-1);
}

void TKeoFrame::NavigateEntries(quint16 key)
{
    // Makes the next editor take the place of the current one instead of opening on top of it;
    // OpenEntryEditor consumes the flag.
    NavigatingEntries = true;
    HandleGridNavigationKey(key, *KeoElementListGrid, SelectedEntry ? SelectedEntry->Id : -1,
                            [this](int row) { SelectEntryRow(row); });
    // The result of the key is not tested: whichever entry is selected afterwards is opened, in
    // the same way as with the button "Edytuj".
    RunButtonHandler([this] { EditKeoElementBtnClick(); });
}

void TKeoFrame::EntryEditorSaved()
{
    // Kept in a local pointer across the refill, then selected again so that index and row match
    // the refilled grid. A null selection is fine: SelectEntry then clears the marks.
    const TKeoElementPtr selected = SelectedEntry;
    FillEntryGrid();
    SelectEntry(selected);
}

// ---------------------------------------------------------------- deletion

void TKeoFrame::DeleteKeoElementBtnClick()
{
    if (!SelectedEntry) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć pozycję na liście"));
        return;
    }
    // A pointer of its own keeps the entry alive, because EntryRemoved resets SelectedEntry. The
    // two numbers are copied before the details are loaded, so the question names what the user
    // saw in the grid.
    const TKeoElementPtr entry = SelectedEntry;
    const QString received = entry->received_card;
    const QString given = entry->given_card;
    // Has to come before DeletionRefusal, which decides from the loaded details, such as a linked
    // processing record.
    DataDao()->LoadKeoElementDetails(entry, true);
    bool refused = false;
    const QString refusal = DeletionRefusal(*entry, refused);
    if (refused) {
        if (!refusal.isEmpty())
            MainServices().ShowInfo(refusal);
        return;
    }
    if (MainServices().AskYesNo(DeletionQuestion(*entry, received, given)) != mrYes)
        return;
    // One deletion may take several entries with it, so the service returns the Ids of those
    // removed. The list is changed after this call, so a failure thrown by it leaves the list as
    // it was.
    const std::vector<int> removed = ServiceInstance<TKeoBF>()->DeleteKeoEntry(*entry);
    // Stored: the card's list follows.
    for (int id : removed) {
        // Searched anew for each Id, as the previous removal shifted the list. An Id that is not
        // on this card is passed over.
        const auto it = std::find_if(Card->entries.begin(), Card->entries.end(),
                                     [id](const TKeoElementPtr &listed) { return listed->Id == id; });
        if (it != Card->entries.end())
            EntryRemoved(*it);
    }
    FillEntryGrid();
}

bool TKeoFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == KeoElementListGrid->View && event->type() == QEvent::KeyPress) {
        // Enter opens the editor and is consumed. For the arrows, Home and End the result of the
        // navigation decides whether the grid still gets the key; the other keys go on to the base
        // class.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            RunButtonHandler([this] { EditKeoElementBtnClick(); });
            return true;
        case Qt::Key_Down:
            return HandleGridNavigationKey(vkDown, *KeoElementListGrid, SelectedEntry ? SelectedEntry->Id : -1,
                                           [this](int row) { SelectEntryRow(row); });
        case Qt::Key_Up:
            return HandleGridNavigationKey(vkUp, *KeoElementListGrid, SelectedEntry ? SelectedEntry->Id : -1,
                                           [this](int row) { SelectEntryRow(row); });
        case Qt::Key_Home:
            return HandleGridNavigationKey(vkHome, *KeoElementListGrid, SelectedEntry ? SelectedEntry->Id : -1,
                                           [this](int row) { SelectEntryRow(row); });
        case Qt::Key_End:
            return HandleGridNavigationKey(vkEnd, *KeoElementListGrid, SelectedEntry ? SelectedEntry->Id : -1,
                                           [this](int row) { SelectEntryRow(row); });
        default:
            break;
        }
    }
    if (watched == Label10 && event->type() == QEvent::MouseButtonRelease) {
        // "Rodzaj" opens the type filter.
        KeoElementTypeFilter->showMenu();
        return true;
    }
    return TBeanEditFrame::eventFilter(watched, event);
}

TBeanEditFrame *OpenKeoEntryEditor(int frame, bool replace, bool &contrahentsStale)
{
    // The contractors are reloaded before the frame opens, so the editor starts with the current
    // list. The caller's flag is cleared after the reload, so it stays set if the reload throws.
    if (contrahentsStale) {
        ReloadCachedList(clkContrahents);
        contrahentsStale = false;
    }
    if (replace)
        MainServices().ReplaceChildFrame(frame);
    else
        MainServices().OpenChildFrame(frame);
    // Null when the top frame is missing or is not a bean editor; OpenEntryEditor checks for that
    // before using it.
    auto *editor = dynamic_cast<TBeanEditFrame *>(MainServices().TopFrame());
    if (editor) {
        // The editor is opened from the card and not from a list frame, so both links are cleared
        // to keep it from working with ones set by another opening.
        editor->ListFrame = nullptr;
        editor->StepOwnerRecord = nullptr;
    }
    return editor;
}
