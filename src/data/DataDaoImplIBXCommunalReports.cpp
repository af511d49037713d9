// The general object: communal reports (header and four sections) and the
// installations that serve a commune.

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataDaoImplIBX.h"

#include "BeanTable.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "MappedTables.h"
#include "SlowdownProbe.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Department, period, commune entry and the kind of report are fixed at the insert.
const TBeanTable<TCommunalReport> &CommunalReportTable()
{
    using T = TBeanTable<TCommunalReport>;
    // A function-local static is built on the first call and shared from then on, so callers get a
    // reference to one table and must not expect a copy. The "deleted" column is not mapped here
    // or in the tables below, which is why every read adds its own test on it. A field changed in
    // memory but marked bcfInsertOnly is not written back for a stored report.
    static const T table("communal_report",
                         {
                             T::Key<&TCommunalReport::Id>("id"),
                             T::Column<&TCommunalReport::department>("department_id", bcfInsertOnly),
                             T::Column<&TCommunalReport::period>("period_id", bcfInsertOnly),
                             T::Column<&TCommunalReport::semester>("semester"),
                             T::Column<&TCommunalReport::commune_info>("commune_info_id", bcfInsertOnly),
                             T::Column<&TCommunalReport::commune_kind>("commune_kind", bcfInsertOnly),
                             T::Column<&TCommunalReport::zero_report>("zero_report", bcfInsertOnly),
                             T::Column<&TCommunalReport::show_collectors>("show_collectors"),
                             T::Column<&TCommunalReport::person>("person_id"),
                             T::Column<&TCommunalReport::date>("date"),
                             T::Column<&TCommunalReport::property_nr>("property_nr"),
                             T::Column<&TCommunalReport::prev_communal_report>("prev_communal_report_id"),
                             T::Column<&TCommunalReport::report_type>("report_type", bcfInsertOnly),
                             T::Column<&TCommunalReport::calculate_recycling>("calculate_recycling"),
                             T::Column<&TCommunalReport::selective_in_bio>("selective_in_bio"),
                             T::Column<&TCommunalReport::citizens_count>("citizens_count"),
                             T::Column<&TCommunalReport::villagers_count>("villagers_count"),
                             T::Column<&TCommunalReport::inhabitant_count>("inhabitant_count"),
                             T::Column<&TCommunalReport::demography>("demography"),
                             T::Column<&TCommunalReport::market_share>("market_share"),
                             T::Column<&TCommunalReport::recycling_type>("recycling_type"),
                             T::Column<&TCommunalReport::recycling_kpg>("recycling_kpg"),
                             T::Column<&TCommunalReport::recycling_fee>("recycling_fee"),
                             T::Column<&TCommunalReport::recycling_formula>("recycling_formula"),
                             T::Column<&TCommunalReport::communal_mass_gus>("communal_mass_gus"),
                             T::Column<&TCommunalReport::report_version>("report_version", bcfInsertOnly),
                             T::Column<&TCommunalReport::contract_kind>("contract_kind", bcfInsertOnly),
                         });
    return table;
}

// Of a stored waste line only the three masses can change; its report, waste code and commune type
// stay as inserted. The remaining_mass and elements of the bean are not columns: GetCommunalReport
// works the first out and fills the second from the table of processing lines.
const TBeanTable<TCommunalReportEvidence> &CommunalReportEvidenceTable()
{
    using T = TBeanTable<TCommunalReportEvidence>;
    static const T table("communal_report_evidence",
                         {
                             T::Key<&TCommunalReportEvidence::Id>("id"),
                             T::Column<&TCommunalReportEvidence::report>("communal_report_id", bcfInsertOnly),
                             T::Column<&TCommunalReportEvidence::wastecode>("wastecode_id", bcfInsertOnly),
                             T::Column<&TCommunalReportEvidence::collected_mass>("collected_mass"),
                             T::Column<&TCommunalReportEvidence::stored_mass>("stored_mass"),
                             T::Column<&TCommunalReportEvidence::construction_mass>("construction_mass"),
                             T::Column<&TCommunalReportEvidence::commune_type>("commune_type", bcfInsertOnly),
                         });
    return table;
}

