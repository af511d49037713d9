/*
 * Checks the KEO facade, the data layer beneath it and the register lock by seeding rows, calling
 * them, and comparing returned beans or stored columns with what was seeded. In KeoServices,
 * CardRow and EntryRow write rows by SQL, while Card, NewEntry and NewPartNr make beans for the
 * calls; Column and IdsOf turn the results into values that are easy to compare. Rows that others
 * refer to are inserted first, since their ids go into the later statements. The tests share the
 * working context and the cached bean lists, and some fill a list to see whether a call uses or
 * replaces its beans. KeoLock works on a department bean and a captured message function, and puts
 * both back afterwards.
 */
#include "../data/BasicsFixture.h"

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "ContextServicesUnit.h"
#include "DataServicesUnit.h"
#include "KeoBFUnit.h"
#include "KeoServicesUnit.h"
#include "LockKeoBAUnit.h"
#include "MainServicesUnit.h"

#include <QDate>

namespace {

// The register of the sample department in 2024, reached through the KEO facade.
class KeoServices : public BasicsTest
{
protected:
    int PeriodId() const { return WorkingContext().CurrentPeriod->Id; }
    int WasteCode(int nth = 0)
    {
        // Ordering by id keeps the meaning of an index fixed, so WasteCode(1) names the same code
        // whenever it is called and differs from the default WasteCode(0).
        return int(
            db.Scalar(QStringLiteral("SELECT \"id\" FROM \"wastecode\" ORDER BY \"id\" ROWS %1 TO %1").arg(nth + 1)));
    }
    // A card of the department; with a commune, the KEOK card of that commune.
    int CardRow(int wastecode = 0, int keokCommune = 0, int department = DepartmentId)
    {
        return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"communal\", \"communal_keo_type\", \"commune_id\", "
                                     "\"is_ex\", \"deleted\") VALUES ({id}, 'K/{id}', %1, %2, %3, %4, %5, %6, 0, 0)")
                          .arg(department)
                          .arg(PeriodId())
                          .arg(wastecode ? wastecode : WasteCode())
                          .arg(keokCommune ? -1 : 0)
                          .arg(keokCommune ? 2 : 0)
                          .arg(keokCommune ? QString::number(keokCommune) : QStringLiteral("NULL")));
    }
    // Holds the id, department and period but nothing else of the row, so a test that needs a
    // field such as initial_mass sets it on the bean. An id of 0 makes a card that has not been
    // saved yet.
    TKeoPtr Card(int id)
    {
        auto card = std::make_shared<TKeo>();
        card->Id = id;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        return card;
    }
    // An entry row of the card, dated 10 May unless `pairs` (further
    // "column=value" pairs) give a date.
    int EntryRow(int card, int type, const QStringList &pairs = {})
    {
        // The date is kept apart from the other columns because the INSERT below already names it.
        // Adding it to the list would name the column twice, which SQL refuses.
        QString columns, values, date = QStringLiteral("'2024-05-10'");
        for (const QString &pair : pairs) {
            if (pair.startsWith(QStringLiteral("date="))) {
                date = pair.section(QLatin1Char('='), 1);
                continue;
            }
            // The name ends at the first equals sign and the rest is the value, pasted in as SQL.
            // A text or a date therefore brings its own quotes, as in date='2024-03-05', while
            // numbers and NULL are written bare.
            columns += QStringLiteral(", \"") + pair.section(QLatin1Char('='), 0, 0) + QLatin1Char('"');
            values += QStringLiteral(", ") + pair.section(QLatin1Char('='), 1);
        }
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                     "\"connected_type\"%1) VALUES ({id}, %2, %3, %4, 0%5)")
                          .arg(columns)
                          .arg(card)
                          .arg(type)
                          .arg(date)
                          .arg(values));
    }
    // A column of an entry row as text, "NULL" for none.
    QString Column(int entry, const char *column, const char *table = "keo_element")
    {
        // The cast gives the database's own text form, so the expected values spell out the scale:
        // a mass of 3 reads as 3.000000000000000. COALESCE turns a missing value into a word that
        // can be compared.
        return db.ScalarText(
            QStringLiteral("SELECT COALESCE(CAST(\"%1\" AS VARCHAR(60)), 'NULL') FROM \"%2\" WHERE \"id\"=%3")
                .arg(QLatin1StringView(column), QLatin1StringView(table))
                .arg(entry));
    }
    TNewKeoElementPtr NewEntry(int card, int type)
    {
        // The id stays 0, which makes a save insert the entry; tests that want an update set the
        // id of an existing row. The date is 1 June, unlike the 10 May of EntryRow.
        auto entry = std::make_shared<TNewKeoElement>();
        entry->keo = Card(card);
        entry->type = type;
        entry->date = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
        return entry;
    }
    TNewPartNrPtr NewPartNr(const QString &name, int methodType)
    {
        // The id stays 0 until a save stores the part number. The method type is what later
        // decides the type given to the produced entries.
        auto part = std::make_shared<TNewPartNr>();
        part->name = name;
        part->method_type = methodType;
        part->date = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
        part->department = Context().CurrentDepartment;
        part->period = Context().CurrentPeriod;
        return part;
    }
};

TEST_F(KeoServices, BalanceIsProducedAndReceivedLessProcessedAndTransferred)
{
    const int card = CardRow();
    // 5 produced and 2 received, less 3 processed and 1 transferred, leaves 3. The deleted entry
    // of 100 and the card's initial mass of 50 are there to show that neither enters the balance.
    EntryRow(card, 1, {"produced_mass=5"});
    EntryRow(card, 9, {"received_mass=2"});
    EntryRow(card, 4, {"manage_mass=3"});
    EntryRow(card, 7, {"given_mass=1"});
    EntryRow(card, 1, {"produced_mass=100", "deleted=-1"});
    db.Execute(QStringLiteral("UPDATE \"keo\" SET \"initial_mass\"=50 WHERE \"id\"=%1").arg(card));

    EXPECT_DOUBLE_EQ(KeoBFInstance()->CardBalance(*Card(card)), 3.0);
    // A card without entries has a balance of 0, so a sum over no rows must not come out as an
    // error.
    EXPECT_DOUBLE_EQ(KeoBFInstance()->CardBalance(*Card(CardRow())), 0.0);
}

// One entry of 4 Mg per case: the group it falls into on a KEO or a KEOK
// card, and nothing in the other groups.
TEST_F(KeoServices, SynchronisedEntriesCountInTheGroupOfTheirType)
{
    struct Case
    {
        bool keok;
        int type;
        const char *mass;
        QStringList more;
        // The loop asks for groups 0 to 3, so -1 matches none of them and the case expects a mass
        // and a count of 0 everywhere.
        int group; // -1: none
    };
    // Types 10 and 1 swap places between the two sorts of card: 10 counts as generated only on a
    // KEOK card, 1 only on a KEO card. The last two cases fail on the synchronisation flag and on
    // the deleted flag.
    const Case cases[] = {
        {false, 9, "received_mass", {}, TKeoDB::egReceived},
        {false, 21, "received_mass", {}, TKeoDB::egReceived},
        {false, 1, "produced_mass", {}, TKeoDB::egGenerated},
        {false, 22, "given_mass", {}, TKeoDB::egTransferred},
        {false, 3, "manage_mass", {}, TKeoDB::egProcessed},
        {false, 10, "community_mass", {}, -1},
        {true, 10, "community_mass", {}, TKeoDB::egGenerated},
        {true, 1, "produced_mass", {}, -1},
        {true, 8, "given_mass", {}, TKeoDB::egTransferred},
        {false, 9, "received_mass", {"bdo_synchronized=0"}, -1},
        {false, 9, "received_mass", {"bdo_synchronized=-1", "deleted=-1"}, -1},
    };
    TKeoDB keoDb;
    for (const Case &c : cases) {
        const TKeoPtr card = Card(CardRow());
        QStringList pairs{QLatin1StringView(c.mass) + QStringLiteral("=4")};
        // Extra pairs replace the default flag and do not add to it, so a case with its own pairs
        // must name bdo_synchronized itself. Otherwise the entry might be left out for a reason
        // the case does not mean to test.
        pairs << (c.more.isEmpty() ? QStringList{"bdo_synchronized=-1"} : c.more);
        EntryRow(card->Id, c.type, pairs);
        // Each entry is asked for in all four groups, which also shows an entry that is counted
        // twice. Mass and count come from separate calls and are checked separately.
        for (int group = 0; group < 4; ++group) {
            SCOPED_TRACE(QStringLiteral("keok %1, type %2 %3, group %4")
                             .arg(c.keok)
                             .arg(c.type)
                             .arg(c.more.join(QLatin1Char(' ')))
                             .arg(group)
                             .toStdString());
            const double mass =
                c.keok ? keoDb.SumSynchronizedKeokMass(*card, group) : keoDb.SumSynchronizedKeoMass(*card, group);
            const int count = c.keok ? keoDb.CountSynchronizedKeokEntries(*card, group)
                                     : keoDb.CountSynchronizedKeoEntries(*card, group);
            EXPECT_DOUBLE_EQ(mass, group == c.group ? 4.0 : 0.0);
            EXPECT_EQ(count, group == c.group ? 1 : 0);
        }
    }
}

