#include "UpdateBlocks.h"
#include "UpdateCatalogues.h"
#include "UpdateRates.h"
#include "UpdateSchemaUtils.h"
#include "UpdateStepSql.h"

#include "DataUtils.h"
#include "DbNumberingStore.h"
#include "FbQuery.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace {

// Register rules that changed from the reporting year 2020 on.
const QDate kFrom2020(2020, 1, 1);
// Creation time given to entries that were made before it was kept.
const QDate kUnknownCreationDate(2000, 1, 1);

void Execute(const char *sql)
{
    ExecuteUpdateSql(QString::fromUtf8(sql));
}

// Runs the statement with one date parameter.
void ExecuteWithDate(const char *sql, const char *parameter, const QDate &date)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QString::fromUtf8(sql));
    query.ParamByName(QLatin1StringView(parameter)).SetDate(date);
    query.ExecSQL();
}

// The loss-of-waste-status fields of a register entry table, added by one
// step and set by the next.
void AddLossOfWasteStatus(const char *table)
{
    ExecuteUpdateSql(
        QStringLiteral(
            R"(ALTER TABLE "%1" ADD "loss_of_waste_status" SMALLINT, ADD "loss_of_waste_status_mass" DOUBLE PRECISION, ADD "loss_of_waste_status_type" VARCHAR(255);)")
            .arg(QLatin1StringView(table)));
}

void ClearLossOfWasteStatus(const char *table)
{
    ExecuteUpdateSql(
        QStringLiteral(
            R"(UPDATE "%1" SET "loss_of_waste_status"=0, "loss_of_waste_status_mass"=0, "loss_of_waste_status_type"='';)")
            .arg(QLatin1StringView(table)));
}

// ---------------------------------------------------------------- 9.91 - A.50

// Foreign receipts (type 21) hold their mass as received.
void Step991()
{
    Execute(
        R"(UPDATE "keo_element" SET "received_mass"="given_mass" WHERE "type"=21 AND "received_mass"=0 AND "keo_element_abroad_id">0;)");
}

void Step992()
{
    Execute(
        R"(UPDATE "keo_element" SET "given_mass"=0 WHERE "type"=21 AND "given_mass">0 AND "keo_element_abroad_id">0;)");
}

void Step993()
{
    Execute(R"(UPDATE "bdo_kpok" SET "receiver_type"=-1 WHERE "role"=2 AND "receiver_type"=0;)");
}

void StepA00()
{
    Execute(
        R"(ALTER TABLE "kezseie_collected" ADD "zseie_origin" INTEGER, ADD "zseie_id" INTEGER, ADD "comment" VARCHAR(255), ADD "commune_id" INTEGER;)");
    AddStepForeignKeys("kezseie_collected", {{"kezseie_collected_zseie", "zseie_id", "zseie"},
                                             {"kezseie_collected_commune", "commune_id", "adm_commune"}});
}

void StepA01()
{
    Execute(
        R"(ALTER TABLE "bdo_kez" ADD "bdo_id_group_1" VARCHAR(36), ADD "bdo_id_group_2" VARCHAR(36), ADD "bdo_id_group_3" VARCHAR(36), ADD "bdo_id_group_4" VARCHAR(36), ADD "bdo_id_group_5" VARCHAR(36), ADD "bdo_id_group_6" VARCHAR(36), ADD "bdo_id_group_7" VARCHAR(36);)");
}

void StepA02()
{
    Execute(R"(CREATE TABLE "bdo_kez_zseie_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "bdo_id" VARCHAR(50),
  "kez_zseie_group_id" VARCHAR(50),
  "element_type" INTEGER,
  "collected_type" INTEGER,
  "given_type" INTEGER,
  "bdo_kpo_id" INTEGER,
  "bdo_kpok_id" INTEGER,
  "kpo_id" VARCHAR(50),
  "kpok_id" VARCHAR(50),
  "card_number" VARCHAR(50),
  "created_by" VARCHAR(50),
  "zseie_source" INTEGER,
  "date" DATE,
  "mass" DOUBLE PRECISION,
  "additional_info" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)");
    AddStepForeignKeys("bdo_kez_zseie_element", {{"bdo_kez_zseie_element_kpo", "bdo_kpo_id", "bdo_kpo"},
                                                 {"bdo_kez_zseie_element_kpok", "bdo_kpok_id", "bdo_kpok"}});
}

void StepA03()
{
    Execute(
        R"(ALTER TABLE "kezseie_collected" ADD "bdo_kez_zseie_element_id" INTEGER, ADD "entry_status" INTEGER, ADD "bdo_synchronized" SMALLINT;)");
    AddStepForeignKeys("kezseie_collected",
                       {{"kezseie_collected_bdo_elem", "bdo_kez_zseie_element_id", "bdo_kez_zseie_element"}});
}

void StepA04()
{
    Execute(R"(UPDATE "kezseie_collected" SET "entry_status"=0, "bdo_synchronized"=0;)");
}

void StepA06()
{
    Execute(R"(UPDATE "fee_emission_tech_sub_to_source" SET "rate"=150 WHERE "id"=132421;)");
}

// Paper cards: the own company is the sender, respectively the receiver.
void StepA07()
{
    Execute(R"(UPDATE "bdo_kpok" SET "sender_type"=-1 WHERE "status"=0 AND "role"=0;)");
    Execute(R"(UPDATE "bdo_kpok" SET "receiver_type"=-1 WHERE "status"=0 AND "role"=2;)");
}

void StepA09()
{
    FillAndVerify(QStringLiteral("bdo_kpok"), QStringLiteral(R"("contract_kind"=0)"),
                  QStringLiteral(R"("contract_kind" IS NULL)"), QStringLiteral("A.08:1"));
}

void StepA11()
{
    FillAndVerify(QStringLiteral("communal_report"), QStringLiteral(R"("contract_kind"=0)"),
                  QStringLiteral(R"("contract_kind" IS NULL)"), QStringLiteral("A.10:1"));
}

void StepA13()
{
    FillAndVerify(QStringLiteral("communal_report_evidence_elem"), QStringLiteral(R"("evidence_kind"=0, "max_mass"=0)"),
                  QStringLiteral(R"("evidence_kind" IS NULL OR "max_mass" IS NULL)"), QStringLiteral("A.12:1"));
}

void StepA21()
{
    FillAndVerify(QStringLiteral("communal_report_element"), QStringLiteral(R"("evidence_kind"=0)"),
                  QStringLiteral(R"("evidence_kind" IS NULL)"), QStringLiteral("A.20:1"));
}

// One processing entry taken from BDO without a part number.
struct TProcessingElement
{
    int id = 0;
    int period_id = 0;
    int department_id = 0;
    QDateTime date;
};

// Every processing entry taken from BDO gets a part number of its own, so the
// processing data can move onto part numbers.
void StepA24()
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(
        R"(SELECT k."period_id",k."department_id",ke."id", ke."date" FROM "keo" k LEFT JOIN "keo_element" ke ON k."id"=ke."keo_id" WHERE ke."type" IN (3,4) AND ke."bdo_keo_element_id" IS NOT NULL AND ke."part_nr_id" IS NULL AND k."deleted"=0 AND ke."deleted"=0;)"));
    query.Open();
    std::vector<TProcessingElement> elements;
    while (!query.Eof()) {
        elements.push_back({query.FieldByName("id").AsInteger(), query.FieldByName("period_id").AsInteger(),
                            query.FieldByName("department_id").AsInteger(), query.FieldByName("date").AsDateTime()});
        query.Next();
    }
    query.Close();

    for (const TProcessingElement &element : elements) {
        const int partId = NewId();
        query.SetSQL(QStringLiteral(
            R"(INSERT INTO "part_nr"("id","name","date","department_id","period_id") VALUES(:id,:name,:date,:department_id,:period_id);)"));
        query.ParamByName("id").SetInteger(partId);
        query.ParamByName("name").SetString(QStringLiteral("Pobrane z BDO"));
        query.ParamByName("date").SetDateTime(element.date);
        if (element.department_id > 0)
            query.ParamByName("department_id").SetInteger(element.department_id);
        if (element.period_id > 0)
            query.ParamByName("period_id").SetInteger(element.period_id);
        query.ExecSQL();

        query.SetSQL(QStringLiteral(R"(UPDATE "keo_element" SET "part_nr_id"=:part_nr_id WHERE "id"=:id;)"));
        query.ParamByName("part_nr_id").SetInteger(partId);
        query.ParamByName("id").SetInteger(element.id);
        query.ExecSQL();
    }
}

void StepA26()
{
    Execute(
        R"(MERGE INTO "keo_element" ke USING "bdo_keo_element" bk ON ke."bdo_keo_element_id"=bk."id" AND ke."type" IN (3,4) WHEN MATCHED THEN UPDATE SET ke."management_type" = bk."management_type";)");
}

void StepA27()
{
    FillAndVerify(QStringLiteral("keo_element"), QStringLiteral(R"("management_type"=0)"),
                  QStringLiteral(R"("management_type" IS NULL)"), QStringLiteral("A.27:1"),
                  QStringLiteral(R"("management_type" IS NULL)"));
}

void StepA28()
{
    Execute(
        R"(MERGE INTO "keo_element" ke USING "bdo_keo_element" bk ON ke."bdo_keo_element_id"=bk."id" AND ke."type" IN (1,3,4) WHEN MATCHED THEN UPDATE SET ke."plant_name" = bk."plant";)");
}

void StepA29()
{
    Execute(
        R"(ALTER TABLE "part_nr" ADD "method_type" INTEGER, ADD "processing_type" INTEGER, ADD "plant_id" INTEGER, ADD "decree_id" INTEGER, ADD "recycling_method_id" INTEGER, ADD "disposal_method_id" INTEGER;)");
    AddStepForeignKeys("part_nr", {{"part_plant", "plant_id", "plant"},
                                   {"part_decree", "decree_id", "decree"},
                                   {"part_recycling_method", "recycling_method_id", "recycling_method"},
                                   {"part_disposal_method", "disposal_method_id", "disposal_method"}});
}

// Processing type of a part number: 1 for recovery (type 3), 0 for disposal (type 4).
void StepA30()
{
    Execute(
        R"(MERGE INTO "part_nr" pn USING "keo_element" ke ON ke."part_nr_id"=pn."id" AND ke."type" IN (3,4) WHEN MATCHED THEN UPDATE SET pn."method_type" = ke."method_type", pn."processing_type"=(ke."type"*-1+4), pn."plant_id" = ke."plant_id", pn."decree_id" = ke."decree_id", pn."recycling_method_id" = ke."recycling_method_id", pn."disposal_method_id" = ke."disposal_method_id";)");
}

void StepA31()
{
    Execute(
        R"(UPDATE "keo_element" SET "produced_type"=2 WHERE "type"=1 AND "produced_type"=0 AND "pgo_commune_id">0;)");
}

void StepA32()
{
    Execute(R"(UPDATE "keo_element" SET "type"=15 WHERE "type"=0;)");
}

void StepA35()
{
    LoadYearRateTable(TRateTable::EmissionSubstance, QStringLiteral("2022"), QStringLiteral("A.34:1"));
    // The 2023 copy finds no 2023 rates yet; A.91 makes up for it.
    CopyParentSubstanceFees(QStringLiteral("2023"));
    CheckParentSubstanceFees(QStringLiteral("2023"), QStringLiteral("A.84:2"));
}

void StepA40()
{
    Execute(
        R"(ALTER TABLE "bdo_keok_element" ADD "management_type" INTEGER, ADD "processing_type" INTEGER, ADD "recycling_method_id" INTEGER, ADD "disposal_method_id" INTEGER;)");
}

