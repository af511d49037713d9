// The full schema update of the supplied database (6.00 to the program's
// version) as the program runs it at start-up, against the same DDL and
// writes run by isql-fb from a script: the statements the update sent, with
// their parameters written as literals, each step committed. Prints both
// times and their ratio.

#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbQuery.h"
#include "IsqlScript.h"
#include "TestDatabase.h"
#include "UpdateDBUtils.h"
#include "UpdateDao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

double g_programSeconds = std::numeric_limits<double>::max();
double g_isqlSeconds = std::numeric_limits<double>::max();

// The program's connection to a database file, as at start-up.
struct TProgramSession
{
    TDbConnection connection;
    TDataDaoImpl dao;

    explicit TProgramSession(const QString &file)
    {
        connection.ApplySettings(QString(), QString(), file, QStringLiteral("SYSDBA"), QString());
        SetDataDao(&dao);
        dao.Connect(connection);
        FillQueryPool(connection);
    }
    ~TProgramSession()
    {
        ClearQueryPool();
        SetDataDao(nullptr);
        SetUpdateDaoObject(nullptr);
        connection.IBDatabase1.Close();
    }
};

// Runs the program's update once over a copy of the supplied database and
// writes what it sent into an isql script.
QString RecordedScript(const QString &folder)
{
    const QString file = TDatabaseTemplate::Supplied().CopyTo(folder, QStringLiteral("record.fdb"));
    QString script = QStringLiteral("SET AUTODDL OFF;\n");
    TFbQuery::SetStatementObserver([&](const TFbQuery &query) {
        const QString sql = query.SQL().trimmed();
        if (sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            return;
        QString statement = WithLiterals(query).trimmed();
        while (statement.endsWith(u';'))
            statement.chop(1);
        if (statement.contains(u';'))
            script += QStringLiteral("SET TERM ^ ;\n") + statement + QStringLiteral("^\nSET TERM ; ^\n");
        else
            script += statement + QStringLiteral(";\n");
        // The version is written last in each step, which then commits.
        if (sql.startsWith(QLatin1String("UPDATE \"version_info\"")))
            script += QStringLiteral("COMMIT;\n");
    });
    {
        TProgramSession session(file);
        UpgradeDatabaseSchema();
    }
    TFbQuery::SetStatementObserver({});
    return script;
}

void ProgramUpgrade(benchmark::State &state)
{
    QTemporaryDir folder;
    Settings().DataFolder = folder.path() + QLatin1Char('/');
    for (auto _ : state) {
        const QString file = TDatabaseTemplate::Supplied().CopyTo(folder.path());
        QElapsedTimer timer;
        timer.start();
        {
            TProgramSession session(file);
            UpgradeDatabaseSchema();
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        g_programSeconds = std::min(g_programSeconds, seconds);
        QFile::remove(file);
        QFile::remove(folder.path() + QStringLiteral("/tavorin.log"));
    }
}

void IsqlReference(benchmark::State &state)
{
    QTemporaryDir folder;
    Settings().DataFolder = folder.path() + QLatin1Char('/');
    const QString scriptFile = folder.path() + QStringLiteral("/upgrade.sql");
    {
        QFile out(scriptFile);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the script");
        out.write(RecordedScript(folder.path()).toUtf8());
    }
    for (auto _ : state) {
        const QString file = TDatabaseTemplate::Supplied().CopyTo(folder.path());
        QProcess isql;
        QElapsedTimer timer;
        timer.start();
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                    QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), scriptFile, file});
        isql.waitForFinished(-1);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (isql.exitCode() != 0) {
            state.SkipWithError(("isql-fb failed: " + isql.readAllStandardError().left(2000)).constData());
            break;
        }
        state.SetIterationTime(seconds);
        g_isqlSeconds = std::min(g_isqlSeconds, seconds);
        QFile::remove(file);
    }
}

} // namespace

BENCHMARK(ProgramUpgrade)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(IsqlReference)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CreateSettings();
    PrepareTestEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_programSeconds < std::numeric_limits<double>::max() && g_isqlSeconds < std::numeric_limits<double>::max())
        std::printf("full upgrade 6.00 -> %s: program %.2f s, isql-fb reference %.2f s, ratio %.2f\n",
                    qPrintable(kLastSchemaVersion), g_programSeconds, g_isqlSeconds, g_programSeconds / g_isqlSeconds);
    return 0;
}
