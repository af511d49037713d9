/*
 * Builds the yearly summary report on waste and sends it to the report host, with one data layout
 * for periods after 2010 and another for 2010 and before. PrintAnnualSummaryReport chooses the
 * layout by the period's year, has the matching fill function run the queries, then binds the
 * results by name, sets the variables and outputs. The queries go through ZzQuery, which completes
 * the SQL text and binds one common map of values. The DOC export's DataSets array is the shared
 * state: the fill functions size it and put query results in fixed slots, and the print function
 * reads those slots afterwards, so filling must come before binding. The installations table is
 * laid out in two passes, processed wastes first and produced wastes beside them.
 */
#include "PrintZzReportUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CardReportUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocExportUnit.h"
#include "ProgramUtils.h"
#include "ReportFormat.h"
#include "ReportFrameworkUnit.h"
#include "ReportHostUnit.h"
#include "ReportParameterUnit.h"

#include <QDate>
#include <functional>

namespace {

// One place of business with one decision kind (1 producing, 2 collecting,
// 3 recovery, 4 disposal, 5 communal waste).
struct TDepartmentDecision
{
    // Groups the rows of one place: the DOC form asks for decisions by this id. The row made for
    // the company itself uses -1.
    int id = 0;
    int d_type = 0;
    QString v_name, c_name, city, street, house_nr, flat_nr;
    // The dates are kept as already formatted text, so an absent date is simply an empty string.
    QString d_sign, d_create, d_from, d_expire, d_org;
    // Activity flags. Where this code sets one itself it uses -1 for true, the same convention as
    // the flags bound to the queries; 0 means no such activity.
    int produce = 0, collect = 0, recycle = 0, dispose = 0, community = 0;
    QString start_date, end_date;
};
using TDepartmentDecisionList = std::vector<TDepartmentDecision>;

// The position counts: entry i becomes queries[i], supplies flag i of the sections record and
// lands in DOC slot i + 4. Inserting or moving an entry shifts all three, so counts, flags and
// docSets in FillAnnualSummaryData2011 have to change with it.
const char *const kZzSectionQueries[] = {"SQL_ZZ_13_10", "SQL_ZZ_13_8",  "SQL_ZZ_13_11", "SQL_ZZ_13_12",
                                         "SQL_ZZ_13_13", "SQL_ZZ_13_14", "SQL_ZZ_13_15", "SQL_ZZ_13_16"};

// The report's queries read the entries of each register (and section 7 the
// processed ones) from shared resources, in place of their markers; the
// processed entries hold register markers themselves, so they go in first.
const std::pair<const char *, const char *> kZzSharedEntries[] = {{"ZZ_PROCESSED_ENTRIES", "SQL_ZZ_13_PROCESSED"},
                                                                  {"ZZ_KEO_ENTRIES", "SQL_ZZ_KEO_ENTRIES"},
                                                                  {"ZZ_KEZSEIE_COLLECTED", "SQL_ZZ_KEZSEIE_COLLECTED"},
                                                                  {"ZZ_KEZSEIE_MANAGED", "SQL_ZZ_KEZSEIE_MANAGED"},
                                                                  {"ZZ_KEP_MANAGED", "SQL_ZZ_KEP_MANAGED"},
                                                                  {"ZZ_KEKOS_ENTRIES", "SQL_ZZ_KEKOS_ENTRIES"}};

// Creates a query from a named resource, swaps its markers for the shared SQL, binds the
// parameters by name and returns it opened. A parameter whose name is not in the map gets an empty
// QVariant, so one map can serve queries with different parameters.
std::shared_ptr<TReportQuery> ZzQuery(IReportHost &host, const QString &resource, const QVariantMap &values)
{
    auto query = host.CreateResourceQuery(resource);
    QString sql = query->Sql();
    // A single pass in table order, so text inserted by one entry can only have its own markers
    // replaced by entries further down. A new shared text that contains markers has to stand above
    // the ones it uses.
    for (const auto &[marker, shared] : kZzSharedEntries)
        if (sql.contains(QLatin1String(marker)))
            sql.replace(QLatin1String(marker), host.CreateResourceQuery(QLatin1String(shared))->Sql());
    // The completed text is set before the parameters are walked, so that parameters brought in by
    // the shared parts are bound too.
    query->SetSql(sql);
    for (const TQueryParam &param : query->Params())
        query->SetParamValue(param.name, values.value(param.name));
    query->Open();
    return query;
}

QVariant ZzField(const TReportDataSet &set, int row, const char *name)
{
    return DataSetValue(set, row, name);
}

QString ZzText(const TReportDataSet &set, int row, const char *name)
{
    return DataSetValue(set, row, name).toString();
}

// A date of a decision or a department as the form prints it; none empty.
QString ZzDateText(const QVariant &value)
{
    // A null or a value that is no date converts to an invalid QDate, which is what the validity
    // test catches.
    const QDate date = value.toDate();
    return date.isValid() ? DateCellText(date) : QString();
}

// Whole numbers as texts ("" for none): the installation's limits.
QString ZzWholeText(const QVariant &value)
{
    // Rounds half away from zero, so 2.5 gives "3" and 0.4 gives "0"; only a null gives an empty
    // cell.
    return value.isNull() ? QString() : QString::number(qRound64(value.toDouble()));
}

// A mass of the plant table: three decimals, empty for none.
QString ZzMassText(const QVariant &value)
{
    return value.isNull() ? QString() : FormatFloat(QStringLiteral("0.000"), value.toDouble());
}

// A mass of the plant table up to 2010: thousands separated, three decimals;
// a dry mass of 0 or less is "-"; none (no produced waste) empty.
QString Zz2010MassText(const QVariant &value, bool dry)
{
    if (value.isNull())
        return QString();
    // With dry set, 0 gives "-"; the same 0 as an ordinary mass goes on to the format and prints
    // as zero with three decimals.
    if (dry && value.toDouble() <= 0)
        return QStringLiteral("-");
    return FormatFloat(QStringLiteral("#,##0.000"), value.toDouble());
}

// The values every ZZ query binds by name.
QVariantMap ZzQueryValues(const TZZReportParameter &parameter)
{
    // The working context must already have a current period and a current company, as both
    // pointers are followed without a test.
    const TWorkingContext &context = CardPrintContext();
    const TPeriod &period = *context.CurrentPeriod;
    const TSettings &settings = Settings();
    // Flags are given as -1 for true and 0 for false. The company id is bound under two names,
    // company_id and com_id, so a query may use either. show_moved_waste is the reverse of its
    // setting: DontShowMovedWasteOnZz on gives 0, off gives -1.
    return {{QStringLiteral("company_id"), context.CurrentCompany->Id},
            {QStringLiteral("com_id"), context.CurrentCompany->Id},
            {QStringLiteral("period_id"), period.Id},
            {QStringLiteral("period_year"), PeriodYear(period)},
            {QStringLiteral("person_id"), parameter.PersonId},
            {QStringLiteral("adm_id"), parameter.AdmId},
            {QStringLiteral("adm_type"), parameter.AdmType},
            {QStringLiteral("date_from"), period.date_from},
            {QStringLiteral("date_to"), period.date_to},
            {QStringLiteral("dont_show_empty_departments"), settings.DontShowEmptyDepartmentsOnZz ? -1 : 0},
            {QStringLiteral("split_produced_by_communes"), parameter.SplitProducedByCommunes ? -1 : 0},
            {QStringLiteral("split_produced_by_contrahents"), parameter.SplitProducedByContrahents ? -1 : 0},
            {QStringLiteral("show_moved_waste"), settings.DontShowMovedWasteOnZz ? 0 : -1},
            {QStringLiteral("show_pszok"), settings.ShowPszokOnZZ ? -1 : 0},
            {QStringLiteral("show_kekos_company_kpo_in_5B"), parameter.ShowKekosCompanyKpoIn5B ? -1 : 0}};
}

// Writes one entry as a record; the keys must match the names in DefineDepartmentDecisionFields.
// With withDecision false the sign, dates and issuing body are left empty while the place, the
// activity flags and d_type are still written, which suits a list that shows each place once.
void AppendDepartmentDecision(TMemoryDataSet &set, const TDepartmentDecision &e, bool withDecision)
{
    set.AppendRecord({{QStringLiteral("id"), e.id},
                      {QStringLiteral("d_type"), e.d_type},
                      {QStringLiteral("v_name"), e.v_name},
                      {QStringLiteral("c_name"), e.c_name},
                      {QStringLiteral("city"), e.city},
                      {QStringLiteral("street"), e.street},
                      {QStringLiteral("house_nr"), e.house_nr},
                      {QStringLiteral("flat_nr"), e.flat_nr},
                      {QStringLiteral("d_sign"), withDecision ? e.d_sign : QString()},
                      {QStringLiteral("d_create"), withDecision ? e.d_create : QString()},
                      {QStringLiteral("d_from"), withDecision ? e.d_from : QString()},
                      {QStringLiteral("d_expire"), withDecision ? e.d_expire : QString()},
                      {QStringLiteral("d_org"), withDecision ? e.d_org : QString()},
                      {QStringLiteral("produce"), e.produce},
                      {QStringLiteral("collect"), e.collect},
                      {QStringLiteral("recycle"), e.recycle},
                      {QStringLiteral("dispose"), e.dispose},
                      {QStringLiteral("community"), e.community},
                      {QStringLiteral("start_date"), e.start_date},
                      {QStringLiteral("end_date"), e.end_date}});
}

// The places of business of the unit: each department with its decisions
// (the first kind's row carries the address), the company itself when only
// its production on service took place there, and up to 2012 the communes
// its departments serve there.
TDepartmentDecisionList ZzDepartmentDecisions(IReportHost &host, const QVariantMap &values,
                                              const TReportDataSet &holder)
{
    const int year = values.value(QStringLiteral("period_year")).toInt();
    // The activity mode picks the query that tells what a department does: 2 takes SQL_ZZ_13_3, 3
    // takes SQL_ZZ_13_4, 0 and 1 take SQL_ZZ_13_5. With any other mode no query runs and the five
    // activity flags stay 0.
    const int mode = DataDao()->GetKeoActivityMode();
    const char *activityResource = mode == 2                ? "SQL_ZZ_13_3"
                                   : mode == 3              ? "SQL_ZZ_13_4"
                                   : mode >= 0 && mode <= 1 ? "SQL_ZZ_13_5"
                                                            : nullptr;
    TDepartmentDecisionList list;
    const auto departments = ZzQuery(host, QStringLiteral("SQL_ZZ_13_1"), values);
    for (int r = 0; r < departments->RecordCount(); ++r) {
        TDepartmentDecision place;
        place.id = ZzField(*departments, r, "id").toInt();
        place.city = ZzText(*departments, r, "city");
        place.street = ZzText(*departments, r, "street");
        place.house_nr = ZzText(*departments, r, "house_nr");
        place.flat_nr = ZzText(*departments, r, "flat_nr");
        place.v_name = ZzText(*departments, r, "v_name");
        place.c_name = ZzText(*departments, r, "c_name");
        place.start_date = ZzDateText(ZzField(*departments, r, "start_date"));
        place.end_date = ZzDateText(ZzField(*departments, r, "end_date"));
        // A copy per department, so the department's id does not leak into the queries that run
        // later with the common values. The id goes in under both names, department_id and dep_id.
        QVariantMap own = values;
        own.insert(QStringLiteral("department_id"), place.id);
        own.insert(QStringLiteral("dep_id"), place.id);
        if (activityResource) {
            const auto activity = ZzQuery(host, QLatin1String(activityResource), own);
            place.produce = ZzField(*activity, 0, "produce").toInt();
            place.collect = ZzField(*activity, 0, "collect").toInt();
            place.recycle = ZzField(*activity, 0, "recycle").toInt();
            place.dispose = ZzField(*activity, 0, "dispose").toInt();
            place.community = ZzField(*activity, 0, "community").toInt();
        }
        // The list grows by one entry per decision row, so a department for which this query
        // returns nothing does not appear in the report at all.
        const auto decisions = ZzQuery(host, QStringLiteral("SQL_ZZ_13_2"), own);
        for (int d = 0; d < decisions->RecordCount(); ++d) {
            // Starts from the whole place, so id, activity flags and start and end dates repeat on
            // each row; only the address and the names are blanked after the first.
            TDepartmentDecision entry = place;
            if (d > 0) {
                // the further rows of a place carry no address
                entry.id = place.id;
                entry.city.clear();
                entry.street.clear();
                entry.house_nr.clear();
                entry.flat_nr.clear();
                entry.v_name.clear();
                entry.c_name.clear();
            }
            entry.d_type = ZzField(*decisions, d, "d_type").toInt();
            entry.d_sign = ZzText(*decisions, d, "d_sign");
            entry.d_org = ZzText(*decisions, d, "d_org");
            entry.d_create = ZzDateText(ZzField(*decisions, d, "create_date"));
            entry.d_from = ZzDateText(ZzField(*decisions, d, "from_date"));
            entry.d_expire = ZzDateText(ZzField(*decisions, d, "expire_date"));
            list.push_back(entry);
        }
    }
    // Reached when no department gave a row. The company then stands in as a place with id -1,
    // provided the service query counts at least one entry.
    if (list.empty()) {
        const auto service = ZzQuery(host, QStringLiteral("SQL_ZZ_13_6"), values);
        if (ZzField(*service, 0, "pgo_count").toInt() > 0) {
            TDepartmentDecision company;
            company.id = -1;
            company.city = ZzText(holder, 0, "city");
            company.street = ZzText(holder, 0, "street");
            company.house_nr = ZzText(holder, 0, "house_nr");
            company.flat_nr = ZzText(holder, 0, "flat_nr");
            company.v_name = ZzText(holder, 0, "v_name");
            company.start_date = ZzDateText(ZzField(holder, 0, "date_from"));
            company.end_date = ZzDateText(ZzField(holder, 0, "date_to"));
            // Marks the company as a producer only; the other activity flags stay 0.
            company.produce = -1;
            for (int kind = 1; kind <= 5; ++kind) {
                company.d_type = kind;
                list.push_back(company);
                // Cleared after the first push, so the copy already in the list keeps the address.
                // The result is five rows: kind 1 with address and name, kinds 2 to 5 with just
                // the id, the dates and the produce flag.
                if (kind == 1)
                    company.city = company.street = company.house_nr = company.flat_nr = company.v_name = QString();
            }
        }
    }
    // For 2012 and before each commune adds five rows, one per decision kind, with the names on
    // each of them and no decision data. They are appended after the departments or the company
    // row.
    if (year < 2013) {
        const auto communes = ZzQuery(host, QStringLiteral("SQL_ZZ_13_7"), values);
        for (int r = 0; r < communes->RecordCount(); ++r) {
            TDepartmentDecision commune;
            commune.id = ZzField(*communes, r, "id").toInt();
            commune.v_name = ZzText(*communes, r, "v_name");
            commune.c_name = ZzText(*communes, r, "c_name");
            commune.community = -1;
            for (int kind = 1; kind <= 5; ++kind) {
                commune.d_type = kind;
                list.push_back(commune);
            }
        }
    }
    return list;
}

// What "MyFunction" of the DOC form needs: the places with their decisions
// and the data set it fills with one place's decisions.
struct TZz13FunctionClass
{
    TDepartmentDecisionList list;
    std::shared_ptr<TMemoryDataSet> decisions;

