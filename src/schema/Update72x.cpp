/*
 * Takes the database from schema 7.20 to 7.30, mixing new reference data with one new column.
 * Step721 writes the liquid gas groups and their factors, and relies on the calorific columns that
 * the 7.19 step added. Step724 creates the period of 2020 before five steps load fee rates for
 * that year through LoadYearRates. The last step inserts tax exemption rows whose text is replaced
 * in 7.31. TUpdate72x::RunSteps fixes the order by chaining the versions.
 */
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateSchemaUtils.h"

namespace {

// Emission factors of boilers burning liquid gas; the factors apply to the
// calorific value of the fuel.
void Step721()
{
    // The level 1 group 130130 stands before the two level 2 groups that name it as parent, so a
    // parent row exists by the time its children are inserted.
    const struct
    {
        int id;
        int parent;
        int level;
        const char *description;
        const char *name;
        const char *entity;
        int fuelType;
    } groups[] = {
        {130130, 130101, 1, "", "gaz płynny propan i propan-butan", "", 0},
        {130131, 130130, 2, "gaz płynny", "gaz propan, nominalna moc cieplna kotła [MW] <= 5 ", "Mg", 4},
        {130132, 130130, 2, "gaz płynny", "gaz propan-butan (LPG), nominalna moc cieplna kotła [MW] <= 5 ", "Mg", 4},
    };
    TFbQuery &query = UpdateSql();
    for (const auto &group : groups) {
        query.SetSQL(QStringLiteral(
            R"(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", "description", "defined_by", )"
            R"("name", "entity", "combustion", "fuel_type", "deleted") VALUES (:id, :parent_id, :level, :description, )"
            R"(1, :name, :entity, -1, :fuel_type, 0))"));
        query.ParamByName("id").SetInteger(group.id);
        query.ParamByName("parent_id").SetInteger(group.parent);
        query.ParamByName("level").SetInteger(group.level);
        // The table holds plain char pointers with Polish letters, so the bytes must be decoded as
        // UTF-8 to reach the database intact. The source file has to stay in that encoding.
        query.ParamByName("description").SetString(QString::fromUtf8(group.description));
        query.ParamByName("name").SetString(QString::fromUtf8(group.name));
        query.ParamByName("entity").SetString(QString::fromUtf8(group.entity));
        query.ParamByName("fuel_type").SetInteger(group.fuelType);
        query.ExecSQL();
    }
    // Both level 2 groups get factors for the same five substances: ids 132270 to 132274 belong to
    // 130131, and 132275 to 132279 to 130132. The level 1 group gets none.
    const struct
    {
        int id;
        int group;
        int substance;
        double rate;
    } factors[] = {
        {132270, 130131, 92551, 1},     {132271, 130131, 93477, 60},  {132272, 130131, 93456, 40},
        {132273, 130131, 92572, 64000}, {132274, 130131, 93350, 0.5}, {132275, 130132, 92551, 0.29},
        {132276, 130132, 93477, 39},    {132277, 130132, 93456, 16},  {132278, 130132, 92572, 63100},
        {132279, 130132, 93350, 3.1},
    };
    for (const auto &factor : factors) {
        // The placeholder :rate stands in two columns, so rate and calorific_rate receive the same
        // factor: row 132271 gets 60 in both. Here calorific is -1, whereas Step720 set it to 0 in
        // the older rows.
        query.SetSQL(QStringLiteral(
            R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id","deleted","substance_group_id", )"
            R"("fee_emission_tech_sub_id","rate","efficacy","ash","sulfur","calorific","calorific_rate") )"
            R"(VALUES (:id,0,:group_id,:sub_id,:rate,0,0,0,-1,:rate))"));
        query.ParamByName("id").SetInteger(factor.id);
        query.ParamByName("group_id").SetInteger(factor.group);
        // Despite its name, the column fee_emission_tech_sub_id takes the substance, and
        // substance_group_id takes the fuel group.
        query.ParamByName("sub_id").SetInteger(factor.substance);
        query.ParamByName("rate").SetDouble(factor.rate);
        query.ExecSQL();
    }
}

void Step722()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "cauldron" ADD "quantity" INTEGER)"));
}

void Step723()
{
    // Existing boilers have NULL after Step722, and this turns each of them into a quantity of 1.
    FillAndVerify(QStringLiteral("cauldron"), QStringLiteral(R"("quantity"=1)"),
                  QStringLiteral(R"("quantity" IS NULL)"), QStringLiteral("7.22:1"));
}

