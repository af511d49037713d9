/*
 * Runs the list of waste register cards for both kinds, KEO and KEOK, with Communal picking the
 * cached list, the BDO card, the texts and the screens. The grid shows cards from a cached list
 * and each tick is a flag on the card object itself, so the bulk actions gather cards with
 * TickedCards and hand one step per card to a progress panel. A step answers with a TActionResult
 * instead of showing a message. Marking an activity updates a linked BDO card before the local
 * one, while deleting and unlinking are held to cards without entries. Subclasses supply what
 * differs by kind, such as building a card for the chosen waste code.
 */
#include "BdoKeoCardListUnit.h"

#include "BaseBdoKeoElementUnit.h"
#include "BaseProgressUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoCardListUnit.h"
#include "BdoKeoUnit.h"
#include "BdoKeoVerifyUnit.h"
#include "BdoKeokUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BooleanEditLinkUnit.h"
#include "BusinessServices.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "ProgramUtils.h"
#include "SynchronizeKeoWithBdoUnit.h"
#include "SynchronizeKeokWithBdoUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

// The flag of the activity on a card or its BDO card; the first is the
// produce of a KEO card, the communal collection of a KEOK card.
template <typename Bean> bool &ActivityFlag(Bean &bean, bool Bean::*first, int activity)
{
    // Callers write through the returned reference, so it must name a field of the bean itself and
    // not a local copy. Activity 0 gives the flag passed as first, 1 collect and 2 recycle; any
    // other number falls to dispose, so a new activity needs its own case here.
    switch (activity) {
    case 0:
        return bean.*first;
    case 1:
        return bean.collect;
    case 2:
        return bean.recycle;
    default:
        return bean.dispose;
    }
}

// BDO takes the flag on a copy; the card's BDO card only after it did.
template <typename Bdo, typename Update>
bool MarkInBdo(const std::shared_ptr<Bdo> &bdoCard, bool Bdo::*first, int activity, Update update)
{
    // A refused update drops this copy and leaves bdoCard with its old flags. On success the
    // contents are assigned, not the pointer, so whoever holds the same BDO card sees the new
    // flag.
    auto edited = std::make_shared<Bdo>(*bdoCard);
    ActivityFlag(*edited, first, activity) = true;
    if (!update(edited))
        return false;
    *bdoCard = *edited;
    return true;
}

// Sets one activity on one card as a step of a bulk run. BDO is asked first, so its refusal ends
// the step with a failure result while the local card is still untouched.
TActionResult MarkActivity(const TKeoPtr &cardPtr, bool communal, int activity)
{
    TKeo &card = *cardPtr;
    const QString kind = communal ? QStringLiteral("KEOK ") : QStringLiteral("KEO ");
    // The conditions short-circuit: a card that is not synchronized, or is synchronized but has no
    // BDO card object, counts as marked without a call to BDO and is only stored locally. Only a
    // linked card with its BDO card goes through MarkInBdo.
    const bool marked =
        !card.bdo_synchronized ||
        (communal ? !card.bdo_keok || MarkInBdo(card.bdo_keok, &TBdoKeok::community, activity,
                                                [](const TBdoKeokPtr &edited) {
                                                    return BdoApiKeokBFInstance().UpdateKeokInBdo(edited);
                                                })
                  : !card.bdo_keo || MarkInBdo(card.bdo_keo, &TBdoKeo::produce, activity, [](const TBdoKeoPtr &edited) {
                        return BdoApiKeoBFInstance().UpdateKeoInBdo(edited);
                    }));
    if (!marked)
        return KeoCardFailure(QStringLiteral("Nie zaktualizowano ") + kind + card.EffectiveNumber() +
                              QStringLiteral(" w BDO"));
    // A reference into the card, so the restore after a failed store changes the card itself. The
    // earlier value is kept instead of assuming false, because a card that was already marked must
    // stay marked.
    bool &flag = ActivityFlag(card, communal ? &TKeo::community : &TKeo::produce, activity);
    const bool before = flag;
    flag = true;
    try {
        ServiceInstance<TKeoBF>()->StoreKeo(cardPtr);
    } catch (...) {
        flag = before;
        throw;
    }
    TActionResult done;
    done.Success = true;
    return done;
}

} // namespace

TActionResult KeoCardFailure(const QString &message)
{
    TActionResult failed;
    failed.Message = message;
    return failed;
}

