/*
 * Takes the schema from 7.60 to 7.70, first with BDO tables, tokens and links and the 2020 pack
 * fees, then with a conversion of permit rows. The conversion in Step770 reads the old
 * "decision_element" rows in sorted order, groups them by permit, lets BuildCodes merge them into
 * one permit code per waste code, and has StoreCode write each code and its lines. Everything is
 * read and built in memory before the first insert. The grouping compares neighbouring rows only,
 * so it depends on the ORDER BY of the reading query.
 */
#include "DataUtils.h"
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateSchemaUtils.h"

#include <memory>
#include <vector>

namespace {

void Step761()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_department" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "bdo_company_id" INTEGER NOT NULL,
        "company_id" VARCHAR(255),
        "registration_number" VARCHAR(255),
        "name" VARCHAR(255),
        "address" VARCHAR(255),
        "building_number" VARCHAR(255),
        "local_number" VARCHAR(255),
        "postal_code" VARCHAR(255),
        "teryt" VARCHAR(255),
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    // "bdo_company" comes from Step760 and has its primary key there, which this reference needs.
    AddForeignKey(QStringLiteral("bdo_department"), QStringLiteral("bdo_department_company"),
                  QStringLiteral("bdo_company_id"), QStringLiteral("bdo_company"));
}

void Step762()
{
    // Both columns start as NULL in existing rows; Step764 gives them values.
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "user_permission" ADD "access_token" VARCHAR(255), ADD "expires" TIMESTAMP)"));
}

void Step763()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_user_auth" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "user_id" INTEGER NOT NULL,
        "company_id" INTEGER NOT NULL,
        "client_id" VARCHAR(255),
        "client_secret" VARCHAR(255),
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    AddForeignKey(QStringLiteral("bdo_user_auth"), QStringLiteral("bdo_auth_user"), QStringLiteral("user_id"),
                  QStringLiteral("user"));
    AddForeignKey(QStringLiteral("bdo_user_auth"), QStringLiteral("bdo_auth_company"), QStringLiteral("company_id"),
                  QStringLiteral("company"));
}

// Every BDO token is empty and expired, so the next BDO action asks for one.
void Step764()
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(R"(UPDATE "user_permission" SET "access_token"='', "expires"=:expires)"));
    // The date is SchemaZeroDate() at midnight. The UPDATE has no WHERE, so it covers every
    // permission row and gives the same result if it runs twice.
    query.ParamByName("expires").SetDateTime(QDateTime(SchemaZeroDate(), QTime(0, 0)));
    query.ExecSQL();
    VerifyNoRows(
        QStringLiteral(
            R"(SELECT COUNT(*) AS c FROM "user_permission" WHERE "access_token" IS NULL OR "expires" IS NULL)"),
        QStringLiteral("7.22:1"));
}

void Step765()
{
    // The column is created here and cleared in the next step. Steps 767 and 768 repeat the pair
    // for departments, with "bdo_department" as the target.
    AddBdoLink(QStringLiteral("company"), QStringLiteral("bdo_company_id"), QStringLiteral("company_bdo_company"),
               QStringLiteral("bdo_company"));
}

void Step766()
{
    ClearBdoLink(QStringLiteral("company"), QStringLiteral("7.65:1"));
}

void Step767()
{
    AddBdoLink(QStringLiteral("department"), QStringLiteral("bdo_department_id"),
               QStringLiteral("department_bdo_department"), QStringLiteral("bdo_department"));
}

void Step768()
{
    ClearBdoLink(QStringLiteral("department"), QStringLiteral("7.65:1"));
}

void Step769()
{
    LoadYearRates(QStringLiteral("2020"), kPackFeesInsert, QStringLiteral("pack_fee"), QStringLiteral("PACK_FEES_2020"),
                  8, QStringLiteral("7.68:1"));
}

// ---------------------------------------------------------------- permits to permit codes

// One "decision_element" row as read; NULL numbers read as 0.
struct TOldDecisionElement
{
    int id = 0;
    int decisionId = 0;
    int wastecodeId = 0;
    int recyclingMethodId = 0;
    int disposalMethodId = 0;
    bool collect = false;
    bool transport = false;
    bool community = false;
    double producedCount = 0;
    double recycledCount = 0;
    double disposedCount = 0;
    int rPlantId = 0;
    int dPlantId = 0;
    int pPlantId = 0;
};

