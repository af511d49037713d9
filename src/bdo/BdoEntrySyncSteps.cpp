/*
 * Holds the non-template half of the entry download: the id key, percentage, token and text
 * helpers that the header's step templates call, and the runner that executes those steps in order
 * with one shared token.
 */
#include "BdoEntrySyncSteps.h"

#include "BdoApiAuthBFUnit.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"

#include <cmath>

QString BdoEntryIdKey(const QString &id)
{
    return id.left(36).toLower();
}

int BdoEntryPercent(qint64 done, qint64 total)
{
    if (total <= 0)
        return 100;
    // The doubles keep the fraction until rounding: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5
    // and gives 38.
    return int(std::nearbyint(double(done) * 100.0 / double(total)));
}

QString FreshBdoEntryToken(const QString &token)
{
    return BdoAuthBFInstance().FreshToken(token);
}

QString BdoEntryContextToken()
{
    return BdoAuthBFInstance().GetContextToken();
}

QString RenewBdoEntryToken(const QString &rejected)
{
    return BdoAuthBFInstance().RenewToken(rejected);
}

QString BdoEntrySearchShortText(int missing, int total, const QString &tail)
{
    // The tail is joined after both arg calls, so a percent sign in it is never taken for a
    // placeholder.
    return QStringLiteral("Błąd!!! : Nie udało się wyszukać %1 z %2").arg(missing).arg(total) + tail;
}

QString BdoEntryDetailLogText(const QString &bdoId)
{
    return QStringLiteral("Błąd: Nie udało się pobrać danych pozycji: ") + bdoId + QLatin1Char('.');
}

QString BdoEntryDetailInfoText(const QString &bdoId)
{
    return QStringLiteral("Nie udało się pobrać danych pozycji ") + bdoId + QLatin1Char('.');
}

QString BdoEntryMissingCardsText()
{
    return QStringLiteral("Błąd: Nie znaleziono KPO/KPOK wprowadzonych na ewidencję. Należy pobrać KPO/KPOK z BDO i "
                          "ponownie pobrać dane dla KEO");
}

void ShowBdoEntryInfo(const QString &text)
{
    MainServices().ShowInfo(text);
}

void LogBdoEntryLine(const QString &text)
{
    AppendLogLine(text);
}

void RunBdoEntrySync(QStringList &log, const QString &startLine, const std::function<bool()> &cancelled,
                     const std::vector<std::function<void(QString &token)>> &steps)
{
    QString token = BdoAuthBFInstance().GetContextToken();
    if (token.isEmpty())
        return;
    // Must outlive the loop: while it exists, requests of all steps draw on its patience, and once
    // that is spent Execute throws without sending.
    const TBdoRateLimitRun run;
    log << startLine;
    for (const auto &step : steps) {
        // Passed by reference, so a token renewed in one step serves the next.
        step(token);
        if (cancelled())
            break;
    }
    log << QStringLiteral("Zakończono");
}
