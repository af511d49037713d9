#include "BeanTable.h"
#include "BasicsFixture.h"
#include "DataUtils.h"
#include "KeoElementRow.h"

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

} // namespace
