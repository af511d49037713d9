#include "BeanTable.h"
#include "BasicsFixture.h"
#include "DataUtils.h"
#include "KeoElementRow.h"
#include "MappedTables.h"

#include <QSet>

namespace {

// The value a column's member binds: what the row must hold.
TFbParam::TValue Bound(const TBeanColumn &column, const TKeoElementRow &row)
{
    TFbParam param;
    column.bind(param, &row);
    return param.Value();
}

class WideRowTest : public BasicsTest
{
protected:
    const TBeanTable<TKeoElementRow> &table = KeoElementRowTable();

    TKeoElementRowPtr ReadBack(int id)
    {
        TPooledQuery q;
        q->SetSQL(table.SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(id);
        q->Open();
        EXPECT_FALSE(q->Eof());
        auto row = std::make_shared<TKeoElementRow>();
        if (!q->Eof())
            table.Read(*q, *row);
        return row;
    }

    // Every column as stored (read by its name on its own) and as read back
    // through the table equals what the bean bound.
    void ExpectStored(const TKeoElementRow &expected)
    {
        const TKeoElementRowPtr back = ReadBack(expected.Id);
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"keo_element\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(expected.Id);
        q->Open();
        ASSERT_FALSE(q->Eof());
        for (const TBeanColumn &column : table.Columns()) {
            const TFbParam::TValue bound = Bound(column, expected);
            EXPECT_EQ(StoredValueLike(q->FieldByName(column.name), bound), bound) << column.name.data();
            EXPECT_EQ(Bound(column, *back), bound) << column.name.data();
        }
    }
};

TEST_F(WideRowTest, TheTableNamesEveryColumnOfTheUpgradedDatabase)
{
    QSet<QString> described;
    for (const TBeanColumn &column : table.Columns())
        described.insert(column.name);
    QSet<QString> actual;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS n FROM RDB$RELATION_FIELDS WHERE "
                             "RDB$RELATION_NAME='keo_element'"));
    q->Open();
    for (; !q->Eof(); q->Next())
        actual.insert(q->FieldByName("n").AsString());
    EXPECT_EQ(described, actual);
    EXPECT_EQ(table.Columns().size(), 82u);
}

TEST_F(WideRowTest, EveryColumnRoundTripsThroughInsertReadAndUpdate)
{
    const TKeoElementRowPtr first = SampleKeoElementRow(1);
    const TKeoElementRowPtr second = SampleKeoElementRow(2);
    RunInWriteTransaction([&] {
        InsertBean(table, *UpdateQuery(), first);
        // A reference is stored as its bean's id.
        second->car_processing = first;
        InsertBean(table, *UpdateQuery(), second);
    });
    ASSERT_GT(first->Id, 0);
    ASSERT_GT(second->Id, first->Id);
    ExpectStored(*first);
    ExpectStored(*second);
    const TKeoElementRowPtr back = ReadBack(second->Id);
    ASSERT_TRUE(back->car_processing);
    EXPECT_EQ(back->car_processing->Id, first->Id);
    EXPECT_FALSE(back->created_by);

    // Every column changes; the reference is cleared.
    const TKeoElementRowPtr changed = SampleKeoElementRow(3);
    changed->Id = second->Id;
    RunInWriteTransaction([&] { UpdateBean(table, *UpdateQuery(), *changed); });
    ExpectStored(*changed);
    ExpectStored(*first);

    // An update of a row that is not there changes nothing and says so.
    const TKeoElementRowPtr missing = SampleKeoElementRow(4);
    missing->Id = second->Id + 1000;
    EXPECT_NE(ErrorOf([&] { RunInWriteTransaction([&] { UpdateBean(table, *UpdateQuery(), *missing); }); }), QString());
}

// Keys given at once are the generator's next ones, read once for every bean
// without a key, and a rolled-back write takes them back.
TEST_F(WideRowTest, KeysGivenAtOnceComeFromOneReadOfTheGeneratorAndGoBackWithARollback)
{
    const TKeoElementRowPtr keyed = SampleKeoElementRow(1);
    const std::vector<TKeoElementRowPtr> rows = {SampleKeoElementRow(2), keyed, SampleKeoElementRow(3)};
    int next = 0;
    RunInWriteTransaction([&] {
        InsertBean(table, *UpdateQuery(), keyed);
        next = table.NextKey() + 1;
        GiveNewKeys(table, rows);
        EXPECT_EQ(table.NextKey(), next + 2);
        InsertBean(table, *UpdateQuery(), rows[0]);
        InsertBean(table, *UpdateQuery(), rows[2]);
    });
    EXPECT_EQ(rows[0]->Id, next);
    EXPECT_EQ(rows[2]->Id, next + 1);
    EXPECT_LT(keyed->Id, next);
    ExpectStored(*rows[0]);
    ExpectStored(*rows[2]);

    const std::vector<TKeoElementRowPtr> lost = {SampleKeoElementRow(4), SampleKeoElementRow(5)};
    EXPECT_EQ(ErrorOf([&] {
                  RunInWriteTransaction([&] {
                      GiveNewKeys(table, lost);
                      EXPECT_GT(lost[1]->Id, lost[0]->Id);
                      throw EAppError(QStringLiteral("przerwane"));
                  });
              }),
              QStringLiteral("Błąd zapisu danych: przerwane"));
    EXPECT_EQ(lost[0]->Id, 0);
    EXPECT_EQ(lost[1]->Id, 0);
}