    // Refills the one shared data set with the entries whose id matches, in list order, and
    // rewinds it. The object is the same one that sits in the DOC slot, so the form sees the new
    // rows without any rebinding; an unknown id leaves it empty.
    void DecisionsOfDepartment(int id)
    {
        decisions->EmptyDataSet();
        for (const TDepartmentDecision &e : list)
            if (e.id == id)
                AppendDepartmentDecision(*decisions, e, true);
        decisions->First();
    }
};

// The rows of a plant table as field maps, to be rebuilt in another order.
std::vector<QVariantMap> ZzPlantRows(const TMemoryDataSet &plants)
{
    // The rows are copied out because the fill steps insert in the middle of the table, which is
    // simple on a vector, while the data set is only appended to here.
    std::vector<QVariantMap> rows;
    const QStringList names = plants.FieldNames();
    for (int r = 0; r < plants.RecordCount(); ++r) {
        QVariantMap row;
        for (int f = 0; f < names.size(); ++f)
            row.insert(names[f], plants.Value(r, f));
        rows.push_back(row);
    }
    return rows;
}

// Counterpart of ZzPlantRows: replaces the whole content with the given rows in their order and
// rewinds, so that reading starts at the top.
void ZzStorePlantRows(TMemoryDataSet &plants, const std::vector<QVariantMap> &rows)
{
    plants.EmptyDataSet();
    for (const QVariantMap &row : rows)
        plants.AppendRecord(row);
    plants.First();
}

// Adds the plant and the method as numbers to a copy of the common values; the caller's map stays
// unchanged for the next pair.
QVariantMap ZzPairValues(const QVariantMap &values, const std::pair<int, int> &pair)
{
    QVariantMap own = values;
    own.insert(QStringLiteral("plant_id"), pair.first);
    own.insert(QStringLiteral("method_id"), pair.second);
    return own;
}

// The five fields of a waste in the plant table: "1" a processed one, "2" a
// produced one.
void ZzSetWaste(QVariantMap &row, char side, const TReportDataSet &query, int r, const char *mass, const char *dryMass)
{
    // Builds the column name from the base name and the side, so "code" with '1' gives "code1" and
    // "mass" with '2' gives "mass2".
    const auto field = [side](const char *name) { return QLatin1String(name) + QLatin1Char(side); };
    row.insert(field("code"), ZzText(query, r, "code"));
    row.insert(field("desc"), ZzText(query, r, "description"));
    row.insert(field("mass"), ZzMassText(ZzField(query, r, mass)));
    row.insert(field("dry_mass"), ZzMassText(ZzField(query, r, dryMass)));
    row.insert(field("show_dry"), ZzText(query, r, "show_dry"));
}

void ZzSetProcessed(QVariantMap &row, const TReportDataSet &query, int r)
{
    ZzSetWaste(row, '1', query, r, "manage_mass", "dry_manage_mass");
}

void ZzSetProduced(QVariantMap &row, const TReportDataSet &query, int r)
{
    ZzSetWaste(row, '2', query, r, "produced_mass", "dry_produced_mass");
}

// A continuation row: just the two ids, as text. The plant's number, name and limits stay empty so
// they print once, but the ids are needed for ZzRowOfPair to recognise the row later.
QVariantMap ZzPairRow(const std::pair<int, int> &pair)
{
    return {{QStringLiteral("plant_id"), QString::number(pair.first)},
            {QStringLiteral("method_id"), QString::number(pair.second)}};
}

// Compares as text because the plant table stores both ids in string columns.
bool ZzRowOfPair(const QVariantMap &row, const std::pair<int, int> &pair)
{
    return row.value(QStringLiteral("plant_id")).toString() == QString::number(pair.first) &&
           row.value(QStringLiteral("method_id")).toString() == QString::number(pair.second);
}

// The processed wastes: the pair's own row takes the first waste, the others
// follow it on rows of their own. With perCode, every row written keeps its
// waste code and the (pair, code) triples come back in row order.
std::vector<std::tuple<int, int, QString>> ZzFillProcessed(const QVariantMap &values, std::vector<QVariantMap> &rows,
                                                           IReportHost &host, const TZzPlantMethods &pairs,
                                                           bool perCode)
{
    // One entry per row written, in row order. The produced pass walks them with a cursor that
    // never goes back, so this order must be kept.
    std::vector<std::tuple<int, int, QString>> triples;
    // Relies on rows starting with exactly one row per pair in the order of pairs, as
    // FillSection7PlantMethodRows leaves them. For pairs A and B where A has three wastes, the
    // rows become A, A, A, B, and the cursor stands on B's own row at index 3 when B begins.
    size_t cursor = 0;
    for (const auto &pair : pairs) {
        const auto processed = ZzQuery(host, QStringLiteral("SQL_ZZ_13_17"), ZzPairValues(values, pair));
        // At least one pass, even for a pair without processed waste: the cursor must step over
        // that pair's own row, or the next pair would write into it.
        for (int r = 0; r < std::max(1, processed->RecordCount()); ++r) {
            if (r > 0)
                rows.insert(rows.begin() + qsizetype(cursor), ZzPairRow(pair));
            // Stops this pair when there is no row left to write to, which protects the index
            // below if pairs has more entries than the table has rows.
            if (cursor >= rows.size())
                break;
            // Taken after the insertion above, since inserting into the vector may move its
            // elements and would invalidate an earlier reference.
            QVariantMap &row = rows[cursor];
            ZzSetProcessed(row, *processed, r);
            const QString code = ZzText(*processed, r, "wsc_id");
            if (perCode) {
                // The code is kept on the row so that the second pass can find the rows of this
                // very waste, not just those of the plant and method.
                row.insert(QStringLiteral("wsc_id1"), code);
                triples.emplace_back(pair.first, pair.second, code);
            }
            ++cursor;
        }
    }
    return triples;
}

// The produced wastes of a row group: the group's rows take them in turn,
// further ones are inserted after its last row.
void ZzFillProduced(std::vector<QVariantMap> &rows, size_t &cursor, const std::pair<int, int> &pair,
                    const std::function<bool(const QVariantMap &)> &belongs, const TReportDataSet &produced)
{
    // With two rows in the group and three produced wastes, the first two fill the right side of
    // the existing rows and the third gets a new row behind them. With fewer wastes than rows the
    // rest keep an empty right side. The cursor is the caller's and ends just past the last row
    // written.
    for (int r = 0; r < produced.RecordCount(); ++r) {
        if (cursor < rows.size() && belongs(rows[cursor])) {
            ZzSetProduced(rows[cursor], produced, r);
        } else {
            // The new row has the ids of the pair but no wsc_id1, so it is a plain continuation
            // and no later waste code claims it as its own.
            QVariantMap row = ZzPairRow(pair);
            ZzSetProduced(row, produced, r);
            // Inserting at the cursor puts the row right behind the group, before the next pair;
            // at the end of the table this appends it.
            rows.insert(rows.begin() + qsizetype(std::min(cursor, rows.size())), row);
        }
        ++cursor;
    }
}

// Fills both sides of the plant table. The processed side goes first for all pairs, because it
// decides how many rows a pair has; the produced side is then laid against those rows. With
// perCode the produced wastes are matched to a single processed waste, otherwise to the whole
// plant and method.
void FillSection7Waste(const TZZReportParameter &parameter, TMemoryDataSet &plants, IReportHost &host,
                       const TZzPlantMethods &pairs, bool perCode)
{
    const QVariantMap values = ZzQueryValues(parameter);
    std::vector<QVariantMap> rows = ZzPlantRows(plants);
    const auto triples = ZzFillProcessed(values, rows, host, pairs, perCode);
    // One cursor for the whole second pass, moving forward only. The pairs or triples must
    // therefore come in the order of the rows; one with no row of its own would send the cursor to
    // the end, and what follows would be appended there.
    size_t cursor = 0;
    if (!perCode) {
        for (const auto &pair : pairs) {
            // Skips the rows of the previous group that got no produced waste, up to the first row
            // of this pair.
            while (cursor < rows.size() && !ZzRowOfPair(rows[cursor], pair))
                ++cursor;
            const auto produced = ZzQuery(host, QStringLiteral("SQL_ZZ_13_18"), ZzPairValues(values, pair));
            ZzFillProduced(
                rows, cursor, pair, [&](const QVariantMap &row) { return ZzRowOfPair(row, pair); }, *produced);
        }
    } else {
        for (const auto &triple : triples) {
            const std::pair<int, int> pair{std::get<0>(triple), std::get<1>(triple)};
            const QString code = std::get<2>(triple);
            const auto ofTriple = [&](const QVariantMap &row) {
                return ZzRowOfPair(row, pair) && row.value(QStringLiteral("wsc_id1")).toString() == code;
            };
            while (cursor < rows.size() && !ofTriple(rows[cursor]))
                ++cursor;
            QVariantMap own = ZzPairValues(values, pair);
            // Narrows the query to the produced wastes of this processed code. In the other mode
            // the name is not in the map, so a parameter of that name gets an empty value from
            // ZzQuery and the same SQL serves both. A code that is no number binds as 0.
            own.insert(QStringLiteral("wastecode_id"), code.toInt());
            const auto produced = ZzQuery(host, QStringLiteral("SQL_ZZ_13_18"), own);
            ZzFillProduced(rows, cursor, pair, ofTriple, *produced);
        }
    }
    ZzStorePlantRows(plants, rows);
}

// The report variables: the values the queries bind (flags as -1 or 0) and
// the period's first and last day as numbers.
void SetZzReportVariables(TReport &report, const TZZReportParameter &parameter)
{
    // The same map the queries use, so the template's conditions see the flags exactly as the SQL
    // did.
    const QVariantMap values = ZzQueryValues(parameter);
    for (const char *name :
         {"company_id", "period_id", "person_id", "adm_type", "adm_id", "show_moved_waste",
          "split_produced_by_communes", "split_produced_by_contrahents", "show_kekos_company_kpo_in_5B", "show_pszok"})
        report.SetVariable(QLatin1String(name), values.value(QLatin1String(name)));
    const QDate from = values.value(QStringLiteral("date_from")).toDate();
    const QDate to = values.value(QStringLiteral("date_to")).toDate();
    // The dates are split into plain numbers for the template: 1 January 2014 gives 2014, 1 and 1.
    report.SetVariable(QStringLiteral("year_from"), from.year());
    report.SetVariable(QStringLiteral("month_from"), from.month());
    report.SetVariable(QStringLiteral("day_from"), from.day());
    report.SetVariable(QStringLiteral("year_to"), to.year());
    report.SetVariable(QStringLiteral("month_to"), to.month());
    report.SetVariable(QStringLiteral("day_to"), to.day());
}

} // namespace

