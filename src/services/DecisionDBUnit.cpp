/*
 * Reads and writes permits with their storage limits, waste codes, code lines and elements.
 * StoreDecision writes the permit row first and then walks down its members, handing each the id
 * of its owner; one query object serves statement after statement. The permit list is read in full
 * before its beans are filled, because permits refer to each other. Loaded rows are stamped and
 * updates pass through the row checks, so a bean must keep the stamp of the row its values came
 * from. Deletion only sets a flag, and the member reads leave flagged rows out.
 */
#include "DecisionDBUnit.h"

#include "BeanTable.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"

namespace {

// What each save writes, checked against the rows as they were read.
const TRowCheck &DecisionCheck()
{
    // These columns match the SET list of the UPDATE in StoreDecision and are all among
    // kDecisionColumns; a column added to the save belongs in all three places. department_id and
    // contrahent_id are absent because only the INSERT writes them.
    static const TRowCheck check("decision", {"sign", "organization", "create_date", "expire_date", "from_date",
                                              "produce", "collect", "recycle", "dispose", "transport", "community",
                                              "has_warehouse_limit", "kind", "transition_year", "primary_decision_id",
                                              "period_year_from", "period_year_to", "cf_as_decision_location"});
    return check;
}
const TRowCheck &DecisionWarehouseCheck()
{
    // Owner ids are not listed: a limit keeps the permit or code it was inserted under.
    static const TRowCheck check("decision_warehouse",
                                 {"warehouse_id", "year_limit", "temporary_limit", "date_from", "date_to"});
    return check;
}
const TRowCheck &DecisionCodeCheck()
{
    // The waste code is written by the INSERT alone, so a save cannot move a stored entry to
    // another code.
    static const TRowCheck check("decision_code", {"collect", "transport", "community", "date_from", "date_to"});
    return check;
}
const TRowCheck &DecisionCodeElementCheck()
{
    static const TRowCheck check("decision_code_element",
                                 {"method_type", "processing_type", "plant_id", "recycling_method_id",
                                  "disposal_method_id", "decree_id", "mass"});
    return check;
}
const TRowCheck &DecisionElementCheck()
{
    // Unlike an entry of decision_code, an element may change its waste code in an update, so
    // wastecode_id is checked here.
    static const TRowCheck check("decision_element", {"wastecode_id", "recycling_method_id", "disposal_method_id",
                                                      "collect", "transport", "recycle", "dispose"});
    return check;
}

const QDate kEarliestDate(1899, 12, 31);

// An invalid date leaves the parameter untouched instead of writing a substitute. SetEnd is the
// counterpart for ends of validity that need a stored value.
void SetDateIfAny(TFbParam &param, const QDate &date)
{
    if (date.isValid())
        param.SetDate(date);
}

// A missing end is stored as the date of DecisionOpenEnd, 2091-08-25. For the permit's own end
// ReadDecisionDate turns it back into an invalid date, so the bean again shows no end.
void SetEnd(TFbParam &param, const QDate &date)
{
    param.SetDate(date.isValid() ? date : DecisionOpenEnd());
}

// Only a bean with a stored id is written. A null reference or one with a temporary id leaves the
// parameter unset, so a referenced bean has to be stored before the one that names it.
template <typename T> void SetReference(TFbParam &param, const std::shared_ptr<T> &bean)
{
    if (bean && bean->Id > 0)
        param.SetInteger(bean->Id);
}

// Serves the two owner columns of a storage limit; the one without a positive id stays unset.
void SetIdIfAny(TFbParam &param, int id)
{
    if (id > 0)
        param.SetInteger(id);
}

// Turns both stored substitutes, 1899-12-31 and 2091-08-25, into an invalid date; a date such as
// 2024-06-30 passes unchanged.
QDate ReadDecisionDate(const TFbField &field)
{
    const QDate date = field.AsDate();
    return date == kEarliestDate || date == DecisionOpenEnd() ? QDate() : date;
}

int Integer(const TFbQuery &q, const char *name)
{
    return q.FieldByName(QLatin1StringView(name)).AsInteger();
}

bool Flag(const TFbQuery &q, const char *name)
{
    return q.FieldByName(QLatin1StringView(name)).AsBoolean();
}

// A decision row read before the cached beans are filled from it.
struct TDecisionRow
{
    int id = 0;
    TDecision values;
    // Kept as a number because the primary permit may be a later row of the same result and has no
    // bean yet while rows are read.
    int primaryId = 0;
    int contrahentId = 0;
};

TDecisionRow ReadDecisionRow(const TFbQuery &q)
{
    TDecisionRow row;
    row.id = Integer(q, "id");
    TDecision &d = row.values;
    d.sign = q.FieldByName("sign").AsString();
    d.kind = Integer(q, "kind");
    // NULL must not turn into 0, which SpreadDates takes as a handover at the end of the year; -1
    // matches neither of its cases.
    d.transition_year = q.FieldByName("transition_year").IsNull() ? -1 : Integer(q, "transition_year");
    d.organization = q.FieldByName("organization").AsString();
    d.create_date = ReadDecisionDate(q.FieldByName("create_date"));
    d.expire_date = ReadDecisionDate(q.FieldByName("expire_date"));
    d.from_date = ReadDecisionDate(q.FieldByName("from_date"));
    d.collect = Flag(q, "collect");
    d.produce = Flag(q, "produce");
    d.recycle = Flag(q, "recycle");
    d.dispose = Flag(q, "dispose");
    d.transport = Flag(q, "transport");
    d.community = Flag(q, "community");
    d.has_warehouse_limit = Flag(q, "has_warehouse_limit");
    d.period_year_from = Integer(q, "period_year_from");
    d.period_year_to = Integer(q, "period_year_to");
    d.cf_as_decision_location = q.FieldByName("cf_as_decision_location").AsString();
    row.primaryId = Integer(q, "primary_decision_id");
    row.contrahentId = Integer(q, "contrahent_id");
    DecisionCheck().Stamp(q, d);
    return row;
}

// Copies field by field, because assigning the whole row bean would overwrite the id and the
// member lists of a bean that may be cached and in use. A new column of the permit must be added
// here as well as in ReadDecisionRow.
void FillDecision(TDecision &bean, const TDecisionRow &row, const TDecisionList &decisions)
{
    const TDecision &v = row.values;
    bean.sign = v.sign;
    bean.kind = v.kind;
    bean.transition_year = v.transition_year;
    bean.organization = v.organization;
    bean.create_date = v.create_date;
    bean.expire_date = v.expire_date;
    bean.from_date = v.from_date;
    bean.collect = v.collect;
    bean.produce = v.produce;
    bean.recycle = v.recycle;
    bean.dispose = v.dispose;
    bean.transport = v.transport;
    bean.community = v.community;
    bean.has_warehouse_limit = v.has_warehouse_limit;
    bean.period_year_from = v.period_year_from;
    bean.period_year_to = v.period_year_to;
    bean.cf_as_decision_location = v.cf_as_decision_location;
    // Null when the list lacks the primary permit; LoadDecision then puts a bean with just the id
    // in its place.
    bean.primary_decision = row.primaryId > 0 ? BeanWithId(decisions, row.primaryId) : nullptr;
    // The stamp moves together with the values: refreshed fields with an older stamp would make
    // the next save compare against the wrong row state.
    bean.RowStamp = v.RowStamp;
}

// Fields are read by name, so the order is free, but ReadDecisionRow needs every name it asks for,
// and the list and the single load share this text.
const char *const kDecisionColumns =
    R"("id", "sign", "kind", "transition_year", "organization", "create_date", "expire_date", "from_date", )"
    R"("collect", "produce", "recycle", "dispose", "transport", "community", "has_warehouse_limit", )"
    R"("period_year_from", "period_year_to", "cf_as_decision_location", "primary_decision_id", "contrahent_id")";

// The decision's columns and its record version, for the check of its save.
QString DecisionSelectList()
{
    return QLatin1String(kDecisionColumns) + QStringLiteral(", ") + TRowCheck::VersionColumn();
}

// Fills only the parameters that the INSERT and the UPDATE have in common, so each new one must
// appear in both statements; department_id and contrahent_id are bound by the insert branch.
void BindDecision(TFbQuery &q, const TDecision &d)
{
    q.ParamByName("id").SetInteger(d.Id);
    q.ParamByName("sign").SetString(d.sign);
    q.ParamByName("organization").SetString(d.organization);
    SetDateIfAny(q.ParamByName("create_date"), d.create_date);
    SetEnd(q.ParamByName("expire_date"), d.expire_date);
    SetDateIfAny(q.ParamByName("from_date"), d.from_date);
    q.ParamByName("produce").SetBoolean(d.produce);
    q.ParamByName("collect").SetBoolean(d.collect);
    q.ParamByName("recycle").SetBoolean(d.recycle);
    q.ParamByName("dispose").SetBoolean(d.dispose);
    q.ParamByName("transport").SetBoolean(d.transport);
    q.ParamByName("community").SetBoolean(d.community);
    q.ParamByName("has_warehouse_limit").SetBoolean(d.has_warehouse_limit);
    q.ParamByName("kind").SetInteger(d.kind);
    q.ParamByName("transition_year").SetInteger(d.transition_year);
    SetReference(q.ParamByName("primary_decision_id"), d.primary_decision);
    q.ParamByName("period_year_from").SetInteger(d.period_year_from);
    q.ParamByName("period_year_to").SetInteger(d.period_year_to);
    q.ParamByName("cf_as_decision_location").SetString(d.cf_as_decision_location);
}

// Marks a stored member deleted; true when the member was flagged so.
bool StoreDeletion(TFbQuery &q, const char *table, const TBean &bean)
{
    if (!bean.Deleted)
        return false;
    // A member that was added and deleted before any save has no row to mark. The result is still
    // true, so the caller does not insert it.
    if (bean.Id > 0) {
        // The mark goes by id alone, without the column check of an update. Members below a
        // deleted code keep their own flag at 0 and are simply no longer reached through it.
        q.SetSQL(QStringLiteral(R"(UPDATE "%1" SET "deleted"=-1 WHERE "id"=:id)").arg(QLatin1String(table)));
        q.ParamByName("id").SetInteger(bean.Id);
        ExecSQLExpectingRow(q);
    }
    return true;
}

void StoreWarehouse(TFbQuery &q, const TDecisionWarehousePtr &limit)
{
    if (StoreDeletion(q, "decision_warehouse", *limit))
        return;
    // Decided before AssignNewId, which gives the bean its real id and would make a later test
    // come out wrong.
    const bool insert = limit->Id <= 0;
    if (insert) {
        AssignNewId(limit);
        q.SetSQL(QStringLiteral(
            R"(INSERT INTO "decision_warehouse" ("id", "decision_id", "decision_code_id", "warehouse_id", )"
            R"("year_limit", "temporary_limit", "date_from", "date_to", "deleted") VALUES (:id, :decision_id, )"
            R"(:decision_code_id, :warehouse_id, :year_limit, :temporary_limit, :date_from, :date_to, 0))"));
        // StoreDecision sets decision_id and StoreCode sets decision_code_id before calling, which
        // places the limit at permit or code level. The UPDATE does not touch either column.
        SetIdIfAny(q.ParamByName("decision_id"), limit->decision_id);
        SetIdIfAny(q.ParamByName("decision_code_id"), limit->decision_code_id);
    }
    // Shared by both branches so that INSERT and UPDATE bind the same values; the UPDATE branch
    // hands it to the row check, which also gets the bean for its stamp.
    const auto bind = [&](TFbQuery &query) {
        query.ParamByName("id").SetInteger(limit->Id);
        SetReference(query.ParamByName("warehouse_id"), limit->warehouse);
        query.ParamByName("year_limit").SetDouble(limit->year_limit);
        query.ParamByName("temporary_limit").SetDouble(limit->temporary_limit);
        SetDateIfAny(query.ParamByName("date_from"), limit->date_from);
        SetDateIfAny(query.ParamByName("date_to"), limit->date_to);
    };
    if (insert) {
        bind(q);
        q.ExecSQL();
    } else {
        DecisionWarehouseCheck().Update(
            q,
            QStringLiteral(
                R"(UPDATE "decision_warehouse" SET "warehouse_id"=:warehouse_id, "year_limit"=:year_limit, )"
                R"("temporary_limit"=:temporary_limit, "date_from"=:date_from, "date_to"=:date_to WHERE "id"=:id)"),
            *limit, bind);
    }
    limit->Modified = false;
}

// Stores one produced or processing line. The caller must have set decision_code_id to a real id,
// since the INSERT binds it as it is.
void StoreCodeElement(TFbQuery &q, const TDecisionCodeElementPtr &line)
{
    if (StoreDeletion(q, "decision_code_element", *line))
        return;
    const bool insert = line->Id <= 0;
    if (insert) {
        AssignNewId(line);
        q.SetSQL(QStringLiteral(
            R"(INSERT INTO "decision_code_element" ("id", "decision_code_id", "element_type", "method_type", )"
            R"("processing_type", "plant_id", "recycling_method_id", "disposal_method_id", "decree_id", "mass", )"
            R"("deleted") VALUES (:id, :decision_code_id, :element_type, :method_type, :processing_type, )"
            R"(:plant_id, :recycling_method_id, :disposal_method_id, :decree_id, :mass, 0))"));
        q.ParamByName("decision_code_id").SetInteger(line->decision_code_id);
        // Written once at insert; LoadCodeChildren later sorts the line into its list by this
        // number, 1 for processing and others for produced.
        q.ParamByName("element_type").SetInteger(line->element_type);
    }
    const auto bind = [&](TFbQuery &query) {
        query.ParamByName("id").SetInteger(line->Id);
        query.ParamByName("method_type").SetInteger(line->method_type);
        query.ParamByName("processing_type").SetInteger(line->processing_type);
        SetReference(query.ParamByName("plant_id"), line->plant);
        SetReference(query.ParamByName("recycling_method_id"), line->recycling_method);
        SetReference(query.ParamByName("disposal_method_id"), line->disposal_method);
        SetReference(query.ParamByName("decree_id"), line->decree);
        query.ParamByName("mass").SetDouble(line->mass);
    };
    if (insert) {
        bind(q);
        q.ExecSQL();
    } else {
        DecisionCodeElementCheck().Update(
            q,
            QStringLiteral(
                R"(UPDATE "decision_code_element" SET "method_type"=:method_type, "processing_type"=:processing_type, )"
                R"("plant_id"=:plant_id, "recycling_method_id"=:recycling_method_id, )"
                R"("disposal_method_id"=:disposal_method_id, "decree_id"=:decree_id, "mass"=:mass WHERE "id"=:id)"),
            *line, bind);
    }
    line->Modified = false;
}

// Stores the code row, then its limits and its lines, which refer to it by id. A code flagged
// deleted returns at once and its children are not stored.
void StoreCode(TFbQuery &q, const TDecisionCodePtr &code)
{
    if (StoreDeletion(q, "decision_code", *code))
        return;
    const bool insert = code->Id <= 0;
    if (insert) {
        AssignNewId(code);
        q.SetSQL(QStringLiteral(
            R"(INSERT INTO "decision_code" ("id", "decision_id", "wastecode_id", "collect", "transport", )"
            R"("community", "date_from", "date_to", "deleted") VALUES (:id, :decision_id, :wastecode_id, )"
            R"(:collect, :transport, :community, :date_from, :date_to, 0))"));
        q.ParamByName("decision_id").SetInteger(code->decision_id);
        SetReference(q.ParamByName("wastecode_id"), code->wastecode);
    }
    const auto bind = [&](TFbQuery &query) {
        query.ParamByName("id").SetInteger(code->Id);
        query.ParamByName("collect").SetBoolean(code->collect);
        query.ParamByName("transport").SetBoolean(code->transport);
        query.ParamByName("community").SetBoolean(code->community);
        SetDateIfAny(query.ParamByName("date_from"), code->date_from);
        SetEnd(query.ParamByName("date_to"), code->date_to);
    };
    if (insert) {
        bind(q);
        q.ExecSQL();
    } else {
        DecisionCodeCheck().Update(
            q,
            QStringLiteral(R"(UPDATE "decision_code" SET "collect"=:collect, "transport"=:transport, )"
                           R"("community"=:community, "date_from"=:date_from, "date_to"=:date_to WHERE "id"=:id)"),
            *code, bind);
    }
    for (const TDecisionWarehousePtr &limit : code->warehouses) {
        // Children copied from an earlier permit still carry the provisional id of a new code;
        // only here is the real one known.
        limit->decision_code_id = code->Id;
        StoreWarehouse(q, limit);
    }
    for (const auto *lines : {&code->produced, &code->processing})
        for (const TDecisionCodeElementPtr &line : *lines) {
            line->decision_code_id = code->Id;
            StoreCodeElement(q, line);
        }
    code->Modified = false;
}

void StoreElement(TFbQuery &q, const TDecisionElementPtr &element)
{
    if (StoreDeletion(q, "decision_element", *element))
        return;
    const bool insert = element->Id <= 0;
    if (insert) {
        AssignNewId(element);
        q.SetSQL(QStringLiteral(
            R"(INSERT INTO "decision_element" ("id", "decision_id", "wastecode_id", "recycling_method_id", )"
            R"("disposal_method_id", "collect", "transport", "recycle", "dispose", "deleted") VALUES (:id, )"
            R"(:decision_id, :wastecode_id, :recycling_method_id, :disposal_method_id, :collect, :transport, )"
            R"(:recycle, :dispose, 0))"));
        q.ParamByName("decision_id").SetInteger(element->decision_id);
    }
    const auto bind = [&](TFbQuery &query) {
        query.ParamByName("id").SetInteger(element->Id);
        SetReference(query.ParamByName("wastecode_id"), element->wastecode);
        SetReference(query.ParamByName("recycling_method_id"), element->recycling_method);
        SetReference(query.ParamByName("disposal_method_id"), element->disposal_method);
        query.ParamByName("collect").SetBoolean(element->collect);
        query.ParamByName("transport").SetBoolean(element->transport);
        query.ParamByName("recycle").SetBoolean(element->recycle);
        query.ParamByName("dispose").SetBoolean(element->dispose);
    };
    if (insert) {
        bind(q);
        q.ExecSQL();
    } else {
        DecisionElementCheck().Update(
            q,
            QStringLiteral(R"(UPDATE "decision_element" SET "wastecode_id"=:wastecode_id, )"
                           R"("recycling_method_id"=:recycling_method_id, "disposal_method_id"=:disposal_method_id, )"
                           R"("collect"=:collect, "transport"=:transport, "recycle"=:recycle, "dispose"=:dispose )"
                           R"(WHERE "id"=:id)"),
            *element, bind);
    }
    element->Modified = false;
}

// Looks only in the cached list as it stands, so callers reload that list first. An id of 0 or
// below means no reference.
template <typename T> std::shared_ptr<T> Resolved(int kind, int id)
{
    return id > 0 ? BeanWithId(CachedList<T>(kind), id) : nullptr;
}

// A reference the cached list lacks still names its row.
template <typename T> std::shared_ptr<T> ResolvedOrBare(const std::shared_ptr<T> &found, int id)
{
    if (found || id <= 0)
        return found;
    // Without the bare bean the reference would be null, SetReference would leave the parameter
    // unset and a later save would lose the stored link. Only the id is filled; the other fields
    // keep their defaults.
    auto bare = std::make_shared<T>();
    bare->Id = id;
    return bare;
}

TWasteCodePtr WasteCodeOf(int id)
{
    return ResolvedOrBare(CachedWasteCode(id), id);
}

} // namespace

