/*
 * Brings weighings from the weighbridge database into the program's own, one RunStep at a time. A
 * step connects or collects a running attempt, reports the state, then reads and stores what is
 * new or newly finished; some steps instead compare the month's cached weighings with the
 * weighbridge. The access object's LastError decides whether connecting is tried again, and with
 * ConnectionState and m_loggedError it keeps an unchanged state from being logged at each step.
 * Weighings taken by a document are not altered here, only reported.
 */
#include "WeighingSync.h"

#include "AppErrors.h"
#include "BeansCatalogues.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "WeightDao.h"

#include <QSet>

#include <algorithm>
#include <limits>

int WeighingSyncIntervalSeconds(int configured)
{
    // 0 and below switch the timer off; 2 becomes 5, 60 stays 60 and 9000 becomes 3600.
    return configured <= 0 ? 0 : std::clamp(configured, 5, 3600);
}

void TWeighingSync::SettingsChanged(const TSettings &settings)
{
    // Has to come before BuildConnectionString, which puts its own message here when a setting is
    // missing. An error left over from the old settings would keep Connect from starting an
    // attempt.
    m_dao.LastError.clear();
    m_dao.BuildConnectionString(settings);
    // Neither 1 nor 2, so the next report writes a log line whichever way it turns out.
    m_dao.ConnectionState = 0;
    m_loggedError.clear();
}

void TWeighingSync::RunStep()
{
    if (!m_view.CompanyChosen())
        return;
    ++m_steps;
    // With a wait of 0 this starts an attempt or looks at a running one without holding up the
    // caller.
    if (!m_dao.IsConnected())
        m_dao.Connect(ConnectWaitMs);
    if (m_dao.Connecting())
        return; // the attempt's result comes to a later step
    // Asked again, since Connect may just have succeeded.
    const bool connected = m_dao.IsConnected();
    ReportScaleConnectionState(connected);
    if (!connected)
        return;
    try {
        // Steps 10, 20, 30 and so on compare instead of importing; new weighings then wait for the
        // next step. If something covers the list at such a step, it imports as usual.
        if (m_view.WeighingListAlone() && m_steps % 10 == 0) {
            RemoveWeighingsDeletedAtScale();
            RefreshWeighingsChangedAtScale();
            return;
        }
        // The read is bounded by these two: weighings above the highest id already known, plus
        // those still open at the last look.
        const int maxId = DataDao()->GetMaxExternalWeightId();
        const std::vector<int> unfinished = DataDao()->GetUnfinishedWeightIds();
        TWeightList list;
        // Guards the weighbridge read alone. A fault in it stops further attempts, while one in
        // storing must not be blamed on the weighbridge's structure.
        try {
            list = m_dao.ReadWeighings(maxId, QList<int>(unfinished.begin(), unfinished.end()));
        } catch (const EAppError &error) {
            // Passed to the outer handler, which drops the link but sets no LastError, so that
            // connecting can be tried again.
            if (error.LostConnection())
                throw;
            RefuseUnreadableScale(error.Message());
            return;
        } catch (const std::exception &error) {
            RefuseUnreadableScale(QString::fromUtf8(error.what()));
            return;
        }
        if (!list.empty())
            StoreNewWeighings(list, unfinished);
    } catch (const EAppError &error) {
        if (!error.LostConnection())
            throw;
        // A lost connection is tried again by the next step.
        m_dao.Disconnect();
        ReportScaleConnectionState(false);
    }
}

void TWeighingSync::StoreNewWeighings(const TWeightList &weighings, const std::vector<int> &unfinishedIds)
{
    // Comes before the filter below, which relies on the ids as the import leaves them.
    DataDao()->ImportExternalWeights(weighings, unfinishedIds);
    // The open ones wait as placeholders; id 0: a completed one whose
    // placeholder was gone or in use, not stored.
    TWeightList stored;
    for (const TWeightPtr &weight : weighings)
        if (!weight->unfinished && weight->Id != 0)
            stored.push_back(weight);
    // A step that brought only open weighings leaves the log and the panel alone.
    if (stored.empty())
        return;
    for (const TWeightPtr &weight : stored)
        m_view.AddWeightStatus(QStringLiteral("Nowe ważenie z datą: ") +
                               weight->date.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
                               weight->date.time().toString(QStringLiteral("HH:mm:ss")));
    m_view.ShowWeightsPanel();
    if (m_view.WeighingListAlone())
        m_view.ReloadAndSelect(stored.back()->Id);
}