TEST_F(KeoServices, VerificationOfKeokCardLeavesTheGeneratedFigures)
{
    const TKeoPtr card = Card(CardRow());
    card->initial_mass = 7;
    // One card carries both the community entry and the KEO entries, so the two verifications must
    // pick their own out of the same rows.
    EntryRow(card->Id, 10, {"community_mass=6", "bdo_synchronized=-1", "entry_status=3"});
    EntryRow(card->Id, 1, {"produced_mass=2", "produced_type=2", "bdo_synchronized=-1", "entry_status=1"});
    EntryRow(card->Id, 7, {"given_mass=1", "bdo_synchronized=-1"}); // no local transfer card
    EntryRow(card->Id, 12, {"received_mass=1"});

    TKeoVerify keo;
    keo.keo = card;
    KeoBFInstance()->FillKeoVerification(keo);
    EXPECT_EQ(keo.produced_count, 1);
    EXPECT_DOUBLE_EQ(keo.produced_mass, 2);
    // The only produced entry has produced_type 2, so its whole mass of 2 also appears as the
    // services mass.
    EXPECT_DOUBLE_EQ(keo.produced_services_mass, 2);
    EXPECT_EQ(keo.given_count, 1);
    // The type 10 entry on the card is not reported here; the KEOK verification further down
    // counts it with its mass of 6.
    EXPECT_EQ(keo.communal_collected_count, 0);
    EXPECT_EQ(keo.cannot_be_sent, 1); // the type-12 entry only
    EXPECT_EQ(keo.add_errors, 1);
    EXPECT_EQ(keo.to_send, 1);
    // The initial mass comes from the bean set above, since the card's row was not given one.
    EXPECT_DOUBLE_EQ(keo.initial_mass, 7);

    TKeoVerify keok;
    keok.keo = card;
    // The value 99 is planted because no seeded row could produce it. If the KEOK verification
    // reset or recalculated one of these fields, the 99 would be gone; a start value of 0 would
    // not show a reset.
    keok.produced_count = 99;
    keok.produced_mass = 99;
    keok.produced_services_mass = 99;
    keok.cannot_be_sent = 99;
    KeoBFInstance()->FillKeokVerification(keok);
    EXPECT_EQ(keok.communal_collected_count, 1);
    EXPECT_DOUBLE_EQ(keok.communal_collected_mass, 6);
    EXPECT_EQ(keok.produced_count, 99);
    EXPECT_DOUBLE_EQ(keok.produced_mass, 99);
    EXPECT_DOUBLE_EQ(keok.produced_services_mass, 99);
    EXPECT_EQ(keok.cannot_be_sent, 99);
}

// A processing entry with a new part number: the part number is stored first
// and the produced entries of the batch follow it, of type 3 when processed
// in an installation and 4 outside one.
TEST_F(KeoServices, NewEntryStoresItsNewPartNumberAndTheProducedEntriesFollowIt)
{
    // Both method types run through the same steps on a card of their own: 0 must give the
    // produced entries type 3, and 1 must give them type 4.
    for (const int methodType : {0, 1}) {
        SCOPED_TRACE(methodType);
        const int card = CardRow();
        const int storedProduced = EntryRow(card, 1, {"produced_mass=2", "produced_type=1"});
        // One produced entry already has a row and the other has none, so a single save has to
        // update the first and insert the second. Both beans go into the same list below.
        auto stored = NewEntry(card, 1);
        stored->Id = storedProduced;
        stored->produced_mass = 2;
        auto fresh = NewEntry(card, 1);
        fresh->produced_mass = 1;
        auto entry = NewEntry(card, 4);
        entry->manage_mass = 3;
        entry->part_nr = NewPartNr(QStringLiteral("Partia 00%1").arg(methodType + 1), methodType);
        entry->produced_entries = {stored, fresh};
        entry->Modified = true;

        KeoBFInstance()->StoreKeoElement(entry);

        // The save writes the new ids back into the beans. They are asserted first because the
        // column reads below look the rows up by them.
        const int part = entry->part_nr->Id;
        ASSERT_GT(part, 0);
        ASSERT_GT(entry->Id, 0);
        ASSERT_GT(fresh->Id, 0);
        EXPECT_EQ(Column(part, "name", "part_nr"), QStringLiteral("Partia 00%1").arg(methodType + 1));
        EXPECT_EQ(Column(entry->Id, "part_nr_id"), QString::number(part));
        EXPECT_EQ(Column(entry->Id, "manage_mass"), QStringLiteral("3.000000000000000"));
        const QString producedType = methodType ? QStringLiteral("4") : QStringLiteral("3");
        // The existing row began with produced_type 1 and no part number, so both columns must
        // have been written for it too, not only for the inserted entry.
        for (const int produced : {storedProduced, fresh->Id}) {
            EXPECT_EQ(Column(produced, "part_nr_id"), QString::number(part));
            EXPECT_EQ(Column(produced, "produced_type"), producedType);
        }
        // The bean has to agree with its row after the save, or a later save of the same bean
        // could write the old type back.
        EXPECT_EQ(fresh->produced_type, producedType.toInt());
        EXPECT_FALSE(entry->Modified);
        EXPECT_EQ(Column(fresh->Id, "deleted"), QStringLiteral("0"));
    }
}

// When one produced entry cannot be stored, nothing of the save stays: no
// part number, no entry, and the beans keep the ids they had, so the next
// save inserts them again.
TEST_F(KeoServices, FailedProducedEntryLeavesNothingOfTheSave)
{
    const int card = CardRow();
    auto missing = NewEntry(card, 1);
    // The id makes the save treat this bean as an update, and the update finds no row to change.
    // That is what makes the save fail.
    missing->Id = 999999; // no such row
    auto fresh = NewEntry(card, 1);
    auto entry = NewEntry(card, 4);
    entry->part_nr = NewPartNr(QStringLiteral("Partia 009"), 0);
    // The entry that can be stored stands first. A save that works through the list in order has
    // then already inserted a row when the second one fails, and that row has to be undone as
    // well.
    entry->produced_entries = {fresh, missing};
    const qint64 entriesBefore = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"keo_element\""));

    // The text is a general prefix followed by the reason from the failed update, so the test also
    // shows that the error reaches the caller and is not swallowed.
    EXPECT_EQ(ErrorOf([&] { KeoBFInstance()->StoreKeoElement(entry); }),
              QStringLiteral("Błąd zapisu danych: Zapisywany rekord nie istnieje w bazie danych."));

    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"part_nr\" WHERE \"name\"='Partia 009'")), 0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"keo_element\"")), entriesBefore);
    // A bean that kept an id from the undone save would be taken for an existing row next time,
    // and the update would fail in the same way. The produced type has to go back to 0 along with
    // the ids.
    EXPECT_EQ(entry->Id, 0);
    EXPECT_EQ(entry->part_nr->Id, 0);
    EXPECT_EQ(fresh->Id, 0);
    EXPECT_EQ(fresh->produced_type, 0);
}