// An update of a row read earlier finds it as it was read, or writes nothing
// and says that the record was changed or deleted meanwhile (the other
// workstation is a transaction of its own here).
TEST_F(WideRowTest, AnUpdateOfARowReadEarlierFindsItAsItWasRead)
{
    const struct
    {
        const char *meanwhile;
        const char *refusal; // empty: stored
    } cases[] = {
        {"UPDATE \"keo_element\" SET \"waste_origin\"='drugie stanowisko' WHERE \"id\"=%1", "zmieniony"},
        {"UPDATE \"keo_element\" SET \"given_mass\"=\"given_mass\"+0.0001 WHERE \"id\"=%1", "zmieniony"},
        {"UPDATE \"keo_element\" SET \"plant_name\"=NULL WHERE \"id\"=%1", "zmieniony"},
        {"DELETE FROM \"keo_element\" WHERE \"id\"=%1", "usunięty"},
        // Written again as it stood: nothing the save would overwrite.
        {"UPDATE \"keo_element\" SET \"waste_origin\"=\"waste_origin\" WHERE \"id\"=%1", ""},
        {"UPDATE \"keo_element\" SET \"waste_origin\"='inne' WHERE \"id\"=%1 + 1", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.meanwhile);
        const TKeoElementRowPtr row = SampleKeoElementRow(1);
        RunInWriteTransaction([&] { InsertBean(table, *UpdateQuery(), row); });
        const TKeoElementRowPtr mine = ReadBack(row->Id);
        db.Execute(QString::fromUtf8(c.meanwhile).arg(row->Id));
        const QString before = db.ScalarText(
            QStringLiteral("SELECT \"waste_origin\" || '|' || \"given_mass\" FROM \"keo_element\" WHERE \"id\"=%1")
                .arg(row->Id));

        mine->waste_origin = QStringLiteral("to stanowisko");
        mine->given_mass = 9;
        QString refusal;
        try {
            RunInWriteTransaction([&] { UpdateBean(table, *UpdateQuery(), *mine); });
        } catch (const ERecordChanged &e) {
            refusal = e.Message();
        }
        if (*c.refusal) {
            EXPECT_EQ(refusal,
                      QStringLiteral("Zmiany nie zostały zapisane: rekord (wpis karty ewidencji odpadów, id %1) "
                                     "został %2 na innym stanowisku po tym, jak go tu wczytano.")
                              .arg(row->Id)
                              .arg(QString::fromUtf8(c.refusal)) +
                          (QByteArray(c.refusal) == "zmieniony"
                               ? QStringLiteral(" Wczytaj go ponownie i wprowadź zmianę jeszcze raz.")
                               : QString()));
            EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"waste_origin\" || '|' || \"given_mass\" FROM "
                                                   "\"keo_element\" WHERE \"id\"=%1")
                                        .arg(row->Id)),
                      before);
        } else {
            EXPECT_EQ(refusal, QString());
            ExpectStored(*mine);
        }
    }
}

// After a save, a write of the same values elsewhere (a statement that sets
// a column to what it holds, as the transfer cards' dates do) is no change:
// what the save wrote, every column as the row keeps it, is what it finds.
TEST_F(WideRowTest, ASavedRowWrittenAgainAsItStandsIsNoConflict)
{
    const TKeoElementRowPtr row = SampleKeoElementRow(2);
    row->plant_name.clear();
    row->comment = QStringLiteral("żółw  ");
    RunInWriteTransaction([&] { InsertBean(table, *UpdateQuery(), row); });
    const TKeoElementRowPtr mine = ReadBack(row->Id);
    for (int save = 1; save <= 3; ++save) {
        SCOPED_TRACE(save);
        mine->given_mass = 1.25 * save;
        mine->waste_origin = QStringLiteral("zapis %1").arg(save);
        RunInWriteTransaction([&] { UpdateBean(table, *UpdateQuery(), *mine); });
        db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"date\"=\"date\" WHERE \"id\"=%1").arg(row->Id));
    }
    ExpectStored(*mine);
}

