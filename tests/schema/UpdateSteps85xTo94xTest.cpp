/*
 * Takes the database through the steps between 8.50 and 9.50 and checks how they correct existing
 * data. Apart from the first test, which looks at what the supplied database holds at 9.50, each
 * test stops at the version before its steps, inserts rows in the form they had then, upgrades and
 * reads them back. Inputs and expected results stand side by side in case tables, and one loop
 * inserts what a later loop checks. Rows point at each other by ids chosen by hand, often worked
 * out from the case's id, so an id can be changed only together with its references. The rows must
 * go in after At and before UpgradeSchemaTo, since the corrections see only what is there when
 * they run.
 */
#include "AppErrors.h"
#include "SchemaAtVersion.h"

#include <gtest/gtest.h>

namespace {

using UpdateStepsTest = TSchemaStepsTest;

} // namespace

// A check that fails inside a step raises an error, so reaching 9.50 already shows that they
// passed. The queries below add samples of the data those steps brought in.
TEST_F(UpdateStepsTest, SuppliedDatabaseReaches950WithEveryCheckPassing)
{
    At(QStringLiteral("9.50"));
    EXPECT_EQ(Version(), "9.50");

    EXPECT_EQ(
        Text(QStringLiteral("SELECT LIST(\"name\", ',') FROM (SELECT \"name\" FROM \"vat_gtu\" ORDER BY \"id\")")),
        "GTU 01,GTU 02,GTU 03,GTU 04,GTU 05,GTU 06,GTU 07,GTU 08,GTU 09,GTU 10,GTU 11,GTU 12,GTU 13");
    // Packs both bounds into one number: 1 * 100 + 13 = 113. With the thirteen names above this
    // shows that the ids run from 1 to 13.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MIN(\"id\") * 100 + MAX(\"id\") FROM \"vat_gtu\"")), 113);

    EXPECT_EQ(Text(QStringLiteral("SELECT \"bdo_id\" FROM \"address_list\" WHERE \"id\"=4243")),
              "c083291e-6b52-4fc3-bb37-a4373e46b008");
    EXPECT_EQ(Text(QStringLiteral("SELECT \"bdo_id\" FROM \"address_list\" WHERE \"id\"=4258")),
              "1d9a3002-927d-4a72-9321-a72c459b0df2");

    // The ten communes that became urban-rural, three rows each.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"adm_commune\" WHERE \"id\" BETWEEN 4339 AND 4368")), 30);
    // Reads the first row of the block and the next query its last, 4368. The teryt code is kept
    // as text, so its leading zero has to survive, and in both rows its last digit repeats the
    // kind.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"name\" || '|' || \"kind\" || '|' || \"teryt\" || '|' || \"poviat_id\" "
                                  "FROM \"adm_commune\" WHERE \"id\"=4339")),
              QStringLiteral("Kamieniec Ząbkowicki|3|0224033|313"));
    EXPECT_EQ(Text(QStringLiteral("SELECT \"name\" || '|' || \"kind\" || '|' || \"teryt\" "
                                  "FROM \"adm_commune\" WHERE \"id\"=4368")),
              QStringLiteral("Koźminek|5|3007055"));
    // The poviat renamed in 2021.
    EXPECT_EQ(Text(QStringLiteral("SELECT LIST(\"name\") FROM \"adm_poviat\" WHERE \"name\" IN ('jeleniogórski', "
                                  "'karkonoski')")),
              "karkonoski");

    // The rates of 2021, one year's rows of each table.
    const struct
    {
        // The expected numbers are one year's lines of the matching resource, so the period must
        // hold no other rows in these tables.
        const char *table;
        int rows;
    } rates[] = {{"mobile_fuel_fees", 117},
                 {"cauldron_fees", 19},
                 {"fee_fuel_handling_fees", 7},
                 {"fee_poultry_fees", 19},
                 {"pack_fee", 8}};
    for (const auto &rate : rates)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"period_id\"=%2")
                             .arg(QLatin1StringView(rate.table))
                             .arg(PeriodId(2021))),
                  rate.rows)
            << rate.table;
    // Counted by id range and not by period alone, because this table also holds rates copied from
    // parent substances, which have generated ids. The range is the 2021 block with its 67 rows.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fee_emission_tech_sub_fees\" WHERE \"period_id\"=%1 "
                                    "AND \"id\" BETWEEN 103200 AND 103266")
                         .arg(PeriodId(2021))),
              67);

    // No rule any more that an address needs a contract or a collection a contractor.
    EXPECT_NO_THROW(Execute(QStringLiteral("INSERT INTO \"address\" (\"id\", \"city\") VALUES (7001, 'Opole')")));
    // Points at address 7001, so that insert has to come first. It leaves out the contractor,
    // which is the point of the check.
    const QString collection = QStringLiteral("INSERT INTO \"pszok_collect\" (\"id\", \"address_id\", "
                                              "\"department_id\", \"period_id\") VALUES (7002, 7001, 199999, %1)")
                                   .arg(PeriodId(2021));
    EXPECT_NO_THROW(Execute(collection));
    // Vehicle numbers of BDO cards take 600 characters.
    EXPECT_NO_THROW(Execute(QStringLiteral("INSERT INTO \"bdo_kpo\" (\"id\", \"car_number\") VALUES (7003, '%1')")
                                .arg(QString(600, QLatin1Char('W')))));

    // Firebird lists its indexes in RDB$INDICES, and the comparison is by exact name, so the names
    // are given in upper case as they are stored there.
    const QStringList indexes = {"IDX_KEO_ELEMENT_TYPE", "IDX_BDO_KEO_ELEMENT_BDO_ID", "IDX_BDO_KPO_BDO_ID",
                                 "IDX_BDO_KPO_DELETED",  "IDX_BDO_KPO_ROLE",           "IDX_BDO_KPO_STATUS",
                                 "IDX_BDO_KPO_CUID"};
    for (const QString &index : indexes)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME='%1'").arg(index)), 1)
            << index.toStdString();
}

