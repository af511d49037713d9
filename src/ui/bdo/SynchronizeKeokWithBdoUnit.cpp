/*
 * Keeps local KEOK cards in step with their BDO mirrors, where a card is identified by waste code
 * and commune together. Both sides are read straight from the cached lists, without a filtered
 * copy. A download reloads the mirrors, corrects their link flags, and then copies code and
 * commune from each mirror found into the local card linked to it, storing that card. New cards
 * come from NewKeokCard and are stored or linked first and added to the cached list afterwards, so
 * a failed one does not appear there. The link flags set by ReloadBdoCards decide which mirrors
 * the link and take-over actions treat as free.
 */
#include "SynchronizeKeokWithBdoUnit.h"

#include "BaseProgressUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoKeokBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BeanGridModel.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KeoBFUnit.h"
#include "MainServicesUnit.h"
#include "SyncCardGrid.h"
#include "SyncCardsFrame.h"

#include <QPushButton>
#include <QSet>
#include <QStringList>

namespace {

// Returns the cached list by reference, so AppendBean on it adds to the list the grid is filled
// from.
TKeoList &LocalKeokCards()
{
    return CachedList<TKeo>(clkCommunalKeoCards2);
}

TBdoKeokList &BdoKeokCards()
{
    return CachedList<TBdoKeok>(clkBdoKeoks);
}

QString CodeText(const TWasteCodePtr &code)
{
    return code ? QString(code->code) : QString();
}

QString CommuneText(const TCommunePtr &commune)
{
    return commune ? commune->GetDisplayName() : QString();
}

// One waste code and one commune: the pair a KEOK card is kept for.
bool SamePair(const TKeo &card, const TWasteCodePtr &code, const TCommunePtr &commune)
{
    // The commune is tested before the ids are compared, so a local card without a commune matches
    // nothing, not even a pair that lacks one too.
    return IdOf(card.wastecode) == IdOf(code) && card.commune && IdOf(card.commune) == IdOf(commune);
}

// A new local KEOK card of the pair, numbered as a new card of the list is
// (the number taken at once), stored and listed.
TKeoPtr NewKeokCard(const TWasteCodePtr &code, const TCommunePtr &commune, const TCommuneInfoPtr &info)
{
    // The body only builds the card and takes its number. The callers do the rest:
    // FromTransferClick calls StoreKeo and AppendBean, TakeOverClick calls LinkKeok and
    // AppendBean.
    const TWorkingContext &context = WorkingContext();
    auto card = std::make_shared<TKeo>();
    card->wastecode = code;
    card->commune = commune;
    card->commune_info = info;
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    card->communal = true;
    card->communal_keo_type = 2;
    card->number = TakeDocumentNumber(dkKeo, code);
    return card;
}

// "Utworzono n kartę / karty / kart ewidencji".
QString CreatedCardsText(int count)
{
    // 1 gives "kartę", 3 gives "karty", 5 gives "kart"; 0 also falls to the last form, "Utworzono
    // 0 kart ewidencji". The endings are narrow literals with a Polish letter among them, hence
    // fromUtf8 below.
    const char *ending = count == 1                   ? " kartę ewidencji"
                         : (count >= 2 && count <= 4) ? " karty ewidencji"
                                                      : " kart ewidencji";
    return QStringLiteral("Utworzono ") + QString::number(count) + QString::fromUtf8(ending);
}

} // namespace

TSynchronizeKeokWithBdoFrame::TSynchronizeKeokWithBdoFrame()
    : TSyncCardsFrame(
          {QStringLiteral("Synchronizacja z BDO"), QStringLiteral("Pobierz KEOK z BDO"), QStringLiteral("Powiąż KEOK"),
           QStringLiteral("Utwórz z KPOK-BDO"), 140, QStringLiteral("Keok lokalne"), QStringLiteral("Keok BDO"),
           QStringLiteral("Przejmij zaznaczone KEOK z BDO"), QStringLiteral("Załóż zaznaczone KEOK w BDO"), 900})
{}