// Processing lines belong to a waste line, not directly to the report, so they are reached through
// communal_report_ev_id. An update touches just mass, from_store_mass and max_mass. To move a
// stored line to another contractor, plant or method, flag it Deleted and add a new one, since
// changing those fields in memory would not reach the row.
const TBeanTable<TCommunalReportEvidenceElement> &CommunalReportEvidenceElementTable()
{
    using T = TBeanTable<TCommunalReportEvidenceElement>;
    using E = TCommunalReportEvidenceElement;
    static const T table("communal_report_evidence_elem",
                         {
                             T::Key<&E::Id>("id"),
                             T::Column<&E::evidence>("communal_report_ev_id", bcfInsertOnly),
                             T::Column<&E::contrahent>("contrahent_id", bcfInsertOnly),
                             T::Column<&E::contrahent_dep>("contrahent_dep_id", bcfInsertOnly),
                             T::Column<&E::mass>("mass"),
                             T::Column<&E::from_store_mass>("from_store_mass"),
                             T::Column<&E::department>("department_id", bcfInsertOnly),
                             T::Column<&E::plant>("plant_id", bcfInsertOnly),
                             T::Column<&E::processing_type>("processing_type", bcfInsertOnly),
                             T::Column<&E::recycling_method>("recycling_method_id", bcfInsertOnly),
                             T::Column<&E::disposal_method>("disposal_method_id", bcfInsertOnly),
                             T::Column<&E::is_org>("is_org", bcfInsertOnly),
                             T::Column<&E::dep_move_type>("dep_move_type", bcfInsertOnly),
                             // A recount gives an item its new register mass.
                             T::Column<&E::max_mass>("max_mass"),
                             T::Column<&E::evidence_kind>("evidence_kind", bcfInsertOnly),
                             T::Column<&E::bdo_company>("bdo_company_id", bcfInsertOnly),
                             T::Column<&E::bdo_department>("bdo_department_id", bcfInsertOnly),
                         });
    return table;
}

// Who handed over the waste, the own department and plant, the waste code, commune type and line
// type are fixed at the insert. The processor, processing method, masses and descriptions may be
// edited later. The BDO firm, BDO place and evidence_kind are updatable here, unlike the same
// fields of a processing line above.
const TBeanTable<TCommunalReportElement> &CommunalReportElementTable()
{
    using T = TBeanTable<TCommunalReportElement>;
    using E = TCommunalReportElement;
    static const T table("communal_report_element",
                         {
                             T::Key<&E::Id>("id"),
                             T::Column<&E::report>("communal_report_id", bcfInsertOnly),
                             T::Column<&E::contrahent>("contrahent_id", bcfInsertOnly),
                             T::Column<&E::contrahent_dep>("contrahent_dep_id", bcfInsertOnly),
                             T::Column<&E::contrahent_plant>("contrahent_plant_id"),
                             T::Column<&E::processor>("processor_id"),
                             T::Column<&E::processor_dep>("processor_dep_id"),
                             T::Column<&E::processor_plant>("processor_plant_id"),
                             T::Column<&E::mass>("mass"),
                             T::Column<&E::bio_wastecode>("bio_wastecode_id"),
                             T::Column<&E::package_wastecode>("package_wastecode_id"),
                             T::Column<&E::construction_wastecode>("construction_wastecode_id"),
                             T::Column<&E::department>("department_id", bcfInsertOnly),
                             T::Column<&E::plant>("plant_id", bcfInsertOnly),
                             T::Column<&E::processing_type>("processing_type"),
                             T::Column<&E::processing_info>("processing_info"),
                             T::Column<&E::recycling_method>("recycling_method_id"),
                             T::Column<&E::disposal_method>("disposal_method_id"),
                             T::Column<&E::wastecode>("wastecode_id", bcfInsertOnly),
                             T::Column<&E::commune_type>("commune_type", bcfInsertOnly),
                             T::Column<&E::manage_mass>("manage_mass"),
                             T::Column<&E::other_mass>("other_mass"),
                             T::Column<&E::manage_type>("manage_type"),
                             T::Column<&E::has_processing_info>("has_processing_info"),
                             T::Column<&E::plant_info>("plant_info"),
                             T::Column<&E::stored_semester>("stored_semester"),
                             T::Column<&E::stored_period>("stored_period_id"),
                             T::Column<&E::is_org>("is_org", bcfInsertOnly),
                             T::Column<&E::dep_move_type>("dep_move_type", bcfInsertOnly),
                             T::Column<&E::evidence_kind>("evidence_kind"),
                             T::Column<&E::bdo_company>("bdo_company_id"),
                             T::Column<&E::bdo_department>("bdo_department_id"),
                             T::Column<&E::plant_name>("plant_name"),
                             T::Column<&E::type>("type", bcfInsertOnly),
                             T::Column<&E::bio>("bio"),
                             T::Column<&E::package>("package"),
                             T::Column<&E::construction>("construction"),
                         });
    return table;
}

// An update changes the two masses only; the report and the waste code are settled at the insert.
const TBeanTable<TCommunalReportSorting> &CommunalReportSortingTable()
{
    using T = TBeanTable<TCommunalReportSorting>;
    static const T table("communal_report_sorting",
                         {
                             T::Key<&TCommunalReportSorting::Id>("id"),
                             T::Column<&TCommunalReportSorting::report>("communal_report_id", bcfInsertOnly),
                             T::Column<&TCommunalReportSorting::mass>("mass"),
                             T::Column<&TCommunalReportSorting::bio_mass>("bio_mass"),
                             T::Column<&TCommunalReportSorting::wastecode>("wastecode_id", bcfInsertOnly),
                         });
    return table;
}

