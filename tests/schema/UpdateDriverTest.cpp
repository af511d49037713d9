/*
 * Runs the schema upgrade on Firebird test databases and checks the three places a run leaves its
 * mark: the version row, the steps_done table and the log file. Short chains of made-up steps are
 * handed to UpgradeDatabaseSchema to show one rule at a time: where a run starts, what it refuses,
 * what a failed or killed step leaves behind. The last test runs the program's own chain instead
 * and compares the resulting schema with a recorded one. The data folder has to be set before an
 * upgrade starts, because the tests look for the log there. Version, step rows and log carry over
 * from one run to the next within a test, so loops reset them and resume tests build on them.
 */
#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "FbQuery.h"
#include "SchemaMetadata.h"
#include "SchemaTestChain.h"
#include "TestDb.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A driver-test database with the log in the test's folder.
class UpdateDriverTest : public ::testing::Test
{
protected:
    // The body runs once both members exist, so the log is directed to this test's folder before a
    // test can start an upgrade.
    UpdateDriverTest() : db(TDbMode::Embedded, DriverTestDatabase()) { CreateSettings().DataFolder = logFolder.Path(); }

    // The update has no WHERE and Version reads a single value, so both count on version_info
    // holding one row. The version is put into the statement as it stands and must contain no
    // quote.
    void SetVersion(const QString &version)
    {
        db.Execute(QStringLiteral("UPDATE \"version_info\" SET \"version\"='%1'").arg(version));
    }
    QString Version() { return db.ScalarText(QStringLiteral("SELECT \"version\" FROM \"version_info\"")); }
    // LIST joins the rows with a space. On an empty table it gives NULL, which compares equal to
    // the empty text the tests expect when no step ran.
    QString StepsDone() { return db.ScalarText(QStringLiteral("SELECT LIST(\"version\", ' ') FROM \"steps_done\"")); }
    QStringList LogLines() const { return logFolder.LogMessages(); }

    // 6.00 -> 6.01 -> A.00 -> B.46 over two blocks.
    static std::vector<TUpdateBlockFactory> Chain()
    {
        // A step is given as from-version, to-version, number of attempts and action. With an
        // empty action it records its to-version in steps_done, so a run from 6.01 leaves "A.00
        // B.46". The second block starts at A.00, where the first ends, so a full run has to carry
        // on from one block into the next.
        return {TestBlock({{QStringLiteral("6.00"), QStringLiteral("6.01"), 1, {}},
                           {QStringLiteral("6.01"), QStringLiteral("A.00"), 1, {}}}),
                TestBlock({{QStringLiteral("A.00"), QStringLiteral("B.46"), 2, {}}})};
    }

    // Declared before db, so the folder is created first and removed after the database object is
    // gone.
    TTestFolder logFolder;
    TTestDb db;
};

} // namespace

TEST_F(UpdateDriverTest, RunsTheStepsFromTheStoredVersion)
{
    // Each case gives the version stored before the run, the to-versions expected in steps_done
    // and the version expected afterwards.
    const struct
    {
        const char *stored;
        const char *steps;
        const char *version;
    } cases[] = {
        {"6.00", "6.01 A.00 B.46", "B.46"},
        {"6.01", "A.00 B.46", "B.46"},
        {"A.00", "B.46", "B.46"},
        {"B.46", "", "B.46"},
        {"6.005", "", "6.005"}, // no step starts there: nothing runs, nothing is raised
        {"B.10", "", "B.10"},
    };
    for (const auto &c : cases) {
        // The cases share one database, so rows of the case before would otherwise be counted as
        // steps of this one.
        db.Execute(QStringLiteral("DELETE FROM \"steps_done\""));
        // Without this the check after the loop would find the log of an earlier case that did run
        // steps.
        QFile::remove(logFolder.Path(QStringLiteral("tavorin.log")));
        SetVersion(QString::fromLatin1(c.stored));
        EXPECT_NO_THROW(UpgradeDatabaseSchema(Chain())) << c.stored;
        EXPECT_EQ(StepsDone(), QString::fromLatin1(c.steps)) << c.stored;
        EXPECT_EQ(Version(), QString::fromLatin1(c.version)) << c.stored;
        // The program's own reading of the version has to agree with the row read directly.
        EXPECT_EQ(CurrentSchemaVersion(), QString::fromLatin1(c.version)) << c.stored;
    }
    // The last case logged nothing; a full run logs one pair per step, naming the from-version.
    EXPECT_FALSE(QFile::exists(logFolder.Path(QStringLiteral("tavorin.log"))));
    // The last case left B.10 behind, from which no step starts. The rows in steps_done need no
    // reset here, as just the log is compared.
    SetVersion(QStringLiteral("6.00"));
    UpgradeDatabaseSchema(Chain());
    const QStringList log = LogLines();
    EXPECT_EQ(log, (QStringList{"Start aktualizacji 6.00", "Koniec aktualizacji 6.00", "Start aktualizacji 6.01",
                                "Koniec aktualizacji 6.01", "Start aktualizacji A.00", "Koniec aktualizacji A.00"}));
}

