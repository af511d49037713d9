/*
 * Carries the untemplated part of a card synchronisation: stop checks, progress figures, the probe
 * of the expected total, the stamp look-up and the Polish texts. The header's search and detail
 * templates call in here between reads to decide whether to go on, read again or pass a card over.
 * Runs share state through the parameters' progress record, made on first need, whose Cancel flag
 * ends the loops. The rate limit is not kept there but asked of the current TBdoRateLimitRun.
 */
#include "BdoCardSyncSteps.h"

#include "BdoApiRestDTOUnit.h"
#include "BdoDictionaryUnit.h"
#include "BdoHttpClient.h"
#include "BdoRestBaseUnit.h"
#include "BeansBdo.h"
#include "BeansPlain.h"
#include "MainThreadPump.h"

#include <cmath>

int SyncItemStatus(const TBdoKpoSearchBaseDTO &item)
{
    return KpoStatusFromBdoCode(item.cardStatusCodeName);
}

bool SyncRateLimited()
{
    // With no run current, nothing counts as limited and the text is empty.
    const TBdoRateLimitRun *run = TBdoRateLimitRun::Current();
    return run && run->Spent();
}

QString SyncRateLimitText()
{
    const TBdoRateLimitRun *run = TBdoRateLimitRun::Current();
    return run ? run->Message() : QString();
}

bool SyncStoppedByUser(TKpoBaseSearchParam &param)
{
    if (!TMainThreadPump::StopRequested())
        return false;
    // The stop is copied into Cancel so that later SyncCancelled checks see it without asking the
    // pump; the record must exist first.
    EnsureSyncProgress(param);
    param.Progress->Cancel = true;
    return true;
}

int SyncPercent(qint64 done, qint64 total)
{
    if (total <= 0)
        return 100;
    // 1 of 3 gives 33, 2 of 3 gives 67; 199 of 200 is 99.5 and already shows 100.
    return int(std::lround(double(done) * 100.0 / double(total)));
}

void EnsureSyncProgress(TKpoBaseSearchParam &param)
{
    if (!param.Progress)
        param.Progress = std::make_shared<TBdoUpdateProgres>();
}

bool SyncCancelled(const TKpoBaseSearchParam &param)
{
    // A run without a record counts as not cancelled; the const parameters get none made here.
    return param.Progress && param.Progress->Cancel;
}

void SetSyncSearchPercent(TKpoBaseSearchParam &param, int percent)
{
    EnsureSyncProgress(param);
    param.Progress->SearchPercent = percent;
}

void SetSyncDetailsPercent(TKpoBaseSearchParam &param, int percent)
{
    EnsureSyncProgress(param);
    param.Progress->DetailsPercent = percent;
}

void SetSyncStorePercent(TKpoBaseSearchParam &param, int percent)
{
    EnsureSyncProgress(param);
    param.Progress->StorePercent = percent;
}

void ReportSyncProgress(TKpoBaseSearchParam &param)
{
    EnsureSyncProgress(param);
    if (param.OnProgress)
        param.OnProgress(*param.Progress);
}

void LogSyncLine(const QString &text)
{
    AppendBdoLogLine(text);
}

std::vector<TSyncDateRange> SplitSyncRange(const QDateTime &from, const QDateTime &to, const QDateTime &todayMidnight)
{
    // `from` must lie strictly before midnight, else the first part would end before it began.
    // From the 3rd to the 10th with today the 8th gives 3rd to 7th and 8th to 10th.
    if (todayMidnight > from && todayMidnight <= to)
        return {{from, todayMidnight.addDays(-1)}, {todayMidnight, to}};
    return {{from, to}};
}

int ExpectedSearchTotal(TKpoBaseSearchParam &param, const std::function<std::optional<int>()> &readTotal)
{
    int largest = 0;
    int repeats = 0;
    for (int read = 0; read < kSyncProbeReads; ++read) {
        std::optional<int> total = readTotal();
        while (!total) {
            // `repeats` is not reset between probes, so at most 10 reads are made. Giving 0
            // discards any total already found: ReadSyncPage then finds no page short and repeats
            // only failed ones.
            if (repeats == kSyncProbeRepeats || SyncRateLimited() || SyncStoppedByUser(param))
                return 0;
            ++repeats;
            total = readTotal();
        }
        largest = std::max(largest, *total);
    }
    return largest;
}

