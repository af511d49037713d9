// The program's schema steps from the supplied database at 6.00 to 8.50.
#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "FbQuery.h"
#include "SchemaMetadata.h"
#include "SchemaStepsChain.h"
#include "SchemaTestChain.h"
#include "TestDb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

// A row the steps must have left: COUNT(*) of the table's row "id" meeting
// the condition is 1.
struct TRowCase
{
    // Printed when the check fails. In the test of changed data it starts with the version the
    // step arrives at, so a failure points to the step to look at.
    const char *what;
    // Goes between double quotes in the SQL, which makes Firebird match it case for case: it must
    // be spelled exactly as the table was created.
    const char *table;
    // Narrows the check to one row. A row that is gone counts 0, just like a row with other
    // values, so a case also proves that the row exists.
    int id;
    // SQL in UTF-8, since some texts are Polish. A comparison with a NULL column is not true, so
    // an empty value fails the case unless IS NULL is written out. It may also look at other
    // tables through a subquery; the row named by table and id then only has to exist, as permit
    // 700131 does for the decision_code checks.
    const char *condition;
};

// A count over the database.
struct TCountCase
{
    const char *what;
    // A whole statement that yields one number. Many rules are written as a search for offenders
    // with 0 expected, so that no list of valid rows has to be kept here.
    const char *sql;
    qint64 expected;
};

// Builds one statement per case and lets the database judge the condition, so the test needs no
// knowledge of column types. The statements only read, so the order of the cases does not matter.
void ExpectRows(TTestDb &db, std::initializer_list<TRowCase> cases)
{
    for (const TRowCase &c : cases) {
        // arg fills the lowest-numbered place still open, so the three calls must stay in this
        // order. The condition comes last, so a percent sign with a digit inside it would not be
        // taken for a place. The brackets keep an OR in a condition from escaping the test on id.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"id\"=%2 AND (%3)")
                                .arg(QLatin1String(c.table))
                                .arg(c.id)
                                .arg(QString::fromUtf8(c.condition));
        // EXPECT rather than ASSERT: a wrong row does not stop the list, and one run shows the
        // failures of all cases. The statement is printed so that it can be run by hand.
        EXPECT_EQ(db.Scalar(sql), 1) << c.what << "\n  " << sql.toStdString();
    }
}

// Compares totals, where ExpectRows looks at single rows. A count finds rows that are too many or
// doubled, which a check by id cannot see.
void ExpectCounts(TTestDb &db, std::initializer_list<TCountCase> cases)
{
    for (const TCountCase &c : cases)
        EXPECT_EQ(db.Scalar(QString::fromUtf8(c.sql)), c.expected) << c.what << "\n  " << c.sql;
}

// Reads the version from the table through the test's own connection, so the tests do not depend
// on what CurrentSchemaVersion makes of it.
QString Version(TTestDb &db)
{
    return db.ScalarText(QStringLiteral("SELECT \"version\" FROM \"version_info\""));
}

// Runs statements on the update query, inside the running step's transaction.
void ExecuteAll(const QStringList &statements)
{
    // The statements run in the order listed. As they share the transaction of the step, the step
    // sees the new rows at once, and they are undone with it if it fails.
    for (const QString &sql : statements)
        ExecuteUpdateSql(sql);
}

// Uses the test's own resources in place of the built-in ones of the same
// name while it lives.
struct TResourceOverride
{
    // An empty prefix switches the override off, so a case without resources of its own can create
    // this object too.
    explicit TResourceOverride(const QString &prefix) { SetSchemaResourceOverride(prefix); }
    // Clears the override instead of putting an earlier one back, so two of these must not be
    // nested. Being a destructor, it also runs when a step throws or an ASSERT returns; otherwise
    // later tests in the same process would read the wrong resources.
    ~TResourceOverride() { SetSchemaResourceOverride(QString()); }
};

// Gives each test a log of its own: googletest makes a new object for each test, and the
// constructor points the program's settings at that object's folder. Without this the exact log
// counts below would include messages of other tests.
class SchemaStepsTest : public ::testing::Test
{
protected:
    // Must happen before a test runs a step, because the steps write their log under DataFolder.
    // logFolder is a member and so is already built when this body runs.
    SchemaStepsTest() { CreateSettings().DataFolder = logFolder.Path(); }

    QStringList LogLines() const { return logFolder.LogMessages(); }

    TTestFolder logFolder;
};

} // namespace