// Versions below 6.00, the empty text among them, and versions above the program's last one are
// turned away before a step runs. The upper bound is kLastSchemaVersion and not the end of the
// chain passed in, which stops at B.46.
TEST_F(UpdateDriverTest, DatabasesOutsideTheProgramsVersionsAreRefusedUntouched)
{
    // The last version is joined on with + so that %1 stays open for the stored version of each
    // case.
    const QString newer = QStringLiteral("Baza danych, na której pracujesz wymaga nowszej wersji programu: jej "
                                         "struktura ma wersję %1, a ten program zna wersje do ") +
                          kLastSchemaVersion + QStringLiteral(". Proszę wykonać aktualizację programu.");
    const struct
    {
        const char *stored;
        QString message;
    } cases[] = {
        {"5.99", QStringLiteral("Nieobsługiwana wersja bazy danych: 5.99")},
        {"", QStringLiteral("Nieobsługiwana wersja bazy danych: ")},
        {"1.00", QStringLiteral("Nieobsługiwana wersja bazy danych: 1.00")},
        // Written by a newer program: its steps are unknown here.
        {"B.99", newer.arg(QStringLiteral("B.99"))},
        {"C.00", newer.arg(QStringLiteral("C.00"))},
    };
    for (const auto &c : cases) {
        SetVersion(QString::fromLatin1(c.stored));
        try {
            UpgradeDatabaseSchema(Chain());
            // Reached when nothing was thrown. ADD_FAILURE records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.stored;
        } catch (const EAppError &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // Nothing clears steps_done between these cases, because a refused run may not add to it.
        EXPECT_EQ(StepsDone(), "");
        EXPECT_EQ(Version(), QString::fromLatin1(c.stored));
    }
    EXPECT_TRUE(IsSchemaNewerThanProgram(QStringLiteral("C.00")));
    // The bound is inclusive: a database at the last version is not newer than the program.
    EXPECT_FALSE(IsSchemaNewerThanProgram(kLastSchemaVersion));
}

// Each attempt's database work is undone when it throws, so the rows of the first two attempts
// must be gone while the third one's row stays.
TEST_F(UpdateDriverTest, AttemptsRunTheWholeStepAgainAndKeepOnlyTheLast)
{
    // Lives outside the database, so it keeps counting when an attempt's row is rolled back.
    int attempt = 0;
    const auto flaky = [&] {
        ++attempt;
        RecordStep(QStringLiteral("attempt%1").arg(attempt));
        // Thrown after the row was recorded, so that the failed attempts have something to undo.
        if (attempt < 3)
            throw EAppError(QStringLiteral("przejściowy błąd"));
    };
    // Three attempts are allowed, so the third is both the last chance and the one that succeeds.
    UpgradeDatabaseSchema({TestBlock({{QStringLiteral("6.00"), QStringLiteral("6.01"), 3, flaky}})});
    EXPECT_EQ(StepsDone(), "attempt3");
    EXPECT_EQ(Version(), "6.01");
    // Each failed attempt is logged with its error.
    EXPECT_EQ(LogLines(),
              (QStringList{"Start aktualizacji 6.00", "Błąd aktualizacji 6.00 -> 6.01 (próba 1 z 3): przejściowy błąd",
                           "Start aktualizacji 6.00", "Błąd aktualizacji 6.00 -> 6.01 (próba 2 z 3): przejściowy błąd",
                           "Start aktualizacji 6.00", "Koniec aktualizacji 6.00"}));
}

TEST_F(UpdateDriverTest, FailedStepStopsTheRunAtItsFromVersionAndResumesNextTime)
{
    // The step captures this by reference, so the same chain can be run again with the step
    // repaired.
    bool broken = true;
    const auto step = [&] {
        // Recorded before the throw: 6.02 may not show up in steps_done after the failed run.
        RecordStep(QStringLiteral("6.02"));
        if (broken)
            throw EAppError(QStringLiteral("zepsuty krok"));
    };
    const std::vector<TUpdateBlockFactory> chain = {
        TestBlock({{QStringLiteral("6.00"), QStringLiteral("6.01"), 1, {}},
                   {QStringLiteral("6.01"), QStringLiteral("6.02"), 1, step},
                   {QStringLiteral("6.02"), QStringLiteral("6.03"), 1, {}}})};
    try {
        UpgradeDatabaseSchema(chain);
        ADD_FAILURE() << "no error";
    } catch (const ESchemaStepError &e) {
        // The caller learns which step failed, and so does the log.
        EXPECT_EQ(e.Message(), "zepsuty krok");
        EXPECT_EQ(e.FromVersion(), "6.01");
        EXPECT_EQ(e.ToVersion(), "6.02");
    }
    EXPECT_EQ(LogLines().last(), "Błąd aktualizacji 6.01 -> 6.02 (próba 1 z 1): zepsuty krok");
    // The step to 6.01 was kept although the next one failed, so each step is committed by itself
    // and not the run as a whole.
    EXPECT_EQ(Version(), "6.01");
    EXPECT_EQ(StepsDone(), "6.01");

    broken = false;
    UpgradeDatabaseSchema(chain);
    EXPECT_EQ(Version(), "6.03");
    // The second run started at 6.01. Had it begun at 6.00 again, 6.01 would be listed twice.
    EXPECT_EQ(StepsDone(), "6.01 6.02 6.03");
}

// A load step inserts the lines of a resource for a named period and then counts them. The first
// run fails on the count and must leave no rows, and the second repeats the load from the same
// starting point with the right number.
TEST_F(UpdateDriverTest, RateTablesLoadAndAreCheckedAgainstTheirLineCount)
{
    // Ends in VALUES because each line of the resource supplies the values of one row.
    const QString prefix = QStringLiteral("INSERT INTO \"test_fees\"(\"id\", \"period_id\", \"fee\") VALUES ");
    const QString count = QStringLiteral("SELECT COUNT(*) AS \"c\" FROM \"test_fees\" f JOIN \"period\" p "
                                         "ON p.\"id\"=f.\"period_id\" WHERE p.\"period_name\"='2018'");
    // One row short of what the check expects: the check fails and the step's inserts are undone.
    const auto shortLoad = [&] {
        LoadRateTableResource(QStringLiteral("2018"), prefix, QStringLiteral("TEST_FEES_2018"));
        // The resource holds three rows, so a check for 4 cannot pass. The last argument is the
        // label that ends up in the error message.
        VerifyRateTableRows(count, 4, QStringLiteral("6.00:1"));
    };
    try {
        UpgradeDatabaseSchema({TestBlock({{QStringLiteral("6.00"), QStringLiteral("6.01"), 1, shortLoad}})});
        ADD_FAILURE() << "no error";
    } catch (const EAppError &e) {
        EXPECT_EQ(e.Message(), "Błąd aktualizacji bazy danych: weryfikacja danych 6.00:1");
    }
    // The three inserted rows went together with the version change, so a repeated run does not
    // add to leftovers.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"test_fees\"")), 0);
    EXPECT_EQ(Version(), "6.00");

    const auto load = [&] {
        LoadRateTableResource(QStringLiteral("2018"), prefix, QStringLiteral("TEST_FEES_2018"));
        // Has to come before the second load, which raises the count for 2018 from 3 to 4.
        VerifyRateTableRows(count, 3, QStringLiteral("6.00:1"));
        LoadRateTableResource(QStringLiteral("2018"),
                              QStringLiteral("INSERT INTO \"test_fees\"(\"id\", \"period_id\", \"name\") VALUES "),
                              QStringLiteral("TEST_TEXT_FEES_2018"));
        // Passes when the count is anything but the given number; here it is 4 against 0.
        VerifyRowCountDiffers(count, 0, QStringLiteral("6.00:2"));
    };
    UpgradeDatabaseSchema({TestBlock({{QStringLiteral("6.00"), QStringLiteral("6.01"), 1, load}})});
    EXPECT_EQ(Version(), "6.01");
    // Three fee rows and one text row, all under 7, the id that the period 2018 has in this
    // database.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"test_fees\" WHERE \"period_id\"=7")), 4);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"fee\" FROM \"test_fees\" WHERE \"id\"=2")), "3.1");
    // The resources are Windows-1250 text.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"name\" FROM \"test_fees\" WHERE \"id\"=11")),
              QStringLiteral("Opłata ż"));
}