// The register screens keep the processing method type, the landfill flag and
// the dry communal mass in the row; a save from the BDO screens leaves them.
TEST_F(KeoServices, UpdateKeepsWhatOnlyTheRegisterScreensWrite)
{
    const int card = CardRow();
    // Seeds the columns that the save must leave alone beside manage_mass, the one that is
    // changed. Each has a value of its own, so overwriting it with NULL or 0 would be seen.
    const int id =
        EntryRow(card, 4, {"manage_mass=3", "method_type=1", "landfill=-1", "dry_community_mass=2.5", "connected=-1"});
    // Only the id is set; the load fills the rest. Saving a bean that had not been loaded would
    // compare nothing useful, since its other fields would still be defaults.
    auto entry = std::make_shared<TNewKeoElement>();
    entry->Id = id;
    KeoBFInstance()->LoadKeoElement(*entry);
    // The loaded entry must know its card, because the save writes the bean back and keo_id is
    // checked afterwards.
    ASSERT_TRUE(entry->keo);
    EXPECT_EQ(entry->keo->Id, card);
    entry->manage_mass = 4;

    KeoBFInstance()->StoreKeoElement(entry);

    EXPECT_EQ(Column(id, "manage_mass"), QStringLiteral("4.000000000000000"));
    EXPECT_EQ(Column(id, "method_type"), QStringLiteral("1"));
    EXPECT_EQ(Column(id, "landfill"), QStringLiteral("-1"));
    EXPECT_EQ(Column(id, "dry_community_mass"), QStringLiteral("2.500000000000000"));
    EXPECT_EQ(Column(id, "connected"), QStringLiteral("-1"));
    EXPECT_EQ(Column(id, "keo_id"), QString::number(card));
    EXPECT_NE(Column(id, "modified_at"), QStringLiteral("NULL"));
}

// An entry loaded, its mass changed and stored again (as the BDO linking
// flows do) keeps every row that hangs on it; the produced entries of a
// processing entry follow its part number.
TEST_F(KeoServices, EntryReadAndStoredAgainKeepsWhatHangsOnIt)
{
    const int card = CardRow();
    // Joins the columns into one text so that a whole row is compared at once. In SQL a NULL in
    // one part makes the joined text NULL and would hide changes in the others, so partNr gives a
    // value to each column listed here.
    const QString partRow = QStringLiteral("SELECT \"name\" || '|' || CAST(\"date\" AS DATE) || '|' || "
                                           "\"department_id\" || '|' || \"period_id\" || '|' || \"method_type\" || "
                                           "'|' || \"processing_type\" FROM \"part_nr\" WHERE \"id\"=%1");
    const QString abroadRow =
        QStringLiteral("SELECT \"bdo_country_id\" || '|' || \"city\" || '|' || \"postal_code\" || '|' || \"street\" "
                       "|| '|' || \"house_nr\" || '|' || \"flt_nr\" || '|' || \"transport_type\" || '|' || "
                       "\"is_recycling\" FROM \"keo_element_abroad\" WHERE \"id\"=%1");
    // The name contains the row's own id, so each part number differs and a check can rebuild the
    // name from the id alone, as with "Partia 0%1".
    const auto partNr = [&](int methodType) {
        return Insert(QStringLiteral("INSERT INTO \"part_nr\" (\"id\", \"name\", \"date\", \"department_id\", "
                                     "\"period_id\", \"method_type\", \"processing_type\") VALUES ({id}, "
                                     "'Partia 0{id}', '2024-05-10', %1, %2, %3, 1)")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(methodType));
    };

    // Each case runs in a fixed order: make seeds the rows and returns the entry's id, loaded
    // looks at the bean, the loop sets the mass and saves, and check looks at the rows.
    struct Case
    {
        const char *name;
        const char *mass; // the column of the entry's mass
        // A pointer to the mass member, so one loop can change produced_mass, manage_mass,
        // given_mass or received_mass. It has to name the same quantity as the column in mass.
        double TNewKeoElement::*changed;
        std::function<int()> make;                          // the entry's id
        std::function<void(int entry)> check;               // the rows after the save
        std::function<void(const TNewKeoElement &)> loaded; // the bean after the load
    };
    // The lambdas capture these by reference: make fills them, and loaded and check read them in
    // the same turn. The second case overwrites part and partBefore, so a case must be finished
    // before the next make runs.
    int part = 0, abroad = 0, contrahent = 0, place = 0;
    std::vector<int> produced;
    QString partBefore, abroadBefore;
    const Case cases[] = {
        {"produced entry of a part number", "produced_mass", &TNewKeoElement::produced_mass,
         [&] {
             part = partNr(0);
             partBefore = db.ScalarText(partRow.arg(part));
             return EntryRow(card, 1,
                             {"produced_mass=2", "produced_type=3", QStringLiteral("part_nr_id=%1").arg(part)});
         },
         [&](int entry) {
             EXPECT_EQ(db.ScalarText(partRow.arg(part)), partBefore);
             EXPECT_EQ(Column(entry, "part_nr_id"), QString::number(part));
             EXPECT_EQ(Column(entry, "produced_type"), QStringLiteral("3"));
         },
         [&](const TNewKeoElement &e) {
             // A failed ASSERT_TRUE leaves only this lambda, which keeps the next line from using
             // a null pointer; the loop itself goes on to the save.
             ASSERT_TRUE(e.part_nr);
             EXPECT_EQ(e.part_nr->name, QStringLiteral("Partia 0%1").arg(part));
         }},
        {"processing outside an installation with its produced entries", "manage_mass", &TNewKeoElement::manage_mass,
         [&] {
             part = partNr(1);
             partBefore = db.ScalarText(partRow.arg(part));
             const QString link = QStringLiteral("part_nr_id=%1").arg(part);
             // The second produced entry lies on a card with another waste code, so the load has
             // to find it by the part number and not by the card of the processing entry.
             produced = {EntryRow(card, 1, {"produced_mass=1", "produced_type=1", link}),
                         EntryRow(CardRow(WasteCode(1)), 1, {"produced_mass=2", "produced_type=1", link})};
             // Carries the same part number but is deleted, and its id is not kept in produced.
             // The comparison of ids after the load fails if it is brought in.
             EntryRow(card, 1, {"produced_type=1", link, "deleted=-1"});
             return EntryRow(card, 4, {"manage_mass=3", "method_type=1", link});
         },
         [&](int entry) {
             EXPECT_EQ(db.ScalarText(partRow.arg(part)), partBefore);
             EXPECT_EQ(Column(entry, "method_type"), QStringLiteral("1"));
             for (const int p : produced) {
                 // Both rows were seeded with type 1. The part number has method type 1,
                 // processing outside an installation, so the save must turn them into type 4.
                 EXPECT_EQ(Column(p, "produced_type"), QStringLiteral("4")) << p;
                 EXPECT_EQ(Column(p, "part_nr_id"), QString::number(part)) << p;
             }
             // Saving the processing entry also writes its produced entries. The mass of 2 has to
             // survive that, which it does only if those beans were loaded in full.
             EXPECT_EQ(Column(produced[1], "produced_mass"), QStringLiteral("2.000000000000000"));
         },
         [&](const TNewKeoElement &e) {
             EXPECT_EQ(IdsOf(e.produced_entries), produced);
             // The produced entries must be marked as loaded too and not just hold an id, since
             // the save writes them along with the processing entry.
             for (const auto &p : e.produced_entries)
                 EXPECT_TRUE(p->Loaded);
         }},
        {"export with its abroad row", "given_mass", &TNewKeoElement::given_mass,
         [&] {
             abroad = Insert(QStringLiteral(
                 "INSERT INTO \"keo_element_abroad\" (\"id\", \"bdo_country_id\", \"city\", \"postal_code\", "
                 "\"street\", \"house_nr\", \"flt_nr\", \"transport_type\", \"is_recycling\") VALUES ({id}, 3546, "
                 "'Wien', '1010', 'Ring', '4', '2', 1, -1)"));
             // The text is taken before the load and save, so a later difference can only come
             // from them. The row is compared whole, because the save might rewrite the address
             // through the bean.
             abroadBefore = db.ScalarText(abroadRow.arg(abroad));
             return EntryRow(card, 18, {"given_mass=3", QStringLiteral("keo_element_abroad_id=%1").arg(abroad)});
         },
         [&](int entry) {
             EXPECT_EQ(db.ScalarText(abroadRow.arg(abroad)), abroadBefore);
             EXPECT_EQ(Column(entry, "keo_element_abroad_id"), QString::number(abroad));
         },
         [&](const TNewKeoElement &e) {
             ASSERT_TRUE(e.abroad);
             EXPECT_EQ(e.abroad->city.text(), QStringLiteral("Wien"));
         }},
        {"transfer to a contractor's place of business", "given_mass", &TNewKeoElement::given_mass,
         [&] {
             // The contractor is inserted before its place of business, which refers to it. The
             // entry holds both ids, and the save has to keep the pair.
             contrahent = Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\", \"company_id\", "
                                                "\"deleted\") VALUES ({id}, 'Odbiorca', %1, 0)")
                                     .arg(CompanyId));
             place = Insert(QStringLiteral("INSERT INTO \"contrah_dep\" (\"id\", \"name\", \"contrahent_id\", "
                                           "\"deleted\") VALUES ({id}, 'Baza Gniezno', %1, 0)")
                                .arg(contrahent));
             return EntryRow(card, 7,
                             {"given_mass=3", QStringLiteral("contrahent_id=%1").arg(contrahent),
                              QStringLiteral("contrahent_dep_id=%1").arg(place)});
         },
         [&](int entry) {
             EXPECT_EQ(Column(entry, "contrahent_id"), QString::number(contrahent));
             EXPECT_EQ(Column(entry, "contrahent_dep_id"), QString::number(place));
         },
         [&](const TNewKeoElement &e) {
             ASSERT_TRUE(e.contrahent_dep);
             EXPECT_EQ(e.contrahent_dep->name.text(), QStringLiteral("Baza Gniezno"));
         }},
        {"entry with a warehouse line", "received_mass", &TNewKeoElement::received_mass,
         [&] {
             // The flag is on the entry and the line is a row of its own that points back to it.
             // The check looks at the flag, which a save could reset if the bean did not carry it.
             const int entry = EntryRow(card, 9, {"received_mass=3", "has_warehouse_document_element=-1"});
             Insert(QStringLiteral("INSERT INTO \"warehouse_document_element\" (\"id\", \"keo_element_id\", "
                                   "\"deleted\") VALUES ({id}, %1, 0)")
                        .arg(entry));
             return entry;
         },
         [&](int entry) { EXPECT_EQ(Column(entry, "has_warehouse_document_element"), QStringLiteral("-1")); },
         [](const TNewKeoElement &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = c.make();
        // A new bean for each case, with only the id set, so that nothing from an earlier case can
        // stand in for what the load should bring.
        auto entry = std::make_shared<TNewKeoElement>();
        entry->Id = id;
        KeoBFInstance()->LoadKeoElement(*entry);
        EXPECT_TRUE(entry->Loaded);
        c.loaded(*entry);
        (*entry).*c.changed = 5;

        EXPECT_EQ(ErrorOf([&] { KeoBFInstance()->StoreKeoElement(entry); }), QString());

        // The mass is read from the column named in the case. It was seeded as 2 or 3, so a 5
        // proves that the save did write, and the unchanged rows in check are not just the result
        // of a save that did nothing.
        EXPECT_EQ(Column(id, c.mass), QStringLiteral("5.000000000000000"));
        c.check(id);
        EXPECT_NE(Column(id, "modified_at"), QStringLiteral("NULL"));
    }
}