// The whole way from the supplied database: every step runs once, every
// check passes, the built-in rates and catalogues arrive, and the tables,
// columns, keys and indexes are those recorded.
// TAVORIN_REGENERATE_FIXTURES=1 records them anew (docs/schema.md).
TEST_F(SchemaStepsTest, SuppliedDatabaseReaches850WithItsDataAndTheRecordedMetadata)
{
    // A copy is upgraded, not the cached file. The upgrade functions take no database argument:
    // they work on the connection that this object opens, so it has to exist before them and stay
    // alive until the last query.
    TTestDb db(TDbMode::Embedded, SuppliedForSteps());
    // The step counts below hold only for a start at 6.00, so another version ends the test here.
    ASSERT_EQ(Version(db), "6.00");
    // Passes the first 25 of the program's blocks, so blocks that follow 8.50 do not run here and
    // do not change the numbers expected.
    UpgradeDatabaseSchema(BlocksTo850());
    EXPECT_EQ(Version(db), "8.50");
    // Asks the program's own function as well, which must agree with the table just read.
    EXPECT_EQ(CurrentSchemaVersion(), "8.50");

    const QStringList log = LogLines();
    // Two messages a step: from 6.00 to 8.50 in hundredths is 250 steps, so 500 lines. A step run
    // twice, left out or logging anything more changes the number. It is an ASSERT because front
    // and back need a list that is not empty.
    ASSERT_EQ(log.size(), 500);
    EXPECT_EQ(log.front(), "Start aktualizacji 6.00");
    // Messages carry the version a step starts from. The last step goes from 8.49 to 8.50, so 8.50
    // itself is not in the last line.
    EXPECT_EQ(log.back(), "Koniec aktualizacji 8.49");
    // Half of the 500 lines report an end, which leaves 250 for the starts: one for each step that
    // finished.
    EXPECT_EQ(log.filter(QStringLiteral("Koniec aktualizacji ")).size(), 250);

    // Many totals are written as years times rows a year, so 4 * 117 = 468 vehicle rates shows
    // which factor moved when a table changes. Some orphan checks use LEFT JOIN with IS DISTINCT
    // FROM: a rate whose kind is missing joins to NULL, NULL is distinct from 1, and the row is
    // counted, where a plain <> would give NULL and hide it. Two packaging types lack a recycled
    // level in three years, hence 2 * 3 = 6 NULLs. Period names compare as text, which puts
    // four-digit years in order: 2018 to 2030 is 13 rows.
    ExpectCounts(
        db,
        {
            {"vehicle rates 2017-2020",
             R"(SELECT COUNT(*) FROM "mobile_fuel_fees" f JOIN "period" p ON p."id"=f."period_id" )"
             R"(WHERE p."period_name" IN ('2017','2018','2019','2020'))",
             4 * 117},
            {"boiler rates 2017-2020", R"(SELECT COUNT(*) FROM "cauldron_fees")", 4 * 19},
            {"emission rates 2017-2020 (no level-1 substance is built in)",
             R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_fees")", 4 * 67},
            {"petrol handling", R"(SELECT COUNT(*) FROM "fee_fuel_handling_fees")", 4 * 7},
            {"poultry", R"(SELECT COUNT(*) FROM "fee_poultry_fees")", 4 * 19},
            {"packaging 2018-2020", R"(SELECT COUNT(*) FROM "pack_fee")", 3 * 8},
            {"rainwater 2017-2018", R"(SELECT COUNT(*) FROM "fee_rainwater_fees")", 2 * 5},
            {"wastewater 2017-2018", R"(SELECT COUNT(*) FROM "fee_sludge_fees")", 2 * 30},
            {"water intake 2017-2018", R"(SELECT COUNT(*) FROM "fee_watersource_fees")", 2 * 7},
            {"a level missing from the data stays NULL, never 0",
             R"(SELECT COUNT(*) FROM "pack_fee" WHERE "recycled" IS NULL AND "pack_card_type_id" IN (7, 8))", 6},
            {"no packaging level is 0", R"(SELECT COUNT(*) FROM "pack_fee" WHERE "recycled"=0)", 0},
            {"every rate names a kind of the dictionaries",
             R"(SELECT COUNT(*) FROM "mobile_fuel_fees" f WHERE NOT EXISTS (SELECT 1 FROM "mobile_fuel_to_engine" e )"
             R"(WHERE e."engine_id"=f."engine_id" AND e."fuel_id"=f."fuel_id"))",
             0},
            {"boiler kinds",
             R"(SELECT COUNT(*) FROM "cauldron_fees" f LEFT JOIN "cauldron_kind" k ON )"
             R"(k."id"=f."kind_id" WHERE k."selectable" IS DISTINCT FROM 1)",
             0},
            {"poultry kinds",
             R"(SELECT COUNT(*) FROM "fee_poultry_fees" f LEFT JOIN "fee_poultry_kind" k ON )"
             R"(k."id"=f."kind_id" WHERE k."selectable" IS DISTINCT FROM 1)",
             0},
            {"substances",
             R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_fees" f LEFT JOIN "fee_emission_tech_sub" s )"
             R"(ON s."id"=f."fee_emission_tech_sub_id" WHERE s."id" IS NULL)",
             0},
            {"wastewater substances",
             R"(SELECT COUNT(*) FROM "fee_sludge_fees" f LEFT JOIN "fee_emission_tech_sub" s )"
             R"(ON s."id"=f."fee_substance_id" WHERE s."group" IS DISTINCT FROM 2)",
             0},
            {"electrical-equipment groups of 2018", R"(SELECT COUNT(*) FROM "zseie" WHERE "zseie_type"=1)", 6},
            {"periods 2018-2030", R"(SELECT COUNT(*) FROM "period" WHERE "period_name" BETWEEN '2018' AND '2030')", 13},
            {"communes with a TERYT code (ids 1414 gone, 2979 added)",
             R"(SELECT COUNT(*) FROM "adm_commune" WHERE "kind" IN (1, 2, 3))", 2477},
            {"each urban-rural commune got its town and its rural part",
             R"(SELECT COUNT(*) FROM "adm_commune" c WHERE c."kind"=3 AND 2 <> (SELECT COUNT(*) FROM "adm_commune" p )"
             R"(WHERE p."teryt" IN (LEFT(c."teryt", 6) || '4', LEFT(c."teryt", 6) || '5') AND p."name"=c."name" )"
             R"(AND p."poviat_id"=c."poviat_id"))",
             0},
            {"parts of urban-rural communes have ids from 3000",
             R"(SELECT COUNT(*) FROM "adm_commune" WHERE "kind" IN (4, 5) AND "id" < 3000)", 0},
            {"districts of the capital", R"(SELECT COUNT(*) FROM "adm_commune" WHERE "kind"=8 AND "poviat_id"=472)",
             18},
            {"districts of other cities", R"(SELECT COUNT(*) FROM "adm_commune" WHERE "kind"=9)", 19},
            {"BDO ids of waste codes are not public data: none is set",
             R"(SELECT COUNT(*) FROM "wastecode" WHERE "bdo_id" IS NOT NULL)", 0},
            {"boiler emission factors of diesel oil and liquid gas",
             R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_to_source")", 15},
        });
    // Checks by id complement the counts above: a total can be right while values sit in the wrong
    // column or under the wrong kind. The ids are literals because the built-in rows bring their
    // ids with them, so a change of the built-in data has to be repeated here. The two settings
    // cases depend on what the database lacks: without a kep entry and without balance rows both
    // values are 0. The test of changed data adds kep_managed 700031, which has no car, and
    // zseie_balance 700182, which has a waste code, and expects -1 and 1 instead.
    ExpectRows(
        db,
        {
            {"vehicle rate", "mobile_fuel_fees", 91986, R"("engine_id"=91011 AND "fuel_id"=91000 AND "fee"=76.74)"},
            {"boiler rate", "cauldron_fees", 91702, R"("kind_id"=91502 AND "fee"=17.80)"},
            {"emission rate", "fee_emission_tech_sub_fees", 101000,
             R"("fee_emission_tech_sub_id"=92000 AND "fee"=43.61)"},
            {"handling rate", "fee_fuel_handling_fees", 110066, R"("kind_id"=110001 AND "fee"=5.95)"},
            {"poultry rate", "fee_poultry_fees", 110282, R"("kind_id"=110102 AND "fee"=15.94)"},
            {"rainwater rate", "fee_rainwater_fees", 124041, R"("kind_id"=123001 AND "fee"=0.29)"},
            {"wastewater rate", "fee_sludge_fees", 94156, R"("fee_substance_id"=93850 AND "fee"=4.28 AND "other"=0)"},
            {"water intake rate", "fee_watersource_fees", 110256,
             R"("source_type"=0 AND "use_type"=0 AND "fee"=0.068)"},
            {"packaging rate", "pack_fee", 73,
             R"("pack_card_type_id"=1 AND "fee"=2.70 AND "salvaged"=61 AND "recycled"=23.5 AND "recycled_all"=56)"},
            {"lamps", "zseie", 90117, R"("level"=0 AND "parent_id" IS NULL AND "description"='3. Lampy')"},
            {"TERYT code", "adm_commune", 2843, R"("teryt"='0201011' AND "kind"=1)"},
            {"Wałbrzych in its own poviat", "adm_commune", 2813, R"("poviat_id"=479 AND "teryt"='0265011')"},
            {"renamed commune", "adm_commune", 2966, R"("name"='Ryńsk')"},
            {"added commune", "adm_commune", 2979, R"("name"='Zambrów' AND "poviat_id"=293 AND "kind"=2)"},
            {"first district of the capital", "adm_commune", 4300,
             R"("name"='Bemowo' AND "teryt"='1465028' AND "kind"=8)"},
            {"first district of another city", "adm_commune", 4320,
             R"("name"='Wrocław-Fabryczna' AND "poviat_id"=474 AND "kind"=9)"},
            {"new poviat", "adm_poviat", 479, R"("name"='Wałbrzych' AND "voivodship_id"=13)"},
            {"VAT rate renamed", "vat_rate", 9010, R"("description"='zw.')"},
            {"reverse charge", "vat_ex", 10005, R"("short_name"='o.o.' AND "vat_rate_id"=9012)"},
            {"split payment, corrected text", "vat_ex", 10009,
             R"("description"='mechanizm podzielonej płatności' AND "vat_rate_id"=9008)"},
            {"np", "vat_rate", 9013, R"("description"='np' AND "period_scope"=1)"},
            {"default user, deleted, every right", "user", 2,
             R"("login"='default' AND "deleted"=-1 AND "password"='' AND "all_unit_permission"=-1 )"
             R"(AND "contrahent_permission"=-1)"},
            {"liquid gas factor", "fee_emission_tech_sub_to_source", 132278,
             R"("rate"=63100 AND "calorific"=-1 AND "calorific_rate"=63100 AND "substance_group_id"=130132)"},
            {"diesel factor, calorific cleared", "fee_emission_tech_sub_to_source", 132261,
             R"("rate"=19 AND "sulfur"=-1 AND "calorific"=0 AND "calorific_rate"=0)"},
            {"liquid gas group name ends with a blank", "fee_emission_tech_sub_group", 130131,
             R"("name"='gaz propan, nominalna moc cieplna kotła [MW] <= 5 ')"},
            {"no kep entry without a car", "settings", 1, R"("allow_evidence_on_kep"=0)"},
            {"the electrical-waste balance is empty", "settings", 1, R"("zseie_bilans_type"=0)"},
        });

    // The extract is made from a copy of the file, so the connection has to be closed first: pages
    // still held by the engine would be missing from the copy. The queries are therefore all done
    // above this line.
    db.Disconnect();
    // The comparison returns an empty text on agreement, so comparing it with an empty QString
    // makes a failure print the first line that differs.
    EXPECT_EQ(CompareWithRecordedMetadata(ExtractSchemaMetadata(db.FilePath()), QStringLiteral("metadata-8.50.sql")),
              QString());
}

