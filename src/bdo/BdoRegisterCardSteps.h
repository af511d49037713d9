#pragma once

// What the facades of the register cards (KEO, KEOK, KEZSEiE) share on the
// card side (docs/bdo-register-cards.md, "Cards"): the card search read page
// by page with its resends, the downloaded cards of the year stored into the
// mirror, the summary of a download, and the readings of a verification.

#include "ActionResultUnit.h"
#include "AppErrors.h"
#include "BdoRestBaseUnit.h"
#include "BeanBase.h"
#include "DataUnit.h"
#include "DataUtils.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// How often a card search page or a card is read again after a failure.
constexpr int kRegisterCardReadResends = 5;

// The year of the current period; 0 without one.
int CurrentRegisterYear();
// The context token of the department (the current one without it); empty
// when none can be had (the token service told the user).
QString RegisterDepartmentToken(const TDepartmentPtr &department);
// The current company, which downloaded cards belong to.
TCompanyPtr CurrentRegisterCompany();
// A stored mirror of another year than the current period's is only
// logged: "KEO przypisane do błędnego okresu".
void WarnOfOtherRegisterYear(const TPeriodPtr &period);
// A sum of an entry search's first page read as a mass (the Polish form of
// a JSON number, or a text); one that is no mass counts 0.
double RegisterSumMass(const QStringList &sums, qsizetype index);
// The text of a card search that cannot be read; logged with BDO's reply.
QString RegisterCardSearchFailed(const QString &reply);

// How the pages of a card search are read again after a failure: page 1 and
// each later page up to `firstPageResends` and `laterPageResends` more times,
// or, with `sharedLaterResends`, the later pages together.
struct TRegisterCardSearchRule
{
    int firstPageResends = kRegisterCardReadResends;
    int laterPageResends = kRegisterCardReadResends;
    bool sharedLaterResends = false;
};

// Every page of a card search, page 1 counting the pages. A page that still
// fails after its resends empties the list (part of it would read as cards
// gone from BDO) and gives the text of RegisterCardSearchFailed.
template <typename Page, typename Item>
bool SearchAllRegisterCards(const std::function<std::unique_ptr<Page>(int pageIndex)> &readPage,
                            const TRegisterCardSearchRule &rule, std::vector<std::shared_ptr<Item>> &items,
                            QString &errorText)
{
    items.clear();
    int pages = 1;
    int laterResends = rule.laterPageResends;
    for (int index = 1; index <= pages; ++index) {
        std::unique_ptr<Page> page = readPage(index);
        int resends = index == 1 ? rule.firstPageResends : laterResends;
        for (; resends > 0 && page->Error; --resends)
            page = readPage(index);
        if (index > 1 && rule.sharedLaterResends)
            laterResends = resends;
        if (page->Error) {
            items.clear();
            errorText = RegisterCardSearchFailed(page->Response.Message);
            return false;
        }
        if (index == 1)
            pages = page->totalPagesNumber;
        items.insert(items.end(), page->Items.begin(), page->Items.end());
    }
    return true;
}

// How many downloaded cards were new and how many changed a stored mirror.
struct TRegisterCardCounts
{
    int added = 0;
    int updated = 0;
    // New cards left out: their waste code has no BDO id here.
    QStringList withoutCode;
};

// The downloaded cards of the department into the mirror: each of the
// current company and the department; a card no mirror holds yet is stored
// new, a stored one (another year's logs "KEO przypisane do błędnego
// okresu") takes BDO's values and is stored when they differ.
template <typename Card>
TRegisterCardCounts
StoreDownloadedRegisterCards(const std::vector<std::shared_ptr<Card>> &cards, const TDepartmentPtr &department,
                             const std::function<std::shared_ptr<Card>(const Card &)> &findStored,
                             bool (*differs)(const Card &, const Card &), void (*copy)(Card &, const Card &),
                             const std::function<void(const std::shared_ptr<Card> &)> &store)
{
    TRegisterCardCounts counts;
    for (const std::shared_ptr<Card> &card : cards) {
        card->company = CurrentRegisterCompany();
        card->department = department;
        const std::shared_ptr<Card> stored = findStored(*card);
        // A mirror without its code could be neither listed by it nor linked.
        if (!stored && !card->wastecode) {
            counts.withoutCode << card->number.text();
            continue;
        }
        if (!stored) {
            store(card);
            ++counts.added;
            continue;
        }
        WarnOfOtherRegisterYear(stored->period);
        if (differs(*stored, *card)) {
            copy(*stored, *card);
            store(stored);
            ++counts.updated;
        }
    }
    return counts;
}

