#include "AppErrors.h"
#include "DocumentNumberUnit.h"
#include "FbQuery.h"
#include "SchemaAtVersion.h"
#include "TestDb.h"
#include "UpdateDBUtils.h"
#include "UpdateRepair.h"

#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The rows a test adds before it runs the steps that follow.
class UpdateLateStepsTest : public TSchemaStepsTest
{
protected:
    void ExecuteAll(std::initializer_list<const char *> statements)
    {
        for (const char *sql : statements)
            Execute(QString::fromUtf8(sql));
    }
    // A database before the step to B.50: its carriers have no means of transport.
    // The column of the step to B.55.
    void DropProducedDryMass() { Execute(QStringLiteral(R"(ALTER TABLE "kezseie_managed" DROP "produced_dry_mass")")); }
    // The devices and the use columns of the step to B.56. The columns of the
    // later steps go with them, since every test that drops them runs those
    // steps too.
    void DropFeeDevices()
    {
        Execute(QStringLiteral(R"(DROP TABLE "fee_emission_tech_device")"));
        Execute(QStringLiteral(R"(ALTER TABLE "fee_emission_tech_plant_use" DROP "decision", DROP "comment", )"
                               R"(DROP "deleted")"));
        Execute(QStringLiteral(R"(ALTER TABLE "fee_decision" DROP "deleted")"));
        Execute(QStringLiteral(R"(ALTER TABLE "fee_emission_tech_sub" DROP "deleted")"));
        DropCommunalReportMarks();
    }
    // The columns of the step to B.57.
    void DropCommunalReportMarks()
    {
        Execute(QStringLiteral(R"(ALTER TABLE "communal_report_element" DROP "type", DROP "bio", DROP "package", )"
                               R"(DROP "construction")"));
        Execute(QStringLiteral(R"(ALTER TABLE "communal_report_sorting_rest" DROP "landfill")"));
        Execute(QStringLiteral(R"(DROP TABLE "communal_report_kpok")"));
        DropUnansweredCardCreates();
    }
    // The columns of the step to B.60.
    void DropUnansweredCardCreates()
    {
        Execute(QStringLiteral(R"(ALTER TABLE "keo" DROP "bdo_create_unanswered")"));
        Execute(QStringLiteral(R"(ALTER TABLE "kezseie" DROP "bdo_create_unanswered")"));
        DropDpoPlace();
    }
    // The columns and indexes of the step to B.61.
    void DropDpoPlace()
    {
        Execute(QStringLiteral(R"(DROP INDEX IX_PACKDPO_DEPARTMENTID)"));
        Execute(QStringLiteral(R"(DROP INDEX IX_PACKDPO_PERIODID)"));
        Execute(QStringLiteral(R"(ALTER TABLE "pack_dpo" DROP "department_id", DROP "period_id")"));
        DropCommunalBatchName();
    }
    // The column of the step to B.63, and the later steps' columns and indexes.
    void DropCommunalBatchName()
    {
        Execute(QStringLiteral(R"(ALTER TABLE "communal_element" DROP "part_nr")"));
        DropDictionaryIds();
        DropInvoiceNumberKey();
        DropInvoiceMonthIndexes();
        DropWaybillNumber();
    }
    // The column of the step to B.75, with the index of the step to B.78 over it.
    void DropWaybillNumber()
    {
        Execute(QStringLiteral(R"(DROP INDEX IDX_CT_WAYBILL_NUMBER_KEY)"));
        Execute(QStringLiteral(R"(ALTER TABLE "ct_mt_container_waybill" DROP "number")"));
    }
    // The columns of the step to B.64.
    void DropDictionaryIds()
    {
        for (const char *table : {"recycling_method", "disposal_method", "bdo_country"})
            Execute(QStringLiteral(R"(ALTER TABLE "%1" DROP "bdo_id")").arg(QLatin1StringView(table)));
    }
    // The index of the step to B.65 (the payment types it supplies stay:
    // the step adds none of a name already there).
    void DropInvoiceNumberKey() { Execute(QStringLiteral(R"(DROP INDEX IDX_INVOICE_NUMBER_KEY)")); }
    // The indexes of the step to B.71.
    void DropInvoiceMonthIndexes()
    {
        Execute(QStringLiteral(R"(DROP INDEX IDX_INVOICE_MAKE_OUT_MONTH)"));
        Execute(QStringLiteral(R"(DROP INDEX IDX_INVOICE_SELL_MONTH)"));
    }
    // The columns of the step to B.58.
    void DropInvoiceColumns()
    {
        Execute(QStringLiteral(R"(ALTER TABLE "company" DROP "tax_office_code")"));
        Execute(QStringLiteral(R"(ALTER TABLE "invoice_summary" DROP "vat_rate", DROP "price_netto", )"
                               R"(DROP "price_vat", DROP "price_brutto")"));
    }
    // The deletion flags and intake totals of the step to B.59.
    void DropWaterFlags()
    {
        Execute(QStringLiteral(R"(ALTER TABLE "fee_watersource" DROP "deleted", DROP "mass2", DROP "mass3", )"
                               R"(DROP "mass_nd2", DROP "mass_nd3")"));
        for (const char *table :
             {"fee_sludge", "fee_receiver", "fee_rainwater_area", "fee_poultry", "fee_poultry_data"})
            Execute(QStringLiteral(R"(ALTER TABLE "%1" DROP "deleted")").arg(QLatin1StringView(table)));
    }
    void DropCarrierMeans()
    {
        Execute(QStringLiteral(R"(ALTER TABLE "waste_moving_to_contrahent" DROP "road", DROP "rail", DROP "sea", )"
                               R"(DROP "air", DROP "inland_waters")"));
    }
};

} // namespace

TEST_F(UpdateLateStepsTest, InvoicesGetTheNameOfTheirIssuingPerson)
{
    At(QStringLiteral("9.70"));
    ExecuteAll({
        R"(INSERT INTO "person" ("id", "name", "surname") VALUES (7001, 'Jan', 'Kowalski'))",
        R"(INSERT INTO "person" ("id", "name", "surname") VALUES (7002, 'Anna', NULL))",
        R"(INSERT INTO "invoice" ("id", "person_id") VALUES (7101, 7001))",
        R"(INSERT INTO "invoice" ("id", "person_id") VALUES (7102, 7002))",
        R"(INSERT INTO "invoice" ("id", "person_id") VALUES (7104, NULL))",
    });
    UpgradeSchemaTo(QStringLiteral("9.80"));
    EXPECT_EQ(Version(), "9.80");

    const struct
    {
        int invoice;
        const char *person; // "NULL": no name
    } cases[] = {{7101, "Jan Kowalski"}, {7102, "NULL"}, {7104, "NULL"}};
    for (const auto &c : cases)
        EXPECT_EQ(Text(QStringLiteral(R"(SELECT COALESCE("make_out_person", 'NULL') FROM "invoice" WHERE "id"=%1)")
                           .arg(c.invoice)),
                  QString::fromUtf8(c.person))
            << c.invoice;
}

// Electrical-waste KPO cards (origin 14) from 2020 on become plain receipts.
TEST_F(UpdateLateStepsTest, ElectricalWasteKpoCardsFrom2020BecomeReceiptEntries)
{
    At(QStringLiteral("9.70"));
    ExecuteAll({
        R"(INSERT INTO "contrahent" ("id", "short_name") VALUES (7001, 'Elektro'))",
        R"(INSERT INTO "keo" ("id", "commune_id", "deleted") VALUES (7101, 815, 0))",
        R"(INSERT INTO "keo" ("id", "commune_id", "deleted") VALUES (7102, NULL, 0))",
        // A card of 2020 with one entry of two ZSEiE rows.
        R"(INSERT INTO "kpo" ("id", "kpo_origin", "date", "contrahent_id") VALUES (7201, 14, '2020-03-01', 7001))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "kpo_id", "type", "date", "deleted") VALUES (0, 7301, 7101, 7201, 9, '2020-03-02 10:30:00', 0))",
        R"(INSERT INTO "zseie_element" ("id", "keo_element_id", "zseie_id", "mass") VALUES (7401, 7301, 90117, 3))",
        R"(INSERT INTO "zseie_element" ("id", "keo_element_id", "zseie_id", "mass") VALUES (7402, 7301, 90118, 5))",
        // The last day of 2019: left as it is.
        R"(INSERT INTO "kpo" ("id", "kpo_origin", "date", "contrahent_id") VALUES (7202, 14, '2019-12-31', 7001))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "kpo_id", "type", "date", "deleted") VALUES (0, 7302, 7101, 7202, 9, '2019-12-31', 0))",
        R"(INSERT INTO "zseie_element" ("id", "keo_element_id", "zseie_id", "mass") VALUES (7403, 7302, 90117, 7))",
        // An entry without ZSEiE rows yields nothing but goes.
        R"(INSERT INTO "kpo" ("id", "kpo_origin", "date", "contrahent_id") VALUES (7203, 14, '2020-05-01', NULL))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "kpo_id", "type", "date", "deleted") VALUES (0, 7303, 7101, 7203, 9, '2020-05-01', 0))",
        // A KEO card without a commune.
        R"(INSERT INTO "kpo" ("id", "kpo_origin", "date", "contrahent_id") VALUES (7204, 14, '2020-06-01', NULL))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "kpo_id", "type", "date", "deleted") VALUES (0, 7304, 7102, 7204, 9, '2020-06-01', 0))",
        R"(INSERT INTO "zseie_element" ("id", "keo_element_id", "zseie_id", "mass") VALUES (7404, 7304, 90117, 2))",
        // Another origin is no electrical-waste card.
        R"(INSERT INTO "kpo" ("id", "kpo_origin", "date", "contrahent_id") VALUES (7205, 1, '2020-06-01', 7001))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "kpo_id", "type", "date", "deleted") VALUES (0, 7305, 7101, 7205, 9, '2020-06-01', 0))",
        R"(INSERT INTO "zseie_element" ("id", "keo_element_id", "zseie_id", "mass") VALUES (7405, 7305, 90117, 9))",
    });
    UpgradeSchemaTo(QStringLiteral("9.80"));

    // The new receipts, one per ZSEiE row, without a KPO card.
    const QString receipts = QStringLiteral(
        R"(SELECT LIST(r, ' ') FROM (SELECT e."keo_id" || ':' || e."received_mass" || ':' || e."zseie_id" || ':' ||
           COALESCE(e."commune_id", 0) || ':' || COALESCE(e."contrahent_id", 0) || ':' || CAST(e."date" AS VARCHAR(30)) AS r
           FROM "keo_element" e WHERE e."id">7405 AND e."type"=2 AND e."kpo_id" IS NULL AND e."deleted"=0
           AND e."entry_status"=1 AND e."created_by"=2 ORDER BY e."keo_id", e."received_mass"))");
    EXPECT_EQ(Text(receipts), QStringLiteral("7101:3.000000000000000:90117:815:7001:2020-03-02 10:30:00.0000 "
                                             "7101:5.000000000000000:90118:815:7001:2020-03-02 10:30:00.0000 "
                                             "7102:2.000000000000000:90117:0:0:2020-06-01 00:00:00.0000"));

    const struct
    {
        const char *table;
        int id;
        int deleted;
    } cases[] = {
        {"keo_element", 7301, -1}, {"kpo", 7201, -1}, // converted
        {"keo_element", 7302, 0},  {"kpo", 7202, 0},  // 2019
        {"keo_element", 7303, -1}, {"kpo", 7203, -1}, // no ZSEiE rows
        {"keo_element", 7304, -1}, {"kpo", 7204, -1}, // card without a commune
        {"keo_element", 7305, 0},  {"kpo", 7205, 0},  // another origin
    };
    for (const auto &c : cases)
        EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "deleted" FROM "%1" WHERE "id"=%2)")
                             .arg(QLatin1StringView(c.table))
                             .arg(c.id)),
                  c.deleted)
            << c.table << " " << c.id;
}