void TSynchronizeKeokWithBdoFrame::InitFrame()
{
    TSyncCardsFrame::InitFrame();
    KeokGrid->SetColumns(
        {RowNumberColumn(),
         TextColumn<TKeo>(QStringLiteral("Numer"), 90, [](const TKeo &card) { return card.GetDisplayName(); }),
         TextColumn<TKeo>(QStringLiteral("Kod odpadu"), 75, [](const TKeo &card) { return CodeText(card.wastecode); }),
         FlagColumn<TKeo>(QStringLiteral("Ex"), 35, [](const TKeo &card) { return card.is_ex; }),
         TextColumn<TKeo>(QStringLiteral("Gmina"), 105, [](const TKeo &card) { return CommuneText(card.commune); }),
         FlagColumn<TKeo>(QStringLiteral("BDO"), 40, [](const TKeo &card) { return card.bdo_synchronized; })});
    BdoKeokGrid->SetColumns(
        {RowNumberColumn(),
         TextColumn<TBdoKeok>(QStringLiteral("Numer"), 115, [](const TBdoKeok &card) { return card.number.text(); }),
         TextColumn<TBdoKeok>(QStringLiteral("Kod odpadu"), 75,
                              [](const TBdoKeok &card) { return CodeText(card.wastecode); }),
         FlagColumn<TBdoKeok>(QStringLiteral("Ex"), 35, [](const TBdoKeok &card) { return card.is_ex; }),
         TextColumn<TBdoKeok>(QStringLiteral("Gmina"), 95,
                              [](const TBdoKeok &card) { return CommuneText(card.commune); }),
         FlagColumn<TBdoKeok>(QStringLiteral("BDO"), 40, [](const TBdoKeok &card) { return card.keo_connected; })});
}

void TSynchronizeKeokWithBdoFrame::UncheckCards()
{
    UncheckAllBeans(LocalKeokCards());
    UncheckAllBeans(BdoKeokCards());
}

void TSynchronizeKeokWithBdoFrame::ReloadBdoCards()
{
    ReloadCachedList(clkBdoKeoks);
    // A local card counts as holding a mirror only when it is marked as synchronized and has a
    // bdo_keok. A mirror held just by an unmarked card therefore loses its flag below and can be
    // linked again.
    QSet<int> linked;
    for (const TKeoPtr &card : LocalKeokCards())
        if (card->bdo_synchronized && card->bdo_keok)
            linked.insert(card->bdo_keok->Id);
    for (const TBdoKeokPtr &card : BdoKeokCards())
        if (card->keo_connected && !linked.contains(card->Id))
            card->keo_connected = false;
}

void TSynchronizeKeokWithBdoFrame::FillLocalGrid()
{
    KeokGrid->Fill(LocalKeokCards());
}

void TSynchronizeKeokWithBdoFrame::FillBdoGrid()
{
    BdoKeokGrid->Fill(BdoKeokCards());
}

// ================================================================ download

void TSynchronizeKeokWithBdoFrame::UpdateLinkedCardsFromBdo()
{
    // Brings the linked local cards up to the state of the reloaded mirrors. Cards that are not
    // linked, or whose mirror is no longer in the list, are skipped unchanged.
    for (const TKeoPtr &card : LocalKeokCards()) {
        if (!card->bdo_synchronized || !card->bdo_keok)
            continue;
        // Looked up by id because the reload may have replaced the mirror objects; the card is
        // then pointed at the object now in the list.
        const TBdoKeokPtr bdo = BeanWithId(BdoKeokCards(), card->bdo_keok->Id);
        if (!bdo)
            continue;
        // A copy of the fields for undoing the change if StoreKeo throws. The objects its pointers
        // refer to are shared, not copied.
        const TKeo before = *card;
        card->bdo_keok = bdo;
        card->wastecode = bdo->wastecode;
        // A mirror without a commune leaves the card's own commune and commune info in place,
        // while the waste code is still taken over.
        if (bdo->commune) {
            card->commune_info = ServiceInstance<TKeoBF>()->KeokCommuneInfo(bdo->commune);
            card->commune = bdo->commune;
        }
        try {
            ServiceInstance<TKeoBF>()->StoreKeo(card);
        } catch (...) {
            // The id is saved around the assignment so that restoring the other fields cannot
            // change it. The error then ends the loop: cards stored earlier keep their new values
            // and later ones are not touched.
            const int id = card->Id;
            *card = before;
            card->Id = id;
            throw;
        }
    }
}

TActionResult TSynchronizeKeokWithBdoFrame::DownloadCards()
{
    const TActionResult result = BdoApiKeokBFInstance().SyncKeokCardsWithBdo(WorkingContext().CurrentDepartment);
    // The mirrors must be reloaded before the linked cards are updated, because the update
    // searches the reloaded list. Both grids are filled last, since the update can change the code
    // and commune shown on the local side.
    ReloadBdoCards();
    UpdateLinkedCardsFromBdo();
    FillLocalGrid();
    FillBdoGrid();
    return result;
}

void TSynchronizeKeokWithBdoFrame::SynchronizeBtnClick()
{
    RunDownloadInProgress(QStringLiteral("Pobieranie KEOK z BDO"), [this] { return DownloadCards(); });
}

// ================================================================ links

