/*
 * Shows the local cards and their BDO mirrors side by side and lets the user link them. The local
 * grid is filled straight from the cached card list, while the BDO grid shows BdoCards, a filtered
 * copy that ReloadBdoCards rebuilds, so a download is followed by a reload and then a refill. The
 * click handlers supply the card-specific parts (which cards are free, which match, how to link,
 * how to create) as lambdas to shared routines that do the walking. Pairs and take-overs both link
 * through LinkKez.
 */
#include "SynchronizeKezWithBdoUnit.h"

#include "BdoApiKezBFUnit.h"
#include "BdoKezBFUnit.h"
#include "BeanGridModel.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KezBFUnit.h"
#include "MainServicesUnit.h"
#include "SyncCardGrid.h"
#include "SyncCardsFrame.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

namespace {

// Hands out the cached list itself by reference, not a copy: a card appended in NewKezseieCard is
// there at the next FillLocalGrid.
TKezseieList &LocalKezCards()
{
    return CachedList<TKezseie>(clkKezseieCards);
}

QString KezCodeText(const TWasteCodePtr &code)
{
    return code ? QString(code->code) : QString();
}

// A new local card of the waste code for the BDO card, numbered as a new
// card of the list is, without activities; listed at once.
TKezseiePtr NewKezseieCard(const TBdoKezPtr &bdoCard)
{
    const TWorkingContext &context = WorkingContext();
    auto card = std::make_shared<TKezseie>();
    card->wastecode = bdoCard->wastecode;
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    // The number is drawn for the card's waste code, so the code has to be set before this line.
    card->number = TakeDocumentNumber(dkKezseie, card->wastecode);
    // Linking comes before listing: if LinkKez throws, the cached list has not yet received the
    // new card.
    BdoKezBFInstance()->LinkKez(card, bdoCard);
    AppendBean(LocalKezCards(), card);
    return card;
}

} // namespace

TSynchronizeKezWithBdoFrame::TSynchronizeKezWithBdoFrame()
    : TSyncCardsFrame({QStringLiteral("Synchronizacja z BDO"), QStringLiteral("Pobierz KEZ z BDO"),
                       QStringLiteral("Powiąż KEZ"), QString(), 0, QStringLiteral("KEZSEiE lokalne"),
                       QStringLiteral("KEZSEiE BDO"), QStringLiteral("Przejmij zaznaczone KEZSEiE z BDO"),
                       QStringLiteral("Załóż zaznaczone KEZSEiE w BDO"), 780})
{}

void TSynchronizeKezWithBdoFrame::InitFrame()
{
    TSyncCardsFrame::InitFrame();
    // A generic lambda, because both card types carry a wastecode and both grids show it the same
    // way.
    const auto code = [](const auto &card) { return KezCodeText(card.wastecode); };
    KezGrid->SetColumns(
        {RowNumberColumn(),
         TextColumn<TKezseie>(QStringLiteral("Numer"), 100, [](const TKezseie &card) { return card.number.text(); }),
         TextColumn<TKezseie>(QStringLiteral("Kod odpadu"), 80, code),
         FlagColumn<TKezseie>(QStringLiteral("BDO"), 40, [](const TKezseie &card) { return card.bdo_synchronized; })});
    BdoKezGrid->SetColumns(
        {RowNumberColumn(),
         TextColumn<TBdoKez>(QStringLiteral("Numer"), 200, [](const TBdoKez &card) { return card.number.text(); }),
         TextColumn<TBdoKez>(QStringLiteral("Kod odpadu"), 80, code),
         FlagColumn<TBdoKez>(QStringLiteral("Sync."), 40, [](const TBdoKez &card) { return card.kez_connected; })});
}

void TSynchronizeKezWithBdoFrame::UncheckCards()
{
    UncheckAllBeans(LocalKezCards());
    UncheckAllBeans(CachedList<TBdoKez>(clkBdoKezs));
}