TColumnConfig KeoCardYesNoColumn(const QString &caption, std::function<bool(const TKeo &)> flag)
{
    TColumnConfig column = FlagColumn<TKeo>(caption, 40, std::move(flag));
    // The editor is fetched inside a function, so FilterEditLinks is not touched until that
    // function is called.
    column.Filter(edCustom, [] { return static_cast<TGridEditLink *>(FilterEditLinks().Boolean); });
    return column;
}

TBdoKeoCardListFrame::TBdoKeoCardListFrame(bool communal, QWidget *parent)
    : TBeanListFrameOf<TKeo>(parent), Communal(communal)
{
    SetSelectionColumn(true);
    SetCustomAdd(true);
    const QString kind = KindName();
    QMenu *edit = AddButtonDropDown(EditBeanBtn);
    const QString first = communal ? QStringLiteral("Ustaw odbiór") : QStringLiteral("Ustaw wytwarzanie");
    const QString activities[] = {first, QStringLiteral("Ustaw zbieranie"), QStringLiteral("Ustaw odzysk"),
                                  QStringLiteral("Ustaw unieszkodliwianie")};
    // The position in both arrays is the activity number handed to MarkActivityClick, so their
    // order must match ActivityFlag: for example, index 2 is "Ustaw odzysk", kept in
    // MarkRecyclingMenu, and sets recycle. Addresses of the fields are used so that the loop can
    // fill them.
    QAction **marks[] = {&MarkFirstActivityMenu, &MarkCollectMenu, &MarkRecyclingMenu, &MarkDisposalMenu};
    for (int activity = 0; activity < 4; ++activity)
        *marks[activity] = AddMenuAction(edit, activities[activity], [this, activity] { MarkActivityClick(activity); });
    RemoveMenu = AddButtonDropDown(DeleteBeanBtn);
    DeleteAllLocalMenu =
        AddMenuAction(RemoveMenu, QStringLiteral("Usuń zaznaczone"), [this] { DeleteAllLocalClick(); });
    DeleteBdoSyncMenu =
        AddMenuAction(RemoveMenu, QStringLiteral("Usuń powiązanie z BDO"), [this] { DeleteBdoSyncClick(); });

    VerifyBtn = NewButton(QStringLiteral("Weryfikacja"), [this] { VerifyBtnClick(); });
    MoveKeoToNextYearBtn =
        NewButton(QStringLiteral("Przenieś na kolejny rok"), [this] { MoveKeoToNextYearBtnClick(); });
    // Built by hand and not with NewButton, since it opens a menu and has no click handler of its
    // own. It joins OwnButtons after the other two and so is placed below them.
    SynchronizeBtn = new QPushButton(QStringLiteral("Synchronizuj z BDO"), MainPanel);
    SynchronizeBtn->setObjectName(QStringLiteral("SynchronizeBtn"));
    SetTag(SynchronizeBtn, 1);
    SynchronizeBtn->setGeometry(0, 0, 150, 30);
    OwnButtons << SynchronizeBtn;
    auto *sync = new QMenu(SynchronizeBtn);
    SyncKeoListMenu =
        AddMenuAction(sync, QStringLiteral("Synchronizacja listy ") + kind, [this] { SyncKeoListWithBdoClick(); });
    SyncKeoElementsMenu =
        AddMenuAction(sync, QStringLiteral("Pobierz wpisy z ") + kind, [this] { SyncKeoElementsWithBdoClick(); });
    SendKeoElementsMenu =
        AddMenuAction(sync, QStringLiteral("Wyślij wpisy do BDO"), [this] { SendKeoElementsToBdoClick(); });
    SynchronizeBtn->setMenu(sync);
}

QAction *TBdoKeoCardListFrame::AddMenuAction(QMenu *menu, const QString &caption, std::function<void()> handler)
{
    QAction *action = menu->addAction(caption);
    connect(action, &QAction::triggered, this, [handler] { RunButtonHandler(handler); });
    return action;
}

QPushButton *TBdoKeoCardListFrame::NewButton(const QString &caption, std::function<void()> handler)
{
    auto *b = new QPushButton(caption, MainPanel);
    SetTag(b, 1);
    // Only the size matters here; PlaceButtons moves the button later and uses its height to find
    // the place of the next one.
    b->setGeometry(0, 0, 150, 30);
    connect(b, &QPushButton::clicked, this, [handler] { RunButtonHandler(handler); });
    OwnButtons << b;
    return b;
}