// The bean also has a contrahent, but no column holds it: only the installation is stored, and
// GetCommunalReport finds the contractor again as that installation's owner. Both plant and
// contrahent_plant may be updated, and the load takes an empty plant as the sign that the
// installation is a contractor's.
const TBeanTable<TCommunalReportSortingRest> &CommunalReportSortingRestTable()
{
    using T = TBeanTable<TCommunalReportSortingRest>;
    using E = TCommunalReportSortingRest;
    static const T table("communal_report_sorting_rest", {
                                                             T::Key<&E::Id>("id"),
                                                             T::Column<&E::report>("communal_report_id", bcfInsertOnly),
                                                             T::Column<&E::contrahent_plant>("contrahent_plant_id"),
                                                             T::Column<&E::plant>("plant_id"),
                                                             T::Column<&E::wastecode>("wastecode_id", bcfInsertOnly),
                                                             T::Column<&E::selective_mass>("selective_mass"),
                                                             T::Column<&E::mixed_mass>("mixed_mass"),
                                                             T::Column<&E::selective_small>("selective_small"),
                                                             T::Column<&E::selective_big>("selective_big"),
                                                             T::Column<&E::mixed_small>("mixed_small"),
                                                             T::Column<&E::mixed_big>("mixed_big"),
                                                             T::Column<&E::rate_small>("rate_small"),
                                                             T::Column<&E::rate_big>("rate_big"),
                                                             T::Column<&E::at4>("at4"),
                                                             T::Column<&E::source_type>("source_type"),
                                                             T::Column<&E::not_bio_mass>("not_bio_mass"),
                                                             T::Column<&E::landfill>("landfill"),
                                                         });
    return table;
}

// A contractor's department or installation among those it holds.
template <typename T>
std::shared_ptr<T> AmongOrKept(const std::shared_ptr<T> &placeholder, const std::vector<std::shared_ptr<T>> &list)
{
    // The lambda holds the list by reference, which is enough because the search is done within
    // this call. The list must be that of the resolved owner, so callers resolve the contractor or
    // processor first and come here only when there is one.
    return ResolvedReference(placeholder, [&list](int id) { return BeanWithId(list, id); });
}

TDepartmentPtr CompanyDepartment(int id)
{
    // Searches the cached departments by id. It is a free function so that it can be passed
    // straight to ResolvedReference, as the load does for the lines of the report.
    return BeanWithId(CachedList<TDepartment>(clkDepartments), id);
}

// A line is stored by its state, inside the report's write: flagged Deleted,
// deleted by flag (a line never stored needs nothing); id 0 or below (new, or
// a temporary id of the list), inserted; else updated.
template <typename Bean>
void StoreReportLine(const TBeanTable<Bean> &table, TFbQuery &q, const std::shared_ptr<Bean> &line)
{
    // Deleted is tested before the id, so a line that was added and removed between two saves
    // writes nothing. For example, Id -3 with Deleted set skips both the UPDATE here and the
    // insert below, while Id 12 with Deleted set gets its row flagged.
    if (line->Deleted) {
        if (line->Id > 0) {
            // Rows are kept and marked with -1; the reads of this code take only rows with 0. The
            // WHERE has no test on the flag, so saving again a report that still holds the deleted
            // line finds the same row and sets the same value.
            q.SetSQL(QStringLiteral("UPDATE \"") + table.Table() +
                     QStringLiteral("\" SET \"deleted\" = -1 WHERE \"id\" = :id"));
            q.ParamByName("id").SetInteger(line->Id);
            ExecSQLExpectingRow(q);
        }
    } else if (line->Id <= 0) {
        // A temporary id is no key: the generator gives the row its own (and a
        // rolled-back write gives the temporary one back).
        InsertBean(table, q, line);
    } else {
        // Modified is not looked at: a stored line that is not flagged Deleted is updated at each
        // save, changed or not.
        UpdateBean(table, q, *line);
    }
}

} // namespace

// The tables above are local to this file, so this function is how other code gets at their
// mappings.
TMappedTables CommunalReportMappedTables()
{
    // The KPOK cards are not in this list: they have no bean table, and the load and the save
    // handle communal_report_kpok with SQL of their own. A new section table has to be added here
    // as well as to the load and the save.
    return {MappedTable(CommunalReportTable()),
            MappedTable(CommunalReportEvidenceTable()),
            MappedTable(CommunalReportEvidenceElementTable()),
            MappedTable(CommunalReportElementTable()),
            MappedTable(CommunalReportSortingTable()),
            MappedTable(CommunalReportSortingRestTable())};
}

// ================================================================ list, load