TEST_F(UpdateLateStepsTest, ProducedTypesFollowThePartNumberAndCatalogueRowsAreAdded)
{
    At(QStringLiteral("9.80"));
    Execute(QStringLiteral(R"(INSERT INTO "part_nr" ("id", "name") VALUES (7001, 'Partia 001'))"));
    const struct
    {
        int id;
        int before;
        bool part;
        int after;
    } cases[] = {
        {7101, 4, false, 0}, {7102, 3, false, 1}, {7103, 1, true, 3},
        {7104, 4, true, 4},  {7105, 3, true, 3},  {7106, 1, false, 1},
    };
    for (const auto &c : cases)
        Execute(
            QStringLiteral(
                R"(INSERT INTO "keo_element" ("connected_type", "id", "type", "produced_type", "part_nr_id") VALUES (0, %1, 1, %2, %3))")
                .arg(c.id)
                .arg(c.before)
                .arg(c.part ? QStringLiteral("7001") : QStringLiteral("NULL")));
    const QString groupName =
        Text(QStringLiteral(R"(SELECT "name" FROM "fee_emission_tech_sub_group" WHERE "id"=130101)"));
    ASSERT_FALSE(groupName.isEmpty());

    UpgradeSchemaTo(QStringLiteral("9.90"));
    EXPECT_EQ(Version(), "9.90");
    for (const auto &c : cases)
        EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "produced_type" FROM "keo_element" WHERE "id"=%1)").arg(c.id)),
                  c.after)
            << c.id;

    // The group names keep their values and take 250 characters.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "name" FROM "fee_emission_tech_sub_group" WHERE "id"=130101)")), groupName);
    const QString longName(250, u'ź');
    Execute(QStringLiteral(R"(UPDATE "fee_emission_tech_sub_group" SET "name"='%1' WHERE "id"=130101)").arg(longName));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "name" FROM "fee_emission_tech_sub_group" WHERE "id"=130101)")), longName);

    // The two country lists and Austria; a name holding a comma keeps its first part.
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_country")")), 249);
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT MIN("id") * 10000 + MAX("id") FROM "bdo_country")")), 35333781);
    const struct
    {
        int id;
        const char *name;
    } countries[] = {{3533, "Afganistan"}, {3546, "Austria"}, {3552, "Belgia"}, {3559, "Bonaire"}, {3699, "Polska"}};
    for (const auto &c : countries)
        EXPECT_EQ(Text(QStringLiteral(R"(SELECT "name" FROM "bdo_country" WHERE "id"=%1)").arg(c.id)),
                  QString::fromUtf8(c.name));

    // The sludge codes under their catalogue codes, each with a hidden product.
    EXPECT_EQ(Text(QStringLiteral(
                  R"(SELECT w."code" || '|' || w."parent_id" || '|' || w."level" || '|' || w."bdo_id" || '|' ||
                                     p."name" || '|' || p."is_hidden" FROM "wastecode" w JOIN "product" p ON p."wastecode_id"=w."id"
                                     WHERE w."id"=4210 AND p."id"=5210)")),
              QStringLiteral("02 02 04 br|3052|2|1059|automatyczny 02 02 04 br|-1"));
    EXPECT_EQ(Scalar(QStringLiteral(
                  R"(SELECT COUNT(*) FROM "product" WHERE "id" BETWEEN 5210 AND 5215 AND "product_type"=1)")),
              6);
}

// One run of the last block over rows of every kind its steps change.
TEST_F(UpdateLateStepsTest, LastBlockConvertsEntriesCardsAndPartNumbers)
{
    At(QStringLiteral("9.90"));
    const qint64 period2019 = Scalar(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='2019')"));
    const qint64 period2020 = Scalar(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='2020')"));
    const qint64 period2021 = Scalar(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='2021')"));
    ExecuteAll({
        // A foreign receipt (type 21) with its mass as given.
        R"(INSERT INTO "keo_element_abroad" ("id", "bdo_country_id", "city") VALUES (7001, 3552, 'Bruksela'))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "type", "given_mass", "received_mass", "keo_element_abroad_id") VALUES (0, 7011, 21, 2, 0, 7001))",
        // Processing entries of a live card taken from BDO.
        R"(INSERT INTO "keo" ("id", "department_id", "period_id", "deleted") VALUES (7101, 199999, 0, 0))",
        R"(INSERT INTO "keo" ("id", "department_id", "period_id", "deleted") VALUES (7102, 199999, 0, -1))",
        R"(INSERT INTO "bdo_keo_element" ("id", "management_type", "plant", "recycling_method_id") VALUES (7201, 5, 'Instalacja A', NULL))",
        R"(INSERT INTO "bdo_keo_element" ("id", "management_type", "plant", "recycling_method_id") VALUES (7202, 6, 'Instalacja B', NULL))",
        R"(INSERT INTO "bdo_keo_element" ("id", "management_type", "plant", "recycling_method_id") VALUES (7203, 7, 'Instalacja C', NULL))",
        R"(INSERT INTO "part_nr" ("id", "name") VALUES (7301, 'Partia 001'))",
        R"(INSERT INTO "part_nr" ("id", "name") VALUES (7302, 'Partia 002'))",
        R"(INSERT INTO "part_nr" ("id", "name") VALUES (7303, 'Partia 003'))",
        R"(INSERT INTO "recycling_method" ("id", "symbol") VALUES (7951, 'R3'))",
        R"(INSERT INTO "recycling_method" ("id", "symbol") VALUES (7952, 'R5'))",
        R"(INSERT INTO "bdo_keo_element" ("id", "recycling_method_id") VALUES (7204, NULL))",
        R"(INSERT INTO "bdo_keo_element" ("id", "recycling_method_id") VALUES (7205, 7952))",
        R"(INSERT INTO "pszok_collect" ("department_id", "period_id", "id") VALUES (199999, 108, 7902))",
        R"(INSERT INTO "fpom" ("id") VALUES (7903))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "bdo_keo_element_id", "deleted") VALUES (0, 7401, 7101, 3, '2021-04-01', 7201, 0))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "bdo_keo_element_id", "deleted") VALUES (0, 7402, 7101, 4, '2021-05-01', 7202, 0))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "bdo_keo_element_id", "part_nr_id", "method_type", "plant_id", "deleted") VALUES (0, 7403, 7101, 3, '2021-06-01', 7203, 7301, 1, NULL, 0))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "bdo_keo_element_id", "part_nr_id", "recycling_method_id", "deleted") VALUES (0, 7404, 7101, 4, '2021-06-01', 7204, 7302, 7951, 0))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "bdo_keo_element_id", "part_nr_id", "recycling_method_id", "deleted") VALUES (0, 7409, 7101, 4, '2021-06-01', 7205, 7303, 7951, 0))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "bdo_keo_element_id", "deleted") VALUES (0, 7405, 7101, 3, '2021-06-01', NULL, 0))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "bdo_keo_element_id", "deleted") VALUES (0, 7406, 7101, 3, '2021-06-01', 7201, -1))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "bdo_keo_element_id", "deleted") VALUES (0, 7407, 7102, 3, '2021-06-01', 7201, 0))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "comment") VALUES (0, 7408, 7101, 1, '2021-06-01', 'Uwagi do wpisu'))",
        // Receipts collected from persons (type 6), before and from 2020.
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "entry_status") VALUES (0, 7501, 7101, 6, '2020-05-01', 0))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "entry_status") VALUES (0, 7502, 7101, 6, '2019-05-01', 0))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "fpom_id") VALUES (0, 7503, 7101, 2, '2020-05-01', 7903))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "pszok_collect_id") VALUES (0, 7504, 7101, 2, '2020-05-01', 7902))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date", "fpom_id", "pszok_collect_id") VALUES (0, 7505, 7101, 2, '2020-05-01', 7903, 7902))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "keo_id", "type", "date") VALUES (0, 7506, 7101, 2, '2020-05-01'))",
        // BDO transfer cards with a fixed mass of 0, and cards of 2021 transported in 2022.
        R"(INSERT INTO "bdo_kpo" ("commited", "is_ex", "service_produced", "id", "use_fixed_mass", "fixed_mass") VALUES (0, 0, 0, 7601, -1, 0))",
        R"(INSERT INTO "bdo_kpo" ("commited", "is_ex", "service_produced", "id", "use_fixed_mass", "fixed_mass") VALUES (0, 0, 0, 7602, -1, 2.5))",
    });
    Execute(
        QStringLiteral(
            R"(INSERT INTO "bdo_kpo" ("commited", "is_ex", "service_produced", "id", "period_id", "transport_date") VALUES (0, 0, 0, 7603, %1, '2022-01-03 08:00:00'))")
            .arg(period2021));
    Execute(
        QStringLiteral(
            R"(INSERT INTO "bdo_kpo" ("commited", "is_ex", "service_produced", "id", "period_id", "transport_date") VALUES (0, 0, 0, 7604, %1, '2021-12-30 08:00:00'))")
            .arg(period2021));
    Execute(QStringLiteral(R"(UPDATE "keo" SET "period_id"=%1 WHERE "id" IN (7101, 7102))").arg(period2021));
    // Electrical-waste collection entries of type 2 of a card of 2019 and of 2020.
    Execute(
        QStringLiteral(R"(INSERT INTO "kezseie" ("id", "period_id", "deleted") VALUES (7701, %1, 0))").arg(period2019));
    Execute(
        QStringLiteral(R"(INSERT INTO "kezseie" ("id", "period_id", "deleted") VALUES (7702, %1, 0))").arg(period2020));
    ExecuteAll({
        R"(INSERT INTO "kezseie_collected" ("id", "kezseie_id", "type", "part", "deleted") VALUES (7801, 7701, 2, '', 0))",
        R"(INSERT INTO "kezseie_collected" ("id", "kezseie_id", "type", "part", "deleted") VALUES (7802, 7702, 2, NULL, 0))",
        R"(INSERT INTO "kezseie_collected" ("id", "kezseie_id", "type", "part", "deleted") VALUES (7803, 7702, 2, 'A1', 0))",
    });

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    EXPECT_EQ(
        Text(QStringLiteral(R"(SELECT "received_mass" || '/' || "given_mass" FROM "keo_element" WHERE "id"=7011)")),
        Text(QStringLiteral(
            "SELECT CAST(2 AS DOUBLE PRECISION) || '/' || CAST(0 AS DOUBLE PRECISION) FROM RDB$DATABASE")));

    // Each live BDO processing entry of a live card got a part number of its own.
    const QString parts = QStringLiteral(
        R"(SELECT p."name" || '|' || CAST(p."date" AS DATE) || '|' || p."department_id" || '|' || p."processing_type" || '|' ||
           COALESCE(p."method_type", -1) FROM "keo_element" e JOIN "part_nr" p ON p."id"=e."part_nr_id" WHERE e."id"=%1)");
    EXPECT_EQ(Text(parts.arg(7401)), QStringLiteral("Pobrane z BDO|2021-04-01|199999|1|-1"));
    EXPECT_EQ(Text(parts.arg(7402)), QStringLiteral("Pobrane z BDO|2021-05-01|199999|0|-1"));
    EXPECT_NE(Scalar(QStringLiteral(R"(SELECT "part_nr_id" FROM "keo_element" WHERE "id"=7401)")),
              Scalar(QStringLiteral(R"(SELECT "part_nr_id" FROM "keo_element" WHERE "id"=7402)")));
    EXPECT_EQ(
        Scalar(QStringLiteral(
            R"(SELECT "period_id" FROM "part_nr" p JOIN "keo_element" e ON e."part_nr_id"=p."id" WHERE e."id"=7401)")),
        period2021);
    // A part number of its own keeps it and takes the processing data of its entry.
    EXPECT_EQ(
        Text(QStringLiteral(
            R"(SELECT p."name" || '|' || p."processing_type" || '|' || p."method_type" FROM "part_nr" p WHERE p."id"=7301)")),
        QStringLiteral("Partia 001|1|1"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "part_nr_id" FROM "keo_element" WHERE "id"=7403)")), 7301);
    for (const int untouched : {7405, 7406, 7407})
        EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=%1 AND "part_nr_id" IS NULL)")
                             .arg(untouched)),
                  1)
            << untouched;

    // Management type and plant of processing entries from their BDO entries; no entry is left without one.
    EXPECT_EQ(
        Text(QStringLiteral(R"(SELECT "management_type" || '|' || "plant_name" FROM "keo_element" WHERE "id"=7401)")),
        QStringLiteral("5|Instalacja A"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "management_type" FROM "keo_element" WHERE "id"=7408)")), 0);
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "keo_element" WHERE "management_type" IS NULL)")), 0);

    // The recycling method of a disposal part number reaches the BDO entry only where it had none.
    EXPECT_EQ(Text(QStringLiteral(
                  R"(SELECT "processing_type" || '|' || "recycling_method_id" FROM "part_nr" WHERE "id"=7302)")),
              QStringLiteral("0|7951"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "recycling_method_id" FROM "bdo_keo_element" WHERE "id"=7204)")), 7951);
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "recycling_method_id" FROM "bdo_keo_element" WHERE "id"=7205)")), 7952);

    // Comments keep their text and take 600 characters.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "comment" FROM "keo_element" WHERE "id"=7408)")),
              QStringLiteral("Uwagi do wpisu"));
    const QString longComment(600, u'ą');
    Execute(QStringLiteral(R"(UPDATE "keo_element" SET "comment"='%1' WHERE "id"=7408)").arg(longComment));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "comment" FROM "keo_element" WHERE "id"=7408)")), longComment);

    // Receipts from persons from 2020 on are plain receipts, told apart by their exemption kind.
    const struct
    {
        int id;
        const char *typeStatusExempt;
    } receipts[] = {
        {7501, "2|1|2"}, {7503, "2|0|3"}, {7504, "2|0|1"}, {7505, "2|0|3"}, {7506, "2|0|0"},
    };
    for (const auto &c : receipts)
        EXPECT_EQ(
            Text(
                QStringLiteral(
                    R"(SELECT "type" || '|' || COALESCE("entry_status", 0) || '|' || "collected_exempt_type" FROM "keo_element" WHERE "id"=%1)")
                    .arg(c.id)),
            QString::fromLatin1(c.typeStatusExempt))
            << c.id;
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "type" FROM "keo_element" WHERE "id"=7502)")), 6);

    // Transfer cards: cancelled by a fixed mass of 0, moved into the year of their transport.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "canceled" || '|' || "use_fixed_mass" FROM "bdo_kpo" WHERE "id"=7601)")),
              QStringLiteral("1|0"));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "canceled" || '|' || "use_fixed_mass" FROM "bdo_kpo" WHERE "id"=7602)")),
              QStringLiteral("0|-1"));
    EXPECT_EQ(
        Text(QStringLiteral(
            R"(SELECT p."period_name" FROM "bdo_kpo" k JOIN "period" p ON p."id"=k."period_id" WHERE k."id"=7603)")),
        QStringLiteral("2022"));
    EXPECT_EQ(
        Text(QStringLiteral(
            R"(SELECT p."period_name" FROM "bdo_kpo" k JOIN "period" p ON p."id"=k."period_id" WHERE k."id"=7604)")),
        QStringLiteral("2021"));

    // Collection entries of type 2 of cards after 2019 without a part are collected entries (type 1).
    const struct
    {
        int id;
        int type;
    } collected[] = {{7801, 2}, {7802, 1}, {7803, 2}};
    for (const auto &c : collected)
        EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "type" FROM "kezseie_collected" WHERE "id"=%1)").arg(c.id)), c.type)
            << c.id;
    EXPECT_EQ(
        Text(QStringLiteral(R"(SELECT CAST("created_at" AS VARCHAR(30)) FROM "kezseie_collected" WHERE "id"=7801)")),
        QStringLiteral("2000-01-01 00:00:00.0000"));
    // Rows written later carry the time they were made.
    Execute(QStringLiteral(R"(INSERT INTO "kezseie_collected" ("id", "kezseie_id", "type") VALUES (7804, 7702, 1))"));
    EXPECT_EQ(Scalar(QStringLiteral(
                  R"(SELECT COUNT(*) FROM "kezseie_collected" WHERE "id"=7804 AND "created_at">=CURRENT_DATE)")),
              1);
}

