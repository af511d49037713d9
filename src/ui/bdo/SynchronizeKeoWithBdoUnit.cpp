/*
 * Pairs a department's local KEO cards with the mirrors of its BDO cards and feeds both lists to
 * the shared two-grid screen. The local side is the cached card list itself; the BDO side is
 * BdoCards, a filtered list of pointers into the mirror cache. ReloadBdoCards rebuilds BdoCards
 * and corrects the link flags that FreeBdoKeo later reads, so it has to run before the BDO grid is
 * filled or cards are linked. Apart from FromTransferClick, which loops over waste codes itself,
 * the button handlers pass small callbacks to shared run functions: which card is free, which two
 * match, how one is linked or made.
 */
#include "SynchronizeKeoWithBdoUnit.h"

#include "BaseProgressUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoKeoBFUnit.h"
#include "BdoKpoBFUnit.h"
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
#include "MainServicesUnit.h"
#include "SyncCardGrid.h"
#include "SyncCardsFrame.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

TKeoList &LocalKeoCards()
{
    return CachedList<TKeo>(clkKeoCards);
}

// A card without a waste code gives an empty cell instead of a null dereference.
QString WasteCodeText(const TWasteCodePtr &code)
{
    return code ? QString(code->code) : QString();
}

// A card's number for the user's messages: the BDO card's when linked.
QString KeoNumberText(const TKeo &card)
{
    return card.EffectiveNumber();
}

} // namespace

TSynchronizeKeoWithBdoFrame::TSynchronizeKeoWithBdoFrame()
    : TSyncCardsFrame({QStringLiteral("Synchronizacja KEO"), QStringLiteral("Pobierz KEO z BDO"),
                       QStringLiteral("Powiąż KEO"), QStringLiteral("Utwórz z KPO"), 110, QStringLiteral("KEO lokalne"),
                       QStringLiteral("KEO BDO"), QStringLiteral("Przejmij zaznaczone KEO z BDO"),
                       QStringLiteral("Załóż zaznaczone KEO w BDO"), 780})
{}

void TSynchronizeKeoWithBdoFrame::InitFrame()
{
    TSyncCardsFrame::InitFrame();
    KeoGrid->SetColumns(
        {RowNumberColumn(),
         TextColumn<TKeo>(QStringLiteral("Numer"), 80, [](const TKeo &card) { return card.GetDisplayName(); }),
         TextColumn<TKeo>(QStringLiteral("Kod odpadu"), 80,
                          [](const TKeo &card) { return WasteCodeText(card.wastecode); }),
         FlagColumn<TKeo>(QStringLiteral("Ex"), 35, [](const TKeo &card) { return card.is_ex; }),
         FlagColumn<TKeo>(QStringLiteral("BDO"), 40, [](const TKeo &card) { return card.bdo_synchronized; })});
    // The number is cut to its first five characters here, whereas ReloadBdoCards filters by the
    // end of the full number.
    BdoKeoGrid->SetColumns(
        {RowNumberColumn(),
         TextColumn<TBdoKeo>(QStringLiteral("Numer"), 80,
                             [](const TBdoKeo &card) { return card.number.text().left(5); }),
         TextColumn<TBdoKeo>(QStringLiteral("Kod odpadu"), 80,
                             [](const TBdoKeo &card) { return WasteCodeText(card.wastecode); }),
         FlagColumn<TBdoKeo>(QStringLiteral("Ex"), 35, [](const TBdoKeo &card) { return card.is_ex; }),
         FlagColumn<TBdoKeo>(QStringLiteral("Sync."), 40, [](const TBdoKeo &card) { return card.keo_connected; })});
}

void TSynchronizeKeoWithBdoFrame::UncheckCards()
{
    // The marks are cleared in the complete mirror cache, not just in BdoCards, so a card the
    // department filter hides keeps no mark either.
    UncheckAllBeans(LocalKeoCards());
    UncheckAllBeans(CachedList<TBdoKeo>(clkBdoKeos));
}

QString TSynchronizeKeoWithBdoFrame::TitleText() const
{
    const TWorkingContext &context = WorkingContext();
    return (context.CurrentPeriod ? context.CurrentPeriod->period_name.text() : QString()) + QLatin1Char(' ') +
           (context.CurrentDepartment ? context.CurrentDepartment->GetDisplayName() : QString());
}

// Rebuilds BdoCards from the freshly loaded mirrors. With the department number " 12 ", trimmed to
// "12", a card "00007/12" is kept and "00007/13" is left out; an empty department number keeps
// every mirror.
void TSynchronizeKeoWithBdoFrame::ReloadBdoCards()
{
    ReloadCachedList(clkBdoKeos);
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    const QString ending = department ? department->bdo_number.text().trimmed() : QString();
    BdoCards.clear();
    for (const TBdoKeoPtr &card : CachedList<TBdoKeo>(clkBdoKeos))
        if (ending.isEmpty() || card->number.text().trimmed().endsWith(ending))
            BdoCards.push_back(card);
    // Ids are compared rather than pointers, because the reload may have put new objects in the
    // mirror list while local cards still point to earlier ones.
    QSet<int> linked;
    for (const TKeoPtr &card : LocalKeoCards())
        if (card->bdo_keo)
            linked.insert(card->bdo_keo->Id);
    // A mirror flagged as connected that no listed local card points to becomes free again. With
    // mirrors 4 and 7 flagged and a local card holding 4, the flag of 7 is cleared. The change is
    // made on the shared object in memory; nothing is stored here.
    for (const TBdoKeoPtr &card : BdoCards)
        if (card->keo_connected && !linked.contains(card->Id))
            card->keo_connected = false;
}