// One future "decision_code_element" row.
struct TDecisionCodeElement
{
    int id = 0;
    int codeId = 0;
    int elementType = 0; // 0 production, 1 processing
    // Production lines keep -1; BuildCodes passes 0 for recycling and 1 for disposal.
    int processingType = -1;
    // Becomes 1 only for a production line without a plant; lines with a plant, and all processing
    // lines, have 0.
    int methodType = 0;
    int plantId = 0;
    double mass = 0;
    int recyclingMethodId = 0;
    int disposalMethodId = 0;
};

// One future "decision_code" row with its lines.
struct TDecisionCode
{
    // Stays 0 until StoreCode draws a new id, which it then copies into the codeId of each line.
    int id = 0;
    int decisionId = 0;
    int wastecodeId = 0;
    // The three flags are merged over all rows of the waste code: one row with a flag set is
    // enough.
    bool transport = false;
    bool community = false;
    bool collect = false;
    std::vector<TDecisionCodeElement> production;
    std::vector<TDecisionCodeElement> processing;
};

// The old rows of one permit and the codes built from them. BuildCodes fills codes from elements,
// and StoreCode later writes them.
struct TOldDecision
{
    int id = 0;
    std::vector<TOldDecisionElement> elements;
    std::vector<std::shared_ptr<TDecisionCode>> codes;
};

// Reads all rows into memory and closes the query before returning, because StoreCode also works
// through UpdateSql().
std::vector<TOldDecisionElement> ReadOldDecisionElements()
{
    TFbQuery &query = UpdateSql();
    // The WHERE tests on "de" remove permits without elements, so the LEFT JOIN yields no empty
    // rows here. Permits without a department are skipped too, as NULL is not above 0. Sorting by
    // permit and then waste code is what Step770 and BuildCodes need for their grouping.
    query.SetSQL(QStringLiteral(
        R"(SELECT de.* FROM "decision" AS d LEFT JOIN "decision_element" AS de ON d."id"=de."decision_id" )"
        R"(WHERE d."department_id">0 AND d."deleted"=0 AND de."deleted"=0 ORDER BY "decision_id", "wastecode_id")"));
    query.Open();
    const auto integer = [&query](const char *name) {
        const TFbField field = query.FieldByName(QLatin1String(name));
        return field.IsNull() ? 0 : field.AsInteger();
    };
    const auto number = [&query](const char *name) {
        const TFbField field = query.FieldByName(QLatin1String(name));
        return field.IsNull() ? 0.0 : field.AsDouble();
    };
    // A flag is set when it holds a number other than 0; an empty flag was
    // never set.
    const auto flag = [&integer](const char *name) { return integer(name) != 0; };
    std::vector<TOldDecisionElement> elements;
    while (!query.Eof()) {
        TOldDecisionElement e;
        e.id = integer("id");
        e.decisionId = integer("decision_id");
        e.wastecodeId = integer("wastecode_id");
        e.recyclingMethodId = integer("recycling_method_id");
        e.disposalMethodId = integer("disposal_method_id");
        e.collect = flag("collect");
        e.transport = flag("transport");
        e.community = flag("community");
        e.producedCount = number("produced_count");
        e.recycledCount = number("recycled_count");
        e.disposedCount = number("disposed_count");
        e.rPlantId = integer("r_plant_id");
        e.dPlantId = integer("d_plant_id");
        e.pPlantId = integer("p_plant_id");
        elements.push_back(e);
        query.Next();
    }
    query.Close();
    return elements;
}

// The processing line of the plant and method, added when missing; it keeps
// the largest count merged into it.
void MergeProcessingLine(TDecisionCode &code, int processingType, int plantId, int recyclingMethodId,
                         int disposalMethodId, double count)
{
    // Only the method id that fits the processing type is compared: recycling for 0, disposal for
    // any other value. Plant and type must match as well, so the same plant with two recycling
    // methods gets two lines.
    TDecisionCodeElement *line = nullptr;
    for (TDecisionCodeElement &candidate : code.processing) {
        const bool sameMethod = processingType == 0 ? candidate.recyclingMethodId == recyclingMethodId
                                                    : candidate.disposalMethodId == disposalMethodId;
        if (candidate.plantId == plantId && candidate.processingType == processingType && sameMethod) {
            line = &candidate;
            break;
        }
    }
    if (!line) {
        TDecisionCodeElement added;
        added.elementType = 1;
        added.processingType = processingType;
        added.methodType = 0;
        added.plantId = plantId;
        added.recyclingMethodId = recyclingMethodId;
        added.disposalMethodId = disposalMethodId;
        code.processing.push_back(added);
        // The pointer is taken after push_back, since growing the vector may move its elements and
        // leave older pointers dangling.
        line = &code.processing.back();
    }
    // Counts are not added up. Rows with 5, 12 and 8 for the same plant and method give one line
    // with mass 12. A new line starts at 0, and the callers pass only counts above 0, so it takes
    // its first count.
    if (count > line->mass)
        line->mass = count;
}