TEST_F(KeoServices, DeletedEntryIsOnlyMarked)
{
    const int card = CardRow();
    const int id = EntryRow(card, 7, {"given_mass=3"});
    auto entry = NewEntry(card, 7);
    entry->Id = id;
    // The bean differs from the row on purpose: 8 against 3. A deletion must not write the other
    // fields, so the old mass has to remain in the row.
    entry->given_mass = 8;
    entry->Deleted = true;

    KeoBFInstance()->StoreKeoElement(entry);

    EXPECT_EQ(Column(id, "deleted"), QStringLiteral("-1"));
    EXPECT_EQ(Column(id, "given_mass"), QStringLiteral("3.000000000000000"));
}

TEST_F(KeoServices, CardSaveWritesMissingReferencesAsNullAndKeepsDepartmentAndPeriod)
{
    // An id of 0 makes the first save an insert. The commune and the KEOK mirror are left null and
    // the KEO mirror is set, so both ways of writing a reference are seen in one row.
    auto card = Card(0);
    card->number = QStringLiteral("K/1");
    card->wastecode = std::make_shared<TWasteCode>();
    card->wastecode->Id = WasteCode();
    card->bdo_keo = std::make_shared<TBdoKeo>();
    card->bdo_keo->Id = Insert(QStringLiteral("INSERT INTO \"bdo_keo\" (\"id\") VALUES ({id})"));

    KeoBFInstance()->StoreKeo(card);

    ASSERT_GT(card->Id, 0);
    EXPECT_EQ(Column(card->Id, "deleted", "keo"), QStringLiteral("0"));
    EXPECT_EQ(Column(card->Id, "commune_id", "keo"), QStringLiteral("NULL"));
    EXPECT_EQ(Column(card->Id, "bdo_keok_id", "keo"), QStringLiteral("NULL"));
    EXPECT_EQ(Column(card->Id, "bdo_keo_id", "keo"), QString::number(card->bdo_keo->Id));

    // Reads the row back through the data layer, which shows that the saved columns also make a
    // usable bean and not only the right text.
    const TKeoPtr read = KeoDBInstance()->LoadKeo(card->Id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->number.text(), QStringLiteral("K/1"));
    ASSERT_TRUE(read->bdo_keo); // not cached: a bean holding the id
    EXPECT_EQ(read->bdo_keo->Id, card->bdo_keo->Id);

    // Three references are cleared before the second save, with different results: the BDO card is
    // written as NULL, while the department and the period keep the values in the row. A null
    // there does not move the card out of its register.
    card->bdo_keo = nullptr;
    card->department = nullptr;
    card->period = nullptr;
    card->initial_mass = 2.5;
    KeoBFInstance()->StoreKeo(card);
    EXPECT_EQ(Column(card->Id, "bdo_keo_id", "keo"), QStringLiteral("NULL"));
    EXPECT_EQ(Column(card->Id, "department_id", "keo"), QString::number(DepartmentId));
    EXPECT_EQ(Column(card->Id, "period_id", "keo"), QString::number(PeriodId()));

    db.Execute(QStringLiteral("UPDATE \"keo\" SET \"deleted\"=-1 WHERE \"id\"=%1").arg(card->Id));
    // A card marked as deleted is not found in the database, although LoadKeo had read the same
    // row before.
    EXPECT_FALSE(KeoDBInstance()->KeoById(card->Id));
    auto cached = std::make_shared<TKeo>();
    cached->Id = card->Id;
    // The row is still deleted, so getting this very bean back shows that KeoById looks through
    // the cached cards and accepts a match without asking the database about it.
    CachedList<TKeo>(clkCommunalKeoCards2).push_back(cached);
    EXPECT_EQ(KeoDBInstance()->KeoById(card->Id), cached);
}

// An entry linked to a BDO entry of a transfer card takes the card's day of
// transport; one without a transport date keeps its own, and so do the
// entries of other departments and periods. The count is of the entries
// whose date changed.
TEST_F(KeoServices, EntryDatesFollowTheTransportDatesOfTheirTransferCards)
{
    const int card = CardRow();
    // The date is pasted in as SQL, so callers pass it with quotes or as a bare NULL.
    const QString kpo = QStringLiteral("INSERT INTO \"bdo_kpo\" (\"id\", \"company_id\", \"transport_date\") "
                                       "VALUES ({id}, %1, %2)");
    const int transported = Insert(kpo.arg(CompanyId).arg(QStringLiteral("'2024-03-05 14:30:00'")));
    const int notYet = Insert(kpo.arg(CompanyId).arg(QStringLiteral("NULL")));
    const QString bdoEntry =
        QStringLiteral("INSERT INTO \"bdo_keo_element\" (\"id\", \"bdo_kpo_id\") VALUES ({id}, %1)");
    // Each call makes a BDO entry of its own on the given transfer card and hangs a register entry
    // on it. Several register entries can thus share one transfer card without sharing a BDO
    // entry.
    const auto linked = [&](int onCard, int kpoRow, const QStringList &more = {}) {
        return EntryRow(onCard, 7,
                        QStringList{QStringLiteral("bdo_keo_element_id=%1").arg(Insert(bdoEntry.arg(kpoRow)))} + more);
    };
    const int moved = linked(card, transported);
    const int kept = linked(card, notYet);
    const int unlinked = EntryRow(card, 7);
    // Linked to the same card but already on 5 March. It ends with the right date yet is not
    // counted, so the expected count is 1 and not 2.
    const int alreadyThere = linked(card, transported, {QStringLiteral("date='2024-03-05'")});
    const int deletedEntry = linked(card, transported, {QStringLiteral("deleted=-1")});
    const int otherDepartment = linked(CardRow(0, 0, DepartmentRow()), transported);
    // Selects from the period table to take the id of some period other than the current one,
    // whichever the sample data offers. The card is in the current department, so only its period
    // keeps the entry out.
    const int otherPeriodCard = Insert(
        QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                       "\"wastecode_id\", \"communal\", \"deleted\") SELECT {id}, 'K/{id}', %1, \"id\", %2, 0, 0 "
                       "FROM \"period\" WHERE \"id\"<>%3 ROWS 1")
            .arg(DepartmentId)
            .arg(WasteCode())
            .arg(PeriodId()));
    const int otherPeriod = linked(otherPeriodCard, transported);

    EXPECT_EQ(KeoBFInstance()->SetEntryDatesToTransportDates(*Context().CurrentDepartment, *Context().CurrentPeriod),
              1);

    // The transport took place at 14:30, but an entry date is a day, so the time part must come
    // out as midnight.
    EXPECT_EQ(Column(moved, "date"), QStringLiteral("2024-03-05 00:00:00.0000"));
    EXPECT_EQ(Column(alreadyThere, "date"), QStringLiteral("2024-03-05 00:00:00.0000"));
    for (const int untouched : {kept, unlinked, deletedEntry, otherDepartment, otherPeriod})
        EXPECT_EQ(Column(untouched, "date"), QStringLiteral("2024-05-10 00:00:00.0000")) << untouched;
}