TEST_F(UpdateDriverTest, MissingResourceOrPeriodFailsTheStep)
{
    const auto missing = [] {
        LoadRateTableResource(QStringLiteral("2018"), QStringLiteral("INSERT INTO \"test_fees\" VALUES "),
                              QStringLiteral("NO_SUCH_TABLE_2018"));
    };
    EXPECT_THROW(UpgradeDatabaseSchema({TestBlock({{QStringLiteral("6.00"), QStringLiteral("6.01"), 1, missing}})}),
                 EAppError);
    // The resource exists this time, so the failure comes from the year 2031, which has no period.
    const auto noPeriod = [] {
        LoadRateTableResource(QStringLiteral("2031"), QStringLiteral("INSERT INTO \"test_fees\" VALUES "),
                              QStringLiteral("TEST_FEES_2018"));
    };
    EXPECT_THROW(UpgradeDatabaseSchema({TestBlock({{QStringLiteral("6.00"), QStringLiteral("6.01"), 1, noPeriod}})}),
                 EAppError);
    // Neither failure moved the version, which is also why the second upgrade could start from
    // 6.00.
    EXPECT_EQ(Version(), "6.00");
    EXPECT_EQ(ReadResourceLines(QStringLiteral("TEST_FEES_2018")).size(), 3) << "a final line break adds no line";
}

