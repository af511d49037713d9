// The full schema update of the supplied database (6.00 to the program's
// version) as the program runs it at start-up, against the same DDL and
// writes run by isql-fb from a script: the statements the update sent, with
// their parameters written as literals (an EXECUTE BLOCK's inputs written
// where its statements name them), each step committed. Both sides from the
// attach to the last commit (isql-fb as a whole process, which also starts
// its engine), on a fresh copy each, in turns over nine rounds; bound: the
// program's processor time (the embedded engine's threads in it) at most
// 0.78 times isql-fb's (a waited-for child's), the median of the rounds'
// ratios (the program exits with 1 when it misses). By the wall clock the
// load stretched isql-fb's compiles more than the update (0.18 at load 28,
// where the update 30 % slower held a bound of 0.73); by processor time
// 0.65-0.70 at load 18-20 (17 Dec 2026), the update 30 % slower (the
// slowdown probe) 0.86-0.89 at load 16-20. Since the postal-code register goes a
// hundred rows a block, the program prepares the block once, isql-fb
// compiles each.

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

#include <stdexcept>

namespace {

constexpr double kBound = 0.78;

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
            // Its processor time is isql-fb's, a waited-for child's.
            return times;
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