// Several corrections run one after the other on the same entry, so the expected values show their
// combined effect and not that of a single step. In bdo_synchronized -1 means synchronised and 0
// not.
TEST_F(UpdateStepsTest, KeoEntriesTakeTheirStateFromTheirBdoEntries)
{
    At(QStringLiteral("8.50"));
    // One KEO entry per case, linked (or not) to a BDO entry of its own.
    const struct
    {
        int id;
        int type;
        int sync;
        int status;
        // A linked entry gets a BDO entry whose id is its own plus 500, so case 5 belongs to 505.
        bool linked;
        // NULL and the empty text are separate cases, because SQL treats them differently while
        // the steps must take both as having no BDO id.
        const char *bdoId; // nullptr: NULL
        const char *kpoId;
        // Kind of the BDO entry. In case 7 the value 3 is what turns a transfer of type 22 into a
        // receipt of type 2.
        int elementType;
        // Expected type, synchronisation and state after the upgrade. Where they equal the values
        // above, the entry must be left alone.
        int finalType;
        int finalSync;
        int finalStatus;
    } cases[] = {
        // Marked synchronised, but its BDO entry has no BDO id: not synchronised, state 2 back to 1.
        {1, 7, -1, 2, true, nullptr, "k1", 1, 7, 0, 1},
        {2, 7, -1, 2, true, "", "k2", 1, 7, 0, 1},
        // Synchronised with a BDO id: stays so.
        {3, 7, -1, 2, true, "B3", "k3", 1, 7, -1, 2},
        // Not synchronised but known to BDO: synchronised (0 -> 1 -> -1).
        {4, 7, 0, 0, true, "B4", "k4", 1, 7, -1, 0},
        // Not synchronised, BDO entry without a card: starts over (state 0)...
        {5, 9, 0, 2, true, "", "", 3, 9, 0, 0},
        // ... and a produced entry then counts as entered (state 1).
        {6, 1, 0, 2, true, "", "", 1, 1, 0, 1},
        // A transfer of type 22 that BDO holds as a receipt is a receipt.
        {7, 22, 0, 1, true, "", "k7", 3, 2, 0, 1},
        // Not linked to BDO: untouched.
        {8, 7, -1, 2, false, nullptr, nullptr, 0, 7, -1, 2},
    };
    for (const auto &c : cases) {
        // The BDO entry goes in before the KEO entry that refers to it. Ids are quoted here unless
        // they are missing, so that a null pointer becomes SQL NULL and not a text.
        if (c.linked)
            Execute(QStringLiteral("INSERT INTO \"bdo_keo_element\" (\"id\", \"bdo_id\", \"kpo_id\", \"element_type\", "
                                   "\"card_number\") VALUES (%1, %2, %3, %4, '')")
                        .arg(c.id + 500)
                        .arg(c.bdoId ? QStringLiteral("'%1'").arg(QLatin1StringView(c.bdoId)) : QStringLiteral("NULL"))
                        .arg(c.kpoId ? QStringLiteral("'%1'").arg(QLatin1StringView(c.kpoId)) : QStringLiteral("NULL"))
                        .arg(c.elementType));
        // The produced type is 1 for every case. An unlinked entry gets NULL as its reference.
        Execute(QStringLiteral("INSERT INTO \"keo_element\" (\"connected_type\", \"id\", \"type\", "
                               "\"bdo_synchronized\", \"entry_status\", "
                               "\"bdo_keo_element_id\", \"produced_type\") VALUES (0, %1, %2, %3, %4, %5, 1)")
                    .arg(c.id)
                    .arg(c.type)
                    .arg(c.sync)
                    .arg(c.status)
                    .arg(c.linked ? QString::number(c.id + 500) : QStringLiteral("NULL")));
    }
    // All cases pass the steps together. Case 6 goes from state 2 to 0, as it has no card, and
    // then to 1 as a produced entry.
    UpgradeSchemaTo(QStringLiteral("9.00"));
    for (const auto &c : cases) {
        // Type, synchronisation and state are compared as one text: case 6 has to read "1 0 1".
        EXPECT_EQ(Text(QStringLiteral("SELECT \"type\" || ' ' || \"bdo_synchronized\" || ' ' || \"entry_status\" FROM "
                                      "\"keo_element\" WHERE \"id\"=%1")
                           .arg(c.id)),
                  QStringLiteral("%1 %2 %3").arg(c.finalType).arg(c.finalSync).arg(c.finalStatus))
            << "case " << c.id;
    }
    // The BDO entry of a receipt from a card (type 9) is a received entry.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"element_type\" || ' ' || \"given_type\" || ' ' || \"collected_type\" "
                                  "FROM \"bdo_keo_element\" WHERE \"id\"=505")),
              "3 0 1");
}

