/*
 * Takes the schema from 9.30 to 9.40; its core is giving commune settings one copy per period.
 * Step935 adds the columns that tie a copy to its period and its original, Step936 reads periods
 * and settings into memory and inserts the copies, and Step937 and Step938 move cards and reports
 * from the original to the matching copy. These steps must run in this order, and the originals
 * stay in the table. Two column tables drive both reading and writing, so each listed column is
 * handled the same way on both sides.
 */
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateStepSql.h"

#include "FbQuery.h"

#include <vector>

namespace {

// One commune setting row held while it is copied into the periods
// (NULL columns held as 0 and the empty text).
struct TCommuneInfoBase
{
    // Key of the original row. Each copy stores it as base_commune_info and gets a new id of its
    // own.
    int id = 0;
    int commune_id = 0;
    int department_id = 0;
    int voivodship_id = 0;
    int poviat_id = 0;
    int household_nr = 0;
    int other_nr = 0;
    int ozb_nr = 0;
    // Also 0 when the row names no decision, which Step936 tests before writing.
    int decision_id = 0;
    int commune_type = 0;
    int ook_calculate_properties = 0;
    int ozb_calculate_properties = 0;
    int calculate_bio_mass = 0;
    int calculate_recycling = 0;
    int recycling_type = 0;
    int recycling_kpg = 0;
    int recycling_type_2016 = 0;
    int recycling_kpg_2016 = 0;
    int citizens_count = 0;
    int villagers_count = 0;
    int community_kpo_owner_d_type = 0;
    int com_rec_kpo_owner_d_type = 0;
    int psz_given_kpo_owner_d_type = 0;
    int com_given_kpo_owner_d_type = 0;
    int custom_kpo_patterns = 0;
    // The two fees are the only floating-point columns, so they are read and written by their own
    // lines instead of through the column tables.
    double recycling_fee = 0;
    double recycling_fee_2016 = 0;
    QString register_number;
    QString number_ozb;
    QString recipient;
    QString postal_code;
    QString city;
    QString street;
    QString house_nr;
    QString flat_nr;
    QString regon;
    QString nip;
    QString bdo_number;
    QString name;
    QString pattern_pszok_received;
    QString pattern_pszok_given;
    QString pattern_communal_received;
    QString pattern_communal_given;
};

// The integer and text columns of a setting, by their names.
struct TIntColumn
{
    // Serves as field name when reading and as parameter name when writing, so it must match both
    // the database column and the placeholder in the INSERT of Step936.
    const char *name;
    // A pointer to member belongs to no object; setting.*column.field picks that member out of the
    // row at hand, which lets one loop serve all listed integers.
    int TCommuneInfoBase::*field;
};
// Kept apart from TIntColumn because a pointer to a QString member has another type, and because
// text goes through AsString and SetString.
struct TTextColumn
{
    const char *name;
    QString TCommuneInfoBase::*field;
};

// "decision_id" is not listed: it is written only when it names a decision.
constexpr TIntColumn kIntColumns[] = {
    {"commune_id", &TCommuneInfoBase::commune_id},
    {"department_id", &TCommuneInfoBase::department_id},
    {"voivodship_id", &TCommuneInfoBase::voivodship_id},
    {"poviat_id", &TCommuneInfoBase::poviat_id},
    {"household_nr", &TCommuneInfoBase::household_nr},
    {"other_nr", &TCommuneInfoBase::other_nr},
    {"ozb_nr", &TCommuneInfoBase::ozb_nr},
    {"commune_type", &TCommuneInfoBase::commune_type},
    {"ook_calculate_properties", &TCommuneInfoBase::ook_calculate_properties},
    {"ozb_calculate_properties", &TCommuneInfoBase::ozb_calculate_properties},
    {"calculate_bio_mass", &TCommuneInfoBase::calculate_bio_mass},
    {"calculate_recycling", &TCommuneInfoBase::calculate_recycling},
    {"recycling_type", &TCommuneInfoBase::recycling_type},
    {"recycling_kpg", &TCommuneInfoBase::recycling_kpg},
    {"recycling_type_2016", &TCommuneInfoBase::recycling_type_2016},
    {"recycling_kpg_2016", &TCommuneInfoBase::recycling_kpg_2016},
    {"citizens_count", &TCommuneInfoBase::citizens_count},
    {"villagers_count", &TCommuneInfoBase::villagers_count},
    {"community_kpo_owner_d_type", &TCommuneInfoBase::community_kpo_owner_d_type},
    {"com_rec_kpo_owner_d_type", &TCommuneInfoBase::com_rec_kpo_owner_d_type},
    {"psz_given_kpo_owner_d_type", &TCommuneInfoBase::psz_given_kpo_owner_d_type},
    {"com_given_kpo_owner_d_type", &TCommuneInfoBase::com_given_kpo_owner_d_type},
    {"custom_kpo_patterns", &TCommuneInfoBase::custom_kpo_patterns},
};

// A further text column needs a member in TCommuneInfoBase, an entry here and its name in both
// lists of the INSERT in Step936. An entry alone would address a parameter the statement does not
// have.
constexpr TTextColumn kTextColumns[] = {
    {"register_number", &TCommuneInfoBase::register_number},
    {"number_ozb", &TCommuneInfoBase::number_ozb},
    {"recipient", &TCommuneInfoBase::recipient},
    {"postal_code", &TCommuneInfoBase::postal_code},
    {"city", &TCommuneInfoBase::city},
    {"street", &TCommuneInfoBase::street},
    {"house_nr", &TCommuneInfoBase::house_nr},
    {"flat_nr", &TCommuneInfoBase::flat_nr},
    {"regon", &TCommuneInfoBase::regon},
    {"nip", &TCommuneInfoBase::nip},
    {"bdo_number", &TCommuneInfoBase::bdo_number},
    {"name", &TCommuneInfoBase::name},
    {"pattern_pszok_received", &TCommuneInfoBase::pattern_pszok_received},
    {"pattern_pszok_given", &TCommuneInfoBase::pattern_pszok_given},
    {"pattern_communal_received", &TCommuneInfoBase::pattern_communal_received},
    {"pattern_communal_given", &TCommuneInfoBase::pattern_communal_given},
};

void Step931()
{
    // A row with given_mass 5 ends with received_mass 5 and given_mass 0. The test given_mass>0
    // then no longer holds, so a second run would not overwrite the received mass with 0.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" SET "received_mass"="given_mass", "given_mass"=0 WHERE "bdo_keok_element_id">0 AND "type"=9 AND "given_mass">0;)"));
}

// Changes nothing; RunSteps still lists it so that 9.31 leads on to 9.32.
void Step932() {}

void Step933()
{
    // Removes every row but keeps the table that Step930 created.
    ExecuteUpdateSql(QStringLiteral(R"(DELETE FROM "bdo_kpo_update_time";)"));
}

void Step934()
{
    RollOverBdoCards(TBdoCardTable::Keo, QStringLiteral("2020"), QStringLiteral("2021"));
}

void Step935()
{
    // Both columns are NULL in the existing rows, which marks them as originals. base_commune_info
    // gets no foreign key, so only the steps below keep it pointing at a real row.
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "commune_info" ADD "period_id" INTEGER, ADD "base_commune_info" INTEGER;)"));
    AddStepForeignKeys("commune_info", {{"commune_info_period", "period_id", "period"}});
}