// Creates an empty set for places and decisions. The report's departments, the DOC form's list of
// places and its decisions of one place share this layout, so a new field has to be added here and
// in AppendDepartmentDecision together. Dates are string fields because they arrive already
// formatted.
std::shared_ptr<TMemoryDataSet> DefineDepartmentDecisionFields(IReportHost &host)
{
    static const TCardReportField fields[] = {
        {"id", TReportFieldType::Integer, 0},         {"d_type", TReportFieldType::Integer, 0},
        {"v_name", TReportFieldType::String, 20},     {"c_name", TReportFieldType::String, 30},
        {"city", TReportFieldType::String, 40},       {"street", TReportFieldType::String, 50},
        {"house_nr", TReportFieldType::String, 20},   {"flat_nr", TReportFieldType::String, 20},
        {"d_sign", TReportFieldType::String, 100},    {"d_create", TReportFieldType::String, 15},
        {"d_from", TReportFieldType::String, 15},     {"d_expire", TReportFieldType::String, 15},
        {"d_org", TReportFieldType::String, 50},      {"produce", TReportFieldType::Integer, 0},
        {"collect", TReportFieldType::Integer, 0},    {"recycle", TReportFieldType::Integer, 0},
        {"dispose", TReportFieldType::Integer, 0},    {"community", TReportFieldType::Integer, 0},
        {"start_date", TReportFieldType::String, 15}, {"end_date", TReportFieldType::String, 15}};
    return CreateCardReportDataSet(host, fields);
}

