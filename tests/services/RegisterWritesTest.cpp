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
#include "BeansUtils.h"
#include "CardOpeningsUnit.h"
#include "ContextServicesUnit.h"
#include "KeoBFUnit.h"
#include "KeoServicesUnit.h"
#include "StoredRows.h"
#include "TestText.h"
#include "WarehouseBFUnit.h"

namespace {

constexpr int kPaperCode = 3722; // "15 01 01"

// Rows filled with every column but the kept ones set (FillRowSql), or NULL
// where it may be.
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

    void Fill(const char *table, int id, const QSet<QString> &kept, bool nulls)
    {
        db.Execute(FillRowSql(S(table), S("id"), id, kept, nulls));
    }
    static TStoredRow RowOf(const char *table, int id) { return StoredRow(S(table), S("id"), id); }
    // The columns that differ, those a write stamps with its time and user left out.
    static QStringList Changed(const TStoredRow &before, const TStoredRow &after)
    {
        return ChangedColumns(before, after, {S("modified_at"), S("modified_by")});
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
                SCOPED_TRACE(
                    S("%1, kind %2%3").arg(S(path.name)).arg(type).arg(nulls ? S(", NULLs") : QString()).toStdString());
                const int id = Entry(Card(), type);
                Fill("keo_element", id, kept, nulls);
                const TStoredRow before = RowOf("keo_element", id);
                path.store(id, [](double &) {});
                EXPECT_EQ(Changed(before, RowOf("keo_element", id)), QStringList());

                // One field changed: that column only.
                path.store(id, [](double &mass) { mass = 4.5; });
                TStoredRow expected = before;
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
             {S("number"), S("department_id"), S("period_id"), S("wastecode_id"), S("communal"), S("communal_keo_type"),
              S("is_ex"), S("initial_mass")},
             nulls);
        if (!nulls)
            db.Execute(S(R"(UPDATE "keo" SET "commune_id"=%1, "initial_mass"=2 WHERE "id"=%2)").arg(commune).arg(card));
        const TStoredRow before = RowOf("keo", card);
        TKeoList cards;
        for (const TKeoPtr &listed : CollectOpeningCards(*CachedWasteCode(kPaperCode)))
            if (listed->Id == card)
                cards.push_back(listed);
        ASSERT_EQ(cards.size(), 1u);
        const double opening = nulls ? 0 : 2;
        EXPECT_TRUE(StoreCardOpenings({{cards[0], opening}}).empty());
        EXPECT_EQ(Changed(before, RowOf("keo", card)), QStringList());

        EXPECT_TRUE(StoreCardOpenings({{cards[0], 3.5}}).empty());
        TStoredRow expected = before;
        expected.insert(S("initial_mass"), 3.5);
        EXPECT_EQ(Changed(expected, RowOf("keo", card)), QStringList());
    }
}

// A card of the lists stored again by its editor (with or without the
// activity flags) is the row it was, a commune without settings that year
// included; a change of its description changes that column only. A copy
// into another year carries the header.
TEST_F(RegisterWrites, ACardReadAndStoredAgainKeepsEveryColumn)
{
    const QSet<QString> kept{S("number"),       S("department_id"), S("period_id"),
                             S("wastecode_id"), S("communal"),      S("communal_keo_type")};
    const auto listed = [](int id) {
        ReloadCachedList(clkKeoCards);
        return BeanWithId(CachedList<TKeo>(clkKeoCards), id);
    };
    for (const bool flags : {true, false})
        for (const bool nulls : {false, true}) {
            SCOPED_TRACE(S("flags %1, NULLs %2").arg(flags).arg(nulls).toStdString());
            const int card = Card();
            Fill("keo", card, kept, nulls);
            if (!nulls)
                db.Execute(S(R"(UPDATE "keo" SET "commune_id"=%1 WHERE "id"=%2)").arg(commune).arg(card));
            const TStoredRow before = RowOf("keo", card);
            TKeoPtr bean = listed(card);
            ASSERT_TRUE(bean);
            KeoBFInstance()->StoreKeo(bean, flags);
            EXPECT_EQ(Changed(before, RowOf("keo", card)), QStringList());

            bean = listed(card);
            bean->ex_description = S("opis");
            KeoBFInstance()->StoreKeo(bean, flags);
            TStoredRow expected = before;
            expected.insert(S("ex_description"), S("opis"));
            EXPECT_EQ(Changed(expected, RowOf("keo", card)), QStringList());
        }

    const int source = Card();
    Fill("keo", source, kept, false);
    db.Execute(S(R"(UPDATE "keo" SET "commune_id"=%1, "is_ex"=-1 WHERE "id"=%2)").arg(commune).arg(source));
    const TKeoPtr copy = KeoBFInstance()->CopyKeoHeader(*listed(source));
    copy->number = S("K/kopia");
    ASSERT_TRUE(KeoBFInstance()->StoreCopiedKeo(copy));
    const TStoredRow original = RowOf("keo", source), copied = RowOf("keo", copy->Id);
    for (const char *column : {"wastecode_id", "produce", "collect", "recycle", "dispose", "community", "commune_id",
                               "communal", "communal_keo_type", "is_ex", "ex_description"})
        EXPECT_EQ(copied.value(S(column)), original.value(S(column))) << column;
    // A second copy of the number is no card.
    const TKeoPtr again = KeoBFInstance()->CopyKeoHeader(*listed(source));
    again->number = S("K/kopia");
    EXPECT_FALSE(KeoBFInstance()->StoreCopiedKeo(again));
    EXPECT_EQ(again->Id, 0);
}

} // namespace
