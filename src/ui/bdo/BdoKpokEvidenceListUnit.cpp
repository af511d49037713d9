/*
 * Shows the communal transfer cards of one role, mode and month with the mass already recorded
 * from each, and works on the ticked ones: puts them on register cards, marks them, removes their
 * entries or moves equipment from KEO to KEZ. The menu frame makes one list for each pair of role
 * and mode and passes it the month, without which nothing is read. Handlers take the ticked cards
 * and run a step for each, or hand them over together. Work that changes entries ends in
 * ResetFrame, which reads the recorded masses again, while marks only need the grid redrawn.
 * Columns are addressed by position, so their order, the filters and the checkbox mask must change
 * together.
 */
#include "BdoKpokEvidenceListUnit.h"

#include "BaseProgressUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoApiKezBFUnit.h"
#include "BdoCardMenuUnit.h"
#include "BdoFrames.h"
#include "BdoKeoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoKpokEvidenceSaveUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "MainServicesUnit.h"
#include "SlowdownProbe.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

TBdoKpokBF &EvidenceKpokBF()
{
    return *ServiceInstance<TBdoKpokBF>();
}

QString KpokNameOf(const TBean *bean)
{
    return bean ? bean->GetDisplayName() : QString();
}

QString KpokFirmName(const TBdoCompanyPtr &firm)
{
    return firm ? firm->name : QString();
}

// Column numbers the list's logic refers to.
enum TKpokEvidenceColumn {
    // Positions count from 0 in the list given to SetColumns: "Lp." is 0, "Masa dekl." is 7 and
    // "Zamieszkanie" is 26. A column inserted or moved there shifts the numbers here.
    kcDeclared = 7,
    kcDifference = 9,
    kcSenderFirm = 12,
    kcSenderPlace = 13,
    kcReceiverFirm = 14,
    kcReceiverPlace = 15,
    kcZseie = 23,
    kcContract = 25,
    kcSettled = 26,
};

// The WEEE groups of the two catalogue waste codes of cooling equipment and
// screens.
constexpr int kCoolingCode = 4024;
constexpr int kScreensCode = 4035;
constexpr int kCoolingGroup = 90115;
constexpr int kScreensGroup = 90116;

} // namespace

QString KpokRecordStatus(const TBdoKpok &card)
{
    return TransferCardRecordStatus(card, card.RecordedMass, card.mode == 1);
}

// The waste code's id selects the group: 4024 gives group 90115 and 4035 gives 90116. Null for any
// other code is an ordinary answer, which MoveZseieStep takes as nothing to move.
TZseiePtr ZseieGroupOfKpokCode(const TBdoKpok &card)
{
    const int code = IdOf(card.wastecode);
    if (code == kCoolingCode)
        return CachedZseie(kCoolingGroup);
    if (code == kScreensCode)
        return CachedZseie(kScreensGroup);
    return nullptr;
}

// ================================================================ the list (514)

