/*
 * Checks how program versions are compared and recorded in the database, and how RepairDatabase
 * fills empty flags and restores missing links. The version tests go from plain text comparison to
 * accepting a program against the stored record, and then to a write that fails. The repair tests
 * first damage the data with direct SQL, run the repair through Dao() and read the columns again.
 * Rows get fixed ids here, because the linking step depends on which row comes before which.
 */
#include "BasicsFixture.h"
#include "BeansDictionaries.h"
#include "UpdateDao.h"

namespace {

// Parts are compared as numbers, so 5.10 is above 5.9 although the text "5.10" sorts lower. A
// missing part counts as zero, which makes 5.9 equal to 5.9.0; an empty text is below 5.9.6, and a
// dot at the end does no harm.
TEST(ProgramVersion, TextsCompareNumberByNumber)
{
    const struct
    {
        const char *a, *b;
        int order;
    } cases[] = {
        {"5.10", "5.9", 1},    {"5.9.6", "5.9.6", 0},   {"5.9", "5.9.0", 0},     {"", "5.9.6", -1},
        {"5.10.", "5.9.6", 1}, {"6.0.0", "5.99.99", 1}, {"5.9.6", "5.9.10", -1},
    };
    for (const auto &c : cases) {
        const int order = CompareVersionTexts(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Reduces the result to -1, 0 or 1, so that only its sign matters: 7 becomes 1 - 0 = 1 and
        // -7 becomes 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " / " << c.b;
    }
    // The database version keeps the first three parts, so the fourth one is dropped whatever its
    // value.
    EXPECT_EQ(DbProgramVersionText(QStringLiteral("5.9.6.2")), QStringLiteral("5.9.6"));
    EXPECT_EQ(DbProgramVersionText(QStringLiteral("5.10.1.0")), QStringLiteral("5.10.1"));
}

class VersionRecord : public BasicsTest
{
protected:
    // Reads the column directly, so the checks do not rely on GetDbProgramVersion.
    QString Stored() { return db.ScalarText(QStringLiteral("SELECT \"v_data\" FROM \"version_info\"")); }
};

TEST_F(VersionRecord, NewerOrEqualProgramIsAcceptedAndStoredOlderIsRefused)
{
    // An accepted program replaces the stored version, while a refused one leaves it: 5.9.6
    // against a stored 5.10.0 is turned away and 5.10.0 stays. A record without a version accepts
    // the program and takes its number.
    const struct
    {
        const char *stored, *program;
        bool accepted;
        const char *after;
    } cases[] = {
        {"5.9.6", "5.9.6", true, "5.9.6"},    {"5.9.5", "5.9.6", true, "5.9.6"}, {"5.9.6", "5.10.0", true, "5.10.0"},
        {"5.10.0", "5.9.6", false, "5.10.0"}, {nullptr, "5.9.6", true, "5.9.6"}, {"6.0.1", "5.99.9", false, "6.0.1"},
    };
    for (const auto &c : cases) {
        // NULL needs a statement of its own, since inside the quotes it would be stored as a word.
        db.Execute(c.stored ? QStringLiteral("UPDATE \"version_info\" SET \"v_data\"='%1'").arg(c.stored)
                            : QStringLiteral("UPDATE \"version_info\" SET \"v_data\"=NULL"));
        EXPECT_EQ(AcceptDbProgramVersion(Dao(), QString::fromLatin1(c.program)), c.accepted)
            << (c.stored ? c.stored : "NULL") << " / " << c.program;
        EXPECT_EQ(Stored(), QString::fromLatin1(c.after)) << (c.stored ? c.stored : "NULL") << " / " << c.program;
    }
}

// Thirty digits do not fit the column, so the write fails, but the method lets no exception out.
// The caller learns of the failure only by reading the version again.
TEST_F(VersionRecord, FailedWriteLeavesTheStoredVersionAndNoTransaction)
{
    // "v_data" holds 20 characters.
    EXPECT_NO_THROW(Dao().SetDbProgramVersion(QString(30, QLatin1Char('9'))));
    EXPECT_EQ(Stored(), QStringLiteral("5.9.6"));
    // The failed write has to end its transaction itself; the normal write that follows then shows
    // that the connection can still be used.
    EXPECT_FALSE(db.Connection().IBTransaction2.InTransaction());
    Dao().SetDbProgramVersion(QStringLiteral("5.9.7"));
    EXPECT_EQ(Dao().GetDbProgramVersion(), QStringLiteral("5.9.7"));
}

// ---------------------------------------------------------------- repair

class Repair : public BasicsTest
{
protected:
    qint64 Value(const QString &sql) { return db.Scalar(sql); }
    qint64 Nulls(const char *table, const char *column)
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" IS NULL").arg(table, column));
    }
    // The id is given by the caller because the repair goes by the order of rows. A collectId of 0
    // stands for no link and is stored as NULL.
    int Entry(int id, int type, int collectId)
    {
        db.Execute(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"type\", \"pszok_collect_id\", "
                                  "\"connected_type\") VALUES (%1, %2, %3, 0)")
                       .arg(id)
                       .arg(type)
                       .arg(collectId ? QString::number(collectId) : QStringLiteral("NULL")));
        return id;
    }
    // The contractor is inserted on the first call and shared by later ones; 0 in m_contrahent
    // means there is none yet.
    void Collect(int id)
    {
        if (!m_contrahent)
            m_contrahent = Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"deleted\") "
                                                 "VALUES ({id}, %1, 0)")
                                      .arg(CompanyId));
        db.Execute(QStringLiteral("INSERT INTO \"pszok_collect\" (\"id\", \"department_id\", \"contrahent_id\", "
                                  "\"period_id\") VALUES (%1, %2, %3, %4)")
                       .arg(id)
                       .arg(DepartmentId)
                       .arg(m_contrahent)
                       .arg(Context().CurrentPeriod->Id));
    }
    // Turns a missing link into 0, the same value that Entry takes for no link.
    qint64 LinkOf(int entryId)
    {
        return Value(QStringLiteral("SELECT COALESCE(\"pszok_collect_id\", 0) FROM \"keo_element\" WHERE \"id\"=%1")
                         .arg(entryId));
    }
    // The columns are set to NULL by separate updates, because a column left out of an INSERT
    // would take its default, if it has one. The updates have no condition, so they reach every
    // row of the three tables.
    void LeaveNulls()
    {
        db.Execute(QStringLiteral("INSERT INTO \"bdo_kpo\" (\"id\", \"is_ex\", \"commited\", \"service_produced\") "
                                  "VALUES (610001, 0, 0, 0)"));
        db.Execute(QStringLiteral("INSERT INTO \"bdo_kpok\" (\"id\", \"is_ex\", \"commited\") VALUES (610002, 0, 0)"));
        db.Execute(QStringLiteral("UPDATE \"bdo_kpo\" SET \"canceled\"=NULL, \"issue_dpr\"=NULL"));
        db.Execute(QStringLiteral("UPDATE \"bdo_kpok\" SET \"canceled\"=NULL, \"settled_status\"=NULL"));
        db.Execute(QStringLiteral("UPDATE \"department\" SET \"cf_ld_no_decision\"=NULL"));
    }

