/*
 * Reads and writes the stored waste report: its places of business with their PKD links, the
 * section XI and XII records with their waste rows, and the PKD dictionary. One static description
 * per bean type maps fields to columns, and a few templates share the storing and reading between
 * them. A read first fills beans whose references carry ids, then swaps these for shared beans
 * from the caches, the unit lookups or the caller's report. The report's list of places must be
 * filled before its sections are read, because their records are tied to it by id.
 */
#include "WasteReportDBUnit.h"

#include "AdmDBUnit.h"
#include "BeanTable.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "MappedServiceTables.h"
#include "ServicesDao.h"

namespace {

// Each table once; the columns a report row is made with are insert-only.
const TBeanTable<TBdoWasteReport> &WasteReportTable()
{
    using T = TBeanTable<TBdoWasteReport>;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. C++ runs this construction once even when several threads arrive here together.
    static const T table("bdo_waste_report",
                         {
                             T::Key<&TBdoWasteReport::Id>("id"),
                             T::Column<&TBdoWasteReport::company>("company_id", bcfInsertOnly),
                             T::Column<&TBdoWasteReport::period>("period_id", bcfInsertOnly),
                             T::Column<&TBdoWasteReport::administration>("administration_id", bcfInsertOnly),
                             T::Column<&TBdoWasteReport::email>("email", bcfInsertOnly),
                             T::Column<&TBdoWasteReport::phone>("phone", bcfInsertOnly),
                             T::Column<&TBdoWasteReport::number>("number"),
                             T::Column<&TBdoWasteReport::bdo_id>("bdo_id"),
                             T::Column<&TBdoWasteReport::status>("status"),
                             T::Column<&TBdoWasteReport::entry_status>("entry_status"),
                             T::Column<&TBdoWasteReport::submit_date>("submit_date"),
                         });
    return table;
}

// PKD codes are not a column here: they are rows of their own, handled by ReadPkdLinks and
// WritePkdLinks. The report and the department are insert-only, so changing either in a stored
// bean does not reach its row.
const TBeanTable<TBdoWasteReportDepartment> &ReportDepartmentTable()
{
    using T = TBeanTable<TBdoWasteReportDepartment>;
    static const T table(
        "bdo_waste_report_department",
        {
            T::Key<&TBdoWasteReportDepartment::Id>("id"),
            T::Column<&TBdoWasteReportDepartment::report>("report_id", bcfInsertOnly),
            T::Column<&TBdoWasteReportDepartment::department>("department_id", bcfInsertOnly),
            T::Column<&TBdoWasteReportDepartment::bdo_id>("bdo_id"),
            T::Column<&TBdoWasteReportDepartment::start_date>("start_date"),
            T::Column<&TBdoWasteReportDepartment::manufacturing>("manufacturing"),
            T::Column<&TBdoWasteReportDepartment::collecting>("collecting"),
            T::Column<&TBdoWasteReportDepartment::recovering>("recovering"),
            T::Column<&TBdoWasteReportDepartment::preparing_to_reuse>("preparing_to_reuse"),
            T::Column<&TBdoWasteReportDepartment::recycling>("recycling"),
            T::Column<&TBdoWasteReportDepartment::groundworks>("groundworks"),
            T::Column<&TBdoWasteReportDepartment::other_recovering_processes>("other_recovering_processes"),
            T::Column<&TBdoWasteReportDepartment::disposal>("disposal"),
            T::Column<&TBdoWasteReportDepartment::storage>("storage"),
            T::Column<&TBdoWasteReportDepartment::other_disposal_process>("other_disposal_process"),
            T::Column<&TBdoWasteReportDepartment::entry_status>("entry_status"),
        });
    return table;
}

// The link to the place is fixed at insert, but voivodship, poviat and commune are written again
// by each update. An id that could not be resolved must therefore stay in the bean, or storing the
// record would lose it.
const TBeanTable<TBdoWasteReportDepartmentSection11> &SectionXITable()
{
    using T = TBeanTable<TBdoWasteReportDepartmentSection11>;
    static const T table(
        "bdo_wr_section_xi_department",
        {
            T::Key<&TBdoWasteReportDepartmentSection11::Id>("id"),
            T::Column<&TBdoWasteReportDepartmentSection11::report_department>("report_department_id", bcfInsertOnly),
            T::Column<&TBdoWasteReportDepartmentSection11::bdo_id>("bdo_id"),
            T::Column<&TBdoWasteReportDepartmentSection11::service_produced>("service_produced"),
            T::Column<&TBdoWasteReportDepartmentSection11::voivodship>("voivodship_id"),
            T::Column<&TBdoWasteReportDepartmentSection11::poviat>("poviat_id"),
            T::Column<&TBdoWasteReportDepartmentSection11::commune>("commune_id"),
            T::Column<&TBdoWasteReportDepartmentSection11::produced_in>("produced_in"),
            T::Column<&TBdoWasteReportDepartmentSection11::produced_out>("produced_out"),
            T::Column<&TBdoWasteReportDepartmentSection11::entry_status>("entry_status"),
        });
    return table;
}

// A row stays with the section XI record it was inserted for; its waste code, types and masses can
// still be changed by an update.
const TBeanTable<TBdoWasteReportSection11Produced> &ProducedTable()
{
    using T = TBeanTable<TBdoWasteReportSection11Produced>;
    static const T table("bdo_wr_section_xi_produced",
                         {
                             T::Key<&TBdoWasteReportSection11Produced::Id>("id"),
                             T::Column<&TBdoWasteReportSection11Produced::section_xi_department>(
                                 "section_xi_department_id", bcfInsertOnly),
                             T::Column<&TBdoWasteReportSection11Produced::bdo_id>("bdo_id"),
                             T::Column<&TBdoWasteReportSection11Produced::wastecode>("wastecode_id"),
                             T::Column<&TBdoWasteReportSection11Produced::produced_type>("produced_type"),
                             T::Column<&TBdoWasteReportSection11Produced::stream_type>("stream_type"),
                             T::Column<&TBdoWasteReportSection11Produced::mass>("mass"),
                             T::Column<&TBdoWasteReportSection11Produced::dry_mass>("dry_mass"),
                             T::Column<&TBdoWasteReportSection11Produced::entry_status>("entry_status"),
                         });
    return table;
}

// With the place insert-only, an update of this record can change just its BDO id and entry state.
// It has no location columns, so reading it needs no unit lookups.
const TBeanTable<TBdoWasteReportDepartmentSection12> &SectionXIITable()
{
    using T = TBeanTable<TBdoWasteReportDepartmentSection12>;
    static const T table(
        "bdo_wr_section_xii_department",
        {
            T::Key<&TBdoWasteReportDepartmentSection12::Id>("id"),
            T::Column<&TBdoWasteReportDepartmentSection12::report_department>("report_department_id", bcfInsertOnly),
            T::Column<&TBdoWasteReportDepartmentSection12::bdo_id>("bdo_id"),
            T::Column<&TBdoWasteReportDepartmentSection12::entry_status>("entry_status"),
        });
    return table;
}

// Same shape as ProducedTable with a section XII record as owner, but without a produced_type.
const TBeanTable<TBdoWasteReportSection12Collected> &CollectedTable()
{
    using T = TBeanTable<TBdoWasteReportSection12Collected>;
    static const T table("bdo_wr_section_xii_collected",
                         {
                             T::Key<&TBdoWasteReportSection12Collected::Id>("id"),
                             T::Column<&TBdoWasteReportSection12Collected::section_xii_department>(
                                 "section_xii_department_id", bcfInsertOnly),
                             T::Column<&TBdoWasteReportSection12Collected::bdo_id>("bdo_id"),
                             T::Column<&TBdoWasteReportSection12Collected::wastecode>("wastecode_id"),
                             T::Column<&TBdoWasteReportSection12Collected::stream_type>("stream_type"),
                             T::Column<&TBdoWasteReportSection12Collected::mass>("mass"),
                             T::Column<&TBdoWasteReportSection12Collected::dry_mass>("dry_mass"),
                             T::Column<&TBdoWasteReportSection12Collected::entry_status>("entry_status"),
                         });
    return table;
}

// The id is BDO's own, so StorePkd writes it as given instead of going through InsertBean.
const TBeanTable<TBdoPkd> &PkdTable()
{
    using T = TBeanTable<TBdoPkd>;
    static const T table("bdo_pkd", {
                                        T::Key<&TBdoPkd::Id>("id"),
                                        T::Column<&TBdoPkd::symbol>("symbol"),
                                        T::Column<&TBdoPkd::description>("description"),
                                    });
    return table;
}

// An id of 0 or below means the bean has no row yet: 0 and -1 insert, 1 updates. The insert takes
// the shared pointer, while the update needs just the values.
template <typename Bean> void StoreReportRow(const TBeanTable<Bean> &table, const std::shared_ptr<Bean> &bean)
{
    // This is the query the writing methods here share, so a statement has to be finished before
    // the next SetSQL replaces it.
    TFbQuery &q = *UpdateQuery();
    if (bean->Id <= 0)
        InsertBean(table, q, bean);
    else
        UpdateBean(table, q, *bean);
}

// Marks this one row and leaves its children alone. They drop out of sight because they are listed
// through their parent, so a restored parent would bring them back. The base type is enough, as
// just the table name is used.
void MarkReportRowDeleted(const TBeanTableBase &table, int id)
{
    TFbQuery &q = *UpdateQuery();
    // A table name cannot be a bound parameter, so it is put into the text; it comes from the
    // static descriptions above. The id is bound.
    q.SetSQL(QStringLiteral(R"(UPDATE "%1" SET "deleted"=-1 WHERE "id"=:id)").arg(table.Table()));
    q.ParamByName("id").SetInteger(id);
    ExecSQLExpectingRow(q);
}

// Every row of the statement into new beans; `bind` sets its parameters.
template <typename Bean>
std::vector<std::shared_ptr<Bean>> ReadReportRows(const TBeanTable<Bean> &table, const QString &sql,
                                                  const std::function<void(TFbQuery &)> &bind)
{
    std::vector<std::shared_ptr<Bean>> rows;
    TPooledQuery q;
    q->SetSQL(sql);
    // Parameters belong to the statement, so they are set after SetSQL and before Open. A
    // statement without parameters still needs a callable here; ListPkd passes one that does
    // nothing.
    bind(*q);
    q->Open();
    // References in these beans are good for their ids alone. Each caller that hands them on
    // replaces them with shared beans afterwards.
    table.ReadAll(*q, rows);
    return rows;
}

// The waste code of the catalogue; a code it lacks keeps the id the row
// holds, so the row stored again writes it back.
TWasteCodePtr ReportWasteCode(const TWasteCodePtr &read)
{
    if (TWasteCodePtr cached = CachedWasteCode(IdOf(read)))
        return cached;
    return read;
}

// The PKD code of the cached dictionary (reloaded once for an id it lacks);
// a code still missing keeps its id.
TBdoPkdPtr CachedPkdOrPlaceholder(int id)
{
    if (TBdoPkdPtr cached = LookupCachedBean<TBdoPkd>(clkBdoPkds, id))
        return cached;
    // The placeholder has an id but neither symbol nor description. It keeps the link alive:
    // StoreReportDepartment deletes a place's links and rewrites them from this list, so a code
    // dropped here would vanish from the database at the next store.
    auto placeholder = std::make_shared<TBdoPkd>();
    placeholder->Id = id;
    return placeholder;
}

// The unit the row names, resolved; one TAdmDB cannot find keeps the id.
template <typename Unit>
std::shared_ptr<Unit> ResolvedUnit(std::shared_ptr<Unit> found, const std::shared_ptr<Unit> &read)
{
    return found ? found : read;
}

// Works in two passes, first the ids and then the codes. The place must already have its id.
void ReadPkdLinks(TBdoWasteReportDepartment &place)
{
    std::vector<int> ids;
    {
        // The inner scope gives the pooled query back before the codes are looked up, because a
        // lookup that misses the cache reads the dictionary again and would otherwise need a
        // second query at the same time.
        TPooledQuery q;
        q->SetSQL(QStringLiteral(
            R"(SELECT * FROM "bdo_waste_report_department_pkd" WHERE "report_department_id"=:report_department_id)"));
        q->ParamByName("report_department_id").SetInteger(place.Id);
        // The statement has no ORDER BY, so the order of the codes is whatever the database
        // returns and must not be relied on.
        for (q->Open(); !q->Eof(); q->Next())
            ids.push_back(q->FieldByName("pkd_id").AsInteger());
    }
    // Emptied first, so reading the same place twice does not double its codes.
    place.pkds.clear();
    for (int id : ids)
        place.pkds.push_back(CachedPkdOrPlaceholder(id));
}

// Adds links without looking at those already stored. The caller has to remove the old ones first
// and the place must have its final id, since each link row carries it.
void WritePkdLinks(const TBdoWasteReportDepartment &place)
{
    TFbQuery &q = *UpdateQuery();
    for (const TBdoPkdPtr &pkd : place.pkds) {
        // An empty entry in the list has no id to link and is passed over.
        if (!pkd)
            continue;
        q.SetSQL(QStringLiteral(R"(INSERT INTO "bdo_waste_report_department_pkd"("report_department_id", "pkd_id") )"
                                R"(VALUES (:report_department_id,:pkd_id))"));
        q.ParamByName("report_department_id").SetInteger(place.Id);
        q.ParamByName("pkd_id").SetInteger(pkd->Id);
        q.ExecSQL();
    }
}

// Live rows of a section record, by id, each with the record and the waste
// code of the catalogue.
template <typename Row, typename Record>
std::vector<std::shared_ptr<Row>> ReadRecordRows(const TBeanTable<Row> &table, const char *recordColumn,
                                                 const std::shared_ptr<Record> &record,
                                                 std::shared_ptr<Record> Row::*owner)
{
    // For section XI this becomes SELECT * FROM "bdo_wr_section_xi_produced" WHERE
    // "section_xi_department_id"=:id AND "deleted"=0 ORDER BY "id". The column name and the member
    // pointer must name the same link, one for the filter and the other for the bean.
    auto rows = ReadReportRows(table,
                               QStringLiteral(R"(SELECT * FROM "%1" WHERE "%2"=:id AND "deleted"=0 ORDER BY "id")")
                                   .arg(table.Table(), QLatin1String(recordColumn)),
                               [&](TFbQuery &q) { q.ParamByName("id").SetInteger(IdOf(record)); });
    // The filter guarantees that each row belongs to this record, so the caller's own object can
    // replace the id-only one, and rows and record then refer to the same bean.
    for (const auto &row : rows) {
        (*row).*owner = record;
        row->wastecode = ReportWasteCode(row->wastecode);
    }
    return rows;
}

// Live records of live places of the report.
template <typename Record>
std::vector<std::shared_ptr<Record>> ReadSectionRecords(const TBeanTable<Record> &table, const TBdoWasteReport &report)
{
    // The conditions on bd in WHERE turn the LEFT JOIN into an inner one: a record whose place is
    // deleted or belongs to another report gives no row. Just b_x.* is selected because both
    // tables have columns such as "id", "bdo_id" and "entry_status", which would clash when read
    // by name.
    auto records = ReadReportRows(
        table,
        QStringLiteral(R"(SELECT b_x.* FROM "%1" b_x LEFT JOIN "bdo_waste_report_department" bd ON )"
                       R"(bd."id"=b_x."report_department_id" WHERE bd."report_id"=:report_id AND b_x."deleted"=0 )"
                       R"(AND bd."deleted"=0 ORDER BY b_x."id")")
            .arg(table.Table()),
        [&](TFbQuery &q) { q.ParamByName("report_id").SetInteger(report.Id); });
    // Looks the place up in report.departments, which the caller must have filled. With an empty
    // list each record ends up with a null place. An update still leaves the stored link as it
    // was, since report_department_id is insert-only, but the proposals for such a record raise an
    // error.
    for (const auto &record : records)
        record->report_department = BeanWithId(report.departments, IdOf(record->report_department));
    return records;
}

} // namespace