// The local entries behind a BDO transfer card: through a BDO KEO or KEOK
// entry of the right kind, live, of the department's live cards.
TEST_F(KeoServices, EntriesBehindTransferCardsAreFoundThroughTheirBdoEntries)
{
    // The card column is a parameter because a BDO entry names its transfer card by its BDO id in
    // kpo_id or in kpok_id. The element type tells the kinds apart: 1 for the transfers here, 3
    // for the collected entry.
    const auto bdoEntry = [this](const char *table, int elementType, const char *cardColumn, const QString &card,
                                 const QString &bdoId = {}) {
        return Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"element_type\", \"%2\", \"bdo_id\") VALUES "
                                     "({id}, %3, '%4', '%5')")
                          .arg(QLatin1StringView(table), QLatin1StringView(cardColumn))
                          .arg(elementType)
                          .arg(card, bdoId));
    };
    const int card = CardRow();
    const int transferred = EntryRow(
        card, 7,
        {QStringLiteral("bdo_keo_element_id=%1").arg(bdoEntry("bdo_keo_element", 1, "kpo_id", "KPO-1", "E-1"))});
    // Refers to the same card KPO-1 through a KEOK entry. The search has to join both BDO tables,
    // and the expected list holds the two ids in the order they were inserted.
    const int transferredKeok = EntryRow(
        card, 7, {QStringLiteral("bdo_keok_element_id=%1").arg(bdoEntry("bdo_keok_element", 1, "kpo_id", "KPO-1"))});
    // Same transfer card with element type 3, so it must appear in the collected search and be
    // absent from the transfer search.
    const int collected = EntryRow(
        card, 9, {QStringLiteral("bdo_keo_element_id=%1").arg(bdoEntry("bdo_keo_element", 3, "kpo_id", "KPO-1"))});
    EntryRow(
        card, 7,
        {QStringLiteral("bdo_keo_element_id=%1").arg(bdoEntry("bdo_keo_element", 1, "kpo_id", "KPO-1")), "deleted=-1"});
    const int kpok = EntryRow(
        card, 7, {QStringLiteral("bdo_keok_element_id=%1").arg(bdoEntry("bdo_keok_element", 1, "kpok_id", "KPOK-1"))});
    // This department has a live entry on KPO-1 as well. It must be missing when no department is
    // passed, and be the only result when this one is passed.
    const int otherDepartment = DepartmentRow();
    const int elsewhere =
        EntryRow(CardRow(0, 0, otherDepartment), 7,
                 {QStringLiteral("bdo_keo_element_id=%1").arg(bdoEntry("bdo_keo_element", 1, "kpo_id", "KPO-1"))});

    TKeoBF &keo = *KeoBFInstance();
    const TNewKeoElementList found = keo.FindTransferEntriesOfKpo(QStringLiteral("KPO-1"));
    EXPECT_EQ(IdsOf(found), (std::vector<int>{transferred, transferredKeok}));
    ASSERT_TRUE(found[0]->keo);
    EXPECT_EQ(found[0]->keo->Id, card);
    EXPECT_EQ(found[0]->type, 7);
    EXPECT_EQ(IdsOf(keo.FindCollectedEntriesOfKpo(QStringLiteral("KPO-1"))), std::vector<int>{collected});
    EXPECT_EQ(IdsOf(keo.FindTransferEntriesOfKpok(QStringLiteral("KPOK-1"))), std::vector<int>{kpok});
    // Only the first BDO entry was given the id E-1; the others have an empty one. The search by
    // entry therefore finds one row where the search by card finds two.
    EXPECT_EQ(IdsOf(keo.FindEntriesByBdoKeoEntry(QStringLiteral("E-1"))), std::vector<int>{transferred});
    auto department = std::make_shared<TDepartment>();
    department->Id = otherDepartment;
    EXPECT_EQ(IdsOf(keo.FindTransferEntriesOfKpo(QStringLiteral("KPO-1"), department)), std::vector<int>{elsewhere});
}

TEST_F(KeoServices, StartUpQuestionsAskTheCurrentDepartmentAndPeriod)
{
    // Puts the KEO answers behind ContextServices, which the questions below go through. It has to
    // come before the first question, and the matching uninstall at the end takes the answers away
    // again for later tests.
    InstallKeoServices();
    EXPECT_FALSE(ContextServices().HasLocalKpoCards());
    EXPECT_FALSE(ContextServices().HasTransportKpoCards());
    EXPECT_EQ(ContextServices().CountLocalCommunalCards(), 0);

    const QString kpo = QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"department_id\", \"period_id\", \"kpo_type\", "
                                       "\"deleted\") VALUES ({id}, %1, %2, %3, 0)");
    // The transport card, type 2, is added first and must change only the transport answer. The
    // card of type 1 that follows then changes the other, so the two questions are shown to be
    // independent.
    Insert(kpo.arg(DepartmentId).arg(PeriodId()).arg(2));
    EXPECT_FALSE(ContextServices().HasLocalKpoCards());
    EXPECT_TRUE(ContextServices().HasTransportKpoCards());
    Insert(kpo.arg(DepartmentId).arg(PeriodId()).arg(1));
    EXPECT_TRUE(ContextServices().HasLocalKpoCards());

    // CardRow without a commune gives a card that is not communal, so the update turns it into one
    // with communal_keo_type 1. CardRow with a commune writes type 2, which is not counted.
    const int communal = CardRow();
    db.Execute(
        QStringLiteral("UPDATE \"keo\" SET \"communal\"=-1, \"communal_keo_type\"=1 WHERE \"id\"=%1").arg(communal));
    CardRow(0, 501); // a KEOK card is not a local communal card
    EXPECT_EQ(ContextServices().CountLocalCommunalCards(), 1);
    UninstallKeoServices();
}

TEST_F(KeoServices, CopiedHeaderTakesTheExFlagOfTheBdoCard)
{
    TKeo source;
    source.Id = 77;
    source.number = QStringLiteral("K/1");
    source.department = Context().CurrentDepartment;
    source.period = Context().CurrentPeriod;
    source.produce = true;
    source.communal_keo_type = 2;
    // The card's own flag and text contradict those of the BDO card, so the copy shows which of
    // the two was taken.
    source.is_ex = false;
    source.ex_description = QStringLiteral("own");
    source.bdo_keo = std::make_shared<TBdoKeo>();
    source.bdo_keo->is_ex = true;
    source.bdo_keo->ex_description = QStringLiteral("bdo");

    const TKeoPtr copy = KeoBFInstance()->CopyKeoHeader(source);

    // The copy is a new card: it gets no id and does not keep the link to the BDO card, although
    // it takes the Ex data from it. Keeping either would tie two cards to one record.
    EXPECT_EQ(copy->Id, 0);
    EXPECT_EQ(copy->number.text(), QStringLiteral("K/1"));
    EXPECT_EQ(copy->department, source.department);
    EXPECT_TRUE(copy->produce);
    EXPECT_EQ(copy->communal_keo_type, 2);
    EXPECT_TRUE(copy->is_ex);
    EXPECT_EQ(copy->ex_description, QStringLiteral("bdo"));
    EXPECT_FALSE(copy->bdo_keo);
}

// ---------------------------------------------------------------- lists