// Data of an older database, added at the version the table has it, and what
// the steps make of it.
TEST_F(SchemaStepsTest, StepsThatChangeDataConvertRowsAsExpected)
{
    // Starts from 6.00 like the full run, but rows of an older database are slipped in on the way,
    // each at the step where its table is ready for them.
    TTestDb db(TDbMode::Embedded, SuppliedForSteps());
    // The key is the version a step starts from, and the rows go in just before that step: those
    // under 7.03 are seen first by the step to 7.04. A key that no step starts from, such as 8.50,
    // would be passed over silently. In the flag columns -1 is yes, and 1899-12-30 is the zero
    // date. Several rows are there to be left alone, so that a step that converts too much fails
    // as well: keo_element 700014 keeps purpose 5, while 700012 goes from -1 to 1.
    const std::map<QString, QStringList> fixtures =
        {
            {QStringLiteral("6.00"),
             {
                 // register entries: purpose, connection, movements
                 R"(INSERT INTO "keo" ("id","department_id","period_id","wastecode_id","communal_keo_type","deleted") VALUES (700001,199999,108,3003,0,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","purpose","connected","date","deleted") VALUES (700011,700001,1,NULL,0,'2017-03-01',0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","purpose","connected","date","deleted") VALUES (700012,700001,1,-1,-1,'2017-03-02',0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","purpose","connected","date","deleted") VALUES (700013,700001,1,0,0,'2017-03-03',0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","purpose","connected","date","deleted") VALUES (700014,700001,1,5,0,'2017-03-04',0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","pgo_poviat_id","pgo_commune_id","deleted") VALUES (700015,700001,1,100,2813,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","date","deleted") VALUES (700016,700001,2,'2017-05-05',0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","contrahent_id","contrahent_dep_id","deleted") VALUES (700026,700001,1,NULL,700061,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","contrahent_id","contrahent_dep_id","deleted") VALUES (700027,700001,1,700071,700061,0))",
                 R"(INSERT INTO "kezseie_collected" ("id","purpose","deleted") VALUES (700021,NULL,0))",
                 R"(INSERT INTO "kezseie_collected" ("id","purpose","deleted") VALUES (700022,-1,0))",
                 R"(INSERT INTO "kezseie_collected" ("id","purpose","deleted") VALUES (700023,3,0))",
                 R"(INSERT INTO "kep_managed" ("id","type","car_id","deleted") VALUES (700031,4,NULL,0))",
                 // users: an administrator, a user, a user without the flag
                 R"(INSERT INTO "user" ("id","login","admin","per_add_company","per_add_department","per_add_contrahent","deleted") VALUES (700041,'admin',-1,NULL,NULL,NULL,0))",
                 R"(INSERT INTO "user" ("id","login","admin","per_add_company","per_add_department","per_add_contrahent","deleted") VALUES (700042,'uzytkownik',0,-1,NULL,NULL,0))",
                 R"(INSERT INTO "user" ("id","login","admin","per_add_company","per_add_department","per_add_contrahent","deleted") VALUES (700043,'bez flagi',NULL,NULL,0,NULL,0))",
                 R"(INSERT INTO "user_permission" ("id","user_id","company_id","deleted") VALUES (700211,700042,199998,0))",
                 // transfer cards
                 R"(INSERT INTO "kpo" ("id","kpo_origin","zseie","contrahent_id","contrah_dep_id","deleted") VALUES (700051,2,0,NULL,700061,0))",
                 R"(INSERT INTO "kpo" ("id","kpo_origin","zseie","contrahent_id","contrah_dep_id","deleted") VALUES (700052,1,0,700071,700061,0))",
                 R"(INSERT INTO "kpo" ("id","kpo_origin","date","deleted") VALUES (700053,1,'2017-06-06',0))",
                 R"(INSERT INTO "kpo_element" ("id","kpo_id","date") VALUES (700191,700053,'2017-07-07'))",
                 R"(INSERT INTO "dpo" ("id","dpo_type","document_version","deleted") VALUES (700081,1,1,0))",
                 R"(INSERT INTO "dpo" ("id","dpo_type","document_version","deleted") VALUES (700082,2,1,0))",
                 // a 2017 vehicle rate (the 2017 tables are then not loaded) and an emission rate without a fee
                 R"(INSERT INTO "mobile_fuel_fees" ("id","engine_id","fuel_id","period_id","fee") VALUES (700091,91011,91000,108,1.5))",
                 R"(INSERT INTO "fee_emission_tech_sub_fees" ("id","fee_emission_tech_sub_id","period_id","fee") VALUES (700092,92000,107,NULL))",
                 // level-1 substances: under a rated substance, and under one without rates
                 R"(INSERT INTO "fee_emission_tech_sub" ("id","parent_id","level","group") VALUES (700100,0,0,1))",
                 R"(INSERT INTO "fee_emission_tech_sub" ("id","parent_id","level","group") VALUES (700101,92000,1,1))",
                 R"(INSERT INTO "fee_emission_tech_sub" ("id","parent_id","level","group") VALUES (700102,700100,1,1))",
                 // periods: 2018, 2021 and 2022 exist already; one without a name
                 R"(INSERT INTO "period" ("id","period_name","date_from","date_to","default") VALUES (700111,'2018','2018-01-01','2018-12-31',0))",
                 R"(INSERT INTO "period" ("id","period_name","date_from","date_to","default") VALUES (700112,'2021','2021-01-01','2021-12-31',0))",
                 R"(INSERT INTO "period" ("id","period_name","date_from","date_to","default") VALUES (700113,'2022','2022-01-01','2022-12-31',0))",
                 R"(INSERT INTO "period" ("id","period_name","default") VALUES (700114,'',0))",
                 // permits
                 R"(INSERT INTO "plant" ("id","name","department_id","deleted") VALUES (700121,'Instalacja',199999,0))",
                 R"(INSERT INTO "recycling_method" ("id","symbol") VALUES (700122,'R5'))",
                 R"(INSERT INTO "disposal_method" ("id","symbol") VALUES (700123,'D5'))",
                 R"(INSERT INTO "decision" ("id","department_id","from_date","expire_date","deleted") VALUES (700131,199999,'2019-01-01','2025-12-31',0))",
                 R"(INSERT INTO "decision" ("id","department_id","from_date","expire_date","deleted") VALUES (700132,199999,'2019-01-01','2025-12-31',-1))",
                 R"(INSERT INTO "decision" ("id","department_id","from_date","expire_date","deleted") VALUES (700133,NULL,'2019-01-01','2025-12-31',0))",
                 R"(INSERT INTO "decision" ("id","department_id","from_date","expire_date","deleted") VALUES (700134,0,'2019-01-01','2025-12-31',0))",
                 R"(INSERT INTO "decision" ("id","department_id","from_date","expire_date","deleted") VALUES (700135,199999,'2019-01-01','1899-12-30',0))",
                 // elements: two with flags of one code, production of one plant and without a plant, recovery without
                 // a method, recovery and disposal of one plant, nothing, deleted, an empty flag
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700141,700131,3003,-1,0,0,0,NULL,0,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700142,700131,3003,0,-1,0,0,NULL,0,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700143,700131,3004,0,0,0,8,700121,1,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700144,700131,3004,0,0,0,5,700121,2,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700156,700131,3004,0,0,0,2,700121,0,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700145,700131,3005,0,0,0,2,NULL,0,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700146,700131,3005,0,0,0,3,NULL,0,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700147,700131,3007,0,0,0,0,NULL,4,NULL,700121,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700148,700131,3008,0,0,0,0,NULL,6,700122,700121,7,700123,700121,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700149,700131,3009,0,0,0,0,NULL,0,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700150,700131,3010,-1,0,0,0,NULL,0,NULL,NULL,0,NULL,NULL,-1))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700151,700131,3011,NULL,0,0,1,NULL,0,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700157,700131,3012,0,0,0,1,NULL,9,700122,700121,1,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700158,700131,3012,0,0,0,2,NULL,4,700122,700121,2,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700152,700132,3003,-1,0,0,0,NULL,0,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700153,700133,3003,-1,0,0,0,NULL,0,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700154,700134,3003,-1,0,0,0,NULL,0,NULL,NULL,0,NULL,NULL,0))",
                 R"(INSERT INTO "decision_element" ("id","decision_id","wastecode_id","collect","transport","community","produced_count","p_plant_id","recycled_count","recycling_method_id","r_plant_id","disposed_count","disposal_method_id","d_plant_id","deleted") VALUES (700155,700135,3003,-1,0,0,0,NULL,0,NULL,NULL,0,NULL,NULL,0))",
                 // records that name a commune whose poviat changes
                 R"(INSERT INTO "contrahent" ("id","short_name","voivodship_id","poviat_id","commune_id","deleted") VALUES (700071,'Wałbrzych',13,100,2813,0))",
                 R"(INSERT INTO "contrahent" ("id","short_name","voivodship_id","poviat_id","commune_id","deleted") VALUES (700072,'Świętajno',11,150,1340,0))",
                 R"(INSERT INTO "contrahent" ("id","short_name","voivodship_id","poviat_id","commune_id","deleted") VALUES (700073,'Poświętne Ł',9,100,815,0))",
                 R"(INSERT INTO "contrahent" ("id","short_name","voivodship_id","poviat_id","commune_id","deleted") VALUES (700074,'Poświętne P',4,100,815,0))",
                 R"(INSERT INTO "contrahent" ("id","short_name","voivodship_id","poviat_id","commune_id","deleted") VALUES (700075,'Bolesławiec',13,100,2843,0))",
                 R"(INSERT INTO "contrah_dep" ("id","contrahent_id","deleted") VALUES (700061,700071,0))",
                 R"(INSERT INTO "adm_pna" ("id","postal_code","poviat_id","commune_id") VALUES (700161,'19-411',1,1340))",
                 // commune settings
                 R"(INSERT INTO "commune_info" ("id","poviat_id","commune_id","department_id","deleted") VALUES (700171,146,NULL,199999,0))",
                 R"(INSERT INTO "commune_info" ("id","poviat_id","commune_id","department_id","deleted") VALUES (700172,100,NULL,199999,0))",
                 R"(INSERT INTO "commune_info" ("id","poviat_id","commune_id","department_id","deleted") VALUES (700173,146,2843,199999,0))",
                 R"(INSERT INTO "commune_info" ("id","poviat_id","commune_id","department_id","deleted") VALUES (700177,146,2971,199999,0))",
                 R"(INSERT INTO "commune_info" ("id","poviat_id","commune_id","department_id","deleted") VALUES (700178,146,2971,199999,0))",
                 // balances and warehouse movements
                 R"(INSERT INTO "zseie_balance" ("id","wastecode_id") VALUES (700181,NULL))",
                 R"(INSERT INTO "zseie_balance" ("id","wastecode_id") VALUES (700182,3003))",
                 R"(INSERT INTO "warehouse_document_element" ("id","origin","keo_element_id","deleted") VALUES (700201,1,700016,0))",
                 R"(INSERT INTO "warehouse_document_element" ("id","origin","keo_element_id","deleted") VALUES (700202,1,700011,0))",
                 R"(INSERT INTO "warehouse_document_element" ("id","origin","kpo_id","deleted") VALUES (700203,1,700053,0))",
                 R"(INSERT INTO "warehouse_document_element" ("id","origin","kpo_element_id","deleted") VALUES (700204,1,700191,0))",
             }},
            {QStringLiteral("6.75"),
             {
                 R"(UPDATE "department" SET "cf_fc_modification_allowed_from"='1899-12-30' WHERE "id"=199999)",
                 R"(INSERT INTO "department" ("id","company_id","name","deleted","cf_fc_modification_allowed_from") VALUES (700221,199998,'Druga',0,'2015-05-05'))",
             }},
            {QStringLiteral("7.03"),
             {
                 // receipts at a selective collection point on a communal card
                 R"(INSERT INTO "keo" ("id","department_id","period_id","wastecode_id","communal_keo_type","deleted") VALUES (700002,199999,108,3003,1,0))",
                 R"(INSERT INTO "contrahent" ("id","short_name","deleted") VALUES (700076,'Mieszkaniec',-1))",
                 R"(INSERT INTO "contrahent" ("id","short_name","deleted") VALUES (700077,'Dawny',-1))",
                 R"(INSERT INTO "pszok_collect" ("id","department_id","commune_id","contrahent_id","period_id","number","deleted") VALUES (700231,199999,2843,700076,108,'PSZOK/1/2017',0))",
                 R"(INSERT INTO "pszok_collect" ("id","department_id","commune_id","contrahent_id","period_id","number","deleted") VALUES (700232,199999,2843,700077,108,'PSZOK/2/2017',-1))",
                 R"(INSERT INTO "pszok_collect" ("id","department_id","commune_id","contrahent_id","period_id","number","deleted") VALUES (700233,199999,2971,700075,108,'PSZOK/3/2017',0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","date","received_mass","pszok_collect_id","connected_type","deleted") VALUES (700301,700002,2,'2017-08-08',1.25,700231,0,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","date","received_mass","pszok_collect_id","connected_type","deleted") VALUES (700302,700002,2,'2017-08-09',2,700233,0,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","date","received_mass","connected_type","deleted") VALUES (700303,700002,2,'2017-08-10',3,0,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","date","received_mass","connected_type","deleted") VALUES (700304,700002,1,'2017-08-11',4,0,0))",
             }},
            {QStringLiteral("7.70"),
             {
                 R"(INSERT INTO "fee_emission_tech_sub" ("id","parent_id","level","group") VALUES (700103,92000,1,1))",
             }},
            {QStringLiteral("8.33"),
             {
                 R"(INSERT INTO "bdo_keo_element" ("id","bdo_id","deleted") VALUES (700401,'A1',0))",
                 R"(INSERT INTO "bdo_keo_element" ("id","bdo_id","deleted") VALUES (700402,'A2',0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","date","bdo_keo_element_id","connected_type","deleted") VALUES (700017,700001,1,'1899-12-30',700401,0,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","date","connected_type","deleted") VALUES (700018,700001,1,'1899-12-30',0,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","date","bdo_keo_element_id","connected_type","deleted") VALUES (700019,700001,1,'2017-09-09',700402,0,0))",
             }},
            {QStringLiteral("8.40"),
             {
                 R"(INSERT INTO "bdo_keo_element" ("id","bdo_id","deleted") VALUES (700411,'',0))",
                 R"(INSERT INTO "bdo_keo_element" ("id","bdo_id","deleted") VALUES (700412,'B2',0))",
                 R"(INSERT INTO "bdo_keok_element" ("id","bdo_id","deleted") VALUES (700421,'K1',0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","bdo_keo_element_id","bdo_synchronized","entry_status","connected_type","deleted") VALUES (700020,700001,1,700411,-1,0,0,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","bdo_keo_element_id","bdo_synchronized","entry_status","connected_type","deleted") VALUES (700021,700001,1,700412,-1,0,0,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","bdo_keok_element_id","bdo_synchronized","entry_status","connected_type","deleted") VALUES (700022,700001,1,700421,0,0,0,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","bdo_synchronized","entry_status","connected_type","deleted") VALUES (700023,700001,1,0,0,0,0))",
             }},
            {QStringLiteral("8.49"),
             {
                 R"(INSERT INTO "bdo_keo_element" ("id","bdo_id","deleted") VALUES (700431,'C1',0))",
                 R"(INSERT INTO "bdo_keo_element" ("id","bdo_id","deleted") VALUES (700432,'C2',0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","bdo_keo_element_id","connected_type","deleted") VALUES (700024,700001,7,700431,0,0))",
                 R"(INSERT INTO "keo_element" ("id","keo_id","type","bdo_keo_element_id","connected_type","deleted") VALUES (700025,700001,1,700432,0,0))",
             }},
        };
    {
        // Only resources that the test supplies are replaced; the rest stay built in. This is how
        // waste code 3007 gets BDO id 7 while the full run expects no ids at all. The braces end
        // the override before the checks start.
        TResourceOverride resources(QStringLiteral(":/schema-steps-test/"));
        // An empty stopAt equals no version, so the run goes through to 8.50. The hook may hold a
        // reference to fixtures because it is taken off again before this call returns.
        RunStepsTo850(QString(), [&fixtures](const QString &from) {
            // The text must match exactly. Seven of the 250 versions have rows to add; the other
            // 243 steps run with nothing done before them.
            const auto found = fixtures.find(from);
            if (found != fixtures.end())
                ExecuteAll(found->second);
        });
    }
    // The conditions below describe the rows as they stand at 8.50. RunStepsTo850 swallows its own
    // stop signal, so a run cut short would otherwise show only as rows that differ.
    ASSERT_EQ(Version(db), "8.50");

    // A label starts with the version a step arrives at: the 6.76 cases check rows put in at 6.75.
    // Everything is read once at 8.50, so a row shows the sum of the steps that touched it.
    // Contractor 700072 goes in with poviat 150 and commune 1340; 8.05 gives it the commune's
    // poviat 169, then 8.35 moves it to 139 and 2884. Rows made by a step are found by their
    // content, as the card of 700301 by its number. Permit 700131 ends with 6 codes: 3003, 3004,
    // 3005, 3008, 3011 and 3012; 3007, 3009 and 3010 drop out.
    ExpectRows(
        db,
        {
            {"6.08 a purpose never set becomes 0", "keo_element", 700011, R"("purpose"=0)"},
            {"6.08 the old yes becomes 1", "keo_element", 700012, R"("purpose"=1)"},
            {"6.08 0 stays", "keo_element", 700013, R"("purpose"=0)"},
            {"6.08 any other value stays", "keo_element", 700014, R"("purpose"=5)"},
            {"6.09 the same on equipment entries", "kezseie_collected", 700021, R"("purpose"=0)"},
            {"6.09", "kezseie_collected", 700022, R"("purpose"=1)"},
            {"6.09", "kezseie_collected", 700023, R"("purpose"=3)"},
            {"6.12 connected entries", "keo_element", 700012, R"("connected_type"=1)"},
            {"6.12 others", "keo_element", 700011, R"("connected_type"=0)"},
            {"6.20 an entry without a car allows evidence on vehicle cards", "settings", 1,
             R"("allow_evidence_on_kep"=-1)"},
            {"6.23 administrator", "user", 700041,
             R"("company_permission"=0 AND "department_permission"=0 AND "contrahent_permission"=-1 AND )"
             R"("all_unit_permission"=-1 AND "decision_permission"=0)"},
            {"6.23 user keeps the right given, gets none not given", "user", 700042,
             R"("company_permission"=-1 AND "contrahent_permission"=0 AND "all_unit_permission"=0)"},
            {"6.23 a user without the flag is no administrator", "user", 700043,
             R"("contrahent_permission"=0 AND "all_unit_permission"=0 AND "plant_permission"=0)"},
            {"6.36 an existing period of the year stays", "period", 700111, R"("period_name"='2018')"},
            {"6.68 document version of type 1", "dpo", 700081, R"("document_version"=2)"},
            {"6.68 other types", "dpo", 700082, R"("document_version"=1)"},
            {"6.75 electrical-equipment card", "kpo", 700051, R"("zseie"=-1)"},
            {"6.75 other origins", "kpo", 700052, R"("zseie"=0)"},
            {"6.76 zero date", "department", 199999, R"("cf_fc_modification_allowed_from"='2008-01-01')"},
            {"6.76 a real date stays", "department", 700221, R"("cf_fc_modification_allowed_from"='2015-05-05')"},
            {"7.04 receipt on a communal card", "keo_element", 700301,
             R"("type"=9 AND "kpo_id" IN (SELECT "id" FROM "kpo" WHERE "number"='PSZOK/1/2017' AND "kpo_origin"=5 AND )"
             R"("contrahent_id"=700076 AND "department_id"=199999 AND "wastecode_id"=3003 AND "period_id"=108 AND )"
             R"("date"='2017-08-08' AND "signature_date"='2017-08-08' AND "mass"=1.25 AND "dry_mass"=0 AND )"
             R"("transport_type"=1 AND "kpo_type"=1 AND "zseie"=0 AND "monthly"=0 AND "no_obligation"=-1 AND )"
             R"("dest"='' AND "dpu_bag_date"='1899-12-30' AND "commune_info_id"=700173))"},
            {"7.04 the first of two commune settings", "keo_element", 700302,
             R"("type"=9 AND "kpo_id" IN (SELECT "id" FROM "kpo" WHERE "commune_info_id"=700177))"},
            {"7.04 without a receipt: no contractor, no number, no settings", "keo_element", 700303,
             R"("type"=9 AND "kpo_id" IN (SELECT "id" FROM "kpo" WHERE "contrahent_id" IS NULL AND "number"='' AND )"
             R"("commune_info_id" IS NULL AND "kpo_origin"=5))"},
            {"7.04 other types stay", "keo_element", 700304, R"("type"=1 AND "kpo_id" IS NULL)"},
            {"7.04 receipts on other cards stay", "keo_element", 700016, R"("type"=2 AND "kpo_id" IS NULL)"},
            {"7.32 department without its contractor", "kpo", 700051, R"("contrah_dep_id" IS NULL)"},
            {"7.32 with the contractor it stays", "kpo", 700052, R"("contrah_dep_id"=700061)"},
            {"7.33 the same on entries", "keo_element", 700026, R"("contrahent_dep_id" IS NULL)"},
            {"7.33", "keo_element", 700027, R"("contrahent_dep_id"=700061)"},
            {"7.46 the newest balance row names a waste code", "settings", 1, R"("zseie_bilans_type"=1)"},
            {"7.49 date of the entry", "warehouse_document_element", 700201, R"("date"='2017-05-05')"},
            {"7.50 date of the card", "warehouse_document_element", 700203, R"("date"='2017-06-06')"},
            {"7.51 date of the card line", "warehouse_document_element", 700204, R"("date"='2017-07-07')"},
            {"7.55 movement of a receipt of type 2", "warehouse_document_element", 700201, R"("origin"=50)"},
            {"7.55 other movements", "warehouse_document_element", 700202, R"("origin"=1)"},
            {"7.58 balance rows are deleted", "zseie_balance", 700182, R"("deleted"=-1)"},
            {"7.64 token empty and expired", "user_permission", 700211,
             R"("access_token"='' AND "expires"='1899-12-30 00:00:00')"},
            {"7.70 permit with deleted, empty and failed elements", "decision", 700131,
             R"((SELECT COUNT(*) FROM "decision_code" WHERE "decision_id"=700131)=6)"},
            {"7.70 one code gathers the flags of its elements", "decision", 700131,
             R"(EXISTS (SELECT 1 FROM "decision_code" WHERE "decision_id"=700131 AND "wastecode_id"=3003 AND "collect"=-1 )"
             R"(AND "transport"=-1 AND "community"=0 AND "date_from"='2019-01-01' AND "date_to"='2025-12-31'))"},
            {"7.70 production lines of one plant merge, keeping the largest count", "decision", 700131,
             R"((SELECT LIST(e."element_type" || ':' || e."plant_id" || ':' || e."method_type" || ':' || )"
             R"(e."processing_type" || ':' || CAST(e."mass" AS INTEGER)) FROM "decision_code_element" e JOIN "decision_code" c )"
             R"(ON c."id"=e."decision_code_id" WHERE c."decision_id"=700131 AND c."wastecode_id"=3004)='0:700121:0:-1:8')"},
            {"7.70 lines without a plant stay apart", "decision", 700131,
             R"((SELECT COUNT(*) FROM "decision_code_element" e JOIN "decision_code" c ON c."id"=e."decision_code_id" )"
             R"(WHERE c."wastecode_id"=3005 AND e."plant_id" IS NULL AND e."method_type"=1 AND e."mass" IN (2, 3))=2)"},
            {"7.70 recovery without a method adds nothing", "decision", 700131,
             R"(NOT EXISTS (SELECT 1 FROM "decision_code" WHERE "wastecode_id" IN (3007, 3009, 3010)))"},
            {"7.70 recovery and disposal of one plant", "decision", 700131,
             R"((SELECT LIST(e."processing_type" || ':' || COALESCE(e."recycling_method_id", 0) || ':' || )"
             R"(COALESCE(e."disposal_method_id", 0) || ':' || CAST(e."mass" AS INTEGER), ' ') FROM "decision_code_element" e )"
             R"(JOIN "decision_code" c ON c."id"=e."decision_code_id" WHERE c."wastecode_id"=3008)='0:700122:0:6 1:0:700123:7')"},
            {"7.70 processing lines of one plant and method merge, keeping the largest count", "decision", 700131,
             R"((SELECT LIST(CAST(e."mass" AS INTEGER)) FROM "decision_code_element" e JOIN "decision_code" c )"
             R"(ON c."id"=e."decision_code_id" WHERE c."wastecode_id"=3012 AND e."element_type"=1 AND e."plant_id"=700121 )"
             R"(AND e."recycling_method_id"=700122 AND e."processing_type"=0)='9')"},
            {"7.70 an empty flag is no flag", "decision", 700131,
             R"(EXISTS (SELECT 1 FROM "decision_code" WHERE "wastecode_id"=3011 AND "collect"=0 AND "transport"=0))"},
            {"7.70 deleted permits and permits of no department", "decision", 700132,
             R"(NOT EXISTS (SELECT 1 FROM "decision_code" WHERE "decision_id" IN (700132, 700133, 700134)))"},
            {"8.17 a code without an end date is open-ended", "decision", 700135,
             R"(EXISTS (SELECT 1 FROM "decision_code" WHERE "decision_id"=700135 AND "date_to"='2091-08-25'))"},
            {"7.79 BDO id of a listed code", "wastecode", 3007, R"("bdo_id"=7)"},
            {"7.79 codes not listed keep none", "wastecode", 3008, R"("bdo_id" IS NULL)"},
            {"8.05 poviat follows its commune", "contrahent", 700071, R"("poviat_id"=479 AND "commune_id"=2813)"},
            {"8.05 postal codes too", "adm_pna", 700161, R"("poviat_id"=169)"},
            {"8.05 other communes stay", "contrahent", 700075, R"("poviat_id"=100)"},
            {"8.06 the place of production of entries", "keo_element", 700015, R"("pgo_poviat_id"=479)"},
            {"8.35 commune of voivodship 11 and poviat 169", "contrahent", 700072,
             R"("poviat_id"=139 AND "commune_id"=2884)"},
            {"8.36 commune of voivodship 9 and poviat 342", "contrahent", 700073,
             R"("poviat_id"=149 AND "commune_id"=2948)"},
            {"8.36 another voivodship stays", "contrahent", 700074, R"("poviat_id"=342 AND "commune_id"=815)"},
            {"8.14 settings of poviat 146 without a commune", "commune_info", 700171, R"("commune_id"=2971)"},
            {"8.14 elsewhere they stay, and pass", "commune_info", 700172, R"("commune_id" IS NULL)"},
            {"8.34 zero-dated entry linked to BDO", "keo_element", 700017, R"("deleted"=-1)"},
            {"8.34 with its BDO entry", "bdo_keo_element", 700401, R"("deleted"=-1)"},
            {"8.34 zero-dated entry without a link stays", "keo_element", 700018, R"("deleted"=0)"},
            {"8.34 dated entries stay", "bdo_keo_element", 700402, R"("deleted"=0)"},
            {"8.37 contractor of a live receipt", "contrahent", 700076, R"("deleted"=0)"},
            {"8.37 of a deleted receipt it stays deleted", "contrahent", 700077, R"("deleted"=-1)"},
            {"8.41 synchronised but without a BDO id", "keo_element", 700020,
             R"("bdo_synchronized"=0 AND "entry_status"=1)"},
            {"8.41 with a BDO id it stays", "keo_element", 700021, R"("bdo_synchronized"=-1 AND "entry_status"=0)"},
            {"8.43 linked to a communal entry", "keo_element", 700022, R"("entry_status"=1)"},
            {"8.42 not linked", "keo_element", 700023, R"("entry_status"=0)"},
            {"8.50 BDO entry of a transfer", "bdo_keo_element", 700431,
             R"("element_type"=1 AND "given_type"=1 AND "collected_type"=0)"},
            {"8.50 others", "bdo_keo_element", 700432, R"("element_type" IS NULL)"},
            {"8.09 existing periods stay", "period", 700112, R"("period_name"='2021')"},
        });
    // The numbers follow from the rows added. Period 2018 already exists as 700111, so no second
    // one appears and one year's 117 vehicle rates land in it. One vehicle rate of 2017 keeps the
    // 2017 tables out: that row is the 1, and the boiler rates are 0. Substance 700101 is there
    // for three copying steps and gets 3 rates; 700103 arrives at 7.70 and gets 1. Entries 700301
    // to 700303 make three cards. Of the years 2021 to 2030 two existed, so eight new ones give
    // 10; twelve would mean doubles.
    ExpectCounts(
        db,
        {
            {"6.36 no second period 2018", R"(SELECT COUNT(*) FROM "period" WHERE "period_name"='2018')", 1},
            {"6.36 the 2018 rates went into it", R"(SELECT COUNT(*) FROM "mobile_fuel_fees" WHERE "period_id"=700111)",
             117},
            {"6.52 with 2017 vehicle rates present, no 2017 table is loaded",
             R"(SELECT COUNT(*) FROM "cauldron_fees" WHERE "period_id"=108)", 0},
            {"6.52", R"(SELECT COUNT(*) FROM "mobile_fuel_fees" WHERE "period_id"=108)", 1},
            {"6.52 the emission rate without a fee is gone",
             R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_fees" WHERE "id"=700092)", 0},
            {"6.40 a level-1 substance gets its parent's rate",
             R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_fees" WHERE "fee_emission_tech_sub_id"=700101 AND "period_id"=700111 AND "fee"=43.61)",
             1},
            {"6.40, 6.91, 7.27 one rate a year",
             R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_fees" WHERE "fee_emission_tech_sub_id"=700101)", 3},
            {"a parent without rates passes none on",
             R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_fees" WHERE "fee_emission_tech_sub_id"=700102)", 0},
            {"7.71 a substance still without a 2019 rate gets it, only that",
             R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_fees" f JOIN "period" p ON p."id"=f."period_id" )"
             R"(WHERE f."fee_emission_tech_sub_id"=700103 AND p."period_name"='2019')",
             1},
            {"7.71", R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_fees" WHERE "fee_emission_tech_sub_id"=700103)", 1},
            {"derived rates take ids from the generator",
             R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_fees" WHERE "fee_emission_tech_sub_id" IN (700101, 700103) AND "id" < 1000000)",
             0},
            {"7.04 one card per receipt", R"(SELECT COUNT(*) FROM "kpo" WHERE "kpo_origin"=5)", 3},
            {"7.58", R"(SELECT COUNT(*) FROM "zseie_balance" WHERE "deleted" IS DISTINCT FROM -1)", 0},
            {"8.08 the period without a name is gone", R"(SELECT COUNT(*) FROM "period" WHERE "period_name"='')", 0},
            {"8.09 only the missing years are created",
             R"(SELECT COUNT(*) FROM "period" WHERE "period_name" BETWEEN '2021' AND '2030')", 10},
            {"7.79", R"(SELECT COUNT(*) FROM "wastecode" WHERE "bdo_id" IS NOT NULL)", 1},
        });
}