// A new table description in this unit has to be added here too. "bdo_waste_report_department_pkd"
// is absent because it has no bean and is handled by plain SQL.
TMappedTables WasteReportMappedTables()
{
    return {MappedTable(WasteReportTable()), MappedTable(ReportDepartmentTable()), MappedTable(SectionXITable()),
            MappedTable(ProducedTable()),    MappedTable(SectionXIITable()),       MappedTable(CollectedTable()),
            MappedTable(PkdTable())};
}

// ================================================================ the report

void TWasteReportDB::ListReports(TBdoWasteReportList &result)
{
    const TWorkingContext &context = WorkingContext();
    result = ReadReportRows(WasteReportTable(),
                            QStringLiteral(R"(SELECT * FROM "bdo_waste_report" WHERE "company_id"=:company_id AND )"
                                           R"("period_id"=:period_id AND "deleted"=0 ORDER BY "id")"),
                            [&](TFbQuery &q) {
                                q.ParamByName("company_id").SetInteger(IdOf(context.CurrentCompany));
                                q.ParamByName("period_id").SetInteger(IdOf(context.CurrentPeriod));
                            });
    // Without reports there is nothing to attach an office to, so the address list is not read.
    if (result.empty())
        return;
    TAddressList offices;
    ConnectedDao().GetAddressList(offices);
    // Company and period can be assigned without a lookup, as the query filtered on exactly these
    // two. The office is searched by id and becomes null when the list lacks it; the stored
    // administration_id stays, being insert-only, but the proposals then refuse the report.
    for (const TBdoWasteReportPtr &report : result) {
        report->company = context.CurrentCompany;
        report->period = context.CurrentPeriod;
        report->administration = BeanWithId(offices, IdOf(report->administration));
    }
}