// Corrections that do not depend on each other share one upgrade: receiver kinds, commune names,
// rounded masses and the values of new columns.
TEST_F(UpdateStepsTest, CardsCommunesAndMassesOfTheSteps851To900)
{
    At(QStringLiteral("8.50"));
    // Receiver kinds of BDO transfer cards: received cards and cards to a receiver of no department of ours.
    const struct
    {
        // Every card starts with receiver kind 1, so -1 in the last column means the step changed
        // it. Role 2 changes with or without a department, role 0 only when both departments are
        // missing, and role 1 keeps its kind.
        int id;
        int role;
        // The departments are SQL text, so that NULL can be written into the statement without
        // quotes.
        const char *contrahentDepartment;
        const char *receiverDepartment;
        int receiverType;
    } cards[] = {
        {11, 2, "NULL", "NULL", -1}, {12, 2, "5", "NULL", -1},     {13, 0, "NULL", "NULL", -1},
        {14, 0, "5", "NULL", 1},     {15, 0, "NULL", "199999", 1}, {16, 1, "NULL", "NULL", 1},
    };
    // Cards 12 and 14 refer to this department, so it is inserted before them.
    Execute(QStringLiteral("INSERT INTO \"contrah_dep\" (\"id\", \"name\") VALUES (5, 'Oddział odbiorcy')"));
    for (const auto &c : cards) {
        // Five values used for both card tables. The closing 1 is the receiver kind all cards
        // start with.
        const QString values =
            QStringLiteral("%1, %2, %3, %4, 1")
                .arg(c.id)
                .arg(c.role)
                .arg(QLatin1StringView(c.contrahentDepartment), QLatin1StringView(c.receiverDepartment));
        // The vehicle text contains the card's id, so card 14 holds "DW 14; DW 2" and a mixed-up
        // row would be noticed.
        Execute(
            QStringLiteral("INSERT INTO \"bdo_kpo\" (\"id\", \"role\", \"contrahent_department_id\", "
                           "\"receiver_department_id\", \"receiver_type\", \"car_number\") VALUES (%1, 'DW %2; DW 2')")
                .arg(values)
                .arg(c.id));
        Execute(QStringLiteral("INSERT INTO \"bdo_kpok\" (\"id\", \"role\", \"contrahent_department_id\", "
                               "\"receiver_department_id\", \"receiver_type\", \"mode\") VALUES (%1, 0)")
                    .arg(values));
    }
    // The two communes carry their kind in brackets after the name. The steps must take it off
    // together with the space before it.
    Execute(QStringLiteral("INSERT INTO \"adm_commune\" (\"id\", \"name\", \"poviat_id\") VALUES (5001, "
                           "'Nowa Wieś (wiejska)', 102)"));
    Execute(QStringLiteral("INSERT INTO \"adm_commune\" (\"id\", \"name\", \"poviat_id\") VALUES (5002, "
                           "'Zielonka (miejska)', 102)"));
    Execute(QStringLiteral(
        "INSERT INTO \"keo_element\" (\"connected_type\", \"id\", \"type\", \"produced_type\", \"produced_mass\", "
        "\"bdo_synchronized\", \"entry_status\") VALUES (0, 21, 1, 3, 1.23456789, 0, 1)"));
    // The same mass as in entry 21 but with produced type 1 in place of 3, to show that rounding
    // depends on the produced type.
    Execute(QStringLiteral(
        "INSERT INTO \"keo_element\" (\"connected_type\", \"id\", \"type\", \"produced_type\", \"produced_mass\", "
        "\"bdo_synchronized\", \"entry_status\") VALUES (0, 22, 1, 1, 1.23456789, 0, 1)"));
    // Gives only an id and a number, so the columns checked at the end show what an existing card
    // receives when they are added.
    Execute(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\") VALUES (31, 'KEO 1')"));

    UpgradeSchemaTo(QStringLiteral("9.00"));
    // Both card tables were filled alike and must end alike.
    for (const char *table : {"bdo_kpo", "bdo_kpok"})
        for (const auto &c : cards)
            EXPECT_EQ(Scalar(QStringLiteral("SELECT \"receiver_type\" FROM \"%1\" WHERE \"id\"=%2")
                                 .arg(QLatin1StringView(table))
                                 .arg(c.id)),
                      c.receiverType)
                << table << " " << c.id;
    // The vehicle numbers survive the widening of their column.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"car_number\" FROM \"bdo_kpo\" WHERE \"id\"=14")), "DW 14; DW 2");
    // Card 11 was inserted without these two columns, so the values come from the steps.
    EXPECT_EQ(
        Text(QStringLiteral("SELECT \"sender_type\" || ' ' || \"use_fixed_mass\" FROM \"bdo_kpok\" WHERE \"id\"=11")),
        "-1 0");
    EXPECT_EQ(Text(QStringLiteral("SELECT \"fixed_mass\" FROM \"bdo_kpok\" WHERE \"id\"=11")), "0");
    EXPECT_EQ(Text(QStringLiteral("SELECT \"name\" FROM \"adm_commune\" WHERE \"id\"=5001")),
              QStringLiteral("Nowa Wieś"));
    EXPECT_EQ(Text(QStringLiteral("SELECT \"name\" FROM \"adm_commune\" WHERE \"id\"=5002")), "Zielonka");
    // Masses produced by processing are kept to four decimal places.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"produced_mass\" FROM \"keo_element\" WHERE \"id\"=21")), "1.2346");
    // The entry with produced type 1 keeps all eight decimals.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"produced_mass\" FROM \"keo_element\" WHERE \"id\"=22")), "1.23456789");
    // The closing bar proves that the description is an empty text: with NULL the whole joined
    // text would be NULL.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"is_ex\" || '|' || \"ex_description\" || '|' FROM \"keo\" WHERE \"id\"=31")),
              "0||");
    EXPECT_EQ(Text(QStringLiteral("SELECT \"initial_mass\" FROM \"keo\" WHERE \"id\"=31")), "0");
}

