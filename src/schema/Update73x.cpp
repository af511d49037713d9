/*
 * Takes the database from schema 7.30 to 7.40. It first repairs data: the exemption text, then
 * departments recorded without a contractor in two tables. After that it builds a group of tables
 * for container orders, from containers and vehicles through orders and waybills to the single
 * transports. Each table is created before another one refers to it, so the order of the steps
 * follows the foreign keys. The last step widens the permit table, and 7.41 fills most of its new
 * columns.
 */
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step731()
{
    // The update picks rows by id and the check looks for the old text in the whole table, so a
    // row with the old wording outside the range 10006 to 10009 would still be counted.
    TFbQuery &query = UpdateSql();
    query.SetSQL(
        QStringLiteral(R"(UPDATE "vat_ex" SET "description"=:description WHERE "id" BETWEEN 10006 AND 10009)"));
    query.ParamByName("description").SetString(QStringLiteral("mechanizm podzielonej płatności"));
    query.ExecSQL();
    VerifyNoRows(
        QStringLiteral(R"(SELECT COUNT(*) AS c FROM "vat_ex" WHERE "description"='mechanim podzielonej płatności')"),
        QStringLiteral("7.30:1"));
}

// A contractor's department without the contractor is dropped.
void Step732()
{
    // The same condition is passed twice, unlike in the calls that fill new columns. A row with no
    // contractor and department 7 meets it and ends with both fields NULL, after which it no
    // longer matches. A row that names a contractor does not meet it, whatever its department.
    FillAndVerify(QStringLiteral("kpo"), QStringLiteral(R"("contrah_dep_id"=NULL)"),
                  QStringLiteral(R"("contrahent_id" IS NULL AND "contrah_dep_id" IS NOT NULL)"),
                  QStringLiteral("7.31:1"),
                  QStringLiteral(R"("contrahent_id" IS NULL AND "contrah_dep_id" IS NOT NULL)"));
}

void Step733()
{
    // The same repair as in Step732, but the department column is contrahent_dep_id here and
    // contrah_dep_id in kpo.
    FillAndVerify(QStringLiteral("keo_element"), QStringLiteral(R"("contrahent_dep_id"=NULL)"),
                  QStringLiteral(R"("contrahent_id" IS NULL AND "contrahent_dep_id" IS NOT NULL)"),
                  QStringLiteral("7.32:1"),
                  QStringLiteral(R"("contrahent_id" IS NULL AND "contrahent_dep_id" IS NOT NULL)"));
}

void Step734()
{
    // The id has no default or identity clause, so this definition leaves it to the inserting code
    // to supply one. A row inserted without deleted gets 0. Names are held in the WIN1250 code
    // page, which covers Polish letters but not all of Unicode.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_mt_container" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "department_id" INTEGER NOT NULL,
        "name" VARCHAR(100) CHARACTER SET WIN1250,
        "capacity" DOUBLE PRECISION,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    // The arguments run from the constraint name to the referring column and then the table
    // referred to. Constraint names share one space across a Firebird database, hence the table
    // prefix.
    AddForeignKey(QStringLiteral("ct_mt_container"), QStringLiteral("ct_mt_container_department"),
                  QStringLiteral("department_id"), QStringLiteral("department"));
}

void Step735()
{
    // Independent of the container table; it has to exist before Step738, whose waybills must each
    // name a dustcar.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_mt_dustcar" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "department_id" INTEGER NOT NULL,
        "name" VARCHAR(100) CHARACTER SET WIN1250,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    AddForeignKey(QStringLiteral("ct_mt_dustcar"), QStringLiteral("ct_mt_dustcar_department"),
                  QStringLiteral("department_id"), QStringLiteral("department"));
}

void Step736()
{
    // An order must have a department, period and contractor, while the contractor's department,
    // waste code and invoice may be NULL. None of the status, type, month and action columns has a
    // default, so an insert must give all four.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_mt_container_order" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "department_id" INTEGER NOT NULL,
        "period_id" INTEGER NOT NULL,
        "contrahent_id" INTEGER NOT NULL,
        "contrahent_dep_id" INTEGER,
        "wastecode_id" INTEGER,
        "invoice_id" INTEGER,
        "number" VARCHAR(100) CHARACTER SET WIN1250,
        "date" DATE,
        "price_netto" DOUBLE PRECISION,
        "order_type" INTEGER NOT NULL,
        "order_status" INTEGER NOT NULL,
        "month" INTEGER NOT NULL,
        "required_action" INTEGER NOT NULL,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    // Five keys are added; invoice_id gets none in this step and is held as a plain number. For
    // the two optional columns, the key checks a value only when one is present.
    const QString table = QStringLiteral("ct_mt_container_order");
    AddForeignKey(table, QStringLiteral("ct_mt_cont_order_department"), QStringLiteral("department_id"),
                  QStringLiteral("department"));
    AddForeignKey(table, QStringLiteral("ct_mt_cont_order_period"), QStringLiteral("period_id"),
                  QStringLiteral("period"));
    AddForeignKey(table, QStringLiteral("ct_mt_cont_order_contrahent"), QStringLiteral("contrahent_id"),
                  QStringLiteral("contrahent"));
    AddForeignKey(table, QStringLiteral("ct_mt_cont_order_contrah_dep"), QStringLiteral("contrahent_dep_id"),
                  QStringLiteral("contrah_dep"));
    AddForeignKey(table, QStringLiteral("ct_mt_cont_order_wastecode"), QStringLiteral("wastecode_id"),
                  QStringLiteral("wastecode"));
}

