// The KPO synchronisation of TBdoApiKpoBF (declared in BdoApiKpoBFUnit.h):
// BDO's card search, the details of what changed, the local mirror brought
// up to date. The steps it shares with KPOK are in BdoCardSyncSteps.

#include "BdoApiAuthBFUnit.h"
#include "BdoApiKpoBFUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoCardSyncSteps.h"
#include "BdoHttpClient.h"
#include "BdoKpoBFUnit.h"
#include "BdoRestKpoUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QSet>

namespace {

// Brings the local KPO cards in line with BDO. SyncKpoCardsWithBdo gets a token, packs the other
// methods into a set of steps and hands them to RunCardSync. Data passes from search items to
// detail DTOs, then to beans, which StoreSyncedKpoCards matches with the local cards and writes in
// batches. The steps share the caller's param, which carries role, dates, department, log and
// progress, and one token that the details step may renew. CountKpoInMonth stands apart: it asks
// BDO for a count and stores nothing.
const QString kKpoSyncKind = QStringLiteral("KPO");

TBdoKpoBF &KpoSyncMirror()
{
    return *ServiceInstance<TBdoKpoBF>();
}

// The run's department: the parameters' or the current one.
TDepartmentPtr KpoSyncDepartment(const TKpoBaseSearchParam &param)
{
    return param.Department ? param.Department : WorkingContext().CurrentDepartment;
}

// Without a department the token service is asked for its context token with no place given.
// Otherwise the place is built from the department's id, BDO id and name.
QString KpoSyncToken(const TDepartmentPtr &department)
{
    if (!department)
        return BdoAuthBFInstance().GetContextToken();
    return BdoAuthBFInstance().GetContextToken(TBdoPlace{department->Id, department->bdo_id, department->name});
}

// The services know the run only by its mirror search.
TKpoMirrorSearch KpoSyncMirrorSearch(const TKpoSearchParam &param)
{
    // Only these five values go across. The single card of a run does not, so callers handle that
    // case themselves, as FetchChangedKpoDetails does with its empty stamp index.
    TKpoMirrorSearch search;
    search.Role = param.Role;
    search.DateFrom = param.DateFrom;
    search.DateTo = param.DateTo;
    search.Department = param.Department;
    search.UpdateTime = param.UpdateTime;
    return search;
}

// The details request of a searched card: under the status the search gave.
TKpoParam KpoSyncDetailsQuery(const TBdoKpoSearchDTO &item, int role)
{
    TKpoParam query;
    query.KpoId = item.kpoId;
    query.CompanyType = role;
    query.Status = SyncItemStatus(item);
    return query;
}

// Cards stored together in one write.
constexpr size_t kKpoSyncStoreBatch = 50;

// The cards waiting for their write, counted when it is done: what is
// counted is stored.
struct TKpoSyncBatch
{
    TBdoKpoList cards;
    // BDO ids of the waiting cards, kept in step with the list above, so that a second copy of a
    // card is noticed before the first one is written.
    QSet<QString> ids;
    int added = 0;
    int updated = 0;

    // The caller picks the counter by reference: added, updated, or a throwaway local for a card
    // that must be written but not reported.
    void Add(const TBdoKpoPtr &card, int &count)
    {
        cards.push_back(card);
        ids.insert(card->bdo_id);
        ++count;
    }
    // The totals grow only after the write has returned, so an exception from it leaves these
    // cards uncounted. An empty batch is passed over, which lets the caller finish with an
    // unconditional call.
    void Store(TBdoKpoBF &mirror, TKpoSearchResult &result)
    {
        SLOWDOWN_PROBE("TKpoSyncBatch::Store");
        if (cards.empty())
            return;
        mirror.StoreBdoKpoCards(cards);
        result.Added += added;
        result.Updated += updated;
        cards.clear();
        ids.clear();
        added = 0;
        updated = 0;
    }
};

} // namespace