void Step724()
{
    CreatePeriodOfYear(QStringLiteral("2020"), QStringLiteral("7.23:1"));
}

void Step725()
{
    // The insert text, the table, the data name and the number belong together and differ for each
    // kind of fee; only the year is common to the loads. Changing one of them means checking the
    // others.
    LoadYearRates(QStringLiteral("2020"), kMobileFuelFeesInsert, QStringLiteral("mobile_fuel_fees"),
                  QStringLiteral("MOBILE_FUEL_FEES_2020"), 117, QStringLiteral("7.24:1"));
}

void Step726()
{
    LoadYearRates(QStringLiteral("2020"), kCauldronFeesInsert, QStringLiteral("cauldron_fees"),
                  QStringLiteral("CAULDRON_FEES_2020"), 19, QStringLiteral("7.25:1"));
}

void Step727()
{
    LoadYearRates(QStringLiteral("2020"), kEmissionFeesInsert, QStringLiteral("fee_emission_tech_sub_fees"),
                  QStringLiteral("FEE_EMISSION_TECH_SUB_FEES_2020"), 67, QStringLiteral("7.26:1"));
    // The copy follows the load because it works on the 2020 fees, and the check comes last so
    // that it sees the copied rows. It has its own tag, 7.26:2, which tells its failure apart from
    // one in the load.
    CopyParentSubstanceFees(QStringLiteral("2020"));
    CheckParentSubstanceFees(QStringLiteral("2020"), QStringLiteral("7.26:2"));
}

void Step728()
{
    LoadYearRates(QStringLiteral("2020"), kFuelHandlingFeesInsert, QStringLiteral("fee_fuel_handling_fees"),
                  QStringLiteral("FEE_FUEL_HANDLING_FEES_2020"), 7, QStringLiteral("6.91:1"));
}

void Step729()
{
    LoadYearRates(QStringLiteral("2020"), kPoultryFeesInsert, QStringLiteral("fee_poultry_fees"),
                  QStringLiteral("POULTRY_FEES_2020"), 19, QStringLiteral("7.28:1"));
}

// The split-payment exemptions of the rates of 2011 on (the description is
// corrected by the next step).
void Step730()
{
    // Both ids are derived from the counter, so exemption and rate stay paired: i = 0 gives 10006
    // with rate 9005, and i = 3 gives 10009 with rate 9008. Step731 finds these rows by the range
    // 10006 to 10009, so the two places must agree.
    TFbQuery &query = UpdateSql();
    for (int i = 0; i < 4; ++i) {
        query.SetSQL(
            QStringLiteral(R"(INSERT INTO "vat_ex" ("id", "short_name", "description", "vat_rate_id", "deleted") )"
                           R"(VALUES (:id, :short_name, :description, :vat_rate_id, 0))"));
        query.ParamByName("id").SetInteger(10006 + i);
        query.ParamByName("short_name").SetString(QStringLiteral("p.p."));
        query.ParamByName("description").SetString(QStringLiteral("mechanim podzielonej płatności"));
        query.ParamByName("vat_rate_id").SetInteger(9005 + i);
        query.ExecSQL();
    }
}

} // namespace

void TUpdate72x::RunSteps()
{
    // The steps are passed as functions and not called here. Loading the rates of 2020 must stay
    // behind 7.24, the version in which their period is created.
    RunUpdateStepWithRetry(QStringLiteral("7.20"), QStringLiteral("7.21"), 2, Step721);
    RunUpdateStepWithRetry(QStringLiteral("7.21"), QStringLiteral("7.22"), 1, Step722);
    RunUpdateStepWithRetry(QStringLiteral("7.22"), QStringLiteral("7.23"), 2, Step723);
    RunUpdateStepWithRetry(QStringLiteral("7.23"), QStringLiteral("7.24"), 1, Step724);
    RunUpdateStepWithRetry(QStringLiteral("7.24"), QStringLiteral("7.25"), 3, Step725);
    RunUpdateStepWithRetry(QStringLiteral("7.25"), QStringLiteral("7.26"), 3, Step726);
    RunUpdateStepWithRetry(QStringLiteral("7.26"), QStringLiteral("7.27"), 3, Step727);
    RunUpdateStepWithRetry(QStringLiteral("7.27"), QStringLiteral("7.28"), 1, Step728);
    RunUpdateStepWithRetry(QStringLiteral("7.28"), QStringLiteral("7.29"), 1, Step729);
    RunUpdateStepWithRetry(QStringLiteral("7.29"), QStringLiteral("7.30"), 1, Step730);
}
