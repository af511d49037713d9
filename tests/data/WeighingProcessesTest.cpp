#include "ChildProcess.h"
#include "DbConnection.h"
#include "GsFixture.h"
#include "TestDb.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Two workstations synchronise with one GS weighbridge database at the same
// moments, both on the database of one server: every weighing is stored
// once, open ones (entry only) and their completion too, whoever was first.
TEST(Workstations, ImportingTheSameWeighingsAtOnceStoresEachWeighingOnce)
{
    TTestDb db(TDbMode::Server);
    TTestFolder folder;
    const QString gsFile = GsDatabase().CopyTo(folder.Path(), QStringLiteral("gs.fdb"));
    TDbConnection gs;
    gs.ApplySettings(db.Host(), db.Port(), gsFile, QStringLiteral("SYSDBA"), db.Password());
    gs.IBDatabase1.Open();
    const auto runOnScale = [&gs](const QString &sql) {
        gs.IBTransaction2.StartTransaction();
        gs.IBUpdateQuery.SetSQL(sql);
        gs.IBUpdateQuery.ExecSQL();
        gs.IBTransaction2.Commit();
    };

    QProcessEnvironment environment = ChildEnvironment();
    environment.insert(QStringLiteral("TAVORIN_TEST_DB_PASSWORD"), db.Password());
    const QStringList arguments{QStringLiteral("weigh"), db.Host(), db.Port(), db.FilePath(), gsFile};
    std::vector<std::unique_ptr<TChild>> workstations;
    for (int i = 0; i < 2; ++i) {
        workstations.push_back(std::make_unique<TChild>(arguments, "ready", environment));
        ASSERT_TRUE(workstations.back()->Output().contains("ready")) << workstations.back()->Output().toStdString();
    }

    // Each round the weighbridge gets 40 weighings (every fifth still open)
    // and the previous round's open ones are finished; both workstations
    // then take a step at once.
    constexpr int kRounds = 6;
    constexpr int kPerRound = 40;
    int steps = 0;
    for (int round = 0; round < kRounds; ++round) {
        if (round > 0)
            runOnScale(QStringLiteral(R"(UPDATE "WAZENIA" SET "RODZ_WAZENIA"=2, "DATA_WYJAZD"="DATA_WJAZD" )"
                                      R"(WHERE "RODZ_WAZENIA"=1)"));
        for (int i = 1; i <= kPerRound; ++i) {
            const int id = round * kPerRound + i;
            runOnScale(QStringLiteral(R"(INSERT INTO "WAZENIA" VALUES (%1, 1000 + %1, '2024-05-06 08:00:00', )"
                                      R"('2024-05-06 08:30:00', %2, 'LU 1', 70, 30, 0))")
                           .arg(id)
                           .arg(i % 5 == 0 ? 1 : 2));
        }
        ++steps;
        for (const auto &workstation : workstations)
            workstation->Write("step\n");
        for (const auto &workstation : workstations) {
            workstation->ReadUntil(QByteArray("stepped\n").repeated(steps), 120000);
            ASSERT_EQ(workstation->Output().count("stepped"), steps) << workstation->Output().toStdString();
        }
    }
    // A last step completes the last round's open weighings.
    runOnScale(QStringLiteral(R"(UPDATE "WAZENIA" SET "RODZ_WAZENIA"=2, "DATA_WYJAZD"="DATA_WJAZD" )"
                              R"(WHERE "RODZ_WAZENIA"=1)"));
    ++steps;
    for (const auto &workstation : workstations)
        workstation->Write("step\n");
    for (const auto &workstation : workstations)
        workstation->ReadUntil(QByteArray("stepped\n").repeated(steps), 120000);

    EXPECT_EQ(db.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "weights" WHERE "db_instance"='Default')")),
              kRounds * kPerRound);
    EXPECT_EQ(db.Scalar(QStringLiteral(R"(SELECT COUNT(DISTINCT "weight_id") FROM "weights")")), kRounds * kPerRound);
    EXPECT_EQ(db.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "weights" WHERE "unfinished_in_external_database"<>0)")),
              0);
    EXPECT_EQ(db.Scalar(QStringLiteral(R"(SELECT CAST(ROUND(SUM("mass") * 1000, 0) AS BIGINT) FROM "weights")")),
              qint64(kRounds * kPerRound) * 1000 + qint64(kRounds * kPerRound) * (kRounds * kPerRound + 1) / 2);
}

} // namespace
