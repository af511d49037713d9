// The KPOK synchronisation of the KPOK facade: BDO's card search page by page,
// the role's filter, the details of new and changed cards only, and the
// local copies inserted or updated.

#include "BdoApiKpokBFUnit.h"

#include "AppErrors.h"
#include "BdoKpokBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansPlain.h"
#include "BusinessServices.h"
#include "DataUnit.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace {

// Reads of one page after the first failed or came back short.
constexpr int kKpokPageRereads = 10;
// Readings of page 1 for the expected total, and the repetitions of failed
// ones shared by all of them.
constexpr int kKpokExpectedReadings = 5;
constexpr int kKpokExpectedRepeats = 5;
// Failed detail reads after which BDO is taken to be unavailable.
constexpr int kKpokFetchErrorLimit = 10;

const QString kKpokSearchFailed =
    QStringLiteral("Nie udało się pobrać z BDO wszystkich stron wyników wyszukiwania KPOK. "
                   "Synchronizacja została przerwana, należy ją powtórzyć.");

int KpokSyncPercent(int done, int count)
{
    return count > 0 ? int(std::lround(done * 100.0 / count)) : 100;
}

bool KpokSyncCancelled(const TKpokSearchParam &param)
{
    return param.Progress && param.Progress->Cancel;
}

void KpokSyncReport(TKpokSearchParam &param)
{
    if (param.OnProgress)
        param.OnProgress(*param.Progress);
}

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

bool KpokStampBefore(const TBdoKpokBasicDataPtr &stamp, const QString &bdoId)
{
    return QString::compare(stamp->bdo_id, bdoId, Qt::CaseInsensitive) < 0;
}

int KpokWasteCodeId(const TBdoKpok &card)
{
    return card.wastecode ? card.wastecode->Id : 0;
}

bool KpokSameMass(double a, double b)
{
    // BDO's masses have at most 4 decimals; the database keeps them exactly.
    return std::fabs(a - b) < 0.00005;
}

} // namespace

TKpoSearchResult TBdoApiKpokBF::SyncKpokCardsWithBdo(TKpokSearchParam &param)
{
    TKpoSearchResult result;
    const QString token = TokenFor(param.Department);
    if (token.isEmpty()) {
        result.ErrorText = QStringLiteral("TOKEN");
        return result;
    }
    if (!param.Progress)
        param.Progress = std::make_shared<TBdoUpdateProgres>();
    AppendBdoLogLine(QStringLiteral("KPOK SYNC START role: %1 mode: %2 order: %3")
                         .arg(param.Role)
                         .arg(param.Mode)
                         .arg(param.OrderColumn));

    TBdoKpokSearchList items;
    // A page BDO did not give leaves the run incomplete: reporting success
    // would let the screen store the run's time, and the next quick run
    // would never ask for the cards of that page again.
    if (!SearchKpokCards(param, token, items)) {
        result.ErrorText = kKpokSearchFailed;
        param.Log << kKpokSearchFailed;
        AppendBdoLogLine(QStringLiteral("KPOK SYNC SEARCH FAILED"));
        return result;
    }
    FilterKpokSearchResults(param, items);
    result.Found = int(items.size());
    if (KpokSyncCancelled(param))
        return result;
    result.Duplicates = CountDuplicateKpokIds(items);

    TBdoKpokDetailList details;
    const int failures = FetchChangedKpokDetails(param, token, items, details);
    items.clear();
    if (param.Aborted || KpokSyncCancelled(param))
        return result;

    const TBdoKpokList beans = KpokBeansFromDetails(param, details);
    const int unreadable = int(details.size() - beans.size());
    details.clear();
    if (KpokSyncCancelled(param))
        return result;

    StoreSyncedKpokCards(param, token, beans, result);
    result.Success = true;
    // Cards passed over are missing locally: like a failed page, the run must
    // not count as complete.
    if (failures + unreadable > 0) {
        result.Success = false;
        result.ErrorText = QStringLiteral("Nie udało się pobrać z BDO %1 KPOK, karty zostały pominięte. "
                                          "Synchronizację należy powtórzyć.")
                               .arg(failures + unreadable);
    }
    AppendBdoLogLine(QStringLiteral("KPOK SYNC END found: %1 added: %2 updated: %3")
                         .arg(result.Found)
                         .arg(result.Added)
                         .arg(result.Updated));
    return result;
}

