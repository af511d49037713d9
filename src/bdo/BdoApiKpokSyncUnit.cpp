// The KPOK synchronisation of the KPOK facade: BDO's card search page by page,
// the role's filter, the details of new and changed cards only, and the
// local copies inserted or updated. The steps KPO shares are those of
// BdoCardSyncSteps.h; what is KPOK's own is here: the mode, the single card's
// planned item kept on the first page only, the department of the copies and
// the needs-update rule.

#include "BdoApiKpokBFUnit.h"

#include "AppErrors.h"
#include "BdoCardSyncSteps.h"
#include "BdoHttpClient.h"
#include "BdoKpokBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansPlain.h"
#include "BusinessServices.h"
#include "DataUnit.h"

#include <QDate>

namespace {

const QString kKpokSyncKind = QStringLiteral("KPOK");

// Gives the mirror the same bounds as the BDO search. The quick start time and the stamps are both
// looked up through it, so they speak of the same set of cards.
TKpoMirrorSearch KpokMirrorSearchOf(const TKpokSearchParam &param)
{
    TKpoMirrorSearch search;
    search.Role = param.Role;
    search.Mode = param.Mode;
    search.DateFrom = param.DateFrom;
    search.DateTo = param.DateTo;
    search.Department = param.Department;
    search.UpdateTime = param.UpdateTime;
    return search;
}

// 0 stands for no waste code, so two cards without one count as equal in SameKpokContent.
int KpokWasteCodeId(const TBdoKpok &card)
{
    return card.wastecode ? card.wastecode->Id : 0;
}

} // namespace

TKpoSearchResult TBdoApiKpokBF::SyncKpokCardsWithBdo(TKpokSearchParam &param)
{
    TKpoSearchResult result;
    // One patience with BDO's rate limit for the whole run, its token too.
    const TBdoRateLimitRun rateLimit;
    // One variable for the whole run, captured by reference: when FetchChangedKpokDetails renews
    // it, the store step fetches missing parties with the new token.
    QString token = TokenFor(param.Department);
    if (token.isEmpty()) {
        // A fixed mark for the caller and not a text to show, as the token lookup has told the
        // user already.
        result.ErrorText = QStringLiteral("TOKEN");
        return result;
    }
    LogSyncLine(QStringLiteral("KPOK SYNC START role: %1 mode: %2 order: %3")
                    .arg(param.Role)
                    .arg(param.Mode)
                    .arg(param.OrderColumn));
    // The steps are only bound here; RunCardSync calls them and decides whether to go on. They
    // capture this method's locals by reference and must not be kept after it returns.
    TSyncRunSteps<TBdoKpokSearchDTO, TBdoKpokDTO, TBdoKpok> steps;
    steps.search = [&](TBdoKpokSearchList &items, QString &error) {
        return SearchKpokCards(param, token, items, error);
    };
    steps.filter = [&](TBdoKpokSearchList &items) { FilterKpokSearchResults(param, items); };
    steps.countDuplicates = [&](const TBdoKpokSearchList &items) { return CountDuplicateKpokIds(items); };
    steps.fetchDetails = [&](const TBdoKpokSearchList &items, TBdoKpokDetailList &details) {
        return FetchChangedKpokDetails(param, token, items, details);
    };
    steps.makeBeans = [&](const TBdoKpokDetailList &details) { return KpokBeansFromDetails(param, details); };
    steps.store = [&](const TBdoKpokList &beans, TKpoSearchResult &stored) {
        StoreSyncedKpokCards(param, token, beans, stored);
    };
    RunCardSync(param, kKpokSyncKind, steps, result);
    // Written for a stopped run as well; the counts then cover the cards stored up to that point.
    LogSyncLine(QStringLiteral("KPOK SYNC END found: %1 added: %2 updated: %3")
                    .arg(result.Found)
                    .arg(result.Added)
                    .arg(result.Updated));
    return result;
}

// ================================================================ search

bool TBdoApiKpokBF::SearchKpokCards(TKpokSearchParam &param, const QString &token, TBdoKpokSearchList &items,
                                    QString &error)
{
    // The passes below append, so results of an earlier search have to go first.
    items.clear();
    // Midnight at the start of today is where the range is split. `param` is shared by the passes,
    // and SearchKpokPages reads it as it stands at each call.
    const TSyncSearchOutcome outcome = SearchSyncRange<TBdoKpokSearchDTO>(
        param, param.Card != nullptr, QDateTime(QDate::currentDate(), QTime(0, 0)),
        [&](TBdoKpokSearchList &found) {
            TSyncSearchOutcome pass;
            pass.ok = SearchKpokPages(param, token, found, pass.errorText);
            return pass;
        },
        items);
    error = outcome.errorText;
    return outcome.ok;
}

