/*
 * Checks the layer between the program and Firebird: named parameters are turned into
 * placeholders, and values of the column types must survive being written and read back. The
 * parser is tested alone, on text; the remaining tests need a database and run once for each of
 * two modes. They write through the shared update query inside a write transaction and read
 * through a pooled query afterwards. Later tests cover what goes beyond single values: the
 * Windows-1250 code page, schema changes, the range of new ids, column lookup by name and rows
 * fetched ahead.
 */
#include "Cp1250.h"
#include "DataUtils.h"
#include "TestDb.h"

#include <gtest/gtest.h>

namespace {

// A name is reported once per placeholder, in order and in lower case, so :A, :b, :a and :a_2 give
// a, b, a, a_2. Colons inside quotes and comments are left alone, a doubled apostrophe does not
// end a text, and a semicolon at the end is dropped.
TEST(NamedParams, EveryColonNameBecomesAPlaceholder)
{
    struct Case
    {
        const char *sql;
        const char *server;
        // One name for each question mark in the server text, in the same order, since the
        // position is what ties a value to its placeholder.
        QStringList names;
    } cases[] = {
        {"SELECT * FROM \"t\" WHERE \"id\"=:id;", "SELECT * FROM \"t\" WHERE \"id\"=?", {"id"}},
        {"UPDATE t SET a=:A, b=:b WHERE a=:a OR c=:a_2",
         "UPDATE t SET a=?, b=? WHERE a=? OR c=?",
         {"a", "b", "a", "a_2"}},
        {"SELECT ':not', \"x:y\" FROM t -- :comment\nWHERE a=:p /* :q */",
         "SELECT ':not', \"x:y\" FROM t -- :comment\nWHERE a=? /* :q */",
         {"p"}},
        {"SELECT 'it''s :no' FROM t WHERE a=:yes ;  ", "SELECT 'it''s :no' FROM t WHERE a=?", {"yes"}},
        {"SELECT gen_id(\"GUID\", 1) AS id FROM RDB$DATABASE;",
         "SELECT gen_id(\"GUID\", 1) AS id FROM RDB$DATABASE",
         {}},
        {"SELECT a FROM t WHERE a = :ł1 AND b=:x$y", "SELECT a FROM t WHERE a = ? AND b=?", {"ł1", "x$y"}},
    };
    // The texts are decoded as UTF-8 because one case has a Polish letter in a parameter name.
    for (const Case &c : cases) {
        QStringList names;
        EXPECT_EQ(ParseNamedParams(QString::fromUtf8(c.sql), names), QString::fromUtf8(c.server)) << c.sql;
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

// The base schema plus one table with a column per type, so a test can pick a column by the type
// it needs. The order of the columns matters to the insert further down that gives no column list.
QStringList ValueTableDdl()
{
    QStringList ddl = BaseSchemaDdl();
    ddl << QStringLiteral("CREATE TABLE \"value\" (\"id\" INTEGER NOT NULL PRIMARY KEY, "
                          "\"i\" INTEGER, \"big\" BIGINT, \"flag\" SMALLINT, \"d\" DOUBLE PRECISION, "
                          "\"amount\" NUMERIC(15,2), \"mass\" NUMERIC(18,4), \"day\" DATE, \"at\" TIMESTAMP, "
                          "\"code\" CHAR(8), \"name\" VARCHAR(120), \"note\" BLOB SUB_TYPE TEXT, "
                          "\"data\" BLOB SUB_TYPE BINARY, \"yes\" BOOLEAN)");
    return ddl;
}

class FbValues : public ::testing::TestWithParam<TDbMode>
{
protected:
    // The database is made from the DDL above in the mode of the current run.
    TTestDb db{GetParam(), TDatabaseTemplate::FromDdl(ValueTableDdl())};

    // Writes one column of row 1 through the update query and reads it back
    // through a pooled query.
    template <typename Set, typename Check> void RoundTrip(const char *column, Set set, Check check)
    {
        // The first call in a test inserts row 1 and later calls update it, so calls may follow
        // each other on the same or another column without cleaning up. The reading starts only
        // after this transaction has ended.
        RunInWriteTransaction([&] {
            TFbQuery *q = UpdateQuery();
            q->SetSQL(
                QStringLiteral("UPDATE OR INSERT INTO \"value\" (\"id\", \"%1\") VALUES (1, :v) MATCHING (\"id\");")
                    .arg(QLatin1String(column)));
            set(q->ParamByName("v"));
            q->ExecSQL();
        });
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"value\" WHERE \"id\"=1;"));
        q->Open();
        // A fatal check: without a row there would be no field to hand to the caller's function.
        ASSERT_FALSE(q->Eof());
        check(q->FieldByName(QLatin1StringView(column)));
    }
};

TEST_P(FbValues, NumbersKeepTheirExactValue)
{
    RoundTrip(
        "i", [](TFbParam &p) { p.SetInteger(-2147483647); }, [](TFbField f) { EXPECT_EQ(f.AsInteger(), -2147483647); });
    // This is 2 to the power of 53 plus 1, the first whole number a double cannot hold, so a
    // detour through a double would change it. Reading it as a 32-bit integer must throw and not
    // cut it off.
    RoundTrip(
        "big", [](TFbParam &p) { p.SetInt64(9007199254740993LL); },
        [](TFbField f) {
            EXPECT_EQ(f.AsInt64(), 9007199254740993LL);
            EXPECT_THROW(f.AsInteger(), EConvertError);
        });
    // The column has two decimals. 1234567.005 has no exact binary form, yet it must be rounded up
    // to 1234567.01 as a person would expect.
    RoundTrip(
        "amount", [](TFbParam &p) { p.SetDouble(1234567.005); },
        [](TFbField f) {
            EXPECT_EQ(f.AsString(), QStringLiteral("1234567.01"));
            EXPECT_DOUBLE_EQ(f.AsDouble(), 1234567.01);
        });
    // An exact half, rounded away from zero to -0.13. Read as an integer it gives 0.
    RoundTrip(
        "amount", [](TFbParam &p) { p.SetDouble(-0.125); },
        [](TFbField f) {
            EXPECT_EQ(f.AsString(), QStringLiteral("-0.13"));
            EXPECT_EQ(f.AsInteger(), 0);
        });
    // In doubles 0.1 + 0.2 is slightly more than 0.3. Four decimals in the column remove the
    // excess, so the value read equals 0.3 exactly.
    RoundTrip(
        "mass", [](TFbParam &p) { p.SetDouble(0.1 + 0.2); }, [](TFbField f) { EXPECT_EQ(f.AsDouble(), 0.3); });
    RoundTrip(
        "mass", [](TFbParam &p) { p.SetString(QStringLiteral("12.3456")); },
        [](TFbField f) { EXPECT_EQ(f.AsString(), QStringLiteral("12.3456")); });
    // A floating column keeps the full double, so plain equality is right here.
    RoundTrip(
        "d", [](TFbParam &p) { p.SetDouble(1.0 / 3); }, [](TFbField f) { EXPECT_EQ(f.AsDouble(), 1.0 / 3); });
    // In a SMALLINT column true is written as -1, the same value the tables use for their flags; a
    // BOOLEAN column, tested next, takes the real type.
    RoundTrip(
        "flag", [](TFbParam &p) { p.SetBoolean(true); },
        [](TFbField f) {
            EXPECT_EQ(f.AsInteger(), -1);
            EXPECT_TRUE(f.AsBoolean());
        });
    RoundTrip(
        "yes", [](TFbParam &p) { p.SetBoolean(true); }, [](TFbField f) { EXPECT_TRUE(f.AsBoolean()); });
    // NULL reads as 0 or as an empty text, so only IsNull() can tell it from a stored zero.
    RoundTrip(
        "i", [](TFbParam &p) { p.SetNull(); },
        [](TFbField f) {
            EXPECT_TRUE(f.IsNull());
            EXPECT_EQ(f.AsInteger(), 0);
            EXPECT_EQ(f.AsString(), QString());
        });
}

TEST_P(FbValues, DatesTextsAndBlobs)
{
    // A leap day with milliseconds: a loss of the fraction or a shift of the day would show.
    const QDateTime at(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    RoundTrip(
        "at", [&](TFbParam &p) { p.SetDateTime(at); },
        [&](TFbField f) {
            EXPECT_EQ(f.AsDateTime(), at);
            EXPECT_EQ(f.AsDate(), QDate(2024, 2, 29));
        });
    // Day zero of the OLE date count. It must come back as an ordinary date and not be taken for
    // an empty one.
    RoundTrip(
        "day", [](TFbParam &p) { p.SetDate(QDate(1899, 12, 30)); },
        [](TFbField f) { EXPECT_EQ(f.AsDate(), QDate(1899, 12, 30)); });
    // An invalid QDate is stored as NULL and reads back as an invalid date, so an empty date
    // survives the trip.
    RoundTrip(
        "day", [](TFbParam &p) { p.SetDate(QDate()); },
        [](TFbField f) {
            EXPECT_TRUE(f.IsNull());
            EXPECT_FALSE(f.AsDateTime().isValid());
        });
    // Four letters in a CHAR(8) column: the padding the server adds must be gone from the text.
    RoundTrip(
        "code", [](TFbParam &p) { p.SetString(QStringLiteral("żółć")); },
        [](TFbField f) { EXPECT_EQ(f.AsString(), QStringLiteral("żółć")); });
    // 35000 characters, more than a Firebird VARCHAR can hold. The text ends with a space, which a
    // text blob has to keep.
    const QString longText = QStringLiteral("Źdźbło ").repeated(5000);
    RoundTrip(
        "note", [&](TFbParam &p) { p.SetString(longText); }, [&](TFbField f) { EXPECT_EQ(f.AsString(), longText); });
    // 70000 bytes do not fit into one blob segment, which ends at 65535. As 7 is odd, the pattern
    // runs through all 256 byte values, zero included, so a read that stops at a zero byte would
    // fail.
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i * 7));
    RoundTrip(
        "data", [&](TFbParam &p) { p.SetBytes(bytes); }, [&](TFbField f) { EXPECT_EQ(f.AsBytes(), bytes); });
}