TKpoSearchResult TBdoApiKpoBF::SyncKpoCardsWithBdo(TKpoSearchParam &param)
{
    SLOWDOWN_PROBE("SyncKpoCardsWithBdo");
    TKpoSearchResult result;
    // One patience with BDO's rate limit for the whole run, its token too.
    const TBdoRateLimitRun rateLimit;
    // Not const: the details step takes it by reference and may replace it with a renewed one. The
    // store step captures the same variable and so works with the renewed token.
    QString token = KpoSyncToken(param.Department);
    if (token.isEmpty()) {
        // A fixed marker, not a text for the user. The run ends here before anything is searched
        // or logged.
        result.ErrorText = QStringLiteral("TOKEN");
        return result;
    }
    AppendBdoLogLine(QStringLiteral("KPO SYNC START role: ") + QString::number(param.Role));
    // The lambdas below hold references to this function's parameter and locals, so the steps must
    // not be kept beyond this call.
    TSyncRunSteps<TBdoKpoSearchDTO, TBdoKpoDTO, TBdoKpo> steps;
    steps.search = [&](TKpoSearchItems &items, QString &error) { return SearchKpoCards(param, token, items, error); };
    steps.filter = [&](TKpoSearchItems &items) { FilterKpoSearchResults(items, param); };
    steps.countDuplicates = [&](const TKpoSearchItems &items) { return CountDuplicateKpoIds(items); };
    steps.fetchDetails = [&](const TKpoSearchItems &items, TKpoDetailsList &details) {
        return FetchChangedKpoDetails(items, param, token, details);
    };
    steps.makeBeans = [&](const TKpoDetailsList &details) { return KpoBeansFromDetails(details, param); };
    steps.store = [&](const TBdoKpoList &beans, TKpoSearchResult &stored) {
        StoreSyncedKpoCards(beans, param, stored, token);
    };
    RunCardSync(param, kKpoSyncKind, steps, result);
    AppendBdoLogLine(QStringLiteral("KPO SYNC END found: %1 added: %2 updated: %3")
                         .arg(result.Found)
                         .arg(result.Added)
                         .arg(result.Updated));
    return result;
}

bool TBdoApiKpoBF::SearchKpoCards(TKpoSearchParam &param, const QString &token, TKpoSearchItems &items,
                                  QString &errorText)
{
    const QString singleId = param.Card ? param.Card->bdo_id : QString();
    // One pass over the dates that param holds when it is called; SearchSyncRange decides how
    // often it runs. The quick start is worked out inside the pass for that reason, and only when
    // OrderColumn is 1.
    const std::function<TSyncSearchOutcome(TKpoSearchItems &)> pass = [&](TKpoSearchItems &found) {
        TSyncPassOptions options;
        options.kind = kKpoSyncKind;
        options.singleCardId = singleId;
        // From the stored time of the role's last run, over this part's dates.
        if (param.OrderColumn == 1)
            options.quickStart =
                FormatBdoSearchDateTime(KpoSyncMirror().QuickSyncStartTime(KpoSyncMirrorSearch(param)));
        TSyncPageAhead ahead;
        // Reads param at the moment it runs, so the page wanted has to be set there before the
        // request is started ahead.
        ahead.start = [&] { m_rest->StartSearchCards(param, token); };
        ahead.drop = [&] { m_rest->DropStartedAhead(); };
        return SearchSyncPages<TBdoKpoSearchDTO, TKpoSearchDTO>(
            param, options, [&] { return m_rest->SearchCards(param, token); }, found, ahead);
    };
    const TSyncSearchOutcome outcome = SearchSyncRange(param, bool(param.Card), TodayAtMidnight(), pass, items);
    // Overwritten on success too; the returned flag, not this text, tells whether the search
    // worked.
    errorText = outcome.errorText;
    return outcome.ok;
}

void TBdoApiKpoBF::FilterKpoSearchResults(TKpoSearchItems &items, const TKpoSearchParam &param)
{
    FilterSyncItems(items, param.Role, param.Card ? param.Card->bdo_id : QString(), kKpoSyncKind);
}

int TBdoApiKpoBF::CountDuplicateKpoIds(const TKpoSearchItems &items)
{
    return CountDuplicateSyncItems(items, QStringLiteral("KPO search duplicated value "));
}

int TBdoApiKpoBF::FetchChangedKpoDetails(const TKpoSearchItems &items, TKpoSearchParam &param, QString &token,
                                         TKpoDetailsList &details)
{
    SLOWDOWN_PROBE("TBdoApiKpoBF::FetchChangedKpoDetails");
    // A single card is always read again.
    const TSyncStampIndex stamps =
        param.Card ? TSyncStampIndex() : TSyncStampIndex(KpoSyncMirror().ListKpoStamps(KpoSyncMirrorSearch(param)));
    const int role = param.Role;
    TSyncReadAhead<TBdoKpoSearchDTO> ahead;
    ahead.start = [&](const TBdoKpoSearchDTO &item) {
        // The token is captured by reference, so requests started after a renewal already carry
        // the new one.
        m_rest->StartCardDetails(KpoSyncDetailsQuery(item, role), token);
    };
    ahead.drop = [&] { m_rest->DropStartedAhead(); };
    return FetchChangedSyncDetails<TBdoKpoSearchDTO, TBdoKpoDTO>(
        param, kKpoSyncKind, items, stamps,
        [&](const TBdoKpoSearchDTO &item) {
            // The details request names the status the search gave, and the card may have moved on
            // since. The helper therefore gets the status call as well as the details call, and a
            // way to renew a token that BDO rejects.
            return FetchSyncDetailFollowingStatus(
                KpoSyncDetailsQuery(item, role), token,
                [](const QString &rejected) { return BdoAuthBFInstance().RenewToken(rejected); },
                [&](const TKpoParam &query, const QString &with) { return FetchKpoDetails(query, with); },
                [&](const TKpoParam &query, const QString &with) { return FetchKpoStatus(query, with); });
        },
        details, ahead);
}

