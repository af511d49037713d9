// The annual report's proposals from the register: the places of business a
// section should hold and the masses per waste code of sections XI and XII.
// They only read.

#include "WasteReportDBUnit.h"

#include "AdmDBUnit.h"
#include "AppErrors.h"
#include "BeansBdo.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "SlowdownProbe.h"

// ================================================================ statements

namespace WasteReportSql {

// The test k."id">0 drops departments without a matching card, so the LEFT JOIN acts as an inner
// one. Grouping gives a department one row however many cards it has: 3 cards still mean one
// place. The count is not read.
const char *const DepartmentsWithKeo =
    R"(SELECT d."id", COUNT(*) FROM "department" d LEFT JOIN "keo" k ON k."department_id"=d."id" AND d."deleted"=0 )"
    R"(AND k."period_id"=:period_id AND k."deleted"=0 WHERE d."bdo_synchronized"=-1 AND k."id">0 AND )"
    R"(d."company_id"=:company_id AND d."voivodship_id"=:adm_id GROUP BY d."id")";

// Same shape over the transfer cards. Neither role nor status is tested, so a card in which the
// department is on either side counts.
const char *const DepartmentsWithBdoKpo =
    R"(SELECT d."id", COUNT(*) FROM "department" d LEFT JOIN "bdo_kpo" k ON k."department_id"=d."id" AND )"
    R"(d."deleted"=0 AND k."period_id"=:period_id AND k."deleted"=0 WHERE d."bdo_synchronized"=-1 AND k."id">0 )"
    R"(AND d."company_id"=:company_id AND d."voivodship_id"=:adm_id GROUP BY d."id")";

// In any voivodship: the service waste was produced in the report's.
const char *const DepartmentsWithServiceProduction =
    R"(SELECT d."id", COUNT(*) FROM "department" d LEFT JOIN "keo" k ON k."department_id"=d."id" AND d."deleted"=0 )"
    R"(AND k."period_id"=:period_id AND k."deleted"=0 LEFT JOIN "keo_element" ke ON ke."keo_id"=k."id" AND )"
    R"(ke."deleted"=0 AND ke."produced_type" IN (2,5) WHERE d."bdo_synchronized"=-1 AND ke."id">0 AND )"
    R"(ke."pgo_voivodship_id"=:adm_id AND d."company_id"=:company_id GROUP BY d."id")";

// Types 0, 1, 3 and 4 are the production at the department itself; 2 and 5 belong to the service
// statements. The section XI sums split them further: 0 and 4 together, 1 and 3 together, 2 alone
// and 5 alone.
const char *const DepartmentsWithProduction =
    R"(SELECT d."id", COUNT(*) FROM "department" d LEFT JOIN "keo" k ON k."department_id"=d."id" AND )"
    R"(k."period_id"=:period_id AND k."deleted"=0 LEFT JOIN "keo_element" ke ON ke."keo_id"=k."id" AND )"
    R"(ke."deleted"=0 AND ke."type"=1 AND ke."produced_type" IN (0,1,3,4) WHERE d."bdo_synchronized"=-1 AND )"
    R"(ke."id">0 AND d."company_id"=:company_id AND d."voivodship_id"=:adm_id GROUP BY d."id")";

// Looks for collecting entries by the element's "type" and ignores "produced_type". One such entry
// in the period is enough to propose the department.
const char *const DepartmentsWithCollection =
    R"(SELECT d."id", COUNT(*) FROM "department" d LEFT JOIN "keo" k ON k."department_id"=d."id" AND )"
    R"(k."period_id"=:period_id AND k."deleted"=0 LEFT JOIN "keo_element" ke ON ke."keo_id"=k."id" AND )"
    R"(ke."deleted"=0 AND ke."type" IN (2,9) WHERE d."bdo_synchronized"=-1 AND ke."id">0 AND )"
    R"(d."company_id"=:company_id AND d."voivodship_id"=:adm_id GROUP BY d."id")";

// Grouped by department, poviat and commune, so a department that served two communes gives two
// rows. The first three columns are read by position, and their order must match the reader.
const char *const ServiceProductionPlaces =
    R"(SELECT d."id", ke."pgo_poviat_id", ke."pgo_commune_id", COUNT(*) FROM "department" d LEFT JOIN "keo" k ON )"
    R"(k."department_id"=d."id" AND k."period_id"=:period_id AND k."deleted"=0 LEFT JOIN "keo_element" ke ON )"
    R"(ke."keo_id"=k."id" AND ke."deleted"=0 AND ke."produced_type" in (2,5) WHERE d."bdo_synchronized"=-1 AND )"
    R"(ke."pgo_voivodship_id"=:adm_id AND d."company_id"=:company_id GROUP BY d."id", ke."pgo_poviat_id", )"
    R"(ke."pgo_commune_id")";

// Sums are compared at the register's precision (4 decimals): entries of
// 0.1, 0.2 and -0.3 Mg sum to no row.

// The KEO part and the KEZSEiE waste produced (type 5), added per code.
const char *const ProducedByWasteCode =
    R"(SELECT SUM(g."produced_mass") AS "produced_mass", g."wastecode_id" FROM (SELECT SUM(ke."produced_mass") AS )"
    R"("produced_mass", k."wastecode_id" FROM "keo" k LEFT JOIN "keo_element" ke ON k."id"=ke."keo_id" WHERE )"
    R"(k."department_id"=:department_id AND k."period_id"=:period_id AND k."deleted"=0 AND ke."deleted"=0 AND )"
    R"(ke."produced_type" IN (0,4) GROUP BY k."wastecode_id" UNION ALL SELECT SUM(ke."produced_mass") AS )"
    R"("produced_mass", ke."wastecode_id" FROM "kezseie" k LEFT JOIN "kezseie_managed" ke ON k."id" = )"
    R"(ke."kezseie_id" AND ke."deleted"=0 WHERE k."department_id"=:department_id AND k."period_id"=:period_id AND )"
    R"(k."deleted"=0 AND ke."deleted"=0 AND ke."type" = 5 GROUP BY ke."wastecode_id" ) AS g GROUP BY )"
    R"(g."wastecode_id" HAVING ROUND(SUM(g."produced_mass"), 4)>0)";

// The rounding decides whether a code gets a row, but the sum itself is returned unrounded:
// 0.12344 comes back as it is, while 0.00004 rounds to 0 and gives no row.
const char *const ProducedInInstallationByWasteCode =
    R"(SELECT SUM(ke."produced_mass") AS "produced_mass", k."wastecode_id" FROM "keo" k LEFT JOIN "keo_element" ke )"
    R"(ON k."id"=ke."keo_id" WHERE k."department_id"=:department_id AND k."period_id"=:period_id AND )"
    R"(k."deleted"=0 AND ke."deleted"=0 AND ke."produced_type" IN (1,3) GROUP BY k."wastecode_id" HAVING )"
    R"(ROUND(SUM(ke."produced_mass"), 4)>0)";

// Paper cards of the department as sender; 20 01 34 and 20 01 36 stay out.
const char *const ProducedFromKpoByWasteCode =
    R"(SELECT SUM(k."corrected_mass") AS "produced_mass", k."wastecode_id" FROM "bdo_kpo" k WHERE )"
    R"(k."department_id"=:department_id AND k."period_id"=:period_id AND k."deleted"=0 AND k."role"=0 AND )"
    R"(k."status"=0 AND "wastecode_id"<>4034 AND "wastecode_id"<>4036 GROUP BY k."wastecode_id" HAVING )"
    R"(ROUND(SUM(k."corrected_mass"), 4)>0)";

// Entries are matched by commune id alone, as it identifies the place. Service work of one
// department in two communes is therefore summed separately, once for each section record.
const char *const ServiceProducedByWasteCode =
    R"(SELECT SUM(ke."produced_mass") AS "produced_mass", k."wastecode_id" FROM "keo" k LEFT JOIN "keo_element" ke )"
    R"(ON k."id"=ke."keo_id" WHERE k."department_id"=:department_id AND k."period_id"=:period_id AND )"
    R"(k."deleted"=0 AND ke."deleted"=0 AND ke."produced_type"=2 AND ke."pgo_commune_id"=:commune_id GROUP BY )"
    R"(k."wastecode_id" HAVING ROUND(SUM(ke."produced_mass"), 4)>0)";

// Differs from the statement above in the produced type, 5 instead of 2, so an entry counts in
// just one of them.
const char *const ServiceProducedInInstallationByWasteCode =
    R"(SELECT SUM(ke."produced_mass") AS "produced_mass", k."wastecode_id" FROM "keo" k LEFT JOIN "keo_element" ke )"
    R"(ON k."id"=ke."keo_id" WHERE k."department_id"=:department_id AND k."period_id"=:period_id AND )"
    R"(k."deleted"=0 AND ke."deleted"=0 AND ke."produced_type"=5 AND ke."pgo_commune_id"=:commune_id GROUP BY )"
    R"(k."wastecode_id" HAVING ROUND(SUM(ke."produced_mass"), 4)>0)";

// The communal flag is tested on the card, 0 here and -1 in the next statement, so the entries of
// one card are never summed by both.
const char *const CollectedOnKeoByWasteCode =
    R"(SELECT SUM(ke."received_mass") AS "received_mass", k."wastecode_id" FROM "keo" k LEFT JOIN "keo_element" ke )"
    R"(ON k."id"=ke."keo_id" WHERE k."department_id"=:department_id AND k."period_id"=:period_id AND )"
    R"(k."communal"=0 AND k."deleted"=0 AND ke."deleted"=0 AND ke."type" IN (2,9, 21) GROUP BY k."wastecode_id" )"
    R"(HAVING ROUND(SUM(ke."received_mass"), 4)>0)";

// Takes the communal cards. Both statements return the same column names, so one reader serves
// them.
const char *const CollectedOnKeokByWasteCode =
    R"(SELECT SUM(ke."received_mass") AS "received_mass", k."wastecode_id" FROM "keo" k LEFT JOIN "keo_element" ke )"
    R"(ON k."id"=ke."keo_id" WHERE k."department_id"=:department_id AND k."period_id"=:period_id AND )"
    R"(k."communal"=-1 AND k."deleted"=0 AND ke."deleted"=0 AND ke."type" IN (2,9, 21) GROUP BY )"
    R"(k."wastecode_id" HAVING ROUND(SUM(ke."received_mass"), 4)>0)";

// Receipts realised (7) or transport confirmed (4), and paper cards once
// they have an acceptance date; no lower bound on the sum.
const char *const ReceivedOnKpoByWasteCode =
    R"(SELECT bp."wastecode_id", ROUND(SUM(CASE WHEN bp."use_fixed_mass"=0 THEN bp."corrected_mass" ELSE )"
    R"(bp."fixed_mass" END),4) AS "received_mass" FROM "bdo_kpo" bp WHERE bp."period_id"=:period_id AND )"
    R"(bp."department_id"=:department_id AND bp."deleted"=0 AND bp."role"=2 AND ((bp."status" in (7, 4)) OR )"
    R"((bp."status"=0 AND bp."accepted_date">:zero_date)) GROUP BY bp."wastecode_id")";

} // namespace WasteReportSql