// Two workstations could both create one counter or template: the step to
// B.47 keeps one row of each (the highest number, the template shown) and a
// unique index each keeps it so.
TEST_F(UpdateLateStepsTest, DoubledNumberingRowsAreMergedAndKeptUnique)
{
    // The database just before the step.
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    Execute(QStringLiteral("DROP INDEX IDX_CARD_NUMBER_KEY"));
    Execute(QStringLiteral("DROP INDEX IDX_CARD_TEMPLATE_KEY"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.46')"));
    // A database at B.46 has no vehicle-number table yet (the step to B.48
    // makes it), nor the index of the postal codes (B.49), nor the carriers'
    // means of transport (B.50), nor the KPO priority column of the BDO KEO
    // cards (B.51), nor the dry mass of KEZSEiE produced waste (B.55), nor the
    // companies' tax office (B.56).
    Execute(QStringLiteral(R"(DROP TABLE "car_number")"));
    Execute(QStringLiteral("DROP INDEX IDX_ADM_PNA_POSTAL_CODE"));
    DropCarrierMeans();
    Execute(QStringLiteral(R"(ALTER TABLE "bdo_keo" DROP "kpo_priority")"));
    DropProducedDryMass();
    DropFeeDevices();
    DropInvoiceColumns();
    DropWaterFlags();
    const qint64 year = PeriodId(2024);
    const qint64 before = PeriodId(2023);
    const QString counter = QStringLiteral(
        R"(INSERT INTO "card_number" ("id", "card_type", "actual_number", "department_id", "period_id", "month") VALUES (%1, %2, %3, 199999, %4, %5))");
    const struct
    {
        int id;
        int kind;
        const char *number;
        qint64 period;
        const char *month;
    } counters[] = {
        {7001, dkKeo, "5", year, "NULL"},   {7002, dkKeo, "9", year, "NULL"},
        {7003, dkKeo, "9", year, "NULL"}, // the same number: the lower id stays
        {7011, dkInvoice, "2", year, "3"},  {7012, dkInvoice, "1", year, "3"},
        {7013, dkInvoice, "1", year, "4"},                                      // another month
        {7021, dkKeo, "4", before, "NULL"}, {7022, dkKeo, "NULL", before, "0"}, // no month reads as 0
    };
    for (const auto &c : counters)
        Execute(counter.arg(c.id)
                    .arg(c.kind)
                    .arg(QLatin1StringView(c.number))
                    .arg(c.period)
                    .arg(QLatin1StringView(c.month)));
    for (const char *row : {"7101, 'A/[L]', 0", "7102, 'B/[L]', 0", "7103, 'C/[L]', 1"})
        Execute(
            QStringLiteral(
                R"(INSERT INTO "card_template" ("id", "pattern", "card_type", "department_id") VALUES (%1, 199999))")
                .arg(QLatin1StringView(row)));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    EXPECT_EQ(
        Text(QStringLiteral(
            R"(SELECT LIST("id" || ':' || COALESCE("actual_number", 0), ' ') FROM (SELECT * FROM "card_number" ORDER BY "id"))")),
        "7002:9 7011:2 7013:1 7021:4");
    EXPECT_EQ(Text(QStringLiteral(
                  R"(SELECT LIST("id" || ':' || "pattern", ' ') FROM (SELECT * FROM "card_template" ORDER BY "id"))")),
              "7101:A/[L] 7103:C/[L]");

    // A second row of a key is refused from now on; another month is not.
    EXPECT_ANY_THROW(Execute(counter.arg(7031).arg(dkKeo).arg(1).arg(year).arg(QStringLiteral("NULL"))));
    EXPECT_ANY_THROW(Execute(counter.arg(7032).arg(dkKeo).arg(1).arg(year).arg(0)));
    EXPECT_NO_THROW(Execute(counter.arg(7033).arg(dkKeo).arg(1).arg(year).arg(5)));
    EXPECT_ANY_THROW(Execute(QStringLiteral(
        R"(INSERT INTO "card_template" ("id", "pattern", "card_type", "department_id") VALUES (7104, 'D', 1, 199999))")));
}

// The step to B.49 writes the postal-code register anew, each town in the
// database's own commune: the urban-rural row of a commune that became one,
// the urban or rural commune of a name by the town, a renamed commune under
// its new name. Rows of an older register go.
TEST_F(UpdateLateStepsTest, ThePostalCodeRegisterIsWrittenAnewWithTheDatabasesCommunes)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    // The database before the step, with a row of the register it held.
    Execute(QStringLiteral("DROP INDEX IDX_ADM_PNA_POSTAL_CODE"));
    Execute(QStringLiteral(R"(DELETE FROM "adm_pna")"));
    Execute(QStringLiteral(R"(INSERT INTO "adm_pna" ("id", "postal_code", "city", "voivodship_id", "poviat_id", )"
                           R"("commune_id") VALUES (700001, '19-411', 'Świętajno', 11, 139, 2884))"));
    DropCarrierMeans();
    // Nor has it the KPO priority column of the BDO KEO cards (B.51).
    Execute(QStringLiteral(R"(ALTER TABLE "bdo_keo" DROP "kpo_priority")"));
    DropProducedDryMass();
    DropFeeDevices();
    DropInvoiceColumns();
    DropWaterFlags();
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.48')"));

    // Over a network every statement waits for the server: the 66,801 rows
    // go a block of rows a statement.
    int registerStatements = 0;
    TFbQuery::SetStatementObserver([&](const TFbQuery &query) {
        if (query.SQL().contains(QLatin1String("\"adm_pna\"")))
            ++registerStatements;
    });
    const auto observed = qScopeGuard([] { TFbQuery::SetStatementObserver({}); });
    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    EXPECT_LT(registerStatements, 4000);

    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "adm_pna" WHERE "id"=700001)")), 0);
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "adm_pna")")), 66801);
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT MIN("id") || '-' || MAX("id") FROM "adm_pna")")),
              QStringLiteral("1-66801"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "adm_pna" WHERE "commune_id" IS NULL OR "poviat_id" )"
                                    R"(IS NULL OR "voivodship_id" IS NULL)")),
              0);
    const struct
    {
        const char *code, *town, *unit; // voivodship|poviat|commune
    } rows[] = {
        {"19-411", "Świętajno", "11|169|1340"}, // olecki, not the szczycieński one
        {"62-200", "Gniezno", "7|428|2646"},    // the town: the urban commune
        {"62-200", "Dalki", "7|428|2648"},      // a village: the rural one of that name
        {"09-454", "Archutowo", "3|189|4369"},  // Bodzanów, urban-rural since 2020
        {"24-120", "Las Stocki", "2|229|4546"}, // Końskowola, urban-rural from 2025
        {"76-200", "Bierkowo", "1|316|1569"},   // Redzikowo, still "Słupsk" in the list
        {"00-002", "Warszawa", "3|472|1779"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(Text(QStringLiteral(R"(SELECT LIST("voivodship_id" || '|' || "poviat_id" || '|' || "commune_id") )"
                                      R"(FROM "adm_pna" WHERE "postal_code"='%1' AND "city"='%2')")
                           .arg(QString::fromUtf8(r.code), QString::fromUtf8(r.town))),
                  QString::fromUtf8(r.unit))
            << r.code << " " << r.town;
    // The towns of a code are read through the index the step makes.
    EXPECT_EQ(
        Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME='IDX_ADM_PNA_POSTAL_CODE')")),
        1);
}