TBdoKpokEvidenceListFrame::TBdoKpokEvidenceListFrame()
{
    // Every button is created once here and ResetFrame decides which are seen. The three captioned
    // "Umieść na KEOK" have conditions that exclude one another, so at most one of them shows at a
    // time.
    ChooseBtn = ColumnButton(QStringLiteral("Wybierz"), [this] { ChooseBtnClick(); });
    BackBtn = ColumnButton(QStringLiteral("Wróć"), [] { MainServices().CloseChildFrame(); });
    KpokReceivedBtn = ColumnButton(QStringLiteral("Umieść na KEOK"), [this] { KpokReceivedBtnClick(); });
    KpokGivenBtn = ColumnButton(QStringLiteral("Umieść na KEOK"), [this] { KpokGivenBtnClick(); });
    KpokCollectedBtn = ColumnButton(QStringLiteral("Umieść na KEOK"), [this] { KpokCollectedBtnClick(); });
    MoveZseieFromKeoToKezBtn =
        ColumnButton(QStringLiteral("Przesuń ZSEiE z KEO na KEZ"), [this] { MoveZseieFromKeoToKezBtnClick(); });
    ExcellExportBtn = ColumnButton(QStringLiteral("Export"), [this] { ExcellExportBtnClick(); });
    EditPopup = AttachDropDownArrow(EditBeanBtn)->menu();
    QMenu *contract = EditPopup->addMenu(QStringLiteral("Rodzaj umowy"));
    MarkContractCommuneMenu =
        MenuItem(contract, QStringLiteral("Oznacz umowę z gminą"), [this] { MarkContractCommuneMenuClick(); });
    MarkContractCompanyMenu =
        MenuItem(contract, QStringLiteral("Oznacz umowę z firmami"), [this] { MarkContractCompanyMenuClick(); });
    ClearContractCompanyMenu =
        MenuItem(contract, QStringLiteral("Wyczyść"), [this] { ClearContractCompanyMenuClick(); });
    QMenu *settled = EditPopup->addMenu(QStringLiteral("Zamieszkanie"));
    MarkSettledMenu = MenuItem(settled, QStringLiteral("Oznacz jako zamieszkały"), [this] { MarkSettledMenuClick(); });
    MarkNotSettledMenu =
        MenuItem(settled, QStringLiteral("Oznacz jako niezamieszkały"), [this] { MarkNotSettledMenuClick(); });
    DeletePopupMenu = AttachDropDownArrow(DeleteBeanBtn)->menu();
    // The base class gets the same menu under its own member, so both names refer to one object.
    m_deleteMenu = DeletePopupMenu;
    DeleteDuplicatedKpo =
        MenuItem(DeletePopupMenu, QStringLiteral("Usuń powielone wpisy KPOK"), [this] { DeleteDuplicatedKpoClick(); });
    DeleteEvidenceMenuItem =
        MenuItem(DeletePopupMenu, QStringLiteral("Usuń ewidencję"), [this] { DeleteEvidenceMenuItemClick(); });
    DeleteAllLocal =
        MenuItem(DeletePopupMenu, QStringLiteral("Usuń ewidencję w programie"), [this] { DeleteAllLocalClick(); });
    AddBeanBtn->hide();
    SetSelectionColumn(true);
}

void TBdoKpokEvidenceListFrame::InitFrame()
{
    TBdoKpokRoleModeListFrame::InitFrame();
    SetRowRange(5, 100);
    // A negative month means none chosen yet, and FetchBeans then leaves the list empty. It is set
    // after the base initialization so that this value holds until a month is given.
    Month = -1;
    SetEditorPanel(fnBdoKpokSenderAcceptedFrame);
}

// The editor follows the role: the sender's view for 0, the receiver's for 2. Any other role keeps
// the panel set before.
void TBdoKpokEvidenceListFrame::RoleChanged()
{
    if (Role == 0)
        SetEditorPanel(fnBdoKpokSenderAcceptedFrame);
    else if (Role == 2)
        SetEditorPanel(fnBdoKpokReceiverConfirmedFrame);
}

// Storing the callback changes nothing on screen by itself; "Wybierz" and "Wróć" appear at the
// next ResetFrame.
void TBdoKpokEvidenceListFrame::SetOnChoose(std::function<void(const TBdoKpokList &)> choose)
{
    m_choose = std::move(choose);
}