void AddEntryTimes(const char *table)
{
    ExecuteUpdateSql(
        QStringLiteral(
            R"(ALTER TABLE "%1" ADD "created_at" TIMESTAMP DEFAULT CURRENT_TIMESTAMP, ADD "modified_at" TIMESTAMP;)")
            .arg(QLatin1StringView(table)));
}

void StepA45()
{
    Execute(
        R"(MERGE INTO "kezseie_collected" kc USING "bdo_kez_zseie_element" bk ON kc."bdo_kez_zseie_element_id"=bk."id" WHEN MATCHED THEN UPDATE SET kc."comment" = bk."additional_info";)");
}

void StepA46()
{
    Execute(
        R"(MERGE INTO "bdo_keo_element" bke USING (SELECT ke."bdo_keo_element_id", p."recycling_method_id" FROM "keo_element" ke LEFT JOIN "part_nr" p ON ke."part_nr_id"=p."id" WHERE ke."type"=4 AND "bdo_keo_element_id">0 AND ke."part_nr_id">0) kp ON kp."bdo_keo_element_id"=bke."id" AND bke."recycling_method_id" IS NULL WHEN MATCHED THEN UPDATE SET bke."recycling_method_id"=kp."recycling_method_id";)");
}

void StepA47()
{
    Execute(
        R"(MERGE INTO "kezseie_collected" kc USING "bdo_kez_zseie_element" bkze ON kc."bdo_kez_zseie_element_id"=bkze."id" AND kc."type"=2 AND bkze."collected_type" =2 WHEN MATCHED THEN UPDATE SET kc."type"=1;)");
}

void StepA48()
{
    Execute(
        R"(MERGE INTO "kezseie_collected" kc USING (SELECT kc."id" AS "id" FROM "kezseie" k LEFT JOIN "period" p ON k."period_id"=p."id" LEFT JOIN "kezseie_collected" kc ON kc."kezseie_id"=k."id" WHERE p."period_name">'2019' AND kc."type"=2 AND (kc."part" ='' OR kc."part" IS NULL) AND kc."deleted"=0 AND kc."bdo_kez_zseie_element_id" IS NULL ) AS kcid ON kc."id"=kcid."id" WHEN MATCHED THEN UPDATE SET kc."type"=1;)");
}

void StepA50()
{
    Execute(R"(ALTER TABLE "bdo_kez_zseie_element" ADD "plant" VARCHAR(255), ADD "recycling_method_id" INTEGER;)");
    AddStepForeignKeys("bdo_kez_zseie_element", {{"bdo_kez_zseie_element", "recycling_method_id", "recycling_method"}});
}

// ---------------------------------------------------------------- A.51 - B.46

void StepA55()
{
    FillAndVerify(QStringLiteral("bdo_kpo"), QStringLiteral(R"("canceled"=0)"), QStringLiteral(R"("canceled" IS NULL)"),
                  QStringLiteral("A.56:1"));
}

// A card with a fixed mass of 0 was a cancelled card.
void CancelZeroFixedMassCards(const char *table, const char *label)
{
    const QString zeroFixedMass = QStringLiteral(R"("use_fixed_mass"=-1 AND "fixed_mass"=0)");
    FillAndVerify(QLatin1StringView(table), QStringLiteral(R"("canceled"=1, "use_fixed_mass"=0)"), zeroFixedMass,
                  QLatin1StringView(label), zeroFixedMass);
}

void StepA58()
{
    FillAndVerify(QStringLiteral("bdo_kpok"), QStringLiteral(R"("canceled"=0)"),
                  QStringLiteral(R"("canceled" IS NULL)"), QStringLiteral("A.59:1"));
}

void StepA61()
{
    FillAndVerify(QStringLiteral("bdo_kpok"), QStringLiteral(R"("settled_status"=0)"),
                  QStringLiteral(R"("settled_status" IS NULL)"), QStringLiteral("A.62:1"));
}

void StepA63()
{
    Execute(R"(ALTER TABLE "dpo_element" ADD "bdo_kpo_id" INTEGER;)");
    AddStepForeignKeys("dpo_element", {{"dpo_el_bdo_kpo", "bdo_kpo_id", "bdo_kpo"}});
}

void StepA65()
{
    FillAndVerify(QStringLiteral("bdo_kpo"), QStringLiteral(R"("issue_dpr"=0)"),
                  QStringLiteral(R"("issue_dpr" IS NULL)"), QStringLiteral("A.56:1"));
}

void StepA66()
{
    Execute(
        R"(MERGE INTO "kezseie_collected" kc USING (SELECT kc."id" AS "id" FROM "kezseie" k LEFT JOIN "period" p ON k."period_id"=p."id" LEFT JOIN "kezseie_collected" kc ON kc."kezseie_id"=k."id" WHERE p."period_name">'2019' AND kc."type"IN (1,4) AND kc."entry_status"=0 AND kc."deleted"=0 AND kc."bdo_kez_zseie_element_id" IS NULL ) AS kcid ON kc."id"=kcid."id" WHEN MATCHED THEN UPDATE SET kc."entry_status"=1;)");
}

void StepA70()
{
    FillAndVerify(QStringLiteral("department"), QStringLiteral(R"("cf_ld_no_decision"=0)"),
                  QStringLiteral(R"("cf_ld_no_decision" IS NULL)"), QStringLiteral("A.60:1"));
}

void StepA74()
{
    Execute(R"(CREATE TABLE "bdo_kez_managed_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "bdo_id" VARCHAR(50),
  "kez_zseie_group_id" VARCHAR(50),
  "created_by" VARCHAR(50),
  "wastecode_id" INTEGER,
  "date" DATE,
  "mass" DOUBLE PRECISION,
  "additional_info" VARCHAR(255),
  "plant_name" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)");
    AddStepForeignKeys("bdo_kez_managed_element", {{"bdo_kez_managed_waste", "wastecode_id", "wastecode"}});
}

void StepA75()
{
    Execute(
        R"(ALTER TABLE "kezseie_managed" ADD "bdo_kez_managed_element_id" INTEGER, ADD "entry_status" INTEGER, ADD "comment" VARCHAR(255), ADD "bdo_synchronized" SMALLINT, ADD "zseie_id" INTEGER;)");
    AddStepForeignKeys("kezseie_managed",
                       {{"kezseie_managed_bdo_elem", "bdo_kez_managed_element_id", "bdo_kez_managed_element"},
                        {"kezseie_managed_zseie", "zseie_id", "zseie"}});
}

// A produced waste entry takes the equipment group of the collection entry of its part number.
void StepA77()
{
    Execute(
        R"(MERGE INTO "kezseie_managed" km USING "kezseie_collected" kc ON kc."type"=4 AND km."type"=5 AND kc."part_nr_id" IS NOT NULL AND kc."part_nr_id"=km."part_nr_id" AND kc."zseie_id">0 WHEN MATCHED THEN UPDATE SET km."zseie_id"=kc."zseie_id";)");
}

void StepA79()
{
    Execute(
        R"(MERGE INTO "kezseie_managed" km USING (SELECT km."id" AS "id" FROM "kezseie" k LEFT JOIN "period" p ON k."period_id"=p."id" LEFT JOIN "kezseie_managed" km ON km."kezseie_id"=k."id" WHERE p."period_name">'2019' AND km."type" =5 AND km."entry_status"=0 AND km."deleted"=0 AND km."bdo_kez_managed_element_id" IS NULL ) AS kmid ON km."id"=kmid."id" WHEN MATCHED THEN UPDATE SET km."entry_status"=1;)");
}

void StepA80()
{
    Execute(
        R"(ALTER TABLE "bdo_keok_element" ADD "bdo_kpo_id" INTEGER, ADD "kpo_id" VARCHAR(50), ADD "given_type" INTEGER;)");
    AddStepForeignKeys("bdo_keok_element", {{"bdo_keok_element_bdo_kpo", "bdo_kpo_id", "bdo_kpo"}});
}

void StepA85()
{
    LoadYearRateTable(TRateTable::EmissionSubstance, QStringLiteral("2023"), QStringLiteral("A.84:1"));
    CopyParentSubstanceFees(QStringLiteral("2022"));
    CheckParentSubstanceFees(QStringLiteral("2022"), QStringLiteral("A.34:2"));
}

// Leaves one derived rate per substance in 2022 and 2023 (A.85 added the
// 2022 ones a second time, A.90 removed them).
void StepA91()
{
    CopyParentSubstanceFees(QStringLiteral("2022"));
    CheckParentSubstanceFees(QStringLiteral("2022"), QStringLiteral("A.34:2"));
    CopyParentSubstanceFees(QStringLiteral("2023"));
    CheckParentSubstanceFees(QStringLiteral("2023"), QStringLiteral("A.84:2"));
}

void StepA92()
{
    ExecuteWithDate(
        R"(UPDATE "keo_element" SET "loss_of_waste_status"=0, "loss_of_waste_status_type"='', "loss_of_waste_status_mass"=0, "plant_name"='', "management_type"=0 WHERE "loss_of_waste_status_type" IS NULL AND "date">=:date_from;)",
        "date_from", kFrom2020);
}

void StepA93()
{
    Execute(R"(UPDATE "adm_commune" SET "name"='Nowiny' WHERE "id"=1811;)");
    Execute(R"(UPDATE "adm_commune" SET "name"='Stargard' WHERE "id"=1184;)");
    Execute(R"(UPDATE "adm_commune" SET "name"='Kąkolewnica' WHERE "id"=2112;)");
    Execute(R"(UPDATE "adm_commune" SET "name"='Słupia' WHERE "id"=1980;)");
    Execute(R"(UPDATE "adm_commune" SET "name"='Słupia Konecka' WHERE "id"=1042;)");
}

const TNewCommune kCommunesA94[] = {
    {189, "Bodzanów", "141902"},
    {152, "Bolimów", "101501"},
    {104, "Cegłów", "141204"},
    {321, "Czarny Dunajec", "121103"},
    {120, "Dąbrowice", "100203"},
    {161, "Iwaniska", "260602"},
    {165, "Izbica", "060604"},
    {168, "Jadów", "143406"},
    {200, "Jastrząb", "143002"},
    {158, "Jedlnia-Letnisko", "142506"},
    {148, "Jeżów", "102104"},
    {264, "Kaczory", "301903"},
    {121, "Książ Wielki", "120804"},
    {104, "Latowicz", "141210"},
    {179, "Lutomiersk", "100806"},
    {178, "Łopuszno", "260408"},
    {264, "Miasteczko Krajeńskie", "301905"},
    {376, "Miękinia", "021803"},
    {131, "Nowe Miasto", "142008"},
    {160, "Olsztyn", "240412"},
    {178, "Piekoszów", "260414"},
    {303, "Pruszcz", "041408"},
    {150, "Rozprza", "101008"},
    {153, "Ujazd", "101610"},
    {372, "Włodowice", "241609"},
};

void StepA94()
{
    InsertUrbanRuralCommunes(4369, kCommunesA94);
}

// A text column is widened by copying it into a wider column that then takes
// its name: add the wider column, copy, drop the old one, rename (four steps).
void AddWideColumn(const char *table, const char *wide)
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "%1" ADD "%2" VARCHAR(600);)")
                         .arg(QLatin1StringView(table), QLatin1StringView(wide)));
}

void CopyIntoWideColumn(const char *table, const char *column, const char *wide)
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "%1" SET "%3"="%2";)")
                         .arg(QLatin1StringView(table), QLatin1StringView(column), QLatin1StringView(wide)));
}