void TSynchronizeKezWithBdoFrame::ReloadBdoCards()
{
    ReloadCachedList(clkBdoKezs);
    const TWorkingContext &context = WorkingContext();
    // Rebuilt from the freshly reloaded cache. A card with no department or no period of its own
    // passes that test; one that names another department or period is left out.
    BdoCards.clear();
    for (const TBdoKezPtr &card : CachedList<TBdoKez>(clkBdoKezs))
        if ((!card->department || IdOf(card->department) == IdOf(context.CurrentDepartment)) &&
            (!card->period || IdOf(card->period) == IdOf(context.CurrentPeriod)))
            BdoCards.push_back(card);
}

void TSynchronizeKezWithBdoFrame::FillLocalGrid()
{
    KezGrid->Fill(LocalKezCards());
}

void TSynchronizeKezWithBdoFrame::FillBdoGrid()
{
    BdoKezGrid->Fill(BdoCards);
}

void TSynchronizeKezWithBdoFrame::SynchronizeBtnClick()
{
    TBdoKezList downloaded;
    const TActionResult result = BdoApiKezBFInstance().SyncKezCardsWithBdo(downloaded);
    // Done whatever the result, so the grid follows the cache after a failure too. The rows come
    // from the reloaded cache, not from the downloaded list.
    ReloadBdoCards();
    FillBdoGrid();
    // A failure, or the cards left out, is told: never an empty list alone.
    const QString told = result.Success ? result.Info : result.Message;
    if (!told.isEmpty())
        MainServices().ShowInfo(told);
}

namespace {

bool FreeBdoKez(const TBdoKez &card)
{
    return !card.kez_connected;
}

// Waste codes are compared by id, so two separately loaded objects of one code still match.
bool SameKezCode(const TKezseie &card, const TBdoKez &bdoCard)
{
    return IdOf(card.wastecode) == IdOf(bdoCard.wastecode);
}

} // namespace

void TSynchronizeKezWithBdoFrame::ConnectBtnClick()
{
    RunLink([this] {
        // A local card has no ex code: an ex BDO card only as the first pair.
        return LinkChosenCardPairs(
            LocalKezCards(), BdoCards, QStringLiteral("KEZSEiE"), FreeBdoKez, SameKezCode,
            [](const TKezseiePtr &card, const TBdoKezPtr &bdoCard) { BdoKezBFInstance()->LinkKez(card, bdoCard); });
    });
}

void TSynchronizeKezWithBdoFrame::TakeOverClick()
{
    RunTakeOver([this] {
        return TakeOverChosenBdoCards(
            BdoCards, LocalKezCards(), FreeBdoKez, SameKezCode,
            [](const TBdoKez &bdoCard) {
                return QStringLiteral("KEZSEiE BDO %1 (%2): ")
                    .arg(bdoCard.number.text(), KezCodeText(bdoCard.wastecode));
            },
            [](const TKezseiePtr &card, const TBdoKezPtr &bdoCard) { BdoKezBFInstance()->LinkKez(card, bdoCard); },
            [](const TBdoKezPtr &bdoCard) { return NewKezseieCard(bdoCard); });
    });
}

void TSynchronizeKezWithBdoFrame::CreateInBdoClick()
{
    // The first lambda tests for activities: one of the four flags is enough. The second gives the
    // number by which a card is named, the third does the creation for one card.
    CreateChosenCardsInBdo(
        LocalKezCards(),
        [](const TKezseie &card) { return card.produce || card.collect || card.recycle || card.dispose; },
        [](const TKezseie &card) { return card.number.text(); },
        [](const TKezseiePtr &card) { BdoApiKezBFInstance().CreateKezInBdo(card); });
}

TSynchronizeKezWithBdoFrame *OpenKezCardSynchronization(std::function<void()> onSynchronized)
{
    // The cast gives nullptr when no frame was opened, so callers have to test the result.
    return dynamic_cast<TSynchronizeKezWithBdoFrame *>(
        OpenSyncCardsFrame(fnSynchronizeKezWithBdoFrame, std::move(onSynchronized)));
}