// Every live commune setting gets a copy in each yearly period 2015-2021 that
// remembers the row it was copied from.
void Step936()
{
    // One query object serves all statements of this step, so each result is read into memory and
    // closed before the next SQL is set.
    TFbQuery &query = UpdateSql();
    query.SetSQL(
        QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"<:before_name AND "period_name">:after_name;)"));
    // Both bounds are exclusive and compared as text: "2015" and "2021" lie between "2014" and
    // "2022", while the bounds themselves do not.
    query.ParamByName("before_name").SetString(QStringLiteral("2022"));
    query.ParamByName("after_name").SetString(QStringLiteral("2014"));
    query.Open();
    std::vector<int> periods;
    while (!query.Eof()) {
        periods.push_back(query.FieldByName("id").AsInteger());
        query.Next();
    }
    query.Close();

    // The whole list is read before the first insert. The copies are also written with deleted 0,
    // so a read that was still going on could pick them up as settings to copy.
    query.SetSQL(QStringLiteral(R"(SELECT * FROM "commune_info" WHERE "deleted"=0;)"));
    query.Open();
    std::vector<TCommuneInfoBase> settings;
    while (!query.Eof()) {
        // The reference stays valid only until the next emplace_back may move the vector's
        // contents, so it is used within this pass alone.
        TCommuneInfoBase &setting = settings.emplace_back();
        setting.id = query.FieldByName("id").AsInteger();
        // Read on its own because kIntColumns leaves it out.
        setting.decision_id = query.FieldByName("decision_id").AsInteger();
        for (const TIntColumn &column : kIntColumns)
            setting.*column.field = query.FieldByName(QLatin1StringView(column.name)).AsInteger();
        for (const TTextColumn &column : kTextColumns)
            setting.*column.field = query.FieldByName(QLatin1StringView(column.name)).AsString();
        setting.recycling_fee = query.FieldByName("recycling_fee").AsDouble();
        setting.recycling_fee_2016 = query.FieldByName("recycling_fee_2016").AsDouble();
        query.Next();
    }
    query.Close();

    // Makes one row for each pair: 7 periods and 10 settings give 70 copies.
    for (const int period : periods) {
        for (const TCommuneInfoBase &setting : settings) {
            // gen_id raises the generator by 1 and returns the new value. RDB$DATABASE holds
            // exactly one row, so the query yields one id and takes one number per copy.
            query.SetSQL(QStringLiteral(R"(SELECT gen_id("GUID", 1) AS id FROM RDB$DATABASE;)"));
            query.Open();
            const int id = query.FieldByName("id").AsInteger();
            query.Close();

            // The statement has to be set anew for every copy, since the id query has just
            // replaced it.
            query.SetSQL(QStringLiteral(
                R"(INSERT INTO "commune_info" ("id","other_nr","household_nr","ozb_nr","voivodship_id","poviat_id","commune_id","department_id","decision_id","deleted","commune_type","register_number","recipient","number_ozb","name","street","flat_nr","house_nr","postal_code","city","nip","regon","bdo_number","ook_calculate_properties","ozb_calculate_properties","calculate_bio_mass","calculate_recycling","recycling_type","recycling_kpg","recycling_fee","citizens_count","villagers_count","recycling_type_2016","recycling_kpg_2016","recycling_fee_2016", "community_kpo_owner_d_type", "com_rec_kpo_owner_d_type", "psz_given_kpo_owner_d_type", "com_given_kpo_owner_d_type", "custom_kpo_patterns", "pattern_pszok_received", "pattern_pszok_given", "pattern_communal_received", "pattern_communal_given", "base_commune_info", "period_id")VALUES (:id, :other_nr, :household_nr, :ozb_nr, :voivodship_id, :poviat_id, :commune_id, :department_id, :decision_id, 0, :commune_type, :register_number, :recipient, :number_ozb, :name, :street, :flat_nr, :house_nr, :postal_code, :city,:nip, :regon, :bdo_number, :ook_calculate_properties, :ozb_calculate_properties, :calculate_bio_mass, :calculate_recycling, :recycling_type, :recycling_kpg, :recycling_fee, :citizens_count, :villagers_count, :recycling_type_2016, :recycling_kpg_2016, :recycling_fee_2016, :community_kpo_owner_d_type, :com_rec_kpo_owner_d_type,  :psz_given_kpo_owner_d_type,  :com_given_kpo_owner_d_type, :custom_kpo_patterns, :pattern_pszok_received, :pattern_pszok_given,  :pattern_communal_received,  :pattern_communal_given, :base_commune_info, :period_id);)"));
            query.ParamByName("id").SetInteger(id);
            query.ParamByName("period_id").SetInteger(period);
            query.ParamByName("base_commune_info").SetInteger(setting.id);
            // NULL was read as 0, so for a setting without a decision the parameter is left unset
            // rather than given 0 as a decision id.
            if (setting.decision_id > 0)
                query.ParamByName("decision_id").SetInteger(setting.decision_id);
            // Every name in the two column tables must occur as a placeholder in the INSERT, and
            // the placeholders outside them are set one by one.
            for (const TIntColumn &column : kIntColumns)
                query.ParamByName(QLatin1StringView(column.name)).SetInteger(setting.*column.field);
            for (const TTextColumn &column : kTextColumns)
                query.ParamByName(QLatin1StringView(column.name)).SetString(setting.*column.field);
            query.ParamByName("recycling_fee").SetDouble(setting.recycling_fee);
            query.ParamByName("recycling_fee_2016").SetDouble(setting.recycling_fee_2016);
            query.ExecSQL();
        }
    }
}