// The card's list shows what BDO holds of a linked entry: its mass and card
// number, the transport date of the transfer card of its own kind first, and
// the first commune that is set.
TEST_F(KeoServices, CardEntryListShowsTheBdoFiguresOfLinkedEntries)
{
    const auto commune = [this](int kind) {
        return int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"adm_commune\" WHERE \"kind\"=%1").arg(kind)));
    };
    const auto communeName = [this](int id) {
        return db.ScalarText(QStringLiteral("SELECT \"name\" FROM \"adm_commune\" WHERE \"id\"=%1").arg(id));
    };
    const int urbanRural = commune(3), urban = commune(1);
    // The date comes with its own quotes, and a commune of 0 is written as NULL so that a transfer
    // card can leave the commune to the other one.
    const auto transferCard = [this](const char *table, const char *date, int isEx, int communeId) {
        return Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"company_id\", \"transport_date\", \"is_ex\", "
                                     "\"commune_id\") VALUES ({id}, %2, %3, %4, %5)")
                          .arg(QLatin1StringView(table))
                          .arg(CompanyId)
                          .arg(QLatin1StringView(date))
                          .arg(isEx)
                          .arg(communeId ? QString::number(communeId) : QStringLiteral("NULL")));
    };
    // An entry can hang on a KPO card and a KPOK card at once, and 0 leaves one out. Tests use
    // this to see which card is asked first for the date and for the commune.
    const auto bdoEntry = [this](const char *table, const char *bdoId, double mass, const char *cardNumber, int kpo,
                                 int kpok) {
        return Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"bdo_id\", \"mass\", \"card_number\", "
                                     "\"bdo_kpo_id\", \"bdo_kpok_id\") VALUES ({id}, '%2', %3, '%4', %5, %6)")
                          .arg(QLatin1StringView(table), QLatin1StringView(bdoId))
                          .arg(mass)
                          .arg(QLatin1StringView(cardNumber))
                          .arg(kpo ? QString::number(kpo) : QStringLiteral("NULL"))
                          .arg(kpok ? QString::number(kpok) : QStringLiteral("NULL")));
    };
    const int kpo = transferCard("bdo_kpo", "'2024-03-05 10:00:00'", -1, urban);
    const int kpok = transferCard("bdo_kpok", "'2024-04-07 10:00:00'", 0, urbanRural);
    // A stored date of 30 December 1899 counts as no transport date, and this card has no commune
    // either. An entry linked to it must take both from its KPO card.
    const int untransported = transferCard("bdo_kpok", "'1899-12-30 00:00:00'", 0, 0);
    const int card = CardRow();
    // Linked to a KPO card of 5 March and a KPOK card of 7 April. As a KEO entry it takes the date
    // of the KPO card, but the commune of the KPOK card.
    const int keoLinked = EntryRow(
        card, 7,
        {"given_mass=9",
         QStringLiteral("bdo_keo_element_id=%1").arg(bdoEntry("bdo_keo_element", "KE-1", 2.5, "KPO/1", kpo, kpok))});
    const int keokLinked =
        EntryRow(card, 9,
                 {"received_mass=9", "date='2024-05-09'",
                  QStringLiteral("bdo_keok_element_id=%1")
                      .arg(bdoEntry("bdo_keok_element", "KK-1", 1.5, "KPOK/1", kpo, untransported))});
    const int pgoOnly = EntryRow(
        card, 2,
        {"received_mass=4", QStringLiteral("pgo_commune_id=%1").arg(urbanRural), "date='2024-05-11'", "kpo_id=NULL"});
    EntryRow(card, 2, {"deleted=-1"});

    const TNewKeoElementList list = KeoBFInstance()->ListCardEntries(*Card(card));

    // The entries are listed by date, 9, 10 and 11 May, while the rows were inserted with the
    // entry of 10 May first. The deleted entry is missing.
    ASSERT_EQ(IdsOf(list), (std::vector<int>{keokLinked, keoLinked, pgoOnly}));
    const TNewKeoElement &keo = *list[1];
    EXPECT_EQ(keo.bdo_ids, QStringLiteral("KE-1"));
    // The row itself says 9, and the BDO mass of 2.5 is shown in its place. It appears as both
    // given and received mass, and so does the card number.
    EXPECT_DOUBLE_EQ(keo.given_mass, 2.5);
    EXPECT_DOUBLE_EQ(keo.received_mass, 2.5);
    EXPECT_EQ(keo.given_card.text(), QStringLiteral("KPO/1"));
    EXPECT_EQ(keo.received_card.text(), QStringLiteral("KPO/1"));
    EXPECT_EQ(keo.bdo_card_number.text(), QString());
    EXPECT_EQ(keo.date.date(), QDate(2024, 5, 10));
    EXPECT_EQ(keo.transport_date.date(), QDate(2024, 3, 5));
    EXPECT_TRUE(keo.bdo_kpo_is_ex);
    EXPECT_EQ(keo.commune_text, communeName(urbanRural) + QStringLiteral(" (miejsko-wiejska)"))
        << "the transfer card's commune of KPOK comes before that of KPO";
    ASSERT_TRUE(keo.keo);
    EXPECT_EQ(keo.keo->Id, card);

    const TNewKeoElement &keok = *list[0];
    EXPECT_EQ(keok.bdo_ids, QStringLiteral("KK-1"));
    EXPECT_DOUBLE_EQ(keok.received_mass, 1.5);
    // For a KEOK entry the card number goes into bdo_card_number, whereas a KEO entry leaves that
    // field empty and fills the given and received card instead.
    EXPECT_EQ(keok.bdo_card_number.text(), QStringLiteral("KPOK/1"));
    EXPECT_EQ(keok.transport_date.date(), QDate(2024, 3, 5)) << "a KPOK card without a transport date gives way";
    EXPECT_EQ(keok.commune_text, communeName(urban) + QStringLiteral(" (miejska)"));

    const TNewKeoElement &plain = *list[2];
    EXPECT_EQ(plain.bdo_ids, QString());
    EXPECT_DOUBLE_EQ(plain.received_mass, 4);
    EXPECT_FALSE(plain.transport_date.isValid());
    EXPECT_FALSE(plain.has_kpo);
    // Without a BDO entry the row's own mass is kept, and the commune comes from pgo_commune_id.
    // The ending in brackets follows the kind: kind 3 gives this one, kind 1 the shorter one
    // above.
    EXPECT_EQ(plain.commune_text, communeName(urbanRural) + QStringLiteral(" (miejsko-wiejska)"));
}

// Entries made by processing show the installation of their part number;
// an entry's own installation shows only for produced type 1.
TEST_F(KeoServices, CardEntryListNamesTheInstallationOfThePartNumber)
{
    AttachDataServices(Dao()); // the installations' cached list
    const auto plant = [this](const char *shortname) {
        return Insert(QStringLiteral("INSERT INTO \"plant\" (\"id\", \"department_id\", \"shortname\", \"kind\", "
                                     "\"deleted\") VALUES ({id}, %1, '%2', 0, 0)")
                          .arg(DepartmentId)
                          .arg(QLatin1StringView(shortname)));
    };
    // Each entry below gets Own as its plant, while the part number points to Sorting. The name
    // shown then tells which of the two was used, and an empty one that neither was.
    const int own = plant("Own"), processing = plant("Sorting");
    const int partNr = Insert(QStringLiteral("INSERT INTO \"part_nr\" (\"id\", \"name\", \"department_id\", "
                                             "\"period_id\", \"method_type\", \"plant_id\") VALUES "
                                             "({id}, 'P/1', %1, %2, 0, %3)")
                                  .arg(DepartmentId)
                                  .arg(PeriodId())
                                  .arg(processing));
    const int card = CardRow();
    struct Case
    {
        int type, producedType;
        bool withPartNr;
        const char *shortname;
    };
    // Produced type 1 shows the entry's own plant, also for type 3. Produced type 3 and the
    // processing type 4 show that of the part number. The transfer of type 7 shows none, even
    // though it has a part number.
    const Case cases[] = {
        {1, 1, false, "Own"},    {1, 2, false, ""}, {1, 3, true, "Sorting"},
        {4, 0, true, "Sorting"}, {7, 0, true, ""},  {3, 1, false, "Own"},
    };
    for (const Case &c : cases)
        EntryRow(
            card, c.type,
            {QStringLiteral("produced_type=%1").arg(c.producedType), QStringLiteral("plant_id=%1").arg(own),
             QStringLiteral("part_nr_id=%1").arg(c.withPartNr ? QString::number(partNr) : QStringLiteral("NULL"))});

    const TNewKeoElementList list = KeoBFInstance()->ListCardEntries(*Card(card));

    ASSERT_EQ(list.size(), std::size(cases));
    // The entries share one date and were inserted in the order of the cases, so position i of the
    // list belongs to case i.
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(
            QStringLiteral("type %1, produced type %2").arg(cases[i].type).arg(cases[i].producedType).toStdString());
        EXPECT_EQ(list[i]->plant_shortname, QString::fromUtf8(cases[i].shortname));
        EXPECT_EQ(list[i]->part_nr ? list[i]->part_nr->Id : 0, cases[i].withPartNr ? partNr : 0);
    }
    // Case 2 has a part number, so its plant must be attached as a bean too and not only appear as
    // a short name on the entry.
    ASSERT_TRUE(list[2]->part_nr->plant);
    EXPECT_EQ(list[2]->part_nr->name, QStringLiteral("P/1"));
}