void TDataDaoImplIBX::GetCommunalReportList(int reportType, TCommunalReportList &result)
{
    // The department and period come from the working context, not from the caller, so the same
    // call gives another list after the user changes either of them.
    const TWorkingContext &context = WorkingContext();
    TCommunalReportList rows;
    {
        // The block ends the pooled query's life before the cache lookups below.
        TPooledQuery q;
        q->SetSQL(CommunalReportTable().SelectSql() +
                  QStringLiteral(" WHERE \"department_id\" = :department_id AND \"report_type\" = :report_type AND "
                                 "\"period_id\" = :period_id AND \"deleted\" = 0 ORDER BY \"id\""));
        // With no current department, or no current period below, the query asks for id 0, the
        // value LookupCommunalReport also treats as no reference.
        q->ParamByName("department_id").SetInteger(context.CurrentDepartment ? context.CurrentDepartment->Id : 0);
        q->ParamByName("report_type").SetInteger(reportType);
        q->ParamByName("period_id").SetInteger(context.CurrentPeriod ? context.CurrentPeriod->Id : 0);
        q->Open();
        CommunalReportTable().ReadAll(*q, rows);
    }
    // The cache of kind 46 holds the reports of type 0 only.
    TCommunalReportList list =
        reportType == 0 ? ReuseCachedBeans(rows, CachedList<TCommunalReport>(clkCommunalReports0)) : rows;
    // The loop pairs list[i] with rows[i], so both must hold the same report at the same place.
    // For type 0 the list may hold beans from the cache while the rows hold the fresh values. For
    // other types both are the same object and most copies below change nothing, but the
    // references still have to be resolved.
    for (std::size_t i = 0; i < list.size(); ++i) {
        TCommunalReport &report = *list[i];
        const TCommunalReport &row = *rows[i];
        // The query selected by these two ids, so the context's own objects can be set without a
        // lookup.
        report.period = context.CurrentPeriod;
        report.department = context.CurrentDepartment;
        report.report_type = row.report_type;
        report.semester = row.semester;
        // The row's commune_info carries the id only as far as this loop uses it; the shared
        // commune entry takes its place. When list and row are the same object this still works,
        // because the row's value is read before the assignment.
        report.commune_info = row.commune_info ? LookupCommuneInfo(row.commune_info->Id) : nullptr;
        report.commune_kind = row.commune_kind;
        report.zero_report = row.zero_report;
        report.report_version = row.report_version;
        report.contract_kind = row.contract_kind;
        // Only the fields a list needs are copied. Others, such as the person, the citizen counts
        // and the recycling values, are left in a cached bean as they were, and GetCommunalReport
        // refreshes them.
        report.date = row.date;
    }
    // The caller's list is replaced at the very end, so a read that throws leaves it as it was.
    result = std::move(list);
}

TCommunalReportPtr TDataDaoImplIBX::LookupCommunalReport(int id)
{
    // Id 0 stands for no reference and is answered without searching the cache.
    if (id == 0)
        return nullptr;
    // This cache holds type 0 alone, so the id of a report of another type is not to be expected
    // here.
    return LookupCachedBean<TCommunalReport>(clkCommunalReports0, id);
}