bool TBdoApiKpokBF::SearchKpokPages(TKpokSearchParam &param, const QString &token, TBdoKpokSearchList &items,
                                    QString &error)
{
    TSyncPassOptions options;
    options.kind = kKpokSyncKind;
    // Only OrderColumn 1 takes a start time from the local cards; in any other order quickStart
    // keeps its default.
    if (param.OrderColumn == 1)
        options.quickStart =
            FormatBdoSearchDateTime(ServiceInstance<TBdoKpokBF>()->QuickSyncStartTime(KpokMirrorSearchOf(param)));
    if (param.Card)
        options.singleCardId = param.Card->bdo_id;
    // Reads whichever page `param` points at when it is called. In a pass without PlannedOnly,
    // page 1 is kept whole and planned items are dropped from page 2 on; a PlannedOnly pass drops
    // nothing here, since planned cards are what it looks for.
    const std::function<std::unique_ptr<TKpokSearchDTO>()> readPage = [&] {
        std::unique_ptr<TKpokSearchDTO> page = m_rest->SearchCards(param, token);
        // The single card's planned item is kept on the first page only.
        if (param.PageIndex > 1 && !param.PlannedOnly)
            DropPlannedSyncItems(page->Items, QString());
        return page;
    };
    // Lets a page be requested before it is needed. A request that was started but is no longer
    // wanted has to be given up through `drop`.
    TSyncPageAhead ahead;
    ahead.start = [&] { m_rest->StartSearchCards(param, token); };
    ahead.drop = [&] { m_rest->DropStartedAhead(); };
    const TSyncSearchOutcome outcome = SearchSyncPages(param, options, readPage, items, ahead);
    error = outcome.errorText;
    return outcome.ok;
}

void TBdoApiKpokBF::FilterKpokSearchResults(TKpokSearchParam &param, TBdoKpokSearchList &items)
{
    FilterSyncItems(items, param.Role, param.Card ? param.Card->bdo_id : QString(), kKpokSyncKind);
}

int TBdoApiKpokBF::CountDuplicateKpokIds(const TBdoKpokSearchList &items)
{
    // The list is taken as const: duplicates are counted here, not removed.
    return CountDuplicateSyncItems(items, QStringLiteral("KPOK search duplicated value "));
}

// ================================================================ details

int TBdoApiKpokBF::FetchChangedKpokDetails(TKpokSearchParam &param, QString &token, const TBdoKpokSearchList &items,
                                           TBdoKpokDetailList &details)
{
    TBdoKpokBasicDataList stamps;
    // A single card is always read again.
    if (!param.Card)
        stamps = ServiceInstance<TBdoKpokBF>()->ListKpokStamps(KpokMirrorSearchOf(param));
    // For a single card the stamps are empty, so no local stamp can make it look unchanged.
    const TSyncStampIndex index(stamps);
    // The details request of a searched card: under the status the search gave.
    const auto detailsQuery = [&](const TBdoKpokSearchDTO &item) {
        TKpokParam card;
        card.KpokId = item.kpokId;
        card.CompanyType = param.Role;
        card.Mode = param.Mode;
        card.Status = SyncItemStatus(item);
        return card;
    };
    TSyncReadAhead<TBdoKpokSearchDTO> ahead;
    // `token` is captured by reference, so a request started after a renewal goes out with the new
    // token.
    ahead.start = [&](const TBdoKpokSearchDTO &item) { m_rest->StartCardDetails(detailsQuery(item), token); };
    ahead.drop = [&] { m_rest->DropStartedAhead(); };
    return FetchChangedSyncDetails<TBdoKpokSearchDTO, TBdoKpokDTO>(
        param, kKpokSyncKind, items, index,
        [&](const TBdoKpokSearchDTO &item) {
            // The card may have moved on in BDO between the search and this read. The helper
            // therefore gets the means to ask for its present status as well as to renew a refused
            // token.
            return FetchSyncDetailFollowingStatus(
                detailsQuery(item), token, RenewToken,
                [&](const TKpokParam &card, const QString &with) { return FetchKpokDetails(card, with); },
                [&](const TKpokParam &card, const QString &with) { return FetchKpokStatus(card, with); });
        },
        details, ahead);
}

// ================================================================ local copies