// Follows cards, register entries and collections through steps that build on each other: an entry
// may first change its type, then take its card's number and then be marked synchronised. The
// cases are linked across tables, so the inserts go from the cards to the entries that point at
// them.
TEST_F(UpdateStepsTest, CardsEntriesAndCollectionsOfTheSteps901To950)
{
    At(QStringLiteral("9.00"));
    // Periods are looked up by year, as their ids belong to the supplied database.
    const qint64 p2019 = PeriodId(2019), p2020 = PeriodId(2020), p2021 = PeriodId(2021);
    Execute(QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\") VALUES (5, 'Firma')"));
    // The contractor that collections 91 to 93 name below.
    Execute(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"short_name\") VALUES (6, 'Kontrahent')"));

    // Transfer cards of 2020 transported in 2021 move into 2021.
    const struct
    {
        // Only card 41 meets both conditions, period 2020 and transport in 2021. Card 42 was
        // transported an hour before the new year, 43 belongs to 2019, and 44 has no transport
        // date.
        int id;
        qint64 period;
        const char *transport;
        qint64 finalPeriod;
    } transfers[] = {
        {41, p2020, "2021-01-04 08:00:00", p2021},
        {42, p2020, "2020-12-31 23:00:00", p2020},
        {43, p2019, "2021-02-01 00:00:00", p2019},
        {44, p2020, nullptr, p2020},
    };
    // The id is used twice in the statement, so card 41 has the number KPO/41. The entries below
    // are expected to take over exactly these numbers.
    for (const char *table : {"bdo_kpo", "bdo_kpok"})
        for (const auto &t : transfers)
            Execute(
                QStringLiteral("INSERT INTO \"%1\" (\"id\", \"period_id\", \"transport_date\", \"number\", \"role\") "
                               "VALUES (%2, %3, %4, 'KPO/%2', 2)")
                    .arg(QLatin1StringView(table))
                    .arg(t.id)
                    .arg(t.period)
                    .arg(t.transport ? QStringLiteral("'%1'").arg(QLatin1StringView(t.transport))
                                     : QStringLiteral("NULL")));

    // Received BDO entries without a card number take their card's number, and so do their KEO receipts;
    // a transfer entry that BDO holds as a receipt becomes a receipt from a card first.
    Execute(QStringLiteral(
        "INSERT INTO \"bdo_keo_element\" (\"id\", \"bdo_id\", \"kpo_id\", \"card_number\", "
        "\"bdo_kpo_id\", \"element_type\", \"collected_type\") VALUES (601, 'B601', 'x', '', 41, 3, 1)"));
    // Linked to card 42 and used by KEO entry 62, which starts out as a transfer.
    Execute(QStringLiteral(
        "INSERT INTO \"bdo_keo_element\" (\"id\", \"bdo_id\", \"kpo_id\", \"card_number\", "
        "\"bdo_kpo_id\", \"element_type\", \"collected_type\") VALUES (602, 'B602', 'x', '', 42, 3, 1)"));
    // Has a card number of its own, which must win over KPO/43 from the linked card.
    Execute(QStringLiteral(
        "INSERT INTO \"bdo_keo_element\" (\"id\", \"bdo_id\", \"kpo_id\", \"card_number\", "
        "\"bdo_kpo_id\", \"element_type\", \"collected_type\") VALUES (603, 'B603', 'x', 'WŁASNY', 43, 3, 1)"));
    // Has neither a BDO id nor a linked card, so there is no number to take over and no reason to
    // mark its receipt as synchronised.
    Execute(QStringLiteral("INSERT INTO \"bdo_keo_element\" (\"id\", \"bdo_id\", \"kpo_id\", \"card_number\", "
                           "\"element_type\", \"collected_type\") VALUES (604, '', 'x', '', 3, 1)"));
    // Entry 62 goes through the whole sequence: type 7 becomes 9 because BDO entry 602 is a
    // received one, the number comes from card 42, and the BDO id B602 turns synchronised from 0
    // to -1 and the state from 1 to 8. Entry 61 was synchronised before, so its state 2 stays.
    const struct
    {
        int id;
        int type;
        // The BDO entry it belongs to, which leads on to the transfer card and its number.
        int bdoEntry;
        int sync;
        int status;
        const char *finalText; // type, received card, synchronised, state
    } entries[] = {
        {61, 9, 601, -1, 2, "9|KPO/41|-1|2"},
        {62, 7, 602, 0, 1, "9|KPO/42|-1|8"},
        {63, 9, 603, 0, 1, "9|WŁASNY|-1|8"},
        {64, 9, 604, 0, 1, "9||0|1"},
    };
    // The received card starts empty for every entry, so a number found there afterwards was put
    // in by the steps.
    for (const auto &e : entries)
        Execute(QStringLiteral(
                    "INSERT INTO \"keo_element\" (\"connected_type\", \"id\", \"type\", \"bdo_keo_element_id\", "
                    "\"bdo_synchronized\", \"entry_status\", \"received_card\") VALUES (0, %1, %2, %3, %4, %5, '')")
                    .arg(e.id)
                    .arg(e.type)
                    .arg(e.bdoEntry)
                    .arg(e.sync)
                    .arg(e.status));

    // Section XI: produced waste of a kind its department reports as not produced goes to BDO anew.
    Execute(QStringLiteral("INSERT INTO \"bdo_wr_section_xi_department\" (\"id\", \"produced_in\", \"produced_out\") "
                           "VALUES (71, 1, 2)"));
    // The mirror image of department 71: the two columns have their values swapped, so each
    // produced type is tested once as kept and once as reset.
    Execute(QStringLiteral("INSERT INTO \"bdo_wr_section_xi_department\" (\"id\", \"produced_in\", \"produced_out\") "
                           "VALUES (72, 2, 1)"));
    // Type 1 is compared with produced_in and type 0 with produced_out, where 2 stands for not
    // produced. Item 711 has type 0 and meets a 2, so it loses its BDO id and gets state 5. Item
    // 712 has type 1, meets a 1 and keeps P712 and state 1.
    const struct
    {
        int id;
        int department;
        int producedType;
        // BDO id and state. A leading bar means the id was emptied and not set to NULL, which
        // would make the whole text NULL.
        const char *finalText;
    } produced[] = {{711, 71, 0, "|5"}, {712, 71, 1, "P712|1"}, {721, 72, 1, "|5"}, {722, 72, 0, "P722|1"}};
    for (const auto &p : produced)
        Execute(QStringLiteral("INSERT INTO \"bdo_wr_section_xi_produced\" (\"id\", \"section_xi_department_id\", "
                               "\"produced_type\", \"bdo_id\", \"entry_status\") VALUES (%1, %2, %3, 'P%1', 1)")
                    .arg(p.id)
                    .arg(p.department)
                    .arg(p.producedType));

    // KEOK entries by the role and mode of their KPOK card.
    const struct
    {
        // Role 0 gives element type 0 in mode 0 and 1 in mode 1, and role 2 gives a received
        // entry, "3 1". No rule covers role 1, so card 84 expects an empty text.
        int card;
        int role;
        int mode;
        const char *finalText;
    } keok[] = {{81, 0, 0, "0 0"}, {82, 2, 0, "3 1"}, {83, 0, 1, "1 0"}, {84, 1, 0, ""}};
    for (const auto &k : keok) {
        // The cards are put into 2019, so the move from 2020 to 2021 does not concern them.
        Execute(QStringLiteral(
                    "INSERT INTO \"bdo_kpok\" (\"id\", \"role\", \"mode\", \"period_id\") VALUES (%1, %2, %3, %4)")
                    .arg(k.card)
                    .arg(k.role)
                    .arg(k.mode)
                    .arg(p2019));
        // The entry's id is the card's with a 1 added at the end: card 82 gives 821, which the two
        // KEO entries below refer to.
        Execute(QStringLiteral("INSERT INTO \"bdo_keok_element\" (\"id\", \"bdo_kpok_id\") VALUES (%1, %2)")
                    .arg(k.card * 10 + 1)
                    .arg(k.card));
    }
    // A receipt from a KPOK card kept as given mass holds it as received mass.
    Execute(QStringLiteral(
        "INSERT INTO \"keo_element\" (\"connected_type\", \"id\", \"type\", \"bdo_keok_element_id\", \"given_mass\", "
        "\"received_mass\") VALUES (0, 65, 9, 821, 1.5, 0)"));
    // Belongs to the same card entry as 65 but has type 7, so its given mass must stay where it
    // is.
    Execute(QStringLiteral(
        "INSERT INTO \"keo_element\" (\"connected_type\", \"id\", \"type\", \"bdo_keok_element_id\", \"given_mass\", "
        "\"received_mass\") VALUES (0, 66, 7, 821, 1.5, 0)"));

    // Register cards of 2020 numbered in 2021 move into 2021 and lose their local card.
    const struct
    {
        // The tables differ only in name, so one loop serves both.
        const char *table;
        int id;
        // The year inside the number decides together with the period. Card 53 has 2021 in its
        // number but belongs to 2019, so it stays where it is.
        const char *number;
        qint64 period;
        qint64 finalPeriod;
        // Starts as -1 for all of them and becomes 0 only for cards that move to another period.
        int finalConnected;
    } registers[] = {
        {"bdo_keo", 51, "E/1/2021/KEO", p2020, p2021, 0},    {"bdo_keo", 52, "E/2/2020/KEO", p2020, p2020, -1},
        {"bdo_keo", 53, "E/3/2021/KEO", p2019, p2019, -1},   {"bdo_keok", 54, "E/4/2021/KEOK", p2020, p2021, 0},
        {"bdo_keok", 55, "E/5/2020/KEOK", p2020, p2020, -1},
    };
    for (const auto &r : registers)
        Execute(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"number\", \"period_id\", \"keo_connected\") "
                               "VALUES (%2, '%3', %4, -1)")
                    .arg(QLatin1StringView(r.table))
                    .arg(r.id)
                    .arg(QLatin1StringView(r.number))
                    .arg(r.period));

    // PSZOK collections from 2020 on are receipts without a card; their cards are deleted.
    Execute(QStringLiteral("INSERT INTO \"pszok_collect\" (\"id\", \"department_id\", \"contrahent_id\", "
                           "\"period_id\") VALUES (91, 199999, 6, %1)")
                .arg(p2019));
    // The first year the rule applies to. Collection 91 lies just before it and must keep type 0.
    Execute(QStringLiteral("INSERT INTO \"pszok_collect\" (\"id\", \"department_id\", \"contrahent_id\", "
                           "\"period_id\") VALUES (92, 199999, 6, %1)")
                .arg(p2020));
    Execute(QStringLiteral("INSERT INTO \"pszok_collect\" (\"id\", \"department_id\", \"contrahent_id\", "
                           "\"period_id\") VALUES (93, 199999, 6, %1)")
                .arg(p2021));
    Execute(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"number\") VALUES (95, 'K95')"));
    Execute(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"number\") VALUES (96, 'K96')"));
    // Tied to the collection of 2019 and dated on the last day of that year, so the entry and its
    // card K95 stay as they are.
    Execute(QStringLiteral("INSERT INTO \"keo_element\" (\"connected_type\", \"id\", \"type\", \"kpo_id\", "
                           "\"pszok_collect_id\", \"date\", "
                           "\"entry_status\") VALUES (0, 67, 7, 95, 91, '2019-12-31 12:00:00', 0)"));
    // The first moment of 2020, tied to collection 92. This entry must lose its card, and card K96
    // must be deleted.
    Execute(QStringLiteral("INSERT INTO \"keo_element\" (\"connected_type\", \"id\", \"type\", \"kpo_id\", "
                           "\"pszok_collect_id\", \"date\", "
                           "\"entry_status\") VALUES (0, 68, 7, 96, 92, '2020-01-01 00:00:00', 0)"));

    // Communal cards without a commune are deleted.
    Execute(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"communal\", \"commune_id\") VALUES (31, -1, NULL)"));
    // Communal with a commune, so it is kept. Card 33 has no commune but is not communal either,
    // so card 31 is the only one to go.
    Execute(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"communal\", \"commune_id\") VALUES (32, -1, 1042)"));
    Execute(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"communal\", \"commune_id\") VALUES (33, 0, NULL)"));

    // All the rows have to be in place by now, as the corrections run once.
    UpgradeSchemaTo(QStringLiteral("9.50"));

    for (const char *table : {"bdo_kpo", "bdo_kpok"})
        for (const auto &t : transfers)
            EXPECT_EQ(Scalar(QStringLiteral("SELECT \"period_id\" FROM \"%1\" WHERE \"id\"=%2")
                                 .arg(QLatin1StringView(table))
                                 .arg(t.id)),
                      t.finalPeriod)
                << table << " " << t.id;
    EXPECT_EQ(Text(QStringLiteral("SELECT \"card_number\" FROM \"bdo_keo_element\" WHERE \"id\"=601")), "KPO/41");
    // The empty card number was turned into NULL, which COALESCE makes visible as a word.
    EXPECT_EQ(
        Text(QStringLiteral("SELECT COALESCE(\"card_number\", 'NULL') FROM \"bdo_keo_element\" WHERE \"id\"=604")),
        "NULL");
    // COALESCE is needed for a missing card number, which would otherwise turn the joined text of
    // all four columns into NULL. The expected texts are read as UTF-8 because of the number with
    // a Polish letter.
    for (const auto &e : entries)
        EXPECT_EQ(
            Text(QStringLiteral("SELECT \"type\" || '|' || COALESCE(\"received_card\", '') || '|' || "
                                "\"bdo_synchronized\" || '|' || \"entry_status\" FROM \"keo_element\" WHERE \"id\"=%1")
                     .arg(e.id)),
            QString::fromUtf8(e.finalText))
            << "entry " << e.id;
    for (const auto &p : produced)
        EXPECT_EQ(
            Text(QStringLiteral("SELECT \"bdo_id\" || '|' || \"entry_status\" FROM \"bdo_wr_section_xi_produced\" "
                                "WHERE \"id\"=%1")
                     .arg(p.id)),
            QString::fromLatin1(p.finalText))
            << "produced " << p.id;
    // For card 84 both columns are unset, so the joined text is NULL and is read as an empty one.
    for (const auto &k : keok)
        EXPECT_EQ(Text(QStringLiteral("SELECT \"element_type\" || ' ' || \"collected_type\" FROM \"bdo_keok_element\" "
                                      "WHERE \"id\"=%1")
                           .arg(k.card * 10 + 1)),
                  QString::fromLatin1(k.finalText))
            << "KPOK card " << k.card;
    EXPECT_EQ(Text(QStringLiteral("SELECT \"received_mass\" FROM \"keo_element\" WHERE \"id\"=65")), "1.5");
    // The mass was moved and not copied: once it counts as received, the given mass is 0.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"given_mass\" FROM \"keo_element\" WHERE \"id\"=65")), "0");
    EXPECT_EQ(Text(QStringLiteral("SELECT \"given_mass\" FROM \"keo_element\" WHERE \"id\"=66")), "1.5");
    // Period and connection are checked together, since a card that moves must change both and one
    // that stays must change neither.
    for (const auto &r : registers)
        EXPECT_EQ(Text(QStringLiteral("SELECT \"period_id\" || ' ' || \"keo_connected\" FROM \"%1\" WHERE \"id\"=%2")
                           .arg(QLatin1StringView(r.table))
                           .arg(r.id)),
                  QStringLiteral("%1 %2").arg(r.finalPeriod).arg(r.finalConnected))
            << r.table << " " << r.id;
    // The inner query sorts by id so that LIST joins the values in the order 91, 92, 93.
    EXPECT_EQ(Text(QStringLiteral("SELECT LIST(\"keo_type\", ' ') FROM (SELECT \"keo_type\" FROM \"pszok_collect\" "
                                  "WHERE \"id\" IN (91, 92, 93) ORDER BY \"id\")")),
              "0 2 2");
    EXPECT_EQ(Text(QStringLiteral("SELECT COALESCE(\"kpo_id\", 0) || ' ' || \"type\" || ' ' || \"entry_status\" FROM "
                                  "\"keo_element\" WHERE \"id\"=67")),
              "95 7 0");
    // The missing card reads as 0, type 7 became a receipt of type 2, and the state went from 0 to
    // 1.
    EXPECT_EQ(Text(QStringLiteral("SELECT COALESCE(\"kpo_id\", 0) || ' ' || \"type\" || ' ' || \"entry_status\" FROM "
                                  "\"keo_element\" WHERE \"id\"=68")),
              "0 2 1");
    // A deleted card stays in the table and is marked with -1, so both rows can still be read.
    EXPECT_EQ(Text(QStringLiteral("SELECT LIST(\"deleted\", ' ') FROM (SELECT \"deleted\" FROM \"kpo\" WHERE \"id\" IN "
                                  "(95, 96) ORDER BY \"id\")")),
              "0 -1");
    EXPECT_EQ(Text(QStringLiteral("SELECT LIST(\"deleted\", ' ') FROM (SELECT \"deleted\" FROM \"keo\" WHERE \"id\" IN "
                                  "(31, 32, 33) ORDER BY \"id\")")),
              "-1 0 0");
}