QString SyncPageErrorText(const QString &kind, int pageIndex, const QString &reason)
{
    // Kind and reason go in with one call, so a "%1" inside BDO's reason is not taken for a
    // placeholder.
    return QStringLiteral("Nie udało się pobrać z BDO strony %1 listy kart %2, synchronizacja nie została "
                          "zakończona. Należy spróbować za chwilę. Powód: %3")
        .arg(pageIndex)
        .arg(kind, reason);
}

bool SyncRoleKeepsStatus(int role, int status)
{
    // Roles other than 1 and 2 keep every status.
    if ((role == 1 || role == 2) && status == ksPlanned)
        return false;
    return !(role == 2 && status == ksApproved);
}

int CountDuplicateSyncIds(QStringList ids, const QString &logPrefix)
{
    // The list came by value, so cutting and sorting leave the caller's ids alone.
    for (QString &id : ids)
        id.truncate(36);
    ids.sort();
    int duplicates = 0;
    // Three equal ids count as 2 duplicates.
    for (qsizetype i = 1; i < ids.size(); ++i)
        if (ids[i] == ids[i - 1]) {
            LogSyncLine(logPrefix + ids[i]);
            ++duplicates;
        }
    return duplicates;
}

void TSyncStampIndex::Sort()
{
    // The order must match the comparison in Find, or its binary search misses stamps. Being
    // stable, it leaves the first given of equal ids in front, the one Find returns.
    std::stable_sort(
        m_stamps.begin(), m_stamps.end(),
        [](const std::shared_ptr<const TBdoKpoBasicData> &a, const std::shared_ptr<const TBdoKpoBasicData> &b) {
            return QString::compare(a->bdo_id, b->bdo_id, Qt::CaseInsensitive) < 0;
        });
}

const TBdoKpoBasicData *TSyncStampIndex::Find(const QString &bdoId) const
{
    const auto at = std::lower_bound(m_stamps.begin(), m_stamps.end(), bdoId,
                                     [](const std::shared_ptr<const TBdoKpoBasicData> &stamp, const QString &id) {
                                         return QString::compare(stamp->bdo_id, id, Qt::CaseInsensitive) < 0;
                                     });
    // lower_bound stops at the first id not below the one sought, which may be a different, larger
    // id.
    if (at == m_stamps.end() || QString::compare((*at)->bdo_id, bdoId, Qt::CaseInsensitive) != 0)
        return nullptr;
    // The index keeps ownership; the pointer must not outlive it.
    return at->get();
}

bool SyncItemChanged(const QString &modified, int status, const TBdoKpoBasicData &stamp)
{
    if (status != stamp.status || stamp.version != 2)
        return true;
    try {
        return !SameSyncTime(ParseBdoDateTime(modified), stamp.last_modification_time);
    } catch (const EConvertError &) {
        return true;
    }
}

bool RenewSyncToken(QString &token, const std::function<QString(const QString &)> &renew)
{
    // An empty `renew` counts as no new token, and `token` then keeps its old value.
    const QString renewed = renew ? renew(token) : QString();
    if (renewed.isEmpty())
        return false;
    token = renewed;
    return true;
}

QString SyncDetailErrorText(const QString &kind, const QString &cardNumber, const QString &reason)
{
    return QStringLiteral("Błąd pobierania ") + kind + QLatin1Char(' ') + cardNumber +
           QStringLiteral(", karta zostanie pominięta: ") + reason;
}

QString SyncDetailLimitText()
{
    return QStringLiteral("Przekroczono limit błędów w pobieraniu danych, wyszukiwanie zostało przerwane. Powód: "
                          "chwilowa niedostępność BDO. Należy spróbować za chwilę.");
}

QString SyncSkippedCardsText(const QString &kind, int count)
{
    // The count joins failed reads and cards that would not convert: 2 and 1 give 3.
    return QStringLiteral("Nie udało się pobrać z BDO %1 %2, karty zostały pominięte. Synchronizację należy powtórzyć.")
        .arg(count)
        .arg(kind);
}

QString SyncLeftOutCardName(const QString &number, const QDateTime &planned)
{
    // A number of blanks only counts as none.
    if (!number.trimmed().isEmpty())
        return number.trimmed();
    return QStringLiteral("karta planowana na ") + planned.date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString SyncWithoutCodeText(const QString &kind, const QStringList &cards)
{
    return LeftOutWithoutBdoIdText(QStringLiteral("%1 %2").arg(cards.size()).arg(kind), cards,
                                   QStringLiteral("ich kod odpadu"));
}