private:
    int m_contrahent = 0;
};

TEST_F(Repair, CorrectDatabaseIsLeftAsItWas)
{
    // A department's own choice is kept; so is every link already made.
    db.Execute(QStringLiteral("UPDATE \"department\" SET \"cf_ld_no_decision\"=-1 WHERE \"id\"=%1").arg(DepartmentId));
    // Two entries share one collection row, so the repair must not treat a row that is already
    // named as free to hand out again.
    Collect(620100);
    Entry(620101, 2, 620100);
    Entry(620102, 2, 620100);
    Dao().RepairDatabase();
    EXPECT_EQ(
        Value(QStringLiteral("SELECT \"cf_ld_no_decision\" FROM \"department\" WHERE \"id\"=%1").arg(DepartmentId)),
        -1);
    EXPECT_EQ(LinkOf(620101), 620100);
    EXPECT_EQ(LinkOf(620102), 620100);
    // Reads work again on the new attachment.
    EXPECT_EQ(Dao().GetDbProgramVersion(), QStringLiteral("5.9.6"));
}

TEST_F(Repair, EmptyFlagsAreFilledWithNo)
{
    LeaveNulls();
    Dao().RepairDatabase();
    EXPECT_EQ(Nulls("bdo_kpo", "canceled"), 0);
    EXPECT_EQ(Nulls("bdo_kpo", "issue_dpr"), 0);
    EXPECT_EQ(Nulls("bdo_kpok", "canceled"), 0);
    EXPECT_EQ(Nulls("bdo_kpok", "settled_status"), 0);
    EXPECT_EQ(Nulls("department", "cf_ld_no_decision"), 0);
    // Counting NULLs would accept any value, so one row is read to make sure that it was filled
    // with 0.
    EXPECT_EQ(Value(QStringLiteral("SELECT \"canceled\" FROM \"bdo_kpo\" WHERE \"id\"=610001")), 0);
}