void TSynchronizeKeoWithBdoFrame::FillLocalGrid()
{
    KeoGrid->Fill(LocalKeoCards());
}

void TSynchronizeKeoWithBdoFrame::FillBdoGrid()
{
    BdoKeoGrid->Fill(BdoCards);
}

// ================================================================ download

TActionResult TSynchronizeKeoWithBdoFrame::DownloadCards()
{
    const TActionResult result = BdoApiKeoBFInstance().SyncKeoCardsWithBdo(WorkingContext().CurrentDepartment);
    // The reload must come before the fill, since the grid is fed from BdoCards. The download's
    // result is kept and returned only after the screen shows the new mirrors.
    ReloadBdoCards();
    FillBdoGrid();
    return result;
}

void TSynchronizeKeoWithBdoFrame::SynchronizeBtnClick()
{
    RunDownloadInProgress(QStringLiteral("Pobieranie KEO z BDO"), [this] { return DownloadCards(); });
}

// ================================================================ links

namespace {

bool FreeBdoKeo(const TBdoKeo &card)
{
    return !card.keo_connected;
}

// Compares by id, so two separately loaded objects of one code still match.
bool SameKeoCode(const TKeo &card, const TBdoKeo &bdoCard)
{
    return IdOf(card.wastecode) == IdOf(bdoCard.wastecode);
}

} // namespace

void TSynchronizeKeoWithBdoFrame::ConnectBtnClick()
{
    RunLink([this] {
        return LinkChosenCardPairs(
            LocalKeoCards(), BdoCards, QStringLiteral("KEO"), FreeBdoKeo, SameKeoCode,
            [](const TKeoPtr &card, const TBdoKeoPtr &bdoCard) { BdoKeoBFInstance()->LinkKeo(card, bdoCard, true); });
    });
}

// Collects the KPO codes that no local card has yet, asks once, then makes one card for each. With
// codes A, B and C on the transfer cards and a local card for B, the question names 2. An answer
// other than mrYes leaves before anything is created.
void TSynchronizeKeoWithBdoFrame::FromTransferClick()
{
    TWasteCodeList codes;
    for (const TWasteCodePtr &code : ServiceInstance<TBdoKpoBF>()->ListKpoWasteCodes()) {
        bool held = false;
        for (const TKeoPtr &card : LocalKeoCards())
            held = held || IdOf(card->wastecode) == IdOf(code);
        if (!held)
            codes.push_back(code);
    }
    const int count = int(codes.size());
    if (MainServices().AskYesNo(
            QStringLiteral("Czy utworzyć %1 KEO dla kodów, które<br>występują na KPO?").arg(count)) != mrYes)
        return;
    try {
        for (const TWasteCodePtr &code : codes)
            NewKeoCard(code);
    } catch (...) {
        // Cards made before the failure remain, so the screen and its opener are brought up to
        // date before the error is passed on.
        Synchronized();
        throw;
    }
    // Reached only when the loop has finished, so the count taken before it equals the number of
    // cards made.
    MainServices().ShowInfo(QStringLiteral("Utworzono %1 KEO. Należy ustawić rodzaje<br>działalności i stan "
                                           "magazynowy na 1 stycznia.")
                                .arg(count));
    Synchronized();
}

void TSynchronizeKeoWithBdoFrame::TakeOverClick()
{
    RunTakeOver([this] {
        return TakeOverChosenBdoCards(
            BdoCards, LocalKeoCards(), FreeBdoKeo, SameKeoCode,
            [](const TBdoKeo &bdoCard) {
                // Gives a prefix such as "KEO BDO 00012/2024 (170405): ", ending in a colon so
                // that a message can follow. The two-argument arg() fills both places in one pass,
                // so a percent sign in the number is not taken for a placeholder.
                return QStringLiteral("KEO BDO %1 (%2): ").arg(bdoCard.number.text(), WasteCodeText(bdoCard.wastecode));
            },
            [](const TKeoPtr &card, const TBdoKeoPtr &bdoCard) { BdoKeoBFInstance()->LinkKeo(card, bdoCard, false); },
            [](const TBdoKeoPtr &bdoCard) {
                // The card has to exist before it can be linked. LinkKeo gets true for this new
                // card, as in ConnectBtnClick, and false in the callback above, which links a card
                // already in the local list.
                const TKeoPtr card = NewKeoCard(bdoCard->wastecode);
                BdoKeoBFInstance()->LinkKeo(card, bdoCard, true);
                return card;
            });
    });
}

void TSynchronizeKeoWithBdoFrame::CreateInBdoClick()
{
    // A card passes this test when at least one of the four activity flags is set.
    CreateChosenCardsInBdo(
        LocalKeoCards(), [](const TKeo &card) { return card.produce || card.collect || card.recycle || card.dispose; },
        [](const TKeo &card) { return KeoNumberText(card); },
        [](const TKeoPtr &card) { BdoApiKeoBFInstance().CreateKeoInBdo(card); });
}

// ================================================================ opener

TSynchronizeKeoWithBdoFrame *OpenKeoCardSynchronization(std::function<void()> onSynchronized)
{
    // The cast gives nullptr both when no screen was opened and when the opened frame is of
    // another type, so callers must check the result.
    return dynamic_cast<TSynchronizeKeoWithBdoFrame *>(
        OpenSyncCardsFrame(fnSynchronizeKeoWithBdoFrame, std::move(onSynchronized)));
}
