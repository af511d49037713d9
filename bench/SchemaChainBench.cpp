// The full schema update of the supplied database (6.00 to the program's
// version) as the program runs it at start-up, against the same DDL and
// writes run by isql-fb from a script: the statements the update sent, with
// their parameters written as literals (an EXECUTE BLOCK's inputs written
// where its statements name them), each step committed. Both sides from the
// attach to the last commit (isql-fb as a whole process, which also starts
// its engine), on a fresh copy each, by the wall clock in turns over nine
// rounds; bound: the program at most 0.73 times isql-fb, the median of the
// rounds' ratios (the program exits with 1 when it misses). Since the
// postal-code register goes a hundred rows a block (the program prepares the
// block once, isql-fb compiles each): 0.64-0.67 on a quiet machine (16 Dec
// 2026, cores 4-7, load 0.2-2.5; isql-fb's rounds 4.6-7.0 s), 0.52-0.60 at a
// load of 2.4-4.6 (cores 6-7: the load slows isql-fb's compiles more than
// the program); with the update 30 % slower (the slowdown probe) 1.18 quiet,
// 0.74-0.77 under that load. A bound of 0.67 set over the loaded figures
// failed unchanged code on the quiet machine (0.673); the update sent a
// statement a row before, at 0.62-0.68 (bound 0.71). Started as the program
// does (load 1.3-2.9): 0.58-0.69, slowed 0.76-0.84, which 0.8 let through.

#include "ApplicationSettingsUnit.h"
#include "BenchBounds.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbQuery.h"
#include "IsqlScript.h"
#include "ProgramStartSettings.h"
#include "TestDatabase.h"
#include "UpdateDBUtils.h"
#include "UpdateDao.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

constexpr double kBound = 0.73;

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

void BM_UpgradeAgainstIsql(benchmark::State &state)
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
    RunPairedRounds(
        state,
        [&] {
            const QString file = TDatabaseTemplate::Supplied().CopyTo(folder.path());
            const TRunTimes times = TimeRun([&] {
                TProgramSession session(file);
                UpgradeDatabaseSchema();
            });
            QFile::remove(file);
            QFile::remove(folder.path() + QStringLiteral("/tavorin.log"));
            return times;
        },
        [&] {
            const QString file = TDatabaseTemplate::Supplied().CopyTo(folder.path());
            QProcess isql;
            const TRunTimes times = TimeRun([&] {
                isql.start(QStringLiteral("isql-fb"),
                           {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"),
                            QStringLiteral("UTF8"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                            QStringLiteral("-i"), scriptFile, file});
                isql.waitForFinished(-1);
            });
            if (isql.exitCode() != 0)
                state.SkipWithError(("isql-fb failed: " + isql.readAllStandardError().left(2000)).constData());
            QFile::remove(file);
            // Its processor time is another process's.
            return TRunTimes{times.wall, std::numeric_limits<double>::quiet_NaN()};
        });
}

} // namespace

BENCHMARK(BM_UpgradeAgainstIsql)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    CreateSettings();
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio(
        QStringLiteral("full upgrade 6.00 -> %1 against isql-fb [ratio]").arg(kLastSchemaVersion).toStdString(),
        "BM_UpgradeAgainstIsql", kBound);
    return bounds.ExitCode();
}
