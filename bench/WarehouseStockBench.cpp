// The stock of every waste code of a department at a date, on a department
// whose register holds 200 000 entries, against isql-fb running the same
// statements (the department's codes, the latest balance and the stock of
// each code) on a copy of the same database. Like with like: both sides are
// timed by the wall clock from after the attach to the last row, each on a
// fresh copy in every round (isql-fb reads the time of the engine before its
// first and after its last statement), in turns over five rounds; the
// program's list may take at most 1.1 times as long as isql-fb, the median
// of the rounds' ratios (the program exits with 1 when it misses): measured
// 0.72-0.97 under other builds; the list 30 % slower (the slowdown probe)
// measured 1.15, which the former bound of 1.5 passed. isql-fb, another
// process, swings more than 30 % under load: the list is also held to the
// bare client replaying the statements it sent (StatementReplay.h), on a
// fresh copy in the same process, prepared untimed, 21 rounds: at most 1.25
// times (measured 1.085 on two cores beside other builds, 1.05 by processor
// time at load 23-28; the statements' runs 30 % slower 1.39-1.47, which the
// former bound of 1.35 nearly let through).

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataUnit.h"
#include "ProgramStartSettings.h"
#include "ReplayOnCopy.h"
#include "TestDatabase.h"
#include "WarehouseDBUnit.h"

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

constexpr int kEntries = 200000;
constexpr int kCodes = 40;
constexpr int kDepartmentId = 199999;
constexpr double kBound = 1.1;
constexpr double kReplayBound = 1.25; // measured 1.085, the rounds 0.72-1.43; by processor time 1.05
const QDate kAt(2024, 12, 31);

// The department's cards: one KEO card per code (the first codes of the
// catalogue's level 2), each with a monthly transfer card of 12 partial
// transfers; the entries cycle through produced, received, recycled, given
// and received on the monthly card over 2023 and 2024; each code has a
// balance at the end of 2023.
const char *kFillScript = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE code INTEGER;
  DECLARE card INTEGER;
  DECLARE kpo INTEGER;
  DECLARE t INTEGER;
BEGIN
  FOR SELECT FIRST %2 "id" FROM "wastecode" WHERE "level" = 2 ORDER BY "id" INTO :code DO
  BEGIN
    card = 900000 + n;
    kpo = 950000 + n;
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "deleted")
      VALUES (:card, 'K' || :card, %3, (SELECT FIRST 1 "id" FROM "period" WHERE "period_name" = '2024'), :code, 0);
    INSERT INTO "kpo" ("id", "kpo_origin", "deleted") VALUES (:kpo, 1, 0);
    t = 0;
    WHILE (t < 12) DO
    BEGIN
      INSERT INTO "kpo_element" ("id", "kpo_id", "date", "mass") VALUES (:kpo * 100 + :t, :kpo,
        DATEADD(:t MONTH TO DATE '2024-01-15'), 0.5);
      t = t + 1;
    END
    INSERT INTO "balance" ("id", "department_id", "wastecode_id", "date", "opening_balance", "element_type",
      "deleted") VALUES (980000 + :n, %3, :code, DATE '2023-12-31', 10, 0, 0);
    n = n + 1;
  END
  n = 0;
  WHILE (n < %1) DO
  BEGIN
    t = MOD(n, 5);
    INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "produced_mass", "received_mass", "manage_mass",
      "given_mass", "monthly", "kpo_id", "connected_type", "deleted")
      VALUES (1000000 + :n, 900000 + MOD(:n, %2),
        CASE :t WHEN 0 THEN 1 WHEN 1 THEN 6 WHEN 2 THEN 4 WHEN 3 THEN 7 ELSE 2 END,
        DATEADD(MOD(:n, 730) DAY TO DATE '2023-01-01'), 0.3, 0.2, 0.1, 0.1,
        IIF(:t = 4, -1, 0), IIF(:t = 4, 950000 + MOD(:n, %2), NULL), 0, 0);
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

QStringList IsqlArguments(const QString &script, const QString &file)
{
    return {QStringLiteral("-q"),
            QStringLiteral("-bail"),
            QStringLiteral("-ch"),
            QStringLiteral("UTF8"),
            QStringLiteral("-user"),
            QStringLiteral("SYSDBA"),
            QStringLiteral("-i"),
            script,
            file};
}

void RunIsql(const QString &script, const QString &file)
{
    QProcess isql;
    isql.setStandardOutputFile(QProcess::nullDevice());
    isql.start(QStringLiteral("isql-fb"), IsqlArguments(script, file));
    isql.waitForFinished(-1);
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        throw std::runtime_error("isql-fb failed: " + isql.readAllStandardError().left(2000).toStdString());
}

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-warehouse-stock"), [](const QString &file) {
        QFile::copy(TDatabaseTemplate::UpgradedAsBuilt().CachedFile(), file);
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QTemporaryDir folder;
        const QString script = folder.path() + QStringLiteral("/fill.sql");
        QFile out(script);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the fill script");
        out.write(QString::fromLatin1(kFillScript).arg(kEntries).arg(kCodes).arg(kDepartmentId).toUtf8());
        out.close();
        RunIsql(script, file);
    });
    return source;
}

// The department's codes, read on the session's connection.
std::vector<int> CodeIds()
{
    std::vector<int> ids;
    TPooledQuery q;
    q->SetSQL(
        QStringLiteral("SELECT DISTINCT \"wastecode_id\" FROM \"keo\" WHERE \"department_id\" = :dep ORDER BY 1"));
    q->ParamByName("dep").SetInteger(kDepartmentId);
    for (q->Open(); !q->Eof(); q->Next())
        ids.push_back(q->Fields(0).AsInteger());
    return ids;
}