// Visibility depends on the role, the mode and the callback, so it is settled before the base
// reset, and the buttons are laid out last, once it is known which of them show.
void TBdoKpokEvidenceListFrame::ResetFrame()
{
    ChooseBtn->setVisible(bool(m_choose));
    BackBtn->setVisible(bool(m_choose));
    KpokReceivedBtn->setVisible(Role == 0 && Mode == 0);
    KpokGivenBtn->setVisible(Role == 0 && Mode == 1);
    KpokCollectedBtn->setVisible(Role == 2);
    MoveZseieFromKeoToKezBtn->setVisible(Role == 2);
    // "Rodzaj umowy" and "Zamieszkanie" concern the collection from property owners.
    const bool marks = Role == 0 && Mode == 0;
    // Only the arrow is hidden, not the edit button: outside the sender's mode 0 the button still
    // opens the card, but its menu of marks cannot be reached.
    for (QToolButton *arrow : EditBeanBtn->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        arrow->setVisible(marks);
    TBdoKpokRoleModeListFrame::ResetFrame();
    PlaceButtons();
}

// Builds the columns from small helpers that fix the type, width and alignment. The helpers copy
// the getter into the column, because the column is used long after this method has returned.
void TBdoKpokEvidenceListFrame::InitColumns()
{
    using T = TBdoKpok;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto text = [left](const QString &caption, int width, std::function<QString(const T &)> get) {
        return TextColumn<T>(caption, width, [get](const T &card) { return get(card); }).Align(left);
    };
    const auto mass = [](const QString &caption, std::function<double(const T &)> get) {
        return NumberColumn<T>(caption, 80, 4, [get](const T &card) { return get(card); }).Sum();
    };
    const auto flag = [](const QString &caption, int width, bool T::*member) {
        return FlagColumn<T>(caption, width, [member](const T &card) { return card.*member; }).Hide();
    };
    // The column's value is the recorded share of the effective mass: 1.5 recorded out of 2 gives
    // 75. An effective mass equal to 0 gives 0 and so avoids a division by zero.
    TColumnConfig recorded = NumberColumn<T>(QStringLiteral("Ewid. [%]"), 55, 0, [](const T &card) {
        const double final = card.EffectiveMass();
        return SameKpoMass(final, 0) ? 0.0 : card.RecordedMass * 100 / final;
    });
    // Only the displayed text is replaced; the number above remains the column's value.
    recorded.Text = [](const TBean &bean) {
        const auto &card = static_cast<const T &>(bean);
        return KpoRecordedPercentText(card, card.RecordedMass);
    };
    // Values other than 1 and 2 give an empty cell, which is also how a cleared mark, stored as 0,
    // appears.
    const auto choice = [](int value, const QString &one, const QString &two) {
        return value == 1 ? one : value == 2 ? two : QString();
    };
    SetColumns({
        RowNumberColumn(QStringLiteral("Lp."), 45),
        TransportDateColumn<T>(),
        AcceptedDateColumn<T>(),
        text(QStringLiteral("Numer"), 160, [](const T &c) { return QString(c.number); }),
        flag(QStringLiteral("Korekta"), 55, &T::is_revised),
        text(QStringLiteral("Kod odpadu"), 85, [](const T &c) { return KpokNameOf(c.wastecode.get()); }),
        flag(QStringLiteral("Ex"), 30, &T::is_ex),
        mass(QStringLiteral("Masa dekl."), [](const T &c) { return c.mass; }),
        mass(QStringLiteral("Masa potw."), [](const T &c) { return c.corrected_mass; }),
        FlagColumn<T>(QStringLiteral("Różnica"), 70, [](const T &c) { return !SameKpoMass(c.mass, c.corrected_mass); })
            .Hide(),
        text(QStringLiteral("Gmina"), 100, [](const T &c) { return KpokNameOf(c.commune.get()); }),
        text(QStringLiteral("Obszar"), 100, [](const T &c) { return QString(c.commune_area); }).Hide(),
        text(QStringLiteral("Przekazujący"), 100, [](const T &c) { return KpokFirmName(c.sender_bdo_company); }),
        text(QStringLiteral("Oddział"), 100, [](const T &c) { return KpokNameOf(c.sender_bdo_eup.get()); }),
        text(QStringLiteral("Przejmujący"), 100, [](const T &c) { return KpokFirmName(c.receiver_bdo_company); }),
        text(QStringLiteral("Oddział"), 100, [](const T &c) { return KpokNameOf(c.receiver_bdo_eup.get()); }),
        text(QStringLiteral("Nr rej."), 80, [](const T &c) { return c.car_number; }).Hide(),
        flag(QStringLiteral("Inna masa ew."), 80, &T::use_fixed_mass),
        mass(QStringLiteral("Masa ost."), [](const T &c) { return c.EffectiveMass(); }).Hide(),
        flag(QStringLiteral("Anulowana"), 80, &T::canceled),
        text(QStringLiteral("Uwagi"), 80, [](const T &c) { return c.remarks; }).Hide(),
        text(QStringLiteral("Ewidencja"), 80, [](const T &c) { return KpokRecordStatus(c); }),
        recorded.Hide(),
        TextColumn<T>(QStringLiteral("ZSEiE. [%]"), 80, [](const T &) { return QStringLiteral("-"); }).Hide(),
        text(QStringLiteral("Dodatkowe dane"), 100, [](const T &c) { return QString(c.additional_info); }).Hide(),
        text(QStringLiteral("Rodzaj umowy"), 100,
             [choice](const T &c) {
                 return choice(c.contract_kind, QStringLiteral("z gminą"), QStringLiteral("z firmami"));
             })
            .Hide(),
        text(QStringLiteral("Zamieszkanie"), 100,
             [choice](const T &c) {
                 return choice(c.settled_status, QStringLiteral("zamieszkały"), QStringLiteral("niezamieszkały"));
             })
            .Hide(),
    });
    // One filter kind for each column, in the same order: 27 of both. A column added above needs
    // its filter at the same place here.
    m_filters = {fcNone,  fcDate,  fcDate, fcText,   fcYesNo, fcCode,   fcYesNo, fcMass, fcMass,
                 fcYesNo, fcList,  fcText, fcEntity, fcPlace, fcEntity, fcPlace, fcText, fcYesNo,
                 fcMass,  fcYesNo, fcText, fcList,   fcMass,  fcMass,   fcText,  fcList, fcList};
    // Has to come after SetColumns, since it alters the widths of the columns just built.
    HideColumnsByRoleMode();
}

// Leaves out what says nothing in the given view, such as the sender's own firm and place for a
// sender. The contract and residence columns keep their width for role 0 with mode 0 only, the
// same case in which ResetFrame offers the menus that set them.
void TBdoKpokEvidenceListFrame::HideColumnsByRoleMode()
{
    QList<int> hidden;
    if (Mode == 0)
        hidden = Role == 0
                     ? QList<int>{kcDeclared, kcDifference, kcSenderFirm, kcSenderPlace, kcZseie}
                     : QList<int>{kcDeclared, kcDifference, kcReceiverFirm, kcReceiverPlace, kcContract, kcSettled};
    else
        hidden = Role == 0 ? QList<int>{kcSenderFirm, kcSenderPlace, kcContract, kcSettled}
                           : QList<int>{kcReceiverFirm, kcReceiverPlace, kcContract, kcSettled};
    // Role 0 with mode 0 is the one case that hides this column, so in the others it gets its full
    // width back.
    if (!hidden.contains(kcZseie))
        Columns[kcZseie].Width = 80;
    // A width of 0 keeps a column out of sight.
    for (int column : hidden)
        Columns[std::size_t(column)].Width = 0;
}

// A bit mask with bit n set for column n. Columns 4, 6, 17 and 19 are those made by the flag
// helper in InitColumns, which gives 16 + 64 + 131072 + 524288 = 655440. The positions must follow
// any change of the column order.
quint32 TBdoKpokEvidenceListFrame::CheckBoxColumns()
{
    quint32 columns = 0;
    for (int column : {4, 6, 17, 19})
        columns |= 1u << column;
    return columns;
}

void TBdoKpokEvidenceListFrame::FetchBeans()
{
    SLOWDOWN_PROBE("TBdoKpokEvidenceListFrame::FetchBeans");
    Beans.clear();
    if (Month < 0)
        return;
    TBdoKpokBF &kpok = EvidenceKpokBF();
    // Transport confirmed first, then receipt completed, each by transport date.
    Beans = kpok.ListBdoKpok(Role, Mode, 4, Month);
    const TBdoKpokList completed = kpok.ListBdoKpok(Role, Mode, 7, Month);
    // The second list is appended as it comes, without sorting the two together, so the completed
    // cards stay below the others.
    Beans.insert(Beans.end(), completed.begin(), completed.end());
    // Fills RecordedMass on the cards read. The status and percentage columns and the check before
    // putting cards on a register depend on it, so it belongs to every read of the list.
    if (!Beans.empty())
        kpok.SumRecordedMassByKpok(Beans);
}

void TBdoKpokEvidenceListFrame::PlaceButtons()
{
    TBdoKpokRoleModeListFrame::PlaceButtons();
    PlaceButtonColumn({ChooseBtn, BackBtn, KpokReceivedBtn, KpokGivenBtn, KpokCollectedBtn, MoveZseieFromKeoToKezBtn,
                       EditBeanBtn, DeleteBeanBtn, ExcellExportBtn});
}

// ---------------------------------------------------------------- putting cards on register cards

bool TBdoKpokEvidenceListFrame::CheckKpoksForEvidence(const TBdoKpokList &cards)
{
    // All or nothing: an empty selection or a single card with recorded mass refuses the whole
    // set, and the message names the first such card. RecordedMass is the sum from the last
    // FetchBeans, which is why the frame that puts the cards ends with a reset of this list.
    if (cards.empty()) {
        MainServices().ShowInfo(QStringLiteral("Należy zaznaczyć karty KPOK"));
        return false;
    }
    for (const TBdoKpokPtr &card : cards)
        if (card->RecordedMass > 0) {
            MainServices().ShowInfo(QStringLiteral("Karta KPOK ") + QString(card->number) +
                                    QStringLiteral(" ma już uzupełnioną ewidencję."));
            return false;
        }
    return true;
}

void TBdoKpokEvidenceListFrame::OpenPutFrame(int frame, const TBdoKpokList &cards)
{
    MainServices().OpenChildFrame(frame);
    auto *put = dynamic_cast<TBdoKpokEvidencePutFrame *>(MainServices().TopFrame());
    // The opened frame is found again as the top one and must be of the expected type; otherwise
    // it gets no cards and no callback.
    if (!put)
        return;
    put->EditExisting = false;
    put->SetKpokList(cards);
    // The recorded masses are read again.
    put->OnCompleted = [this] { ResetFrame(); };
    MainServices().UpdateRecordNavigation();
}

void TBdoKpokEvidenceListFrame::KpokReceivedBtnClick()
{
    const TBdoKpokList cards = TickedCards();
    if (!CheckKpoksForEvidence(cards))
        return;
    // Shown only once the cards have passed the check, so a refused selection does not bring up
    // two messages in a row.
    MainServices().ShowInfo(QStringLiteral("Przed umieszczeniem odbioru KPOK na KEOK w BDO należy się upewnić, że "
                                           "pracujemy na<br>głównym MPD (zazwyczaj nr 0001...)"));
    OpenPutFrame(fnBdoKpokEvidenceReceivedFrame, cards);
}

void TBdoKpokEvidenceListFrame::KpokGivenBtnClick()
{
    const TBdoKpokList cards = TickedCards();
    if (CheckKpoksForEvidence(cards))
        OpenPutFrame(fnBdoKpokEvidenceGivenFrame, cards);
}

void TBdoKpokEvidenceListFrame::KpokCollectedBtnClick()
{
    const TBdoKpokList cards = TickedCards();
    if (CheckKpoksForEvidence(cards))
        OpenPutFrame(fnBdoKpokEvidenceCollectedFrame, cards);
}

// Each ticked card is loaded in full before it is handed over, and one with receiver_type 255 also
// has its parties resolved and stored. The callback receives the same card objects, already
// brought up to date, and it is called even when nothing is ticked.
void TBdoKpokEvidenceListFrame::ChooseBtnClick()
{
    if (!m_choose)
        return;
    const TBdoKpokList cards = TickedCards();
    TBdoKpokBF &kpok = EvidenceKpokBF();
    for (const TBdoKpokPtr &card : cards) {
        kpok.LoadBdoKpok(*card);
        if (card->receiver_type == 255)
            kpok.ResolvePartiesAndStore(card);
    }
    m_choose(cards);
}

// ---------------------------------------------------------------- bulk marks

bool TBdoKpokEvidenceListFrame::SetContractKindStep(const TBdoKpokPtr &card, int kind)
{
    // The order matters: the load refills the card from the store, so a kind assigned before it
    // could be lost, and storing a card that was not loaded could write incomplete data.
    TBdoKpokBF &kpok = EvidenceKpokBF();
    kpok.LoadBdoKpok(*card);
    card->contract_kind = kind;
    kpok.StoreBdoKpok(card);
    return true;
}

bool TBdoKpokEvidenceListFrame::SetSettledStatusStep(const TBdoKpokPtr &card, int status)
{
    // Load, change and store in the same order as for the contract kind, and for the same reason.
    // The columns read 1 as "zamieszkały" and 2 as "niezamieszkały".
    TBdoKpokBF &kpok = EvidenceKpokBF();
    kpok.LoadBdoKpok(*card);
    card->settled_status = status;
    kpok.StoreBdoKpok(card);
    return true;
}

// The kind is also the index into the headers, so it must be 0, 1 or 2: 0 clears the mark, 1
// stands for a contract with the commune and 2 for one with companies. The step changes the listed
// cards themselves, so redrawing the grid is enough afterwards and no new read is needed.
void TBdoKpokEvidenceListFrame::MarkContractKind(int kind)
{
    static const QString headers[] = {QStringLiteral("Oznacz KPOK - wyczyść rodzaj umowy"),
                                      QStringLiteral("Oznacz KPOK - umowa z gminą"),
                                      QStringLiteral("Oznacz KPOK - umowa z firmami")};
    RunTickedSteps(
        QStringLiteral("Należy zaznaczyć KPOK na liście"), headers[kind],
        [kind](const TBdoKpokPtr &card) { return SetContractKindStep(card, kind); }, [this] { FillGrid(); });
}

// The header tests for 1 alone; any other status is announced as "niezamieszkały".
void TBdoKpokEvidenceListFrame::MarkSettledStatus(int status)
{
    const QString header =
        status == 1 ? QStringLiteral("Oznacz KPOK - zamieszkały") : QStringLiteral("Oznacz KPOK - niezamieszkały");
    RunTickedSteps(
        QStringLiteral("Należy zaznaczyć KPOK na liście"), header,
        [status](const TBdoKpokPtr &card) { return SetSettledStatusStep(card, status); }, [this] { FillGrid(); });
}

// ---------------------------------------------------------------- removing entries

bool TBdoKpokEvidenceListFrame::RemoveKpokEvidenceStep(const TBdoKpokPtr &card)
{
    // Stays true only if every removal in BDO succeeds. One refusal does not stop the loop: with
    // three synchronized entries and the second refused, the third is still tried and the step
    // then reports failure.
    bool success = true;
    // Role and mode come from the card itself here, while the two bulk deletions below pass those
    // of the list.
    for (const TNewKeoElementPtr &entry : TBdoApiKeokBF::EntriesOfKpok(*card, card->role, card->mode)) {
        // An entry that is not in BDO is simply deleted in the program. A synchronized one goes
        // through the BDO service of its register, told by whether it has a KEOK record.
        if (!entry->bdo_synchronized) {
            ServiceInstance<TKeoBF>()->DeleteKeoElement(*entry);
            continue;
        }
        const TActionResult removed = entry->bdo_keok_element ? BdoApiKeokBFInstance().RemoveEntry(entry)
                                                              : BdoApiKeoBFInstance().RemoveEntry(entry);
        success = success && removed.Success;
    }
    return success;
}

// Ends with ResetFrame and not with a redraw, because the recorded masses have changed and must be
// summed again.
void TBdoKpokEvidenceListFrame::DeleteEvidenceMenuItemClick()
{
    RunTickedSteps(
        QStringLiteral("Należy zaznaczyć KPOK do usunięcia ewidencji"), QStringLiteral("Usuń ewidencję KPOK"),
        [](const TBdoKpokPtr &card) { return RemoveKpokEvidenceStep(card); }, [this] { ResetFrame(); });
}

// Passes all the ticked cards in a single call instead of a step for each, then reads the list
// again before telling the user that the work has ended.
void TBdoKpokEvidenceListFrame::DeleteAllLocalClick()
{
    BdoApiKeokBFInstance().DeleteLocalKpokEntries(TickedCards(), Role, Mode);
    ResetFrame();
    MainServices().ShowInfo(QStringLiteral("Operacja została zakończona"));
}

void TBdoKpokEvidenceListFrame::DeleteDuplicatedKpoClick()
{
    BdoApiKeokBFInstance().DeleteDuplicatedKpokEntries(TickedCards(), Role, Mode);
    ResetFrame();
    MainServices().ShowInfo(QStringLiteral("Operacja została zakończona"));
}

// ---------------------------------------------------------------- the ZSEiE move

namespace {

// Builds the KEZ entry that takes the place of one KEO entry, then ties its BDO record to the KPOK
// by id and by pointer. Without the id the entry would not be found among those of the card, which
// are looked up by the card's BDO id.
TNewKezZseieElementPtr KezEntryFromKpokEntry(const TBdoKpokPtr &card, const TNewKeoElement &keo, const TKezseiePtr &kez,
                                             const TZseiePtr &group)
{
    TNewKezZseieElementPtr entry = KezEntryReplacingKeoEntry(*card, keo, kez, group, card->role == 2 ? 2 : 0, 3);
    entry->bdo_kez_zseie_element->kpok_id = card->bdo_id;
    entry->bdo_kez_zseie_element->bdo_kpok = card;
    return entry;
}

} // namespace

// Moves a card's collected entries from KEO to the last KEZSEiE card of its waste code. Success is
// assumed at the start, so a card with another code or without entries counts as done, while a
// missing KEZSEiE card is a failure with a message. A card whose code has id 4035, for example,
// gets group 90116, and each of its entries is rebuilt with that group. Every check comes before
// the move, so an early return leaves the entries untouched.
TActionResult TBdoKpokEvidenceListFrame::MoveZseieStep(const TBdoKpokPtr &card)
{
    TActionResult result;
    result.Success = true;
    // Only cooling equipment and screens move; any other code is done as it is.
    const TZseiePtr group = ZseieGroupOfKpokCode(*card);
    if (!group)
        return result;
    const TNewKeoElementList entries = ServiceInstance<TKeoBF>()->FindCollectedEntriesOfKpok(card->bdo_id);
    if (entries.empty())
        return result;
    // Without a card to move them onto nothing is taken off the KEO card.
    const TKezseiePtr kez = LastKezCardOfCode(*card);
    if (!kez) {
        result.Success = false;
        result.Message = QStringLiteral("Brak KEZSEiE o kodzie odpadu ") + KpokNameOf(card->wastecode.get()) +
                         QStringLiteral(" dla KPO ") + QString(card->number);
        return result;
    }
    // The callback is given each KEO entry to be replaced and returns its KEZ counterpart; the
    // card, the target and the group are the same for all of them.
    return MoveKeoEntriesToKez(entries, kez, card->number, [&](const TNewKeoElement &entry) {
        return KezEntryFromKpokEntry(card, entry, kez, group);
    });
}

void TBdoKpokEvidenceListFrame::MoveZseieFromKeoToKezBtnClick()
{
    RunTickedResultSteps(
        QStringLiteral("Należy zaznaczyć KPO na liście"), QStringLiteral("Przenieś wpisy z KPO na KEZ"),
        [](const TBdoKpokPtr &card) { return MoveZseieStep(card); }, [] { ReloadCachedList(clkKezseieCards); });
}

void TBdoKpokEvidenceListFrame::ExcellExportBtnClick()
{
    ExportShownRows(QStringLiteral("KPOK"), QStringLiteral("ewidencja_kpok.xlsx"),
                    QStringLiteral("ewidencja_kpok_bdo.xls"));
}

// ================================================================ the menu (508)

namespace {

// The role and mode that a page of the menu passes to its list.
struct TKpokMenuPage
{
    int Role;
    int Mode;
};
// In the order of the captions given to the base constructor: page 1, {2, 0}, is "Przyjęcie tryb
// odbioru" and page 2, {0, 1}, is "Przekazanie". Reordering one without the other would put a list
// under the wrong caption.
constexpr TKpokMenuPage kKpokMenuPages[] = {{0, 0}, {2, 0}, {0, 1}, {2, 1}};

} // namespace

TBdoKpokEvidenceMenuFrame::TBdoKpokEvidenceMenuFrame()
    : TBdoRegisterMenuFrame({QStringLiteral("Odbiór"), QStringLiteral("Przyjęcie\ntryb odbioru"),
                             QStringLiteral("Przekazanie"), QStringLiteral("Przyjęcie\ntryb przekazania")})
{}

TBdoKpokEvidenceListFrame *TBdoKpokEvidenceMenuFrame::ActiveList()
{
    return dynamic_cast<TBdoKpokEvidenceListFrame *>(PageList());
}

// The page indexes kKpokMenuPages directly, so it must lie between 0 and 3. If the frame created
// is not of the expected type, the result is null.
TBeanListFrame *TBdoKpokEvidenceMenuFrame::MakeList(int page)
{
    auto *list = dynamic_cast<TBdoKpokEvidenceListFrame *>(NewBdoFrame(fnBdoKpokEvidenceListFrame));
    if (list) {
        list->SetMode(kKpokMenuPages[page].Mode);
        list->SetRole(kKpokMenuPages[page].Role);
    }
    return list;
}

void TBdoKpokEvidenceMenuFrame::SetListMonth(TBeanListFrame &list, int month)
{
    // The unchecked cast relies on MakeList, which returns no other type of list.
    static_cast<TBdoKpokEvidenceListFrame &>(list).SetMonth(month);
}

// Counts for the current department and period, and gives 0 while either of them is not chosen.
int TBdoKpokEvidenceMenuFrame::CountCards()
{
    const TWorkingContext &context = WorkingContext();
    return context.CurrentDepartment && context.CurrentPeriod
               ? EvidenceKpokBF().CountKpok(context.CurrentDepartment->Id, context.CurrentPeriod->Id)
               : 0;
}