TBdoKpokList TBdoApiKpokBF::KpokBeansFromDetails(TKpokSearchParam &param, const TBdoKpokDetailList &details)
{
    // A sender's receive card and every carrier's card are the company's.
    const bool ownDepartment = param.Role != 1 && (param.Mode == 1 || param.Role == 2);
    // A run without a department of its own falls back to the current one.
    const TDepartmentPtr department = param.Department ? param.Department : WorkingContext().CurrentDepartment;
    return SyncBeansFromDetails<TBdoKpok>(param, kKpokSyncKind, details, BdoKpokFromDto, [&](TBdoKpok &bean) {
        // Local copies are looked up by BDO id and role. A bean stored under another role would
        // not be found by the next run and would be added again.
        bean.role = param.Role;
        bean.mode = param.Mode;
        bean.company = WorkingContext().CurrentCompany;
        // Role 2 gets the department in every mode, role 1 in none, and any other role in mode 1
        // only. Role 0 with mode 2, for example, leaves the card without a department.
        bean.department = ownDepartment ? department : nullptr;
    });
}

void TBdoApiKpokBF::StoreSyncedKpokCards(TKpokSearchParam &param, const QString &token, const TBdoKpokList &beans,
                                         TKpoSearchResult &result)
{
    TBdoKpokBF &mirror = *ServiceInstance<TBdoKpokBF>();
    const int count = int(beans.size());
    // Counted from 1 so that the last card reports `count` of `count`; the list index is one less.
    for (int position = 1; position <= count; ++position) {
        const TBdoKpokPtr &bean = beans[size_t(position - 1)];
        // A run for a single card works on the caller's own object, which therefore shows the new
        // values afterwards. Otherwise the copy is looked up, and none found means the card is
        // new.
        const TBdoKpokPtr local =
            param.Card ? param.Card : mirror.FindBdoKpokByBdoId(bean->bdo_id, param.Role, param.Department);
        if (local) {
            // Loaded before the comparison, so that KpokNeedsUpdate judges the values as stored
            // and the store below does not write back older ones.
            mirror.LoadBdoKpok(*local);
            if (KpokNeedsUpdate(*local, *bean)) {
                CopyBdoKpokFields(*local, *bean);
                ResolveBdoParties(*local, token);
                mirror.StoreBdoKpok(local);
                ++result.Updated;
            } else if (local->status != ksPlanned) {
                // Reached when the details were read but show no difference after all. That is
                // worth a log line, except for planned cards.
                LogSyncLine(QStringLiteral("NOT EXPECTED Kpok UPDATE:") + bean->bdo_id);
            }
        } else if (bean->wastecode) {
            // A card of a waste code the catalogue lacks could not be listed
            // nor put on a register card.
            ResolveBdoParties(*bean, token);
            mirror.StoreBdoKpok(bean);
            ++result.Added;
        } else {
            // Nothing is stored for such a card, so a later run that meets it finds no local copy
            // and treats it as new.
            result.WithoutCode << SyncLeftOutCardName(bean->number.text(), bean->planned_date);
        }
        SetSyncStorePercent(param, SyncPercent(position, count));
        ReportSyncProgress(param);
        // The cards stored so far stay stored and counted.
        if (SyncCancelled(param))
            break;
    }
}

bool TBdoApiKpokBF::KpokNeedsUpdate(const TBdoKpok &local, const TBdoKpok &fromBdo)
{
    // A difference either way is enough: a BDO time older than the local one also leads to an
    // update.
    if (local.last_modification_time != fromBdo.last_modification_time)
        return true;
    // With equal times the copy still has to match in status and revision and be at version 2.
    // Paper cards and those above ksApproved then count as unchanged, which relies on the order of
    // the status values; the rest are compared by content. A mass that differs thus updates a card
    // at ksApproved, but not one at a higher status.
    if (local.status == fromBdo.status && local.version == 2 && local.revision_number == fromBdo.revision_number &&
        (fromBdo.status == ksPaper || fromBdo.status > ksApproved || SameKpokContent(local, fromBdo)))
        return false;
    return true;
}

bool TBdoApiKpokBF::SameKpokContent(const TBdoKpok &local, const TBdoKpok &fromBdo)
{
    // Masses go through SameSyncMass because two doubles can differ by rounding alone. The waste
    // code is compared by its catalogue id and not by object. A field not listed, such as comment
    // or commune, does not cause an update by itself.
    return local.bdo_id == fromBdo.bdo_id && local.carrier_company_id == fromBdo.carrier_company_id &&
           local.receiver_company_id == fromBdo.receiver_company_id &&
           local.receiver_eup_id == fromBdo.receiver_eup_id && KpokWasteCodeId(local) == KpokWasteCodeId(fromBdo) &&
           local.car_number == fromBdo.car_number && SameSyncMass(local.mass, fromBdo.mass) &&
           local.planned_date == fromBdo.planned_date &&
           local.additional_info.text() == fromBdo.additional_info.text() && local.is_ex == fromBdo.is_ex &&
           local.ex_description == fromBdo.ex_description &&
           local.hazard_waste_reclass == fromBdo.hazard_waste_reclass &&
           local.hazard_waste_reclass_desc == fromBdo.hazard_waste_reclass_desc;
}
