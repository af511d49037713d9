#pragma once

// What the KEO, KEOK and KEZSEiE card synchronisation screens share: the
// screen without "Zapisz", its refill after a change with the opening list
// told, and the link, take-over and create-in-BDO steps over either kind of
// card. A card kind brings its match (waste code, for KEOK with the commune),
// its link and its new card.

#include "ActionResultUnit.h"
#include "BeanEditUnit.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class TSyncCardGrid;

// What differs by kind in a card synchronisation screen's frame: its texts
// and its size. A new card kind is one such table.
struct TSyncCardsTexts
{
    QString Caption;      // "Synchronizacja KEO"
    QString Download;     // "Pobierz KEO z BDO"
    QString Connect;      // "Powiąż KEO"
    QString FromTransfer; // "Utwórz z KPO"; empty for a kind without it
    int FromTransferWidth = 110;
    QString LocalTitle; // "KEO lokalne"
    QString BdoTitle;   // "KEO BDO"
    QString TakeOver;   // "Przejmij zaznaczone KEO z BDO"
    QString Create;     // "Załóż zaznaczone KEO w BDO"
    int Width = 780;
};

class TSyncCardsFrame : public TBeanEditFrame
{
public:
    explicit TSyncCardsFrame(const TSyncCardsTexts &texts);

    // The buttons over the sides: the download, "Powiąż", the kind's own
    // "Utwórz z ..." (nullptr without it); the sides with "«" and "»".
    QPushButton *SynchronizeBtn = nullptr;
    QPushButton *ConnectBtn = nullptr;
    QPushButton *FromTransferBtn = nullptr;
    TSyncCardGrid *LocalGrid = nullptr;
    TSyncCardGrid *BdoGrid = nullptr;
    QPushButton *TakeOverBtn = nullptr;
    QPushButton *CreateInBdoBtn = nullptr;

    // Called after the screen changed cards (links, new cards, cards
    // created in BDO): the opening list refills its grid.
    void SetOnSynchronized(std::function<void()> callback) { m_onSynchronized = std::move(callback); }

    void InitFrame() override;
    // Both sides unchecked, BDO's cards read again, both grids filled.
    void ResetFrame() override;
    void UpdateButtonCaptions() override;
    virtual void FillLocalGrid() = 0;
    virtual void FillBdoGrid() = 0;

protected:
    // The kind's button handlers. "Pobierz ... z BDO": BDO's cards into the
    // mirror, shown.
    virtual void SynchronizeBtnClick() = 0;
    // "Powiąż ...": the chosen local cards linked with the chosen BDO cards
    // they match, ex cards only as the first pair.
    virtual void ConnectBtnClick() = 0;
    // "Utwórz z ...": a local card for each match of the transfer cards that has none.
    virtual void FromTransferClick() {}
    // "«": each chosen free BDO card takes one unlinked local card of its
    // match, else a new local card is made for it.
    virtual void TakeOverClick() = 0;
    // "»": the chosen unlinked local cards created in BDO.
    virtual void CreateInBdoClick() = 0;
    // The kind's part of ResetFrame (its grids' columns are set in
    // InitFrame): both sides unchecked; the mirrors read again, the
    // department's listed, a BDO card marked connected to which no local
    // card links shown free (in memory only).
    virtual void UncheckCards() = 0;
    virtual void ReloadBdoCards() = 0;
    virtual QString TitleText() const { return {}; }

    // Both grids filled again and the list told.
    void Synchronized();
    // The button runs the handler as a button handler (errors shown).
    void Bind(QPushButton *button, std::function<void()> handler);
    // The download in the progress panel under the header, one step.
    void RunDownloadInProgress(const QString &header, std::function<TActionResult()> download);
    // "Powiąż": the links made by `link` (their number, -1 when refused)
    // counted to the user; what was linked before a failure stays shown.
    void RunLink(const std::function<int()> &link);
    // "«": the take-over's report shown; what was done before a failure
    // stays shown.
    void RunTakeOver(const std::function<QStringList()> &takeOver);
    // "»": the chosen cards CardsToCreateInBdo passes each made in BDO by
    // `create`, then BDO's cards read again and both grids filled.
    template <typename Local, typename HasActivity, typename Number, typename Create>
    void CreateChosenCardsInBdo(const std::vector<std::shared_ptr<Local>> &localCards, HasActivity hasActivity,
                                Number number, Create create);

    const TSyncCardsTexts m_texts;

private:
    std::function<void()> m_onSynchronized;
};

// The kind's screen (its frame number) opened over the list with the list's
// refill as its callback; a department not linked to BDO is refused with the
// message: nullptr then.
TSyncCardsFrame *OpenSyncCardsFrame(int frame, std::function<void()> onSynchronized);

// "Powiąż ...": false when a side has no chosen card (the user told) or the
// user does not go on; `kind` names the cards ("KEO", "KEZSEiE").
bool MayLinkChosenCards(bool anyLocal, bool anyBdo, const QString &kind);
// "Połączono n kart".
void ShowLinkedCount(int count);
// The take-over's report line of a BDO card: linked one, the others of its
// match named as left unlinked.
QString TakenOverText(const QString &head, const QString &linked, const QStringList &left);
// BDO takes new cards of the current calendar year only: false, the user
// told, in another year.
bool CardsMayBeCreatedInBdo();
// The refusal of a card without a kind of activity shown.
void RefuseCardWithoutActivity(const QString &number);