namespace {

// Waste codes named by their catalogue ids as the database is delivered.
constexpr int kWasteCode200134 = 4034; // 20 01 34
// An upper bound on catalogue ids, itself included. It is compared as a number, so it depends on
// the ids keeping the order in which the catalogue was delivered.
constexpr int kLastCommunalGroupCode = 4011;

// Stream types of the report's rows.
constexpr int kStreamOther = 0;
// These numbers are stored in "stream_type" with the rows, so changing one would change the
// meaning of rows already saved.
constexpr int kStreamSelected = 1;
// Given to produced rows and to card receipts whatever their waste code is.
constexpr int kStreamDefault = 2;

// The report's voivodship: that of its receiving office.
int ReportVoivodshipId(const TBdoWasteReport &report)
{
    // A missing office and an office without a voivodship both end as 0 and so as one error.
    // ListReports leaves the office null when its address is not in the list.
    const int id = report.administration ? IdOf(report.administration->voivodship) : 0;
    if (id == 0)
        throw EAppError(QStringLiteral("Sprawozdanie nie ma wskazanego urzędu marszałkowskiego z województwem."));
    return id;
}

// Serves the six statements for places, each of which has these three parameters. It raises an
// error before the query opens when the report has no voivodship.
void BindReport(TFbQuery &q, const TBdoWasteReport &report)
{
    q.ParamByName("company_id").SetInteger(IdOf(report.company));
    q.ParamByName("period_id").SetInteger(IdOf(report.period));
    // What this is compared with depends on the statement: the department's own voivodship in most
    // of them, but the place of service in the two about service production.
    q.ParamByName("adm_id").SetInteger(ReportVoivodshipId(report));
}

// Turns a statement whose first column is a department id into the cached department beans, so the
// caller gets the same objects that other screens hold.
void ListProposedDepartments(const char *sql, const TBdoWasteReport &report, TDepartmentList &result)
{
    SLOWDOWN_PROBE("ListProposedDepartments");
    std::vector<int> ids;
    {
        // The scope ends the query before the cached departments are asked for, as filling that
        // cache may need a query of its own.
        TPooledQuery q;
        q->SetSQL(QString::fromLatin1(sql));
        BindReport(*q, report);
        for (q->Open(); !q->Eof(); q->Next())
            ids.push_back(q->Fields(0).AsInteger());
    }
    // Reached after the reading has succeeded, so an error raised above leaves the caller's list
    // as it was.
    result.clear();
    const TDepartmentList &departments = CachedCompanyDepartments();
    // With ids 4, 9 and 12 and no cached department 9, the result is 4 and 12. The statements have
    // no ORDER BY, so the order is not fixed.
    for (int id : ids)
        if (TDepartmentPtr department = BeanWithId(departments, id))
            result.push_back(department);
}

// The department and year a section record proposes for: its place's.
struct TRecordScope
{
    int departmentId = 0;
    int periodId = 0;
};

// Checks the whole chain from place to department, report and period before a query runs, so the
// code after it may use these without further tests. A null place is accepted as input and ends in
// the error.
TRecordScope ScopeOf(const TBdoWasteReportDepartmentPtr &place)
{
    // The place refers to its report weakly. The lock keeps the report alive while it is read
    // here, and gives null if the caller has already dropped it.
    const TBdoWasteReportPtr report = place ? place->report.lock() : nullptr;
    if (!place || !place->department || !report || !report->period)
        throw EAppError(QStringLiteral("Rekord sprawozdania nie ma miejsca prowadzenia działalności z oddziałem i "
                                       "rokiem sprawozdania."));
    // Just the two ids are kept, so the scope does not extend the life of the report.
    return {place->department->Id, report->period->Id};
}

// One sum per waste code: the mass column and the code.
struct TCodeSum
{
    int wastecodeId = 0;
    double mass = 0;
};

// Runs one of the sum statements. They share the parameters for department and period; a statement
// with one more gets it through bind.
std::vector<TCodeSum> ReadCodeSums(const char *sql, const char *massColumn, const TRecordScope &scope,
                                   const std::function<void(TFbQuery &)> &bind = {})
{
    SLOWDOWN_PROBE("ReadCodeSums");
    std::vector<TCodeSum> sums;
    TPooledQuery q;
    q->SetSQL(QString::fromLatin1(sql));
    // Set by name once, although ProducedByWasteCode uses both parameters twice, in each half of
    // its UNION.
    q->ParamByName("department_id").SetInteger(scope.departmentId);
    q->ParamByName("period_id").SetInteger(scope.periodId);
    // Calling an empty std::function throws, and most callers pass none.
    if (bind)
        bind(*q);
    q->Open();
    // Columns are found by name because their order differs: the statement for received cards
    // selects the waste code first, the others the mass. Looking them up once before the loop
    // saves doing it for each row.
    const int codeAt = q->FieldIndex(QLatin1StringView("wastecode_id"));
    const int massAt = q->FieldIndex(QLatin1StringView(massColumn));
    for (; !q->Eof(); q->Next())
        sums.push_back({q->Fields(codeAt).AsInteger(), q->Fields(massAt).AsDouble()});
    return sums;
}

// Makes beans in memory and stores nothing; a proposal is kept when the caller passes it to
// StoreSectionXIProduced.
void ProducedRows(const std::vector<TCodeSum> &sums, const TBdoWasteReportDepartmentSection11Ptr &record,
                  int producedType, TBdoWasteReportSection11ProducedList &result)
{
    // The sums are an argument, so they have been read before this line. A failed query leaves the
    // old list in place.
    result.clear();
    for (const TCodeSum &sum : sums) {
        auto row = std::make_shared<TBdoWasteReportSection11Produced>();
        row->section_xi_department = record;
        // Null when the catalogue lacks the id. There is no bean from a stored row to fall back
        // on, as ReportWasteCode has.
        row->wastecode = CachedWasteCode(sum.wastecodeId);
        row->mass = sum.mass;
        row->stream_type = kStreamDefault;
        // The report's scale has just 0 and 1 here and is not the register's. Register types 0, 4
        // and 2 become 0, while 1, 3 and 5 become 1.
        row->produced_type = producedType;
        result.push_back(row);
    }
}

// Like ProducedRows, but the stream depends on the waste code, so the caller passes the rule as a
// function.
void CollectedRows(const std::vector<TCodeSum> &sums, const TBdoWasteReportDepartmentSection12Ptr &record,
                   const std::function<int(int wastecodeId)> &streamType, TBdoWasteReportSection12CollectedList &result)
{
    result.clear();
    for (const TCodeSum &sum : sums) {
        auto row = std::make_shared<TBdoWasteReportSection12Collected>();
        row->section_xii_department = record;
        row->wastecode = CachedWasteCode(sum.wastecodeId);
        row->mass = sum.mass;
        // The rule gets the id from the sum instead of the bean, so it works for a code the
        // catalogue lacks too.
        row->stream_type = streamType(sum.wastecodeId);
        result.push_back(row);
    }
}

// A null record becomes a null place, which ScopeOf turns into its error, so the record needs no
// test of its own.
void SumProduced(const char *sql, const TBdoWasteReportDepartmentSection11Ptr &record, int producedType,
                 TBdoWasteReportSection11ProducedList &result)
{
    ProducedRows(ReadCodeSums(sql, "produced_mass", ScopeOf(record ? record->report_department : nullptr)), record,
                 producedType, result);
}

void SumServiceProduced(const char *sql, const TBdoWasteReportDepartmentSection11Ptr &record, int producedType,
                        TBdoWasteReportSection11ProducedList &result)
{
    // Must come first: ScopeOf throws for a null record, and that is what allows the next line to
    // use the record directly.
    const TRecordScope scope = ScopeOf(record ? record->report_department : nullptr);
    const int communeId = IdOf(record->commune);
    // Without this test the statement would ask for commune id 0 and the empty answer would look
    // like a record with no waste.
    if (communeId == 0)
        throw EAppError(QStringLiteral("Rekord wytworzenia w ramach usług nie ma wskazanej gminy."));
    // The lambda captures communeId by reference, which works because ReadCodeSums calls it before
    // returning.
    ProducedRows(ReadCodeSums(sql, "produced_mass", scope,
                              [&](TFbQuery &q) { q.ParamByName("commune_id").SetInteger(communeId); }),
                 record, producedType, result);
}

// The optional bind is passed straight on; of the section XII sums, just the one for received
// cards needs it.
void SumCollected(const char *sql, const TBdoWasteReportDepartmentSection12Ptr &record,
                  const std::function<int(int)> &streamType, TBdoWasteReportSection12CollectedList &result,
                  const std::function<void(TFbQuery &)> &bind = {})
{
    CollectedRows(ReadCodeSums(sql, "received_mass", ScopeOf(record ? record->report_department : nullptr), bind),
                  record, streamType, result);
}

} // namespace