QDate DecisionOpenEnd()
{
    // The value is part of the stored data. Changing it would make permits already saved without
    // an end show 2091-08-25 as a real expiry date.
    return QDate(2091, 8, 25);
}

// Stores a permit with everything below it on the update query. It tests no Modified flag, so
// dates changed on an earlier permit of a chain are written even if nobody marked the bean. The
// facade's Write surrounds the call.
void TDecisionDB::StoreDecision(const TDecisionPtr &decision)
{
    TFbQuery &q = *UpdateQuery();
    if (decision->Id <= 0) {
        AssignNewId(decision);
        q.SetSQL(QStringLiteral(
            R"(INSERT INTO "decision" ("id", "sign", "organization", "create_date", "expire_date", "from_date", )"
            R"("department_id", "contrahent_id", "produce", "collect", "recycle", "dispose", "transport", )"
            R"("community", "has_warehouse_limit", "kind", "transition_year", "primary_decision_id", )"
            R"("period_year_from", "period_year_to", "cf_as_decision_location", "deleted") VALUES (:id, :sign, )"
            R"(:organization, :create_date, :expire_date, :from_date, :department_id, :contrahent_id, :produce, )"
            R"(:collect, :recycle, :dispose, :transport, :community, :has_warehouse_limit, :kind, )"
            R"(:transition_year, :primary_decision_id, :period_year_from, :period_year_to, )"
            R"(:cf_as_decision_location, 0))"));
        SetReference(q.ParamByName("department_id"), decision->department);
        SetReference(q.ParamByName("contrahent_id"), decision->contrahent);
        BindDecision(q, *decision);
        q.ExecSQL();
    } else {
        const QString update = QStringLiteral(
            R"(UPDATE "decision" SET "sign"=:sign, "organization"=:organization, "create_date"=:create_date, )"
            R"("expire_date"=:expire_date, "from_date"=:from_date, "produce"=:produce, "collect"=:collect, )"
            R"("recycle"=:recycle, "dispose"=:dispose, "transport"=:transport, "community"=:community, )"
            R"("has_warehouse_limit"=:has_warehouse_limit, "kind"=:kind, "transition_year"=:transition_year, )"
            R"("primary_decision_id"=:primary_decision_id, "period_year_from"=:period_year_from, )"
            R"("period_year_to"=:period_year_to, "cf_as_decision_location"=:cf_as_decision_location )"
            R"(WHERE "id"=:id)");
        DecisionCheck().Update(q, update, *decision, [&](TFbQuery &query) { BindDecision(query, *decision); });
    }
    // Members are written after the permit row, whose id they take. A member missing from a list
    // is left as it is in the database; to be removed, it must stay in the list flagged Deleted.
    for (const TDecisionWarehousePtr &limit : decision->warehouses) {
        limit->decision_id = decision->Id;
        StoreWarehouse(q, limit);
    }
    for (const TDecisionCodePtr &code : decision->codes) {
        code->decision_id = decision->Id;
        StoreCode(q, code);
    }
    for (const TDecisionElementPtr &element : decision->elements) {
        element->decision_id = decision->Id;
        StoreElement(q, element);
    }
    decision->Modified = false;
}