// Rows sent a block at a time arrive whole and in order whatever their number
// against the block's size; their texts are values, never part of the
// statement, and a literal of the statement stays as written.
TEST_F(UpdateLateStepsTest, BlockedRowsArriveWholeAndInOrder)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    Execute(QStringLiteral(R"(DELETE FROM "adm_pna")"));
    const QString text = QStringLiteral("VARCHAR(255) CHARACTER SET WIN1250");
    for (const int count : {0, 3, 7}) {
        int statements = 0;
        TFbQuery::SetStatementObserver([&](const TFbQuery &) { ++statements; });
        const auto observed = qScopeGuard([] { TFbQuery::SetStatementObserver({}); });
        RunInUpdateTransaction([&] {
            TBlockedRows rows(QStringLiteral(R"(INSERT INTO "adm_pna" ("id", "postal_code", "city", "poviat_id") )"
                                             R"(VALUES (:id, '?:x;', :city, :poviat))"),
                              {{QStringLiteral("id"), QStringLiteral("INTEGER")},
                               {QStringLiteral("city"), text},
                               {QStringLiteral("poviat"), QStringLiteral("INTEGER")}},
                              3);
            for (int i = 1; i <= count; ++i)
                rows.Add({qint64(count * 100 + i), QStringLiteral("Żółć '%1'; :id ?").arg(i),
                          i % 2 ? TBlockedRows::TValue(qint64(i)) : TBlockedRows::TValue()});
            rows.Finish();
        });
        EXPECT_EQ(statements, (count + 2) / 3) << count << " rows";
        QStringList expected;
        for (int i = 1; i <= count; ++i)
            expected << QStringLiteral("%1|?:x;|Żółć '%2'; :id ?|%3")
                            .arg(count * 100 + i)
                            .arg(i)
                            .arg(i % 2 ? QString::number(i) : QStringLiteral("-"));
        EXPECT_EQ(Text(QStringLiteral(R"(SELECT LIST(r, '/') FROM (SELECT "id" || '|' || "postal_code" || '|' || )"
                                      R"("city" || '|' || COALESCE("poviat_id", '-') AS r FROM "adm_pna" )"
                                      R"(WHERE "id" BETWEEN %1 AND %2 ORDER BY "id"))")
                           .arg(count * 100)
                           .arg(count * 100 + 99)),
                  expected.join(u'/'))
            << count << " rows";
    }
}

// The step to B.50 gives the carriers of shipments their five means of
// transport; a carrier stored before has none of them.
TEST_F(UpdateLateStepsTest, ShipmentCarriersGetTheirMeansOfTransport)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropCarrierMeans();
    Execute(QStringLiteral(R"(ALTER TABLE "bdo_keo" DROP "kpo_priority")"));
    DropProducedDryMass();
    DropFeeDevices();
    DropInvoiceColumns();
    DropWaterFlags();
    Execute(QStringLiteral(R"(INSERT INTO "waste_moving_to_contrahent" ("id", "waste_moving_id", "contrahent_id", )"
                           R"("contrahent_number", "deleted") VALUES (700101, 700100, 700102, '0', 0))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.49')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    EXPECT_EQ(
        Text(QStringLiteral(R"(SELECT COALESCE("road", 0) || COALESCE("rail", 0) || COALESCE("sea", 0) || )"
                            R"(COALESCE("air", 0) || COALESCE("inland_waters", 0) FROM "waste_moving_to_contrahent" )"
                            R"(WHERE "id"=700101)")),
        "00000");
    Execute(
        QStringLiteral(R"(UPDATE "waste_moving_to_contrahent" SET "road"=-1, "inland_waters"=-1 WHERE "id"=700101)"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "road" + "inland_waters" FROM "waste_moving_to_contrahent" WHERE )"
                                    R"("id"=700101)")),
              -2);
}

// The step to B.51 gives a BDO KEO card's KPO priority a column of its own;
// BDO's reclassification, where the priority was kept, gives no card one.
TEST_F(UpdateLateStepsTest, KpoPriorityOfBdoKeoCardsGetsAColumnOfItsOwn)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    // The database before the step.
    Execute(QStringLiteral(R"(ALTER TABLE "bdo_keo" DROP "kpo_priority")"));
    DropProducedDryMass();
    DropFeeDevices();
    DropInvoiceColumns();
    DropWaterFlags();
    for (const char *row : {"7201, -1", "7202, 0", "7203, 1"})
        Execute(QStringLiteral(R"(INSERT INTO "bdo_keo" ("id", "hazard_waste_reclass") VALUES (%1))")
                    .arg(QLatin1StringView(row)));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.50')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    EXPECT_EQ(Text(QStringLiteral(R"(SELECT LIST("id" || ':' || "kpo_priority" || ':' || "hazard_waste_reclass", ' ') )"
                                  R"(FROM (SELECT * FROM "bdo_keo" WHERE "id" BETWEEN 7201 AND 7203 ORDER BY "id"))")),
              QStringLiteral("7201:0:-1 7202:0:0 7203:0:1"));
    // A new card starts without priority.
    Execute(QStringLiteral(R"(INSERT INTO "bdo_keo" ("id") VALUES (7204))"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "kpo_priority" FROM "bdo_keo" WHERE "id"=7204)")), 0);
}

// The step to B.55 gives the waste a KEZSEiE processing entry produced a
// column for its dry mass; rows stored before have none, and the column
// takes what is written.
TEST_F(UpdateLateStepsTest, KezseieProducedWasteGetsItsDryMass)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropProducedDryMass();
    DropFeeDevices();
    DropInvoiceColumns();
    DropWaterFlags();
    Execute(QStringLiteral(R"(INSERT INTO "kezseie_managed" ("id", "type", "produced_mass", "percent", )"
                           R"("dry_percent", "deleted") VALUES (7551, 5, 2, 60, 25, 0))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.51')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    EXPECT_EQ(Text(QStringLiteral(R"(SELECT COALESCE(CAST("produced_dry_mass" AS VARCHAR(20)), 'NULL') || ':' || )"
                                  R"(CAST("percent" AS INTEGER) || ':' || CAST("dry_percent" AS INTEGER) FROM )"
                                  R"("kezseie_managed" WHERE "id"=7551)")),
              QStringLiteral("NULL:60:25"));
    Execute(QStringLiteral(R"(UPDATE "kezseie_managed" SET "produced_dry_mass"=0.5 WHERE "id"=7551)"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT CAST("produced_dry_mass" * 10 AS INTEGER) FROM "kezseie_managed" )"
                                    R"(WHERE "id"=7551)")),
              5);
}

// The step to B.56 adds the sources' protective devices, the note, value
// and deletion flag of an installation's uses and the deletion flags of the
// permits and substances; what was stored before is live.
TEST_F(UpdateLateStepsTest, InstallationUsesAndSourceDevicesGetTheirColumns)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropFeeDevices();
    DropInvoiceColumns();
    DropWaterFlags();
    Execute(QStringLiteral(
        R"(INSERT INTO "fee_emission_tech_plant_use" ("id", "plant_id", "mass") VALUES (7561, 7560, 2))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.55')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "deleted" || ':' || COALESCE("comment", 'NULL') || ':' || )"
                                  R"(COALESCE("decision", -9) FROM "fee_emission_tech_plant_use" WHERE "id"=7561)")),
              QStringLiteral("0:NULL:-9"));
    Execute(QStringLiteral(R"(INSERT INTO "fee_emission_tech_device" ("id", "fee_emission_tech_source_id", "name") )"
                           R"(VALUES (7562, 7563, 'Cyklon'))"));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "name" || ':' || "deleted" FROM "fee_emission_tech_device")")),
              QStringLiteral("Cyklon:0"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "fee_emission_tech_sub" WHERE "deleted"<>0)")), 0);
    Execute(QStringLiteral(R"(INSERT INTO "fee_decision" ("id", "sign") VALUES (7564, 'PZ'))"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "deleted" FROM "fee_decision" WHERE "id"=7564)")), 0);
}

// The step to B.57 gives a communal report's management lines their kind and
// marks and its sorting rests their landfill; rows stored before have none.
TEST_F(UpdateLateStepsTest, CommunalReportLinesGetTheirKindMarksAndLandfill)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropCommunalReportMarks();
    DropInvoiceColumns();
    DropWaterFlags();
    Execute(QStringLiteral(R"(INSERT INTO "communal_report_element" ("id", "mass", "deleted") VALUES (7561, 2, 0))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.56')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    EXPECT_EQ(Text(QStringLiteral(R"(SELECT COALESCE("type", -9) || ':' || COALESCE("bio", -9) || ':' || )"
                                  R"(COALESCE("package", -9) || ':' || COALESCE("construction", -9) FROM )"
                                  R"("communal_report_element" WHERE "id"=7561)")),
              QStringLiteral("-9:-9:-9:-9"));
    const QString landfill(500, u'ł');
    Execute(QStringLiteral(R"(INSERT INTO "communal_report_sorting_rest" ("id", "landfill", "deleted") )"
                           R"(VALUES (7562, '%1', 0))")
                .arg(landfill));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "landfill" FROM "communal_report_sorting_rest" WHERE "id"=7562)")),
              landfill);
    Execute(QStringLiteral(R"(INSERT INTO "communal_report_kpok" ("id", "communal_report_id", "bdo_kpok_id", "kind") )"
                           R"(VALUES (7563, 7564, 7565, 1))"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "deleted" FROM "communal_report_kpok" WHERE "id"=7563)")), 0);
}

// The step to B.58 gives each company the code of its tax office and the
// invoices' VAT summary rows their rate and amounts, empty for what was
// stored before.
TEST_F(UpdateLateStepsTest, CompaniesGetTheirTaxOfficeAndSummaryRowsTheirAmounts)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropInvoiceColumns();
    DropWaterFlags();
    DropUnansweredCardCreates();
    Execute(QStringLiteral(R"(INSERT INTO "invoice_summary" ("id", "invoice_id") VALUES (7571, 7570))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.57')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    EXPECT_EQ(Text(QStringLiteral(R"(SELECT COALESCE("tax_office_code", 'NULL') FROM "company" WHERE "id"=199998)")),
              QStringLiteral("NULL"));
    Execute(QStringLiteral(R"(UPDATE "company" SET "tax_office_code"='1471' WHERE "id"=199998)"));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "tax_office_code" FROM "company" WHERE "id"=199998)")),
              QStringLiteral("1471"));
    EXPECT_EQ(Text(QStringLiteral(
                  R"(SELECT COALESCE("vat_rate", 'NULL') || ':' || COALESCE(CAST("price_brutto" AS INTEGER), -9) )"
                  R"(FROM "invoice_summary" WHERE "id"=7571)")),
              QStringLiteral("NULL:-9"));
    Execute(QStringLiteral(R"(UPDATE "invoice_summary" SET "vat_rate"='23', "price_netto"=100.01, )"
                           R"("price_vat"=23.0, "price_brutto"=123.01 WHERE "id"=7571)"));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "vat_rate" || ':' || CAST("price_netto" AS NUMERIC(18, 2)) || ':' || )"
                                  R"(CAST("price_brutto" AS NUMERIC(18, 2)) FROM "invoice_summary" WHERE "id"=7571)")),
              QStringLiteral("23:100.01:123.01"));
}

// The step to B.60 marks no card stored before as a create BDO left unanswered.
TEST_F(UpdateLateStepsTest, CardsStoredBeforeAreNotMarkedAsUnansweredCreates)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropUnansweredCardCreates();
    Execute(QStringLiteral(R"(INSERT INTO "keo" ("id", "number") VALUES (7581, 'K/1'))"));
    Execute(QStringLiteral(R"(INSERT INTO "kezseie" ("id", "number") VALUES (7582, 'Z/1'))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.59')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    for (const char *table : {"keo", "kezseie"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "id" IN (7581, 7582) AND )"
                                        R"("bdo_create_unanswered"=0)")
                             .arg(QLatin1StringView(table))),
                  1);
        // A card stored without the mark is not marked.
        Execute(
            QStringLiteral(R"(INSERT INTO "%1" ("id", "number") VALUES (7583, 'N/1'))").arg(QLatin1StringView(table)));
        EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "bdo_create_unanswered" FROM "%1" WHERE "id"=7583)")
                             .arg(QLatin1StringView(table))),
                  0);
    }
}