// Walks the sorted rows of one permit and collects those with the same waste code in current. A
// code is created only when a row has something to store, so a waste code with no flag and no
// usable amount leaves no permit code behind.
void BuildCodes(TOldDecision &decision)
{
    std::shared_ptr<TDecisionCode> current;
    // Tells whether current is already in decision.codes, so that it is added once and not again
    // for each further row of the same waste code.
    bool listed = false;
    const auto ensureCode = [&](const TOldDecisionElement &e) {
        if (!current) {
            current = std::make_shared<TDecisionCode>();
            current->decisionId = e.decisionId;
            current->wastecodeId = e.wastecodeId;
        }
    };
    for (const TOldDecisionElement &e : decision.elements) {
        // A new waste code ends the current one. Rows with waste codes 10, 10 and 12 give two
        // codes; in the order 10, 12, 10 they would give three, which is why the rows must arrive
        // sorted.
        if (current && current->wastecodeId != e.wastecodeId) {
            current.reset();
            listed = false;
        }
        if (e.transport || e.collect || e.community) {
            ensureCode(e);
            current->transport = current->transport || e.transport;
            current->collect = current->collect || e.collect;
            current->community = current->community || e.community;
        }
        if (e.producedCount > 0) {
            ensureCode(e);
            TDecisionCodeElement *line = nullptr;
            // Only rows with a plant are merged. Without one, each row gets its own line: amounts
            // 3 and 7 give two lines, while for the same plant they give one line with mass 7.
            if (e.pPlantId > 0) {
                for (TDecisionCodeElement &candidate : current->production) {
                    if (candidate.plantId == e.pPlantId) {
                        line = &candidate;
                        break;
                    }
                }
            }
            if (!line) {
                TDecisionCodeElement added;
                added.elementType = 0;
                added.processingType = -1;
                added.plantId = e.pPlantId;
                added.methodType = e.pPlantId > 0 ? 0 : 1;
                current->production.push_back(added);
                line = &current->production.back();
            }
            if (e.producedCount > line->mass)
                line->mass = e.producedCount;
        }
        // A processed amount needs a count, a method and a plant, all above 0. If one is absent,
        // the amount is passed over and does not create a code on its own. The disposal branch
        // below works the same way.
        if (e.recycledCount > 0 && e.recyclingMethodId > 0 && e.rPlantId > 0) {
            ensureCode(e);
            MergeProcessingLine(*current, 0, e.rPlantId, e.recyclingMethodId, 0, e.recycledCount);
        }
        if (e.disposedCount > 0 && e.disposalMethodId > 0 && e.dPlantId > 0) {
            ensureCode(e);
            MergeProcessingLine(*current, 1, e.dPlantId, 0, e.disposalMethodId, e.disposedCount);
        }
        if (current && !listed) {
            // The list shares ownership with current, so lines and flags merged from later rows
            // still reach the code stored here.
            decision.codes.push_back(current);
            listed = true;
        }
    }
}

// Leaves the parameter unbound when the id is 0 or less, so that the 0 used in memory for "none"
// is not written as a reference to a row.
void SetIdAbove0(TFbQuery &query, const char *name, int id)
{
    if (id > 0)
        query.ParamByName(QLatin1String(name)).SetInteger(id);
}