// Creates the empty installations table. The columns are text throughout, numbers and masses
// included, so that continuation rows can leave them blank and masses keep their formatting.
// Columns ending in 1 belong to the processed waste, those ending in 2 to the produced one;
// wsc_id1 serves the matching by waste code.
std::shared_ptr<TMemoryDataSet> DefinePlantTableFields(IReportHost &host)
{
    static const std::pair<const char *, int> fields[] = {{"lp", 4},
                                                          {"plant_id", 6},
                                                          {"plant_name", 200},
                                                          {"plant_type", 100},
                                                          {"plant_processing_type", 30},
                                                          {"decision_limit", 10},
                                                          {"capacity", 10},
                                                          {"method_id", 6},
                                                          {"symbol", 10},
                                                          {"wsc_id1", 10},
                                                          {"code1", 10},
                                                          {"desc1", 300},
                                                          {"mass1", 10},
                                                          {"dry_mass1", 10},
                                                          {"show_dry1", 10},
                                                          {"code2", 10},
                                                          {"desc2", 300},
                                                          {"mass2", 10},
                                                          {"dry_mass2", 10},
                                                          {"show_dry2", 10}};
    auto plants = host.CreateClientDataSet();
    for (const auto &[name, size] : fields)
        plants->AddField(QLatin1String(name), TReportFieldType::String, size);
    return plants;
}