void TWasteReportDB::StoreReport(const TBdoWasteReportPtr &report)
{
    StoreReportRow(WasteReportTable(), report);
}

// The places keep "deleted"=0. ListReports no longer returns the report, but a caller still
// holding it could list its places and sections.
void TWasteReportDB::DeleteReport(const TBdoWasteReport &report)
{
    MarkReportRowDeleted(WasteReportTable(), report.Id);
}

// ================================================================ section I

void TWasteReportDB::ListReportDepartments(const TBdoWasteReportPtr &report, TBdoWasteReportDepartmentList &result)
{
    // The result is replaced here but not put into report->departments. The caller does that
    // before asking for section records.
    result = ReadReportRows(ReportDepartmentTable(),
                            QStringLiteral(R"(SELECT * FROM "bdo_waste_report_department" WHERE )"
                                           R"("report_id"=:report_id AND "deleted"=0 ORDER BY "id")"),
                            [&](TFbQuery &q) { q.ParamByName("report_id").SetInteger(IdOf(report)); });
    const TDepartmentList &departments = CachedCompanyDepartments();
    for (const TBdoWasteReportDepartmentPtr &place : result) {
        // The place holds its report weakly, so the caller must keep the report alive. Once it is
        // gone, the proposals for this place's records fail.
        place->report = report;
        // A department missing from the cached list of the company leaves this null, so code using
        // the place has to test it.
        place->department = BeanWithId(departments, IdOf(place->department));
    }
    // One link query runs per place, so a report with 5 places costs 5 more statements.
    for (const TBdoWasteReportDepartmentPtr &place : result)
        ReadPkdLinks(*place);
}

