// Opening the weighings list (frame 54) on a month of 10 000 weighings of a
// busy weighbridge (300 customers, none of them a local contractor yet): the
// month read through the data-access object and the grid filled, against the
// bare client fetching and decoding the same rows of the same table, on one
// attachment, the two in turns. The list may take at most 1.36 times as long
// as the bare fetch (the median of the rounds' ratios of processor time):
// measured 1.29 at load 27-28 (2.5 without the program's pinned time zone,
// which costs a file check at each local time); with the rows' reading
// (`ReadWeightRow`, a fifth of the open) 30 % slower 1.42, which the former
// bound of 1.5 let through, and at a lower load 1.35, which this bound let
// through: the rows' reading has a check of its own, the month's rows read as
// the list reads them from the query's buffered fetch against the bare client
// decoding the same rows' messages to plain values, both fetched untimed, the
// sides alternating four turns a round over 31 rounds: at most 0.95 times
// (measured 0.74-0.90 at load 15-23; the reading is nearly all of its side,
// so 30 % slower is 0.96-1.17). The program exits with 1 when it misses.

#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "IsqlScript.h"
#include "ListFrameBench.h"
#include "ProgramStartSettings.h"
#include "RawClient.h"
#include "TestDb.h"
#include "WeightListUnit.h"
#include "WeightRows.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kWeighings = 10000;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kPeriod = 1000007; // 2024
constexpr double kBound = 1.36;
constexpr double kRowsBound = 0.95;
constexpr int kRowTurns = 4;

// Free weighings of May 2024, every column the list reads filled (texts in
// ASCII: the script goes through isql without a character set).
const char *kWeighingFill = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
BEGIN
  WHILE (n < %1) DO
  BEGIN
    INSERT INTO "weights" ("id", "weight_id", "date", "date_out", "mass", "car_number", "external_product_id",
      "action", "additional_parameter_1", "additional_parameter_2", "additional_parameter_3", "autoprocessed",
      "unfinished_in_external_database", "external_contrahent_id", "external_contrahent_shortname",
      "external_contrahent_longname", "external_contrahent_city", "deleted", "db_instance")
      VALUES (900000 + :n, 500000 + :n, DATEADD(:n * 4 MINUTE TO TIMESTAMP '2024-05-01 06:00:00'),
        DATEADD(:n * 4 + 2 MINUTE TO TIMESTAMP '2024-05-01 06:00:00'), 1 + MOD(:n, 97) / 10.0,
        'LU ' || (10000 + MOD(:n, 800)), 1 + MOD(:n, 40), 0, 'Gmina ' || MOD(:n, 30), 'zamieszkale', 'miejski',
        0, 0, 700000 + MOD(:n, 300), 'KLIENT ' || MOD(:n, 300), 'Klient wagi nr ' || MOD(:n, 300), 'Lublin', 0,
        'Default');
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

const char *kBareWeighingSql =
    R"(SELECT * FROM "weights" WHERE ("company_id" IS NULL OR "company_id"=199998) AND "deleted"=0 )"
    R"(AND "unfinished_in_external_database"=0 AND EXTRACT(YEAR FROM "date")=2024 )"
    R"(AND EXTRACT(MONTH FROM "date")=5 AND "db_instance"='Default' ORDER BY "id")";

const TDatabaseTemplate &FilledWeighings()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-weighing-list-1"), [](const QString &file) {
        FillUpgradedCopy(file, QString::fromLatin1(kWeighingFill).arg(kWeighings));
    });
    return source;
}

using TWeighingListSession = TListFrameSession<TWeightListFrame>;

std::unique_ptr<TWeighingListSession> g_weighings;

void BM_OpenWeighingList(benchmark::State &state)
{
    RunListAgainstBareFetch(state, *g_weighings->list, g_weighings->db.Connection(), QByteArray(kBareWeighingSql),
                            kWeighings, "weighing");
}

BENCHMARK(BM_OpenWeighingList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

// The month's rows read by the list's function, the query opened and every
// row fetched first (untimed).
TRunTimes ReadMonthRows()
{
    TPooledQuery q;
    q->SetSQL(MonthWeightsSql());
    q->ParamByName("company_id").SetInteger(kCompany);
    q->ParamByName("ayear").SetInteger(2024);
    q->ParamByName("amonth").SetInteger(5);
    q->ParamByName("db_instance").SetString(QStringLiteral("Default"));
    q->Open();
    q->FetchAll();
    std::vector<TWeightRow> rows;
    rows.reserve(kWeighings);
    const TRunTimes times = TimeRun([&] {
        for (; !q->Eof(); q->Next()) {
            TWeightRow row;
            ReadWeightRow(*q, row);
            rows.push_back(std::move(row));
        }
    });
    if (rows.size() != std::size_t(kWeighings))
        throw std::runtime_error("the list's reading does not read every weighing");
    return times;
}

// The same rows' messages fetched by the bare client (untimed), then decoded
// to plain values.
TRunTimes DecodeBareRows(TDbConnection &connection)
{
    using namespace Firebird;
    TFbStatus status;
    IStatement *statement = connection.IBDatabase1.Handle()->prepare(
        &status, connection.IBTransaction1.Handle(), 0, kBareWeighingSql, 3, IStatement::PREPARE_PREFETCH_METADATA);
    Check(status);
    IMessageMetadata *out = statement->getOutputMetadata(&status);
    Check(status);
    const TDecodedColumns columns(out);
    const unsigned length = out->getMessageLength(&status);
    std::vector<std::vector<unsigned char>> messages;
    std::vector<unsigned char> message(length);
    IResultSet *cursor = statement->openCursor(&status, connection.IBTransaction1.Handle(), nullptr, nullptr, out, 0);
    Check(status);
    while (cursor->fetchNext(&status, message.data()) == IStatus::RESULT_OK)
        messages.push_back(message);
    cursor->close(&status);
    out->release();
    statement->release();
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(messages.size());
    const TRunTimes times = TimeRun([&] {
        for (const std::vector<unsigned char> &m : messages)
            rows.push_back(columns.Decode(m.data()));
    });
    if (rows.size() != std::size_t(kWeighings))
        throw std::runtime_error("the bare fetch does not read every weighing");
    return times;
}

// A read of the month takes milliseconds: several turns a round, the sides
// alternating.
void BM_ReadWeightRows(benchmark::State &state)
{
    TDbConnection &connection = g_weighings->db.Connection();
    try {
        RunPairedRounds(
            state, ReadMonthRows, [&] { return DecodeBareRows(connection); }, kRowTurns);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

BENCHMARK(BM_ReadWeightRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    // As the program's main does: the zone read once, not at every local time.
    QApplication app(argc, argv);
    PrepareTestEngine();
    CreateSettings().WeightDBInstance = QStringLiteral("Default");
    g_weighings = std::make_unique<TWeighingListSession>(FilledWeighings(), kCompany, kDepartment, kPeriod);
    g_weighings->list->FMonth->blockSignals(true);
    g_weighings->list->FMonth->setCurrentIndex(4); // May
    g_weighings->list->FMonth->blockSignals(false);
    // Both sides start from statements prepared and pages read once.
    g_weighings->list->ResetFrame();
    FetchDecodedRows(g_weighings->db.Connection(), QByteArray(kBareWeighingSql));
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_weighings.reset();
    bounds.CheckRatio("weighings list of 10 000 weighings opened / bare fetch [ratio]", "BM_OpenWeighingList", kBound);
    bounds.CheckRatio("  its rows read / the bare rows decoded [ratio]", "BM_ReadWeightRows", kRowsBound);
    return bounds.ExitCode();
}