// Appends one row per plant and method and returns the same pairs in the same order. The later
// fill steps depend on this agreement between the list and the table.
TZzPlantMethods FillSection7PlantMethodRows(const TZZReportParameter &parameter, TMemoryDataSet &plants,
                                            IReportHost &host)
{
    TZzPlantMethods pairs;
    const auto query = ZzQuery(host, QStringLiteral("SQL_ZZ_13_9"), ZzQueryValues(parameter));
    int counter = 0, last = 0;
    bool any = false;
    for (int r = 0; r < query->RecordCount(); ++r) {
        const int plant = ZzField(*query, r, "plant_id").toInt();
        // A row is expected to carry either a recovery or a disposal id, the other being null or
        // 0, so the sum is simply the id that is there: 12 and null give 12. The two symbols are
        // joined on the same ground.
        const int method = ZzField(*query, r, "rec_id").toInt() + ZzField(*query, r, "dis_id").toInt();
        QVariantMap row{{QStringLiteral("plant_id"), QString::number(plant)},
                        {QStringLiteral("symbol"), ZzText(*query, r, "d_symbol") + ZzText(*query, r, "r_symbol")},
                        {QStringLiteral("method_id"), QString::number(method)}};
        // Plant data goes on the first row of a run of equal plant ids: plants 5, 5, 8 get the
        // numbers 1, blank, 2. The query must keep a plant's rows together, or the plant would be
        // numbered again. The any flag makes the first row count as new even if its plant id is 0.
        if (!any || plant != last) {
            any = true;
            last = plant;
            row.insert(QStringLiteral("lp"), QString::number(++counter));
            row.insert(QStringLiteral("plant_name"), ZzText(*query, r, "plant_name"));
            row.insert(QStringLiteral("plant_type"), ZzText(*query, r, "plant_type"));
            row.insert(QStringLiteral("plant_processing_type"), ZzText(*query, r, "plant_processing_type"));
            row.insert(QStringLiteral("decision_limit"), ZzWholeText(ZzField(*query, r, "decision_limit")));
            row.insert(QStringLiteral("capacity"), ZzWholeText(ZzField(*query, r, "capacity")));
        }
        plants.AppendRecord(row);
        pairs.emplace_back(plant, method);
    }
    plants.First();
    return pairs;
}