// Settings that held for all years are copied once per period, and cards that pointed at the
// original must then point at the copy for their own period. A card for which no copy exists loses
// its reference.
TEST_F(UpdateStepsTest, CommuneSettingsAreCopiedIntoEachPeriodAndCardsFollowTheirPeriod)
{
    At(QStringLiteral("9.30"));
    const qint64 p2014 = PeriodId(2014), p2018 = PeriodId(2018), p2019 = PeriodId(2019), p2022 = PeriodId(2022);
    // The full setting. Its decision of 0 must arrive in the copies as NULL, and the Polish
    // letters of its name unchanged.
    Execute(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"commune_id\", \"decision_id\", \"name\", \"nip\", "
                           "\"recycling_fee\", \"citizens_count\", \"pattern_pszok_given\") "
                           "VALUES (201, 1042, 0, 'Gmina Łęka', '1234567890', 12.5, 4200, 'P/[N]')"));
    // Marked deleted, so it must get no copies.
    Execute(QStringLiteral("INSERT INTO \"commune_info\" (\"id\", \"commune_id\", \"name\", \"deleted\") "
                           "VALUES (202, 1042, 'Usunięta', -1)"));
    // Has a commune and a decision but no texts, to show what becomes of missing ones in the
    // copies.
    Execute(QStringLiteral(
        "INSERT INTO \"commune_info\" (\"id\", \"commune_id\", \"decision_id\") VALUES (203, 1184, 55)"));
    // The years 2014 and 2022 lie just outside the copied periods, so cards 212 and 222 lose their
    // reference. Card 221 is deleted and keeps the original one. A reference of 0, as in card 224,
    // ends as NULL.
    const struct
    {
        const char *table;
        int id;
        qint64 period;
        const char *setting; // the reference before the steps
        int deleted;
        int copyOfYear; // 0: NULL afterwards, -1: unchanged
    } cards[] = {
        {"kpo", 211, p2018, "201", 0, 2018},
        {"kpo", 212, p2022, "201", 0, 0},
        {"kpo", 213, p2018, "NULL", 0, -1},
        {"kpo", 214, p2019, "202", 0, 0}, // the setting was deleted, so it has no copy
        {"communal_report", 221, p2018, "201", -1, -1},
        {"communal_report", 222, p2014, "201", 0, 0},
        {"communal_report", 223, p2019, "201", 0, 2019},
        {"communal_report", 224, p2019, "0", 0, 0},
    };
    // The setting is written without quotes, so the word NULL becomes a real NULL.
    for (const auto &c : cards)
        Execute(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"period_id\", \"commune_info_id\", \"deleted\") "
                               "VALUES (%2, %3, %4, %5)")
                    .arg(QLatin1StringView(c.table))
                    .arg(c.id)
                    .arg(c.period)
                    .arg(QLatin1StringView(c.setting))
                    .arg(c.deleted));

    UpgradeSchemaTo(QStringLiteral("9.40"));

    // One copy of each live setting per period 2015-2021, none of the deleted one.
    EXPECT_EQ(Text(QStringLiteral("SELECT LIST(\"period_name\", ' ') FROM (SELECT p.\"period_name\" FROM "
                                  "\"commune_info\" c JOIN \"period\" p ON p.\"id\"=c.\"period_id\" WHERE "
                                  "c.\"base_commune_info\"=201 ORDER BY p.\"period_name\")")),
              "2015 2016 2017 2018 2019 2020 2021");
    // Seven copies, one for each year from 2015 to 2021.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"commune_info\" WHERE \"base_commune_info\"=203")), 7);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"commune_info\" WHERE \"base_commune_info\"=202")), 0);
    // Two live settings times seven periods make 14. A further live setting with a period would
    // raise the count.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"commune_info\" WHERE \"period_id\" IS NOT NULL AND "
                                    "\"deleted\"=0")),
              14);
    // A copy carries the setting's values; a decision of 0 becomes none, NULL texts empty texts.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"name\" || '|' || \"nip\" || '|' || \"citizens_count\" || '|' || "
                                  "\"pattern_pszok_given\" || '|' || COALESCE(\"decision_id\", 'NULL') || '|' || "
                                  "\"commune_id\" FROM \"commune_info\" WHERE \"base_commune_info\"=201 AND "
                                  "\"period_id\"=%1")
                       .arg(p2018)),
              QStringLiteral("Gmina Łęka|1234567890|4200|P/[N]|NULL|1042"));
    EXPECT_EQ(Text(QStringLiteral("SELECT \"recycling_fee\" FROM \"commune_info\" WHERE \"base_commune_info\"=201 AND "
                                  "\"period_id\"=%1")
                       .arg(p2018)),
              "12.5");
    // The decision of 55 is kept, while the missing name has become an empty text; otherwise the
    // joined text would be NULL.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"decision_id\" || '|' || \"name\" || '|' FROM \"commune_info\" WHERE "
                                  "\"base_commune_info\"=203 AND \"period_id\"=%1")
                       .arg(p2018)),
              "55||");
    // The originals stay as they were, without a period.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"commune_info\" WHERE \"id\" IN (201, 202, 203) AND "
                                    "\"period_id\" IS NULL AND \"base_commune_info\" IS NULL")),
              3);
    for (const auto &c : cards) {
        // A missing reference is read as the word NULL, so it can be compared as text like the
        // others.
        const QString reference =
            Text(QStringLiteral("SELECT COALESCE(\"commune_info_id\", 'NULL') FROM \"%1\" WHERE \"id\"=%2")
                     .arg(QLatin1StringView(c.table))
                     .arg(c.id));
        QString expected;
        // For card 213 the setting is the word NULL, which is also what the query gives for a
        // missing reference, so the unchanged case needs no exception. The ids of the copies are
        // not known beforehand and are looked up by original and period.
        if (c.copyOfYear < 0)
            expected = QString::fromLatin1(c.setting);
        else if (c.copyOfYear == 0)
            expected = QStringLiteral("NULL");
        else
            expected = Text(QStringLiteral("SELECT \"id\" FROM \"commune_info\" WHERE \"base_commune_info\"=%1 AND "
                                           "\"period_id\"=%2")
                                .arg(QLatin1StringView(c.setting))
                                .arg(PeriodId(c.copyOfYear)));
        EXPECT_EQ(reference, expected) << c.table << " " << c.id;
    }
    // The copies of 2020 and 2021 keep PSZOK collections in the register.
    EXPECT_EQ(Text(QStringLiteral("SELECT LIST(\"pszok_keo_type\", ' ') FROM (SELECT c.\"pszok_keo_type\" FROM "
                                  "\"commune_info\" c JOIN \"period\" p ON p.\"id\"=c.\"period_id\" WHERE "
                                  "c.\"base_commune_info\"=201 ORDER BY p.\"period_name\")")),
              "0 0 0 0 0 2 2");
    // The original keeps 0, so the value 2 was given to the copies of 2020 and 2021 alone.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"pszok_keo_type\" FROM \"commune_info\" WHERE \"id\"=201")), 0);
}