// Local KPO cards refer to the copy of their setting made for their period.
void Step937()
{
    // A card with setting 12 and period 5 gets the id of the copy whose base is 12 and whose
    // period is 5. Where no such copy exists, the subquery yields NULL and so does the reference.
    // The step expects references to originals: a copy is nobody's base, so a reference already
    // moved would find nothing.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "kpo" k SET k."commune_info_id"=(SELECT c."id" FROM "commune_info" c WHERE c."base_commune_info"=k."commune_info_id" AND c."period_id"=k."period_id") WHERE k."commune_info_id">0;)"));
}

// The same for the live commune reports.
void Step938()
{
    // Selects by "deleted" instead of by the reference, so deleted reports go on pointing at the
    // original settings. A report without a setting finds no copy and stays at NULL.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "communal_report" k SET k."commune_info_id"=(SELECT c."id" FROM "commune_info" c WHERE c."base_commune_info"=k."commune_info_id" AND c."period_id"=k."period_id") WHERE k."deleted"=0;)"));
}

void Step939()
{
    // Added after the copying of Step936, whose INSERT does not know this column, so originals and
    // copies alike start with NULL.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "commune_info" ADD "pszok_keo_type" INTEGER;)"));
}

void Step940()
{
    // The helper is told the table and column by name; the column must exist, hence Step939 first.
    SetRegisterKeoTypeFrom2020(QStringLiteral("commune_info"), QStringLiteral("pszok_keo_type"));
}

} // namespace