// A value in the type of its column, as the printouts' data sets take it:
// numbers stay numbers (a scaled one a fraction), texts and text blobs texts.
TEST_P(FbValues, ValuesInTheTypeOfTheirColumn)
{
    RunInWriteTransaction([] {
        TFbQuery *q = UpdateQuery();
        q->SetSQL(QStringLiteral("INSERT INTO \"value\" (\"id\", \"i\", \"big\", \"flag\", \"d\", \"amount\", "
                                 "\"day\", \"at\", \"code\", \"name\", \"note\", \"data\", \"yes\") VALUES (2, 7, "
                                 "5000000000, -1, 0.125, 12.5, '2024-02-29', '2024-02-29 10:30:00', 'AB', 'żółć', "
                                 "'notatka', x'0102', TRUE)"));
        q->ExecSQL();
    });
    // The last column, mass, was left out of the insert, so it is NULL and must give an invalid
    // QVariant.
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"i\", \"big\", \"flag\", \"d\", \"amount\", \"day\", \"at\", \"code\", "
                             "\"name\", \"note\", \"data\", \"yes\", \"mass\" FROM \"value\" WHERE \"id\" = 2"));
    q->Open();
    // In the order of the SELECT above. Whole numbers of each width come as qint64, and the flag
    // stays -1: only a BOOLEAN column gives a bool.
    const QVariant expected[] = {qint64(7),
                                 qint64(5000000000),
                                 qint64(-1),
                                 0.125,
                                 12.5,
                                 QDate(2024, 2, 29),
                                 QDateTime(QDate(2024, 2, 29), QTime(10, 30)),
                                 QStringLiteral("AB"),
                                 QStringLiteral("żółć"),
                                 QStringLiteral("notatka"),
                                 QByteArray("\x01\x02", 2),
                                 true,
                                 QVariant()};
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const QVariant value = q->Fields(i).AsVariant();
        // The type is compared on its own because QVariant converts between number types when
        // comparing: 7 as a double would equal 7 as an integer.
        EXPECT_EQ(value.typeId(), expected[i].typeId()) << i;
        EXPECT_EQ(value, expected[i]) << i;
    }
}

