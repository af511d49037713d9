/*
 * Takes the schema from 8.20 to 8.30 and builds the local tables for BDO register cards and their
 * entries, once for KEO and once for KEOK. For each, the table is created first and a link column
 * with a foreign key is then added to keo or keo_element. The entry tables of both come from one
 * shared function, so a change there affects both steps that call it. The first and last steps add
 * a mass column to the transfer card tables.
 */
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step821()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_kpo" ADD "keo_mass" DOUBLE PRECISION)"));
}

// Follows Step821, which leaves keo_mass NULL in the cards already stored.
void Step822()
{
    FillAndVerify(QStringLiteral("bdo_kpo"), QStringLiteral(R"("keo_mass"=0)"), QStringLiteral(R"("keo_mass" IS NULL)"),
                  QStringLiteral("7.65:1"));
}

// The local copy of the entries of a BDO register card (KEO or, communal,
// KEOK).
void CreateBdoRegisterEntries(const QString &table, const QString &transferCard, const QString &registerCard)
{
    // The three names go into %1, %2 and %3 in one call of arg(), so a name is not searched for
    // further place markers. Step823 gets bdo_keo_element with the columns kpo_id and keo_id,
    // Step828 gets bdo_keok_element with kpok_id and keok_id. The names are put between double
    // quotes as they are and must not contain any.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "%1" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "bdo_id" VARCHAR(50),
        "%2" VARCHAR(50),
        "%3" VARCHAR(50),
        "card_number" VARCHAR(50),
        "date" DATE,
        "mass" DOUBLE PRECISION,
        "additional_info" VARCHAR(255),
        "plant" VARCHAR(255),
        "created_by" VARCHAR(50),
        "deleted" SMALLINT DEFAULT 0 NOT NULL))")
                         .arg(table, transferCard, registerCard));
}

// The card columns kpo_id and keo_id are text of 50 characters like bdo_id, not integer keys of
// local rows. The integer link to bdo_kpo is a separate column, added by Step832.
void Step823()
{
    CreateBdoRegisterEntries(QStringLiteral("bdo_keo_element"), QStringLiteral("kpo_id"), QStringLiteral("keo_id"));
}

void Step824()
{
    // The foreign key below refers to bdo_keo_element, so Step823 must have run. A NULL link means
    // that the entry has no BDO entry.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "keo_element" ADD "bdo_keo_element_id" INTEGER, )"
                                    R"(ADD "bdo_synchronized" SMALLINT, ADD "entry_status" INTEGER)"));
    AddForeignKey(QStringLiteral("keo_element"), QStringLiteral("bdo_keo_element_keo_el"),
                  QStringLiteral("bdo_keo_element_id"), QStringLiteral("bdo_keo_element"));
}

// Fills two of the three columns from Step824. The link bdo_keo_element_id stays NULL, which
// Step842 later relies on to tell linked entries from others.
void Step825()
{
    FillAndVerify(QStringLiteral("keo_element"), QStringLiteral(R"("bdo_synchronized"=0, "entry_status"=0)"),
                  QStringLiteral(R"("bdo_synchronized" IS NULL OR "entry_status" IS NULL)"), QStringLiteral("7.65:1"));
}