// Fills an existing bean, known by its id, in four steps: raw rows are read into local lists, the
// header is copied, references are swapped for shared objects, and last the processing lines are
// read and the remaining masses worked out. The bean keeps its identity, so whoever already holds
// the pointer sees the loaded values.
void TDataDaoImplIBX::GetCommunalReport(const TCommunalReportPtr &report)
{
    SLOWDOWN_PROBE("TDataDaoImplIBX::GetCommunalReport");
    // The header is read into a local bean, not into the caller's. A report that is gone or
    // flagged deleted therefore leaves the caller's bean untouched, with its Loaded flag as it
    // was.
    TCommunalReport row;
    bool found = false;
    TCommunalReportEvidenceList evidences;
    TCommunalReportElementList elements;
    TCommunalReportSortingList sortings;
    TCommunalReportSortingRestList rests;
    // Runs parallel to rests: restOwners[i] is the owner of the installation in rests[i]. Both are
    // filled in the same loop and must stay the same length and order.
    std::vector<int> restOwners;
    std::vector<std::pair<int, int>> kpokCards;
    {
        TPooledQuery q;
        q->SetSQL(CommunalReportTable().SelectSql() + QStringLiteral(" WHERE \"id\" = :id AND \"deleted\" = 0"));
        q->ParamByName("id").SetInteger(report->Id);
        q->Open();
        if (!q->Eof()) {
            CommunalReportTable().Read(*q, row);
            found = true;
        }
        if (!found)
            return;
        // One query object serves the sections in turn, so it is closed before it gets new SQL.
        // This helper suits only tables with a communal_report_id column, which rules out the
        // processing lines; the sorting rests need a join and have their own statement below.
        const auto readSection = [&q, &report](const auto &table, auto &list) {
            q->Close();
            q->SetSQL(table.SelectSql() +
                      QStringLiteral(" WHERE \"communal_report_id\" = :id AND \"deleted\" = 0 ORDER BY \"id\""));
            q->ParamByName("id").SetInteger(report->Id);
            q->Open();
            table.ReadAll(*q, list);
        };
        readSection(CommunalReportEvidenceTable(), evidences);
        readSection(CommunalReportElementTable(), elements);
        readSection(CommunalReportSortingTable(), sortings);
        q->Close();
        // The LEFT JOIN keeps rest lines that name no contractor's installation; an inner join
        // would drop those with an own plant from the report. The table alias is needed because
        // both joined tables have an "id".
        q->SetSQL(
            QStringLiteral("SELECT ") + CommunalReportSortingRestTable().SelectList(QLatin1StringView("crsr")) +
            QStringLiteral(", cp.\"contrahent_id\" AS plant_owner_id FROM \"communal_report_sorting_rest\" AS "
                           "crsr LEFT JOIN \"contrahent_plant\" AS cp ON crsr.\"contrahent_plant_id\" = cp.\"id\" "
                           "WHERE crsr.\"communal_report_id\" = :id AND crsr.\"deleted\" = 0 ORDER BY crsr.\"id\""));
        q->ParamByName("id").SetInteger(report->Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto rest = std::make_shared<TCommunalReportSortingRest>();
            CommunalReportSortingRestTable().Read(*q, *rest);
            rests.push_back(rest);
            // The owner has no field in the mapped table, so its id is kept beside the bean until
            // the query is finished and the contractor can be looked up.
            restOwners.push_back(q->FieldByName("plant_owner_id").AsInteger());
        }
        q->Close();
        q->SetSQL(QStringLiteral("SELECT \"bdo_kpok_id\", \"kind\" FROM \"communal_report_kpok\" WHERE "
                                 "\"communal_report_id\" = :id AND \"deleted\" = 0 ORDER BY \"id\""));
        q->ParamByName("id").SetInteger(report->Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            kpokCards.emplace_back(q->FieldByName("bdo_kpok_id").AsInteger(), q->FieldByName("kind").AsInteger());
    }

    // The header; the references from the caches after the reads.
    TCommunalReport &target = *report;
    // The pooled query has gone out of scope by now. The code from here to the second read works
    // on the local lists and on lookups by id.
    const TWorkingContext &context = WorkingContext();
    target.report_type = row.report_type;
    // Fixed at the insert; read so that a report opened by id alone knows them.
    target.department = ResolvedReference(row.department, [](int id) { return CompanyDepartment(id); });
    target.period = ResolvedReference(row.period, [](int id) { return BeanWithId(CachedPeriodList(), id); });
    target.report_version = row.report_version;
    target.contract_kind = row.contract_kind;
    target.semester = row.semester;
    target.commune_info = row.commune_info
                              ? ResolvedReference(row.commune_info, [this](int id) { return LookupCommuneInfo(id); })
                              : nullptr;
    target.commune_kind = row.commune_kind;
    target.zero_report = row.zero_report;
    target.show_collectors = row.show_collectors;
    target.property_nr = row.property_nr;
    // Cleared first, so a bean loaded before does not keep its old person when the row now names
    // none.
    target.person = nullptr;
    // The person may be listed with the company or with the department. The company's list is
    // tried first, the department's only if that gave nothing, and the person stays null when
    // neither has the id.
    if (row.person) {
        if (context.CurrentCompany)
            target.person = BeanWithId(context.CurrentCompany->persons, row.person->Id);
        if (!target.person && context.CurrentDepartment)
            target.person = BeanWithId(context.CurrentDepartment->persons, row.person->Id);
    }
    target.date = row.date;
    // The lookup goes through the cache of type 0 reports. A report without a predecessor gets
    // null, which also clears a value left from an earlier load.
    target.prev_communal_report =
        row.prev_communal_report
            ? ResolvedReference(row.prev_communal_report, [this](int id) { return LookupCommunalReport(id); })
            : nullptr;
    target.calculate_recycling = row.calculate_recycling;
    target.selective_in_bio = row.selective_in_bio;
    target.citizens_count = row.citizens_count;
    target.villagers_count = row.villagers_count;
    target.inhabitant_count = row.inhabitant_count;
    target.demography = row.demography;
    target.market_share = row.market_share;
    target.recycling_type = row.recycling_type;
    target.recycling_kpg = row.recycling_kpg;
    target.recycling_fee = row.recycling_fee;
    target.communal_mass_gus = row.communal_mass_gus;
    target.recycling_formula = row.recycling_formula;
    // The commune entry is optional, hence the test. It comes after the assignment above because
    // it works on the resolved entry, not on the one read with the row.
    if (target.commune_info)
        GetCommuneInfo(target.commune_info);

    // These helpers are shared by the report elements and, further down, by the processing lines,
    // so both resolve contractors, departments, plants and BDO places in the same way.
    const auto contrahent = [this](const TContrahentPtr &placeholder) {
        return ResolvedReference(placeholder, [this](int id) { return LookupContrahent(id); });
    };
    const auto ownDepartment = [](const TDepartmentPtr &placeholder) {
        return ResolvedReference(placeholder, CompanyDepartment);
    };
    const auto companyPlant = [this](const TPlantPtr &placeholder) {
        return ResolvedReference(placeholder, [this](int id) { return LookupCompanyPlant(id); });
    };
    // The BDO firm and place of an item or element, with their names for the screens.
    const auto bdoPlace = [](auto &bean) {
        bean.bdo_company = ResolvedReference(bean.bdo_company,
                                             [](int id) { return LookupCachedBean<TBdoCompany>(clkBdoCompanies, id); });
        bean.bdo_department = ResolvedReference(
            bean.bdo_department, [](int id) { return LookupCachedBean<TBdoDepartment>(clkBdoDepartments, id); });
    };

    for (const auto &evidence : evidences) {
        evidence->report = report;
        evidence->wastecode = ResolvedReference(evidence->wastecode, CachedWasteCode);
    }
    for (const auto &element : elements) {
        element->report = report;
        element->contrahent = contrahent(element->contrahent);
        // The order matters: the department and the installation are searched in the lists of the
        // contractor resolved just above. Without a contractor there is no list to search, and the
        // two references stay as they were read. The processor below follows the same rule.
        if (element->contrahent) {
            element->contrahent_dep = AmongOrKept(element->contrahent_dep, element->contrahent->departments);
            element->contrahent_plant = AmongOrKept(element->contrahent_plant, element->contrahent->plants);
        }
        element->processor = contrahent(element->processor);
        if (element->processor) {
            element->processor_dep = AmongOrKept(element->processor_dep, element->processor->departments);
            element->processor_plant = AmongOrKept(element->processor_plant, element->processor->plants);
        }
        element->department = ownDepartment(element->department);
        // A plant is resolved only for a line that names an own department.
        if (element->department)
            element->plant = companyPlant(element->plant);
        bdoPlace(*element);
        element->recycling_method = ResolvedReference(element->recycling_method, CachedRecyclingMethod);
        element->disposal_method = ResolvedReference(element->disposal_method, CachedDisposalMethod);
        // The loop goes over the addresses of the four fields, so each assignment replaces the
        // reference in the element itself and not a copy of it.
        for (TWasteCodePtr *code : {&element->wastecode, &element->bio_wastecode, &element->package_wastecode,
                                    &element->construction_wastecode})
            *code = ResolvedReference(*code, CachedWasteCode);
        if (element->stored_period)
            element->stored_period =
                ResolvedReference(element->stored_period, [](int id) { return BeanWithId(CachedPeriodList(), id); });
    }
    for (const auto &sorting : sortings) {
        sorting->report = report;
        sorting->wastecode = ResolvedReference(sorting->wastecode, CachedWasteCode);
    }
    for (std::size_t i = 0; i < rests.size(); ++i) {
        TCommunalReportSortingRest &rest = *rests[i];
        rest.report = report;
        rest.wastecode = ResolvedReference(rest.wastecode, CachedWasteCode);
        // An empty plant means the rest went to a contractor's installation, and the contractor is
        // derived from its owner. For example, with restOwners[i] = 40 contractor 40 is looked up
        // and the installation is searched among its plants; with 0 there is no contractor and
        // contrahent_plant stays as read.
        if (!rest.plant) {
            // A contractor's installation, found among the owner's.
            rest.contrahent = restOwners[i] > 0 ? LookupContrahent(restOwners[i]) : nullptr;
            if (rest.contrahent)
                rest.contrahent_plant = AmongOrKept(rest.contrahent_plant, rest.contrahent->plants);
        } else {
            rest.plant = ResolvedReference(rest.plant,
                                           [](int id) { return BeanWithId(CachedList<TPlant>(clkCompanyPlants), id); });
        }
    }
    // The sections replace what the bean held, so lines added or edited in memory and not yet
    // saved are lost by loading again.
    target.evidences = std::move(evidences);
    target.elements = std::move(elements);
    target.sortings = std::move(sortings);
    target.sorting_rests = std::move(rests);
    target.kpok_cards = std::move(kpokCards);

    // The processing lines of every waste line in one read (a read per line
    // cost a round trip each), then what is left of each line's mass.
    std::unordered_map<int, TCommunalReportEvidenceElementList> linesOf;
    {
        // A waste line flagged deleted is left out by the join, just as the section read above
        // left it out, so its processing lines do not appear even though their own flag is still
        // 0.
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT ") + CommunalReportEvidenceElementTable().SelectList(QLatin1StringView("i")) +
                  QStringLiteral(", i.\"communal_report_ev_id\" AS evidence_line_id FROM "
                                 "\"communal_report_evidence_elem\" AS i JOIN \"communal_report_evidence\" AS e ON "
                                 "e.\"id\" = i.\"communal_report_ev_id\" WHERE e.\"communal_report_id\" = :id AND "
                                 "e.\"deleted\" = 0 AND i.\"deleted\" = 0 ORDER BY i.\"id\""));
        q->ParamByName("id").SetInteger(report->Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto line = std::make_shared<TCommunalReportEvidenceElement>();
            CommunalReportEvidenceElementTable().Read(*q, *line);
            // Grouped by the id of the waste line. The rows come ordered by their own id, so each
            // group keeps that order.
            linesOf[q->FieldByName("evidence_line_id").AsInteger()].push_back(std::move(line));
        }
    }
    for (const auto &evidence : target.evidences) {
        TCommunalReportEvidenceElementList lines;
        // A waste line without processing lines has no entry in the map and gets an empty list.
        // Using find instead of the index operator avoids adding an entry for it.
        if (const auto found = linesOf.find(evidence->Id); found != linesOf.end())
            lines = std::move(found->second);
        double processed = 0;
        for (const auto &line : lines) {
            // The reference read from the row is replaced by the waste line of this report, so
            // that both point at the same object.
            line->evidence = evidence;
            line->contrahent = contrahent(line->contrahent);
            if (line->contrahent)
                line->contrahent_dep = AmongOrKept(line->contrahent_dep, line->contrahent->departments);
            line->department = ownDepartment(line->department);
            if (line->department)
                line->plant = companyPlant(line->plant);
            bdoPlace(*line);
            line->recycling_method = ResolvedReference(line->recycling_method, CachedRecyclingMethod);
            line->disposal_method = ResolvedReference(line->disposal_method, CachedDisposalMethod);
            // The part of a line's mass taken from store is subtracted, so it is not counted
            // against this report's collected mass. A line with mass 50 and from_store_mass 10
            // adds 40.
            processed += line->mass - line->from_store_mass;
        }
        evidence->elements = std::move(lines);
        // With collected_mass 100, stored_mass 20 and two lines adding 40 and 30, processed is 70
        // and 100 - 20 - 70 leaves 10. The value is worked out at the load and not stored, so code
        // that changes masses in memory has to keep it up to date itself.
        evidence->remaining_mass = evidence->collected_mass - evidence->stored_mass - processed;
    }
    // Set last, after both reads and the sums. If the second read throws, this call has not marked
    // the report as loaded.
    target.Loaded = true;
}