TEST_P(FbValues, EveryWin1250LetterIsStoredInTheDatabasesCodePage)
{
    // The upper half of the code page, where the letters outside ASCII are. Signs that are not
    // letters are filtered out below.
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high.append(char(b));
    QString letters;
    for (const QChar c : Cp1250ToString(high)) {
        if (c.isLetter())
            letters += c;
    }
    // Guards the test itself: if the conversion lost the Polish letters, the round trips below
    // would pass without testing them.
    for (const QChar c : QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"))
        ASSERT_TRUE(letters.contains(c));
    RoundTrip(
        "name", [&](TFbParam &p) { p.SetString(letters); }, [&](TFbField f) { EXPECT_EQ(f.AsString(), letters); });
    RoundTrip(
        "note", [&](TFbParam &p) { p.SetString(letters); }, [&](TFbField f) { EXPECT_EQ(f.AsString(), letters); });
    // Stored as Windows-1250 bytes, not as UTF-8 bytes in a WIN1250 column.
    TPooledQuery q;
    // The cast to OCTETS gives the stored bytes without any conversion of characters. Both round
    // trips wrote to row 1, so the query needs no condition.
    q->SetSQL(QStringLiteral("SELECT CAST(\"name\" AS VARCHAR(120) CHARACTER SET OCTETS) AS raw FROM \"value\";"));
    q->Open();
    EXPECT_EQ(q->FieldByName("raw").AsBytes(), StringToCp1250(letters));
}

TEST_P(FbValues, CharacterOutsideWin1250IsAClearErrorAndNothingIsStored)
{
    // A short text and a text blob take different ways to the server, so both are tried.
    for (const char *column : {"name", "note"}) {
        // Starts empty in each turn, so a write that raises no error fails the comparison below.
        QString error;
        try {
            RunInWriteTransaction([&] {
                TFbQuery *q = UpdateQuery();
                q->SetSQL(QStringLiteral("INSERT INTO \"value\" (\"id\", \"%1\") VALUES (2, :v);")
                              .arg(QLatin1String(column)));
                q->ParamByName("v").SetString(QStringLiteral("Łódź Жук"));
                q->ExecSQL();
            });
        } catch (const EAppError &e) {
            error = e.Message();
        }
        // The message names the first character that cannot be stored and quotes the whole text,
        // so a user can find it.
        EXPECT_EQ(error, QStringLiteral("Błąd zapisu danych: Znak \"Ж\" w tekście \"Łódź Жук\" nie może zostać "
                                        "zapisany (strona kodowa Windows-1250)."))
            << column;
        EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"value\"")), 0) << column;
    }
}