void DropNarrowColumn(const char *table, const char *column)
{
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "%1" DROP "%2";)").arg(QLatin1StringView(table), QLatin1StringView(column)));
}

void RenameWideColumn(const char *table, const char *wide, const char *column)
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "%1" ALTER "%2" TO "%3";)")
                         .arg(QLatin1StringView(table), QLatin1StringView(wide), QLatin1StringView(column)));
}

void StepB03()
{
    Execute(R"(ALTER TABLE "keo_element" ADD "collected_exempt_type" INTEGER DEFAULT 0;)");
}

// How a receipt from 2020 on is exempt from a KPO card: 2 collected from
// persons (type 6), 3 with a scrap receipt form, 1 from a PSZOK collection.
void StepB04()
{
    ExecuteWithDate(
        R"(UPDATE "keo_element" ke SET ke."collected_exempt_type"= CASE WHEN ke."type"=6 THEN 2 WHEN ke."type"=2 AND ke."fpom_id" IS NOT NULL THEN 3 WHEN ke."type"=2 AND ke."pszok_collect_id" IS NOT NULL THEN 1 ELSE 0 END WHERE ke."date" >=:date_from)",
        "date_from", kFrom2020);
}

void StepB05()
{
    ExecuteWithDate(R"(UPDATE "keo_element" SET "type"=2, "entry_status"=1 WHERE "type"=6 AND "date">=:date_from;)",
                    "date_from", kFrom2020);
}

void StepB06()
{
    Execute(R"(UPDATE "mobile_fuel_fees" SET "fee"=57.56 WHERE "id"=92630;)");
}

void StepB07()
{
    Execute(
        R"(ALTER TABLE "bdo_kez_managed_element" ADD "element_type" INTEGER, ADD "kpo_id" VARCHAR(50), ADD "bdo_kpo_id" INTEGER;)");
    AddStepForeignKeys("bdo_kez_managed_element", {{"bdo_kez_me_kpo", "bdo_kpo_id", "bdo_kpo"}});
}

void StepB09()
{
    Execute(R"(CREATE TABLE "commune_agglomeration" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "commune_info_id" INTEGER,
  "name" VARCHAR(100),
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)");
    AddStepForeignKeys("commune_agglomeration", {{"commune_info_agglomeration", "commune_info_id", "commune_info"}});
}

void StepB10()
{
    Execute(R"(ALTER TABLE "ozb_element" ADD "agglomeration_id" INTEGER;)");
    AddStepForeignKeys("ozb_element", {{"ozb_element_agglomeration", "agglomeration_id", "commune_agglomeration"}});
}

void StepB11()
{
    Execute(R"(ALTER TABLE "address" ADD "agglomeration_id" INTEGER, ADD "contrahent_id" INTEGER;)");
    AddStepForeignKeys("address", {{"address_agglomeration", "agglomeration_id", "commune_agglomeration"},
                                   {"address_contrahent", "contrahent_id", "contrahent"}});
}

void StepB12()
{
    Execute(R"(ALTER TABLE "ozb_element" ADD "catchment_id" INTEGER;)");
    AddStepForeignKeys("ozb_element", {{"ozb_element_catchment", "catchment_id", "contrahent"}});
}

const TNewCommune kCommunesB14[] = {
    {127, "Bobrowniki", "040802"},  {127, "Kikół", "040805"},       {188, "Gąsawa", "041902"},
    {208, "Piszczac", "060111"},    {102, "Turobin", "060214"},     {360, "Czemierniki", "061503"},
    {378, "Brody", "081103"},       {207, "Grabów", "100404"},      {265, "Kiernozia", "100505"},
    {149, "Białaczów", "100701"},   {149, "Żarnów", "100708"},      {153, "Inowłódz", "101605"},
    {230, "Osjaków", "101705"},     {225, "Bolesławiec", "101801"}, {173, "Parzęczew", "102007"},
    {197, "Maciejowice", "140307"}, {156, "Głowaczów", "140702"},   {156, "Magnuszew", "140706"},
    {157, "Ciepielów", "140902"},   {157, "Sienno", "140905"},      {104, "Dobre", "141206"},
    {104, "Siennica", "141213"},    {252, "Osieck", "141706"},      {254, "Gielniów", "142302"},
    {254, "Odrzywół", "142304"},
};

void StepB14()
{
    InsertUrbanRuralCommunes(4444, kCommunesB14);
}

const TNewCommune kCommunesB15[] = {
    {158, "Przytyk", "142509"},         {410, "Strzeleczki", "160503"}, {177, "Bircza", "181301"},
    {166, "Jawornik Polski", "181404"}, {160, "Przyrów", "240414"},     {108, "Gowarczów", "260502"},
    {167, "Bogoria", "261201"},         {234, "Rychtal", "300806"},     {195, "Mieścisko", "302804"},
};

void StepB15()
{
    InsertUrbanRuralCommunes(4519, kCommunesB15);
}

void StepB20()
{
    Execute(R"(CREATE TABLE "bdo_pkd" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "symbol" VARCHAR(50),
  "description" VARCHAR(1000));)");
}

void StepB23()
{
    LoadYearRateTable(TRateTable::EmissionSubstance, QStringLiteral("2024"), QStringLiteral("B.24:1"));
    CopyParentSubstanceFees(QStringLiteral("2024"));
    CheckParentSubstanceFees(QStringLiteral("2024"), QStringLiteral("B.23:2"));
}

// Which PKD codes the annual report names for a place of business.
void StepB26()
{
    Execute(R"(CREATE TABLE "bdo_waste_report_department_pkd" (
  "pkd_id" INTEGER NOT NULL,
  "report_department_id" INTEGER NOT NULL);)");
    AddStepForeignKeys("bdo_waste_report_department_pkd",
                       {{"report_department_pkd_pkd", "pkd_id", "bdo_pkd"},
                        {"report_department_pkd_dep", "report_department_id", "bdo_waste_report_department"}});
}

void StepB27()
{
    Execute(
        R"(UPDATE "bdo_wr_section_xi_department" SET "deleted"=-1 WHERE "service_produced"=-1 AND "commune_id" IS NULL;)");
}

void StepB29()
{
    Execute(R"(ALTER TABLE "bdo_keok_element" ADD "bdo_keok_element_abroad_id" INTEGER;)");
    AddStepForeignKeys("bdo_keok_element",
                       {{"bdo_keok_el_bdo_abroad", "bdo_keok_element_abroad_id", "bdo_keok_element_abroad"}});
}

void StepB32()
{
    LoadYearRateTable(TRateTable::EmissionSubstance, QStringLiteral("2025"), QStringLiteral("B.33:1"));
    CopyParentSubstanceFees(QStringLiteral("2025"));
    CheckParentSubstanceFees(QStringLiteral("2025"), QStringLiteral("B.33:2"));
}

const TNewCommune kCommunesB35[] = {
    {229, "Końskowola", "061405"}, {229, "Kurów", "061406"},  {229, "Wąwolnica", "061410"}, {210, "Kazanów", "143601"},
    {316, "Kobylnica", "221206"},  {202, "Sobków", "260208"}, {204, "Zaniemyśl", "302505"},
};

void StepB35()
{
    InsertUrbanRuralCommunes(4546, kCommunesB35);
}

void StepB38()
{
    Execute(R"(CREATE TABLE "bdo_kez_produced_stock" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kezseie_id" INTEGER,
  "zseie_id" INTEGER,
  "wastecode_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)");
    AddStepForeignKeys("bdo_kez_produced_stock", {{"bdo_kez_produced_stock_zseie", "kezseie_id", "kezseie"},
                                                  {"bdo_kez_produced_stock_group", "zseie_id", "zseie"},
                                                  {"bdo_kez_produced_stock_waste", "wastecode_id", "wastecode"}});
}

void StepB42()
{
    LoadYearRateTable(TRateTable::EmissionSubstance, QStringLiteral("2026"), QStringLiteral("B.33:1"));
    CopyParentSubstanceFees(QStringLiteral("2026"));
    CheckParentSubstanceFees(QStringLiteral("2026"), QStringLiteral("B.33:2"));
}

void StepB45()
{
    const int periodId = ReadPeriodId(QStringLiteral("2025"));
    TFbQuery &query = UpdateSql();
    for (const int substance : {92228, 92249, 92291}) {
        query.SetSQL(QStringLiteral(
            R"(UPDATE "fee_emission_tech_sub_fees" SET "fee"=559.94 WHERE "fee_emission_tech_sub_id"=:sub_id AND "period_id"=:period_id;)"));
        query.ParamByName("sub_id").SetInteger(substance);
        query.ParamByName("period_id").SetInteger(periodId);
        query.ExecSQL();
    }
}

const TNewCommune kCommunesB46[] = {
    {208, "Janów Podlaski", "060105"}, {104, "Stanisławów", "141214"}, {223, "Małkinia Górna", "141605"},
    {189, "Staroźreby", "141914"},     {278, "Branice", "160202"},     {160, "Janów", "240403"},
};

void StepB46()
{
    InsertUrbanRuralCommunes(4567, kCommunesB46);
}

// ---------------------------------------------------------------- B.47

// A numbering row's key as one text, columns prefixed with `alias`; NULLs
// count as 0, so a yearly counter (NULL month) is unique too.
QString NumberingKey(const char *alias, std::initializer_list<const char *> columns)
{
    QStringList parts;
    for (const char *column : columns)
        parts << QStringLiteral(R"(COALESCE(%1"%2", 0))").arg(QLatin1StringView(alias), QLatin1StringView(column));
    return parts.join(QStringLiteral(" || '/' || "));
}

QString CounterKey(const char *alias)
{
    return NumberingKey(alias, {"department_id", "period_id", "card_type", "month"});
}

QString TemplateKey(const char *alias)
{
    return NumberingKey(alias, {"department_id", "card_type"});
}

// Two workstations could create the same counter or template at once; a
// unique index each stops that. Doubled counters keep the row with the
// highest number, so no number is issued twice; doubled templates keep the
// row the program read and showed (the lowest id).
void StepB47()
{
    ExecuteUpdateSql(
        QStringLiteral(
            R"(DELETE FROM "card_number" c WHERE EXISTS (SELECT 1 FROM "card_number" o WHERE %1 = %2 AND (COALESCE(o."actual_number", 0) > COALESCE(c."actual_number", 0) OR (COALESCE(o."actual_number", 0) = COALESCE(c."actual_number", 0) AND o."id" < c."id")));)")
            .arg(CounterKey("o."), CounterKey("c.")));
    ExecuteUpdateSql(
        QStringLiteral(
            R"(DELETE FROM "card_template" c WHERE EXISTS (SELECT 1 FROM "card_template" o WHERE %1 = %2 AND o."id" < c."id");)")
            .arg(TemplateKey("o."), TemplateKey("c.")));
    ExecuteUpdateSql(QStringLiteral(R"(CREATE UNIQUE INDEX IDX_CARD_NUMBER_KEY ON "card_number" COMPUTED BY (%1);)")
                         .arg(CounterKey("")));
    ExecuteUpdateSql(QStringLiteral(R"(CREATE UNIQUE INDEX IDX_CARD_TEMPLATE_KEY ON "card_template" COMPUTED BY (%1);)")
                         .arg(TemplateKey("")));
}

