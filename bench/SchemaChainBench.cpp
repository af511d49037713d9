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
// compiles each. The same statements, the values written in, and the steps'
// commits also run through the program's update query and transaction
// against the bare client, each part's processor time at most 1.2 times: the
// query's runs and the commits, half of the update and most of the rest, are
// each too small a part of it for its bound to tell them 30 % slower.

#include "ApplicationSettingsUnit.h"
#include "BenchBounds.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbClient.h"
#include "FbInternal.h"
#include "FbQuery.h"
#include "IsqlScript.h"
#include "ProgramStartSettings.h"
#include "RawClient.h"
#include "TestDatabase.h"
#include "UpdateDBUtils.h"
#include "UpdateDao.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kBound = 0.78;
// The update's statements and commits through the program's query and
// transaction against the bare client, each part's processor time:
// 0.99-1.01 and 0.96-0.98 (load 35-45); 1.36-1.47 with the query's run,
// 1.28-1.36 with the commit 30 % slower.
constexpr double kStatementsBound = 1.2;
constexpr double kCommitsBound = 1.2;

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

// A statement of the update, its parameters written as literals, and
// whether its step commits after it.
struct TChainStatement
{
    QString sql;
    bool commits = false;
};

// Every statement the update sends, on a copy of the supplied database.
std::vector<TChainStatement> RecordedChain(const QString &folder)
{
    const QString file = TDatabaseTemplate::Supplied().CopyTo(folder, QStringLiteral("chain.fdb"));
    std::vector<TChainStatement> chain;
    TFbQuery::SetStatementObserver([&](const TFbQuery &query) {
        // The version is written last in each step, which then commits.
        chain.push_back({WithLiterals(query).trimmed(),
                         query.SQL().trimmed().startsWith(QLatin1String("UPDATE \"version_info\""))});
    });
    {
        TProgramSession session(file);
        UpgradeDatabaseSchema();
    }
    TFbQuery::SetStatementObserver({});
    QFile::remove(file);
    return chain;
}

// An attachment to a copy of the supplied database, made untimed.
struct TChainCopy
{
    QString file;
    TDbConnection connection;

    explicit TChainCopy(const QString &folder) : file(TDatabaseTemplate::Supplied().CopyTo(folder))
    {
        connection.ApplySettings(QString(), QString(), file, QStringLiteral("SYSDBA"), QString());
        connection.IBDatabase1.Open();
    }
    ~TChainCopy()
    {
        connection.IBDatabase1.Close();
        QFile::remove(file);
    }
};

const std::vector<std::string> kChainParts{"statements", "commits"};

// The chain through the program's update query and its transaction: the
// times of the statements (their rows fetched) and of the steps' commits.
TPartTimes ChainThroughProgram(const std::vector<TChainStatement> &chain, const QString &folder)
{
    TChainCopy copy(folder);
    TFbQuery &q = copy.connection.IBUpdateQuery;
    TFbTransaction &transaction = copy.connection.IBTransaction2;
    TPartTimes times(2);
    transaction.StartTransaction();
    for (const TChainStatement &statement : chain) {
        times[0] += TimeRun([&] {
            q.ParamCheck = false;
            q.SetSQL(statement.sql);
            q.ExecSQL();
            while (q.Active() && !q.Eof())
                q.Next();
        });
        if (statement.commits) {
            q.Close();
            times[1] += TimeRun([&] { transaction.Commit(); });
            transaction.StartTransaction();
        }
    }
    q.Close();
    transaction.Commit();
    return times;
}

// The same by the bare client: each statement prepared and run, a cursor's
// rows fetched, each step committed.
TPartTimes ChainByBareClient(const std::vector<TChainStatement> &chain, const QString &folder)
{
    TChainCopy copy(folder);
    Firebird::IAttachment *attachment = copy.connection.IBDatabase1.Handle();
    TPartTimes times(2);
    Firebird::ITransaction *transaction = StartWriteTransaction(attachment);
    std::vector<unsigned char> row;
    for (const TChainStatement &statement : chain) {
        times[0] += TimeRun([&] {
            TFbStatus status;
            const QByteArray text = statement.sql.toUtf8();
            Firebird::IStatement *prepared = attachment->prepare(&status, transaction, 0, text.constData(), 3,
                                                                 Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            Check(status);
            Firebird::IMessageMetadata *out = prepared->getOutputMetadata(&status);
            Check(status);
            const bool columns = out->getCount(&status) > 0;
            row.resize(out->getMessageLength(&status));
            if (prepared->getFlags(&status) & Firebird::IStatement::FLAG_HAS_CURSOR) {
                Firebird::IResultSet *cursor = prepared->openCursor(&status, transaction, nullptr, nullptr, out, 0);
                Check(status);
                while (cursor->fetchNext(&status, row.data()) == Firebird::IStatus::RESULT_OK) {
                }
                Check(status);
                cursor->close(&status);
            } else {
                prepared->execute(&status, transaction, nullptr, nullptr, columns ? out : nullptr,
                                  columns ? row.data() : nullptr);
            }
            Check(status);
            out->release();
            prepared->release();
        });
        if (statement.commits) {
            times[1] += TimeRun([&] { CommitTransaction(transaction); });
            transaction = StartWriteTransaction(attachment);
        }
    }
    CommitTransaction(transaction);
    return times;
}

// The update's statements, recorded once with their values written in, and
// its steps' commits, run by the program's query and transaction against the
// bare client, each on a fresh copy, in turns: the query's runs are half of
// the update and the commits most of the rest, each too small a part for the
// update's bound to tell it 30 % slower.
void BM_ChainAgainstBareClient(benchmark::State &state)
{
    QTemporaryDir folder;
    Settings().DataFolder = folder.path() + QLatin1Char('/');
    const std::vector<TChainStatement> chain = RecordedChain(folder.path());
    RunPairedRoundsOfParts(
        state, kChainParts, [&] { return ChainThroughProgram(chain, folder.path()); },
        [&] { return ChainByBareClient(chain, folder.path()); });
    state.counters["statements"] = double(chain.size());
}

} // namespace

BENCHMARK(BM_ChainAgainstBareClient)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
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
    bounds.CheckRatio("  its statements run by the program's query / by the bare client [ratio]",
                      "BM_ChainAgainstBareClient", kStatementsBound, "statements");
    bounds.CheckRatio("  its steps committed by the program's transaction / by the bare client [ratio]",
                      "BM_ChainAgainstBareClient", kCommitsBound, "commits");
    return bounds.ExitCode();
}
