// The full schema update of the supplied database (6.00 to the program's
// version) as the program runs it at start-up, against the same DDL and
// writes run by isql-fb from a script: the statements the update sent, with
// their parameters written as literals, each step committed. Both sides from
// the attach to the last commit (isql-fb as a whole process, which also
// starts its engine), on a fresh copy each, by the wall clock in turns over
// five rounds; bound: the program at most 1.2 times isql-fb, the median of
// the rounds' ratios (the program exits with 1 when it misses).

#include "ApplicationSettingsUnit.h"
#include "BenchBounds.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbQuery.h"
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

constexpr double kBound = 1.2;

QString Literal(const TFbParam::TValue &value)
{
    struct
    {
        QString operator()(std::monostate) const { return QStringLiteral("NULL"); }
        QString operator()(qint64 v) const { return QString::number(v); }
        QString operator()(double v) const { return QString::number(v, 'g', 17); }
        QString operator()(const QString &v) const
        {
            return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
        }
        QString operator()(const QDate &v) const { return v.toString(QStringLiteral("''yyyy-MM-dd''")); }
        QString operator()(const QTime &v) const { return v.toString(QStringLiteral("''HH:mm:ss.zzz''")); }
        QString operator()(const QDateTime &v) const
        {
            return v.toString(QStringLiteral("''yyyy-MM-dd HH:mm:ss.zzz''"));
        }
        QString operator()(bool v) const { return v ? QStringLiteral("-1") : QStringLiteral("0"); }
        QString operator()(const QByteArray &v) const
        {
            return QStringLiteral("x'") + QString::fromLatin1(v.toHex()) + QLatin1Char('\'');
        }
    } visitor;
    return std::visit(visitor, value);
}

// The statement as isql gets it: every parameter marker outside quotes
// replaced by its value.
QString WithLiterals(const TFbQuery &query)
{
    if (!query.ParamCheck)
        return query.SQL();
    QStringList names;
    const QString marked = ParseNamedParams(query.SQL(), names);
    QString out;
    QChar quote;
    qsizetype next = 0;
    for (const QChar ch : marked) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            out += ch;
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
            out += ch;
        } else if (ch == u'?' && next < names.size()) {
            const QString &name = names.at(next++);
            const auto &params = query.Params();
            const auto found = std::find_if(params.begin(), params.end(), [&](const TFbParam &p) {
                return p.Name().compare(name, Qt::CaseInsensitive) == 0;
            });
            out += found == params.end() ? QStringLiteral("NULL") : Literal(found->Value());
        } else {
            out += ch;
        }
    }
    return out;
}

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

BENCHMARK(BM_UpgradeAgainstIsql)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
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