// The step to B.61 gives received DPO documents a department and a year and
// leaves the documents stored before as they were.
TEST_F(UpdateLateStepsTest, DpoDocumentsGetTheirDepartmentAndYear)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropDpoPlace();
    Execute(QStringLiteral(R"(INSERT INTO "pack_dpo" ("id", "dpo_number", "date", "origin", "contrahent_id") )"
                           R"(VALUES (7591, 'DPO/1/2024', '2024-03-05', 1, 7592))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.60')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "dpo_number" || ':' || "date" || ':' || "origin" || ':' || )"
                                  R"("contrahent_id" || ':' || "deleted" || ':' || COALESCE("department_id", -9) || )"
                                  R"(':' || COALESCE("period_id", -9) FROM "pack_dpo" WHERE "id"=7591)")),
              QStringLiteral("DPO/1/2024:2024-03-05:1:7592:0:-9:-9"));
    Execute(QStringLiteral(R"(UPDATE "pack_dpo" SET "department_id"=7593, "period_id"=7594 WHERE "id"=7591)"));
    EXPECT_EQ(
        Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "pack_dpo" WHERE "department_id"=7593 AND "period_id"=7594)")),
        1);
}

// The step to B.62 gives the card types the material codes of the recovery
// lines (0 glass, 1 plastics, 2 paper, 3 aluminium, 4 steel, 5 wood; the last
// two types match none) and changes nothing else.
TEST_F(UpdateLateStepsTest, PackagingCardTypesTakeTheMaterialCodesOfTheRecoveryLines)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    const QString rows =
        QStringLiteral(R"(SELECT LIST("id" || ':' || "name" || ':' || "recycling_order", '|') FROM )"
                       R"((SELECT "id", "name", "recycling_order" FROM "pack_card_type" ORDER BY "id"))");
    EXPECT_EQ(Text(rows),
              QStringLiteral("1:Tworzywa sztuczne:1|2:Aluminium:3|3:Stal, w tym blacha stalowa:4|"
                             "4:Papier i tektura:2|5:Szkło:0|6:Drewno:5|7:Opakowania wielomateriałowe:6|8:Inne:7"));
    Execute(QStringLiteral(R"(UPDATE "pack_card_type" SET "recycling_order"="id")"));
    DropCommunalBatchName();
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.61')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT LIST("recycling_order", ',') FROM )"
                                  R"((SELECT "recycling_order" FROM "pack_card_type" ORDER BY "id"))")),
              QStringLiteral("1,3,4,2,0,5,6,7"));
}

// The step to B.63 gives the batches of communal waste their name and leaves
// the batches stored before as they were, without one.
TEST_F(UpdateLateStepsTest, CommunalBatchesGetTheirName)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropCommunalBatchName();
    Execute(QStringLiteral(R"(INSERT INTO "communal_element" ("id", "keo_element_id", "mass", "dry_mass", )"
                           R"("commune_kind") VALUES (7601, 7602, 1.25, 0.5, 1))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.62')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    const QString row = QStringLiteral(R"(SELECT "keo_element_id" || ':' || "mass" || ':' || "dry_mass" || ':' || )"
                                       R"("commune_kind" || ':' || "deleted" || ':' || COALESCE("part_nr", '-') )"
                                       R"(FROM "communal_element" WHERE "id"=7601)");
    EXPECT_EQ(Text(row), QStringLiteral("7602:1.250000000000000:0.5000000000000000:1:0:-"));
    Execute(QStringLiteral(R"(UPDATE "communal_element" SET "part_nr"='P/12/2018' WHERE "id"=7601)"));
    EXPECT_TRUE(Text(row).endsWith(QStringLiteral(":P/12/2018")));
}

// The step to B.67 marks the codes the recycling levels of communal waste
// count, as the regulation on those levels lists them: paper, metals,
// plastics and glass (15 01 01-07 without wood 15 01 03, 19 12 01-05,
// 20 01 01, 20 01 02, 20 01 39, 20 01 40) and the non-hazardous construction
// and demolition waste of group 17; hazardous codes, wood and textile
// packaging, soil and 20 03 99 stay unmarked.
TEST_F(UpdateLateStepsTest, RecyclingLevelCodesAreMarkedInTheCatalogue)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    const QString marked = QStringLiteral(R"(SELECT LIST("code", ',') FROM (SELECT "code" FROM "wastecode" )"
                                          R"(WHERE "%1"=-1 ORDER BY "code"))");
    const QString packaging = QStringLiteral("15 01 01,15 01 02,15 01 04,15 01 05,15 01 06,15 01 07,19 12 01,19 12 02,"
                                             "19 12 03,19 12 04,19 12 05,20 01 01,20 01 02,20 01 39,20 01 40");
    const QString construction =
        QStringLiteral("17 01 01,17 01 02,17 01 03,17 01 07,17 01 80,17 01 81,17 01 82,17 02 01,17 02 02,17 02 03,"
                       "17 03 02,17 03 80,17 04 01,17 04 02,17 04 03,17 04 04,17 04 05,17 04 06,17 04 07,17 04 11,"
                       "17 05 08,17 06 04,17 08 02,17 09 04");
    EXPECT_EQ(Text(marked.arg(QLatin1String("package_waste_2016"))), packaging);
    EXPECT_EQ(Text(marked.arg(QLatin1String("construction_waste_2016"))), construction);
    const int bio = Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "wastecode" WHERE "bio_2018"=-1)"));

    // a database in use, which has no marks, gets them
    Execute(QStringLiteral(R"(UPDATE "wastecode" SET "package_waste_2016"=0, "construction_waste_2016"=0)"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.63')"));
    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    EXPECT_EQ(Text(marked.arg(QLatin1String("package_waste_2016"))), packaging);
    EXPECT_EQ(Text(marked.arg(QLatin1String("construction_waste_2016"))), construction);
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "wastecode" WHERE "bio_2018"=-1)")), bio);
}

// The step to B.66 gives petrol, liquefied gas and diesel oil their kilograms
// per litre (0.755, 0.5, 0.84; the fuel densities the fee regulation sets),
// BOD5 and COD their differentiating factors per kind of wastewater (water
// services rates regulation, Dz.U. 2017 poz. 2502 and 2023 poz. 2471, § 10)
// and the refrigerants their air-conditioning mark; a vehicle record stored
// without a factor gets its megagrams and fee, and one of a fuel that has no
// factor yet keeps no 0 (the step to B.77 then gives biodiesel its own).
TEST_F(UpdateLateStepsTest, FuelsWastewaterAndRefrigerantsGetTheirFactors)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    Execute(QStringLiteral(R"(UPDATE "mobile_fuel" SET "conversion"=NULL)"));
    Execute(QStringLiteral(R"(DELETE FROM "fee_sludge_dif_factor")"));
    Execute(QStringLiteral(R"(UPDATE "fee_emission_tech_sub" SET "air_condition"=0)"));
    const QString year2024 = QStringLiteral(R"((SELECT "id" FROM "period" WHERE "period_name"='2024'))");
    // Engine class 91015 (lp. 5, cars from 2006): 2024 rates BS 8.71, ON 7.06, BD 5.85 zł/Mg.
    const struct
    {
        int id, fuel;
        double litres;
    } records[] = {{7701, 91000, 1634}, {7702, 91004, 2500}, {7703, 91005, 900}, {7704, 91000, 0}};
    for (const auto &r : records)
        Execute(QStringLiteral(R"(INSERT INTO "mobile_data" ("id", "period_id", "semester", "mobile_id", "engine_id", )"
                               R"("fuel_id", "deleted", "expend", "converted", "fee") VALUES (%1, %2, 0, 7700, 91015, )"
                               R"(%3, 0, %4, 0, 0))")
                    .arg(r.id)
                    .arg(year2024)
                    .arg(r.fuel)
                    .arg(r.litres));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.63')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    EXPECT_EQ(Text(QStringLiteral(R"(SELECT LIST("id" || ':' || COALESCE(CAST(CAST("conversion" AS DECIMAL(5,3)) )"
                                  R"(AS VARCHAR(20)), '-'), '|') FROM (SELECT "id", "conversion" FROM "mobile_fuel" )"
                                  R"(ORDER BY "id"))")),
              QStringLiteral("91000:0.755|91001:0.500|91002:0.740|91003:0.740|91004:0.840|91005:0.840"));
    const struct
    {
        int id;
        const char *row; // converted:fee, "-" for none
    } expected[] = {
        {7701, "1.234:10.75"}, // 1634 l x 0.755 kg/l = 1233.67 kg = 1.234 Mg; x 8.71 zł = 10.748 -> 10.75 zł
        {7702, "2.100:14.83"}, // 2500 l x 0.84 = 2100 kg = 2.1 Mg; x 7.06 zł = 14.826 -> 14.83 zł
        {7703, "0.756:4.42"},  // biodiesel, its factor of the step to B.77: 900 x 0.84 = 0.756 Mg; x 5.85 = 4.42
        {7704, "0.000:0.00"},  // no litres: left as stored
    };
    for (const auto &e : expected)
        EXPECT_EQ(
            Text(QStringLiteral(R"(SELECT COALESCE(CAST(CAST("converted" AS DECIMAL(18,3)) AS VARCHAR(30)), '-') )"
                                R"(|| ':' || COALESCE(CAST(CAST("fee" AS DECIMAL(18,2)) AS VARCHAR(30)), '-') )"
                                R"(FROM "mobile_data" WHERE "id"=%1)")
                     .arg(e.id)),
            QString::fromUtf8(e.row))
            << e.id;

    // Kind of wastewater (0 a, 1 b, 2 c, 3 d): BOD5 (93850) and COD (93851).
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT LIST("sludge_type" || ':' || "fee_substance_id" || ':' || )"
                                  R"(CAST(CAST("factor" AS DECIMAL(4,1)) AS VARCHAR(10)), '|') FROM (SELECT * FROM )"
                                  R"("fee_sludge_dif_factor" ORDER BY "sludge_type", "fee_substance_id"))")),
              QStringLiteral("0:93850:0.3|0:93851:0.4|1:93850:0.4|1:93851:0.5|2:93850:1.0|2:93851:1.0|"
                             "3:93850:0.5|3:93851:0.7"));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT LIST("code", ',') FROM (SELECT "code" FROM "fee_emission_tech_sub" )"
                                  R"(WHERE "air_condition"=-1 ORDER BY "id"))")),
              QStringLiteral("15,16,40,64"));
}

// The step to B.71 indexes the invoices by their months, the expressions the
// month reads ask by, so that the plan of a month's read takes the index.
TEST_F(UpdateLateStepsTest, InvoicesAreIndexedByTheirMonths)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropInvoiceMonthIndexes();
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.68')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    EXPECT_EQ(
        Text(QStringLiteral(R"(SELECT LIST(TRIM("RDB$INDEX_NAME") || '=' || TRIM("RDB$EXPRESSION_SOURCE"), ';') )"
                            R"(FROM (SELECT "RDB$INDEX_NAME", "RDB$EXPRESSION_SOURCE" FROM "RDB$INDICES" )"
                            R"(WHERE "RDB$INDEX_NAME" IN ('IDX_INVOICE_MAKE_OUT_MONTH', 'IDX_INVOICE_SELL_MONTH') )"
                            R"(ORDER BY "RDB$INDEX_NAME"))")),
        QStringLiteral(R"(IDX_INVOICE_MAKE_OUT_MONTH=(EXTRACT(MONTH FROM "make_out_date"));)"
                       R"(IDX_INVOICE_SELL_MONTH=(EXTRACT(MONTH FROM "sell_date")))"));
}

