/*
 * Exercises the layer below the daos: the query pool, write transactions and the ids given in
 * them, the two version records and the connection settings. The DataAccess tests run once on an
 * embedded database and once through a server. Reads share one transaction that stays open, while
 * writes go through a second one that must be closed after success and failure alike, so many
 * tests check the state left behind as well as the result. The tests at the end work without a
 * sample database.
 */
#include "ApplicationSettingsUnit.h"
#include "BasicsFixture.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "ProgramUtils.h"
#include "SampleDao.h"
#include "TestDb.h"
#include "UpdateDao.h"

#include <gtest/gtest.h>

namespace {

class DataAccess : public ::testing::TestWithParam<TDbMode>
{
protected:
    // The test framework builds the fixture anew for each test and mode, so the counts start from
    // empty sample tables.
    TTestDb db{GetParam(), SampleDatabase()};

    // The table name is spliced in as text because SQL cannot bind a name as a parameter.
    qint64 Rows(const char *table) { return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)); }
};

// Reads nested the way a list whose rows read further rows nests them.
void NestedReads(int depth, int &deepest)
{
    // The query is held until this scope ends, so each level of the recursion keeps one more of
    // the pool in use.
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM \"sample\";"));
    q->Open();
    // The index starts at 0 and is -1 when nothing is taken, hence the + 1. A level that gets no
    // query throws before this line, so five levels still report 4.
    deepest = std::max(deepest, PooledQueryIndex() + 1);
    if (depth > 1)
        NestedReads(depth - 1, deepest);
}

TEST_P(DataAccess, PoolServesFourNestedReadsRefusesTheFifthAndRecovers)
{
    int deepest = 0;
    NestedReads(4, deepest);
    EXPECT_EQ(deepest, 4);
    // Back at -1, the pool has all its queries again; the same holds after the refused fifth read,
    // where the exception unwinds through four open levels.
    EXPECT_EQ(PooledQueryIndex(), -1);

    deepest = 0;
    EXPECT_EQ(ErrorOf([&] { NestedReads(5, deepest); }), QStringLiteral("Brak zapytań w puli"));
    EXPECT_EQ(deepest, 4);
    EXPECT_EQ(PooledQueryIndex(), -1);

    deepest = 0;
    NestedReads(4, deepest);
    EXPECT_EQ(deepest, 4);
}

TEST_P(DataAccess, FailedReadsGiveTheirQueriesBack)
{
    // Four failures match the size of the pool. If a failed read kept its query, the four nested
    // reads at the end would run out.
    for (int i = 0; i < 4; ++i) {
        const QString error = ErrorOf([] {
            TPooledQuery q;
            q->SetSQL(QStringLiteral("SELECT * FROM \"no_such_table\";"));
            q->Open();
        });
        EXPECT_TRUE(error.contains(QLatin1String("no_such_table"))) << error.toStdString();
    }
    EXPECT_EQ(PooledQueryIndex(), -1);
    int deepest = 0;
    NestedReads(4, deepest);
    EXPECT_EQ(deepest, 4);
}

// Keys come from a generator, which Firebird does not wind back on rollback. The key lost in the
// failed write therefore leaves a gap, and the next sample gets a higher one.
TEST_P(DataAccess, KeysAscendAndARolledBackKeyIsNeverGivenAgain)
{
    auto a = Sample(QStringLiteral("A"), QStringLiteral("a"));
    auto b = Sample(QStringLiteral("B"), QStringLiteral("b"));
    SaveSample(a);
    SaveSample(b);
    EXPECT_GT(a->id, 0);
    EXPECT_GT(b->id, a->id);

    int rolledBack = 0;
    EXPECT_THROW(RunInWriteTransaction([&] {
                     // Kept in a variable outside the lambda, so the value outlives the exception
                     // for the comparison below.
                     rolledBack = NewId();
                     throw EAppError(QStringLiteral("przerwane"));
                 }),
                 EAppError);
    auto c = Sample(QStringLiteral("C"), QStringLiteral("c"));
    SaveSample(c);
    EXPECT_GT(rolledBack, b->id);
    EXPECT_GT(c->id, rolledBack);
}