// The vehicle numbers of departments and contractors: the program's own
// table, absent from the supplied database.
void StepB48()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "car_number" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "department_id" INTEGER,
  "contrahent_id" INTEGER,
  "number" VARCHAR(25)
);)"));
    ExecuteUpdateSql(QStringLiteral(R"(CREATE INDEX IDX_CAR_NUMBER_DEPARTMENT ON "car_number" ("department_id");)"));
    ExecuteUpdateSql(QStringLiteral(R"(CREATE INDEX IDX_CAR_NUMBER_CONTRAHENT ON "car_number" ("contrahent_id");)"));
}

// The postal-code register: its rows are replaced by the built-in one (the
// official list of 2024). A line names the commune by the first six digits
// of its TERYT code, matched to this database's own communes: the
// urban-rural row where the commune became one, else its urban or rural row;
// a line whose commune the database lacks is left out. The corrections that
// earlier steps made to the rows of the original catalogue would misplace
// correct rows, so the whole register is written anew.
void StepB49()
{
    struct TUnit
    {
        int commune = 0, poviat = 0, voivodship = 0, kind = 0;
    };
    QHash<QString, TUnit> units;
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(
        R"(SELECT c."id", c."teryt", c."kind", c."poviat_id", p."voivodship_id" FROM "adm_commune" c )"
        R"(JOIN "adm_poviat" p ON p."id"=c."poviat_id" WHERE c."kind" IN (1, 2, 3) AND c."teryt" IS NOT NULL)"));
    for (query.Open(); !query.Eof(); query.Next()) {
        const TUnit unit{query.FieldByName("id").AsInteger(), query.FieldByName("poviat_id").AsInteger(),
                         query.FieldByName("voivodship_id").AsInteger(), query.FieldByName("kind").AsInteger()};
        TUnit &held = units[query.FieldByName("teryt").AsString().left(6)];
        if (held.commune == 0 || unit.kind == 3)
            held = unit;
    }
    query.Close();

    Execute(R"(DELETE FROM "adm_pna";)");
    const QString resource = QStringLiteral("ADM_PNA");
    // A hundred rows a block: its text stays under 64 KB and its values take
    // 207 KB (a text of 255 characters takes 1,022 bytes in UTF-8).
    const QString text = QStringLiteral("VARCHAR(255) CHARACTER SET WIN1250");
    TBlockedRows rows(QStringLiteral(R"(INSERT INTO "adm_pna" ("id", "postal_code", "city", "voivodship_id", )"
                                     R"("poviat_id", "commune_id") VALUES (:id, :postal_code, :city, :voivodship_id, )"
                                     R"(:poviat_id, :commune_id))"),
                      {{QStringLiteral("id"), QStringLiteral("INTEGER")},
                       {QStringLiteral("postal_code"), text},
                       {QStringLiteral("city"), text},
                       {QStringLiteral("voivodship_id"), QStringLiteral("INTEGER")},
                       {QStringLiteral("poviat_id"), QStringLiteral("INTEGER")},
                       {QStringLiteral("commune_id"), QStringLiteral("INTEGER")}},
                      100);
    qint64 row = 0;
    for (const QString &line : ReadResourceLines(resource)) {
        const QStringList fields = CatalogueLineFields(resource, line, u';', 3);
        const auto unit = units.constFind(fields.at(2));
        if (unit == units.cend())
            continue;
        rows.Add(
            {++row, fields.at(0), fields.at(1), qint64(unit->voivodship), qint64(unit->poviat), qint64(unit->commune)});
    }
    rows.Finish();
    // The towns of a postal code are read by the code.
    Execute(R"(CREATE INDEX IDX_ADM_PNA_POSTAL_CODE ON "adm_pna" ("postal_code");)");
}

// The means of transport of a shipment's carriers (road, rail, sea, air,
// inland waters): the supplied carrier table has no column for them.
void StepB50()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "waste_moving_to_contrahent" ADD "road" SMALLINT, ADD "rail" SMALLINT, )"
                       R"(ADD "sea" SMALLINT, ADD "air" SMALLINT, ADD "inland_waters" SMALLINT;)"));
}

// The KPO priority of a BDO KEO card (the card a transfer card is put on
// first among the cards of its waste code) is the program's own flag: it
// used to be kept in the column of BDO's hazardous-waste reclassification,
// which every download of the card overwrites. It gets a column of its own.
// What that column holds now is BDO's reclassification as the last download
// brought it, not a choice of the user's, so no card starts with priority.
void StepB51()
{
    Execute(R"(ALTER TABLE "bdo_keo" ADD "kpo_priority" SMALLINT DEFAULT 0 NOT NULL;)");
}

// ---------------------------------------------------------------- B.55

// The waste a KEZSEiE processing entry produced keeps its dry mass: the
// processing editor worked it out with the share of the batch and the
// dry-mass share, which "percent" and "dry_percent" hold, and lost it at
// every save. Rows stored before have none.
void StepB55()
{
    Execute(R"(ALTER TABLE "kezseie_managed" ADD "produced_dry_mass" DOUBLE PRECISION;)");
}

// ---------------------------------------------------------------- B.56

// The protective devices of the emission sources, three columns of an
// installation's dated uses (the value stored with a use, its note and its
// deletion flag) and the deletion flags of the fee permits and of the air
// substances, which the supplied database lacks: the installation editor
// keeps devices and notes, and a permit or an own substance the user removes
// is deleted by flag. What was stored before is live.
void StepB56()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "fee_emission_tech_device" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "fee_emission_tech_source_id" INTEGER,
  "name" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);)"));
    ExecuteUpdateSql(QStringLiteral(
        R"(CREATE INDEX IDX_FEE_TECH_DEVICE_SOURCE ON "fee_emission_tech_device" ("fee_emission_tech_source_id");)"));
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "fee_emission_tech_plant_use" ADD "decision" INTEGER, )"
                                    R"(ADD "comment" VARCHAR(255), ADD "deleted" SMALLINT DEFAULT 0 NOT NULL;)"));
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "fee_decision" ADD "deleted" SMALLINT DEFAULT 0 NOT NULL;)"));
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "fee_emission_tech_sub" ADD "deleted" SMALLINT DEFAULT 0 NOT NULL;)"));
}

// ---------------------------------------------------------------- B.57

// A communal report's management line keeps its kind (1 received in the
// half-year, 2 taken from storage) and its marks as biodegradable, packaging
// and construction waste, and a sorting rest its landfill: without them a
// report read again lost them. Lines stored before have none. A report also
// remembers the KPOK cards whose masses it took, and how, so that no card
// is counted twice.
void StepB57()
{
    Execute(R"(CREATE TABLE "communal_report_kpok" ("id" INTEGER NOT NULL PRIMARY KEY, )"
            R"("communal_report_id" INTEGER, "bdo_kpok_id" INTEGER, "kind" SMALLINT, )"
            R"("deleted" SMALLINT DEFAULT 0 NOT NULL);)");
    Execute(R"(ALTER TABLE "communal_report_element" ADD "type" SMALLINT, ADD "bio" SMALLINT, ADD "package" SMALLINT, )"
            R"(ADD "construction" SMALLINT;)");
    Execute(R"(ALTER TABLE "communal_report_sorting_rest" ADD "landfill" VARCHAR(500);)");
}

// ---------------------------------------------------------------- B.58

// The tax office a company's JPK_V7M file goes to (each company has its own,
// and no file is written without it), and the rate and amounts of an
// invoice's VAT summary rows, which the supplied database lacks.
void StepB58()
{
    Execute(R"(ALTER TABLE "company" ADD "tax_office_code" VARCHAR(4);)");
    Execute(R"(ALTER TABLE "invoice_summary" ADD "vat_rate" VARCHAR(10), ADD "price_netto" DOUBLE PRECISION, )"
            R"(ADD "price_vat" DOUBLE PRECISION, ADD "price_brutto" DOUBLE PRECISION;)");
}

// ---------------------------------------------------------------- B.59

// The deletion flags of the water points, wastewater records, receivers,
// rainwater areas, poultry farms and their data rows, and the water points'
// intake totals of purposes 1 and 2, which the supplied database lacks: the
// recalculation stores a total for every purpose, and a removed record is
// deleted by flag. What was stored before is live.
void StepB59()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "fee_watersource" ADD "deleted" SMALLINT DEFAULT 0 NOT NULL, )"
                                    R"(ADD "mass2" DOUBLE PRECISION, ADD "mass3" DOUBLE PRECISION, )"
                                    R"(ADD "mass_nd2" DOUBLE PRECISION, ADD "mass_nd3" DOUBLE PRECISION;)"));
    for (const char *table : {"fee_sludge", "fee_receiver", "fee_rainwater_area", "fee_poultry", "fee_poultry_data"})
        ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "%1" ADD "deleted" SMALLINT DEFAULT 0 NOT NULL;)")
                             .arg(QLatin1StringView(table)));
}

// ---------------------------------------------------------------- B.60

// A register card whose create in BDO went unanswered is marked until BDO is
// asked and the card linked: BDO may hold it already. Cards stored before are
// not marked.
void StepB60()
{
    Execute(R"(ALTER TABLE "keo" ADD "bdo_create_unanswered" SMALLINT DEFAULT 0 NOT NULL;)");
    Execute(R"(ALTER TABLE "kezseie" ADD "bdo_create_unanswered" SMALLINT DEFAULT 0 NOT NULL;)");
}

// ---------------------------------------------------------------- B.61

// The department and year of a received DPO/DPR document, which the supplied
// database lacks: the documents are listed and summed per department and
// year. Documents stored before keep their rows and have neither.
void StepB61()
{
    Execute(R"(ALTER TABLE "pack_dpo" ADD "department_id" INTEGER, ADD "period_id" INTEGER;)");
    Execute(R"(CREATE INDEX IX_PACKDPO_DEPARTMENTID ON "pack_dpo" ("department_id");)");
    Execute(R"(CREATE INDEX IX_PACKDPO_PERIODID ON "pack_dpo" ("period_id");)");
}

// ---------------------------------------------------------------- B.62

// The material numbers of the packaging card types, which the statement
// matches against "packaging_type" of the recovery lines and own recovery
// records: those code 0 glass, 1 plastics, 2 paper and cardboard,
// 3 aluminium, 4 steel, 5 wood, while the supplied database numbers the card
// types 1 to 8 in their own order, so recovery counted on the wrong material.
// Multi-material and other packaging match no line code.
void StepB62()
{
    Execute(R"(UPDATE "pack_card_type" SET "recycling_order"=CASE "id" WHEN 1 THEN 1 WHEN 2 THEN 3 )"
            R"(WHEN 3 THEN 4 WHEN 4 THEN 2 WHEN 5 THEN 0 WHEN 6 THEN 5 WHEN 7 THEN 6 ELSE 7 END )"
            R"(WHERE "id" BETWEEN 1 AND 8;)");
}

// ---------------------------------------------------------------- B.63

// The name of a batch of communal waste handed over ("Partia"), which the
// supplied database lacks: the batch editor asks for it and the transfer
// entries list their batches by it. Batches stored before have none.
void StepB63()
{
    Execute(R"(ALTER TABLE "communal_element" ADD "part_nr" VARCHAR(50);)");
}

// ---------------------------------------------------------------- B.64

// BDO's own ids of the recovery and disposal processes and of the countries,
// taken from BDO's dictionaries when the user fetches them. Until then none
// is held: the ids the program derived before (a process's row id less an
// offset, a country's place in the alphabet) are not BDO's and are no longer
// sent. The rows and what refers to them stay as they are.
void StepB64()
{
    // A column a repeated step finds made already stays.
    for (const char *table : {"recycling_method", "disposal_method", "bdo_country"})
        if (ReadUpdateCount(QStringLiteral("SELECT COUNT(*) AS c FROM RDB$RELATION_FIELDS WHERE "
                                           "RDB$RELATION_NAME='%1' AND RDB$FIELD_NAME='bdo_id'")
                                .arg(QLatin1StringView(table))) == 0)
            ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "%1" ADD "bdo_id" INTEGER;)").arg(QLatin1StringView(table)));
}