// The pairs must be the ones FillSection7PlantMethodRows returned for this same table, with its
// rows not yet changed. Produced wastes are then listed beside the processed ones of a plant and
// method without telling which came from which.
void FillSection7WastePerMethod(const TZZReportParameter &parameter, TMemoryDataSet &plants, IReportHost &host,
                                const TZzPlantMethods &pairs)
{
    FillSection7Waste(parameter, plants, host, pairs, false);
}

// Same precondition as the variant per method, but each processed waste gets its own produced
// wastes next to it, so one with many produced wastes pushes the following rows down.
void FillSection7WastePerCode(const TZZReportParameter &parameter, TMemoryDataSet &plants, IReportHost &host,
                              const TZzPlantMethods &pairs)
{
    FillSection7Waste(parameter, plants, host, pairs, true);
}

void FillSection7Tables(const TZZReportParameter &parameter, TMemoryDataSet &plants, IReportHost &host)
{
    const TZzPlantMethods pairs = FillSection7PlantMethodRows(parameter, plants, host);
    // The value 1 lists produced wastes per method; any other value lists them per processed waste
    // code.
    if (Settings().WasteReportSplitPlantProduced == 1)
        FillSection7WastePerMethod(parameter, plants, host, pairs);
    else
        FillSection7WastePerCode(parameter, plants, host, pairs);
}

