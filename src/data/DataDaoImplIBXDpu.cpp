// The general object: DPU documents, their lines, the lines proposed from the
// transfer cards and the lists of documents still missing.

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "DataDaoImplIBX.h"

#include "AppErrors.h"
#include "BeanTable.h"
#include "BeansUtils.h"
#include "ContrahentDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DocumentRows.h"
#include "FbClient.h"
#include "MappedTables.h"
#include "ProgramUtils.h"

#include <QFile>
#include <QSet>

// Resources of a static library are registered by name, outside any namespace.
static void InitDpuQueryResources()
{
    // Has to run before the first built-in statement is opened; DpuQueryText calls it ahead of
    // each read, so its callers need not think of it.
    Q_INIT_RESOURCE(data_resources);
}

namespace {

const TBeanTable<TDpu> &DpuTable()
{
    using T = TBeanTable<TDpu>;
    // Department and period are fixed by the insert. An update writes the rest, so a document is
    // read with GetDpu before it is edited: the list read refreshes only five of these fields on a
    // cached document.
    static const T table("dpu", {
                                    T::Key<&TDpu::Id>("id"),
                                    T::Column<&TDpu::dpu_number>("dpu_number"),
                                    T::Column<&TDpu::dpu_type>("dpu_type"),
                                    T::Column<&TDpu::date>("date"),
                                    T::Column<&TDpu::producer>("producer_id"),
                                    T::Column<&TDpu::recycler>("recycler_id"),
                                    T::Column<&TDpu::collector>("collector_id"),
                                    T::Column<&TDpu::month>("month"),
                                    T::Column<&TDpu::department>("department_id", bcfInsertOnly),
                                    T::Column<&TDpu::period>("period_id", bcfInsertOnly),
                                    T::Column<&TDpu::user>("user_id"),
                                    T::Column<&TDpu::voivodship>("voivodship_id"),
                                    T::Column<&TDpu::person>("person_id"),
                                    T::Column<&TDpu::recycler_dep>("recycler_dep_id"),
                                    T::Column<&TDpu::collector_dep>("collector_dep_id"),
                                });
    return table;
}

const TBeanTable<TDpuElement> &DpuElementTable()
{
    using T = TBeanTable<TDpuElement>;
    // kpo_el_id is written by the insert alone. That is what lets GetDpu drop the reference from
    // the lines it reads: updating such a line leaves the stored id, which CoveredIds needs,
    // untouched.
    static const T table("dpu_element", {
                                            T::Key<&TDpuElement::Id>("id"),
                                            T::Column<&TDpuElement::dpu>("dpu_id", bcfInsertOnly),
                                            T::Column<&TDpuElement::kpo>("kpo_id"),
                                            T::Column<&TDpuElement::kpo_number>("kpo_number"),
                                            T::Column<&TDpuElement::bag_monthly>("bag_monthly"),
                                            T::Column<&TDpuElement::bag_date>("bag_date"),
                                            T::Column<&TDpuElement::bag_month>("bag_month"),
                                            T::Column<&TDpuElement::wastecode>("wastecode_id"),
                                            T::Column<&TDpuElement::kpo_monthly>("kpo_monthly"),
                                            T::Column<&TDpuElement::kpo_date>("kpo_date"),
                                            T::Column<&TDpuElement::kpo_month>("kpo_month"),
                                            T::Column<&TDpuElement::mass>("mass"),
                                            T::Column<&TDpuElement::disposal_monthly>("disposal_monthly"),
                                            T::Column<&TDpuElement::disposal_date>("disposal_date"),
                                            T::Column<&TDpuElement::disposal_month>("disposal_month"),
                                            T::Column<&TDpuElement::contrah_dep>("contrah_dep_id"),
                                            T::Column<&TDpuElement::kpo_el>("kpo_el_id", bcfInsertOnly),
                                        });
    return table;
}

// One of the program's built-in statements.
QString DpuQueryText(const char *name)
{
    InitDpuQueryResources();
    // The name is the last part of the resource path, for example :/rcdata/GET_DPU_FROM_KEO. A
    // missing resource throws instead of giving an empty statement.
    QFile file(QStringLiteral(":/rcdata/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw EAppError(QStringLiteral("Brak wbudowanego zapytania %1.").arg(QLatin1String(name)));
    return QString::fromUtf8(file.readAll());
}

// An id of 0 means no reference, and beans not stored yet also have 0. Answering null before the
// search keeps a missing reference from matching such a bean.
template <typename T> std::shared_ptr<T> FindById(const std::vector<std::shared_ptr<T>> &list, int id)
{
    return id > 0 ? BeanWithId(list, id) : nullptr;
}

// Looks only among the departments the contractor holds in memory and runs no query, so a
// contractor that has not been read whole may give null for a valid id.
TContrahentDepPtr DepartmentOf(const TContrahentPtr &contrahent, int id)
{
    return contrahent ? FindById(contrahent->departments, id) : nullptr;
}

// The cached contractor, read whole when it is not yet.
TContrahentPtr LoadedContrahent(TDataDaoImplIBX &dao, int id)
{
    // Null comes back both for no reference and for an id the cached contractors lack. Callers
    // that must tell the two apart wrap the result in OrPlaceholder.
    if (id <= 0)
        return nullptr;
    TContrahentPtr contrahent = dao.LookupContrahent(id);
    if (contrahent && !contrahent->Loaded)
        LoadContrahentWhole(contrahent);
    return contrahent;
}

// The ids a live line of a live document of the month names in the column.
QSet<int> CoveredIds(const char *column, int month)
{
    // Department and period come from the working context, not from the caller. The
    // missing-document lists compare their candidate rows with this set to leave out what a
    // document of the month already names.
    const TWorkingContext &context = WorkingContext();
    QSet<int> ids;
    TPooledQuery q;
    // The column is this file's own text, never outside input.
    q->SetSQL(QStringLiteral("SELECT dpu_el.\"%1\" AS covered_id FROM \"dpu\" AS dpu LEFT JOIN \"dpu_element\" AS "
                             "dpu_el ON dpu_el.\"dpu_id\" = dpu.\"id\" AND dpu_el.\"deleted\" = 0 WHERE "
                             "dpu.\"deleted\" = 0 AND dpu.\"department_id\" = :department_id AND dpu.\"period_id\" = "
                             ":period_id AND dpu.\"month\" = :el_month")
                  .arg(QLatin1String(column)));
    q->ParamByName("department_id").SetInteger(context.CurrentDepartment ? context.CurrentDepartment->Id : 0);
    q->ParamByName("period_id").SetInteger(context.CurrentPeriod ? context.CurrentPeriod->Id : 0);
    q->ParamByName("el_month").SetInteger(month);
    q->Open();
    for (; !q->Eof(); q->Next())
        ids.insert(q->FieldByName("covered_id").AsInteger());
    // A document without live lines, or a line with nothing in the column, gives NULL, which is
    // read as 0. The rows 31, NULL and 44 thus leave the set {31, 44}, and a candidate without an
    // id does not count as covered.
    ids.remove(0);
    return ids;
}

// The missing-document lists start with periods of the year 2014: 2013 gives false and 2014 true.
// Without a current period there is nothing to list.
bool DpuListsApply()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period && PeriodYear(*period) > 2013;
}

// A row of the missing-document queries.
struct TDpuSourceRow
{
    int kpoId = 0;
    // Stays 0 for rows of whole cards; only the transfer query supplies it.
    int kpoElId = 0;
    double mass = 0;
    int producerId = 0;
    int voivodshipId = 0;
    int collectorId = 0;
};

// A row of the hospital queries.
struct TDpuHospitalRow
{
    // One row becomes one proposed line; the first four ids tell which document it belongs to, and
    // the rest describes the line.
    int producerId = 0;
    int voivodshipId = 0;
    int collectorId = 0;
    int collectorDepId = 0;
    int wastecodeId = 0;
    QDate bagDate;
    QDate kpoDate;
    QDate procDate;
    int producerDepId = 0;
    QString kpoNumber;
    double mass = 0;
    int kpoId = 0;
    int kpoElId = 0;
};

// Serves both missing-document queries, which share all columns read here but one: partial says
// that the statement also selects kpo_el_id, a field that is not asked for otherwise. The rows are
// copied out so that the query is given back before the caller looks up contractors.
std::vector<TDpuSourceRow> ReadDpuSourceRows(const char *query, int month, bool partial)
{
    const TWorkingContext &context = WorkingContext();
    std::vector<TDpuSourceRow> rows;
    TPooledQuery q;
    q->SetSQL(DpuQueryText(query));
    q->ParamByName("department_id").SetInteger(context.CurrentDepartment ? context.CurrentDepartment->Id : 0);
    q->ParamByName("period_id").SetInteger(context.CurrentPeriod ? context.CurrentPeriod->Id : 0);
    q->ParamByName("el_month").SetInteger(month);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        TDpuSourceRow row;
        row.kpoId = q->FieldByName("kpo_id").AsInteger();
        if (partial)
            row.kpoElId = q->FieldByName("kpo_el_id").AsInteger();
        row.mass = q->FieldByName("mass").AsDouble();
        row.producerId = q->FieldByName("producer_id").AsInteger();
        row.voivodshipId = q->FieldByName("voivodship_id").AsInteger();
        row.collectorId = q->FieldByName("collector_id").AsInteger();
        rows.push_back(row);
    }
    return rows;
}

// The hospital statements name their parameters and columns differently from the plain ones: the
// department is dep_id here and the voivodship producer_voi_id. kpo_el_id is read from both, so no
// switch is needed as in ReadDpuSourceRows.
std::vector<TDpuHospitalRow> ReadDpuHospitalRows(const char *query, int month)
{
    const TWorkingContext &context = WorkingContext();
    std::vector<TDpuHospitalRow> rows;
    TPooledQuery q;
    q->SetSQL(DpuQueryText(query));
    q->ParamByName("dep_id").SetInteger(context.CurrentDepartment ? context.CurrentDepartment->Id : 0);
    q->ParamByName("period_id").SetInteger(context.CurrentPeriod ? context.CurrentPeriod->Id : 0);
    q->ParamByName("el_month").SetInteger(month);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        TDpuHospitalRow row;
        row.producerId = q->FieldByName("producer_id").AsInteger();
        row.voivodshipId = q->FieldByName("producer_voi_id").AsInteger();
        row.collectorId = q->FieldByName("collector_id").AsInteger();
        row.collectorDepId = q->FieldByName("collector_dep_id").AsInteger();
        row.wastecodeId = q->FieldByName("dpu_el_wastecode_id").AsInteger();
        row.bagDate = q->FieldByName("dpu_el_bag_date").AsDate();
        row.kpoDate = q->FieldByName("dpu_el_kpo_date").AsDate();
        row.procDate = q->FieldByName("dpu_el_proc_date").AsDate();
        row.producerDepId = q->FieldByName("dpu_el_producer_dep_id").AsInteger();
        row.kpoNumber = q->FieldByName("dpu_el_kpo_number").AsString();
        row.mass = q->FieldByName("dpu_el_mass").AsDouble();
        row.kpoId = q->FieldByName("kpo_id").AsInteger();
        row.kpoElId = q->FieldByName("kpo_el_id").AsInteger();
        rows.push_back(row);
    }
    return rows;
}