// ================================================================ search

bool TBdoApiKpokBF::SearchKpokCards(TKpokSearchParam &param, const QString &token, TBdoKpokSearchList &items)
{
    items.clear();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    if (!(param.DateFrom < today && today <= param.DateTo))
        return SearchKpokCardsWithPlanned(param, token, items);

    // Up to yesterday, then from today on.
    const QDateTime from = param.DateFrom;
    const QDateTime to = param.DateTo;
    param.DateTo = today.addDays(-1);
    const bool before = SearchKpokCardsWithPlanned(param, token, items);
    param.DateTo = to;
    if (!before)
        return false;
    TBdoKpokSearchList fromToday;
    param.DateFrom = today;
    const bool after = SearchKpokCardsWithPlanned(param, token, fromToday);
    param.DateFrom = from;
    items.insert(items.end(), fromToday.begin(), fromToday.end());
    return after;
}

bool TBdoApiKpokBF::SearchKpokCardsWithPlanned(TKpokSearchParam &param, const QString &token,
                                               TBdoKpokSearchList &items)
{
    param.PlannedOnly = false;
    TBdoKpokSearchList found;
    if (!SearchKpokPages(param, token, found))
        return false;
    items.insert(items.end(), found.begin(), found.end());
    // BDO's search leaves the sender's planned cards out unless asked for them.
    if (param.Role != 0 || param.Card)
        return true;
    param.PlannedOnly = true;
    const bool read = SearchKpokPages(param, token, found);
    param.PlannedOnly = false;
    items.insert(items.end(), found.begin(), found.end());
    return read;
}

int TBdoApiKpokBF::ExpectedKpokCount(TKpokSearchParam &param, const QString &token)
{
    const int index = param.PageIndex;
    param.PageIndex = 1;
    int expected = 0;
    int repeats = 0;
    for (int reading = 0; reading < kKpokExpectedReadings; ++reading) {
        auto page = m_rest->SearchCards(param, token);
        while (page->Error && repeats < kKpokExpectedRepeats) {
            ++repeats;
            page = m_rest->SearchCards(param, token);
        }
        if (page->Error) {
            expected = 0;
            break;
        }
        expected = std::max(expected, page->totalResultNumber);
    }
    param.PageIndex = index;
    return expected;
}

namespace {

// One page, read again while it failed or came back with fewer cards than
// BDO is known to hold (its replicas lag behind one another).
template <typename Read> auto ReadKpokSearchPage(const Read &read, int expected)
{
    auto page = read();
    for (int reread = 0; reread < kKpokPageRereads && (page->Error || page->totalResultNumber < expected); ++reread)
        page = read();
    return page;
}

QString KpokPageFailure(int index, const TBdoResponse &response)
{
    return QStringLiteral("Błąd pobierania strony %1 wyników wyszukiwania KPOK: %2").arg(index).arg(response.Message);
}

} // namespace