TEST_P(FbValues, ChangedSchemaIsSeenByStatementsPreparedBefore)
{
    // The text of the statement is the same in each call, so a pooled query that kept the old
    // description would report the old number of columns.
    const auto columns = [] {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"value\";"));
        q->Open();
        return q->FieldCount();
    };
    const int before = columns();
    RunInWriteTransaction([] {
        UpdateQuery()->SetSQL(QStringLiteral("ALTER TABLE \"value\" ADD \"extra\" INTEGER;"));
        // The change is committed when the transaction ends, before the columns are counted again.
        UpdateQuery()->ExecSQL();
    });
    EXPECT_EQ(columns(), before + 1);
    // Statements prepared on the table do not keep it from being dropped. (A
    // table the open read transaction has read does: that one is ended first.)
    db.Connection().IBTransaction1.Commit();
    RunInWriteTransaction([] {
        UpdateQuery()->SetSQL(QStringLiteral("DROP TABLE \"value\";"));
        UpdateQuery()->ExecSQL();
    });
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='value'")), 0);
}

TEST_P(FbValues, GeneratorValuesBeyondTheIntegerRange)
{
    // One below the largest 32-bit integer, so the next id is the last one that fits.
    db.Execute(QStringLiteral("SET GENERATOR \"GUID\" TO 2147483646"));
    RunInWriteTransaction([] { EXPECT_EQ(NewId(), 2147483647); });
    QString error;
    try {
        // The generator moves on to 2147483648, which does not fit into an int, so NewId() throws
        // and does not wrap round to a negative id.
        RunInWriteTransaction([] { NewId(); });
    } catch (const EAppError &e) {
        error = e.Message();
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd zapisu danych: Wartości pola \"ID\""))) << error.toStdString();
    // An increment of 0 reads the generator without moving it. It stays at 2147483648 although the
    // transaction failed, because Firebird generators are outside transactions.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT gen_id(\"GUID\", 0) FROM RDB$DATABASE")), 2147483648LL);
}

// A reader names its column at one place and runs there for every
// statement of its query, as the pooled queries are shared.
int IdOf(const TFbQuery &q)
{
    // If the position found for one statement were kept for the next, the column at index 1 in the
    // first case would give 2 in the second and 4 in the third, where 1 and 3 are right.
    return q.FieldByName("id").AsInteger();
}

TEST_P(FbValues, AColumnNameFindsTheFirstColumnOfThatNameInEveryStatement)
{
    // One query object for all cases, so each SetSQL() changes the columns under the same reader.
    TPooledQuery q;
    const struct
    {
        const char *sql;
        int id;
    } cases[] = {
        {"SELECT 0 AS \"x\", 7 AS \"id\" FROM RDB$DATABASE", 7},
        // Joined tables: the first table's key.
        {"SELECT 1 AS \"id\", 2 AS \"ID\" FROM RDB$DATABASE", 1},
        {"SELECT 3 AS \"ID\", 4 AS \"x\", 5 AS \"id\" FROM RDB$DATABASE", 3},
    };
    for (const auto &c : cases) {
        q->SetSQL(QString::fromUtf8(c.sql));
        q->Open();
        EXPECT_EQ(IdOf(*q), c.id) << c.sql;
        // Another spelling and a QString in place of the literal: the lookup ignores case and
        // takes the first match from the left.
        EXPECT_EQ(q->FieldByName(QStringLiteral("Id")).AsInteger(), c.id) << c.sql;
    }
}