// ---------------------------------------------------------------- B.65

// The payment types supplied with the database ("defined_by" 0), which the
// supplied database lacks, so that an invoice can be saved in a new one: a
// type whose name (in any letter case) is already there is not added again.
// And the numbers of the live invoices of a company and period are unique: a
// unique index over them makes the second of two saves at once of one number
// fail. Doubled numbers stored before stay (the highest id among them bounds
// the index, so that it can be made); the save's own check covers them.
void StepB65()
{
    static const struct
    {
        const char *name;
        int days;
        int showBankInfo;
    } kTypes[] = {
        {"Gotówka", 0, 0},
        {"Przelew", 0, -1},
        {"Przelew 14 dni", 14, -1},
        {"Kompensata", 0, 0},
    };
    TFbQuery &query = UpdateSql();
    int order = 0;
    for (const auto &type : kTypes) {
        ++order;
        query.SetSQL(QStringLiteral(R"(SELECT COUNT(*) AS n FROM "invoice_payment_type" WHERE "deleted"=0 AND )"
                                    R"(LOWER("name")=LOWER(:name))"));
        query.ParamByName("name").SetString(QString::fromUtf8(type.name));
        query.Open();
        const bool present = query.FieldByName("n").AsInteger() > 0;
        query.Close();
        if (present)
            continue;
        // NewId runs on the same query: drawn before the insert is set.
        const int id = NewId();
        query.SetSQL(QStringLiteral(R"(INSERT INTO "invoice_payment_type" ("id", "name", "days", "show_bank_info", )"
                                    R"("ord_number", "defined_by", "deleted") VALUES (:id, :name, :days, )"
                                    R"(:show_bank_info, :ord_number, 0, 0))"));
        query.ParamByName("id").SetInteger(id);
        query.ParamByName("name").SetString(QString::fromUtf8(type.name));
        query.ParamByName("days").SetInteger(type.days);
        query.ParamByName("show_bank_info").SetInteger(type.showBankInfo);
        query.ParamByName("ord_number").SetInteger(order);
        query.ExecSQL();
    }

    // An index a repeated step finds made already stays.
    if (ReadUpdateCount(QStringLiteral("SELECT COUNT(*) AS c FROM RDB$INDICES WHERE "
                                       "RDB$INDEX_NAME='IDX_INVOICE_NUMBER_KEY'")) != 0)
        return;
    query.SetSQL(QStringLiteral(R"(SELECT COALESCE(MAX(i."id"), 0) AS id FROM "invoice" i WHERE i."deleted"=0 AND )"
                                R"(EXISTS (SELECT 1 FROM "invoice" j WHERE j."deleted"=0 AND j."id"<>i."id" AND )"
                                R"(j."company_id"=i."company_id" AND j."period_id"=i."period_id" AND )"
                                R"(j."number"=i."number"))"));
    query.Open();
    const int lastDoubled = query.FieldByName("id").AsInteger();
    query.Close();
    // DDL takes no parameters: the bound is a number read above.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE UNIQUE INDEX IDX_INVOICE_NUMBER_KEY ON "invoice" COMPUTED BY )"
                                    R"((CASE WHEN "deleted"=0 AND "id">%1 THEN "company_id" || '/' || )"
                                    R"("period_id" || '/' || "number" END);)")
                         .arg(lastDoubled));
}

// ---------------------------------------------------------------- B.66

// The fuels' litres-to-megagrams factors, the differentiating factors of the
// oxygen demands in wastewater and the refrigerants of air conditioning, all
// empty in the supplied database, so that every vehicle fee was 0, BOD5 and
// COD were never charged and no substance could be chosen for air
// conditioning. The vehicle records stored without a factor get their
// megagrams and fee; those of a fuel that still has none lose the 0 they
// were stored with. Compressed natural gas and biodiesel have no public
// factor and stay without one.
void StepB66()
{
    // kg per litre: petrol 0.755, liquefied petroleum gas 0.5, diesel oil 0.84
    Execute(R"(UPDATE "mobile_fuel" SET "conversion"=CASE "id" WHEN 91000 THEN 0.755 WHEN 91001 THEN 0.5 )"
            R"(ELSE 0.84 END WHERE "id" IN (91000, 91001, 91004) AND "conversion" IS NULL;)");
    Execute(R"(UPDATE "mobile_data" d SET "converted"=ROUND(d."expend" * (SELECT f."conversion" FROM "mobile_fuel" f )"
            R"(WHERE f."id"=d."fuel_id") / 1000, 3) WHERE d."fuel_id" IN (91000, 91001, 91004) AND d."expend" > 0 )"
            R"(AND COALESCE(d."converted", 0)=0;)");
    Execute(
        R"(UPDATE "mobile_data" d SET "fee"=(SELECT ROUND(MAX(r."fee") * d."converted" + 0.00001, 2) FROM )"
        R"("mobile_fuel_fees" r WHERE r."engine_id"=d."engine_id" AND r."fuel_id"=d."fuel_id" AND )"
        R"(r."period_id"=d."period_id") WHERE d."fuel_id" IN (91000, 91001, 91004) AND d."expend" > 0 AND )"
        R"(COALESCE(d."fee", 0)=0 AND EXISTS (SELECT 1 FROM "mobile_fuel_fees" r WHERE r."engine_id"=d."engine_id" )"
        R"(AND r."fuel_id"=d."fuel_id" AND r."period_id"=d."period_id" AND r."fee" IS NOT NULL);)");
    Execute(R"(UPDATE "mobile_data" d SET "converted"=NULL, "fee"=NULL WHERE d."expend" > 0 AND )"
            R"(COALESCE(d."converted", 0)=0 AND COALESCE(d."fee", 0)=0 AND EXISTS (SELECT 1 FROM "mobile_fuel" f )"
            R"(WHERE f."id"=d."fuel_id" AND f."conversion" IS NULL);)");
    // Kinds of wastewater: 0 code a (domestic), 1 code b (municipal), 2 code c
    // (industrial), 3 code d (other); 93850 BOD5, 93851 COD.
    const struct
    {
        int id, substance, kind;
        const char *factor;
    } factors[] = {{94190, 93850, 0, "0.3"}, {94191, 93851, 0, "0.4"}, {94192, 93850, 1, "0.4"},
                   {94193, 93851, 1, "0.5"}, {94194, 93850, 2, "1"},   {94195, 93851, 2, "1"},
                   {94196, 93850, 3, "0.5"}, {94197, 93851, 3, "0.7"}};
    for (const auto &f : factors)
        ExecuteUpdateSql(QStringLiteral(R"(INSERT INTO "fee_sludge_dif_factor" ("id", "fee_substance_id", )"
                                        R"("sludge_type", "factor") SELECT %1, %2, %3, %4 FROM RDB$DATABASE WHERE )"
                                        R"(NOT EXISTS (SELECT 1 FROM "fee_sludge_dif_factor" WHERE )"
                                        R"("fee_substance_id"=%2 AND "sludge_type"=%3);)")
                             .arg(f.id)
                             .arg(f.substance)
                             .arg(f.kind)
                             .arg(QLatin1StringView(f.factor)));
    // CFC, HCFC, perfluorocarbons and hydrofluorocarbons
    Execute(R"(UPDATE "fee_emission_tech_sub" SET "air_condition"=-1 WHERE "id" IN (92385, 92409, 93012, 93577);)");
}

// ---------------------------------------------------------------- B.67

// The catalogue's marks of the waste that the recycling levels of communal
// waste count: paper, metals, plastics and glass (with their packaging), and
// non-hazardous construction and demolition waste. The supplied database marks
// none, so every level needing them came out 0. Matched by the code's text;
// 20 03 99 keeps its own construction mass and is not marked.
void StepB67()
{
    Execute(R"(UPDATE "wastecode" SET "package_waste_2016"=-1 WHERE "level"=2 AND "code" IN ('15 01 01', )"
            R"('15 01 02', '15 01 04', '15 01 05', '15 01 06', '15 01 07', '19 12 01', '19 12 02', '19 12 03', )"
            R"('19 12 04', '19 12 05', '20 01 01', '20 01 02', '20 01 39', '20 01 40');)");
    Execute(R"(UPDATE "wastecode" SET "construction_waste_2016"=-1 WHERE "level"=2 AND "code" IN ('17 01 01', )"
            R"('17 01 02', '17 01 03', '17 01 07', '17 01 80', '17 01 81', '17 01 82', '17 02 01', '17 02 02', )"
            R"('17 02 03', '17 03 02', '17 03 80', '17 04 01', '17 04 02', '17 04 03', '17 04 04', '17 04 05', )"
            R"('17 04 06', '17 04 07', '17 04 11', '17 05 08', '17 06 04', '17 08 02', '17 09 04');)");
}

// ---------------------------------------------------------------- B.68

// The packaging rates of 2023 (the cards of 2022 are settled in 2023), kept
// when the year has rates already; and the container orders' numbering
// pattern, which was left empty, so that no order stays without a number.
void StepB68()
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(RateRowsOfYearSql(QStringLiteral("pack_fee"), QStringLiteral("2023")));
    query.Open();
    const int rows = query.FieldByName("c").AsInteger();
    query.Close();
    if (rows == 0)
        LoadYearRateTable(TRateTable::Packaging, QStringLiteral("2023"), QStringLiteral("B.68:1"));
    Execute(R"(UPDATE "card_template" SET "pattern"='[L]/[R]' WHERE "card_type"=18 AND )"
            R"(("pattern" IS NULL OR TRIM("pattern")='');)");
}

// ---------------------------------------------------------------- B.71

// The invoices of one month of a year: the invoice list reads the month of
// issue, the JPK_V7M file the month of sale. Without these the database
// reads every invoice of the year to find the month's.
void StepB71()
{
    // An index a repeated step finds made already stays.
    const struct
    {
        const char *name, *column;
    } indexes[] = {{"IDX_INVOICE_MAKE_OUT_MONTH", "make_out_date"}, {"IDX_INVOICE_SELL_MONTH", "sell_date"}};
    for (const auto &index : indexes)
        if (ReadUpdateCount(QStringLiteral(R"(SELECT COUNT(*) AS c FROM RDB$INDICES WHERE RDB$INDEX_NAME='%1')")
                                .arg(QLatin1StringView(index.name))) == 0)
            ExecuteUpdateSql(QStringLiteral(R"(CREATE INDEX %1 ON "invoice" COMPUTED BY (EXTRACT(MONTH FROM "%2"));)")
                                 .arg(QLatin1StringView(index.name), QLatin1StringView(index.column)));
}

// ---------------------------------------------------------------- B.74