// The bean found, else one carrying only the id, so that groups of a
// reference no cache holds are still told apart.
template <typename T> std::shared_ptr<T> OrPlaceholder(std::shared_ptr<T> found, int id)
{
    // With collector 58 unknown to the cache, the group gets a bean with Id 58, and the next row
    // for 58 finds that group. A null would not match, and each such row would open a group of its
    // own.
    if (found || id <= 0)
        return found;
    found = std::make_shared<T>();
    found->Id = id;
    return found;
}

} // namespace

TMappedTables DpuMappedTables()
{
    return {MappedTable(DpuTable()), MappedTable(DpuElementTable())};
}

// ================================================================ documents

void TDataDaoImplIBX::GetDpuList(const TDepartment &department, const TPeriod &period, TDpuList &result)
{
    const TDpuList rows = ReadLiveRowsOf(DpuTable(), department.Id, period.Id);
    result = ReuseCachedBeans(rows, CachedList<TDpu>(clkDpus));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TDpu &document = *result[i];
        document.dpu_number = rows[i]->dpu_number.text();
        document.date = rows[i]->date;
        document.month = rows[i]->month;
        document.voivodship = CachedVoivodship(IdOf(rows[i]->voivodship));
        document.producer = ContrahentOrPlaceholder(IdOf(rows[i]->producer));
    }
}

