#include "BeanTable.h"
#include "BasicsFixture.h"
#include "BeanTables.h"
#include "BeansUnit.h"
#include "DataUtils.h"
#include "KeoElementRow.h"
#include "TestText.h"

#include <QSet>

namespace {

// The value a column's member binds: what the row must hold.
TFbParam::TValue Bound(const TBeanColumn &column, const TKeoElementRow &row)
{
    TFbParam param;
    column.bind(param, &row);
    return param.Value();
}

// The stored value of the column read on its own, in the form it was bound.
TFbParam::TValue Stored(const TFbField &field, const TFbParam::TValue &like)
{
    if (field.IsNull())
        return std::monostate();
    return std::visit(
        [&](const auto &value) -> TFbParam::TValue {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, qint64>)
                return field.AsInt64();
            else if constexpr (std::is_same_v<V, double>)
                return field.AsDouble();
            else if constexpr (std::is_same_v<V, bool>)
                return field.AsBoolean();
            else if constexpr (std::is_same_v<V, QString>)
                return field.AsString();
            else if constexpr (std::is_same_v<V, QDateTime>)
                return field.AsDateTime();
            else
                return field.AsString();
        },
        like);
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
            EXPECT_EQ(Stored(q->FieldByName(column.name), bound), bound) << column.name.data();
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

// What the program's own read of a register entry gives its callers: each
// reference read by id alone, a bean only once it is used.
class EntryReadTest : public WideRowTest
{
protected:
    // A reference of the entry: its id without the bean, and the bean.
    struct TReference
    {
        const char *column;
        int (*id)(const TKeoElement &);
        TBean *(*bean)(const TKeoElement &);
    };
#define TAVORIN_REFERENCE(member, column)                                                                              \
    TReference                                                                                                         \
    {                                                                                                                  \
        column, [](const TKeoElement &e) { return IdOf(e.member); },                                                   \
            [](const TKeoElement &e) -> TBean * { return e.member.get(); }                                             \
    }
    const std::vector<TReference> references = {
        TAVORIN_REFERENCE(kpo, "kpo_id"),
        TAVORIN_REFERENCE(fpom, "fpom_id"),
        TAVORIN_REFERENCE(pszok_collect, "pszok_collect_id"),
        TAVORIN_REFERENCE(keo, "keo_id"),
        TAVORIN_REFERENCE(recycling_method, "recycling_method_id"),
        TAVORIN_REFERENCE(plant, "plant_id"),
        TAVORIN_REFERENCE(disposal_method, "disposal_method_id"),
        TAVORIN_REFERENCE(part_nr, "part_nr_id"),
        TAVORIN_REFERENCE(decree, "decree_id"),
        TAVORIN_REFERENCE(commune, "commune_id"),
        TAVORIN_REFERENCE(pgo_commune, "pgo_commune_id"),
        TAVORIN_REFERENCE(pgo_poviat, "pgo_poviat_id"),
        TAVORIN_REFERENCE(pgo_voivodship, "pgo_voivodship_id"),
        TAVORIN_REFERENCE(contrahent, "contrahent_id"),
        TAVORIN_REFERENCE(contrahent_dep, "contrahent_dep_id"),
        TAVORIN_REFERENCE(department, "department_id"),
        TAVORIN_REFERENCE(moved_to, "moved_to_id"),
        TAVORIN_REFERENCE(moved_to_kezseie_coll, "moved_to_kezseie_coll_id"),
        TAVORIN_REFERENCE(communal_managed, "communal_managed_id"),
        TAVORIN_REFERENCE(scheme, "scheme_id"),
        TAVORIN_REFERENCE(cfsg_processing_element, "cfsg_processing_element_id"),
        TAVORIN_REFERENCE(car_processing, "car_processing_id"),
        TAVORIN_REFERENCE(created_by, "created_by"),
    };
#undef TAVORIN_REFERENCE

    TKeoElementList ReadEntries()
    {
        TPooledQuery q;
        q->SetSQL(KeoElementTable().SelectSql() + QStringLiteral(" ORDER BY \"id\""));
        q->Open();
        TKeoElementList entries;
        KeoElementTable().ReadAll(*q, entries);
        return entries;
    }

    // The column as stored; 0 for NULL.
    int StoredId(int entry, const char *column)
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"%1\" FROM \"keo_element\" WHERE \"id\"=:id").arg(QLatin1String(column)));
        q->ParamByName("id").SetInteger(entry);
        q->Open();
        return q->Fields(0).AsInteger();
    }
};