TBdoKpoList TBdoApiKpoBF::KpoBeansFromDetails(const TKpoDetailsList &details, TKpoSearchParam &param)
{
    // Carrier cards are held company-wide, without a department.
    const TDepartmentPtr department = param.Role == 1 ? nullptr : KpoSyncDepartment(param);
    // Role, company and department are set from the run and the working context. For example, role
    // 1 leaves the department null even if param names one, while role 2 without one in param
    // takes the current department.
    return SyncBeansFromDetails<TBdoKpo>(param, kKpoSyncKind, details, BdoKpoFromDto, [&](TBdoKpo &bean) {
        bean.role = param.Role;
        bean.company = WorkingContext().CurrentCompany;
        bean.department = department;
    });
}

void TBdoApiKpoBF::StoreSyncedKpoCards(const TBdoKpoList &beans, TKpoSearchParam &param, TKpoSearchResult &result,
                                       const QString &token)
{
    SLOWDOWN_PROBE("TBdoApiKpoBF::StoreSyncedKpoCards");
    TBdoKpoBF &mirror = KpoSyncMirror();
    // Only a card held already is looked up; the others are new.
    QSet<QString> held;
    if (!param.Card) {
        // The ids are read once up front, so a new card costs no lookup of its own. In a
        // single-card run the set is not filled, because param.Card serves as the local copy.
        const QStringList ids = mirror.ListKpoBdoIds(param.Role, param.Department);
        held = QSet<QString>(ids.begin(), ids.end());
    }
    // Flushed at the top of the loop, before the next card is handled: 120 different new cards are
    // written as 50, 50 and, after the loop, 20.
    TKpoSyncBatch batch;
    const qint64 total = qint64(beans.size());
    for (qint64 done = 0; done < total; ++done) {
        const TBdoKpoPtr &bean = beans[size_t(done)];
        // A card met twice finds its first copy stored.
        if (batch.ids.contains(bean->bdo_id) || batch.cards.size() >= kKpoSyncStoreBatch)
            batch.Store(mirror, result);
        // In a single-card run the bean is paired with param.Card without comparing ids, so the
        // beans passed in must belong to that card.
        const TBdoKpoPtr local = param.Card ? param.Card
                                 : held.contains(bean->bdo_id)
                                     ? mirror.FindBdoKpoByBdoId(bean->bdo_id, param.Role, param.Department)
                                     : nullptr;
        if (local) {
            mirror.LoadBdoKpo(*local);
            if (KpoNeedsUpdate(*local, *bean)) {
                CopyBdoKpoFields(*local, *bean);
                // Checked after the copy, so both number and status are those the card will be
                // stored with. A numbered card at planned status has gone back in BDO, and the
                // user is told at once as well as through the log.
                if (!local->number.text().isEmpty() && local->status == ksPlanned) {
                    const QString warning = QStringLiteral("UWAGA! KPO o numerze: ") + local->number.text() +
                                            QStringLiteral(" została cofnięta w BDO do statusu PLANOWANA");
                    param.Log << warning;
                    MainServices().ShowInfo(warning);
                }
                // Must follow the copy, since the parties are resolved from the BDO ids the card
                // holds by then.
                ResolveKpoPartiesWithToken(*local, token);
                batch.Add(local, batch.updated);
            } else if (!SameSyncTime(local->last_modification_time, bean->last_modification_time)) {
                // Nothing to update but the stamp. Storing it keeps the next run from seeing the
                // card as changed again; the local counter leaves it out of the reported updates.
                local->last_modification_time = bean->last_modification_time;
                int unchanged = 0;
                batch.Add(local, unchanged);
            } else if (local->status != ksPlanned) {
                // The details were read, yet neither content nor stamp differs. A single-card run
                // can end here in the ordinary way, because it reads the card whatever its stamp.
                AppendBdoLogLine(QStringLiteral("NOT EXPECTED KPO UPDATE:") + bean->bdo_id);
            }
        } else if (bean->wastecode) {
            ResolveKpoPartiesWithToken(*bean, token);
            batch.Add(bean, batch.added);
            // From now on a second copy of this card counts as held. Together with the early flush
            // above, it is looked up and compared instead of being added twice.
            held.insert(bean->bdo_id);
        } else {
            // A waste code without a BDO id here cannot be stored: named, so
            // that the dictionaries are fetched.
            result.WithoutCode << SyncLeftOutCardName(bean->number.text(), bean->planned_date);
        }
        SetSyncStorePercent(param, SyncPercent(done + 1, total));
        ReportSyncProgress(param);
        // What is stored stays; the counts tell how much that was.
        if (SyncCancelled(param))
            break;
    }
    // Also reached after a cancel, so the cards still waiting are written and counted.
    batch.Store(mirror, result);
}