// Cannot use StoreReportRow alone, since the links must follow the row. The steps belong together:
// a failure between the delete and the last insert leaves links missing unless the caller's
// transaction is rolled back.
void TWasteReportDB::StoreReportDepartment(const TBdoWasteReportDepartmentPtr &place)
{
    TFbQuery &q = *UpdateQuery();
    if (place->Id <= 0) {
        // WritePkdLinks below reads place->Id, so it relies on the insert having put the new id
        // into the bean. A new place has no old links to remove.
        InsertBean(ReportDepartmentTable(), q, place);
    } else {
        UpdateBean(ReportDepartmentTable(), q, *place);
        // Replacing beats comparing: with links 3 and 8 stored and a list of 8 and 11, both old
        // rows go and two new ones are inserted. An empty list simply clears the links.
        q.SetSQL(QStringLiteral(
            R"(DELETE FROM "bdo_waste_report_department_pkd" WHERE "report_department_id"=:report_department_id)"));
        q.ParamByName("report_department_id").SetInteger(place->Id);
        q.ExecSQL();
    }
    WritePkdLinks(*place);
}

// Section records of the place are not touched, yet they disappear from the section lists because
// ReadSectionRecords also asks for a live place.
void TWasteReportDB::DeleteReportDepartment(const TBdoWasteReportDepartment &place)
{
    MarkReportRowDeleted(ReportDepartmentTable(), place.Id);
}