TEST_F(EntryReadTest, ReferencesReadAsTheStoredIdsAndActAsIdOnlyBeans)
{
    TKeoElementRowList rows;
    RunInWriteTransaction([&] {
        for (int n = 0; n < 3; ++n) {
            rows.push_back(SampleKeoElementRow(n));
            // A reference that holds a foreign key.
            if (n == 2)
                rows.back()->car_processing = rows[0];
            InsertBean(table, *UpdateQuery(), rows.back());
        }
        // A row without any reference.
        rows.push_back(std::make_shared<TKeoElementRow>());
        InsertBean(table, *UpdateQuery(), rows.back());
    });
    const TKeoElementList entries = ReadEntries();
    ASSERT_EQ(entries.size(), 4u);
    ASSERT_EQ(references.size(), 23u);
    for (const TKeoElementPtr &entry : entries) {
        const TKeoElement copy = *entry;
        for (const TReference &reference : references) {
            SCOPED_TRACE(std::string(reference.column) + " of entry " + std::to_string(entry->Id));
            const int stored = StoredId(entry->Id, reference.column);
            EXPECT_EQ(reference.id(*entry), stored);
            TBean *const bean = reference.bean(*entry);
            EXPECT_EQ(bean != nullptr, stored != 0);
            if (!bean)
                continue;
            EXPECT_EQ(bean->Id, stored);
            EXPECT_FALSE(bean->Loaded);
            EXPECT_EQ(reference.bean(*entry), bean);
            EXPECT_EQ(reference.bean(copy), bean);
        }
        // Written back, every column holds what was read.
        for (const TBeanColumn &column : KeoElementTable().Columns()) {
            TFbParam param;
            column.bind(param, entry.get());
            TPooledQuery q;
            q->SetSQL(QStringLiteral("SELECT \"%1\" FROM \"keo_element\" WHERE \"id\"=:id").arg(column.name));
            q->ParamByName("id").SetInteger(entry->Id);
            q->Open();
            // A reference stored as 0 is none, as NULL is.
            if (std::holds_alternative<std::monostate>(param.Value()))
                EXPECT_TRUE(q->Fields(0).IsNull() || q->Fields(0).AsInteger() == 0) << column.name.data();
            else
                EXPECT_EQ(Stored(q->Fields(0), param.Value()), param.Value()) << column.name.data();
        }
    }
    EXPECT_EQ(IdOf(entries[2]->car_processing), entries[0]->Id);
    EXPECT_FALSE(entries[3]->kpo);
    EXPECT_FALSE(entries[3]->keo);
}

TEST_F(EntryReadTest, ReadingAgainKeepsTheBeansOfTheSameIdAndStoresWhatTheCallerSet)
{
    RunInWriteTransaction([&] { InsertBean(table, *UpdateQuery(), SampleKeoElementRow(1)); });
    const TKeoElementPtr entry = ReadEntries().at(0);
    const int communeId = IdOf(entry->commune);
    const int kpoId = IdOf(entry->kpo);
    ASSERT_GT(communeId, 0);
    // The caller resolves a reference to a whole bean and sets another.
    auto commune = std::make_shared<TCommune>();
    commune->Id = communeId;
    commune->name = S("Gniezno");
    entry->commune = commune;
    auto plant = std::make_shared<TPlant>();
    plant->Id = 4242;
    entry->plant = plant;
    TKpo *const kpo = entry->kpo.get();
    RunInWriteTransaction([&] { UpdateBean(KeoElementTable(), *UpdateQuery(), *entry); });
    EXPECT_EQ(StoredId(entry->Id, "plant_id"), 4242);
    EXPECT_EQ(StoredId(entry->Id, "commune_id"), communeId);
    EXPECT_EQ(StoredId(entry->Id, "kpo_id"), kpoId);

    RunInWriteTransaction([&] {
        UpdateQuery()->SetSQL(QStringLiteral(
            "UPDATE \"keo_element\" SET \"kpo_id\"=NULL, \"decree_id\"=\"decree_id\"+1 WHERE \"id\"=:id"));
        UpdateQuery()->ParamByName("id").SetInteger(entry->Id);
        UpdateQuery()->ExecSQL();
    });
    const int decreeId = StoredId(entry->Id, "decree_id");
    TPooledQuery q;
    q->SetSQL(KeoElementTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
    q->ParamByName("id").SetInteger(entry->Id);
    q->Open();
    KeoElementTable().Read(*q, *entry);
    EXPECT_EQ(entry->commune.get(), commune.get());
    EXPECT_EQ(entry->commune->name, S("Gniezno"));
    EXPECT_EQ(entry->plant.get(), plant.get());
    EXPECT_FALSE(entry->kpo);
    EXPECT_EQ(kpo->Id, kpoId);
    ASSERT_TRUE(entry->decree);
    EXPECT_EQ(entry->decree->Id, decreeId);
}

} // namespace