namespace {

// Deletes the free weighings of the month list that `gone` picks.
template <typename Gone> int DeleteFreeMonthWeighings(TWeighingSyncView &view, Gone gone)
{
    int count = 0;
    // Held by value, so the loop does not depend on the cache while weighings are being deleted.
    const TWeightList list = CachedList<TWeight>(clkMonthWeights);
    // An id of 0 is ruled out before `gone` is asked, as a test for absence would pick it. The
    // database is asked last, only for weighings that passed the cached tests.
    for (const TWeightPtr &weight : list)
        // Not used here, nor meanwhile at another workstation.
        if (weight->weight_id != 0 && gone(weight->weight_id) && weight->action == 0 &&
            !DataDao()->IsWeightProcessed(*weight)) {
            DataDao()->DeleteWeight(weight);
            ++count;
        }
    if (count > 0 && view.WeighingListAlone())
        view.ReloadAndSelect(-1);
    return count;
}

} // namespace

int TWeighingSync::RemoveWeighingsDeletedAtScale()
{
    if (!m_dao.IsConnected())
        return -1;
    const QList<int> ids = m_dao.ReadDeletedWeighingIds();
    const QSet<int> deleted(ids.begin(), ids.end());
    return DeleteFreeMonthWeighings(m_view, [&deleted](int id) { return deleted.contains(id); });
}

// The same deletion with the test turned round: an id absent from the weighbridge's finished list
// is picked. An empty answer therefore picks each weighing of the month that has a weighbridge id
// and is free.
int TWeighingSync::RemoveWeighingsMissingAtScale()
{
    if (!m_dao.IsConnected())
        return -1;
    const QList<int> ids = m_dao.ReadFinishedWeighingIds();
    const QSet<int> finished(ids.begin(), ids.end());
    return DeleteFreeMonthWeighings(m_view, [&finished](int id) { return !finished.contains(id); });
}

namespace {

QString MassText(double mass)
{
    // Three decimals and a decimal comma: 12.5 gives 12,500.
    return QString::number(mass, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString WeighingDateText(const TWeight &weight)
{
    return weight.date.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
           weight.date.time().toString(QStringLiteral("HH:mm:ss"));
}

// What a correction at the weighbridge may change of a finished weighing.
QString WeighbridgeValues(const TWeight &weight)
{
    // Masses are compared as text of three decimals, so 12.5 and 12.5001 count as equal and
    // rounding noise starts no refresh. The same text is kept in m_toldChanged to recognise a
    // change already told.
    return MassText(weight.mass) + QLatin1Char('|') + weight.date.toString(Qt::ISODateWithMs) + QLatin1Char('|') +
           weight.date_out.toString(Qt::ISODateWithMs) + QLatin1Char('|') + weight.car_number.text();
}

// Writes the weighbridge's values into a weighing still free as committed
// now: false when a document took it meanwhile (or it is gone).
bool RefreshFreeWeighing(const TWeight &stored, const TWeight &fresh)
{
    bool refreshed = false;
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        // The condition tests again in the database what the caller saw in the cache, which may be
        // out of date. A row used or deleted meanwhile does not match and stays untouched.
        q.SetSQL(QStringLiteral("UPDATE \"weights\" SET \"mass\"=:mass, \"date\"=:date, \"date_out\"=:date_out, "
                                "\"car_number\"=:car_number WHERE \"id\"=:id AND \"action\"=0 AND \"deleted\"=0"));
        q.ParamByName("mass").SetDouble(fresh.mass);
        q.ParamByName("date").SetDateTime(fresh.date);
        if (fresh.date_out.isValid())
            q.ParamByName("date_out").SetDateTime(fresh.date_out);
        else
            q.ParamByName("date_out").SetNull();
        q.ParamByName("car_number").SetString(fresh.car_number.text());
        q.ParamByName("id").SetInteger(stored.Id);
        q.ExecSQL();
        // No row affected means the condition failed, which the caller treats as a weighing in
        // use.
        refreshed = q.RowsAffected() == 1;
    });
    return refreshed;
}

} // namespace