// Reads header and lines with one pooled query and resolves the references after it is given back.
// The order matters: a contractor is set before a department or person is looked for within it. An
// id without a row fills the document from an empty TDpu.
void TDataDaoImplIBX::GetDpu(const TDpuPtr &document)
{
    TDpu row;
    TDpuElementList lines;
    {
        TPooledQuery q;
        q->SetSQL(DpuTable().SelectSql() + QStringLiteral(" WHERE \"id\" = :dpu_id"));
        q->ParamByName("dpu_id").SetInteger(document->Id);
        q->Open();
        if (!q->Eof())
            DpuTable().Read(*q, row);
        q->Close();
        q->SetSQL(DpuElementTable().SelectSql() + QStringLiteral(" WHERE \"dpu_id\"=:dpu_id AND \"deleted\"=0"));
        q->ParamByName("dpu_id").SetInteger(document->Id);
        q->Open();
        DpuElementTable().ReadAll(*q, lines);
    }
    document->dpu_number = row.dpu_number.text();
    document->date = row.date;
    document->month = row.month;
    document->producer = ContrahentOrPlaceholder(IdOf(row.producer));
    document->dpu_type = row.dpu_type;
    document->voivodship = CachedVoivodship(IdOf(row.voivodship));

    const int collectorId = IdOf(row.collector);
    document->collector = collectorId != 0 ? LoadedContrahent(*this, collectorId) : nullptr;
    document->collector_dep = DepartmentOf(document->collector, IdOf(row.collector_dep));

    const int personId = IdOf(row.person);
    document->person = nullptr;
    // The type decides whose people the person's id is looked up among. For type 1 they are the
    // recycler's, which is why the recycler is read whole first; for other types they are those of
    // the current company or department.
    if (row.dpu_type == 1) {
        document->recycler = LoadedContrahent(*this, IdOf(row.recycler));
        if (document->recycler)
            document->person = FindById(document->recycler->persons, personId);
        document->recycler_dep = DepartmentOf(document->recycler, IdOf(row.recycler_dep));
    } else {
        const TWorkingContext &context = WorkingContext();
        if (context.CurrentCompany)
            document->person = FindById(context.CurrentCompany->persons, personId);
        // The department's persons are tried only when the company gave no match; with neither,
        // the document is left without a person.
        if (!document->person && context.CurrentDepartment)
            document->person = FindById(context.CurrentDepartment->persons, personId);
        document->recycler_dep = nullptr;
    }

    for (const auto &line : lines) {
        line->dpu = document;
        line->kpo = IdOf(line->kpo) > 0 ? LookupKpo(line->kpo->Id) : nullptr;
        line->wastecode = CachedWasteCode(IdOf(line->wastecode));
        line->contrah_dep = DepartmentOf(document->producer, IdOf(line->contrah_dep));
        line->kpo_el = nullptr; // written once, never read back
    }
    document->elements = std::move(lines);
}