// ================================================================ places of business

void TWasteReportDB::ListDepartmentsWithKeo(const TBdoWasteReport &report, TDepartmentList &result)
{
    // One live card in the period is enough, whatever entries it has.
    ListProposedDepartments(WasteReportSql::DepartmentsWithKeo, report, result);
}

void TWasteReportDB::ListDepartmentsWithBdoKpo(const TBdoWasteReport &report, TDepartmentList &result)
{
    ListProposedDepartments(WasteReportSql::DepartmentsWithBdoKpo, report, result);
}

void TWasteReportDB::ListDepartmentsWithServiceProduction(const TBdoWasteReport &report, TDepartmentList &result)
{
    // The department may lie elsewhere. One in voivodship 3 with a service entry in voivodship 7
    // is proposed for the report of 7, and this list does not propose it for 3.
    ListProposedDepartments(WasteReportSql::DepartmentsWithServiceProduction, report, result);
}

void TWasteReportDB::ListDepartmentsWithProduction(const TBdoWasteReport &report, TDepartmentList &result)
{
    ListProposedDepartments(WasteReportSql::DepartmentsWithProduction, report, result);
}

void TWasteReportDB::ListDepartmentsWithCollection(const TBdoWasteReport &report, TDepartmentList &result)
{
    ListProposedDepartments(WasteReportSql::DepartmentsWithCollection, report, result);
}

