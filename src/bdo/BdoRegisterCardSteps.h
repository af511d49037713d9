#pragma once

// What the facades of the register cards (KEO, KEOK, KEZSEiE) share on the
// card side (docs/bdo-register-cards.md, "Cards"): the card search read page
// by page with its resends, the downloaded cards of the year stored into the
// mirror, the summary of a download, and the readings of a verification.

#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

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
// `unchanged` when neither.
QString RegisterCardSyncSummary(const TRegisterCardCounts &counts, const QString &word, const QString &unchanged);