void Step737()
{
    // Links orders to containers, so it needs the tables of Step734 and Step736. Nothing in the
    // definition makes the pair unique: an order can list the same container in several rows, each
    // with its own count.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_mt_ordered_container" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "order_id" INTEGER NOT NULL,
        "container_id" INTEGER NOT NULL,
        "count" INTEGER,
        "prolonged" INTEGER,
        "at_customer" INTEGER,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("ct_mt_ordered_container");
    // These constraint names begin with ct_mt_order_cont, those of the order table with
    // ct_mt_cont_order. They are easily confused, but must stay distinct.
    AddForeignKey(table, QStringLiteral("ct_mt_order_cont_order"), QStringLiteral("order_id"),
                  QStringLiteral("ct_mt_container_order"));
    AddForeignKey(table, QStringLiteral("ct_mt_order_cont_cont"), QStringLiteral("container_id"),
                  QStringLiteral("ct_mt_container"));
}

void Step738()
{
    // The vehicle is required but the date is not, so a waybill can be stored before its day is
    // known.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_mt_container_waybill" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "department_id" INTEGER NOT NULL,
        "period_id" INTEGER NOT NULL,
        "dustcar_id" INTEGER NOT NULL,
        "date" DATE,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("ct_mt_container_waybill");
    AddForeignKey(table, QStringLiteral("ct_mt_cont_waybill_department"), QStringLiteral("department_id"),
                  QStringLiteral("department"));
    AddForeignKey(table, QStringLiteral("ct_mt_cont_waybill_period"), QStringLiteral("period_id"),
                  QStringLiteral("period"));
    AddForeignKey(table, QStringLiteral("ct_mt_cont_waybill_dustcar"), QStringLiteral("dustcar_id"),
                  QStringLiteral("ct_mt_dustcar"));
}

void Step739()
{
    // Comes last among the container tables because it refers to orders, containers and waybills.
    // The waybill and the kpo element may be NULL, so a transport can be recorded before it is
    // assigned to either. Its date is a TIMESTAMP and keeps the time of day, unlike the DATE
    // columns of orders and waybills.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_mt_container_transport" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "order_id" INTEGER NOT NULL,
        "container_id" INTEGER NOT NULL,
        "wastecode_id" INTEGER,
        "kpo_element_id" INTEGER,
        "waybill_id" INTEGER,
        "date" TIMESTAMP,
        "price_netto" DOUBLE PRECISION,
        "cash_amount" DOUBLE PRECISION,
        "mass" DOUBLE PRECISION,
        "transport_status" INTEGER NOT NULL,
        "transport_kind" INTEGER NOT NULL,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("ct_mt_container_transport");
    AddForeignKey(table, QStringLiteral("ct_mt_cont_trans_order"), QStringLiteral("order_id"),
                  QStringLiteral("ct_mt_container_order"));
    AddForeignKey(table, QStringLiteral("ct_mt_cont_trans_cont"), QStringLiteral("container_id"),
                  QStringLiteral("ct_mt_container"));
    AddForeignKey(table, QStringLiteral("ct_mt_cont_trans_wastecode"), QStringLiteral("wastecode_id"),
                  QStringLiteral("wastecode"));
    AddForeignKey(table, QStringLiteral("ct_mt_cont_trans_kpo_el"), QStringLiteral("kpo_element_id"),
                  QStringLiteral("kpo_element"));
    AddForeignKey(table, QStringLiteral("ct_mt_cont_trans_waybill"), QStringLiteral("waybill_id"),
                  QStringLiteral("ct_mt_container_waybill"));
}

void Step740()
{
    // All four columns start as NULL in existing permits. Step741 fills three of them and leaves
    // primary_decision_id NULL.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "decision" ADD "kind" INTEGER, ADD "primary_decision_id" INTEGER, )"
                                    R"(ADD "has_warehouse_limit" SMALLINT, ADD "transition_year" INTEGER)"));
}

} // namespace

void TUpdate73x::RunSteps()
{
    // The chain starts at 7.30, where the previous series ends, and finishes at 7.40, where the
    // next one begins.
    RunUpdateStepWithRetry(QStringLiteral("7.30"), QStringLiteral("7.31"), 1, Step731);
    RunUpdateStepWithRetry(QStringLiteral("7.31"), QStringLiteral("7.32"), 2, Step732);
    RunUpdateStepWithRetry(QStringLiteral("7.32"), QStringLiteral("7.33"), 2, Step733);
    RunUpdateStepWithRetry(QStringLiteral("7.33"), QStringLiteral("7.34"), 1, Step734);
    RunUpdateStepWithRetry(QStringLiteral("7.34"), QStringLiteral("7.35"), 1, Step735);
    RunUpdateStepWithRetry(QStringLiteral("7.35"), QStringLiteral("7.36"), 1, Step736);
    RunUpdateStepWithRetry(QStringLiteral("7.36"), QStringLiteral("7.37"), 1, Step737);
    RunUpdateStepWithRetry(QStringLiteral("7.37"), QStringLiteral("7.38"), 1, Step738);
    RunUpdateStepWithRetry(QStringLiteral("7.38"), QStringLiteral("7.39"), 1, Step739);
    RunUpdateStepWithRetry(QStringLiteral("7.39"), QStringLiteral("7.40"), 1, Step740);
}