bool TBdoApiKpokBF::SearchKpokPages(TKpokSearchParam &param, const QString &token, TBdoKpokSearchList &items)
{
    items.clear();
    param.PageIndex = 1;
    const bool quick = param.OrderColumn == 1;
    const QString quickStart =
        quick ? FormatBdoSearchDateTime(ServiceInstance<TBdoKpokBF>()->QuickSyncStartTime(KpokMirrorSearchOf(param)))
              : QString();
    const int expected = ExpectedKpokCount(param, token);
    AppendBdoLogLine(QStringLiteral("KPOK SEARCH EXPECTED totalResultNumber: ") + QString::number(expected));

    const auto read = [&] { return m_rest->SearchCards(param, token); };
    // Planned cards come from the planned pass; in a quick run the cards
    // changed before the start are known already.
    const auto trim = [&](TBdoKpokSearchList &pageItems, const QString &keepId) {
        if (param.PlannedOnly)
            return;
        DropPlannedSearchItems(pageItems, keepId);
        if (quick && !pageItems.empty())
            DropOlderSearchItems(pageItems, quickStart);
    };
    // Pages come newest first in a quick run: a page that reaches the start
    // time is the last one needed.
    const auto quickStop = [&](const TBdoKpokSearchList &pageItems) {
        if (param.PlannedOnly || !quick || pageItems.empty() || pageItems.back()->kpokLastModifiedAt > quickStart)
            return false;
        param.Progress->SearchPercent = 100;
        KpokSyncReport(param);
        return true;
    };

    auto page = ReadKpokSearchPage(read, expected);
    if (page->Error) {
        param.Log << KpokPageFailure(1, page->Response);
        return false;
    }
    // The single card is kept even while planned, on the first page only.
    trim(page->Items, param.Card ? param.Card->bdo_id : QString());
    const int pages = page->totalPagesNumber;
    param.Progress->SearchPercent = pages <= 0 ? 100 : KpokSyncPercent(1, pages);
    KpokSyncReport(param);
    items.insert(items.end(), page->Items.begin(), page->Items.end());
    if (quickStop(page->Items))
        return true;

    // A stop request is heard between pages: the run ends after the search
    // anyway, so the pages left need not be read.
    for (int index = 2; index <= pages && !KpokSyncCancelled(param); ++index) {
        param.PageIndex = index;
        page = ReadKpokSearchPage(read, expected);
        if (page->Error) {
            items.clear();
            param.Log << KpokPageFailure(index, page->Response);
            return false;
        }
        trim(page->Items, QString());
        items.insert(items.end(), page->Items.begin(), page->Items.end());
        param.Progress->SearchPercent = KpokSyncPercent(index, pages);
        KpokSyncReport(param);
        if (quickStop(page->Items))
            break;
    }
    return true;
}

void TBdoApiKpokBF::DropPlannedSearchItems(TBdoKpokSearchList &items, const QString &keepId)
{
    std::erase_if(items, [&](const std::shared_ptr<TBdoKpokSearchDTO> &item) {
        return item->cardStatusCodeName == QLatin1String("PLANNED") && (keepId.isEmpty() || item->kpokId != keepId);
    });
}

void TBdoApiKpokBF::DropOlderSearchItems(TBdoKpokSearchList &items, const QString &quickStart)
{
    // BDO's times compare as texts: both are written year first.
    std::erase_if(items, [&](const std::shared_ptr<TBdoKpokSearchDTO> &item) {
        return item->kpokLastModifiedAt < quickStart;
    });
}

void TBdoApiKpokBF::FilterKpokSearchResults(TKpokSearchParam &param, TBdoKpokSearchList &items)
{
    TBdoKpokSearchList kept;
    for (const auto &item : items) {
        const int status = KpoStatusFromBdoCode(item->cardStatusCodeName);
        // A carrier sees a card from its approval, a receiver from the
        // generated confirmation.
        if ((param.Role == 1 || param.Role == 2) && status == ksPlanned) {
            AppendBdoLogLine(QStringLiteral("Skipped KPOK ") + item->kpokId);
            continue;
        }
        if (param.Role == 2 && status == ksApproved) {
            AppendBdoLogLine(QStringLiteral("Skipped KPOK ") + item->kpokId);
            continue;
        }
        if (!param.Card || item->kpokId == param.Card->bdo_id)
            kept.push_back(item);
    }
    items.swap(kept);
}

int TBdoApiKpokBF::CountDuplicateKpokIds(const TBdoKpokSearchList &items)
{
    QStringList ids;
    ids.reserve(qsizetype(items.size()));
    for (const auto &item : items)
        ids << item->kpokId.left(36);
    ids.sort();
    int duplicates = 0;
    for (qsizetype i = 1; i < ids.size(); ++i)
        if (ids.at(i) == ids.at(i - 1)) {
            AppendBdoLogLine(QStringLiteral("KPOK search duplicated value ") + ids.at(i));
            ++duplicates;
        }
    return duplicates;
}