// "Pobrano: N <word> " and a line break, then "Zaktualizowano: N <word>";
// `unchanged` when neither; then the cards left out for their code and the
// step that mends it.
QString RegisterCardSyncSummary(const TRegisterCardCounts &counts, const QString &word, const QString &unchanged);

// The items numbered in the current year (or the year given): "YYYY" and the
// mark ("/KEO" ...) in the card number.
template <typename Item>
std::vector<std::shared_ptr<Item>> RegisterCardsOfTheYear(const std::vector<std::shared_ptr<Item>> &items,
                                                          const QString &mark, int year = 0)
{
    const QString yearMark = QString::number(year > 0 ? year : CurrentRegisterYear()) + mark;
    std::vector<std::shared_ptr<Item>> kept;
    for (const auto &item : items)
        if (item->cardNumber.contains(yearMark))
            kept.push_back(item);
    return kept;
}

// A card's details read again up to kRegisterCardReadResends more times and
// converted; nil when they cannot be had or read (logged).
template <typename Card, typename Dto>
std::shared_ptr<Card> ReadRegisterCard(const std::function<std::shared_ptr<Dto>()> &read,
                                       std::shared_ptr<Card> (*convert)(const Dto &))
{
    std::shared_ptr<Dto> dto = read();
    for (int again = 0; again < kRegisterCardReadResends && !dto; ++again)
        dto = read();
    if (!dto)
        return nullptr;
    try {
        return convert(*dto);
    } catch (const EConvertError &error) {
        AppendBdoLogLine(QStringLiteral("Error:") + error.Message());
        return nullptr;
    }
}

// The items' cards in order; false with `failed` + the item's number + "."
// at the first that cannot be had, the cards before it kept.
template <typename Card, typename Item>
bool FetchRegisterCards(const std::vector<std::shared_ptr<Item>> &items,
                        const std::function<std::shared_ptr<Card>(const Item &)> &download, const QString &failed,
                        std::vector<std::shared_ptr<Card>> &cards, QString &errorText)
{
    for (const auto &item : items) {
        std::shared_ptr<Card> card = download(*item);
        if (!card) {
            errorText = failed + item->cardNumber + QLatin1Char('.');
            return false;
        }
        cards.push_back(card);
    }
    return true;
}

// A kind of register card downloaded into its mirror (KEO, KEOK).
template <typename Card, typename Item> struct TRegisterCardKind
{
    using TItems = std::vector<std::shared_ptr<Item>>;
    using TCards = std::vector<std::shared_ptr<Card>>;

    // The kind in the cards' numbers and the summary, and the summary when
    // BDO holds no card of the place or none changed.
    QString word;
    QString none;
    QString unchanged;
    std::function<bool(const QString &token, TItems &items, QString &errorText)> search;
    std::function<bool(const TItems &items, const QString &token, TCards &cards, QString &errorText)> fetch;
    std::function<std::shared_ptr<Card>(const Card &)> findStored;
    bool (*differs)(const Card &, const Card &) = nullptr;
    void (*copy)(Card &, const Card &) = nullptr;
    std::function<void(const std::shared_ptr<Card> &)> store;
};

// The department's cards of the kind of the current year into the mirror,
// with the department's token (none: a false result without a text). A
// search that cannot be read is a failure with its text (nothing is known
// of BDO's cards), a card that cannot be read one with its own, the cards
// before it stored. Info sums up.
template <typename Card, typename Item>
TActionResult DownloadRegisterCards(const TDepartmentPtr &department, const TRegisterCardKind<Card, Item> &kind)
{
    TActionResult result;
    const QString token = RegisterDepartmentToken(department);
    if (token.isEmpty())
        return result;
    std::vector<std::shared_ptr<Item>> items;
    if (!kind.search(token, items, result.Message))
        return result;
    if (items.empty()) {
        result.Success = true;
        result.Info = kind.none;
        return result;
    }
    // The search gives the cards of the place of business; the year's are
    // those numbered so.
    std::vector<std::shared_ptr<Card>> cards;
    QString fetchError;
    const bool fetched =
        kind.fetch(RegisterCardsOfTheYear(items, QLatin1Char('/') + kind.word), token, cards, fetchError);
    const TRegisterCardCounts counts =
        StoreDownloadedRegisterCards<Card>(cards, department, kind.findStored, kind.differs, kind.copy, kind.store);
    result.Info = RegisterCardSyncSummary(counts, kind.word, kind.unchanged);
    result.Success = fetched;
    if (!fetched)
        result.Message = fetchError;
    return result;
}