// Marks the permit row alone; the rows of its limits, codes and elements keep their flags.
void TDecisionDB::DeleteDecision(int id)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral(R"(UPDATE "decision" SET "deleted"=-1 WHERE "id"=:id)"));
    q.ParamByName("id").SetInteger(id);
    ExecSQLExpectingRow(q);
}

void TDecisionDB::ListDecisions(const TDepartment &department, const TDecisionList &cached, TDecisionList &result)
{
    std::vector<TDecisionRow> rows;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT %1 FROM \"decision\" WHERE \"department_id\"=:department_id AND "
                                 "\"deleted\"=0 ORDER BY \"id\"")
                      .arg(DecisionSelectList()));
        q->ParamByName("department_id").SetInteger(department.Id);
        for (q->Open(); !q->Eof(); q->Next())
            rows.push_back(ReadDecisionRow(*q));
    }
    // Beans with only an id, exchanged by ReuseCachedBeans for cached ones where they exist. The
    // result has to line up with rows, as both are then read by the same index.
    TDecisionList fresh;
    for (const TDecisionRow &row : rows) {
        auto bean = std::make_shared<TDecision>();
        bean->Id = row.id;
        fresh.push_back(bean);
    }
    result = ReuseCachedBeans(fresh, cached);
    // Filled only once the list is complete, so a permit can find its primary even if that comes
    // later: permit 5 naming permit 9 gets bean 9, which has its id but not yet its values. Member
    // lists of reused beans are not touched.
    for (std::size_t i = 0; i < rows.size(); ++i)
        FillDecision(*result[i], rows[i], result);
}