// ================================================================ details

int TBdoApiKpokBF::FetchChangedKpokDetails(TKpokSearchParam &param, const QString &token,
                                           const TBdoKpokSearchList &items, TBdoKpokDetailList &details)
{
    TBdoKpokBasicDataList stamps;
    // A single card is always read again.
    if (!param.Card) {
        stamps = ServiceInstance<TBdoKpokBF>()->ListKpokStamps(KpokMirrorSearchOf(param));
        std::stable_sort(stamps.begin(), stamps.end(), [](const TBdoKpokBasicDataPtr &a, const TBdoKpokBasicDataPtr &b) {
            return QString::compare(a->bdo_id, b->bdo_id, Qt::CaseInsensitive) < 0;
        });
    }
    int failures = 0;
    const int count = int(items.size());
    for (int position = 1; position <= count && !KpokSyncCancelled(param); ++position) {
        const TBdoKpokSearchDTO &item = *items[size_t(position - 1)];
        const TBdoKpokBasicDataPtr stamp = FindBasicDataByBdoId(stamps, item.kpokId);
        if (stamp && !SearchItemChanged(item, *stamp)) {
            ReportFetchProgress(param, position, count);
            continue;
        }
        TKpokParam card;
        card.KpokId = item.kpokId;
        card.CompanyType = param.Role;
        card.Mode = param.Mode;
        card.Status = KpoStatusFromBdoCode(item.cardStatusCodeName);
        auto response = FetchKpokDetails(card, token);
        // The card changed its status since the search: read it as it is now.
        if (response->Status == bsNotFound) {
            const auto status = FetchKpokStatus(card, token);
            if (status->Status == bsDone) {
                card.Status = status->CardStatus;
                response = FetchKpokDetails(card, token);
            }
        }
        if (response->Status == bsDone && response->Card) {
            response->Card->lastModificationTime = item.kpokLastModifiedAt;
            response->Card->revisionNumber = item.revisionNumber;
            details.push_back(response->Card);
            ReportFetchProgress(param, position, count);
            continue;
        }
        param.Log << QStringLiteral("Błąd pobierania KPOK ") + item.cardNumber +
                         QStringLiteral(" , karta zostanie pominięta: ") + response->Message;
        if (++failures == kKpokFetchErrorLimit) {
            param.Log << QStringLiteral(
                "Przekroczono limit błędów w pobieraniu danych, wyszukiwanie zostało przerwane. Powód: chwilowa "
                "niedostępność BDO. Należy spróbować za chwilę.");
            param.Aborted = true;
            break;
        }
    }
    return failures;
}

TBdoKpokBasicDataPtr TBdoApiKpokBF::FindBasicDataByBdoId(const TBdoKpokBasicDataList &stamps, const QString &bdoId)
{
    const auto found = std::lower_bound(stamps.begin(), stamps.end(), bdoId, KpokStampBefore);
    if (found == stamps.end() || QString::compare((*found)->bdo_id, bdoId, Qt::CaseInsensitive) != 0)
        return nullptr;
    return *found;
}

bool TBdoApiKpokBF::SearchItemChanged(const TBdoKpokSearchDTO &item, const TBdoKpokBasicData &stamp)
{
    if (stamp.version != 2 || KpoStatusFromBdoCode(item.cardStatusCodeName) != stamp.status)
        return true;
    try {
        return ParseBdoDateTime(item.kpokLastModifiedAt) != stamp.last_modification_time;
    } catch (const EConvertError &) {
        // A time that cannot be read cannot be compared: read the card.
        return true;
    }
}

void TBdoApiKpokBF::ReportFetchProgress(TKpokSearchParam &param, int position, int count)
{
    param.Progress->DetailsPercent = KpokSyncPercent(position, count);
    KpokSyncReport(param);
}

// ================================================================ local copies