// The stored mirror read again from BDO (the current department's token)
// and stored when BDO holds other values; "Nie udało się pobrać danych
// KEO." when it cannot be read.
template <typename Card>
TActionResult RefreshRegisterCard(Card &card,
                                  const std::function<std::shared_ptr<Card>(const QString &token)> &download,
                                  bool (*differs)(const Card &, const Card &), void (*copy)(Card &, const Card &),
                                  const std::function<void()> &store)
{
    TActionResult result;
    const QString token = RegisterDepartmentToken(nullptr);
    if (token.isEmpty())
        return result;
    const std::shared_ptr<Card> downloaded = download(token);
    if (!downloaded) {
        result.Message = QStringLiteral("Nie udało się pobrać danych KEO.");
        return result;
    }
    if (differs(card, *downloaded)) {
        copy(card, *downloaded);
        store();
    }
    result.Success = true;
    return result;
}

// A card created in BDO linked at once: its new mirror stored, then the
// card with the link, BDO id and flag (no longer an unanswered create), in one write; a failure leaves the
// card as it was, in the database and here.
template <typename Card, typename Mirror>
void LinkCreatedRegisterCard(const std::shared_ptr<Card> &card, std::shared_ptr<Mirror> Card::*link,
                             const std::shared_ptr<Mirror> &mirror, const std::function<void()> &storeMirror,
                             const std::function<void()> &storeCard)
{
    RunInWriteTransaction([&] {
        storeMirror();
        const std::shared_ptr<Mirror> linked = (*card).*link;
        const QString bdoId = card->bdo_id;
        const bool synchronized = card->bdo_synchronized;
        const bool unanswered = card->bdo_create_unanswered;
        OnWriteRollback([card, link, linked, bdoId, synchronized, unanswered] {
            (*card).*link = linked;
            card->bdo_id = bdoId;
            card->bdo_synchronized = synchronized;
            card->bdo_create_unanswered = unanswered;
        });
        (*card).*link = mirror;
        card->bdo_id = mirror->bdo_id;
        card->bdo_synchronized = true;
        card->bdo_create_unanswered = false;
        storeCard();
    });
}

// What a card's create in BDO takes of its kind. An earlier create whose
// answer was lost may have made the card: BDO is asked first, and a card of
// the year that no local card is linked to and that `matches` the card to be
// made is linked instead of making a second one.
template <typename Mirror, typename Item> struct TRegisterCardCreate
{
    // The card search of the year; false with the text when it cannot be read.
    std::function<bool(std::vector<std::shared_ptr<Item>> &, QString &)> search;
    // The number's mark of the kind ("/KEO" ...) and the year of the day,
    // in which BDO makes a card.
    QString mark;
    int year = 0;
    std::function<QString(const Item &)> idOf;
    // The stored mirror of a BDO id (nil for none).
    std::function<std::shared_ptr<Mirror>(const QString &)> findStored;
    std::function<std::shared_ptr<Mirror>(const Item &)> download;
    std::function<bool(const Mirror &)> matches;
    // The create, sent once.
    std::function<TBdoResponse(Mirror &)> create;
    // The local card marked and stored: the create went unanswered, so BDO
    // may hold the card, and the next save asks first.
    std::function<void()> markUnanswered;
};

// The local card's mark of an unanswered create stored; a failed write
// leaves the card as it was.
template <typename Card> void MarkUnansweredCardCreate(Card &card, const std::function<void()> &storeCard)
{
    RunInWriteTransaction([&] {
        OnWriteRollback([&card, before = card.bdo_create_unanswered] { card.bdo_create_unanswered = before; });
        card.bdo_create_unanswered = true;
        storeCard();
    });
}

// The values every kind's mirror takes from BDO (the code and its "ex"
// data and reclassification, the activities, whether it may be deleted),
// compared and copied alike; each kind adds its own.
// A code BDO names by an id no catalogue row holds leaves the stored card's
// own: a mirror without its code could not be stored.
template <typename Card> bool RegisterCardValuesDiffer(const Card &stored, const Card &downloaded)
{
    return (downloaded.wastecode && IdOf(stored.wastecode) != IdOf(downloaded.wastecode)) ||
           stored.is_ex != downloaded.is_ex || stored.ex_description != downloaded.ex_description ||
           stored.collect != downloaded.collect || stored.recycle != downloaded.recycle ||
           stored.dispose != downloaded.dispose || stored.can_be_deleted != downloaded.can_be_deleted ||
           stored.hazard_waste_reclass != downloaded.hazard_waste_reclass ||
           stored.hazard_waste_reclass_desc != downloaded.hazard_waste_reclass_desc;
}