// The stored poultry fees follow the rates of their years and the farms'
// permit flags: rows typed before their year's rates were loaded kept 0, the
// original stored them unrounded and left them as they were when a farm's
// flags changed. Fee = rate per 100 places x places / 100 x the share of the
// year in per cent / 100, six times for a farm that needs a permit and lacks
// it, to grosze; a row of a year without a rate is left as it is.
void StepB74()
{
    Execute(R"(UPDATE "fee_poultry_data" d SET "fee"=(SELECT FIRST 1 ROUND(0.000001 + r."fee" * d."roost_count" )"
            R"(/ 100 * MINVALUE(d."breed_time", 100) / 100 * IIF(COALESCE(p."decision_required", 0)<>0 AND )"
            R"(COALESCE(p."no_decision", 0)<>0, 6, 1), 2) FROM "fee_poultry_fees" r JOIN "fee_poultry" p ON )"
            R"(p."id"=d."poultry_id" WHERE r."kind_id"=d."kind_id" AND r."period_id"=d."period_id" AND r."fee" IS NOT )"
            R"(NULL ORDER BY r."id") WHERE d."deleted"=0 AND EXISTS (SELECT 1 FROM "fee_poultry_fees" r JOIN )"
            R"("fee_poultry" p ON p."id"=d."poultry_id" WHERE r."kind_id"=d."kind_id" AND r."period_id"=d."period_id" )"
            R"(AND r."fee" IS NOT NULL);)");
}

// ---------------------------------------------------------------- B.75

// The container waybills' numbers: a waybill had none. The waybills stored
// before keep none.
void StepB75()
{
    // A column a repeated step finds made already stays.
    if (ReadUpdateCount(QStringLiteral("SELECT COUNT(*) AS c FROM RDB$RELATION_FIELDS WHERE "
                                       "RDB$RELATION_NAME='ct_mt_container_waybill' AND RDB$FIELD_NAME='number'")) == 0)
        ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "ct_mt_container_waybill" ADD "number" VARCHAR(100);)"));
}

// ---------------------------------------------------------------- B.76

// What the JPK_V7M file needs of an invoice beyond its rates: where a sale at
// 0 %, "np" or "o.o." goes, the procedure of a margin invoice, and the
// exchange rate of an invoice in a foreign currency with its day. Invoices
// stored before are domestic sales of used goods without a rate.
void StepB76()
{
    const struct
    {
        const char *name, *type;
    } columns[] = {{"sale_place", "SMALLINT DEFAULT 0 NOT NULL"},
                   {"margin_procedure", "SMALLINT DEFAULT 0 NOT NULL"},
                   {"exchange_rate", "DOUBLE PRECISION"},
                   {"exchange_rate_date", "DATE"}};
    // A column a repeated step finds made already stays.
    for (const auto &column : columns)
        if (ReadUpdateCount(QStringLiteral("SELECT COUNT(*) AS c FROM RDB$RELATION_FIELDS WHERE "
                                           "RDB$RELATION_NAME='invoice' AND RDB$FIELD_NAME='%1'")
                                .arg(QLatin1StringView(column.name))) == 0)
            ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "invoice" ADD "%1" %2;)")
                                 .arg(QLatin1StringView(column.name), QLatin1StringView(column.type)));
}

// ---------------------------------------------------------------- B.77

// Compressed natural gas and biodiesel get their factors, so that their
// vehicles carry a fee: CNG 0.74 kg per m³ (its quantity is recorded in m³),
// biodiesel 0.84 kg per litre, the densities the fee guidance quotes from the
// regulation on the fee statements. Their records stored without megagrams
// get them and their fee. The air tables of 2013 to 2015 are loaded from the
// notices of those years, and the water services' variable rates of water
// intake and wastewater of 2019 to 2026 from the regulations on their unit
// rates, so that those years compute fees.
void StepB77()
{
    Execute(R"(UPDATE "mobile_fuel" SET "conversion"=CASE "id" WHEN 91005 THEN 0.84 ELSE 0.74 END )"
            R"(WHERE "id" IN (91002, 91003, 91005) AND "conversion" IS NULL;)");
    Execute(R"(UPDATE "mobile_data" d SET "converted"=(SELECT ROUND(d."expend" * f."conversion" / 1000, 3) FROM )"
            R"("mobile_fuel" f WHERE f."id"=d."fuel_id") WHERE d."fuel_id" IN (91002, 91003, 91005) AND )"
            R"(d."expend" > 0 AND d."converted" IS NULL;)");
    Execute(R"(UPDATE "mobile_data" d SET "fee"=(SELECT ROUND(MAX(r."fee") * d."converted" + 0.00001, 2) FROM )"
            R"("mobile_fuel_fees" r WHERE r."engine_id"=d."engine_id" AND r."fuel_id"=d."fuel_id" AND )"
            R"(r."period_id"=d."period_id") WHERE d."fuel_id" IN (91002, 91003, 91005) AND d."expend" > 0 AND )"
            R"(d."fee" IS NULL AND d."converted" IS NOT NULL AND EXISTS (SELECT 1 FROM "mobile_fuel_fees" r WHERE )"
            R"(r."engine_id"=d."engine_id" AND r."fuel_id"=d."fuel_id" AND r."period_id"=d."period_id" AND )"
            R"(r."fee" IS NOT NULL);)");
    const std::pair<TRateTable, const char *> tables[] = {
        {TRateTable::MobileFuel, "mobile_fuel_fees"},
        {TRateTable::Cauldron, "cauldron_fees"},
        {TRateTable::EmissionSubstance, "fee_emission_tech_sub_fees"},
        {TRateTable::FuelHandling, "fee_fuel_handling_fees"},
        {TRateTable::Poultry, "fee_poultry_fees"},
    };
    for (const QString year : {QStringLiteral("2013"), QStringLiteral("2014"), QStringLiteral("2015")}) {
        CreatePeriodOfYear(year, QStringLiteral("B.77:1"));
        for (const auto &[table, name] : tables) {
            // A year some database holds rates of already keeps them.
            if (ReadUpdateCount(RateRowsOfYearSql(QLatin1String(name), year)) != 0)
                continue;
            LoadYearRateTable(table, year, QStringLiteral("B.77:2"));
            if (table == TRateTable::EmissionSubstance) {
                CopyParentSubstanceFees(year);
                CheckParentSubstanceFees(year, QStringLiteral("B.77:3"));
            }
        }
    }
    const struct
    {
        const char *table, *resource;
        const QString &insert;
        int rows;
    } water[] = {{"fee_watersource_fees", "FEE_WATERSOURCE_FEES_", kWatersourceFeesInsert, 7},
                 {"fee_sludge_fees", "FEE_SLUDGE_FEES_", kSludgeFeesInsert, kSludgeFeeRows}};
    // The regional water authorities of the water act (from 2018) and the
    // regional factors of surface water intake (§ 5 ust. 7 of the regulations
    // on the unit rates of water services, Dz.U. 2017 poz. 2502 and 2023 poz.
    // 2471, the same in both), where a database has none of its own. Gdańsk
    // has the chlorides' own rate ("other"); Warszawa's factor is 1.1 in the
    // voivodships łódzkie (9), małopolskie (6), podkarpackie (12), śląskie
    // (10) and świętokrzyskie (5), 1 elsewhere.
    if (ReadUpdateCount(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "fee_rzgw")")) == 0 &&
        ReadUpdateCount(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "fee_watersource_factor")")) == 0) {
        const struct
        {
            const char *name, *factor;
        } authorities[] = {{"RZGW w Białymstoku", "1"}, {"RZGW w Bydgoszczy", "1.1"}, {"RZGW w Gdańsku", "1"},
                           {"RZGW w Gliwicach", "1.2"}, {"RZGW w Krakowie", "1.2"},   {"RZGW w Lublinie", "1"},
                           {"RZGW w Poznaniu", "1.1"},  {"RZGW w Rzeszowie", "1.2"},  {"RZGW w Szczecinie", "1"},
                           {"RZGW w Warszawie", "1"},   {"RZGW we Wrocławiu", "1.2"}};
        int id = 0;
        for (const auto &authority : authorities) {
            ++id;
            ExecuteUpdateSql(QStringLiteral(R"(INSERT INTO "fee_rzgw" ("id", "name", "other") VALUES (%1, '%2', %3);)")
                                 .arg(id)
                                 .arg(QString::fromUtf8(authority.name))
                                 .arg(id == 3 ? QStringLiteral("'-1'") : QStringLiteral("NULL")));
            ExecuteUpdateSql(
                QStringLiteral(R"(INSERT INTO "fee_watersource_factor" ("id", "rzgw_id", "voivodship_id", )"
                               R"("factor") VALUES (%1, %1, NULL, %2);)")
                    .arg(id)
                    .arg(QLatin1StringView(authority.factor)));
        }
        for (const int voivodship : {9, 6, 12, 10, 5})
            ExecuteUpdateSql(
                QStringLiteral(R"(INSERT INTO "fee_watersource_factor" ("id", "rzgw_id", "voivodship_id", )"
                               R"("factor") VALUES (%1, 10, %2, 1.1);)")
                    .arg(++id)
                    .arg(voivodship));
    }
    for (int number = 2019; number <= 2026; ++number) {
        const QString year = QString::number(number);
        CreatePeriodOfYear(year, QStringLiteral("B.77:4"));
        for (const auto &w : water)
            if (ReadUpdateCount(RateRowsOfYearSql(QLatin1String(w.table), year)) == 0)
                LoadYearRates(year, w.insert, QLatin1String(w.table), QLatin1String(w.resource) + year, w.rows,
                              QStringLiteral("B.77:5"));
    }
}

// ---------------------------------------------------------------- B.78

// The number of a live document, as the numbering compares it, is unique in
// its department and period (the firm's for invoices): the second of two
// saves at once of one number fails. Numbers doubled before stay: the
// highest id among them bounds the index (rows up to it are left out), and
// the editors' own check covers them. An empty number is no number.
struct TNumberIndex
{
    const char *name;
    const char *table;
    const char *column;
    const char *scope; // the department's or the firm's column
};

const TNumberIndex kNumberIndexes[] = {
    {"IDX_KEO_NUMBER_KEY", "keo", "number", "department_id"},
    {"IDX_KEP_NUMBER_KEY", "kep", "number", "department_id"},
    {"IDX_KEKOS_NUMBER_KEY", "kekos", "number", "department_id"},
    {"IDX_OZB_NUMBER_KEY", "ozb", "number", "department_id"},
    {"IDX_KEZSEIE_NUMBER_KEY", "kezseie", "number", "department_id"},
    {"IDX_FPOM_NUMBER_KEY", "fpom", "number", "department_id"},
    {"IDX_CAR_NUMBER_KEY", "car", "doc_number", "department_id"},
    {"IDX_DPU_NUMBER_KEY", "dpu", "dpu_number", "department_id"},
    {"IDX_DPO_NUMBER_KEY", "dpo", "dpo_number", "department_id"},
    {"IDX_DPR_NUMBER_KEY", "dpo", "dpr_number", "department_id"},
    {"IDX_WASTE_MOVING_NUMBER_KEY", "waste_moving", "number", "department_id"},
    {"IDX_PSZOK_COLLECT_NUMBER_KEY", "pszok_collect", "number", "department_id"},
    {"IDX_CT_ORDER_NUMBER_KEY", "ct_mt_container_order", "number", "department_id"},
    {"IDX_CT_WAYBILL_NUMBER_KEY", "ct_mt_container_waybill", "number", "department_id"},
    {"IDX_INVOICE_NUMBER_KEY", "invoice", "number", "company_id"},
};

bool IndexExists(const char *name)
{
    return ReadUpdateCount(QStringLiteral("SELECT COUNT(*) AS c FROM RDB$INDICES WHERE RDB$INDEX_NAME='%1'")
                               .arg(QLatin1StringView(name))) != 0;
}

// The highest id among rows whose `key` another row shares (0: none).
int LastDoubledId(const QString &table, const QString &key, const QString &where)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral("SELECT COALESCE(MAX(d.\"m\"), 0) AS id FROM (SELECT MAX(\"id\") AS \"m\" FROM %1 "
                                "WHERE %3 GROUP BY %2 HAVING COUNT(*) > 1) d")
                     .arg(table, key, where));
    query.Open();
    const int id = query.FieldByName("id").AsInteger();
    query.Close();
    return id;
}