// Rows count as duplicates when company and BDO id agree and they are live cards of role 0 and
// mode 0 with a status other than 0. From two such rows on, those with a larger id than the
// smallest live one are marked deleted.
TEST_F(UpdateStepsTest, DuplicateKpokRowsOfOneCompanyKeepOnlyTheOldest)
{
    At(QStringLiteral("9.40"));
    // Two companies are needed to show that the same BDO id may occur once in each.
    Execute(QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\") VALUES (5, 'Firma 5')"));
    Execute(QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\") VALUES (6, 'Firma 6')"));
    const struct
    {
        // The first three rows are inserted as 15, 10, 12, so the row that stays is found by its
        // id and not by the order of inserting.
        int id;
        // Company and BDO id are SQL text, so a text value brings its own quotes and NULL has
        // none. Rows with NULL never match, because NULL equals nothing in SQL, not even another
        // NULL.
        const char *company;
        const char *bdoId;
        int role;
        int mode;
        int status;
        int deleted;
        // Equal to the value before it when the row must be left alone. In group K7 the smallest
        // live id is 51, so 52 goes, while 50 and 53 were deleted before and stay so.
        int finalDeleted;
    } rows[] = {
        // Three live copies of one card: the lowest id stays.
        {15, "5", "'K1'", 0, 0, 2, 0, -1},
        {10, "5", "'K1'", 0, 0, 2, 0, 0},
        {12, "5", "'K1'", 0, 0, 2, 0, -1},
        // The same card in two companies is no duplicate.
        {20, "5", "'K2'", 0, 0, 2, 0, 0},
        {21, "6", "'K2'", 0, 0, 2, 0, 0},
        // Received cards, cards of mode 1 and cards without a status are never touched.
        {30, "5", "'K3'", 2, 0, 2, 0, 0},
        {31, "5", "'K3'", 2, 0, 2, 0, 0},
        {32, "5", "'K4'", 0, 1, 2, 0, 0},
        {33, "5", "'K4'", 0, 1, 2, 0, 0},
        {34, "5", "'K5'", 0, 0, 0, 0, 0},
        {35, "5", "'K5'", 0, 0, 0, 0, 0},
        // Without a company or a BDO id the group matches none of its rows.
        {40, "NULL", "'K6'", 0, 0, 2, 0, 0},
        {41, "NULL", "'K6'", 0, 0, 2, 0, 0},
        {42, "5", "NULL", 0, 0, 2, 0, 0},
        {43, "5", "NULL", 0, 0, 2, 0, 0},
        // Deleted rows count for no group, but one of a larger id is marked again.
        {50, "5", "'K7'", 0, 0, 1, -1, -1},
        {51, "5", "'K7'", 0, 0, 1, 0, 0},
        {52, "5", "'K7'", 0, 0, 1, 0, -1},
        {53, "5", "'K7'", 0, 0, 1, -1, -1},
        // A single live row beside a deleted one is no group.
        {60, "5", "'K8'", 0, 0, 3, -1, -1},
        {61, "5", "'K8'", 0, 0, 3, 0, 0},
    };
    for (const auto &r : rows)
        Execute(QStringLiteral("INSERT INTO \"bdo_kpok\" (\"id\", \"company_id\", \"bdo_id\", \"role\", \"mode\", "
                               "\"status\", \"deleted\") VALUES (%1, %2, %3, %4, %5, %6, %7)")
                    .arg(r.id)
                    .arg(QLatin1StringView(r.company), QLatin1StringView(r.bdoId))
                    .arg(r.role)
                    .arg(r.mode)
                    .arg(r.status)
                    .arg(r.deleted));
    // All groups pass the same statement at once, so a condition that is too wide would show in a
    // neighbouring group.
    UpgradeSchemaTo(QStringLiteral("9.50"));
    for (const auto &r : rows)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT \"deleted\" FROM \"bdo_kpok\" WHERE \"id\"=%1").arg(r.id)),
                  r.finalDeleted)
            << "row " << r.id;
}
