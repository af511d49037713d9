// A register row read through the program's load path and stored again keeps
// every column it was not asked to change: rows with every column set and
// rows with every nullable column NULL, through each facade path that stores
// them, compared column by column.
#include "../data/BasicsFixture.h"

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "CardOpeningsUnit.h"
#include "ContextServicesUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "KeoBFUnit.h"
#include "KeoServicesUnit.h"
#include "TestText.h"
#include "WarehouseBFUnit.h"

#include <QMap>
#include <QSet>
#include <QVariant>

namespace {

constexpr int kPaperCode = 3722; // "15 01 01"

using TRow = QMap<QString, QVariant>;

// The columns a write stamps with its own time and user.
const QSet<QString> &AuditColumns()
{
    static const QSet<QString> columns{S("modified_at"), S("modified_by")};
    return columns;
}

// How the test fills the rows: every column but the kept ones takes a value
// other than its default, or NULL where it may.
class RegisterWrites : public BasicsTest
{
protected:
    RegisterWrites()
    {
        AttachDataServices(Dao());
        InstallKeoServices();
        AttachWarehouseServices();
        ContextServices().LoadWasteCodes();
        Dao().LoadPeriods(CachedPeriodList());
        CachedList<TDepartment>(clkDepartments).push_back(Context().CurrentDepartment);
        commune = int(db.Scalar(S(R"(SELECT MIN("id") FROM "adm_commune")")));
    }
    ~RegisterWrites() override { UninstallKeoServices(); }

    struct TColumn
    {
        QString name;
        int type = 0;
        int scale = 0;
        int length = 0;
        bool nullable = true;
    };

    std::vector<TColumn> ColumnsOf(const char *table)
    {
        std::vector<TColumn> columns;
        TPooledQuery q;
        q->SetSQL(S("SELECT TRIM(rf.RDB$FIELD_NAME) AS n, f.RDB$FIELD_TYPE AS t, COALESCE(f.RDB$FIELD_SCALE, 0) AS s, "
                    "COALESCE(f.RDB$CHARACTER_LENGTH, 0) AS l, COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) AS nn "
                    "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME=rf.RDB$FIELD_SOURCE "
                    "WHERE rf.RDB$RELATION_NAME=:t"));
        q->ParamByName("t").SetString(QString::fromLatin1(table));
        q->Open();
        for (; !q->Eof(); q->Next())
            columns.push_back({q->FieldByName("n").AsString(), q->FieldByName("t").AsInteger(),
                               q->FieldByName("s").AsInteger(), q->FieldByName("l").AsInteger(),
                               q->FieldByName("nn").AsInteger() == 0});
        return columns;
    }

    // The columns a foreign key holds to rows of other tables.
    QSet<QString> ForeignKeysOf(const char *table)
    {
        QSet<QString> columns;
        TPooledQuery q;
        q->SetSQL(S("SELECT TRIM(s.RDB$FIELD_NAME) AS n FROM RDB$RELATION_CONSTRAINTS rc JOIN RDB$INDEX_SEGMENTS s "
                    "ON s.RDB$INDEX_NAME=rc.RDB$INDEX_NAME WHERE rc.RDB$RELATION_NAME=:t AND "
                    "rc.RDB$CONSTRAINT_TYPE='FOREIGN KEY'"));
        q->ParamByName("t").SetString(QString::fromLatin1(table));
        q->Open();
        for (; !q->Eof(); q->Next())
            columns.insert(q->FieldByName("n").AsString());
        return columns;
    }

    // A value of the column's type that no insert gives by default.
    static QString Sample(const TColumn &column)
    {
        switch (column.type) {
        case 7: // SMALLINT: the flags' "yes"
            return column.scale < 0 ? S("1.5") : S("-1");
        case 8:
        case 16:
            return column.scale < 0 ? S("1.2345") : S("7");
        case 10:
        case 27:
            return S("1.2345");
        case 12:
            return S("'2024-03-07'");
        case 13:
            return S("'10:11:12'");
        case 35:
            return S("'2024-03-07 10:11:12'");
        case 23:
            return S("TRUE");
        default: // texts and text blobs
            return S("'%1'").arg(S("żółw 1").left(column.length > 0 ? column.length : 6));
        }
    }

    // Every column of the row but the kept ones, the key and the references
    // (named "..._id" or held by a foreign key; set by the case) takes its
    // sample value; with `nulls` every nullable one of them is NULL instead.
    void Fill(const char *table, int id, const QSet<QString> &kept, bool nulls)
    {
        QStringList sets;
        const QSet<QString> foreign = ForeignKeysOf(table);
        for (const TColumn &column : ColumnsOf(table)) {
            if (kept.contains(column.name) || column.name == S("id") || column.name == S("deleted"))
                continue;
            if (nulls) {
                if (column.nullable)
                    sets << S(R"("%1"=NULL)").arg(column.name);
            } else if (!column.name.endsWith(S("_id")) && !foreign.contains(column.name)) {
                sets << S(R"("%1"=%2)").arg(column.name, Sample(column));
            }
        }
        db.Execute(S(R"(UPDATE "%1" SET %2 WHERE "id"=%3)")
                       .arg(QLatin1StringView(table), sets.join(S(", ")))
                       .arg(id));
    }