// Loads each permit of a contractor in full. Permits are appended, so the caller decides whether
// the list starts empty.
void TDecisionDB::ListContrahentDecisions(int contrahentId, TDecisionList &result)
{
    std::vector<int> ids;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral(
            R"(SELECT "id" FROM "decision" WHERE "contrahent_id"=:contrahent_id AND "deleted"=0 ORDER BY "id")"));
        q->ParamByName("contrahent_id").SetInteger(contrahentId);
        for (q->Open(); !q->Eof(); q->Next())
            ids.push_back(q->FieldByName("id").AsInteger());
    }
    for (int id : ids) {
        auto decision = std::make_shared<TDecision>();
        decision->Id = id;
        LoadDecision(*decision);
        result.push_back(decision);
    }
}

// Reads the row, then the limits, codes and elements, into the given bean. Its id must be set; an
// id without a row leaves the bean as it was, Loaded included. The row is read whether or not it
// is flagged deleted.
void TDecisionDB::LoadDecision(TDecision &decision)
{
    ReloadCachedList(clkDecisions);
    TDecisionRow row;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT %1 FROM \"decision\" WHERE \"id\"=:id").arg(DecisionSelectList()));
        q->ParamByName("id").SetInteger(decision.Id);
        q->Open();
        if (q->Eof())
            return;
        row = ReadDecisionRow(*q);
    }
    FillDecision(decision, row, CachedList<TDecision>(clkDecisions));
    if (row.primaryId > 0 && !decision.primary_decision)
        decision.primary_decision = ResolvedOrBare<TDecision>(nullptr, row.primaryId);
    LoadDecisionWarehouses(decision);
    LoadDecisionCodes(decision);
    // Cleared even when nothing is read below, so a permit without a contractor ends up with no
    // elements.
    decision.elements.clear();
    if (row.contrahentId > 0) {
        TPooledQuery q;
        q->SetSQL(
            QStringLiteral(
                R"(SELECT "id", "wastecode_id", "collect", "transport", "dispose", "recycle", "recycling_method_id", )"
                R"("disposal_method_id", )") +
            TRowCheck::VersionColumn() +
            QStringLiteral(R"( FROM "decision_element" WHERE "decision_id"=:id AND "deleted"=0 )"
                           R"(ORDER BY "wastecode_id", "id")"));
        q->ParamByName("id").SetInteger(decision.Id);
        for (q->Open(); !q->Eof(); q->Next()) {
            auto element = std::make_shared<TDecisionElement>();
            element->Id = Integer(*q, "id");
            element->decision_id = decision.Id;
            element->wastecode = WasteCodeOf(Integer(*q, "wastecode_id"));
            element->collect = Flag(*q, "collect");
            element->transport = Flag(*q, "transport");
            element->dispose = Flag(*q, "dispose");
            element->recycle = Flag(*q, "recycle");
            element->recycling_method = CachedRecyclingMethod(Integer(*q, "recycling_method_id"));
            element->disposal_method = CachedDisposalMethod(Integer(*q, "disposal_method_id"));
            DecisionElementCheck().Stamp(*q, *element);
            element->Loaded = true;
            decision.elements.push_back(element);
        }
    }
    decision.Loaded = true;
    decision.Modified = false;
}