TEST_P(DataAccess, FailedInsertLeavesNoRowEndsItsTransactionAndGivesTheIdBack)
{
    auto first = Sample(QStringLiteral("X1"), QStringLiteral("pierwszy"));
    SaveSample(first);

    auto twin = Sample(QStringLiteral("X1"), QStringLiteral("ten sam kod"));
    const QString error = ErrorOf([&] { SaveSample(twin); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd zapisu danych: violation of PRIMARY or UNIQUE KEY")))
        << error.toStdString();
    EXPECT_FALSE(error.endsWith(QStringLiteral(" 0"))) << error.toStdString();
    // The id decides between insert and update. Had the twin kept the id it was given, the next
    // save would try to update a row that was never stored.
    EXPECT_EQ(twin->id, 0);
    EXPECT_FALSE(db.Connection().IBTransaction2.InTransaction());
    EXPECT_EQ(Rows("sample"), 1);

    // Saved again after the fix, the record is inserted, not "updated".
    twin->code = QStringLiteral("X2");
    SaveSample(twin);
    EXPECT_GT(twin->id, first->id);
    EXPECT_EQ(Rows("sample"), 2);
    EXPECT_EQ(GetSample(twin->id).name, QStringLiteral("ten sam kod"));
}

// A rollback sets the ids handed out in its transaction back to 0, which means it has to remember
// the beans. It must cope with one that has been destroyed in the meantime.
TEST_P(DataAccess, RolledBackWriteLeavesBeansThatAreGoneAlone)
{
    auto kept = Sample(QStringLiteral("T1"), QStringLiteral("zostaje"));
    EXPECT_THROW(RunInWriteTransaction([&] {
                     AssignNewId(kept);
                     auto temporary = Sample(QStringLiteral("T2"), QStringLiteral("chwilowy"));
                     AssignNewId(temporary);
                     // Destroyed explicitly before the throw, so the bean is surely gone when the
                     // rollback starts.
                     temporary.reset();
                     throw EAppError(QStringLiteral("przerwane"));
                 }),
                 EAppError);
    EXPECT_EQ(kept->id, 0);
}

TEST_P(DataAccess, WriteOfSeveralStatementsIsStoredWholeOrNotAtAll)
{
    auto sample = Sample(QStringLiteral("K"), QStringLiteral("karta"));
    // The third argument makes the write fail; the same call without it succeeds below. The sample
    // row must vanish together with its lines.
    const QString error = ErrorOf([&] { SaveSampleWithLines(sample, 5, 3); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd zapisu danych: "))) << error.toStdString();
    EXPECT_EQ(sample->id, 0);
    EXPECT_EQ(Rows("sample"), 0);
    EXPECT_EQ(Rows("sample_line"), 0);

    SaveSampleWithLines(sample, 5);
    EXPECT_EQ(Rows("sample"), 1);
    EXPECT_EQ(Rows("sample_line"), 5);
}

// A non-zero id sends the save down the update path, where no row matches. The id stays 987654
// because this transaction did not hand it out.
TEST_P(DataAccess, UpdateOfAMissingRowIsAnErrorNotASuccess)
{
    auto ghost = Sample(QStringLiteral("G"), QStringLiteral("nie ma"), 987654);
    const QString error = ErrorOf([&] { SaveSample(ghost); });
    EXPECT_EQ(error, QStringLiteral("Błąd zapisu danych: Zapisywany rekord nie istnieje w bazie danych."));
    EXPECT_EQ(ghost->id, 987654);
    EXPECT_FALSE(db.Connection().IBTransaction2.InTransaction());
}

// Deleting sets the "deleted" column to -1 and keeps the row. Lists leave such rows out, but a
// read by id does not filter them, so records that refer to a deleted one can still show its name.
TEST_P(DataAccess, DeletedRowsLeaveListsButStayReadableById)
{
    auto kept = Sample(QStringLiteral("1"), QStringLiteral("zostaje"));
    auto gone = Sample(QStringLiteral("2"), QStringLiteral("usunięty"));
    SaveSample(kept);
    SaveSample(gone);
    DeleteSample(gone->id);

    const std::vector<TSample> list = ListSamples();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, kept->id);
    EXPECT_EQ(GetSample(gone->id).name, QStringLiteral("usunięty"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"sample\" WHERE \"id\"=%1").arg(gone->id)), -1);
}

// The first listing opens the read transaction before anything is written. Seeing later commits
// without reopening it takes read committed isolation; a snapshot would go on showing the empty
// table.
TEST_P(DataAccess, ReadTransactionStaysOpenAndSeesEachCommittedWrite)
{
    EXPECT_TRUE(ListSamples().empty());
    EXPECT_TRUE(db.Connection().IBTransaction1.InTransaction());
    auto sample = Sample(QStringLiteral("R"), QStringLiteral("przed"));
    SaveSample(sample);
    EXPECT_EQ(ListSamples().size(), 1u);
    sample->name = QStringLiteral("po");
    SaveSample(sample);
    EXPECT_EQ(GetSample(sample->id).name, QStringLiteral("po"));
    EXPECT_TRUE(db.Connection().IBTransaction1.InTransaction());
}

TEST_P(DataAccess, StatementOnAPooledQueryTakesEffectAtOnce)
{
    auto sample = Sample(QStringLiteral("P"), QStringLiteral("pula"));
    SaveSample(sample);
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("UPDATE \"sample\" SET \"name\"='zmieniona' WHERE \"id\"=:id;"));
        q->ParamByName("id").SetInteger(sample->id);
        // No commit is called here, yet the change must be visible to other transactions once the
        // block has ended.
        q->ExecSQL();
    }
    // Another transaction sees it: it is committed, and the read transaction
    // is still open.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"name\" FROM \"sample\"")), QStringLiteral("zmieniona"));
    EXPECT_TRUE(db.Connection().IBTransaction1.InTransaction());
}