namespace {

bool FreeBdoKeok(const TBdoKeok &card)
{
    return !card.keo_connected;
}

// Puts SamePair into the card-and-mirror form the shared link and take-over functions call.
bool SameKeokPair(const TKeo &card, const TBdoKeok &bdoCard)
{
    return SamePair(card, bdoCard.wastecode, bdoCard.commune);
}

} // namespace

void TSynchronizeKeokWithBdoFrame::ConnectBtnClick()
{
    // Nothing is captured, as both lists are reached through the cache functions.
    RunLink([] {
        return LinkChosenCardPairs(LocalKeokCards(), BdoKeokCards(), QStringLiteral("KEO"), FreeBdoKeok, SameKeokPair,
                                   [](const TKeoPtr &card, const TBdoKeokPtr &bdoCard) {
                                       BdoKeokBFInstance()->LinkKeok(card, bdoCard, true);
                                   });
    });
}

// Makes a local card for each KPOK pair of code and commune not yet held, without asking first. If
// code A occurs with communes X and Y and a local card exists for A and X, only A with Y is
// created. The missing pairs are collected before the first card is added, so the list being
// searched does not change during the search.
void TSynchronizeKeokWithBdoFrame::FromTransferClick()
{
    std::vector<TWastecodeCommune> pairs;
    for (const TWastecodeCommune &pair : ServiceInstance<TBdoKpokBF>()->ListKpokWasteCodeCommunes()) {
        bool held = false;
        for (const TKeoPtr &card : LocalKeokCards())
            held = held || SamePair(*card, pair.wastecode, pair.commune);
        if (!held)
            pairs.push_back(pair);
    }
    int count = 0;
    try {
        for (const TWastecodeCommune &pair : pairs) {
            // The commune info is fetched before NewKeokCard takes a document number, so a failed
            // lookup uses up no number.
            const TCommuneInfoPtr info = ServiceInstance<TKeoBF>()->KeokCommuneInfo(pair.commune);
            const TKeoPtr card = NewKeokCard(pair.wastecode, pair.commune, info);
            // Stored first, listed second, counted last: a card whose store fails is neither shown
            // nor included in the count.
            ServiceInstance<TKeoBF>()->StoreKeo(card);
            AppendBean(LocalKeokCards(), card);
            ++count;
        }
    } catch (...) {
        // The cards stored before the failure stay, so the screen is refreshed for them before the
        // error goes on to the caller.
        Synchronized();
        throw;
    }
    MainServices().ShowInfo(CreatedCardsText(count));
    Synchronized();
}

void TSynchronizeKeokWithBdoFrame::TakeOverClick()
{
    RunTakeOver([] {
        return TakeOverChosenBdoCards(
            BdoKeokCards(), LocalKeokCards(), FreeBdoKeok, SameKeokPair,
            [](const TBdoKeok &bdoCard) {
                return QStringLiteral("KEOK BDO %1 (%2, %3): ")
                    .arg(bdoCard.number.text(), CodeText(bdoCard.wastecode), CommuneText(bdoCard.commune));
            },
            [](const TKeoPtr &card, const TBdoKeokPtr &bdoCard) {
                // False is passed for a card already in the local list; the new card below and the
                // pairs of ConnectBtnClick pass true.
                BdoKeokBFInstance()->LinkKeok(card, bdoCard, false);
            },
            [](const TBdoKeokPtr &bdoCard) {
                const TCommuneInfoPtr info = ServiceInstance<TKeoBF>()->KeokCommuneInfo(bdoCard->commune);
                const TKeoPtr card = NewKeokCard(bdoCard->wastecode, bdoCard->commune, info);
                // The new card reaches LinkKeok without a StoreKeo call of its own. It is listed
                // only after the link has succeeded, so a failed link leaves no card in the grid's
                // list.
                BdoKeokBFInstance()->LinkKeok(card, bdoCard, true);
                AppendBean(LocalKeokCards(), card);
                return card;
            });
    });
}

void TSynchronizeKeokWithBdoFrame::CreateInBdoClick()
{
    // One set flag of the four is enough here; community stands where the KEO screen tests
    // produce.
    CreateChosenCardsInBdo(
        LocalKeokCards(),
        [](const TKeo &card) { return card.community || card.collect || card.recycle || card.dispose; },
        [](const TKeo &card) { return card.number.text(); },
        [](const TKeoPtr &card) { BdoApiKeokBFInstance().CreateKeokInBdo(card); });
}

// ================================================================ opener

TSynchronizeKeokWithBdoFrame *OpenKeokCardSynchronization(std::function<void()> onSynchronized)
{
    // Gives nullptr when no frame was opened or when it is not of this type.
    return dynamic_cast<TSynchronizeKeokWithBdoFrame *>(
        OpenSyncCardsFrame(fnSynchronizeKeokWithBdoFrame, std::move(onSynchronized)));
}