// ================================================================ writes

void TDataDaoImplIBX::SaveCommunalReport(const TCommunalReportPtr &report)
{
    // The header and every line in one write: a failure anywhere leaves the
    // stored report as it was, and the report in memory keeps its temporary ids.
    TFbQuery &q = *m_updateQuery;
    // The one update query serves every statement in this block, so a step must be finished with
    // it before the next sets new SQL.
    RunInRunningOrOwnWrite([&] {
        // The header goes first because the lines store its id in communal_report_id, and a new
        // report has no usable id until it is inserted.
        if (report->Id <= 0)
            InsertBean(CommunalReportTable(), q, report);
        else
            UpdateBean(CommunalReportTable(), q, *report);
        for (const auto &evidence : report->evidences) {
            // The back reference is set before storing, because the insert takes
            // communal_report_id from it. A line put in the list without its report is thus stored
            // under the right one, and the sections below do the same.
            evidence->report = report;
            StoreReportLine(CommunalReportEvidenceTable(), q, evidence);
            // The processing lines follow their waste line, so they carry its id;
            // those of a deleted waste line stay as they are.
            if (evidence->Deleted)
                continue;
            // By now a new waste line has its generated id, which the insert of its processing
            // lines writes to communal_report_ev_id. Storing them earlier would tie them to a
            // temporary id.
            for (const auto &line : evidence->elements) {
                line->evidence = evidence;
                StoreReportLine(CommunalReportEvidenceElementTable(), q, line);
            }
        }
        for (const auto &element : report->elements) {
            element->report = report;
            StoreReportLine(CommunalReportElementTable(), q, element);
        }
        for (const auto &sorting : report->sortings) {
            sorting->report = report;
            StoreReportLine(CommunalReportSortingTable(), q, sorting);
        }
        for (const auto &rest : report->sorting_rests) {
            rest->report = report;
            StoreReportLine(CommunalReportSortingRestTable(), q, rest);
        }
        // The KPOK cards taken since the last save.
        std::vector<std::pair<int, int>> stored;
        // Read after the header is stored, so report->Id is the real key. A report inserted just
        // now has no cards yet and the list comes back empty.
        q.SetSQL(QStringLiteral("SELECT \"bdo_kpok_id\", \"kind\" FROM \"communal_report_kpok\" WHERE "
                                "\"communal_report_id\" = :id AND \"deleted\" = 0"));
        q.ParamByName("id").SetInteger(report->Id);
        q.Open();
        for (; !q.Eof(); q.Next())
            stored.emplace_back(q.FieldByName("bdo_kpok_id").AsInteger(), q.FieldByName("kind").AsInteger());
        // The same query runs the inserts below, so the cursor is closed first.
        q.Close();
        for (const auto &card : report->kpok_cards) {
            // A card is the pair of id and kind, and both must match. With (5, 1) stored and (5,
            // 1), (5, 2), (5, 2) in the report, one row is inserted, for (5, 2): the pair joins
            // the stored list after its insert, so the repeat is skipped. Cards are only added
            // here; one no longer in the report's list keeps its row.
            if (std::find(stored.begin(), stored.end(), card) != stored.end())
                continue;
            // The generator is read through this query too: the key first.
            const int id = NewId();
            q.SetSQL(QStringLiteral(
                "INSERT INTO \"communal_report_kpok\" (\"id\", \"communal_report_id\", "
                "\"bdo_kpok_id\", \"kind\", \"deleted\") VALUES (:id, :communal_report_id, :bdo_kpok_id, :kind, "
                "0)"));
            q.ParamByName("id").SetInteger(id);
            q.ParamByName("communal_report_id").SetInteger(report->Id);
            q.ParamByName("bdo_kpok_id").SetInteger(card.first);
            q.ParamByName("kind").SetInteger(card.second);
            q.ExecSQL();
            stored.push_back(card);
        }
    });
    // The flags are cleared after the write has returned. If it throws, this part is not reached
    // and the report and its lines still count as modified. Lines flagged Deleted stay in the
    // lists with that flag.
    report->Modified = false;
    for (const auto &evidence : report->evidences) {
        evidence->Modified = false;
        for (const auto &line : evidence->elements)
            line->Modified = false;
    }
    const auto stored = [](const auto &list) {
        for (const auto &line : list)
            line->Modified = false;
    };
    stored(report->elements);
    stored(report->sortings);
    stored(report->sorting_rests);
}