// ================================================================ section XI

void TWasteReportDB::ListSectionXIDepartments(const TBdoWasteReport &report,
                                              TBdoWasteReportDepartmentSection11List &result)
{
    result = ReadSectionRecords(SectionXITable(), report);
    // The place of service, with the lists its editor chooses from.
    TAdmDB adm;
    // Units are resolved from the top down, because the poviat is looked up within its voivodship
    // and the commune within its poviat. Changing the order would pass an unresolved parent to the
    // next lookup.
    for (const TBdoWasteReportDepartmentSection11Ptr &record : result) {
        TBdoWasteReportDepartmentSection11 &r = *record;
        if (IdOf(r.voivodship) != 0)
            r.voivodship = ResolvedUnit(adm.VoivodshipById(r.voivodship->Id), r.voivodship);
        // A chosen poviat is resolved by its id. When none is chosen but the voivodship is known,
        // its poviats are loaded so that the editor has something to offer. A record with neither
        // loads nothing.
        if (IdOf(r.poviat) != 0)
            r.poviat = ResolvedUnit(adm.PoviatById(r.poviat->Id, r.voivodship), r.poviat);
        else if (r.voivodship)
            adm.LoadPoviats(*r.voivodship);
        // The same choice one level down, using the poviat as settled just above. A voivodship
        // without a poviat therefore loads poviats but no communes.
        if (IdOf(r.commune) != 0)
            r.commune = ResolvedUnit(adm.CommuneById(r.commune->Id, r.poviat), r.commune);
        else if (r.poviat)
            adm.LoadCommunes(*r.poviat);
    }
}