template <typename Card> void CopyRegisterCardValues(Card &stored, const Card &downloaded)
{
    if (downloaded.wastecode)
        stored.wastecode = downloaded.wastecode;
    stored.is_ex = downloaded.is_ex;
    stored.ex_description = downloaded.ex_description;
    stored.collect = downloaded.collect;
    stored.recycle = downloaded.recycle;
    stored.dispose = downloaded.dispose;
    stored.can_be_deleted = downloaded.can_be_deleted;
    stored.hazard_waste_reclass = downloaded.hazard_waste_reclass;
    stored.hazard_waste_reclass_desc = downloaded.hazard_waste_reclass_desc;
}

// A new mirror of a local card to be created in BDO: its code and
// activities, of the current company and period and of the card's department
// (whose token sends it; the current one without it).
template <typename Mirror, typename Card> std::shared_ptr<Mirror> NewRegisterCardMirror(const Card &card)
{
    const TWorkingContext &context = WorkingContext();
    auto mirror = std::make_shared<Mirror>();
    mirror->wastecode = card.wastecode;
    mirror->company = context.CurrentCompany;
    mirror->department = card.department ? card.department : context.CurrentDepartment;
    mirror->period = context.CurrentPeriod;
    mirror->collect = card.collect;
    mirror->recycle = card.recycle;
    mirror->dispose = card.dispose;
    return mirror;
}

// The same waste code as BDO names it: by its BDO number.
bool SameBdoWasteCode(const TWasteCodePtr &a, const TWasteCodePtr &b);
// The program log's line of a card whose create BDO could not be asked about.
void LogRegisterCardLookupFailure(const QString &name, const QString &reason);

// A mirror a local card is paired with (KEZSEiE mirrors keep their own flag).
template <typename Mirror> bool RegisterMirrorLinked(const Mirror &mirror)
{
    if constexpr (requires { mirror.kez_connected; })
        return mirror.kez_connected;
    else
        return mirror.keo_connected;
}

// The card BDO holds already linked (`mirror` becomes its stored mirror when
// there is one, with BDO's id and number, and a KEZSEiE card's group cards'
// ids) or the card created; false when
// neither was done: BDO could not be asked (logged with `name`) or refused,
// or the create went unanswered (the card then marked).
// `created` tells which.
template <typename Mirror, typename Item>
bool LinkOrCreateRegisterCard(std::shared_ptr<Mirror> &mirror, const QString &name,
                              const TRegisterCardCreate<Mirror, Item> &kind, bool &created)
{
    created = false;
    std::vector<std::shared_ptr<Item>> items;
    QString errorText;
    if (!kind.search(items, errorText)) {
        LogRegisterCardLookupFailure(name, errorText);
        return false;
    }
    for (const auto &item : RegisterCardsOfTheYear(items, kind.mark, kind.year)) {
        const std::shared_ptr<Mirror> known = kind.findStored(kind.idOf(*item));
        if (known && RegisterMirrorLinked(*known))
            continue;
        const std::shared_ptr<Mirror> held = kind.download(*item);
        if (!held) {
            LogRegisterCardLookupFailure(name, {});
            return false;
        }
        if (!kind.matches(*held))
            continue;
        // A mirror stored before (by a list synchronisation) is linked, not made twice.
        if (known)
            mirror = known;
        mirror->bdo_id = held->bdo_id;
        mirror->number = held->number.text();
        if constexpr (requires { mirror->bdo_id_group; })
            mirror->bdo_id_group = held->bdo_id_group;
        return true;
    }
    created = true;
    const TBdoResponse response = kind.create(*mirror);
    if (response.Unanswered && kind.markUnanswered)
        kind.markUnanswered();
    return response.Status == bsDone;
}

// A card's update with the current department's token, sent again after a
// time-out up to 5 more times; true when BDO took it.
bool SendRegisterCardUpdate(const std::function<TBdoResponse(const QString &token)> &update);

// The verification of a KEO (or KEOK) card: its duplicated BDO entries
// counted and removed, then BDO's side (`bdoSide`, not asked for a card not
// linked to BDO) and, when that is had, the program's.
TKeoVerifyPtr VerifyRegisterCard(const TKeoPtr &card, const std::function<bool(TKeoVerify &, QString &)> &bdoSide,
                                 bool keok);