// A different status or revision, or a local version other than 2, is enough for an update.
// Content is compared only while BDO shows the card as planned or approved: in any other status a
// differing mass with the same revision returns false, and the caller then looks at the stamp
// alone.
bool TBdoApiKpoBF::KpoNeedsUpdate(const TBdoKpo &local, const TBdoKpo &bean)
{
    if (local.status != bean.status || local.version != 2 || local.revision_number != bean.revision_number)
        return true;
    return (bean.status == ksPlanned || bean.status == ksApproved) && !SameKpoContent(local, bean);
}

// Dictionary entries are compared by id, not by pointer, as the two cards may hold separate
// objects for one record. When the bean's process is unknown, both method fields are ignored, so a
// method known only locally does not count as a change. A field left out here can differ on a
// planned or approved card without causing an update.
bool TBdoApiKpoBF::SameKpoContent(const TBdoKpo &local, const TBdoKpo &bean)
{
    return local.bdo_id == bean.bdo_id && local.carrier_company_id == bean.carrier_company_id &&
           local.receiver_company_id == bean.receiver_company_id && local.receiver_eup_id == bean.receiver_eup_id &&
           IdOf(local.wastecode) == IdOf(bean.wastecode) && local.car_number == bean.car_number &&
           SameSyncMass(local.mass, bean.mass) && SameSyncTime(local.planned_date, bean.planned_date) &&
           (bean.ProcessUnknown || (IdOf(local.recycling_method) == IdOf(bean.recycling_method) &&
                                    IdOf(local.disposal_method) == IdOf(bean.disposal_method))) &&
           local.certificate_number == bean.certificate_number &&
           local.additional_info.text() == bean.additional_info.text() && local.is_ex == bean.is_ex &&
           local.ex_description == bean.ex_description && local.hazard_waste_reclass == bean.hazard_waste_reclass &&
           local.hazard_waste_reclass_desc == bean.hazard_waste_reclass_desc &&
           local.service_produced == bean.service_produced && IdOf(local.commune) == IdOf(bean.commune) &&
           local.service_comment.text() == bean.service_comment.text();
}

int TBdoApiKpoBF::CountKpoInMonth(const TDepartmentPtr &department, int status, int month)
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const int year = period ? PeriodYear(*period) : QDate::currentDate().year();
    // The month counts from 1 to 12; the year is the current period's, or today's when no period
    // is set.
    const QDate first(year, month, 1);
    TKpoSearchParam param;
    param.Role = 2;
    param.UseStatus = true;
    param.Status = status;
    param.UseDateRange = true;
    param.DateFrom = QDateTime(first, QTime(0, 0));
    // The range runs to the last millisecond of the month: for February 2024, 1 February plus 28
    // days gives the 29th at 23:59:59.999.
    param.DateTo = QDateTime(first.addDays(first.daysInMonth() - 1), QTime(23, 59, 59, 999));
    // One page is enough, because the answer carries the total number of results.
    param.PageIndex = 1;
    // Sent without a token too: BDO's refusal counts as a failed search.
    const TBdoRateLimitRun rateLimit;
    const QString token = KpoSyncToken(department);
    std::unique_ptr<TKpoSearchDTO> page = m_rest->SearchCards(param, token);
    // At most six requests in all. Any error leads to a resend, but the loop ends early once the
    // rate-limit patience is spent.
    for (int resend = 0; resend < 5 && page->Error && !rateLimit.Spent(); ++resend)
        page = m_rest->SearchCards(param, token);
    // -1 keeps a failed search apart from a month with no cards, which gives 0.
    return page->Error ? -1 : page->totalResultNumber;
}