void TDataDaoImplIBX::SaveDpu(const TDpuPtr &document)
{
    TFbQuery &q = *m_updateQuery;
    // The document and its lines are one write: never a document without its lines.
    RunInRunningOrOwnWrite([&] {
        // The document comes first because a new one gets its id here, and the lines bind that id
        // as dpu_id.
        if (document->Id == 0)
            InsertLiveRow(DpuTable(), q, document);
        else
            UpdateBean(DpuTable(), q, *document);
        for (const auto &line : document->elements) {
            line->dpu = document;
            if (line->Deleted) {
                // A line added and removed again before a save has no row to flag.
                if (line->Id <= 0)
                    continue;
                // The reads ask for deleted = 0, so -1 hides the line. It stays in elements and is
                // flagged again by a later save, which changes nothing.
                q.SetSQL(QStringLiteral("UPDATE \"dpu_element\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
                q.ParamByName("id").SetInteger(line->Id);
                q.ExecSQL();
            } else if (line->Id <= 0) {
                InsertLiveRow(DpuElementTable(), q, line);
            } else {
                UpdateBean(DpuElementTable(), q, *line);
            }
        }
    });
    // Flags are cleared only after the whole write, so one refused line leaves document and lines
    // marked as modified.
    document->Modified = false;
    for (const auto &line : document->elements)
        line->Modified = false;
}

// Only the document is named here. CoveredIds asks for a live document as well as a live line, so
// the cards of a deleted document can come back into the missing-document lists.
void TDataDaoImplIBX::DeleteDpu(int documentId)
{
    DeleteByFlag("dpu", documentId);
}

// ================================================================ proposals and missing documents

void TDataDaoImplIBX::GetDpuElementsFromKeo(int dpuType, int month, const TDpu &document,
                                            const TContrahentDepPtr &collectorDep, const TContrahentPtr &collector,
                                            const TVoivodshipPtr &voivodship, const TContrahentPtr &producer,
                                            TAvaiableDpuElementList &result)
{
    // Rows are held here until the query is given back, because GetKpo below may need a query of
    // its own.
    struct TRow
    {
        int kpoId;
        bool monthly;
        QDate date;
        int producerDepId;
    };
    std::vector<TRow> rows;
    const TWorkingContext &context = WorkingContext();
    {
        TPooledQuery q;
        q->SetSQL(DpuQueryText("GET_DPU_FROM_KEO"));
        q->ParamByName("dpu_type").SetInteger(dpuType);
        q->ParamByName("period_id").SetInteger(context.CurrentPeriod ? context.CurrentPeriod->Id : 0);
        q->ParamByName("department_id").SetInteger(context.CurrentDepartment ? context.CurrentDepartment->Id : 0);
        q->ParamByName("month").SetInteger(month);
        q->ParamByName("voivodship_id").SetInteger(IdOf(voivodship));
        q->ParamByName("producer_id").SetInteger(IdOf(producer));
        q->ParamByName("collector_id").SetInteger(IdOf(collector));
        q->ParamByName("collector_dep_id").SetInteger(IdOf(collectorDep));
        q->ParamByName("dpu_id").SetInteger(document.Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            rows.push_back({q->FieldByName("kpo_id").AsInteger(), q->FieldByName("kpo_monthly").AsInteger() != 0,
                            q->FieldByName("element_date").AsDate(), q->FieldByName("producer_dep_id").AsInteger()});
    }
    const QString monthName = MonthNameOfNumber(month);
    const int year = context.CurrentPeriod ? PeriodYear(*context.CurrentPeriod) : 0;
    // For month 3 of a 2015 period this is 1 March 2015. Without a current period the year is 0,
    // which QDate treats as invalid, so the proposed dates are invalid too.
    const QDate firstDay(year, month, 1);
    result.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto line = std::make_shared<TAvaiableDpuElement>();
        // A number within this result, counted from 0, not an id from the database.
        line->Id = int(i);
        line->kpo = LookupKpo(rows[i].kpoId);
        // A card the cached list does not hold (not loaded yet) is read whole.
        if (!line->kpo && rows[i].kpoId > 0) {
            line->kpo = std::make_shared<TKpo>();
            line->kpo->Id = rows[i].kpoId;
            GetKpo(line->kpo);
        }
        // A row without a card still gives a line, only without number, waste code and mass.
        if (line->kpo) {
            line->kpo_number = line->kpo->number.text();
            line->wastecode = line->kpo->wastecode;
            line->mass = line->kpo->mass;
        }
        line->kpo_date = rows[i].date;
        line->kpo_monthly = rows[i].monthly;
        line->kpo_month = monthName;
        // Bag and disposal are proposed as monthly, dated the first day of the month; only the
        // card's own date and monthly flag come from the query.
        line->bag_monthly = true;
        line->disposal_monthly = true;
        line->bag_date = firstDay;
        line->disposal_date = firstDay;
        line->bag_month = monthName;
        line->disposal_month = monthName;
        line->contrah_dep = DepartmentOf(producer, rows[i].producerDepId);
        line->Deleted = false;
        result.push_back(std::move(line));
    }
}

// Lists the documents still to be made for a month, one group for each producer, voivodship and
// collector, from two sources: whole cards and single transfers of cards. Each source is filtered
// by its own covered ids, then both add to the same groups.
void TDataDaoImplIBX::GetDpuToBeSetList(int month, TDpuToBeSetList &result)
{
    result.clear();
    if (!DpuListsApply())
        return;
    const QSet<int> coveredCards = CoveredIds("kpo_id", month);
    const std::vector<TDpuSourceRow> cards = ReadDpuSourceRows("GET_DPU_TO_BE_SET_KPO", month, false);
    const QSet<int> coveredTransfers = CoveredIds("kpo_el_id", month);
    const std::vector<TDpuSourceRow> transfers = ReadDpuSourceRows("GET_DPU_TO_BE_SET_KPO_ELEMENTS", month, true);

    // The cards each group has counted, so a monthly card counts once.
    std::vector<QSet<int>> counted;
    // Finds the row's group or opens one, and returns its index rather than the group, because
    // counted runs parallel to result: both grow together, so counted[i] belongs to result[i].
    auto groupOf = [&](const TDpuSourceRow &row) -> std::size_t {
        for (std::size_t i = 0; i < result.size(); ++i) {
            const TDpuToBeSet &group = *result[i];
            if (IdOf(group.producer) == row.producerId && IdOf(group.voivodship) == row.voivodshipId &&
                IdOf(group.collector) == row.collectorId)
                return i;
        }
        auto group = std::make_shared<TDpuToBeSet>();
        group->Id = int(result.size()) + 1;
        group->month = month;
        group->producer = OrPlaceholder(LookupContrahent(row.producerId), row.producerId);
        group->voivodship = OrPlaceholder(CachedVoivodship(row.voivodshipId), row.voivodshipId);
        group->collector =
            row.collectorId > 0 ? OrPlaceholder(LookupContrahent(row.collectorId), row.collectorId) : nullptr;
        result.push_back(group);
        counted.emplace_back();
        return result.size() - 1;
    };
    for (const TDpuSourceRow &row : cards) {
        if (coveredCards.contains(row.kpoId))
            continue;
        TDpuToBeSet &group = *result[groupOf(row)];
        group.kpo_count += 1;
        group.mass += row.mass;
    }
    for (const TDpuSourceRow &row : transfers) {
        if (coveredTransfers.contains(row.kpoElId))
            continue;
        const std::size_t i = groupOf(row);
        result[i]->mass += row.mass;
        // Mass adds up over all uncovered transfers, the card count does not. Transfers of 2.5 and
        // 1.5 from card 31 give a mass of 4.0 and a count of 1; if the first is covered, the mass
        // is 1.5 and the count still 1.
        if (!counted[i].contains(row.kpoId)) {
            counted[i].insert(row.kpoId);
            result[i]->kpo_count += 1;
        }
    }
}

// Works like GetDpuToBeSetList, but the groups are split by the collector's department as well,
// and each carries ready lines instead of a count and a total.
void TDataDaoImplIBX::GetDpuToBeSetSzpitalList(int month, TDpuToBeSetccSzpitalList &result)
{
    result.clear();
    if (!DpuListsApply())
        return;
    const QSet<int> coveredCards = CoveredIds("kpo_id", month);
    const std::vector<TDpuHospitalRow> cards = ReadDpuHospitalRows("GET_DPU_TO_BE_SET_KPO_CCSZPITAL", month);
    const QSet<int> coveredTransfers = CoveredIds("kpo_el_id", month);
    const std::vector<TDpuHospitalRow> transfers =
        ReadDpuHospitalRows("GET_DPU_TO_BE_SET_KPO_ELEMENTS_CCSZPITAL", month);

    auto add = [&](const TDpuHospitalRow &row) {
        TDpuToBeSetccSzpitalPtr group;
        for (const auto &candidate : result)
            if (IdOf(candidate->producer) == row.producerId && IdOf(candidate->voivodship) == row.voivodshipId &&
                IdOf(candidate->collector) == row.collectorId && IdOf(candidate->collector_dep) == row.collectorDepId) {
                group = candidate;
                break;
            }
        if (!group) {
            group = std::make_shared<TDpuToBeSetccSzpital>();
            group->Id = NextTempBeanId(result);
            group->month = month;
            // Producer and collector are read whole, as their departments are searched here and
            // for each line. The collector therefore has to come before collector_dep.
            group->producer = OrPlaceholder(LoadedContrahent(*this, row.producerId), row.producerId);
            group->collector = OrPlaceholder(LoadedContrahent(*this, row.collectorId), row.collectorId);
            group->collector_dep =
                OrPlaceholder(DepartmentOf(group->collector, row.collectorDepId), row.collectorDepId);
            group->voivodship = OrPlaceholder(CachedVoivodship(row.voivodshipId), row.voivodshipId);
            result.push_back(group);
        }
        auto line = std::make_shared<TDpuElement>();
        line->Id = NextTempBeanId(group->elements);
        line->kpo_number = row.kpoNumber;
        line->bag_date = row.bagDate;
        line->wastecode = CachedWasteCode(row.wastecodeId);
        line->mass = row.mass;
        line->kpo_date = row.kpoDate;
        line->disposal_date = row.procDate;
        // The card is given by id alone, without a lookup: the number, dates and mass come from
        // the row, and the id is what an insert stores in kpo_id.
        line->kpo = std::make_shared<TKpo>();
        line->kpo->Id = row.kpoId;
        // Set for a row that names a transfer. Once stored in kpo_el_id, this id is what
        // CoveredIds finds, and the transfer is no longer proposed.
        if (row.kpoElId > 0) {
            line->kpo_el = std::make_shared<TKpoElement>();
            line->kpo_el->Id = row.kpoElId;
        }
        line->contrah_dep = DepartmentOf(group->producer, row.producerDepId);
        group->elements.push_back(std::move(line));
    };
    for (const TDpuHospitalRow &row : cards)
        if (!coveredCards.contains(row.kpoId))
            add(row);
    // Compared by transfer rather than by card, so one covered transfer does not hide the others
    // of the same card.
    for (const TDpuHospitalRow &row : transfers)
        if (!coveredTransfers.contains(row.kpoElId))
            add(row);
}