// The step to B.74 recounts the stored poultry fees from the rates of their
// years and the farms' permit flags. Laying hens of a breeding flock (kind
// 110102): 2024 21.00 zł, 2025 23.39 zł per 100 places a year (M.P. 2023 poz.
// 914, M.P. 2024 poz. 794, table E I.1).
TEST_F(UpdateLateStepsTest, StoredPoultryFeesFollowTheRatesAndThePermitFlags)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    const struct
    {
        int id, required, missing;
    } farms[] = {{7801, 0, 0}, {7802, -1, -1}, {7803, 0, -1}};
    for (const auto &f : farms)
        Execute(QStringLiteral(R"(INSERT INTO "fee_poultry" ("id", "company_id", "name", "decision_required", )"
                               R"("no_decision", "deleted") VALUES (%1, 1, 'Ferma %1', %2, %3, 0))")
                    .arg(f.id)
                    .arg(f.required)
                    .arg(f.missing));
    const struct
    {
        int id, farm;
        const char *year;
        int places;
        double share, stored;
        const char *fee;
    } rows[] = {
        // typed before the year's rates came: 200 x 0.5 x 23.39 = 2339.00
        {7811, 7801, "2025", 20000, 50, 0, "2339.00"},
        // stored unrounded: 1.55 x 0.75 x 21.00 = 24.4125 -> 24.41
        {7812, 7801, "2024", 155, 75, 24.4125, "24.41"},
        // needs a permit and lacks it: 10 x 1 x 21.00 x 6 = 1260.00
        {7813, 7802, "2024", 1000, 100, 210, "1260.00"},
        // "no permit" ticked where none is needed: 210.00
        {7814, 7803, "2024", 1000, 100, 1260, "210.00"},
        // a year without rates keeps what it stored
        {7815, 7801, "2016", 1000, 100, 12.34, "12.34"},
    };
    for (const auto &r : rows)
        Execute(QStringLiteral(R"(INSERT INTO "fee_poultry_data" ("id", "period_id", "semester", "poultry_id", )"
                               R"("kind_id", "roost_count", "breed_time", "fee", "deleted") VALUES (%1, (SELECT "id" )"
                               R"(FROM "period" WHERE "period_name"='%2'), 0, %3, 110102, %4, %5, %6, 0))")
                    .arg(r.id)
                    .arg(QLatin1StringView(r.year))
                    .arg(r.farm)
                    .arg(r.places)
                    .arg(r.share)
                    .arg(r.stored));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.71')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    for (const auto &r : rows)
        EXPECT_EQ(Text(QStringLiteral(R"(SELECT CAST(CAST("fee" AS DECIMAL(18,2)) AS VARCHAR(30)) FROM )"
                                      R"("fee_poultry_data" WHERE "id"=%1)")
                           .arg(r.id)),
                  QString::fromUtf8(r.fee))
            << r.id;
}

// The step to B.75 gives the container waybills a number; a waybill stored
// before keeps its row and has none. Run again, it finds the column made.
TEST_F(UpdateLateStepsTest, ContainerWaybillsGetANumber)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropWaybillNumber();
    const int department = int(Scalar(QStringLiteral(R"(SELECT MIN("id") FROM "department")")));
    const int period = int(Scalar(QStringLiteral(R"(SELECT MIN("id") FROM "period")")));
    Execute(QStringLiteral(R"(INSERT INTO "ct_mt_dustcar" ("id", "department_id", "name") VALUES (7751, %1, 'P'))")
                .arg(department));
    Execute(QStringLiteral(R"(INSERT INTO "ct_mt_container_waybill" ("id", "department_id", "period_id", )"
                           R"("dustcar_id", "date") VALUES (7752, %1, %2, 7751, '2024-05-06'))")
                .arg(department)
                .arg(period));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.74')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT COALESCE("number", '-') || ':' || "date" FROM "ct_mt_container_waybill" )"
                                  R"(WHERE "id"=7752)")),
              QStringLiteral("-:2024-05-06"));
    Execute(QStringLiteral(R"(UPDATE "ct_mt_container_waybill" SET "number"='1/2024' WHERE "id"=7752)"));

    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.74')"));
    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "number" FROM "ct_mt_container_waybill" WHERE "id"=7752)")),
              QStringLiteral("1/2024"));
}

// The step to B.76 gives the invoices what the JPK_V7M file needs: an invoice
// stored before is a domestic sale, of used goods when it is a margin
// invoice, without an exchange rate. Run again, it finds the columns made
// and keeps what they hold.
TEST_F(UpdateLateStepsTest, InvoicesGetThePlaceOfSaleAndTheExchangeRate)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    Execute(QStringLiteral(R"(ALTER TABLE "invoice" DROP "sale_place", DROP "margin_procedure", )"
                           R"(DROP "exchange_rate", DROP "exchange_rate_date")"));
    Execute(QStringLiteral(R"(INSERT INTO "invoice" ("id", "number", "currency", "invoice_kind", "deleted") )"
                           R"(VALUES (7761, 'F/1', 1, 1, 0))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.75')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    const QString columns = QStringLiteral(
        R"(SELECT "sale_place" || ':' || "margin_procedure" || ':' || COALESCE(CAST("exchange_rate" AS VARCHAR(20)), )"
        R"('-') || ':' || COALESCE(CAST("exchange_rate_date" AS VARCHAR(10)), '-') FROM "invoice" WHERE "id"=7761)");
    EXPECT_EQ(Text(columns), QStringLiteral("0:0:-:-"));
    Execute(QStringLiteral(R"(UPDATE "invoice" SET "sale_place"=2, "margin_procedure"=1, "exchange_rate"=4.25, )"
                           R"("exchange_rate_date"='2026-03-09' WHERE "id"=7761)"));

    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.75')"));
    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    EXPECT_EQ(Text(columns), QStringLiteral("2:1:4.250000000000000:2026-03-09"));
}

// The step to B.77 gives compressed natural gas 0.74 kg per m³ and biodiesel
// 0.84 kg per litre (the densities the fee guidance quotes from the regulation
// on the fee statements), counts the records stored without megagrams, and
// loads the air tables of 2013 to 2015 and the water services' rates of 2019
// to 2026 into a year that has none (a year holding rates keeps them), and the
// regional water authorities with their factors into a database with none. Engine class 91015 (lp. 5) in 2024: CNG of a
// factory engine 7.58, biodiesel 5.85 zł/Mg (M.P. 2023 poz. 914).
TEST_F(UpdateLateStepsTest, FuelFactorsEarlyAirRatesWaterServiceRatesAndWaterAuthoritiesAreLoaded)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    Execute(QStringLiteral(R"(UPDATE "mobile_fuel" SET "conversion"=NULL WHERE "id" IN (91002, 91003, 91005))"));
    const QString year2024 = QStringLiteral(R"((SELECT "id" FROM "period" WHERE "period_name"='2024'))");
    const struct
    {
        int id, fuel;
        double quantity;
        const char *row; // converted:fee after the step
    } records[] = {
        {7901, 91002, 1000, "0.740:5.61"}, // 1000 m³ x 0.74 kg = 0.740 Mg; x 7.58 = 5.6092 -> 5.61
        {7902, 91005, 900, "0.756:4.42"},  // 900 l x 0.84 kg = 0.756 Mg; x 5.85 = 4.4226 -> 4.42
        {7903, 91003, 0, "-:-"},           // no quantity: nothing to count
    };
    for (const auto &r : records)
        Execute(QStringLiteral(R"(INSERT INTO "mobile_data" ("id", "period_id", "semester", "mobile_id", "engine_id", )"
                               R"("fuel_id", "deleted", "expend", "converted", "fee") VALUES (%1, %2, 0, 7900, 91015, )"
                               R"(%3, 0, %4, NULL, NULL))")
                    .arg(r.id)
                    .arg(year2024)
                    .arg(r.fuel)
                    .arg(r.quantity));
    const char *const tables[] = {"mobile_fuel_fees", "cauldron_fees", "fee_emission_tech_sub_fees",
                                  "fee_fuel_handling_fees", "fee_poultry_fees"};
    for (const char *table : tables)
        Execute(QStringLiteral(R"(DELETE FROM "%1" WHERE "period_id"=(SELECT "id" FROM "period" WHERE )"
                               R"("period_name"='2014'))")
                    .arg(QLatin1StringView(table)));
    // a database that holds a 2013 rate of its own keeps it
    Execute(QStringLiteral(R"(UPDATE "cauldron_fees" SET "fee"=99 WHERE "id"=140000)"));
    for (const char *table : {"fee_watersource_fees", "fee_sludge_fees"})
        Execute(QStringLiteral(R"(DELETE FROM "%1" WHERE "period_id"=(SELECT "id" FROM "period" WHERE )"
                               R"("period_name"='2024'))")
                    .arg(QLatin1StringView(table)));
    Execute(QStringLiteral(R"(DELETE FROM "fee_watersource_factor")"));
    Execute(QStringLiteral(R"(DELETE FROM "fee_rzgw")"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.76')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    for (const auto &r : records)
        EXPECT_EQ(
            Text(QStringLiteral(R"(SELECT COALESCE(CAST(CAST("converted" AS DECIMAL(18,3)) AS VARCHAR(30)), '-') )"
                                R"(|| ':' || COALESCE(CAST(CAST("fee" AS DECIMAL(18,2)) AS VARCHAR(30)), '-') )"
                                R"(FROM "mobile_data" WHERE "id"=%1)")
                     .arg(r.id)),
            QString::fromUtf8(r.row))
            << r.id;

    // 2014, M.P. 2013 poz. 729: D lp. 5 petrol 6.54 zł/Mg, C I.1 <= 3 MW 17.64 zł/Mg, A lp. 8 arsenic
    // 377.96 zł/kg, B lp. 1 5.90 zł/Mg, E I.1 laying hens 15.80 zł per 100 places.
    const struct
    {
        const char *sql;
        const char *expected;
    } checks[] = {
        {R"(SELECT COUNT(*) || ':' || CAST(MAX(IIF("engine_id"=91015 AND "fuel_id"=91000, "fee", NULL)) AS DECIMAL(9,2)) FROM )"
         R"("mobile_fuel_fees" WHERE "period_id"=%1)",
         "117:6.54"},
        {R"(SELECT COUNT(*) || ':' || CAST(MAX(IIF("kind_id"=91502, "fee", NULL)) AS DECIMAL(9,2)) FROM "cauldron_fees" )"
         R"(WHERE "period_id"=%1)",
         "19:17.64"},
        {R"(SELECT CAST(MAX(IIF("fee_emission_tech_sub_id"=92228, "fee", NULL)) AS DECIMAL(9,2)) FROM )"
         R"("fee_emission_tech_sub_fees" )"
         R"(WHERE "period_id"=%1)",
         "377.96"},
        {R"(SELECT COUNT(*) || ':' || CAST(MAX(IIF("kind_id"=110001, "fee", NULL)) AS DECIMAL(9,2)) FROM "fee_fuel_handling_fees" )"
         R"(WHERE "period_id"=%1)",
         "7:5.90"},
        {R"(SELECT COUNT(*) || ':' || CAST(MAX(IIF("kind_id"=110102, "fee", NULL)) AS DECIMAL(9,2)) FROM "fee_poultry_fees" )"
         R"(WHERE "period_id"=%1)",
         "19:15.80"},
    };
    const QString period2014 = QStringLiteral(R"((SELECT "id" FROM "period" WHERE "period_name"='2014'))");
    for (const auto &c : checks)
        EXPECT_EQ(Text(QString::fromUtf8(c.sql).arg(period2014)), QString::fromUtf8(c.expected)) << c.sql;
    EXPECT_EQ(
        Text(QStringLiteral(
            R"(SELECT COUNT(*) || ':' || CAST(MAX("fee") AS DECIMAL(9,2)) FROM "cauldron_fees" WHERE "id"=140000)")),
        QStringLiteral("1:99.00"));

    // 2024, Dz.U. 2023 poz. 2471 § 5 ust. 1: groundwater for other purposes (pkt 36 lit. a) 0.115, for the
    // commune's supply of drinking water (pkt 41) 0.068, surface water for other purposes 0.057 zł/m³;
    // § 10 ust. 2-4: BOD5 4.28, the chlorides of the Gdańsk authority 0.0142, the listed substances 124.56 zł/kg.
    const struct
    {
        const char *sql;
        const char *expected;
    } water[] = {
        {R"(SELECT LIST("source_type" || '/' || "use_type" || '=' || CAST("fee" AS DECIMAL(9,3)), ' ') FROM )"
         R"((SELECT * FROM "fee_watersource_fees" WHERE "period_id"=%1 ORDER BY "source_type", "use_type"))",
         "0/0=0.068 0/1=0.097 0/2=0.115 1/0=0.040 1/1=0.057 2/0=0.040 2/1=0.057"},
        {R"(SELECT COUNT(*) || ':' || CAST(MAX(IIF("fee_substance_id"=93850, "fee", NULL)) AS DECIMAL(9,2)) || ':' )"
         R"(|| CAST(MAX(IIF("other"=1, "fee", NULL)) AS DECIMAL(9,4)) || ':' || )"
         R"(CAST(MAX(IIF("fee_substance_id"=93878, "fee", NULL)) AS DECIMAL(9,2)) FROM "fee_sludge_fees" )"
         R"(WHERE "period_id"=%1)",
         "30:4.28:0.0142:124.56"},
    };
    const QString period2024 = QStringLiteral(R"((SELECT "id" FROM "period" WHERE "period_name"='2024'))");
    for (const auto &w : water)
        EXPECT_EQ(Text(QString::fromUtf8(w.sql).arg(period2024)), QString::fromUtf8(w.expected)) << w.sql;
    // The regional water authorities and the factors of surface water (§ 5 ust. 7): Poznań 1.1, Warszawa 1.1 in
    // łódzkie (9) and 1 in mazowieckie (3), as a department of each finds its factor.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT COUNT(*) || ':' || MAX(IIF("other"='-1', "name", NULL)) FROM "fee_rzgw")")),
              QStringLiteral("11:RZGW w Gdańsku"));
    const QString factor = QStringLiteral(
        R"(SELECT FIRST 1 CAST(f."factor" AS DECIMAL(3,1)) FROM "fee_watersource_factor" f JOIN "fee_rzgw" r ON )"
        R"(r."id"=f."rzgw_id" WHERE r."name"='%1' AND (f."voivodship_id"=%2 OR f."voivodship_id" IS NULL) )"
        R"(ORDER BY f."voivodship_id" NULLS LAST)");
    EXPECT_EQ(Text(factor.arg(QStringLiteral("RZGW w Poznaniu")).arg(7)), QStringLiteral("1.1"));
    EXPECT_EQ(Text(factor.arg(QStringLiteral("RZGW w Warszawie")).arg(9)), QStringLiteral("1.1"));
    EXPECT_EQ(Text(factor.arg(QStringLiteral("RZGW w Warszawie")).arg(3)), QStringLiteral("1.0"));
}