// The second insert names no columns and gives two values, so it works only if the new column is
// already visible. The steps bring their own actions, so no row is recorded for them and the
// inserted row is the only one to read.
TEST_F(UpdateDriverTest, ColumnAddedByOneStepIsWrittenByTheNext)
{
    UpgradeDatabaseSchema({TestBlock({
        {QStringLiteral("6.00"), QStringLiteral("6.01"), 1,
         [] { ExecuteUpdateSql(QStringLiteral("ALTER TABLE \"steps_done\" ADD \"note\" VARCHAR(20)")); }},
        {QStringLiteral("6.01"), QStringLiteral("6.02"), 1,
         [] { ExecuteUpdateSql(QStringLiteral("INSERT INTO \"steps_done\" VALUES ('6.02', 'nowa kolumna')")); }},
    })});
    EXPECT_EQ(Version(), "6.02");
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"note\" FROM \"steps_done\"")), "nowa kolumna");
}

// A child process runs the upgrade on a database file and is killed in the middle of a step. The
// file is then opened here, as after a crash, and the upgrade is started again.
TEST(UpdateDriverKilled, StepKilledHalfwayLeavesItsFromVersionAndTheNextRunCompletesIt)
{
    TTestFolder folder;
    const QString file = DriverTestDatabase().CopyTo(folder.Path());
    // The child's sign that it is inside the step, and so the moment to kill it.
    const QString marker = folder.Path(QStringLiteral("in-step"));

    // If the child was not killed inside the step, the checks below would show nothing, so the
    // test ends here.
    ASSERT_TRUE(KillChildAtMarker(QStringLiteral(SCHEMA_CHILD_PROGRAM), file, marker));

    CreateSettings().DataFolder = folder.Path();
    // Opens the file the child left and not a fresh copy, since its state after the kill is what
    // matters.
    TTestDb db(TDbMode::Embedded, TExistingDatabase{file});
    // The step to 6.01 was finished and survived. The interrupted one left neither a version nor a
    // row.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"version\" FROM \"version_info\"")), "6.01");
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT LIST(\"version\", ' ') FROM \"steps_done\"")), "6.01");

    UpgradeDatabaseSchema({TestBlock({{QStringLiteral("6.00"), QStringLiteral("6.01"), 1, {}},
                                      {QStringLiteral("6.01"), QStringLiteral("6.02"), 1, {}}})});
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"version\" FROM \"version_info\"")), "6.02");
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT LIST(\"version\", ' ') FROM \"steps_done\"")), "6.01 6.02");
}