namespace {

// Serves permits and codes alike; the caller names the owner column and sets the matching owner id
// on the beans, which is not done here.
TDecisionWarehouseList ReadWarehouses(const char *ownerColumn, int ownerId)
{
    ReloadCachedList(clkWarehouses);
    TDecisionWarehouseList limits;
    TPooledQuery q;
    // A column name cannot be a query parameter, so it is spliced in; the callers pass fixed
    // names, and arg applies only to the last piece of text.
    q->SetSQL(
        QStringLiteral(R"(SELECT "id", "warehouse_id", "year_limit", "temporary_limit", "date_from", "date_to", )") +
        TRowCheck::VersionColumn() +
        QStringLiteral(R"( FROM "decision_warehouse" WHERE "%1"=:owner AND "deleted"=0 ORDER BY "id")")
            .arg(QLatin1String(ownerColumn)));
    q->ParamByName("owner").SetInteger(ownerId);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto limit = std::make_shared<TDecisionWarehouse>();
        limit->Id = Integer(*q, "id");
        const int warehouseId = Integer(*q, "warehouse_id");
        limit->warehouse = ResolvedOrBare(Resolved<TWarehouse>(clkWarehouses, warehouseId), warehouseId);
        limit->year_limit = q->FieldByName("year_limit").AsDouble();
        limit->temporary_limit = q->FieldByName("temporary_limit").AsDouble();
        limit->date_from = q->FieldByName("date_from").AsDate();
        limit->date_to = q->FieldByName("date_to").AsDate();
        DecisionWarehouseCheck().Stamp(*q, *limit);
        limits.push_back(limit);
    }
    return limits;
}

} // namespace