void TWasteReportDB::ListServiceProductionPlaces(const TBdoWasteReport &report, std::vector<TDepartmentCommune> &result)
{
    SLOWDOWN_PROBE("TWasteReportDB::ListServiceProductionPlaces");
    struct TPlaceRow
    {
        int departmentId;
        int poviatId;
        int communeId;
    };
    std::vector<TPlaceRow> rows;
    // Asked for before a query is taken from the pool, so a report without a voivodship fails
    // early. The value is needed again below to resolve the units.
    const int voivodshipId = ReportVoivodshipId(report);
    {
        TPooledQuery q;
        q->SetSQL(QString::fromLatin1(WasteReportSql::ServiceProductionPlaces));
        BindReport(*q, report);
        // Plain ids are collected here and turned into beans later, which keeps the query open for
        // a short time.
        for (q->Open(); !q->Eof(); q->Next())
            rows.push_back({q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsInteger()});
    }
    // The units are resolved once the query is given back: their first use
    // reads the poviats and communes.
    result.clear();
    TAdmDB adm;
    const TDepartmentList &departments = CachedCompanyDepartments();
    for (const TPlaceRow &row : rows) {
        TDepartmentCommune place;
        // Checked before the units are looked up, so a department outside the cached list costs no
        // further work and gives no place.
        place.department = BeanWithId(departments, row.departmentId);
        if (!place.department)
            continue;
        // The statement filtered on this voivodship, so it is the same for each row. It has to be
        // resolved before the poviat, and the poviat before the commune, as each lookup takes its
        // parent.
        place.voivodship = adm.VoivodshipById(voivodshipId);
        place.poviat = adm.PoviatById(row.poviatId, place.voivodship);
        place.commune = adm.CommuneById(row.communeId, place.poviat);
        result.push_back(std::move(place));
    }
}