TEST_P(DataAccess, ProgramVersionIsReadAndWritten)
{
    TDataDao *dao = DataDao();
    ASSERT_EQ(dao, &db.Dao());
    EXPECT_EQ(dao->GetDbProgramVersion(), QString());
    dao->SetDbProgramVersion(QStringLiteral("5.9.6"));
    EXPECT_EQ(dao->GetDbProgramVersion(), QStringLiteral("5.9.6"));
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"v_data\" FROM \"version_info\"")), QStringLiteral("5.9.6"));

    // A text with a quote is bound, not spliced into the statement.
    dao->SetDbProgramVersion(QStringLiteral("5.9'6"));
    EXPECT_EQ(dao->GetDbProgramVersion(), QStringLiteral("5.9'6"));

    // Inside another write the version cannot be written: the reason goes to
    // the log, nothing is raised and the other write goes on.
    TTestFolder folder;
    // Points the log at a temporary folder, where the test can read it back.
    CreateSettings().DataFolder = folder.Path();
    RunInWriteTransaction([&] {
        dao->SetDbProgramVersion(QStringLiteral("9.9.9"));
        auto sample = Sample(QStringLiteral("V"), QStringLiteral("dalej"));
        AssignNewId(sample);
    });
    EXPECT_EQ(dao->GetDbProgramVersion(), QStringLiteral("5.9'6"));
    EXPECT_TRUE(QString::fromUtf8(folder.ReadFile(QStringLiteral("tavorin.log")))
                    .contains(QStringLiteral("Nie zapisano wersji programu w bazie danych: ")));
    // Creates the settings afresh, so the folder set above does not carry over into later tests.
    CreateSettings();
}