// Gathers the data of the form used after 2010: the places, the section queries, the installations
// table, the one-row record of section flags and the DOC slots. Slots 3 and 12 stay empty here,
// and the caller puts the sections and the plants there.
void FillAnnualSummaryData2011(const TZZReportParameter &parameter, TMemoryDataSet &sections,
                               TMemoryDataSet &departments, IReportHost &host, TMemoryDataSet &plants)
{
    const QVariantMap values = ZzQueryValues(parameter);
    const int year = values.value(QStringLiteral("period_year")).toInt();
    const auto holder = ZzQuery(host, QStringLiteral("SQL_ZZ_13_0"), values);
    const TDepartmentDecisionList list = ZzDepartmentDecisions(host, values, *holder);

    departments.EmptyDataSet();
    for (const TDepartmentDecision &e : list)
        AppendDepartmentDecision(departments, e, true);
    departments.First();
    // the DOC form lists each place once and asks for its decisions itself
    auto places = DefineDepartmentDecisionFields(host);
    // Compares with the previous entry only, which is enough because the rows of a place are
    // pushed one after another. An id list of 4, 4, 4, 9 gives two places, 4 and 9.
    for (size_t i = 0; i < list.size(); ++i)
        if (i == 0 || list[i].id != list[i - 1].id)
            AppendDepartmentDecision(*places, list[i], false);
    auto function = std::make_shared<TZz13FunctionClass>();
    function->list = list;
    function->decisions = DefineDepartmentDecisionFields(host);

    std::vector<std::shared_ptr<TReportQuery>> queries;
    for (const char *resource : kZzSectionQueries)
        queries.push_back(ZzQuery(host, QLatin1String(resource), values));
    const TSettings &settings = Settings();
    const int produced = queries[0]->RecordCount();
    // From 2013 on the communal section counts as empty unless the setting asks for it, which
    // hides it through show_3 even if its query has rows.
    const int communal = year < 2013 || settings.ShowCommunalOnZZ ? queries[1]->RecordCount() : 0;
    const auto plantMethods = ZzQuery(host, QStringLiteral("SQL_ZZ_13_9"), values);
    // Reduced to 0 or 1, unlike the other entries, which are record counts. The plants table is
    // left untouched when there are no installations.
    const int installations = plantMethods->RecordCount() > 0 ? 1 : 0;
    if (installations)
        FillSection7Tables(parameter, plants, host);
    // Runs parallel to flags below: entry i is stored under flag i, so both arrays must keep the
    // same order and length.
    const int counts[] = {produced,
                          communal,
                          queries[2]->RecordCount(),
                          queries[3]->RecordCount(),
                          queries[4]->RecordCount(),
                          queries[5]->RecordCount(),
                          queries[6]->RecordCount(),
                          queries[7]->RecordCount(),
                          installations};
    const char *const flags[] = {"show_2",  "show_3",  "show_4",  "show_5a", "show_5b",
                                 "show_5c", "show_6a", "show_6b", "show_7"};
    QVariantMap row;
    // Counting starts at 2, and each section with rows adds one, however many rows it has. With 7
    // produced records and installations present, show_2 is 7, show_7 is 1 and att_count is 4.
    int attachments = 2;
    for (size_t i = 0; i < std::size(flags); ++i) {
        row.insert(QLatin1String(flags[i]), counts[i]);
        attachments += counts[i] != 0 ? 1 : 0;
    }
    row.insert(QStringLiteral("att_count"), attachments);
    row.insert(QStringLiteral("split_produced_by_communes"), parameter.SplitProducedByCommunes);
    const auto pgoDecisions = ZzQuery(host, QStringLiteral("SQL_ZZ_13_19"), values);
    const auto pgoProduced = ZzQuery(host, QStringLiteral("SQL_ZZ_13_20"), values);
    sections.EmptyDataSet();
    sections.AppendRecord(row);
    sections.First();

    TfrxDOCExport &doc = host.GetDocExport();
    // The slots must exist before they are assigned, here and in the caller, which writes to slots
    // 3 and 12 after this function returns.
    doc.SetDataSetCount(15);
    const std::shared_ptr<TReportDataSet> docSets[] = {
        holder,     places,     function->decisions, nullptr,    queries[0], queries[1],   queries[2], queries[3],
        queries[4], queries[5], queries[6],          queries[7], nullptr,    pgoDecisions, pgoProduced};
    for (size_t i = 0; i < std::size(docSets); ++i)
        doc.DataSets[i] = docSets[i];
    if (doc.UDFList)
        if (TEkUDF *udf = doc.UDFList->Find(QStringLiteral("MyFunction")))
            udf->OnCalculate = [function](const QVariantList &args, QVariant &) {
                if (!args.isEmpty())
                    function->DecisionsOfDepartment(args.first().toInt());
            };
}

// Fills the 15 DOC slots for 2010 and before, where one joined query delivers processed and
// produced wastes side by side. Slots 0 to 13 are taken straight from queries; slot 14 is a table
// built here so that repeated values print once.
void FillAnnualSummaryDocData2010(const TZZReportParameter &parameter, IReportHost &host)
{
    TfrxDOCExport &doc = host.GetDocExport();
    doc.Template = QStringLiteral("zz.rtf");
    const QVariantMap values = ZzQueryValues(parameter);
    doc.SetDataSetCount(15);
    // one query serves the four kinds of decision, another the four ways of
    // managing waste (entry type and method type)
    const auto with = [&values](const char *name, int value) {
        QVariantMap own = values;
        own.insert(QLatin1String(name), value);
        return own;
    };
    for (int n : {0, 5, 6, 7, 8, 11})
        doc.DataSets[size_t(n)] = ZzQuery(host, QStringLiteral("SQL_ZZ%1").arg(n), values);
    // The decision kind is also the slot number, so kinds 1 to 4 land in slots 1 to 4.
    for (int kind = 1; kind <= 4; ++kind)
        doc.DataSets[size_t(kind)] = ZzQuery(host, QStringLiteral("SQL_ZZ_DECISIONS"), with("kind", kind));
    // slot, entry type (4 recovery, 3 disposal), method type (0 in installations)
    const int managed[][3] = {{9, 4, 0}, {10, 4, 1}, {12, 3, 0}, {13, 3, 1}};
    // The row {10, 4, 1}, for example, runs the shared query for recovery outside installations
    // and stores it in slot 10. Slot 11 is not in this table because it has a query of its own
    // above.
    for (const auto &[slot, entryType, methodType] : managed) {
        QVariantMap own = with("entry_type", entryType);
        own.insert(QStringLiteral("method_type"), methodType);
        doc.DataSets[size_t(slot)] = ZzQuery(host, QStringLiteral("SQL_ZZ_MANAGED"), own);
    }
    auto plants = DefinePlantTableFields(host);
    // The shared layout has symbol but not method, which this older form uses for the joined
    // symbols.
    plants->AddField(QStringLiteral("method"), TReportFieldType::String, 10);
    const auto query = ZzQuery(host, QStringLiteral("SQL_ZZ14"), values);
    // What the previous row held. Only neighbouring rows are compared, so the query has to deliver
    // its rows grouped by plant, then method, then processed code.
    int lastPlant = 0, lastMethod = -1, lastCode = -1, counter = 0;
    for (int r = 0; r < query->RecordCount(); ++r) {
        const int plant = ZzField(*query, r, "plant_id").toInt();
        const int rec = ZzField(*query, r, "rec_id").toInt(), dis = ZzField(*query, r, "dis_id").toInt();
        const int code = ZzField(*query, r, "wsc_id").toInt();
        const QString method = ZzText(*query, r, "d_symbol") + ZzText(*query, r, "r_symbol");
        QVariantMap row;
        // Writes the left side of the row. It is called only when a plant, method or processed
        // code begins, so a processed waste with several produced ones prints once and the
        // following rows have a blank left side.
        const auto processed = [&] {
            row.insert(QStringLiteral("code1"), ZzText(*query, r, "code1"));
            row.insert(QStringLiteral("desc1"), ZzText(*query, r, "desc1"));
            row.insert(QStringLiteral("mass1"), Zz2010MassText(ZzField(*query, r, "mass1"), false));
            row.insert(QStringLiteral("dry_mass1"), Zz2010MassText(ZzField(*query, r, "dry_mass1"), true));
        };
        // A new plant starts everything afresh: its number, its data, the method and the processed
        // waste. Rows with plant 3 and codes 10, 10, 11 under one method give a full row, a row
        // with just the produced waste, and a row with processed and produced waste but no plant
        // data or method.
        if (plant != lastPlant) {
            lastPlant = plant;
            lastCode = code;
            lastMethod = rec + dis;
            row.insert(QStringLiteral("lp"), QString::number(++counter));
            row.insert(QStringLiteral("plant_name"), ZzText(*query, r, "plant_name"));
            row.insert(QStringLiteral("plant_type"), ZzText(*query, r, "plant_type"));
            row.insert(QStringLiteral("capacity"), ZzWholeText(ZzField(*query, r, "capacity")));
            row.insert(QStringLiteral("method"), method);
            // lastMethod is the sum of the two ids, thus the one that is set. After a row with
            // disposal 7, a row with recovery 12 matches in neither id and starts a new method,
            // while another row with disposal 7 matches and goes on.
            processed();
        } else if (rec != lastMethod && dis != lastMethod) {
            row.insert(QStringLiteral("method"), method);
            processed();
            lastCode = code;
            lastMethod = rec + dis;
        } else if (code != lastCode) {
            processed();
            lastCode = code;
        }
        // The plant id and the produced waste go on each row, whichever of the cases above
        // applied.
        row.insert(QStringLiteral("plant_id"), QString::number(plant));
        row.insert(QStringLiteral("code2"), ZzText(*query, r, "code2"));
        row.insert(QStringLiteral("desc2"), ZzText(*query, r, "desc2"));
        row.insert(QStringLiteral("mass2"), Zz2010MassText(ZzField(*query, r, "mass2"), false));
        row.insert(QStringLiteral("dry_mass2"), Zz2010MassText(ZzField(*query, r, "dry_mass2"), true));
        plants->AppendRecord(row);
    }
    plants->First();
    doc.DataSets[14] = plants;
}