// Nearly the layout of bdo_keo from Step818, with three differences: commune_id is added,
// "community" stands in place of "produce", and there is no created_by. Code that handles both
// tables has to allow for them.
void Step826()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_keok" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "company_id" INTEGER,
        "department_id" INTEGER,
        "period_id" INTEGER,
        "commune_id" INTEGER,
        "bdo_id" VARCHAR(50),
        "number" VARCHAR(255),
        "wastecode_id" INTEGER,
        "is_ex" SMALLINT DEFAULT 0 NOT NULL,
        "ex_description" VARCHAR(255),
        "mass" DOUBLE PRECISION,
        "community" SMALLINT DEFAULT 0 NOT NULL,
        "collect" SMALLINT DEFAULT 0 NOT NULL,
        "recycle" SMALLINT DEFAULT 0 NOT NULL,
        "dispose" SMALLINT DEFAULT 0 NOT NULL,
        "can_be_deleted" SMALLINT DEFAULT 0 NOT NULL,
        "keo_connected" SMALLINT DEFAULT 0 NOT NULL,
        "hazard_waste_reclass" SMALLINT DEFAULT 0 NOT NULL,
        "hazard_waste_reclass_desc" VARCHAR(255),
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("bdo_keok");
    AddForeignKey(table, QStringLiteral("bdo_keok_company"), QStringLiteral("company_id"), QStringLiteral("company"));
    AddForeignKey(table, QStringLiteral("bdo_keok_department"), QStringLiteral("department_id"),
                  QStringLiteral("department"));
    AddForeignKey(table, QStringLiteral("bdo_keok_period_id"), QStringLiteral("period_id"), QStringLiteral("period"));
    // The extra key of the communal card, which refers to the commune table adm_commune.
    AddForeignKey(table, QStringLiteral("bdo_keok_commune_id"), QStringLiteral("commune_id"),
                  QStringLiteral("adm_commune"));
    AddForeignKey(table, QStringLiteral("bdo_keok_wastecode_id"), QStringLiteral("wastecode_id"),
                  QStringLiteral("wastecode"));
}

// A second link in keo, beside bdo_keo_id from Step819. Both may be NULL, and nothing in the
// schema keeps a row from having both.
void Step827()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "keo" ADD "bdo_keok_id" INTEGER)"));
    AddForeignKey(QStringLiteral("keo"), QStringLiteral("keo_bdo_keok"), QStringLiteral("bdo_keok_id"),
                  QStringLiteral("bdo_keok"));
}

void Step828()
{
    CreateBdoRegisterEntries(QStringLiteral("bdo_keok_element"), QStringLiteral("kpok_id"), QStringLiteral("keok_id"));
}

// Needs the table from Step828. With bdo_keo_element_id from Step824, an entry now has one link
// column for each kind of register, and Step842 and Step843 go through them in turn.
void Step829()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "keo_element" ADD "bdo_keok_element_id" INTEGER)"));
    AddForeignKey(QStringLiteral("keo_element"), QStringLiteral("bdo_keok_element_keo_el"),
                  QStringLiteral("bdo_keok_element_id"), QStringLiteral("bdo_keok_element"));
}

// keok_mass is for bdo_kpok what keo_mass from Step821 is for bdo_kpo. Its NULLs are filled by
// Step831, the first step of TUpdate83x.
void Step830()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_kpok" ADD "keok_mass" DOUBLE PRECISION)"));
}

} // namespace

// Creating a table always comes before the step that refers to it: Step823 before Step824, Step826
// before Step827, Step828 before Step829.
void TUpdate82x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("8.20"), QStringLiteral("8.21"), 1, Step821);
    RunUpdateStepWithRetry(QStringLiteral("8.21"), QStringLiteral("8.22"), 1, Step822);
    RunUpdateStepWithRetry(QStringLiteral("8.22"), QStringLiteral("8.23"), 1, Step823);
    RunUpdateStepWithRetry(QStringLiteral("8.23"), QStringLiteral("8.24"), 1, Step824);
    RunUpdateStepWithRetry(QStringLiteral("8.24"), QStringLiteral("8.25"), 3, Step825);
    RunUpdateStepWithRetry(QStringLiteral("8.25"), QStringLiteral("8.26"), 1, Step826);
    RunUpdateStepWithRetry(QStringLiteral("8.26"), QStringLiteral("8.27"), 1, Step827);
    RunUpdateStepWithRetry(QStringLiteral("8.27"), QStringLiteral("8.28"), 1, Step828);
    RunUpdateStepWithRetry(QStringLiteral("8.28"), QStringLiteral("8.29"), 1, Step829);
    RunUpdateStepWithRetry(QStringLiteral("8.29"), QStringLiteral("8.30"), 1, Step830);
}