// A write rolled back after the bean's update leaves the row as the bean
// found it: the next save of the bean is no conflict. Once a write of it is
// committed, only that state counts.
TEST_F(WideRowTest, ASaveAfterARolledBackOneIsNoConflict)
{
    const TKeoElementRowPtr row = SampleKeoElementRow(1);
    RunInWriteTransaction([&] { InsertBean(table, *UpdateQuery(), row); });
    const TKeoElementRowPtr mine = ReadBack(row->Id);
    const double read = mine->given_mass;

    mine->given_mass = read + 1;
    EXPECT_EQ(ErrorOf([&] {
                  RunInWriteTransaction([&] {
                      UpdateBean(table, *UpdateQuery(), *mine);
                      // Twice in one write, as a document and its lines may.
                      UpdateBean(table, *UpdateQuery(), *mine);
                      throw EAppError(QStringLiteral("przerwano"));
                  });
              }),
              QStringLiteral("Błąd zapisu danych: przerwano"));
    RunInWriteTransaction([&] { UpdateBean(table, *UpdateQuery(), *mine); });
    ExpectStored(*mine);

    // Another workstation puts back what was there before the rolled-back write.
    db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"given_mass\"=%1 WHERE \"id\"=%2").arg(read).arg(row->Id));
    mine->given_mass = read + 2;
    EXPECT_THROW(RunInWriteTransaction([&] { UpdateBean(table, *UpdateQuery(), *mine); }), ERecordChanged);
}

// A row this program inserted and never read is written without the check;
// when such a write is rolled back, the next save is no conflict either.
TEST_F(WideRowTest, ASaveOfAnInsertedRowAfterARolledBackOneIsNoConflict)
{
    const TKeoElementRowPtr row = SampleKeoElementRow(1);
    RunInWriteTransaction([&] { InsertBean(table, *UpdateQuery(), row); });
    row->given_mass += 1;
    EXPECT_EQ(ErrorOf([&] {
                  RunInWriteTransaction([&] {
                      UpdateBean(table, *UpdateQuery(), *row);
                      throw EAppError(QStringLiteral("przerwano"));
                  });
              }),
              QStringLiteral("Błąd zapisu danych: przerwano"));
    RunInWriteTransaction([&] { UpdateBean(table, *UpdateQuery(), *row); });
    ExpectStored(*row);
}

TEST_F(WideRowTest, RowsKeptByFetchAllReadAsTheStreamedOnes)
{
    TKeoElementRowList rows;
    RunInWriteTransaction([&] {
        for (int n = 0; n < 300; ++n) {
            rows.push_back(SampleKeoElementRow(n));
            // Rows of every length, NULLs among them.
            rows.back()->comment = QStringLiteral("ł").repeated(n);
            if (n % 3 == 0)
                rows.back()->plant_name.clear();
            InsertBean(table, *UpdateQuery(), rows.back());
        }
    });
    RunInWriteTransaction([&] {
        UpdateQuery()->SetSQL(QStringLiteral("UPDATE \"keo_element\" SET \"plant_name\"=NULL WHERE \"plant_name\"=''"));
        UpdateQuery()->ExecSQL();
    });
    const auto read = [&](bool fetchAll) {
        TKeoElementRowList list;
        TPooledQuery q;
        q->SetSQL(table.SelectSql() + QStringLiteral(" ORDER BY \"id\""));
        q->Open();
        if (fetchAll) {
            q->FetchAll();
            EXPECT_EQ(q->RecordCount(), 300);
        }
        table.ReadAll(*q, list);
        return list;
    };
    const TKeoElementRowList streamed = read(false);
    const TKeoElementRowList kept = read(true);
    ASSERT_EQ(streamed.size(), rows.size());
    ASSERT_EQ(kept.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const TBeanColumn &column : table.Columns()) {
            EXPECT_EQ(Bound(column, *streamed[i]), Bound(column, *rows[i])) << i << column.name.data();
            EXPECT_EQ(Bound(column, *kept[i]), Bound(column, *rows[i])) << i << column.name.data();
        }
}

class MappedTables : public BasicsTest
{
};

TEST_F(MappedTables, EveryMappedTableStoresARowReadAsItWas)
{
    TMappedTables tables = DataMappedTables();
    tables.push_back(MappedTable(KeoElementRowTable()));
    ExpectMappedRowsKept(tables);
}

} // namespace