// ================================================================ section XI

void TWasteReportDB::SumProducedByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                            TBdoWasteReportSection11ProducedList &result)
{
    // Adds the cards' entries to the KEZSEiE part. If a code has 1.5 in one and 0.5 in the other,
    // the outer sum makes it a single row of 2.0.
    SumProduced(WasteReportSql::ProducedByWasteCode, record, 0, result);
}

void TWasteReportDB::SumProducedInInstallationByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                                          TBdoWasteReportSection11ProducedList &result)
{
    SumProduced(WasteReportSql::ProducedInInstallationByWasteCode, record, 1, result);
}

void TWasteReportDB::SumProducedFromKpoByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                                   TBdoWasteReportSection11ProducedList &result)
{
    // Another source for the same kind of row as SumProducedByWasteCode. Each call replaces the
    // list, so a caller who wants both needs two lists.
    SumProduced(WasteReportSql::ProducedFromKpoByWasteCode, record, 0, result);
}

void TWasteReportDB::SumServiceProducedByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                                   TBdoWasteReportSection11ProducedList &result)
{
    // Needs a commune on the record, unlike the three sums above.
    SumServiceProduced(WasteReportSql::ServiceProducedByWasteCode, record, 0, result);
}

void TWasteReportDB::SumServiceProducedInInstallationByWasteCode(const TBdoWasteReportDepartmentSection11Ptr &record,
                                                                 TBdoWasteReportSection11ProducedList &result)
{
    SumServiceProduced(WasteReportSql::ServiceProducedInInstallationByWasteCode, record, 1, result);
}