QString TBdoKeoCardListFrame::KindName() const
{
    return Communal ? QStringLiteral("KEOK") : QStringLiteral("KEO");
}

QString TBdoKeoCardListFrame::NoTickedCardText() const
{
    return QStringLiteral("Należy zaznaczyć ") + KindName() + QStringLiteral(" na liście");
}

void TBdoKeoCardListFrame::InitFrame()
{
    TBeanListFrameOf<TKeo>::InitFrame();
    SetRowRange(5, 20);
}

void TBdoKeoCardListFrame::ResetFrame()
{
    TBeanListFrameOf<TKeo>::ResetFrame();
    ClearSelectAll();
}

void TBdoKeoCardListFrame::FetchBeans()
{
    const TCachedListKind list = Communal ? clkCommunalKeoCards2 : clkKeoCards;
    // The KEOK commune column needs the department's settings of the period.
    if (Communal)
        ReloadCachedList(clkCommuneInfos);
    ReloadCachedList(list);
    Beans = CachedList<TKeo>(list);
}

QString TBdoKeoCardListFrame::GetListMessage(int kind)
{
    // Kinds 0 and 2 get texts about a card; the rest, including the delete question of kind 1,
    // come from the base class.
    if (kind == 0)
        return QStringLiteral("Należy zaznaczyć kartę na liście");
    if (kind == 2)
        return QStringLiteral("Karta została usunięta");
    return TBeanListFrameOf<TKeo>::GetListMessage(kind);
}

void TBdoKeoCardListFrame::PlaceButtons()
{
    // The base class runs first because the column starts from the position of DeleteBeanBtn. If
    // that button ends at y 130, buttons of height 30 land at 140, 180 and 220.
    TBeanListFrameOf<TKeo>::PlaceButtons();
    int top = DeleteBeanBtn->y() + DeleteBeanBtn->height() + 10;
    for (QPushButton *b : OwnButtons) {
        b->move(ButtonsLeft(), top);
        top += b->height() + 10;
    }
}

TKeoList TBdoKeoCardListFrame::TickedCards() const
{
    // The result shares the card objects with Beans, so what a bulk step changes on a card is
    // changed in the list too.
    TKeoList ticked;
    for (const TKeoPtr &card : Beans)
        if (card->Selected)
            ticked.push_back(card);
    return ticked;
}

TBaseProgressFrame *TBdoKeoCardListFrame::OpenProgress(const QString &header, const TKeoList &cards)
{
    return OpenCardsProgress(header, TBeanList(cards.begin(), cards.end()));
}

void TBdoKeoCardListFrame::RunOnTickedCards(const QString &noneTicked, const QString &header,
                                            std::function<TActionResult(const TKeoPtr &)> step, bool continueOnError,
                                            bool refill)
{
    // The ticks are read once, before the panel opens, and that fixed list is what the run works
    // on. If no panel can be opened, the method ends without running a step.
    const TKeoList ticked = TickedCards();
    if (ticked.empty()) {
        MainServices().ShowInfo(noneTicked);
        return;
    }
    TBaseProgressFrame *progress = OpenProgress(header, ticked);
    if (!progress)
        return;
    // The task keeps its own copy of step, since it may be called after this method has returned.
    // The inner function may borrow step and card by reference because it is used within the one
    // call.
    progress->PrepareResultTaskOf<TKeo>(
        [step](const TKeoPtr &card) { return GuardedBulkStep([&step, &card] { return step(card); }); });
    progress->SetContinueOnError(continueOnError);
    if (refill)
        progress->SetAfterCloseHandler([this] { FillGrid(); });
}

// ---------------------------------------------------------------- opening and adding

void TBdoKeoCardListFrame::EditBeanBtnClick()
{
    // An id of 0 or less means no stored card is selected, so the list is not searched and the
    // user is told to pick a card.
    const TKeoPtr card = SelectedId > 0 ? std::static_pointer_cast<TKeo>(ListBeanWithId(SelectedId)) : nullptr;
    if (!card) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    SelectedBean = card;
    // The card's content and the decrees of its waste code are loaded before the card screen
    // opens; decrees already loaded are not fetched again.
    DataDao()->LoadKeoCardContent(card, false);
    if (card->wastecode && !card->wastecode->Loaded)
        ContextServices().LoadWasteCodeDecrees(*card->wastecode);
    (Communal ? CurrentBdoKeokCard() : CurrentBdoKeoCard()) = card;
    // The card reaches the screen through the current-card variable of its kind, which therefore
    // has to be set before the panel is opened.
    MainServices().OpenMainPanel(Communal ? fnBdoKeokFrame : fnBdoKeoFrame);
}