// The step to B.68 loads the packaging rates of 2023 (the product fees of the
// 2014 regulation and the 2023 recycling levels, no overall recovery level:
// NULL, never 0), keeps rates a database has of 2023 already, and gives the
// container orders whose pattern was left empty the default one.
TEST_F(UpdateLateStepsTest, PackagingRatesOf2023AndContainerOrderPatterns)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    const QString rates2023 =
        QStringLiteral(R"(SELECT COUNT(*) FROM "pack_fee" f JOIN "period" p ON p."id"=f."period_id" )"
                       R"(WHERE p."period_name"='2023')");
    Execute(QStringLiteral(R"(DELETE FROM "pack_fee" WHERE "period_id"=(SELECT "id" FROM "period" WHERE )"
                           R"("period_name"='2023'))"));
    const int department = int(Scalar(QStringLiteral(R"(SELECT MIN("id") FROM "department")")));
    Execute(QStringLiteral(R"(DELETE FROM "card_template" WHERE "card_type"=18)"));
    Execute(QStringLiteral(R"(INSERT INTO "card_template" ("id", "pattern", "department_id", "card_type") VALUES )"
                           R"((7681, '', %1, 18))")
                .arg(department));
    Execute(QStringLiteral(R"(INSERT INTO "card_template" ("id", "pattern", "department_id", "card_type") VALUES )"
                           R"((7682, 'ZL/[L]', NULL, 18))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.63')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    EXPECT_EQ(Scalar(rates2023), 8);
    const struct
    {
        int kind;
        const char *row; // fee|recycled|recycled_all|salvaged
    } rates[] = {
        {1, "2.70|40|61|-"}, // plastics: 2,70 zł/kg, recycling 40 %, all packaging 61 %
        {3, "0.80|60|61|-"}, // steel (ferrous metals)
        {6, "0.30|21|61|-"}, // wood
        {7, "1.70|-|61|-"},  // multi-material: no level of its own
        {8, "1.00|-|61|-"},  // other
    };
    for (const auto &r : rates)
        EXPECT_EQ(
            Text(QStringLiteral(R"(SELECT CAST(CAST(f."fee" AS NUMERIC(9,2)) AS VARCHAR(20)) || '|' || )"
                                R"(COALESCE(CAST(CAST(f."recycled" AS INTEGER) AS VARCHAR(20)), '-') || '|' || )"
                                R"(COALESCE(CAST(CAST(f."recycled_all" AS INTEGER) AS VARCHAR(20)), '-') || '|' || )"
                                R"(COALESCE(CAST(f."salvaged" AS VARCHAR(20)), '-') FROM "pack_fee" f JOIN )"
                                R"("period" p ON p."id"=f."period_id" WHERE p."period_name"='2023' AND )"
                                R"(f."pack_card_type_id"=%1)")
                     .arg(r.kind)),
            QString::fromLatin1(r.row))
            << r.kind;
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "pattern" FROM "card_template" WHERE "id"=7681)")),
              QStringLiteral("[L]/[R]"));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "pattern" FROM "card_template" WHERE "id"=7682)")),
              QStringLiteral("ZL/[L]"));

    // Rates of 2023 a database holds already are kept as they are.
    Execute(QStringLiteral(R"(UPDATE "pack_fee" SET "fee"=9 WHERE "id"=113)"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.63')"));
    UpgradeDatabaseSchema();
    EXPECT_EQ(Scalar(rates2023), 8);
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT CAST("fee" AS INTEGER) FROM "pack_fee" WHERE "id"=113)")), 9);
}

// The step to B.65 supplies the payment types (a name already there in any
// letter case is not added again) and makes the numbers of the live invoices
// of a company and period unique; doubled numbers stored before stay.
TEST_F(UpdateLateStepsTest, PaymentTypesAreSuppliedAndInvoiceNumbersMadeUnique)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    const QString types = QStringLiteral(R"(SELECT LIST("name" || ':' || "days" || ':' || "show_bank_info" || ':' || )"
                                         R"("ord_number" || ':' || "defined_by", '|') FROM (SELECT * FROM )"
                                         R"("invoice_payment_type" WHERE "deleted"=0 ORDER BY "ord_number", "id"))");
    EXPECT_EQ(Text(types),
              QStringLiteral("Gotówka:0:0:1:0|Przelew:0:-1:2:0|Przelew 14 dni:14:-1:3:0|Kompensata:0:0:4:0"));

    DropInvoiceNumberKey();
    Execute(QStringLiteral(R"(DELETE FROM "invoice_payment_type")"));
    Execute(QStringLiteral(R"(INSERT INTO "invoice_payment_type" ("id", "name", "days", "show_bank_info", )"
                           R"("ord_number", "defined_by", "deleted") VALUES (7650, 'PRZELEW', 21, -1, 1, 1, 0))"));
    // Two invoices of one number stored before, and a deleted third.
    for (const int id : {7651, 7652, 7653})
        Execute(QStringLiteral(R"(INSERT INTO "invoice" ("id", "number", "company_id", "period_id", "deleted") )"
                               R"(VALUES (%1, 'F/1', 7660, 7661, %2))")
                    .arg(id)
                    .arg(id == 7653 ? -1 : 0));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.63')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    EXPECT_EQ(Text(types),
              QStringLiteral("PRZELEW:21:-1:1:1|Gotówka:0:0:1:0|Przelew 14 dni:14:-1:3:0|Kompensata:0:0:4:0"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "invoice" WHERE "number"='F/1')")), 3);
    const auto insert = [this](int id, const char *number, int company, int deleted) {
        Execute(QStringLiteral(R"(INSERT INTO "invoice" ("id", "number", "company_id", "period_id", "deleted") )"
                               R"(VALUES (%1, '%2', %3, 7661, %4))")
                    .arg(id)
                    .arg(QLatin1StringView(number))
                    .arg(company)
                    .arg(deleted));
    };
    insert(7654, "F/2", 7660, 0);
    // A second live one of the number is refused; another company's, or a
    // deleted one, is not.
    EXPECT_THROW(insert(7655, "F/2", 7660, 0), std::exception);
    insert(7656, "F/2", 7662, 0);
    insert(7657, "F/2", 7660, -1);
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "invoice" WHERE "number"='F/2')")), 3);
}

// The step to B.78 makes the number of a live document unique in its
// department and period (the firm's for invoices), as the numbering compares
// it (blanks at the ends, line breaks, letter case aside), and a weighing of
// a weighbridge database one row. A database that holds doubles already is
// upgraded all the same: they stay, and a new double is refused.
TEST_F(UpdateLateStepsTest, DocumentNumbersAndWeighingsAreMadeUniqueWithTheDoublesStoredBefore)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    Execute(QStringLiteral(R"(DROP TABLE "card_number_issued")"));
    Execute(QStringLiteral(R"(DROP INDEX IDX_WEIGHTS_SCALE_KEY)"));
    for (const char *index : {"KEO", "KEP", "KEKOS", "OZB", "KEZSEIE", "FPOM", "CAR", "DPU", "DPO", "DPR",
                              "WASTE_MOVING", "PSZOK_COLLECT", "CT_ORDER", "CT_WAYBILL", "INVOICE"})
        Execute(QStringLiteral("DROP INDEX IDX_%1_NUMBER_KEY").arg(QLatin1StringView(index)));
    const auto dpu = [this](int id, const QString &number, int department, int deleted) {
        Execute(QStringLiteral(R"(INSERT INTO "dpu" ("id", "dpu_number", "department_id", "period_id", "deleted") )"
                               R"(VALUES (%1, '%2', %3, 7781, %4))")
                    .arg(id)
                    .arg(number)
                    .arg(department)
                    .arg(deleted));
    };
    const auto weighing = [this](int id, int weightId, const char *instance) {
        Execute(QStringLiteral(R"(INSERT INTO "weights" ("id", "weight_id", "db_instance", "deleted") )"
                               R"(VALUES (%1, %2, '%3', 0))")
                    .arg(id)
                    .arg(weightId)
                    .arg(QLatin1StringView(instance)));
    };
    // Stored before: one number twice as typed, and once more in another
    // letter case; a weighing imported twice at once.
    dpu(7771, QStringLiteral("DPU/7/2017"), 7780, 0);
    dpu(7772, QStringLiteral("DPU/7/2017"), 7780, 0);
    dpu(7773, QStringLiteral(" dpu/7/2017"), 7780, 0);
    weighing(7774, 5, "Default");
    weighing(7775, 5, "Default");
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.77')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "dpu" WHERE "department_id"=7780)")), 3);
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "weights" WHERE "weight_id"=5)")), 2);

    // A new double is refused, in any of the forms the numbering takes for
    // one number; a deleted one, another department's or an empty number is not.
    dpu(7790, QStringLiteral("DPU/8/2017"), 7780, 0);
    for (const QString &same : {QStringLiteral("DPU/8/2017"), QStringLiteral("dpu/8/2017 "),
                                QStringLiteral("DPU/8/2017' || ASCII_CHAR(13) || ASCII_CHAR(10) || '")})
        EXPECT_THROW(dpu(7791, same, 7780, 0), std::exception) << same.toStdString();
    dpu(7792, QStringLiteral("DPU/8/2017"), 7780, -1);
    dpu(7793, QStringLiteral("DPU/8/2017"), 7782, 0);
    dpu(7794, QString(), 7780, 0);
    dpu(7795, QString(), 7780, 0);
    weighing(7796, 6, "Default");
    EXPECT_THROW(weighing(7797, 6, "Default"), std::exception);
    weighing(7798, 6, "Druga");
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "dpu" WHERE "department_id"=7780)")), 7);
    // The record of the numbers the counters issued is there again.
    Execute(QStringLiteral(R"(INSERT INTO "card_number_issued" ("id", "series", "scope_id", "number_key") )"
                           R"(VALUES (7799, 7, 7780, 'PL/0/1'))"));
    EXPECT_THROW(Execute(QStringLiteral(R"(INSERT INTO "card_number_issued" ("id", "series", "scope_id", )"
                                        R"("number_key") VALUES (7800, 7, 7780, 'PL/0/1'))")),
                 std::exception);
}