// Prints the report for the current period. In both branches the template is loaded first, then
// the data is filled, then bound; variables follow, and output comes last because it needs all of
// them in place.
void PrintAnnualSummaryReport(TZZReportParameter &parameter, IReportHost &host)
{
    auto sections = host.CreateClientDataSet();
    for (const char *field :
         {"show_2", "show_3", "show_4", "show_5a", "show_5b", "show_5c", "show_6a", "show_6b", "show_7", "att_count"})
        sections->AddField(QLatin1String(field), TReportFieldType::Integer);
    sections->AddField(QStringLiteral("split_produced_by_communes"), TReportFieldType::Boolean);
    TReportFlow flow(host);
    TReport &report = flow.Report();
    // Periods from 2011 on use the zz_13 templates, 2010 and before the older zz ones.
    if (PeriodYear(*CardPrintContext().CurrentPeriod) > 2010) {
        flow.LoadTemplate(QStringLiteral("zz_13"));
        auto departments = DefineDepartmentDecisionFields(host);
        auto plants = DefinePlantTableFields(host);
        flow.SetDocTemplate(QStringLiteral("zz_13.rtf"));
        FillAnnualSummaryData2011(parameter, *sections, *departments, host, *plants);
        // Possible only after the fill function has sized the slots; it also completes the two
        // slots that function leaves empty.
        host.GetDocExport().DataSets[3] = sections;
        host.GetDocExport().DataSets[12] = plants;
        // The main report reaches these three through the host's numbered data sets, while the
        // section queries are bound by name below.
        host.GetDataSet(1)->SetDataSet(sections);
        host.GetDataSet(2)->SetDataSet(departments);
        host.GetDataSet(3)->SetDataSet(plants);
        const TfrxDOCExport &doc = host.GetDocExport();
        const char *const names[] = {"Holder",     nullptr,      nullptr,      nullptr,        "Produced",
                                     "Communal",   "Collected",  "Recovery5A", "Recovery5B",   "Recovery5C",
                                     "Disposal6A", "Disposal6B", nullptr,      "PgoDecisions", "PgoProduced"};
        // The index in names is the DOC slot number. A null entry is skipped: slots 1 and 2 serve
        // the DOC form's places and decisions, and slots 3 and 12 are bound through the host
        // above.
        for (size_t i = 0; i < std::size(names); ++i)
            if (names[i])
                report.SetDataSet(QLatin1String(names[i]), doc.DataSets[i]);
        // section 7 has a landscape page of its own
        report.SetPageVisible(1, sections->Value(0, sections->FieldIndex(QStringLiteral("show_7"))).toInt() > 0);
    } else {
        flow.LoadTemplate(QStringLiteral("zz"));
        flow.SetDocTemplate(QStringLiteral("zz.rtf"));
        FillAnnualSummaryDocData2010(parameter, host);
        const TfrxDOCExport &doc = host.GetDocExport();
        const char *const names[] = {"Holder",     "Producing",  "Collecting", "Recovering", "Disposing",
                                     "Places",     "Activity",   "Produced",   "Received",   "Recovery5A",
                                     "Recovery5B", "Recovery5C", "Disposal6A", "Disposal6B", "Plants"};
        // Here each of the 15 slots has a name, so the order of names must follow the slot numbers
        // used in FillAnnualSummaryDocData2010.
        for (size_t i = 0; i < std::size(names); ++i)
            report.SetDataSet(QLatin1String(names[i]), doc.DataSets[i]);
    }
    SetZzReportVariables(report, parameter);
    FillStandardReportVariables(report);
    flow.Output(QString(), false);
    flow.Finish();
}