void TDecisionDB::LoadDecisionWarehouses(TDecision &decision)
{
    decision.warehouses = ReadWarehouses("decision_id", decision.Id);
    for (const TDecisionWarehousePtr &limit : decision.warehouses)
        limit->decision_id = decision.Id;
}

void TDecisionDB::LoadCodeChildren(TDecisionCode &code)
{
    code.warehouses = ReadWarehouses("decision_code_id", code.Id);
    for (const TDecisionWarehousePtr &limit : code.warehouses) {
        limit->decision_code_id = code.Id;
        // A code's own limits leave here without dates, unlike the permit-level ones, which
        // SpreadChainWarehouseDates dates along the chain.
        limit->date_from = {};
        limit->date_to = {};
    }
    ReloadCachedList(clkPlants);
    ReloadCachedList(clkDecrees);
    code.produced.clear();
    code.processing.clear();
    TPooledQuery q;
    q->SetSQL(
        QStringLiteral(
            R"(SELECT "id", "element_type", "method_type", "processing_type", "plant_id", "recycling_method_id", )"
            R"("disposal_method_id", "decree_id", "mass", )") +
        TRowCheck::VersionColumn() +
        QStringLiteral(R"( FROM "decision_code_element" WHERE "decision_code_id"=:id AND "deleted"=0 )"
                       R"(ORDER BY "id")"));
    q->ParamByName("id").SetInteger(code.Id);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto line = std::make_shared<TDecisionCodeElement>();
        line->Id = Integer(*q, "id");
        line->decision_code_id = code.Id;
        line->element_type = Integer(*q, "element_type");
        line->method_type = Integer(*q, "method_type");
        line->mass = q->FieldByName("mass").AsDouble();
        DecisionCodeElementCheck().Stamp(*q, *line);
        const int plantId = Integer(*q, "plant_id");
        line->plant = ResolvedOrBare(Resolved<TPlant>(clkPlants, plantId), plantId);
        // The same numbers as in CopyPreviousCode: 1 is a processing line. Decree, methods and
        // processing type are read for that kind only.
        if (line->element_type == 1) {
            line->processing_type = Integer(*q, "processing_type");
            line->recycling_method = CachedRecyclingMethod(Integer(*q, "recycling_method_id"));
            line->disposal_method = CachedDisposalMethod(Integer(*q, "disposal_method_id"));
            const int decreeId = Integer(*q, "decree_id");
            line->decree = ResolvedOrBare(Resolved<TDecree>(clkDecrees, decreeId), decreeId);
            code.processing.push_back(line);
        } else {
            code.produced.push_back(line);
        }
    }
}