// Entry 630101 gets row 630100, and so does 630103, because the linked entry 630102 between them
// does not end the run. Entry 630104 has type 5 and is passed over. Entry 630105 has type 2 again,
// but it comes after the one of another type and so stays without a link, although 630100 is still
// the nearest row before it.
TEST_F(Repair, CollectionEntriesGetTheNearestCollectionRowBeforeThem)
{
    Collect(630100); // names no entry
    Collect(630200); // names no entry; nothing follows it
    Collect(630300); // named by an entry
    const int first = Entry(630101, 2, 0);
    const int linkedElsewhere = Entry(630102, 2, 630300);
    const int second = Entry(630103, 2, 0);
    const int otherType = Entry(630104, 5, 0);
    const int beyond = Entry(630105, 2, 0);
    Dao().RepairDatabase();
    EXPECT_EQ(LinkOf(first), 630100);
    EXPECT_EQ(LinkOf(linkedElsewhere), 630300);
    EXPECT_EQ(LinkOf(second), 630100);
    EXPECT_EQ(LinkOf(otherType), 0);
    EXPECT_EQ(LinkOf(beyond), 0);
}

TEST_F(Repair, FailingStepUndoesTheWholeRepairAndReportsItsOwnError)
{
    LeaveNulls();
    // The constraint lets the present NULLs stand but refuses 0, the very value the repair writes,
    // so the step for departments has to fail.
    db.Execute(QStringLiteral("ALTER TABLE \"department\" ADD CONSTRAINT \"CHK_TEST_NO_ZERO\" CHECK "
                              "(\"cf_ld_no_decision\" IS NULL OR \"cf_ld_no_decision\" <> 0)"));
    const QString error = ErrorOf([&] { Dao().RepairDatabase(); });
    // The message has to name the constraint that was broken and must not begin with the general
    // text for a failed write.
    EXPECT_TRUE(error.contains(QLatin1String("CHK_TEST_NO_ZERO"))) << error.toStdString();
    EXPECT_FALSE(error.startsWith(QStringLiteral("Błąd zapisu danych"))) << error.toStdString();
    // LeaveNulls put one row in each of these tables, so a count of 1 means the flag is still
    // empty and nothing of the repair was kept.
    EXPECT_EQ(Nulls("bdo_kpo", "canceled"), 1);
    EXPECT_EQ(Nulls("bdo_kpok", "settled_status"), 1);
    EXPECT_FALSE(db.Connection().IBTransaction2.InTransaction());
}

} // namespace