// The step to B.64 gives the processes and countries a place for BDO's own
// ids, which only BDO's dictionaries fill: the ids derived before are not
// BDO's. The rows, their ids and what refers to them stay.
TEST_F(UpdateLateStepsTest, ProcessesAndCountriesHoldNoBdoIdUntilTheDictionariesCome)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropDictionaryIds();
    Execute(QStringLiteral(R"(INSERT INTO "keo_element_abroad" ("id", "bdo_country_id", "city") )"
                           R"(VALUES (7701, 3546, 'Wien'))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.63')"));
    const QString counts = QStringLiteral(R"(SELECT (SELECT COUNT(*) FROM "recycling_method") || ':' || )"
                                          R"((SELECT COUNT(*) FROM "disposal_method") || ':' || )"
                                          R"((SELECT COUNT(*) FROM "bdo_country") FROM RDB$DATABASE)");
    const QString before = Text(counts);

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    EXPECT_EQ(Text(counts), before);
    for (const char *table : {"recycling_method", "disposal_method", "bdo_country"})
        EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "bdo_id" IS NOT NULL)")
                             .arg(QLatin1StringView(table))),
                  0)
            << table;
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT c."name" FROM "keo_element_abroad" a JOIN "bdo_country" c )"
                                  R"(ON c."id"=a."bdo_country_id" WHERE a."id"=7701)")),
              QStringLiteral("Austria"));
    Execute(QStringLiteral(R"(UPDATE "bdo_country" SET "bdo_id"=7027 WHERE "id"=3546)"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "bdo_id" FROM "bdo_country" WHERE "id"=3546)")), 7027);
}

TEST_F(UpdateLateStepsTest, UpgradedDatabaseHoldsTheLateCataloguesAndRates)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    EXPECT_EQ(Version(), kLastSchemaVersion);

    // The 72 communes that became urban-rural, three rows each.
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "adm_commune" WHERE "id" BETWEEN 4369 AND 4584)")), 216);
    const struct
    {
        int id;
        const char *row; // name|kind|teryt|poviat
    } communes[] = {
        {4369, "Bodzanów|3|1419023|189"}, {4443, "Włodowice|5|2416095|372"}, {4444, "Bobrowniki|3|0408023|127"},
        {4519, "Przytyk|3|1425093|158"},  {4566, "Zaniemyśl|5|3025055|204"}, {4584, "Janów|5|2404035|160"},
    };
    for (const auto &c : communes)
        EXPECT_EQ(
            Text(
                QStringLiteral(
                    R"(SELECT "name" || '|' || "kind" || '|' || "teryt" || '|' || "poviat_id" FROM "adm_commune" WHERE "id"=%1)")
                    .arg(c.id)),
            QString::fromUtf8(c.row));
    const struct
    {
        int id;
        const char *name;
    } renamed[] = {{1811, "Nowiny"}, {1184, "Stargard"},       {2112, "Kąkolewnica"},
                   {1980, "Słupia"}, {1042, "Słupia Konecka"}, {1569, "Redzikowo"}};
    for (const auto &c : renamed)
        EXPECT_EQ(Text(QStringLiteral(R"(SELECT "name" FROM "adm_commune" WHERE "id"=%1)").arg(c.id)),
                  QString::fromUtf8(c.name));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "teryt" FROM "adm_commune" WHERE "id"=2277)")), "1434082");

    // The rates of 2022 to 2026: one year's rows in each table, and one rate of its own for every
    // level-1 air substance whose parent has a rate that year.
    for (const int year : {2022, 2023, 2024, 2025, 2026}) {
        const qint64 period = Scalar(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='%1')").arg(year));
        const struct
        {
            const char *table;
            int rows;
        } tables[] = {
            {"mobile_fuel_fees", 117}, {"cauldron_fees", 19}, {"fee_fuel_handling_fees", 7}, {"fee_poultry_fees", 19}};
        for (const auto &t : tables)
            EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE "period_id"=%2)")
                                 .arg(QLatin1StringView(t.table))
                                 .arg(period)),
                      t.rows)
                << t.table << " " << year;
        const qint64 derivable = Scalar(
            QStringLiteral(
                R"(SELECT COUNT(*) FROM "fee_emission_tech_sub" s JOIN "fee_emission_tech_sub_fees" f ON f."fee_emission_tech_sub_id"=s."parent_id"
               AND f."period_id"=%1 WHERE s."level"=1 AND s."group"=1)")
                .arg(period));
        EXPECT_EQ(
            Scalar(
                QStringLiteral(
                    R"(SELECT COUNT(*) FROM "fee_emission_tech_sub" s JOIN "fee_emission_tech_sub_fees" f ON f."fee_emission_tech_sub_id"=s."id"
                         AND f."period_id"=%1 WHERE s."level"=1 AND s."group"=1)")
                    .arg(period)),
            derivable)
            << year;
    }
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_fees" WHERE "fee"=555.94)")), 0);
    EXPECT_EQ(
        Scalar(QStringLiteral(
            R"(SELECT COUNT(*) FROM "pack_fee" p JOIN "period" y ON y."id"=p."period_id" WHERE y."period_name"='2022')")),
        8);
}

namespace {

// The repair routines on the program's database.
class DatabaseRepairTest : public UpdateLateStepsTest
{
protected:
    DatabaseRepairTest() { db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded()); }
};

} // namespace

TEST_F(DatabaseRepairTest, EmptyFlagsBecomeZeroAndSetOnesStay)
{
    ExecuteAll({
        R"(INSERT INTO "department" ("company_id", "cf_ld_distribution_center", "id", "name", "cf_ld_no_decision") VALUES (199998, 0, 7001, 'Bez flagi', NULL))",
        R"(INSERT INTO "department" ("company_id", "cf_ld_distribution_center", "id", "name", "cf_ld_no_decision") VALUES (199998, 0, 7002, 'Z flagą', -1))",
        R"(INSERT INTO "bdo_kpo" ("commited", "is_ex", "service_produced", "id", "canceled", "issue_dpr") VALUES (0, 0, 0, 7101, NULL, NULL))",
        R"(INSERT INTO "bdo_kpo" ("commited", "is_ex", "service_produced", "id", "canceled", "issue_dpr") VALUES (0, 0, 0, 7102, 1, -1))",
        R"(INSERT INTO "bdo_kpok" ("commited", "is_ex", "id", "canceled", "settled_status") VALUES (0, 0, 7201, NULL, NULL))",
        R"(INSERT INTO "bdo_kpok" ("commited", "is_ex", "id", "canceled", "settled_status") VALUES (0, 0, 7202, 1, 2))",
    });
    RepairDatabaseData();

    const struct
    {
        const char *query;
        const char *value;
    } cases[] = {
        {R"(SELECT "cf_ld_no_decision" FROM "department" WHERE "id"=7001)", "0"},
        {R"(SELECT "cf_ld_no_decision" FROM "department" WHERE "id"=7002)", "-1"},
        {R"(SELECT "canceled" || '|' || "issue_dpr" FROM "bdo_kpo" WHERE "id"=7101)", "0|0"},
        {R"(SELECT "canceled" || '|' || "issue_dpr" FROM "bdo_kpo" WHERE "id"=7102)", "1|-1"},
        {R"(SELECT "canceled" || '|' || "settled_status" FROM "bdo_kpok" WHERE "id"=7201)", "0|0"},
        {R"(SELECT "canceled" || '|' || "settled_status" FROM "bdo_kpok" WHERE "id"=7202)", "1|2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(QString::fromUtf8(c.query)), QString::fromUtf8(c.value)) << c.query;
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "version" FROM "version_info")")), kLastSchemaVersion);
}

// Receipts written together with a collection follow its id; the walk links
// the unlinked ones, passes over linked ones and stops at the first id that
// is not a receipt.
TEST_F(DatabaseRepairTest, RelinkWalksTheReceiptsThatFollowAnUnlinkedCollection)
{
    ExecuteAll({
        R"(INSERT INTO "pszok_collect" ("department_id", "period_id", "id") VALUES (199999, 108, 400))",
        R"(INSERT INTO "pszok_collect" ("department_id", "period_id", "id") VALUES (199999, 108, 500))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "type") VALUES (0, 501, 2))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "type", "pszok_collect_id") VALUES (0, 502, 2, NULL))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "type", "pszok_collect_id") VALUES (0, 503, 2, 400))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "type") VALUES (0, 505, 2))",
        // A deleted collection is walked too; an entry of another type ends its walk at once.
        R"(INSERT INTO "pszok_collect" ("department_id", "period_id", "id", "deleted") VALUES (199999, 108, 600, -1))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "type") VALUES (0, 601, 2))",
        R"(INSERT INTO "pszok_collect" ("department_id", "period_id", "id") VALUES (199999, 108, 700))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "type") VALUES (0, 701, 1))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "type") VALUES (0, 702, 2))",
    });
    RepairDatabaseData();

    const struct
    {
        int entry;
        const char *collection;
    } cases[] = {{501, "500"}, {502, "500"}, {503, "400"}, {505, "NULL"}, {601, "600"}, {701, "NULL"}, {702, "NULL"}};
    for (const auto &c : cases)
        EXPECT_EQ(Text(QStringLiteral(R"(SELECT COALESCE("pszok_collect_id", 'NULL') FROM "keo_element" WHERE "id"=%1)")
                           .arg(c.entry)),
                  QString::fromLatin1(c.collection))
            << c.entry;
}

TEST_F(DatabaseRepairTest, FailingRoutineUndoesTheWholeRepair)
{
    ExecuteAll({
        R"(INSERT INTO "department" ("company_id", "cf_ld_distribution_center", "id", "name", "cf_ld_no_decision") VALUES (199998, 0, 7001, 'Bez flagi', NULL))",
        R"(INSERT INTO "pszok_collect" ("department_id", "period_id", "id") VALUES (199999, 108, 500))",
        R"(INSERT INTO "keo_element" ("connected_type", "id", "type") VALUES (0, 501, 2))",
        // Re-linking fails: the department's flag must not stay repaired either.
        R"(CREATE EXCEPTION "test_relink_refused" 'odmowa')",
        R"(CREATE TRIGGER "test_refuse_relink" FOR "keo_element" BEFORE UPDATE AS BEGIN IF (NEW."pszok_collect_id" IS DISTINCT FROM OLD."pszok_collect_id") THEN EXCEPTION "test_relink_refused"; END)",
    });
    EXPECT_THROW(RepairDatabaseData(), std::exception);
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT COALESCE("cf_ld_no_decision", 'NULL') FROM "department" WHERE "id"=7001)")),
              "NULL");
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT COALESCE("pszok_collect_id", 'NULL') FROM "keo_element" WHERE "id"=501)")),
              "NULL");
}

// The step to B.59 adds the deletion flags of the water and wastewater fee
// records, receivers, rainwater areas and poultry farms, and the intake
// totals of purposes 1 and 2; what was stored before is live.
TEST_F(UpdateLateStepsTest, WaterAndPoultryFeeRowsGetTheirFlags)
{
    db = std::make_unique<TTestDb>(TDbMode::Embedded, TDatabaseTemplate::Upgraded());
    DropWaterFlags();
    DropUnansweredCardCreates();
    Execute(QStringLiteral(R"(INSERT INTO "fee_watersource" ("id", "mass1") VALUES (7571, 5))"));
    Execute(QStringLiteral(R"(INSERT INTO "fee_receiver" ("id", "name") VALUES (7572, 'Odra'))"));
    Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.58')"));

    UpgradeDatabaseSchema();
    EXPECT_EQ(Version(), kLastSchemaVersion);

    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "deleted" || ':' || COALESCE("mass2", 'NULL') || ':' || )"
                                  R"(COALESCE("mass_nd3", 'NULL') FROM "fee_watersource" WHERE "id"=7571)")),
              QStringLiteral("0:NULL:NULL"));
    EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT "deleted" FROM "fee_receiver" WHERE "id"=7572)")), 0);
    for (const char *table : {"fee_sludge", "fee_rainwater_area", "fee_poultry", "fee_poultry_data"})
        EXPECT_EQ(Scalar(QStringLiteral(R"(SELECT COUNT("deleted") FROM "%1")").arg(QLatin1StringView(table))), 0)
            << table;
}