void TDecisionDB::LoadDecisionCodes(TDecision &decision)
{
    decision.codes.clear();
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "wastecode_id", "transport", "community", "collect", "date_from", )"
                                 R"("date_to", )") +
                  TRowCheck::VersionColumn() +
                  QStringLiteral(R"( FROM "decision_code" WHERE "decision_id"=:id AND "deleted"=0 )"
                                 R"(ORDER BY "wastecode_id", "id")"));
        q->ParamByName("id").SetInteger(decision.Id);
        for (q->Open(); !q->Eof(); q->Next()) {
            auto code = std::make_shared<TDecisionCode>();
            code->Id = Integer(*q, "id");
            code->decision_id = decision.Id;
            code->wastecode = WasteCodeOf(Integer(*q, "wastecode_id"));
            code->transport = Flag(*q, "transport");
            code->community = Flag(*q, "community");
            code->collect = Flag(*q, "collect");
            code->date_from = q->FieldByName("date_from").AsDate();
            code->date_to = q->FieldByName("date_to").AsDate();
            DecisionCodeCheck().Stamp(*q, *code);
            decision.codes.push_back(code);
        }
    }
    for (const TDecisionCodePtr &code : decision.codes)
        LoadCodeChildren(*code);
}

// Refreshes one waste code of the permit without loading the other codes. With several rows the
// one with the highest id is returned, and only it gets its limits and lines; with none the result
// is null and the list is unchanged.
TDecisionCodePtr TDecisionDB::LoadDecisionCodeOfWasteCode(TDecision &decision, const TWasteCode &wasteCode)
{
    TDecisionCodePtr found;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "transport", "community", "collect", "date_from", "date_to", )") +
                  TRowCheck::VersionColumn() +
                  QStringLiteral(R"( FROM "decision_code" WHERE "decision_id"=:id AND "wastecode_id"=:wastecode_id )"
                                 R"(AND "deleted"=0 ORDER BY "id")"));
        q->ParamByName("id").SetInteger(decision.Id);
        q->ParamByName("wastecode_id").SetInteger(wasteCode.Id);
        for (q->Open(); !q->Eof(); q->Next()) {
            const int id = Integer(*q, "id");
            // An entry already in the list is updated in place, so it appears once and pointers to
            // it stay good.
            found = BeanWithId(decision.codes, id);
            if (!found) {
                found = std::make_shared<TDecisionCode>();
                found->Id = id;
                found->decision_id = decision.Id;
                found->wastecode = WasteCodeOf(wasteCode.Id);
                decision.codes.push_back(found);
            }
            found->transport = Flag(*q, "transport");
            found->community = Flag(*q, "community");
            found->collect = Flag(*q, "collect");
            found->date_from = q->FieldByName("date_from").AsDate();
            found->date_to = q->FieldByName("date_to").AsDate();
            DecisionCodeCheck().Stamp(*q, *found);
        }
    }
    if (found)
        LoadCodeChildren(*found);
    return found;
}