// Exports: the entries linked to BDO KEO entries by date and id, then those
// linked to BDO KEOK entries; imports only the KEO-linked ones.
TEST_F(KeoServices, ExportAndImportListsTakeLinkedEntriesOfTheCurrentPeriod)
{
    const auto linked = [this](const char *table, double mass) {
        // The BDO id and the card number are built from the same row id, as in B-12 and C-12. A
        // check can then derive the expected card number from the BDO id.
        return Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"bdo_id\", \"mass\", \"card_number\") VALUES "
                                     "({id}, 'B-{id}', %2, 'C-{id}')")
                          .arg(QLatin1StringView(table))
                          .arg(mass));
    };
    // Each call inserts a new BDO entry, so no two register entries share one. The mass can be set
    // to tell the BDO figure from the row's own.
    const auto keoLink = [&](double mass = 1) {
        return QStringLiteral("bdo_keo_element_id=%1").arg(linked("bdo_keo_element", mass));
    };
    const auto keokLink = [&] { return QStringLiteral("bdo_keok_element_id=%1").arg(linked("bdo_keok_element", 1)); };
    const int country = int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"bdo_country\"")));
    const int abroad =
        Insert(QStringLiteral("INSERT INTO \"keo_element_abroad\" (\"id\", \"bdo_country_id\") VALUES ({id}, %1)")
                   .arg(country));
    const int card = CardRow();
    // Has the earliest date of all, 2 January, yet must come last. The list is not sorted by date
    // as a whole: KEO-linked entries come first, then the KEOK-linked ones.
    const int keokFirst = EntryRow(card, 18, {keokLink(), "date='2024-01-02'"});
    const int keoLate = EntryRow(card, 18, {keoLink(), "date='2024-07-01'"});
    const int keoEarly = EntryRow(
        card, 18, {keoLink(3.25), "date='2024-02-01'", QStringLiteral("keo_element_abroad_id=%1").arg(abroad)});
    EntryRow(card, 18); // not linked
    // The rows from here on each miss one condition of the export list: deleted, of another type,
    // on a deleted card or in another department. The unlinked entry above misses the BDO entry.
    EntryRow(card, 18, {keoLink(), "deleted=-1"});
    EntryRow(card, 7, {keoLink()});
    const int import = EntryRow(card, 21, {keoLink()});
    EntryRow(card, 21, {keokLink()});
    const int deletedCard = CardRow();
    EntryRow(deletedCard, 18, {keoLink()});
    db.Execute(QStringLiteral("UPDATE \"keo\" SET \"deleted\"=-1 WHERE \"id\"=%1").arg(deletedCard));
    EntryRow(CardRow(0, 0, DepartmentRow()), 18, {keoLink()});

    const TNewKeoElementList exports = KeoBFInstance()->ListExportEntries();
    ASSERT_EQ(IdsOf(exports), (std::vector<int>{keoEarly, keoLate, keokFirst}));
    const TNewKeoElement &early = *exports[0];
    // The row was inserted without a given mass, so 3.25 can only have come from the linked BDO
    // entry.
    EXPECT_DOUBLE_EQ(early.given_mass, 3.25);
    EXPECT_EQ(early.given_card.text(), QString(early.bdo_ids).replace(QLatin1Char('B'), QLatin1Char('C')));
    ASSERT_TRUE(early.abroad);
    EXPECT_EQ(early.abroad->Id, abroad);
    ASSERT_TRUE(early.abroad->country);
    EXPECT_EQ(early.abroad->country->Id, country);
    ASSERT_TRUE(early.keo);
    EXPECT_EQ(early.keo->Id, card);
    EXPECT_EQ(IdsOf(KeoBFInstance()->ListImportEntries()), std::vector<int>{import});
}

TEST_F(KeoServices, ProducedEntriesOfTransferCardsWithoutPgoCommuneAreLoaded)
{
    const int kpo =
        Insert(QStringLiteral("INSERT INTO \"bdo_kpo\" (\"id\", \"company_id\") VALUES ({id}, %1)").arg(CompanyId));
    // Inserts a BDO entry at each call, with or without the transfer card. The second form shows
    // that a link to a BDO entry is not enough; it has to lead on to a KPO card.
    const auto link = [&](bool withKpo) {
        return QStringLiteral("bdo_keo_element_id=%1")
            .arg(Insert(QStringLiteral("INSERT INTO \"bdo_keo_element\" (\"id\", \"bdo_kpo_id\") VALUES ({id}, %1)")
                            .arg(withKpo ? QString::number(kpo) : QStringLiteral("NULL"))));
    };
    const int card = CardRow();
    const int producedType2 = EntryRow(card, 1, {"produced_type=2", "produced_mass=7", link(true)});
    const int producedType5 = EntryRow(card, 1, {"produced_type=5", link(true)});
    // From here each row fails in one respect: produced type 1, no KPO card, no BDO entry, type 9,
    // deleted, or a PGO commune already set. A row that appeared in the list would point to the
    // condition that is not applied.
    EntryRow(card, 1, {"produced_type=1", link(true)});
    EntryRow(card, 1, {"produced_type=2", link(false)});
    EntryRow(card, 1, {"produced_type=2"});
    EntryRow(card, 9, {"produced_type=2", link(true)});
    EntryRow(card, 1, {"produced_type=2", link(true), "deleted=-1"});
    EntryRow(card, 1,
             {"produced_type=2", link(true),
              QStringLiteral("pgo_commune_id=%1")
                  .arg(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"adm_commune\"")))});

    const TNewKeoElementList list =
        KeoBFInstance()->ListKpoProducedEntriesWithoutPgo(*Context().CurrentDepartment, *Context().CurrentPeriod);

    ASSERT_EQ(IdsOf(list), (std::vector<int>{producedType2, producedType5}));
    // The entries come back as fully loaded beans with their masses, so a caller can change and
    // store them without losing columns.
    EXPECT_TRUE(list[0]->Loaded);
    EXPECT_DOUBLE_EQ(list[0]->produced_mass, 7);
}

// The part numbers read replace the cached beans of their ids, so a screen
// holding one sees the new name.
TEST_F(KeoServices, PartNumbersOfThePeriodAndOfOneDay)
{
    const auto partNr = [this](const char *name, const char *date, int methodType, int period) {
        return Insert(QStringLiteral("INSERT INTO \"part_nr\" (\"id\", \"name\", \"date\", \"department_id\", "
                                     "\"period_id\", \"method_type\") VALUES ({id}, '%1', %2, %3, %4, %5)")
                          .arg(QLatin1StringView(name), QLatin1StringView(date))
                          .arg(DepartmentId)
                          .arg(period)
                          .arg(methodType));
    };
    const int otherPeriod =
        int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"period\" WHERE \"id\"<>%1").arg(PeriodId())));
    const int morning = partNr("P/1", "'2024-06-03 08:00:00'", 0, PeriodId());
    // One minute before midnight still belongs to 3 June, and the part number at 00:00 on 4 June
    // does not. Together they fix both sides of the day's end.
    const int evening = partNr("P/2", "'2024-06-03 23:59:00'", 0, PeriodId());
    const int outside = partNr("P/3", "'2024-06-03 10:00:00'", 1, PeriodId());
    partNr("P/4", "'2024-06-04 00:00:00'", 0, PeriodId());
    const int otherPeriodsDay = partNr("P/5", "'2024-06-03 09:00:00'", 0, otherPeriod);

    auto stale = std::make_shared<TNewPartNr>();
    stale->Id = evening;
    stale->name = QStringLiteral("old");
    // The cache holds one of the part numbers under an old name. The others are not cached, which
    // shows what happens to ids that the list does not know.
    CachedList<TNewPartNr>(clkNewPartNrs) = {stale};

    const TNewPartNrList list =
        KeoBFInstance()->ListPartNumbers(*Context().CurrentDepartment, *Context().CurrentPeriod);
    EXPECT_EQ(list.size(), 4u);
    // The size stays 1 after reading four part numbers: the reading replaces a cached bean with
    // the same id but does not add the rest. The entry is now the same object as the one returned.
    ASSERT_EQ(CachedList<TNewPartNr>(clkNewPartNrs).size(), 1u);
    EXPECT_EQ(CachedList<TNewPartNr>(clkNewPartNrs)[0], list[1]);
    EXPECT_EQ(list[1]->name, QStringLiteral("P/2"));
    // The list outlives this test, so the bean is removed before the next calls.
    CachedList<TNewPartNr>(clkNewPartNrs).clear();

    // The day's part numbers of the department in any period.
    EXPECT_EQ(IdsOf(KeoBFInstance()->ListPartNumbersOfDay(*Context().CurrentDepartment, 0, QDate(2024, 6, 3))),
              (std::vector<int>{morning, evening, otherPeriodsDay}));
    EXPECT_EQ(IdsOf(KeoBFInstance()->ListPartNumbersOfDay(*Context().CurrentDepartment, 1, QDate(2024, 6, 3))),
              std::vector<int>{outside});
}