// Despite its name it gives no number: the result is true when no report that is not deleted names
// this one as its predecessor. A count of 0 gives true, a count of 1 or 2 gives false.
bool TDataDaoImplIBX::CountFollowingCommunalReports(const TCommunalReport &report)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT COUNT(*) AS count1 FROM \"communal_report\" AS cr WHERE "
                             "cr.\"prev_communal_report_id\" = :communal_report_id AND cr.\"deleted\" = 0"));
    q->ParamByName("communal_report_id").SetInteger(report.Id);
    q->Open();
    return q->FieldByName("count1").AsInteger() < 1;
}

void TDataDaoImplIBX::DeleteCommunalReport(const TCommunalReport &report)
{
    // Only the header row is passed on here, not the section lines. They are no longer reached
    // through GetCommunalReport, which returns as soon as it finds no undeleted header.
    DeleteByFlag("communal_report", report.Id);
}

// Collects the plants linked to a commune through the commune entries of the current company's
// departments, so it is not limited to the current department.
void TDataDaoImplIBX::GetCommunePlantList(const TCommune &commune, TPlantList &result)
{
    result.clear();
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    std::vector<int> ids;
    {
        TPooledQuery q;
        // Several departments may each have an entry for the same commune linked to the same
        // plant; DISTINCT lets such a plant appear once. There is no ORDER BY, so callers must not
        // rely on the order of the result.
        q->SetSQL(QStringLiteral(
            "SELECT DISTINCT ctp.\"plant_id\" FROM \"commune_info_to_plant\" AS ctp JOIN \"commune_info\" AS ci ON "
            "ctp.\"commune_info_id\" = ci.\"id\" JOIN \"department\" AS dep ON ci.\"department_id\" = dep.\"id\" "
            "WHERE ci.\"commune_id\" = :commune_id AND ci.\"deleted\" = 0 AND dep.\"deleted\" = 0 AND "
            "dep.\"company_id\" = :company_id AND ctp.\"plant_id\" IS NOT NULL"));
        q->ParamByName("commune_id").SetInteger(commune.Id);
        q->ParamByName("company_id").SetInteger(company ? company->Id : 0);
        q->Open();
        for (; !q->Eof(); q->Next())
            ids.push_back(q->FieldByName("plant_id").AsInteger());
    }
    // The ids were gathered first, so the lookups run after the query is released. An id for which
    // no plant is found is left out, so the result may be shorter than the list of ids and holds
    // no null pointers.
    for (int id : ids)
        if (auto plant = LookupCompanyPlant(id))
            result.push_back(plant);
}