TEST_P(FbValues, RowsKeptByFetchAllReadAsTheStreamedOnes)
{
    RunInWriteTransaction([&] {
        TFbQuery *q = UpdateQuery();
        // Without a column list the values follow the order of the table's DDL. The statement is
        // set once and run 40 times, so each turn must replace the values, and the NULLs, of the
        // turn before.
        q->SetSQL(QStringLiteral("INSERT INTO \"value\" VALUES (:id, :i, :big, :flag, :d, :amount, :mass, :day, :at, "
                                 ":code, :name, :note, :data, :yes)"));
        for (int id = 1; id <= 40; ++id) {
            q->ParamByName("id").SetInteger(id);
            q->ParamByName("i").SetInteger(-id);
            q->ParamByName("big").SetInt64(qint64(id) << 40);
            q->ParamByName("flag").SetBoolean(id % 2 == 0);
            q->ParamByName("d").SetDouble(id / 3.0);
            q->ParamByName("amount").SetDouble(id * 1.25);
            q->ParamByName("mass").SetDouble(id * 0.0625);
            q->ParamByName("day").SetDate(QDate(2024, 1, 1).addDays(id));
            q->ParamByName("at").SetDateTime(QDateTime(QDate(2024, 3, 1), QTime(1, 2, 3, id)));
            // From 0 to 8 letters, so the CHAR(8) column is tried from empty to full. The name
            // below reaches at most 19 times 6, or 114, of its 120 characters.
            q->ParamByName("code").SetString(QStringLiteral("ż").repeated(id % 9));
            q->ParamByName("name").SetString(QStringLiteral("Nazwa ").repeated(id % 20));
            q->ParamByName("note").SetString(QStringLiteral("uwaga %1").arg(id));
            q->ParamByName("data").SetBytes(QByteArray(id, char(id)));
            q->ParamByName("yes").SetBoolean(id % 3 == 0);
            // Every third row is NULL but for its key.
            if (id % 3 == 1)
                for (int p = 1; p < q->ParamCount(); ++p)
                    q->Param(p).SetNull();
            // The NULL loop starts at parameter 1, as parameter 0 is the key that the reading
            // sorts by.
            q->ExecSQL();
        }
    });
    // Turns each row into one line of text, so both ways of reading can be compared as plain
    // lists. NULL gets a word of its own because AsString() would give an empty text for it.
    const auto read = [](bool fetchAll) {
        QStringList rows;
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"value\" ORDER BY \"id\""));
        q->Open();
        if (fetchAll) {
            // Called before the first row is read. All 40 rows must be counted, and the loop below
            // must still start at the first one.
            q->FetchAll();
            EXPECT_EQ(q->RecordCount(), 40);
        }
        for (; !q->Eof(); q->Next()) {
            QStringList values;
            for (int i = 0; i < q->FieldCount(); ++i) {
                const TFbField f = q->Fields(i);
                values << (f.IsNull() ? QStringLiteral("NULL") : f.AsString());
            }
            // CHAR keeps its padding as bytes.
            values << QString::fromLatin1(q->FieldByName("code").AsBytes().toHex());
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    };
    // Streamed rows are the reference. They are checked on their own first, since two readings
    // that were wrong in the same way would still be equal.
    const QStringList streamed = read(false);
    ASSERT_EQ(streamed.size(), 40);
    // Index 1 is the row with id 2: 2 % 9 gives two letters, shown between the separators without
    // padding, and 2 % 3 is not 1, so the row is not one of the NULL rows.
    EXPECT_TRUE(streamed[1].contains(QStringLiteral("|żż|"))) << streamed[1].toStdString();
    EXPECT_EQ(read(true), streamed);
}

// Runs each FbValues test twice, embedded and against a server, and DbModeName gives the runs
// their names.
INSTANTIATE_TEST_SUITE_P(Db, FbValues, ::testing::Values(TDbMode::Embedded, TDbMode::Server), DbModeName);

} // namespace