// The program's list on a fresh attachment, its codes cached as at start-up;
// with `recording`, the statements it sent recorded there.
TRunTimes ProgramStock(benchmark::State &state, TRecording *recording = nullptr)
{
    auto department = std::make_shared<TDepartment>();
    department->Id = kDepartmentId;
    TBenchSession session(Filled());
    CachedWasteCodeList().clear();
    for (int id : CodeIds()) {
        auto code = std::make_shared<TWasteCode>();
        code->Id = id;
        CachedWasteCodeList().push_back(code);
    }
    TWastecodeStockList stocks;
    const TRunTimes times = TimeRun([&] {
        if (recording)
            *recording = RecordStatements([&] { stocks = TWarehouseDB().ListWasteCodeStocks(department, kAt); });
        else
            stocks = TWarehouseDB().ListWasteCodeStocks(department, kAt);
    });
    if (stocks.size() != std::size_t(kCodes))
        state.SkipWithError("the list lacks codes");
    CachedWasteCodeList().clear();
    return times;
}

// The statements the program sends, with the values written in, between two
// readings of the engine's clock.
QString IsqlScript(const std::vector<int> &codes)
{
    QString stock = WasteCodeStockStatement();
    stock.replace(QStringLiteral(":dep_id"), QString::number(kDepartmentId));
    stock.replace(QStringLiteral(":date_from"), QStringLiteral("TIMESTAMP '2024-01-01 00:00:00'"));
    stock.replace(QStringLiteral(":date_to"), QStringLiteral("TIMESTAMP '2024-12-31 23:59:59.999'"));
    QString script = QStringLiteral("SET LIST ON;\n"
                                    "SELECT CAST('NOW' AS TIMESTAMP) AS bench_start FROM RDB$DATABASE;\n");
    // The department's codes, as the list reads them first.
    script += QStringLiteral("SELECT DISTINCT \"wastecode_id\" FROM \"keo\" WHERE \"department_id\" = %1;\n")
                  .arg(kDepartmentId);
    for (int code : codes) {
        script += QStringLiteral("SELECT FIRST 1 \"id\", \"date\", \"opening_balance\" FROM \"balance\" WHERE "
                                 "\"department_id\" = %1 AND \"wastecode_id\" = %2 AND COALESCE(\"element_type\", 0) "
                                 "= 0 AND \"deleted\" = 0 AND \"date\" <= DATE '2024-12-31' ORDER BY \"date\" DESC, "
                                 "\"id\";\n")
                      .arg(kDepartmentId)
                      .arg(code);
        script +=
            QString(stock).replace(QStringLiteral(":wastecode_id"), QString::number(code)) + QStringLiteral(";\n");
    }
    return script + QStringLiteral("SELECT CAST('NOW' AS TIMESTAMP) AS bench_end FROM RDB$DATABASE;\n");
}

// The engine's time between the two readings of the script's output.
double MarkedMilliseconds(const QString &output)
{
    QDateTime start, end;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.size() != 3)
            continue;
        const QDateTime at = QDateTime::fromString(words[1] + QLatin1Char(' ') + words[2].left(12),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (words[0] == QLatin1String("BENCH_START"))
            start = at;
        else if (words[0] == QLatin1String("BENCH_END"))
            end = at;
    }
    if (!start.isValid() || !end.isValid())
        throw std::runtime_error("isql-fb did not print the times of its statements");
    return double(start.msecsTo(end));
}

void BM_StockOfEveryCode(benchmark::State &state)
{
    QTemporaryDir folder;
    std::vector<int> codes;
    {
        TBenchSession session(Filled());
        codes = CodeIds();
    }
    const QString scriptFile = folder.path() + QStringLiteral("/stock.sql");
    {
        QFile out(scriptFile);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the script");
        out.write(IsqlScript(codes).toUtf8());
    }
    RunPairedRounds(
        state, [&] { return ProgramStock(state); },
        [&] {
            const QString file = Filled().CopyTo(folder.path());
            QProcess isql;
            isql.start(QStringLiteral("isql-fb"), IsqlArguments(scriptFile, file));
            isql.waitForFinished(-1);
            if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
                throw std::runtime_error("isql-fb failed: " + isql.readAllStandardError().left(2000).toStdString());
            TRunTimes times;
            times.wall = MarkedMilliseconds(QString::fromUtf8(isql.readAllStandardOutput()));
            times.cpu = std::numeric_limits<double>::quiet_NaN(); // another process's time
            return times;
        });
}

// The same list against the bare client replaying the statements it sent,
// on a fresh copy in the same process (prepared untimed): the engine's
// own work on the same rows, which the load meets as the program does.
void BM_StockAgainstReplay(benchmark::State &state)
{
    TRecording recording;
    ProgramStock(state, &recording);
    RunPairedRounds(
        state, [&] { return ProgramStock(state); }, [&] { return ReplayOnCopy(Filled(), recording); });
}

BENCHMARK(BM_StockOfEveryCode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StockAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("stock of every code against isql-fb, after the attach [ratio]", "BM_StockOfEveryCode", kBound);
    bounds.CheckRatio("stock of every code against the bare replay of its statements [ratio]", "BM_StockAgainstReplay",
                      kReplayBound);
    return bounds.ExitCode();
}