// WriteDbVersion neither starts nor ends a transaction, so the caller can store the version
// together with the schema changes it stands for, or drop both.
TEST_P(DataAccess, SchemaVersionIsWrittenInTheCallersTransaction)
{
    TUpdateDao *version = UpdateDaoObject();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->DataDao(), &db.Dao());
    EXPECT_EQ(version->ReadDbVersion(), QStringLiteral("6.00"));
    TFbTransaction &write = version->UpdateQuery()->Transaction();
    write.StartTransaction();
    version->WriteDbVersion(QStringLiteral("6.01"));
    write.Rollback();
    // The rollback took the new version with it, so the starting value is read again.
    EXPECT_EQ(version->ReadDbVersion(), QStringLiteral("6.00"));
    write.StartTransaction();
    version->WriteDbVersion(QStringLiteral("6.01"));
    write.Commit();
    EXPECT_EQ(version->ReadDbVersion(), QStringLiteral("6.01"));
}

TEST_P(DataAccess, ConnectionCheckRunsOnThePool)
{
    EXPECT_NO_THROW(db.Dao().CheckConnection());
    // The check borrows a query from the pool and must give it back.
    EXPECT_EQ(PooledQueryIndex(), -1);
}

INSTANTIATE_TEST_SUITE_P(Db, DataAccess, ::testing::Values(TDbMode::Embedded, TDbMode::Server), DbModeName);

TEST(DataDaoBeforeConnect, OperationsReportTheMissingConnection)
{
    TDataDaoImpl dao;
    // The pool is shared by the whole program; emptying it removes queries an earlier test may
    // have left tied to its own connection.
    ClearQueryPool();
    EXPECT_EQ(ErrorOf([&] { dao.CheckConnection(); }), QStringLiteral("Brak połączenia z bazą danych."));
    EXPECT_EQ(ErrorOf([] { AcquirePooledQuery(); }), QStringLiteral("Brak połączenia z bazą danych."));
    EXPECT_EQ(ErrorOf([] { RunInWriteTransaction([] {}); }), QStringLiteral("Brak połączenia z bazą danych."));
}

// Without a host the database is opened locally: the name is the bare path, the provider the
// embedded engine, and the user SYSDBA instead of the one passed in. With a host the name is
// host/port:path, the provider is Remote and the given user is kept. Blanks around the host and a
// missing port are passed on as they are.
TEST(ConnectionSettings, ConnectionTextAndTheWayToTheDatabase)
{
    struct Case
    {
        QString host, port, path;
        QString text, databaseName, providers, user;
    } cases[] = {
        {{},
         QStringLiteral("3050"),
         QStringLiteral("/dane/odpady.fdb"),
         QStringLiteral("/3050:/dane/odpady.fdb"),
         QStringLiteral("/dane/odpady.fdb"),
         QStringLiteral("Engine12"),
         QStringLiteral("SYSDBA")},
        {QStringLiteral("serwer"), QStringLiteral("3051"), QStringLiteral("/db/o.fdb"),
         QStringLiteral("serwer/3051:/db/o.fdb"), QStringLiteral("serwer/3051:/db/o.fdb"), QStringLiteral("Remote"),
         QStringLiteral("operator")},
        {QStringLiteral(" serwer "), QString(), QStringLiteral("o.fdb"), QStringLiteral(" serwer /:o.fdb"),
         QStringLiteral(" serwer /:o.fdb"), QStringLiteral("Remote"), QStringLiteral("operator")},
    };
    for (const Case &c : cases) {
        TDbConnection connection;
        connection.ApplySettings(c.host, c.port, c.path, QStringLiteral("operator"), QStringLiteral("tajne"));
        // ConnectionText takes no argument and reports the settings applied last, so it has to
        // follow ApplySettings. Unlike the database name, it keeps the /port: part even without a
        // host.
        EXPECT_EQ(ConnectionText(), c.text);
        EXPECT_EQ(connection.IBDatabase1.DatabaseName, c.databaseName);
        EXPECT_EQ(connection.IBDatabase1.Providers, c.providers);
        EXPECT_EQ(connection.IBDatabase1.UserName, c.user);
        EXPECT_EQ(connection.IBDatabase1.CharacterSet, QStringLiteral("UTF8"));
    }
}

} // namespace