TEST_F(KeoServices, CommuneRecordsAndKeokCardsOfTheDepartmentAndPeriod)
{
    Dao().GetVoivodships(CachedVoivodshipList()); // read at the program's start
    // Read in id order, listed by name.
    const auto communeNamed = [this](const char *name) {
        return int(db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"adm_commune\" WHERE \"name\"='%1'")
                                 .arg(QLatin1StringView(name))));
    };
    const int last = communeNamed("Zakopane"), beforeLast = communeNamed("Bochnia");
    const auto info = [this](int commune, int deleted) {
        // Selecting from the commune and its poviat fills all three area ids consistently from the
        // commune id alone. The three type fields get the different values 2, 1 and 3, so that a
        // mix-up of the columns would show below.
        return Insert(
            QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"voivodship_id\", \"poviat_id\", "
                           "\"commune_id\", \"department_id\", \"period_id\", \"deleted\", "
                           "\"commune_type\", \"pszok_keo_type\", \"com_rec_kpo_owner_d_type\") SELECT {id}, "
                           "p.\"voivodship_id\", c.\"poviat_id\", c.\"id\", %1, %2, %3, 2, 1, 3 FROM "
                           "\"adm_commune\" c JOIN \"adm_poviat\" p ON p.\"id\"=c.\"poviat_id\" WHERE c.\"id\"=%4")
                .arg(DepartmentId)
                .arg(PeriodId())
                .arg(deleted)
                .arg(commune));
    };
    // Zakopane is inserted first and gets the lower id. The expected result starts with Bochnia,
    // so an order by id would fail.
    const int second = info(last, 0), first = info(beforeLast, 0);
    info(beforeLast, -1);

    const TCommuneInfoList infos =
        KeoBFInstance()->ListCommuneInfo(Context().CurrentDepartment, Context().CurrentPeriod);
    ASSERT_EQ(IdsOf(infos), (std::vector<int>{first, second}));
    ASSERT_TRUE(infos[0]->commune);
    EXPECT_EQ(infos[0]->commune->Id, beforeLast);
    ASSERT_TRUE(infos[0]->poviat);
    ASSERT_TRUE(infos[0]->voivodship);
    EXPECT_EQ(infos[0]->commune_type, 2);
    EXPECT_EQ(infos[0]->pszok_keo_type, 1);
    EXPECT_EQ(infos[0]->com_rec_kpo_owner_d_type, 3);
    EXPECT_EQ(infos[0]->department, Context().CurrentDepartment);

    // The bean carries just an id, which is what the query needs. The cards must then hold this
    // same object as their commune, not one of their own.
    auto commune = std::make_shared<TCommune>();
    commune->Id = last;
    auto wastecode = std::make_shared<TWasteCode>();
    wastecode->Id = WasteCode();
    const int keok = CardRow(0, last);
    const int mirror = Insert(QStringLiteral("INSERT INTO \"bdo_keo\" (\"id\") VALUES ({id})"));
    const int keokWithMirror = CardRow(0, last);
    db.Execute(QStringLiteral("UPDATE \"keo\" SET \"bdo_keo_id\"=%1, \"initial_mass\"=2.5 WHERE \"id\"=%2")
                   .arg(mirror)
                   .arg(keokWithMirror));
    // The next rows differ from the wanted cards in one way each: another waste code, another
    // commune, not communal, or deleted. Only the two cards made above should remain.
    CardRow(WasteCode(1), last);
    CardRow(0, beforeLast);
    CardRow();
    db.Execute(QStringLiteral("UPDATE \"keo\" SET \"deleted\"=-1 WHERE \"id\"=%1").arg(CardRow(0, last)));

    const TKeoList cards =
        KeoBFInstance()->ListCommuneKeokCards(Context().CurrentDepartment, Context().CurrentPeriod, commune, wastecode);
    ASSERT_EQ(IdsOf(cards), (std::vector<int>{keok, keokWithMirror}));
    EXPECT_EQ(cards[1]->commune, commune);
    EXPECT_EQ(cards[1]->communal_keo_type, 2);
    EXPECT_DOUBLE_EQ(cards[1]->initial_mass, 2.5);
    // One card has a BDO mirror and the other does not; a missing reference has to stay null and
    // not become a bean with the id 0.
    EXPECT_FALSE(cards[0]->bdo_keo);
    ASSERT_TRUE(cards[1]->bdo_keo);
    EXPECT_EQ(cards[1]->bdo_keo->Id, mirror);
}

// ---------------------------------------------------------------- register lock

class KeoLock : public ::testing::Test
{
protected:
    // The lock needs only a department with its first open day, here 1 March 2024, so no database
    // is used. Replacing ShowInfo keeps the message from being shown and makes it available to the
    // tests.
    KeoLock()
    {
        auto department = std::make_shared<TDepartment>();
        department->cf_fc_modification_allowed_from = QDate(2024, 3, 1);
        WorkingContext().CurrentDepartment = department;
        MainServices().ShowInfo = [this](const QString &text) { shown << text; };
    }
    ~KeoLock() override
    {
        // Both are shared beyond this fixture. The ShowInfo function holds a pointer to the
        // fixture, so it must be removed before the object is gone, or a later message would write
        // into freed memory.
        WorkingContext() = TWorkingContext{};
        ResetMainServices();
    }
    QStringList shown;
};

TEST_F(KeoLock, EntriesBeforeTheLockDateCanNeitherBeMadeNorChanged)
{
    struct Case
    {
        int id;
        // Empty for a new entry, which has no stored date yet. For an existing one it is the date
        // now in the register, and it is checked as well as the chosen one.
        QDate stored;
        QDate chosen;
        bool allowed;
    };
    // The lock day itself is open: 1 March passes and 28 February does not. An existing entry
    // needs both dates on the open side, so it can be moved neither out of the locked time nor
    // into it. The id -2 is treated as a new entry, like 0.
    const Case cases[] = {
        {0, {}, {2024, 2, 28}, false},
        {0, {}, {2024, 3, 1}, true},
        {-2, {}, {2024, 3, 1}, true},
        {5, {2024, 2, 15}, {2024, 3, 10}, false},
        {5, {2024, 3, 5}, {2024, 2, 29}, false},
        {5, {2024, 3, 1}, {2024, 3, 10}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 -> %3").arg(c.id).arg(c.stored.toString(), c.chosen.toString()).toStdString());
        // The list collects over the whole test, so it is emptied for each case. Otherwise an
        // allowed date after a refused one would seem to have shown a message.
        shown.clear();
        EXPECT_EQ(LockKeoBAInstance()->AllowEntryDate(c.id, c.stored, c.chosen), c.allowed);
        // A refusal has to show exactly one message, also when the stored date is the one at
        // fault, and an allowed date has to stay silent.
        if (c.allowed)
            EXPECT_TRUE(shown.isEmpty());
        else
            EXPECT_EQ(shown, QStringList{QStringLiteral(
                                 "Wprowadzanie danych w ewidencji jest dostępne od dnia 01.03.2024.<br>Aby móc "
                                 "wprowadzić dane sprzed tej daty, należy skontaktować się z administratorem.")});
    }
}

TEST_F(KeoLock, DepartmentWithoutLockDateTakesAnyDate)
{
    // A null date means that no lock is set, so even an entry from 2001 may be changed and no
    // message appears.
    WorkingContext().CurrentDepartment->cf_fc_modification_allowed_from = QDate();
    EXPECT_TRUE(LockKeoBAInstance()->AllowEntryDate(5, QDate(2001, 1, 1), QDate(2001, 1, 1)));
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