void TWasteReportDB::StoreSectionXIDepartment(const TBdoWasteReportDepartmentSection11Ptr &record)
{
    StoreReportRow(SectionXITable(), record);
}

// The produced rows stay live in their table; they are reached through their record, which is no
// longer listed.
void TWasteReportDB::DeleteSectionXIDepartment(const TBdoWasteReportDepartmentSection11 &record)
{
    MarkReportRowDeleted(SectionXITable(), record.Id);
}

void TWasteReportDB::ListSectionXIProduced(const TBdoWasteReportDepartmentSection11Ptr &record,
                                           TBdoWasteReportSection11ProducedList &result)
{
    // Each call makes new row beans, so unsaved changes in rows from an earlier call are not
    // carried over.
    result = ReadRecordRows(ProducedTable(), "section_xi_department_id", record,
                            &TBdoWasteReportSection11Produced::section_xi_department);
}

void TWasteReportDB::StoreSectionXIProduced(const TBdoWasteReportSection11ProducedPtr &row)
{
    StoreReportRow(ProducedTable(), row);
}

void TWasteReportDB::DeleteSectionXIProduced(const TBdoWasteReportSection11Produced &row)
{
    MarkReportRowDeleted(ProducedTable(), row.Id);
}

// ================================================================ section XII

void TWasteReportDB::ListSectionXIIDepartments(const TBdoWasteReport &report,
                                               TBdoWasteReportDepartmentSection12List &result)
{
    result = ReadSectionRecords(SectionXIITable(), report);
}

void TWasteReportDB::StoreSectionXIIDepartment(const TBdoWasteReportDepartmentSection12Ptr &record)
{
    StoreReportRow(SectionXIITable(), record);
}

void TWasteReportDB::DeleteSectionXIIDepartment(const TBdoWasteReportDepartmentSection12 &record)
{
    MarkReportRowDeleted(SectionXIITable(), record.Id);
}

void TWasteReportDB::ListSectionXIICollected(const TBdoWasteReportDepartmentSection12Ptr &record,
                                             TBdoWasteReportSection12CollectedList &result)
{
    result = ReadRecordRows(CollectedTable(), "section_xii_department_id", record,
                            &TBdoWasteReportSection12Collected::section_xii_department);
}

void TWasteReportDB::StoreSectionXIICollected(const TBdoWasteReportSection12CollectedPtr &row)
{
    StoreReportRow(CollectedTable(), row);
}

// ================================================================ PKD codes

void TWasteReportDB::ListPkd(const TBdoPkdList &cached, TBdoPkdList &result)
{
    // These beans hold the fresh values and are kept apart from the list being merged, since the
    // merge may swap that list's entries for cached beans with old texts.
    TBdoPkdList rows =
        ReadReportRows(PkdTable(), QStringLiteral(R"(SELECT * FROM "bdo_pkd" ORDER BY "id")"), [](TFbQuery &) {});
    // Beans with just an id, in the order of rows, so the two lists can be walked by one index
    // later.
    TBdoPkdList list;
    list.reserve(rows.size());
    for (const TBdoPkdPtr &row : rows) {
        auto bean = std::make_shared<TBdoPkd>();
        bean->Id = row->Id;
        list.push_back(bean);
    }
    // The copy is sorted so that the caller's list keeps its order; the beans themselves are
    // shared. With cached ids 2 and 5 and stored ids 2 and 7, the list becomes the cached bean 2
    // and a new bean 7, and 5 falls out.
    TBdoPkdList source = cached;
    OrderBeansById(source);
    MergeBeanListsById(source, list);
    // Depends on the merge keeping length and order, so that entry i still has the id of rows[i].
    // Writing through the pointers also updates the beans that other holders of the cached list
    // see.
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i]->symbol = rows[i]->symbol;
        list[i]->description = rows[i]->description;
    }
    // Assigned last, so the same list may be passed as cached and result.
    result = std::move(list);
}

// Inserts without looking at the id, so it is meant for a code the table does not hold yet; an
// existing code is not updated by it.
void TWasteReportDB::StorePkd(const TBdoPkd &pkd)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(PkdTable().InsertSql());
    PkdTable().Bind(q, pkd);
    q.ExecSQL();
}