// Step936 must complete before the references move, because Step937 and Step938 find their targets
// only through the copies.
void TUpdate93x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("9.30"), QStringLiteral("9.31"), 3, Step931);
    RunUpdateStepWithRetry(QStringLiteral("9.31"), QStringLiteral("9.32"), 3, Step932);
    RunUpdateStepWithRetry(QStringLiteral("9.32"), QStringLiteral("9.33"), 3, Step933);
    RunUpdateStepWithRetry(QStringLiteral("9.33"), QStringLiteral("9.34"), 3, Step934);
    RunUpdateStepWithRetry(QStringLiteral("9.34"), QStringLiteral("9.35"), 3, Step935);
    RunUpdateStepWithRetry(QStringLiteral("9.35"), QStringLiteral("9.36"), 3, Step936);
    RunUpdateStepWithRetry(QStringLiteral("9.36"), QStringLiteral("9.37"), 3, Step937);
    RunUpdateStepWithRetry(QStringLiteral("9.37"), QStringLiteral("9.38"), 3, Step938);
    RunUpdateStepWithRetry(QStringLiteral("9.38"), QStringLiteral("9.39"), 3, Step939);
    RunUpdateStepWithRetry(QStringLiteral("9.39"), QStringLiteral("9.40"), 3, Step940);
}