    TRow RowOf(const char *table, int id)
    {
        TRow row;
        TPooledQuery q;
        q->SetSQL(S(R"(SELECT * FROM "%1" WHERE "id"=:id)").arg(QLatin1StringView(table)));
        q->ParamByName("id").SetInteger(id);
        q->Open();
        EXPECT_FALSE(q->Eof());
        if (q->Eof())
            return row;
        for (int i = 0; i < q->FieldCount(); ++i)
            row.insert(q->Fields(i).Name().trimmed(), q->Fields(i).AsVariant());
        return row;
    }

    // The columns that differ, audit columns left out.
    static QStringList Changed(const TRow &before, const TRow &after)
    {
        QStringList changed;
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!AuditColumns().contains(it.key()) && after.value(it.key()) != it.value())
                changed << S("%1: %2 -> %3").arg(it.key(), it.value().toString(), after.value(it.key()).toString());
        return changed;
    }

    int Card()
    {
        return Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                        R"("communal", "communal_keo_type", "is_ex", "deleted") VALUES ({id}, 'K/{id}', %1, %2, %3, )"
                        R"(0, 0, 0, 0))")
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(kPaperCode));
    }
    int Entry(int card, int type)
    {
        return Insert(S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "connected_type", "deleted") )"
                        R"(VALUES ({id}, %1, %2, '2024-03-05 10:00:00', 0, 0))")
                          .arg(card)
                          .arg(type));
    }

    int commune = 0;
};

// An entry's load and store by the path the register screens, the BDO
// register screens and "Wyślij do BDO" take.
struct TEntryPath
{
    const char *name;
    // Reads the entry by its id, lets `change` change it, and stores it.
    void (*store)(int id, const std::function<void(double &mass)> &change);
};

const TEntryPath EntryPaths[] = {
    {"the BDO register facade (load, store; the path of sending to BDO)",
     [](int id, const std::function<void(double &)> &change) {
         auto entry = std::make_shared<TNewKeoElement>();
         entry->Id = id;
         KeoBFInstance()->LoadKeoElement(*entry);
         change(entry->given_mass);
         KeoBFInstance()->StoreKeoElement(entry);
     }},
    {"the register editors (details loaded whole, stored with their lines)",
     [](int id, const std::function<void(double &)> &change) {
         auto entry = std::make_shared<TKeoElement>();
         entry->Id = id;
         DataDao()->LoadKeoElementDetails(entry, true);
         change(entry->given_mass);
         DataDao()->StoreKeoElement(entry);
     }},
};

TEST_F(RegisterWrites, AnEntryReadAndStoredAgainKeepsEveryColumn)
{
    const QSet<QString> kept{S("keo_id"), S("type"), S("date"), S("connected_type")};
    for (const TEntryPath &path : EntryPaths)
        for (int type : {7, 14}) // a transfer, and a move carrying battery flags
            for (const bool nulls : {false, true}) {
                SCOPED_TRACE(S("%1, kind %2%3").arg(S(path.name)).arg(type).arg(nulls ? S(", NULLs") : QString()).toStdString());
                const int id = Entry(Card(), type);
                Fill("keo_element", id, kept, nulls);
                const TRow before = RowOf("keo_element", id);
                path.store(id, [](double &) {});
                EXPECT_EQ(Changed(before, RowOf("keo_element", id)), QStringList());

                // One field changed: that column only.
                path.store(id, [](double &mass) { mass = 4.5; });
                TRow expected = before;
                expected.insert(S("given_mass"), 4.5);
                EXPECT_EQ(Changed(expected, RowOf("keo_element", id)), QStringList());
            }
}

// A card's opening stock is its only column the openings store: its commune,
// its activity flags typed by hand and the rest stay as stored.
TEST_F(RegisterWrites, AnOpeningChangesTheOpeningOnly)
{
    for (const bool nulls : {false, true}) {
        SCOPED_TRACE(nulls);
        const int card = Card();
        Fill("keo", card,
             {S("number"), S("department_id"), S("period_id"), S("wastecode_id"), S("communal"),
              S("communal_keo_type"), S("is_ex"), S("initial_mass")},
             nulls);
        if (!nulls)
            db.Execute(S(R"(UPDATE "keo" SET "commune_id"=%1, "initial_mass"=2 WHERE "id"=%2)").arg(commune).arg(card));
        const TRow before = RowOf("keo", card);
        TKeoList cards;
        for (const TKeoPtr &listed : CollectOpeningCards(*CachedWasteCode(kPaperCode)))
            if (listed->Id == card)
                cards.push_back(listed);
        ASSERT_EQ(cards.size(), 1u);
        const double opening = nulls ? 0 : 2;
        EXPECT_TRUE(StoreCardOpenings({{cards[0], opening}}).empty());
        EXPECT_EQ(Changed(before, RowOf("keo", card)), QStringList());

        EXPECT_TRUE(StoreCardOpenings({{cards[0], 3.5}}).empty());
        TRow expected = before;
        expected.insert(S("initial_mass"), 3.5);
        EXPECT_EQ(Changed(expected, RowOf("keo", card)), QStringList());
    }
}

} // namespace