TBdoKpokList TBdoApiKpokBF::KpokBeansFromDetails(TKpokSearchParam &param, const TBdoKpokDetailList &details)
{
    // A sender's receive card and every carrier's card are the company's.
    const bool ownDepartment = param.Role != 1 && (param.Mode == 1 || param.Role == 2);
    const TDepartmentPtr department = param.Department ? param.Department : WorkingContext().CurrentDepartment;
    TBdoKpokList beans;
    for (const auto &detail : details) {
        if (KpokSyncCancelled(param))
            break;
        TBdoKpokPtr bean;
        try {
            bean = BdoKpokFromDto(*detail);
        } catch (const EConvertError &error) {
            param.Log << QStringLiteral("Błąd pobierania KPOK ") + detail->cardNumber +
                             QStringLiteral(" , karta zostanie pominięta: ") + error.Message();
            continue;
        }
        bean->role = param.Role;
        bean->mode = param.Mode;
        bean->company = WorkingContext().CurrentCompany;
        bean->department = ownDepartment ? department : nullptr;
        beans.push_back(bean);
    }
    return beans;
}

void TBdoApiKpokBF::StoreSyncedKpokCards(TKpokSearchParam &param, const QString &token, const TBdoKpokList &beans,
                                         TKpoSearchResult &result)
{
    TBdoKpokBF &mirror = *ServiceInstance<TBdoKpokBF>();
    const int count = int(beans.size());
    for (int position = 1; position <= count; ++position) {
        const TBdoKpokPtr &bean = beans[size_t(position - 1)];
        const TBdoKpokPtr local =
            param.Card ? param.Card : mirror.FindBdoKpokByBdoId(bean->bdo_id, param.Role, param.Department);
        if (local) {
            mirror.LoadBdoKpok(*local);
            if (KpokNeedsUpdate(*local, *bean)) {
                CopyBdoKpokFields(*local, *bean);
                ResolveBdoParties(*local, token);
                mirror.StoreBdoKpok(local);
                ++result.Updated;
            } else if (local->status != ksPlanned) {
                AppendBdoLogLine(QStringLiteral("NOT EXPECTED Kpok UPDATE:") + bean->bdo_id);
            }
        } else if (bean->wastecode) {
            // A card of a waste code the catalogue lacks could not be listed
            // nor put on a register card.
            ResolveBdoParties(*bean, token);
            mirror.StoreBdoKpok(bean);
            ++result.Added;
        }
        param.Progress->StorePercent = KpokSyncPercent(position, count);
        KpokSyncReport(param);
        // The cards stored so far stay stored and counted.
        if (KpokSyncCancelled(param))
            break;
    }
}

bool TBdoApiKpokBF::KpokNeedsUpdate(const TBdoKpok &local, const TBdoKpok &fromBdo)
{
    if (local.last_modification_time != fromBdo.last_modification_time)
        return true;
    if (local.status == fromBdo.status && local.version == 2 && local.revision_number == fromBdo.revision_number &&
        (fromBdo.status == ksPaper || fromBdo.status > ksApproved || SameKpokContent(local, fromBdo)))
        return false;
    return true;
}

bool TBdoApiKpokBF::SameKpokContent(const TBdoKpok &local, const TBdoKpok &fromBdo)
{
    return local.bdo_id == fromBdo.bdo_id && local.carrier_company_id == fromBdo.carrier_company_id &&
           local.receiver_company_id == fromBdo.receiver_company_id &&
           local.receiver_eup_id == fromBdo.receiver_eup_id && KpokWasteCodeId(local) == KpokWasteCodeId(fromBdo) &&
           local.car_number == fromBdo.car_number && KpokSameMass(local.mass, fromBdo.mass) &&
           local.planned_date == fromBdo.planned_date &&
           local.additional_info.text() == fromBdo.additional_info.text() && local.is_ex == fromBdo.is_ex &&
           local.ex_description == fromBdo.ex_description &&
           local.hazard_waste_reclass == fromBdo.hazard_waste_reclass &&
           local.hazard_waste_reclass_desc == fromBdo.hazard_waste_reclass_desc;
}