// Writes the code first and its lines after it, because each line carries the new code id. The ids
// are also set in the object passed in.
void StoreCode(TDecisionCode &code)
{
    TFbQuery &query = UpdateSql();
    code.id = NewId();
    query.SetSQL(QStringLiteral(
        R"(INSERT INTO "decision_code"("id", "decision_id", "wastecode_id", "transport", "collect", "community", )"
        R"("date_from", "date_to", "deleted") VALUES (:id, :decision_id, :wastecode_id, :transport, :collect, )"
        R"(:community, :date_from, :date_to, 0);)"));
    query.ParamByName("id").SetInteger(code.id);
    query.ParamByName("decision_id").SetInteger(code.decisionId);
    query.ParamByName("wastecode_id").SetInteger(code.wastecodeId);
    query.ParamByName("transport").SetBoolean(code.transport);
    query.ParamByName("collect").SetBoolean(code.collect);
    query.ParamByName("community").SetBoolean(code.community);
    // Placeholder dates: the last statement of Step770 replaces them with the dates of the permit.
    query.ParamByName("date_from").SetDate(SchemaZeroDate());
    query.ParamByName("date_to").SetDate(SchemaZeroDate());
    query.ExecSQL();

    for (auto *lines : {&code.production, &code.processing}) {
        for (TDecisionCodeElement &line : *lines) {
            line.codeId = code.id;
            line.id = NewId();
            // The same query object served the insert of the code, so its text is replaced only
            // after that insert has run.
            query.SetSQL(QStringLiteral(
                R"(INSERT INTO "decision_code_element"("id", "decision_code_id", "element_type", "method_type", )"
                R"("processing_type", "plant_id", "recycling_method_id", "disposal_method_id", "mass", "deleted") )"
                R"(VALUES (:id, :decision_code_id, :element_type, :method_type, :processing_type, :plant_id, )"
                R"(:recycling_method_id, :disposal_method_id, :mass, 0);)"));
            query.ParamByName("id").SetInteger(line.id);
            query.ParamByName("decision_code_id").SetInteger(line.codeId);
            query.ParamByName("element_type").SetInteger(line.elementType);
            query.ParamByName("method_type").SetInteger(line.methodType);
            query.ParamByName("processing_type").SetInteger(line.processingType);
            SetIdAbove0(query, "plant_id", line.plantId);
            SetIdAbove0(query, "recycling_method_id", line.recyclingMethodId);
            SetIdAbove0(query, "disposal_method_id", line.disposalMethodId);
            query.ParamByName("mass").SetDouble(line.mass);
            query.ExecSQL();
        }
    }
}

// Permits list their waste codes as permit codes with production and
// processing lines; the old rows stay as they are.
void Step770()
{
    std::vector<TOldDecision> decisions;
    for (const TOldDecisionElement &element : ReadOldDecisionElements()) {
        // Starts a new group when the permit id differs from that of the last group. The empty()
        // test comes first because back() must not be called on an empty vector.
        if (decisions.empty() || decisions.back().id != element.decisionId) {
            decisions.emplace_back();
            decisions.back().id = element.decisionId;
        }
        decisions.back().elements.push_back(element);
    }
    for (TOldDecision &decision : decisions)
        BuildCodes(decision);
    for (TOldDecision &decision : decisions) {
        for (const auto &code : decision.codes)
            StoreCode(*code);
    }
    // Runs after all inserts and has no WHERE, so it sets both dates on every "decision_code" row.
    // A permit whose date is NULL passes that NULL on to its codes.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "decision_code" AS dc SET dc."date_from"=(SELECT "from_date" FROM "decision" WHERE "id"=dc."decision_id"), )"
        R"(dc."date_to"=(SELECT "expire_date" FROM "decision" WHERE "id"=dc."decision_id"))"));
}

} // namespace

void TUpdate76x::RunSteps()
{
    // The order matters beyond the version chain: Step761 creates the table that Step767 links to,
    // and Step762 adds the columns that Step764 fills.
    RunUpdateStepWithRetry(QStringLiteral("7.60"), QStringLiteral("7.61"), 1, Step761);
    RunUpdateStepWithRetry(QStringLiteral("7.61"), QStringLiteral("7.62"), 1, Step762);
    RunUpdateStepWithRetry(QStringLiteral("7.62"), QStringLiteral("7.63"), 1, Step763);
    RunUpdateStepWithRetry(QStringLiteral("7.63"), QStringLiteral("7.64"), 1, Step764);
    RunUpdateStepWithRetry(QStringLiteral("7.64"), QStringLiteral("7.65"), 1, Step765);
    RunUpdateStepWithRetry(QStringLiteral("7.65"), QStringLiteral("7.66"), 1, Step766);
    RunUpdateStepWithRetry(QStringLiteral("7.66"), QStringLiteral("7.67"), 1, Step767);
    RunUpdateStepWithRetry(QStringLiteral("7.67"), QStringLiteral("7.68"), 1, Step768);
    RunUpdateStepWithRetry(QStringLiteral("7.68"), QStringLiteral("7.69"), 1, Step769);
    RunUpdateStepWithRetry(QStringLiteral("7.69"), QStringLiteral("7.70"), 3, Step770);
}