int TWeighingSync::RefreshWeighingsChangedAtScale()
{
    if (!m_dao.IsConnected())
        return -1;
    // The weighings read carry the weighbridge's id, not the program's, so this leads back to the
    // cached one.
    QHash<int, TWeightPtr> byScaleId;
    QList<int> ids;
    for (const TWeightPtr &weight : CachedList<TWeight>(clkMonthWeights))
        if (weight->weight_id != 0 && !weight->unfinished && !weight->Removed) {
            byScaleId.insert(weight->weight_id, weight);
            ids << weight->weight_id;
        }
    if (ids.isEmpty())
        return 0;
    // Above every id nothing is new: only the finished ones of `ids` come.
    const TWeightList read = m_dao.ReadWeighings(std::numeric_limits<int>::max(), ids);
    int refreshed = 0;
    bool told = false;
    for (const TWeightPtr &fresh : read) {
        const TWeightPtr stored = byScaleId.value(fresh->weight_id);
        // value() gives a null pointer for an id not in the map.
        if (fresh->unfinished || !stored)
            continue;
        const QString values = WeighbridgeValues(*fresh);
        if (values == WeighbridgeValues(*stored))
            continue;
        // If the update finds the weighing taken meanwhile, control goes on to the branch below,
        // and the change is told instead of written.
        if (stored->action == 0 && RefreshFreeWeighing(*stored, *fresh)) {
            m_view.AddWeightStatus(QStringLiteral("Ważenie z datą: ") + WeighingDateText(*stored) +
                                   QStringLiteral(" poprawione w bazie wagi, masa ") + MassText(fresh->mass) +
                                   QStringLiteral(" Mg"));
            ++refreshed;
            told = true;
        } else if (m_toldChanged.value(stored->Id) != values) {
            // A weighing not yet told has an empty text in the map, which differs from `values`
            // because that always holds separators. A second correction at the weighbridge gives
            // another text and is told again.
            m_view.AddWeightStatus(
                QStringLiteral("Ważenie z datą: ") + WeighingDateText(*stored) +
                QStringLiteral(" zmienione w bazie wagi po użyciu w dokumencie: masa w bazie wagi ") +
                MassText(fresh->mass) + QStringLiteral(" Mg, w programie ") + MassText(stored->mass) +
                QStringLiteral(" Mg"));
            m_toldChanged.insert(stored->Id, values);
            told = true;
        }
    }
    if (told)
        m_view.ShowWeightsPanel();
    if (refreshed > 0 && m_view.WeighingListAlone())
        m_view.ReloadAndSelect(-1);
    return refreshed;
}

QString WeighbridgeReadFaultText(const QString &engineMessage)
{
    // The phrases are those of Firebird, SQL Server and SQLite, matched in lower case. Anything
    // else gets the general text, so the engine's message itself is not shown.
    const QString message = engineMessage.toLower();
    if (message.contains(QStringLiteral("column unknown")) || message.contains(QStringLiteral("table unknown")) ||
        message.contains(QStringLiteral("invalid column name")) || message.contains(QStringLiteral("no such column")) ||
        message.contains(QStringLiteral("invalid object name")) || message.contains(QStringLiteral("no such table")))
        return QStringLiteral("baza danych wagi ma strukturę, której program nie obsługuje (brak tabeli lub kolumny); "
                              "ważenia nie są odczytywane");
    return QStringLiteral("nie można odczytać ważeń z bazy danych wagi; ważenia nie są odczytywane");
}

void TWeighingSync::RefuseUnreadableScale(const QString &engineMessage)
{
    // Told once in Polish, the status not "połączony"; no read again until
    // the settings change (a LastError stops the attempts).
    m_dao.Disconnect();
    // Set before the report, which takes its reason from it.
    m_dao.LastError = WeighbridgeReadFaultText(engineMessage);
    ReportScaleConnectionState(false);
}

void TWeighingSync::ReportScaleConnectionState(bool connected)
{
    if (connected) {
        m_view.SetDatabaseStatus(QStringLiteral("połączony"));
        // The caption is set at each call, the log line only when the state changes.
        if (m_dao.ConnectionState != 1)
            m_view.AddWeightStatus(QStringLiteral("podłączony"));
        m_dao.ConnectionState = 1;
        m_loggedError.clear();
        return;
    }
    m_view.SetDatabaseStatus(QStringLiteral("rozłączony"));
    // State 2 is disconnected. A new error while still disconnected gets its own line: a lost
    // connection followed by a timeout gives two.
    if (m_dao.ConnectionState == 2 && m_loggedError == m_dao.LastError)
        return;
    // A lost connection leaves no error: the next step tries again.
    const QString reason = m_dao.LastError.isEmpty() ? QStringLiteral("utracono połączenie") : m_dao.LastError;
    m_view.AddWeightStatus(QStringLiteral("rozłączony (") + reason + QLatin1Char(')'));
    m_dao.ConnectionState = 2;
    m_loggedError = m_dao.LastError;
}