// A key of one byte a character: a text the connection's UTF8 makes of it
// would be counted four bytes a character, beyond what an index of 4 KB
// pages holds (a backup of the database would not restore). The numbers are
// at most 255 characters of the database's own character set.
QString IndexKey(const QString &expression)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(300) CHARACTER SET WIN1250)").arg(expression);
}

void CreateNumberIndex(const TNumberIndex &index)
{
    const QString table = QStringLiteral("\"%1\"").arg(QLatin1StringView(index.table));
    const QString number = DocumentNumberKeySql(QStringLiteral("\"%1\"").arg(QLatin1StringView(index.column)));
    const QString key = IndexKey(
        QStringLiteral("\"%1\" || '/' || \"period_id\" || '/' || %2").arg(QLatin1StringView(index.scope), number));
    const QString live = QStringLiteral("\"deleted\"=0 AND %1 <> ''").arg(number);
    const int lastDoubled = LastDoubledId(table, key, live);
    // DDL takes no parameters: the bound is a number read above.
    ExecuteUpdateSql(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 COMPUTED BY (CASE WHEN %3 AND \"id\">%4 THEN %5 "
                                    "END);")
                         .arg(QLatin1StringView(index.name), table, live)
                         .arg(lastDoubled)
                         .arg(key));
}

// The numbers each counter issued, so that two counters of one series (or
// two workstations) never issue one number (DbNumberingStore.cpp), and the
// documents' numbers unique as above; the invoices' index of B.65 compared
// the numbers as typed and is made anew over the compared form. A weighing
// of a weighbridge database is one row: two workstations importing the same
// weighings at once stored each twice; rows doubled before stay, bounded as
// the numbers are.
void StepB78()
{
    if (ReadUpdateCount(QStringLiteral("SELECT COUNT(*) AS c FROM RDB$RELATIONS WHERE "
                                       "RDB$RELATION_NAME='card_number_issued'")) == 0) {
        ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "card_number_issued" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "series" INTEGER NOT NULL,
  "scope_id" INTEGER NOT NULL,
  "number_key" VARCHAR(255) NOT NULL,
  "card_number_id" INTEGER
);)"));
        ExecuteUpdateSql(QStringLiteral(R"(CREATE UNIQUE INDEX IDX_CARD_NUMBER_ISSUED_KEY ON "card_number_issued" )"
                                        R"(("series", "scope_id", "number_key");)"));
    }
    if (IndexExists("IDX_INVOICE_NUMBER_KEY"))
        ExecuteUpdateSql(QStringLiteral("DROP INDEX IDX_INVOICE_NUMBER_KEY;"));
    for (const TNumberIndex &index : kNumberIndexes)
        if (!IndexExists(index.name))
            CreateNumberIndex(index);
    if (!IndexExists("IDX_WEIGHTS_SCALE_KEY")) {
        const QString key = IndexKey(QStringLiteral(R"(COALESCE("db_instance", '') || '/' || "weight_id")"));
        const int lastDoubled = LastDoubledId(QStringLiteral("\"weights\""), key, QStringLiteral("\"weight_id\" > 0"));
        ExecuteUpdateSql(QStringLiteral(R"(CREATE UNIQUE INDEX IDX_WEIGHTS_SCALE_KEY ON "weights" COMPUTED BY )"
                                        R"((CASE WHEN "weight_id" > 0 AND "id">%1 THEN %2 END);)")
                             .arg(lastDoubled)
                             .arg(key));
    }
}

using TStep = void (*)();

// One step of the block: it takes the database from `from` to `to`.
struct TStepEntry
{
    const char *from;
    const char *to;
    int attempts;
    TStep routine;
};