namespace SyncCards {

template <typename T> using List = std::vector<std::shared_ptr<T>>;

template <typename T> List<T> Chosen(const List<T> &cards)
{
    List<T> chosen;
    for (const std::shared_ptr<T> &card : cards)
        if (card->Selected)
            chosen.push_back(card);
    return chosen;
}

template <typename T> bool IsEx(const T &card)
{
    if constexpr (requires { card.is_ex; })
        return card.is_ex;
    else
        return false;
}

} // namespace SyncCards

// "Powiąż ...": the chosen local cards linked with the chosen free BDO cards
// they match, ex cards only as the first pair; the number linked, -1 when the
// user was refused or did not go on. `free(bdo)`: no local card links to it;
// `match(local, bdo)`: the same waste code (KEOK: and commune).
template <typename Local, typename Bdo, typename Free, typename Match, typename Link>
int LinkChosenCardPairs(const SyncCards::List<Local> &localCards, const SyncCards::List<Bdo> &bdoCards,
                        const QString &kind, Free free, Match match, Link link)
{
    const SyncCards::List<Local> local = SyncCards::Chosen(localCards);
    const SyncCards::List<Bdo> bdo = SyncCards::Chosen(bdoCards);
    if (!MayLinkChosenCards(!local.empty(), !bdo.empty(), kind))
        return -1;
    int count = 0;
    for (std::size_t i = 0; i < local.size(); ++i)
        for (std::size_t j = 0; j < bdo.size(); ++j) {
            const std::shared_ptr<Local> &card = local[i];
            const std::shared_ptr<Bdo> &bdoCard = bdo[j];
            // An ex card only as the first chosen card of each side.
            const bool exAllowed = (i == 0 && j == 0) || (!SyncCards::IsEx(*card) && !bdoCard->is_ex);
            if (!card->bdo_synchronized && free(*bdoCard) && match(*card, *bdoCard) && exAllowed) {
                link(card, bdoCard);
                ++count;
            }
        }
    return count;
}

// "«": each chosen free BDO card takes ONE unlinked local card of its match,
// one with the BDO card's ex flag first: two local cards would feed one BDO
// card. The others are named as left unlinked; without one, `make(bdo)`
// makes a new local card and links it. The report lines start with `head(bdo)`.
template <typename Local, typename Bdo, typename Free, typename Match, typename Head, typename Link, typename Make>
QStringList TakeOverChosenBdoCards(const SyncCards::List<Bdo> &bdoCards, const SyncCards::List<Local> &localCards,
                                   Free free, Match match, Head head, Link link, Make make)
{
    QStringList report;
    // A copy: a new card may change the lists.
    for (const std::shared_ptr<Bdo> &bdoCard : SyncCards::List<Bdo>(bdoCards)) {
        if (!bdoCard->Selected || !free(*bdoCard))
            continue;
        std::shared_ptr<Local> chosen;
        QStringList left;
        for (const std::shared_ptr<Local> &card : localCards) {
            if (card->bdo_synchronized || !match(*card, *bdoCard))
                continue;
            if (!chosen || (SyncCards::IsEx(*chosen) != bdoCard->is_ex && SyncCards::IsEx(*card) == bdoCard->is_ex)) {
                if (chosen)
                    left << chosen->number.text();
                chosen = card;
            } else {
                left << card->number.text();
            }
        }
        if (chosen) {
            link(chosen, bdoCard);
            report << TakenOverText(head(*bdoCard), chosen->number.text(), left);
            continue;
        }
        const std::shared_ptr<Local> card = make(bdoCard);
        report << head(*bdoCard) + QStringLiteral("utworzono ") + card->number.text();
    }
    return report;
}

// "»": the chosen unlinked local cards, none without a kind of activity (the
// first such named and nothing sent), in the year BDO takes new cards; empty
// when refused.
template <typename Local, typename HasActivity, typename Number>
SyncCards::List<Local> CardsToCreateInBdo(const SyncCards::List<Local> &localCards, HasActivity hasActivity,
                                          Number number)
{
    if (!CardsMayBeCreatedInBdo())
        return {};
    SyncCards::List<Local> chosen;
    for (const std::shared_ptr<Local> &card : localCards)
        if (card->Selected && !card->bdo_synchronized)
            chosen.push_back(card);
    for (const std::shared_ptr<Local> &card : chosen)
        if (!hasActivity(*card)) {
            RefuseCardWithoutActivity(number(*card));
            return {};
        }
    return chosen;
}

template <typename Local, typename HasActivity, typename Number, typename Create>
void TSyncCardsFrame::CreateChosenCardsInBdo(const std::vector<std::shared_ptr<Local>> &localCards,
                                             HasActivity hasActivity, Number number, Create create)
{
    const SyncCards::List<Local> chosen = CardsToCreateInBdo(localCards, hasActivity, number);
    if (chosen.empty())
        return;
    // A card BDO refuses stays unlinked: the grids show which ones were created.
    for (const std::shared_ptr<Local> &card : chosen)
        create(card);
    ReloadBdoCards();
    Synchronized();
}