namespace {

// Versions the chain does not pass: the step to B.55 starts from B.51 until
// the steps of B.52 to B.54 are chained in before it; the versions B.69, B.70,
// B.72 and B.73 were given to no step.
const QStringList kVersionsNotInChain = {QStringLiteral("B.52"), QStringLiteral("B.53"), QStringLiteral("B.54"),
                                         QStringLiteral("B.69"), QStringLiteral("B.70"), QStringLiteral("B.72"),
                                         QStringLiteral("B.73")};

// The schema versions in the order of the chain, from 6.00 to the last one.
QStringList ChainVersions()
{
    // Builds the version list by counting, independently of the chain, so that a step missing from
    // the chain or added to it shows up as a difference in the log.
    QStringList versions;
    for (const QChar lead : {u'6', u'7', u'8', u'9', u'A', u'B'})
        for (int minor = 0; minor <= 99; ++minor) {
            // The minor number is filled to two digits: lead 6 and minor 5 give 6.05.
            const QString version = lead + QStringLiteral(".%1").arg(minor, 2, 10, QLatin1Char('0'));
            if (kVersionsNotInChain.contains(version))
                continue;
            versions << version;
            // Tested after the version was added, so the last version is part of the list.
            if (version == kLastSchemaVersion)
                return versions;
        }
    // Reached only if the last version was never met. The list then runs on to B.99 and its size
    // gives that away.
    return versions;
}

} // namespace

// The full chain once: every step logs its pair, a second run does nothing,
// and the schema it leaves is the recorded one.
TEST(UpdateDriverProgram, SuppliedDatabaseGoesThroughTheProgramsChain)
{
    TTestFolder folder;
    CreateSettings().DataFolder = folder.Path();
    auto db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Supplied());
    EXPECT_EQ(ProgramUpdateBlocks().size(), 40u);
    // The rest of the test needs the finished schema, so a failed upgrade ends it here.
    ASSERT_NO_THROW(UpgradeDatabaseSchema());
    EXPECT_EQ(db->ScalarText(QStringLiteral("SELECT \"version\" FROM \"version_info\"")), kLastSchemaVersion);
    EXPECT_EQ(CurrentSchemaVersion(), kLastSchemaVersion);

    QStringList expected;
    const QStringList versions = ChainVersions();
    // Stops one short because no step starts from the last version: 572 versions make 571 steps
    // and 1142 messages.
    for (qsizetype i = 0; i + 1 < versions.size(); ++i)
        expected << QStringLiteral("Start aktualizacji ") + versions.at(i)
                 << QStringLiteral("Koniec aktualizacji ") + versions.at(i);
    // Kept as raw bytes, so that a single added line would show after the second start.
    const QByteArray log = folder.ReadFile(QStringLiteral("tavorin.log"));
    // Leads 6 to A give 500 versions. B gives 72: B.00 to B.78 less the seven that are not in the
    // chain.
    EXPECT_EQ(versions.size(), 572);
    EXPECT_EQ(folder.LogMessages(), expected);

    const QString file = db->FilePath();
    // The metadata is read from the file by its path, so the connection is closed first.
    db->Disconnect();
    const QString metadata = ExtractSchemaMetadata(file);
    EXPECT_EQ(CompareWithRecordedMetadata(metadata,
                                          QStringLiteral("metadata-") + kLastSchemaVersion + QStringLiteral(".sql")),
              QString());

    // A second start runs no step: nothing logged, nothing changed.
    {
        // The inner block ends this connection before the metadata is extracted a second time.
        TTestDb again(TDbMode::Embedded, TExistingDatabase{file});
        EXPECT_NO_THROW(UpgradeDatabaseSchema());
        EXPECT_EQ(again.ScalarText(QStringLiteral("SELECT \"version\" FROM \"version_info\"")), kLastSchemaVersion);
        EXPECT_EQ(folder.ReadFile(QStringLiteral("tavorin.log")), log);
    }
    EXPECT_EQ(ExtractSchemaMetadata(file), metadata);
}