void TBdoKeoCardListFrame::AddBeanBtnClick()
{
    // The empty card waits in NewCard while the user picks a waste code; AddCardForChosenCode
    // takes over once the chooser answers.
    NewCard = std::make_shared<TKeo>();
    UnmarkGridRow(*BeanGrid, SelectedId, SelectedRow);
    // The KEOK card screen offers the department's communes.
    if (Communal)
        ReloadCachedList(clkCommuneInfos);
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    // The chooser's exclusions are shared state, so they are emptied here: codes barred by an
    // earlier use must not be barred for a new card.
    ExcludedWasteCodes().clear();
    ExcludedWasteCodeText().clear();
    OnWasteCodeChosen() = [this] { RunButtonHandler([this] { AddCardForChosenCode(); }); };
}

// ---------------------------------------------------------------- activities

void TBdoKeoCardListFrame::MarkActivityClick(int activity)
{
    // The first index is the Communal flag, with false as the KEO row and true as the KEOK row,
    // and the second is the activity number. KEOK with activity 3 thus gives "Oznacz na KEOK
    // unieszkodliw.".
    static const char *const headers[2][4] = {
        {"Oznacz na KEO wytwarzanie", "Oznacz na KEO zbieranie", "Oznacz na KEO odzysk",
         "Oznacz na KEO unieszkodliwianie"},
        {"Oznacz na KEOK odbiór", "Oznacz na KEOK zbieranie", "Oznacz na KEOK odzysk", "Oznacz na KEOK unieszkodliw."}};
    const bool communal = Communal;
    // With false for continueOnError the run is not set to go on past a failed card. The grid is
    // refilled when the panel closes, as refill keeps its default.
    RunOnTickedCards(
        NoTickedCardText(), QString::fromUtf8(headers[communal][activity]),
        [communal, activity](const TKeoPtr &card) { return MarkActivity(card, communal, activity); }, false);
}

// ---------------------------------------------------------------- deleting and unlinking

void TBdoKeoCardListFrame::DeleteBeanBtnClick()
{
    TBeanListFrame::DeleteBeanBtnClick();
    const TKeoPtr card = Selected();
    if (!card)
        return;
    // Entries are asked from the service for this card, so the check does not depend on whether
    // the card's content was loaded into the list. An entry or a BDO link ends the deletion before
    // the user is asked to confirm.
    if (!ServiceInstance<TKeoBF>()->ListCardEntries(*card).empty()) {
        MainServices().ShowInfo(QStringLiteral("Można usuwać tylko puste karty"));
        return;
    }
    if (card->bdo_synchronized) {
        MainServices().ShowInfo(QStringLiteral("Tymczasowo nie można usuwać ") + KindName() +
                                QStringLiteral(" połączonych z BDO"));
        return;
    }
    if (MainServices().AskYesNo(GetListMessage(1)) != mrYes)
        return;
    DataDao()->DeleteKeo(*card);
    // Stored: the lists follow.
    std::erase(CachedList<TKeo>(Communal ? clkCommunalKeoCards2 : clkKeoCards), card);
    AfterDelete();
    MainServices().ShowToast(GetListMessage(2));
}

// Deletes the ticked cards as a group: if the third of three has an entry or a BDO link, the first
// two stay as well. With nothing ticked both loops are skipped and only the list is reset.
void TBdoKeoCardListFrame::DeleteAllLocalClick()
{
    const TKeoList ticked = TickedCards();
    // Every card is checked before the first goes.
    for (const TKeoPtr &card : ticked) {
        if (!ServiceInstance<TKeoBF>()->ListCardEntries(*card).empty()) {
            MainServices().ShowInfo(QStringLiteral("Można usuwać tylko puste karty"));
            return;
        }
        if (card->bdo_synchronized) {
            MainServices().ShowInfo(QStringLiteral("Nie można usuwać ") + KindName() +
                                    QStringLiteral(" połączonych z BDO"));
            return;
        }
    }
    // The ticked list holds its own pointers, so erasing a card from the cached list does not
    // disturb this loop.
    for (const TKeoPtr &card : ticked) {
        DataDao()->DeleteKeo(*card);
        std::erase(CachedList<TKeo>(Communal ? clkCommunalKeoCards2 : clkKeoCards), card);
    }
    ResetFrame();
}