// ================================================================ section XII

void TWasteReportDB::SumCollectedOnKeoByWasteCode(const TBdoWasteReportDepartmentSection12Ptr &record,
                                                  TBdoWasteReportSection12CollectedList &result)
{
    // Just 4034 is marked as selected: it gives 1, and its neighbour 4036 gives 2.
    SumCollected(
        WasteReportSql::CollectedOnKeoByWasteCode, record,
        [](int code) { return code == kWasteCode200134 ? kStreamSelected : kStreamDefault; }, result);
}

void TWasteReportDB::SumCollectedOnKeokByWasteCode(const TBdoWasteReportDepartmentSection12Ptr &record,
                                                   TBdoWasteReportSection12CollectedList &result)
{
    // Here the id decides by range: 4011 gives 1 and 4012 gives 0. Code 4034 is above the bound
    // and gives 0, although the same code from a non-communal card gives 1.
    SumCollected(
        WasteReportSql::CollectedOnKeokByWasteCode, record,
        [](int code) { return code <= kLastCommunalGroupCode ? kStreamSelected : kStreamOther; }, result);
}

void TWasteReportDB::SumReceivedOnKpoByWasteCode(const TBdoWasteReportDepartmentSection12Ptr &record,
                                                 TBdoWasteReportSection12CollectedList &result)
{
    // The zero of the date scale: a paper card counts once it was accepted.
    const QDateTime zeroDate(QDate(1899, 12, 30), QTime(0, 0));
    // The comparison is strict, so a paper card dated exactly at the zero stays out, while cards
    // with status 4 or 7 count without a look at the date. zeroDate is captured by reference and
    // outlives the call. A code whose masses sum to 0 still gets a row.
    SumCollected(
        WasteReportSql::ReceivedOnKpoByWasteCode, record, [](int) { return kStreamDefault; }, result,
        [&](TFbQuery &q) { q.ParamByName("zero_date").SetDateTime(zeroDate); });
}