// A step that fails on the data keeps the database at its from-version with
// nothing of the step left, and reports what failed.
TEST_F(SchemaStepsTest, FailingStepsLeaveTheirFromVersion)
{
    // Each case prepares a database, upgrades it and expects one step to fail: two cases in data
    // checks, one on a bad resource and one on an id already taken.
    const struct
    {
        // Version of the database the case starts from. The steps before it are run once for the
        // cached file, so a version close to the failing step leaves few steps to run in the case
        // itself.
        const char *at;
        // One SQL statement run before the upgrade, or an empty text. Firebird executes one
        // statement at a time, so the case that needs two inserts wraps them in EXECUTE BLOCK.
        const char *data;
        // Prefix of the resources to use in place of the built-in ones; an empty text leaves the
        // built-in ones in use.
        const char *resources;
        // Only a part of the error text is needed. For the taken commune id it is just 3001, the
        // id that clashes.
        const char *message;
        const char *untouched; // a count that the failed step must leave as it was
        // The count that the prepared data leaves, not what a finished step would give. With one
        // vehicle rate of 2018 inserted it is 1; a loaded table would add its 117 rows.
        qint64 count;
        // The from-version of the failing step, which can lie beyond the start. The second case
        // begins at 6.19 and fails at 6.37: the 18 steps between are committed one by one and
        // stay.
        const char *stopsAt;
    } cases[] = {
        {"6.19", R"(DELETE FROM "settings")", "", "Błąd aktualizacji bazy danych: weryfikacja danych 6.19:1",
         R"(SELECT COUNT(*) FROM "settings")", 0, "6.19"},
        // rates of 2018 present before they are loaded
        {"6.19",
         R"(EXECUTE BLOCK AS BEGIN INSERT INTO "period" ("id","period_name","default") VALUES (700500,'2018',0); )"
         R"(INSERT INTO "mobile_fuel_fees" ("id","engine_id","fuel_id","period_id","fee") VALUES (700501,91011,91000,700500,1); END)",
         "", "Błąd aktualizacji bazy danych: weryfikacja danych 6.37:1",
         R"(SELECT COUNT(*) FROM "mobile_fuel_fees" WHERE "period_id"=700500)", 1, "6.37"},
        {"7.78", "", ":/schema-steps-bad/", "nie jest liczbą całkowitą",
         R"(SELECT COUNT(*) FROM "wastecode" WHERE "bdo_id" IS NOT NULL)", 0, "7.78"},
        // a commune that took an id of the town and rural parts
        {"7.78", R"(INSERT INTO "adm_commune" ("id","name","poviat_id") VALUES (3001,'Zajęty',100))", "", "3001",
         R"(SELECT COUNT(*) FROM "adm_commune" WHERE "kind" IN (4, 5))", 0, "7.99"},
    };
    // Each turn has a database of its own, so what is done for one case, such as deleting the
    // settings, does not reach the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        // Has to come before the override below: building a cached database runs steps, and with
        // the case's resources in place their data would end up in a file that other tests use
        // too.
        TTestDb db(TDbMode::Embedded, SuppliedAt(QString::fromLatin1(c.at)));
        // From another start the expected stop would mean nothing. A failed ASSERT leaves the
        // whole test, the later cases included.
        ASSERT_EQ(Version(db), QString::fromLatin1(c.at));
        // An empty text is not a statement, so the bad-resource case skips this. The rows are in
        // place before the first step starts and survive the failure of a step.
        if (*c.data)
            db.Execute(QString::fromUtf8(c.data));
        // Stays in force until the end of this turn, also past an exception, and the next turn
        // sets its own.
        TResourceOverride resources(QString::fromLatin1(c.resources));
        try {
            UpgradeDatabaseSchema(BlocksTo850());
            // Reached only when nothing was thrown. It records a failure without leaving the turn,
            // so the version and the count below are still checked.
            ADD_FAILURE() << "no error";
        } catch (const EAppError &e) {
            // Looking for a part lets the message carry more text around it. The Polish letters
            // are decoded as UTF-8 first. Exceptions of other types are not caught here and end
            // the test as a failure.
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
        }
        // The step's changes and its new version number belong to one transaction, so an old
        // version here and an old count on the next line prove together that it was undone as a
        // whole. For the taken id the database gets from 7.78 to 7.99 and stays there.
        EXPECT_EQ(Version(db), QString::fromLatin1(c.stopsAt));
        // Runs on the same connection as the failed upgrade, so it also shows that the connection
        // can still be used afterwards.
        EXPECT_EQ(db.Scalar(QString::fromUtf8(c.untouched)), c.count);
    }
}