void TBdoKeoCardListFrame::DeleteBdoSyncClick()
{
    const TKeoPtr card = SelectedId > 0 ? std::static_pointer_cast<TKeo>(ListBeanWithId(SelectedId)) : nullptr;
    if (!card) {
        MainServices().ShowInfo(GetListMessage(0));
        return;
    }
    if (!ServiceInstance<TKeoBF>()->ListCardEntries(*card).empty()) {
        MainServices().ShowInfo(QStringLiteral("Można usuwać synchronizację tylko z pustych kart"));
        return;
    }
    if (!card->bdo_synchronized) {
        MainServices().ShowInfo(QStringLiteral("Karta nie jest powiązana z BDO"));
        return;
    }
    if (MainServices().AskYesNo(QStringLiteral("Czy usunąć powiązanie KEO z BDO?")) != mrYes)
        return;
    // A full copy taken before the link is cut, so the old BDO card, flag and id can be put back
    // if storing throws.
    const TKeo before = *card;
    if (Communal)
        card->bdo_keok = nullptr;
    else
        card->bdo_keo = nullptr;
    card->bdo_synchronized = false;
    card->bdo_id.clear();
    try {
        ServiceInstance<TKeoBF>()->StoreKeo(card);
    } catch (...) {
        // Both BDO pointers are restored whatever the kind; the one that was not cleared simply
        // gets its own value again. The exception then goes on to the caller.
        card->bdo_keo = before.bdo_keo;
        card->bdo_keok = before.bdo_keok;
        card->bdo_synchronized = before.bdo_synchronized;
        card->bdo_id = before.bdo_id;
        throw;
    }
    FillGrid();
    MainServices().ShowToast(QStringLiteral("Powiązanie zostało usunięte"));
}

// ---------------------------------------------------------------- verification, next year, synchronisation

void TBdoKeoCardListFrame::VerifyBtnClick()
{
    if (Communal)
        VerifyKeokCardsInProgress(TickedCards());
    else
        VerifyKeoCardsInProgress(TickedCards());
}

// Both card.period and next must be set, as they are read without a check. The card passed in is
// not changed; number, period and department are set on a header copy.
TActionResult TBdoKeoCardListFrame::CopyCardIntoPeriod(const TKeo &card, const TPeriodPtr &next, const QString &kind)
{
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    const TKeoPtr copy = keo.CopyKeoHeader(card);
    QString copyNumber = card.number;
    const QString currentName = card.period->period_name.text();
    // An empty period name has to be ruled out first, because a search for an empty text succeeds
    // at position 0 and would put the new name in front of the number.
    const qsizetype at = currentName.isEmpty() ? -1 : copyNumber.indexOf(currentName);
    // Only the first occurrence is replaced: going from 2023 to 2024, "7/2023" becomes "7/2024"
    // and "2023/2023" becomes "2024/2023". A number without the period name is carried over as it
    // is.
    if (at >= 0)
        copyNumber.replace(at, currentName.size(), next->period_name.text());
    // The number is cut to 30 characters after the replacement, since a longer period name can
    // lengthen it.
    copy->number = copyNumber.left(30);
    copy->period = next;
    copy->department = card.department;
    TActionResult done;
    // A card of that year already carries the number: no second one.
    if (!keo.StoreCopiedKeo(copy)) {
        done.Success = false;
        done.Info = QStringLiteral("Nie przeniesiono ") + kind + QLatin1Char(' ') + card.EffectiveNumber() +
                    QStringLiteral(": karta o numerze ") + copy->number.text() +
                    QStringLiteral(" już istnieje w tym okresie");
        return done;
    }
    done.Success = true;
    done.Info = QStringLiteral("Przeniesiono ") + kind + QLatin1Char(' ') + card.EffectiveNumber() +
                QStringLiteral(" jako ") + copy->number.text();
    return done;
}

void TBdoKeoCardListFrame::SyncKeoListWithBdoClick()
{
    // The screen adds the cards it makes to the cached list the grid shows.
    const auto refill = [this] {
        // Beans is taken again from the cached list before the grid is filled, without reloading
        // that list from the store.
        Beans = CachedList<TKeo>(Communal ? clkCommunalKeoCards2 : clkKeoCards);
        FillGrid();
    };
    if (Communal)
        OpenKeokCardSynchronization(refill);
    else
        OpenKeoCardSynchronization(refill);
}