// clang-format off
const TStepEntry kSteps[] = {
    {"9.90", "9.91", 3, Step991},
    {"9.91", "9.92", 3, Step992},
    {"9.92", "9.93", 3, Step993},
    {"9.93", "9.94", 3, [] { AddLossOfWasteStatus("bdo_keo_element"); }},
    {"9.94", "9.95", 3, [] { ClearLossOfWasteStatus("bdo_keo_element"); }},
    {"9.95", "9.96", 3, [] { AddLossOfWasteStatus("keo_element"); }},
    {"9.96", "9.97", 3, [] { ClearLossOfWasteStatus("keo_element"); }},
    {"9.97", "9.98", 3, [] { LoadEmissionFactorGroups(QStringLiteral("CAULDRON_KOBIZE_2020_GROUP_2"), QStringLiteral("CAULDRON_KOBIZE_2020_SUBS_2")); }},
    {"9.98", "9.99", 3, [] { LoadEmissionFactorGroups(QStringLiteral("CAULDRON_KOBIZE_2020_GROUP_3"), QStringLiteral("CAULDRON_KOBIZE_2020_SUBS_3")); }},
    {"9.99", "A.00", 3, StepA00},
    {"A.00", "A.01", 3, StepA01},
    {"A.01", "A.02", 1, StepA02},
    {"A.02", "A.03", 1, StepA03},
    {"A.03", "A.04", 1, StepA04},
    {"A.04", "A.05", 1, [] { LoadEmissionFactorGroups(QStringLiteral("CAULDRON_KOBIZE_2020_GROUP_4"), QStringLiteral("CAULDRON_KOBIZE_2020_SUBS_4")); }},
    {"A.05", "A.06", 1, StepA06},
    {"A.06", "A.07", 1, StepA07},
    {"A.07", "A.08", 1, [] { Execute(R"(ALTER TABLE "bdo_kpok" ADD "contract_kind" INTEGER;)"); }},
    {"A.08", "A.09", 3, StepA09},
    {"A.09", "A.10", 1, [] { Execute(R"(ALTER TABLE "communal_report" ADD "contract_kind" INTEGER;)"); }},
    {"A.10", "A.11", 3, StepA11},
    {"A.11", "A.12", 1, [] { Execute(R"(ALTER TABLE "communal_report_evidence_elem" ADD "evidence_kind" INTEGER, ADD "max_mass" DOUBLE PRECISION;)"); }},
    {"A.12", "A.13", 1, StepA13},
    {"A.13", "A.14", 1, [] { Execute(R"(CREATE INDEX IDX_BDO_KPOK_BDO_ID ON "bdo_kpok"("bdo_id");)"); }},
    {"A.14", "A.15", 1, [] { Execute(R"(CREATE INDEX IDX_BDO_KPOK_DELETED ON "bdo_kpok"("deleted");)"); }},
    {"A.15", "A.16", 1, [] { Execute(R"(CREATE INDEX IDX_BDO_KPOK_ROLE ON "bdo_kpok"("role");)"); }},
    {"A.16", "A.17", 1, [] { Execute(R"(CREATE INDEX IDX_BDO_KPOK_MODE ON "bdo_kpok"("mode");)"); }},
    {"A.17", "A.18", 1, [] { Execute(R"(CREATE INDEX IDX_BDO_KPOK_STATUS ON "bdo_kpok"("status");)"); }},
    {"A.18", "A.19", 1, [] { Execute(R"(ALTER TABLE "communal_report_evidence_elem" ADD "bdo_company_id" INTEGER, ADD "bdo_department_id" INTEGER;)"); }},
    {"A.19", "A.20", 1, [] { Execute(R"(ALTER TABLE "communal_report_element" ADD "evidence_kind" INTEGER, ADD "bdo_company_id" INTEGER, ADD "bdo_department_id" INTEGER, ADD "processor_dep_id" INTEGER, ADD "plant_name" VARCHAR(50);)"); }},
    {"A.20", "A.21", 3, StepA21},
    {"A.21", "A.22", 3, [] { Execute(R"(UPDATE "bdo_kpo" SET "sender_type"=-1 WHERE "status"=0 AND "role"=0 AND "sender_type"=0;)"); }},
    {"A.22", "A.23", 3, [] { LoadYearRateTable(TRateTable::Packaging, QStringLiteral("2022"), QStringLiteral("A.22:1")); }},
    {"A.23", "A.24", 3, StepA24},
    {"A.24", "A.25", 1, [] { Execute(R"(ALTER TABLE "keo_element" ADD "management_type" INTEGER, ADD "plant_name" VARCHAR(255);)"); }},
    {"A.25", "A.26", 3, StepA26},
    {"A.26", "A.27", 3, StepA27},
    {"A.27", "A.28", 3, StepA28},
    {"A.28", "A.29", 3, StepA29},
    {"A.29", "A.30", 3, StepA30},
    {"A.30", "A.31", 3, StepA31},
    {"A.31", "A.32", 3, StepA32},
    {"A.32", "A.33", 3, [] { LoadYearRateTable(TRateTable::MobileFuel, QStringLiteral("2022"), QStringLiteral("A.32:1")); }},
    {"A.33", "A.34", 3, [] { LoadYearRateTable(TRateTable::Cauldron, QStringLiteral("2022"), QStringLiteral("A.33:1")); }},
    {"A.34", "A.35", 3, StepA35},
    {"A.35", "A.36", 3, [] { LoadYearRateTable(TRateTable::FuelHandling, QStringLiteral("2022"), QStringLiteral("A.35:1")); }},
    {"A.36", "A.37", 3, [] { LoadYearRateTable(TRateTable::Poultry, QStringLiteral("2022"), QStringLiteral("A.36:1")); }},
    {"A.37", "A.38", 3, [] { AddLossOfWasteStatus("bdo_keok_element"); }},
    {"A.38", "A.39", 3, [] { ClearLossOfWasteStatus("bdo_keok_element"); }},
    {"A.39", "A.40", 3, StepA40},
    {"A.40", "A.41", 3, [] { RollOverBdoCards(TBdoCardTable::Kpo, QStringLiteral("2021"), QStringLiteral("2022")); }},
    {"A.41", "A.42", 3, [] { RollOverBdoCards(TBdoCardTable::Kpok, QStringLiteral("2021"), QStringLiteral("2022")); }},
    {"A.42", "A.43", 3, [] { AddEntryTimes("kezseie_collected"); }},
    {"A.43", "A.44", 3, [] { AddEntryTimes("kezseie_managed"); }},
    {"A.44", "A.45", 3, StepA45},
    {"A.45", "A.46", 3, StepA46},
    {"A.46", "A.47", 3, StepA47},
    {"A.47", "A.48", 3, StepA48},
    {"A.48", "A.49", 3, [] { ExecuteWithDate(R"(UPDATE "kezseie_collected" kc SET "created_at"=:created_at;)", "created_at", kUnknownCreationDate); }},
    {"A.49", "A.50", 3, StepA50},
    {"A.50", "A.51", 3, [] { Execute(R"(ALTER TABLE "kezseie_collected" ADD "plant_name" VARCHAR(255);)"); }},
    {"A.51", "A.52", 3, [] { Execute(R"(ALTER TABLE "bdo_kpo" ADD "remarks" VARCHAR(255);)"); }},
    {"A.52", "A.53", 3, [] { Execute(R"(ALTER TABLE "bdo_kpok" ADD "remarks" VARCHAR(255);)"); }},
    {"A.53", "A.54", 1, [] { Execute(R"(ALTER TABLE "bdo_kpo" ADD "canceled" SMALLINT;)"); }},
    {"A.54", "A.55", 3, StepA55},
    {"A.55", "A.56", 3, [] { CancelZeroFixedMassCards("bdo_kpo", "A.58:1"); }},
    {"A.56", "A.57", 1, [] { Execute(R"(ALTER TABLE "bdo_kpok" ADD "canceled" INTEGER;)"); }},
    {"A.57", "A.58", 3, StepA58},
    {"A.58", "A.59", 3, [] { CancelZeroFixedMassCards("bdo_kpok", "A.60:1"); }},
    {"A.59", "A.60", 3, [] { Execute(R"(ALTER TABLE "bdo_kpok" ADD "settled_status" INTEGER;)"); }},
    {"A.60", "A.61", 3, StepA61},
    {"A.61", "A.62", 3, [] {}},
    {"A.62", "A.63", 3, StepA63},
    {"A.63", "A.64", 3, [] { Execute(R"(ALTER TABLE "bdo_kpo" ADD "issue_dpr" SMALLINT;)"); }},
    {"A.64", "A.65", 3, StepA65},
    {"A.65", "A.66", 3, StepA66},
    {"A.66", "A.67", 3, [] { Execute(R"(CREATE INDEX IDX_KEO_ELEMENT_DELETED ON "keo_element"("deleted");)"); }},
    {"A.67", "A.68", 1, [] { Execute(R"(ALTER TABLE "ct_ld_cd_assignment_element" ADD "substitute_center_id" INTEGER;)"); }},
    {"A.68", "A.69", 1, [] { Execute(R"(ALTER TABLE "department" ADD "cf_ld_no_decision" SMALLINT;)"); }},
    {"A.69", "A.70", 1, StepA70},
    {"A.70", "A.71", 1, [] { Execute(R"(ALTER TABLE "ct_ld_tpp" ADD "substitute" VARCHAR(20);)"); }},
    {"A.71", "A.72", 1, [] { Execute(R"(ALTER TABLE "settings" ADD "tpp" VARCHAR(100);)"); }},
    {"A.72", "A.73", 1, [] { Execute(R"(ALTER TABLE "settings" ADD "tpp_path" VARCHAR(100);)"); }},
    {"A.73", "A.74", 1, StepA74},
    {"A.74", "A.75", 1, StepA75},
    {"A.75", "A.76", 1, [] { Execute(R"(UPDATE "kezseie_managed" SET "entry_status"=0, "bdo_synchronized"=0;)"); }},
    {"A.76", "A.77", 2, StepA77},
    {"A.77", "A.78", 2, [] { ExecuteWithDate(R"(UPDATE "kezseie_managed" kc SET "created_at"=:created_at;)", "created_at", kUnknownCreationDate); }},
    {"A.78", "A.79", 2, StepA79},
    {"A.79", "A.80", 2, StepA80},
    {"A.80", "A.81", 2, [] { Execute(R"(UPDATE "bdo_keok_element" SET "given_type"=0;)"); }},
    {"A.81", "A.82", 2, [] { RollOverBdoCards(TBdoCardTable::Kpo, QStringLiteral("2022"), QStringLiteral("2023")); }},
    {"A.82", "A.83", 3, [] { LoadYearRateTable(TRateTable::MobileFuel, QStringLiteral("2023"), QStringLiteral("A.82:1")); }},
    {"A.83", "A.84", 3, [] { LoadYearRateTable(TRateTable::Cauldron, QStringLiteral("2023"), QStringLiteral("A.83:1")); }},
    {"A.84", "A.85", 3, StepA85},
    {"A.85", "A.86", 3, [] { LoadYearRateTable(TRateTable::FuelHandling, QStringLiteral("2023"), QStringLiteral("A.85:1")); }},
    {"A.86", "A.87", 3, [] { LoadYearRateTable(TRateTable::Poultry, QStringLiteral("2023"), QStringLiteral("A.36:1")); }},
    {"A.87", "A.88", 3, [] { LoadEmissionFactorGroups(QStringLiteral("CAULDRON_KOBIZE_2022_GROUP"), QStringLiteral("CAULDRON_KOBIZE_2022_SUBS")); }},
    {"A.88", "A.89", 3, [] { Execute(R"(UPDATE "fee_emission_tech_sub_to_source" SET "rate"=40, "calorific_rate"=40 WHERE "id"=132503;)"); }},
    {"A.89", "A.90", 3, [] { DeleteDerivedSubstanceFees(QStringLiteral("2022")); }},
    {"A.90", "A.91", 3, StepA91},
    {"A.91", "A.92", 3, StepA92},
    {"A.92", "A.93", 3, StepA93},
    {"A.93", "A.94", 3, StepA94},
    {"A.94", "A.95", 3, [] { AddWideColumn("bdo_keo_element", "additional_info_1"); }},
    {"A.95", "A.96", 3, [] { CopyIntoWideColumn("bdo_keo_element", "additional_info", "additional_info_1"); }},
    {"A.96", "A.97", 3, [] { DropNarrowColumn("bdo_keo_element", "additional_info"); }},
    {"A.97", "A.98", 3, [] { RenameWideColumn("bdo_keo_element", "additional_info_1", "additional_info"); }},
    {"A.98", "A.99", 3, [] { AddWideColumn("keo_element", "comment_1"); }},
    {"A.99", "B.00", 3, [] { CopyIntoWideColumn("keo_element", "comment", "comment_1"); }},
    {"B.00", "B.01", 3, [] { DropNarrowColumn("keo_element", "comment"); }},
    {"B.01", "B.02", 3, [] { RenameWideColumn("keo_element", "comment_1", "comment"); }},
    {"B.02", "B.03", 3, StepB03},
    {"B.03", "B.04", 3, StepB04},
    {"B.04", "B.05", 3, StepB05},
    {"B.05", "B.06", 3, StepB06},
    {"B.06", "B.07", 3, StepB07},
    {"B.07", "B.08", 3, [] { Execute(R"(UPDATE "bdo_kez_managed_element" SET "element_type"=0;)"); }},
    {"B.08", "B.09", 3, StepB09},
    {"B.09", "B.10", 3, StepB10},
    {"B.10", "B.11", 3, StepB11},
    {"B.11", "B.12", 3, StepB12},
    {"B.12", "B.13", 3, [] { Execute(R"(UPDATE "adm_commune" SET "teryt"='1434082' WHERE "id"=2277;)"); }},
    {"B.13", "B.14", 3, StepB14},
    {"B.14", "B.15", 3, StepB15},
    {"B.15", "B.16", 3, [] { Execute(R"(UPDATE "adm_commune" SET "name"='Redzikowo' WHERE "id"=1569;)"); }},
    {"B.16", "B.17", 3, [] { RollOverBdoCards(TBdoCardTable::Kpo, QStringLiteral("2023"), QStringLiteral("2024")); }},
    {"B.17", "B.18", 3, [] { RollOverBdoCards(TBdoCardTable::Kpok, QStringLiteral("2023"), QStringLiteral("2024")); }},
    {"B.18", "B.19", 3, [] {}},
    {"B.19", "B.20", 3, StepB20},
    {"B.20", "B.21", 3, [] { LoadYearRateTable(TRateTable::MobileFuel, QStringLiteral("2024"), QStringLiteral("B.20:1")); }},
    {"B.21", "B.22", 3, [] { LoadYearRateTable(TRateTable::Cauldron, QStringLiteral("2024"), QStringLiteral("B.21:1")); }},
    {"B.22", "B.23", 3, StepB23},
    {"B.23", "B.24", 3, [] { LoadYearRateTable(TRateTable::FuelHandling, QStringLiteral("2024"), QStringLiteral("B.25:1")); }},
    {"B.24", "B.25", 3, [] { LoadYearRateTable(TRateTable::Poultry, QStringLiteral("2024"), QStringLiteral("B.26:1")); }},
    {"B.25", "B.26", 3, StepB26},
    {"B.26", "B.27", 3, StepB27},
    {"B.27", "B.28", 3, [] { CreateEntryAbroadTable("bdo_keok_element_abroad", "bdo_keok_el_abroad_country"); }},
    {"B.28", "B.29", 3, StepB29},
    {"B.29", "B.30", 3, [] { LoadYearRateTable(TRateTable::MobileFuel, QStringLiteral("2025"), QStringLiteral("B.31:1")); }},
    {"B.30", "B.31", 3, [] { LoadYearRateTable(TRateTable::Cauldron, QStringLiteral("2025"), QStringLiteral("B.32:1")); }},
    {"B.31", "B.32", 3, StepB32},
    {"B.32", "B.33", 3, [] { LoadYearRateTable(TRateTable::FuelHandling, QStringLiteral("2025"), QStringLiteral("B.34:1")); }},
    {"B.33", "B.34", 3, [] { LoadYearRateTable(TRateTable::Poultry, QStringLiteral("2025"), QStringLiteral("B.33:1")); }},
    {"B.34", "B.35", 3, StepB35},
    {"B.35", "B.36", 3, [] { Execute(R"(UPDATE "mobile_fuel_fees" SET "fee"=8.67 WHERE "id"=92823;)"); }},
    {"B.36", "B.37", 3, [] { RollOverBdoCards(TBdoCardTable::Kpo, QStringLiteral("2024"), QStringLiteral("2025")); }},
    {"B.37", "B.38", 3, StepB38},
    {"B.38", "B.39", 3, [] { Execute(R"(UPDATE "fee_emission_tech_sub_fees" SET "fee"=559.94 WHERE "fee"=555.94;)"); }},
    {"B.39", "B.40", 3, [] { LoadYearRateTable(TRateTable::MobileFuel, QStringLiteral("2026"), QStringLiteral("B.31:1")); }},
    {"B.40", "B.41", 3, [] { LoadYearRateTable(TRateTable::Cauldron, QStringLiteral("2026"), QStringLiteral("B.32:1")); }},
    {"B.41", "B.42", 3, StepB42},
    {"B.42", "B.43", 3, [] { LoadYearRateTable(TRateTable::FuelHandling, QStringLiteral("2026"), QStringLiteral("B.34:1")); }},
    {"B.43", "B.44", 3, [] { LoadYearRateTable(TRateTable::Poultry, QStringLiteral("2026"), QStringLiteral("B.33:1")); }},
    {"B.44", "B.45", 3, StepB45},
    {"B.45", "B.46", 3, StepB46},
    {"B.46", "B.47", 3, StepB47},
    {"B.47", "B.48", 3, StepB48},
    {"B.48", "B.49", 3, StepB49},
    {"B.49", "B.50", 3, StepB50},
    {"B.50", "B.51", 3, StepB51},
    {"B.51", "B.55", 3, StepB55},
    {"B.55", "B.56", 3, StepB56},
    {"B.56", "B.57", 3, StepB57},
    {"B.57", "B.58", 3, StepB58},
    {"B.58", "B.59", 3, StepB59},
    {"B.59", "B.60", 3, StepB60},
    {"B.60", "B.61", 3, StepB61},
    {"B.61", "B.62", 3, StepB62},
    {"B.62", "B.63", 3, StepB63},
    {"B.63", "B.64", 3, StepB64},
    {"B.64", "B.65", 3, StepB65},
    {"B.65", "B.66", 3, StepB66},
    {"B.66", "B.67", 3, StepB67},
    {"B.67", "B.68", 3, StepB68},
    {"B.68", "B.71", 3, StepB71},
    {"B.71", "B.74", 3, StepB74},
    {"B.74", "B.75", 3, StepB75},
    {"B.75", "B.76", 3, StepB76},
    {"B.76", "B.77", 3, StepB77},
    {"B.77", "B.78", 3, StepB78},
};
// clang-format on

} // namespace

void TUpdate99x::RunSteps()
{
    for (const TStepEntry &step : kSteps)
        RunUpdateStepWithRetry(QLatin1StringView(step.from), QLatin1StringView(step.to), step.attempts, step.routine);
}