// A start killed in the middle of a long step (the TERYT codes of 2477
// communes) leaves the database at the step's from-version with nothing of
// the step written; the next start finishes the upgrade.
TEST_F(SchemaStepsTest, StartKilledInsideALongStepResumesAtThatStep)
{
    // The cached file itself, at 7.78: 20 steps before the one to be interrupted, so the child
    // also commits steps of its own before it is killed. The file is shared between tests and must
    // only be copied.
    const QString template7 = SuppliedAt(QStringLiteral("7.78")).CachedFile();
    TTestFolder folder;
    const QString file = folder.Path(QStringLiteral("killed.fdb"));
    // A plain copy instead of a TTestDb, because the child process has to open the file itself;
    // this process connects only after the child is gone.
    ASSERT_TRUE(QFile::copy(template7, file));
    // QFile::copy takes over the permissions of the source. If the cached file is read-only, the
    // copy would be too, and the child could not write to it.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Must not exist yet: the child creates it after its update, and its appearance is the sign to
    // kill. A marker left from before would bring the kill too early.
    const QString marker = folder.Path(QStringLiteral("in-step"));

    // The child updates the communes in the step from 7.98, creates the marker and then sleeps 120
    // seconds inside the open transaction, so the kill finds rows written but not committed. If
    // this fails there is no interrupted database to examine, hence the ASSERT.
    ASSERT_TRUE(KillChildAtMarker(QStringLiteral(SCHEMA_STEPS_CHILD_PROGRAM), file, marker));

    // Opens the file in place, not a copy, as the state left by the killed process is what counts.
    // Firebird treats a transaction whose process has died as rolled back, which the next two
    // checks rely on.
    TTestDb db(TDbMode::Embedded, TExistingDatabase{file});
    // The 20 steps from 7.78 to 7.98 were committed and survive; the one that starts at 7.98 has
    // not moved the version on.
    EXPECT_EQ(Version(db), "7.98");
    // The child had put 0000000 into teryt for all communes. A single value left would show that
    // part of the unfinished step was kept.
    EXPECT_EQ(db.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "adm_commune" WHERE "teryt" IS NOT NULL)")), 0);

    // The log may already hold messages from this process, as the steps up to 7.78 run here when
    // the cached file has to be built. Removing it makes the first line belong to the second
    // start.
    QFile::remove(logFolder.Path(QStringLiteral("tavorin.log")));
    // Gets the same full list of blocks as a first start; the version in the database decides
    // where to go on, which leaves 52 steps from 7.98 to 8.50.
    UpgradeDatabaseSchema(BlocksTo850());
    EXPECT_EQ(Version(db), "8.50");
    // The same 2477 communes as in the uninterrupted run. Rows still holding the kind -9 written
    // by the child would be missing from this count.
    EXPECT_EQ(db.Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "adm_commune" WHERE "kind" IN (1, 2, 3))")), 2477);
    // Shows that no finished step was repeated: the first message names 7.98 and not 7.78 or 6.00.
    EXPECT_EQ(LogLines().first(), "Start aktualizacji 7.98");
}