void TDecisionDB::ListChainDecisions(const TDecisionSearch &search, bool untilFromDate, TDecisionList &result)
{
    result.clear();
    std::vector<int> ids;
    {
        TPooledQuery q;
        // The chain is the primary permit, by its id, plus those that name it. The current permit
        // is left out so it cannot be its own predecessor. With chain 10, followers 14 and 17 and
        // current 17, the result is 10 and 14. Callers that keep the last match rely on the ORDER
        // BY.
        q->SetSQL(QStringLiteral(R"(SELECT "id" FROM "decision" WHERE ("primary_decision_id"=:chain OR "id"=:chain) )"
                                 R"(AND "id"<>:current_id AND "deleted"=0%1 ORDER BY "from_date", "id")")
                      .arg(untilFromDate ? QStringLiteral(R"( AND "from_date"<=:from_date)") : QString()));
        q->ParamByName("chain").SetInteger(search.PrimaryDecisionId);
        q->ParamByName("current_id").SetInteger(search.CurrentId);
        // The parameter exists only when the condition was added. An invalid search date becomes
        // 1899-12-30, so just permits dated that day or earlier pass.
        if (untilFromDate)
            q->ParamByName("from_date").SetDate(search.FromDate.isValid() ? search.FromDate : QDate(1899, 12, 30));
        for (q->Open(); !q->Eof(); q->Next())
            ids.push_back(Integer(*q, "id"));
    }
    // Every chain permit is one of the department's: the cached bean, read
    // once more when the cache lacks it.
    for (int id : ids)
        if (auto decision = LookupCachedBean<TDecision>(clkDecisions, id))
            result.push_back(decision);
}

bool TDecisionDB::IsCodeInLaterChainDecision(const TDecisionSearch &search, const TWasteCode &wasteCode)
{
    TPooledQuery q;
    // Counts entries in permits that name the primary, which itself is not looked at. A start on
    // the search date counts too, and an invalid search date becomes 1899-12-30, which lets
    // through permits dated from that day on.
    q->SetSQL(QStringLiteral(
        R"(SELECT COUNT(*) AS "code_count" FROM "decision" AS d INNER JOIN "decision_code" AS dc ON )"
        R"(d."id"=dc."decision_id" AND dc."wastecode_id"=:wastecode_id WHERE d."primary_decision_id"=:chain )"
        R"(AND d."from_date">=:from_date AND d."id"<>:current_id AND d."deleted"=0 AND dc."deleted"=0)"));
    q->ParamByName("wastecode_id").SetInteger(wasteCode.Id);
    q->ParamByName("chain").SetInteger(search.PrimaryDecisionId);
    q->ParamByName("from_date").SetDate(search.FromDate.isValid() ? search.FromDate : QDate(1899, 12, 30));
    q->ParamByName("current_id").SetInteger(search.CurrentId);
    q->Open();
    // COUNT returns one row even with no match, so the field can be read without an Eof test.
    return q->FieldByName("code_count").AsInteger() > 0;
}
