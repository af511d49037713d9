// Opening the weighings list (frame 54) on a month of 10 000 weighings of a
// busy weighbridge (300 customers, none of them a local contractor yet): the
// month read through the data-access object and the grid filled, against the
// bare client fetching and decoding the same rows of the same table, on one
// attachment, the two in turns. The list may take at most 1.36 times as long
// as the bare fetch (the median of the rounds' ratios of processor time):
// measured 1.29 at load 27-28 (2.5 without the program's pinned time zone,
// which costs a file check at each local time); with the rows' reading
// (`ReadWeightRow`, a fifth of the open) 30 % slower 1.42, which the former
// bound of 1.5 let through. The program exits with 1 when it misses.

#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "IsqlScript.h"
#include "ListFrameBench.h"
#include "ProgramStartSettings.h"
#include "RawClient.h"
#include "TestDb.h"
#include "WeightListUnit.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWeighings = 10000;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kPeriod = 1000007; // 2024
constexpr double kBound = 1.36;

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
    return bounds.ExitCode();
}
