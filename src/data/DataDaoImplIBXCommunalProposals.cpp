// The general object: the waste lines of a communal report proposed from the
// communal register cards (what was collected, given away, moved and processed).

#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataDaoImplIBX.h"

#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "SlowdownProbe.h"

#include <map>
#include <tuple>

namespace {

// What a register entry stands for in the report.
enum TProposalKind {
    pkCollected = 0, // collected from properties or taken in at the collection point
    pkGiven = 1,     // handed over on a transfer card (and, in 2016, processed in an own installation)
    pkMoved = 2,     // moved to an own department's installation
    pkMovedOut = 3   // moved to an own department
};

// One group of the fill's read.
struct TProposalRow
{
    int kind = 0;
    int wastecodeId = 0;
    int cardDepartmentId = 0;
    int communeType = 0; // the entry's part of the commune, for 20 03 01 only
    int contrahentId = 0;
    int contrahentDepId = 0;
    int recyclingMethodId = 0;
    int disposalMethodId = 0;
    int departmentId = 0;
    int plantId = 0;
    double mass = 0;

    auto Key() const
    {
        return std::make_tuple(kind, wastecodeId, communeType, contrahentId, contrahentDepId, recyclingMethodId,
                               disposalMethodId, departmentId, plantId);
    }
};

// What the read covers.
struct TProposalScope
{
    int communeId = 0;
    int companyId = 0;    // all departments of the company, or
    int departmentId = 0; // the one department
    int keoType = 0;      // the communal card kind
    int communeKind = 2;  // 0 inhabited, 1 uninhabited, 2 all; anything else matches nothing
    int movesKind = 2;    // the same for the moves inside the company
    QDateTime from;
    QDateTime to; // exclusive: the day after the range's last day
};

// The condition on the kind of property; `column` names where an entry holds it.
QString CommuneKindCondition(int kind, const char *column, const char *parameter)
{
    if (kind < 2)
        return QStringLiteral(" AND ") + QLatin1String(column) + QStringLiteral(" = :") + QLatin1String(parameter);
    if (kind != 2)
        return QStringLiteral(" AND 1 = 0");
    return {};
}

const char *const GivenCommuneKind = "CASE WHEN k_e.\"type\" IN (7, 8) THEN ce.\"commune_kind\" ELSE "
                                     "k_e.\"commune_kind\" END";

// Every entry of the commune's cards in the range, read once and grouped by
// what it stands for; the commune entries of the cards' departments are
// applied afterwards (ApplyCommuneEntries), so that no entry is read twice.
std::vector<TProposalRow> ReadRegisterGroups(const TProposalScope &scope, bool rule2016)
{
    QString kind, area, columns, joins, types;
    if (rule2016) {
        kind = QStringLiteral("CASE WHEN k_e.\"type\" IN (9, 10, 12) THEN 0 ELSE 1 END");
        area = QStringLiteral("CASE WHEN k_e.\"type\" = 7 THEN ce.\"commune_type\" ELSE k_e.\"commune_type\" END");
        columns = QStringLiteral(
            "CASE WHEN k_e.\"type\" IN (7, 13) THEN kpo.\"contrahent_id\" END AS contrahent_id, "
            "CASE WHEN k_e.\"type\" IN (7, 13) THEN kpo.\"contrah_dep_id\" END AS contrahent_dep_id, "
            "CASE WHEN k_e.\"type\" = 16 THEN k_e.\"recycling_method_id\" END AS recycling_method_id, "
            "CASE WHEN k_e.\"type\" = 16 THEN k_e.\"disposal_method_id\" END AS disposal_method_id, "
            "CASE WHEN k_e.\"type\" = 16 THEN pl.\"department_id\" END AS department_id, "
            "CASE WHEN k_e.\"type\" = 16 THEN k_e.\"plant_id\" END AS plant_id, "
            "CASE k_e.\"type\" WHEN 10 THEN k_e.\"community_mass\" WHEN 9 THEN k_e.\"received_mass\" WHEN 12 THEN "
            "k_e.\"received_mass\" WHEN 7 THEN ce.\"mass\" WHEN 13 THEN k_e.\"given_mass\" ELSE k_e.\"manage_mass\" "
            "END AS mass");
        joins = QStringLiteral("LEFT JOIN \"plant\" AS pl ON pl.\"id\" = k_e.\"plant_id\" AND k_e.\"type\" = 16 ");
        types = QStringLiteral("((k_e.\"type\" IN (9, 10, 12)") +
                CommuneKindCondition(scope.communeKind, "k_e.\"commune_kind\"", "commune_kind") +
                QStringLiteral(") OR ((k_e.\"type\" IN (7, 13) OR (k_e.\"type\" = 16 AND "
                               "COALESCE(k_e.\"collected_from\", 0) = 0))") +
                CommuneKindCondition(scope.communeKind, GivenCommuneKind, "commune_kind") + QStringLiteral("))");
    } else {
        kind = QStringLiteral("CASE WHEN k_e.\"type\" IN (9, 10, 12) THEN 0 WHEN k_e.\"type\" IN (7, 8, 13) THEN 1 "
                              "WHEN k_e.\"type\" = 19 THEN 2 ELSE 3 END");
        area = QStringLiteral("CASE WHEN k_e.\"type\" IN (7, 8) THEN ce.\"commune_type\" WHEN k_e.\"type\" = 14 "
                              "THEN 0 ELSE k_e.\"commune_type\" END");
        columns = QStringLiteral(
            "CASE WHEN k_e.\"type\" IN (7, 8, 13) THEN kpo.\"contrahent_id\" END AS contrahent_id, "
            "CASE WHEN k_e.\"type\" IN (7, 8, 13) THEN kpo.\"contrah_dep_id\" END AS contrahent_dep_id, "
            "CASE WHEN k_e.\"type\" IN (7, 8, 13) THEN k_e.\"recycling_method_id\" END AS recycling_method_id, "
            "0 AS disposal_method_id, "
            "CASE WHEN k_e.\"type\" IN (14, 19) THEN k_e.\"department_id\" END AS department_id, "
            "CASE WHEN k_e.\"type\" = 19 THEN k_e.\"plant_id\" END AS plant_id, "
            "CASE WHEN k_e.\"type\" = 10 THEN k_e.\"community_mass\" WHEN k_e.\"type\" IN (9, 12) THEN "
            "k_e.\"received_mass\" WHEN k_e.\"type\" IN (7, 8) THEN ce.\"mass\" ELSE k_e.\"given_mass\" END AS mass");
        types = QStringLiteral("((k_e.\"type\" IN (9, 10, 12)") +
                CommuneKindCondition(scope.communeKind, "k_e.\"commune_kind\"", "commune_kind") +
                QStringLiteral(") OR (k_e.\"type\" IN (7, 8, 13)") +
                CommuneKindCondition(scope.communeKind, GivenCommuneKind, "commune_kind") +
                QStringLiteral(") OR (k_e.\"type\" IN (14, 19) AND keo.\"communal\" = -1") +
                CommuneKindCondition(scope.movesKind, "k_e.\"commune_kind\"", "moves_kind") + QStringLiteral("))");
    }
    const QString sql =
        QStringLiteral("SELECT r.kind, r.wastecode_id, r.card_department_id, r.commune_type, r.contrahent_id, "
                       "r.contrahent_dep_id, r.recycling_method_id, r.disposal_method_id, r.department_id, r.plant_id, "
                       "SUM(r.mass) AS mass FROM (SELECT ") +
        kind +
        QStringLiteral(" AS kind, keo.\"wastecode_id\" AS wastecode_id, keo.\"department_id\" AS card_department_id, "
                       "CASE WHEN wc.\"code\" = '20 03 01' THEN COALESCE(") +
        area + QStringLiteral(", 0) ELSE 0 END AS commune_type, ") + columns +
        QStringLiteral(" FROM \"keo_element\" AS k_e JOIN \"keo\" AS keo ON keo.\"id\" = k_e.\"keo_id\" JOIN "
                       "\"department\" AS dep ON dep.\"id\" = keo.\"department_id\" LEFT JOIN \"wastecode\" AS wc ON "
                       "wc.\"id\" = keo.\"wastecode_id\" LEFT JOIN \"communal_element\" AS ce ON "
                       "ce.\"keo_element_id\" = k_e.\"id\" AND ce.\"deleted\" = 0 AND k_e.\"type\" IN (7, 8) LEFT "
                       "JOIN \"kpo\" AS kpo ON kpo.\"id\" = k_e.\"kpo_id\" ") +
        joins +
        // "+ 0": the entries are reached through their cards; bitmaps of the
        // whole register by date and by the deletion flag cost more than they save.
        QStringLiteral(" WHERE k_e.\"deleted\" + 0 = 0 AND keo.\"deleted\" = 0 AND dep.\"deleted\" = 0 AND "
                       "(dep.\"company_id\" = :company_id OR dep.\"id\" = :department_id) AND keo.\"commune_id\" = "
                       ":commune_id AND keo.\"communal\" <> 0 AND COALESCE(keo.\"communal_keo_type\", 0) = :keo_type "
                       "AND k_e.\"date\" + 0 >= :date_from AND k_e.\"date\" + 0 < :date_to AND ") +
        types +
        QStringLiteral(") AS r WHERE r.mass IS NOT NULL GROUP BY r.kind, r.wastecode_id, r.card_department_id, "
                       "r.commune_type, r.contrahent_id, r.contrahent_dep_id, r.recycling_method_id, "
                       "r.disposal_method_id, r.department_id, r.plant_id");
    TPooledQuery q;
    q->SetSQL(sql);
    // Only the scope that applies is set; the other stays NULL and matches nothing.
    if (scope.companyId > 0)
        q->ParamByName("company_id").SetInteger(scope.companyId);
    else
        q->ParamByName("company_id").SetNull();
    if (scope.companyId > 0)
        q->ParamByName("department_id").SetNull();
    else
        q->ParamByName("department_id").SetInteger(scope.departmentId);
    q->ParamByName("commune_id").SetInteger(scope.communeId);
    q->ParamByName("keo_type").SetInteger(scope.keoType);
    q->ParamByName("date_from").SetDateTime(scope.from);
    q->ParamByName("date_to").SetDateTime(scope.to);
    if (scope.communeKind < 2)
        q->ParamByName("commune_kind").SetInteger(scope.communeKind);
    if (!rule2016 && scope.movesKind < 2)
        q->ParamByName("moves_kind").SetInteger(scope.movesKind);
    q->Open();
    std::vector<TProposalRow> rows;
    for (; !q->Eof(); q->Next()) {
        TProposalRow row;
        row.kind = q->FieldByName("kind").AsInteger();
        row.wastecodeId = q->FieldByName("wastecode_id").AsInteger();
        row.cardDepartmentId = q->FieldByName("card_department_id").AsInteger();
        row.communeType = q->FieldByName("commune_type").AsInteger();
        row.contrahentId = q->FieldByName("contrahent_id").AsInteger();
        row.contrahentDepId = q->FieldByName("contrahent_dep_id").AsInteger();
        row.recyclingMethodId = q->FieldByName("recycling_method_id").AsInteger();
        row.disposalMethodId = q->FieldByName("disposal_method_id").AsInteger();
        row.departmentId = q->FieldByName("department_id").AsInteger();
        row.plantId = q->FieldByName("plant_id").AsInteger();
        row.mass = q->FieldByName("mass").AsDouble();
        rows.push_back(row);
    }
    return rows;
}

// The commune entries of the commune: per department, the kind of commune of
// the report's year and of any year (the entries of a department are one a year).
struct TCommuneEntries
{
    std::map<int, int> ofYear;
    std::map<int, int> ofAnyYear;
};

TCommuneEntries ReadCommuneEntries(int communeId, int periodId)
{
    TCommuneEntries entries;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"department_id\", \"period_id\", \"commune_type\" FROM \"commune_info\" WHERE "
                             "\"commune_id\" = :commune_id AND \"deleted\" = 0"));
    q->ParamByName("commune_id").SetInteger(communeId);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const int department = q->FieldByName("department_id").AsInteger();
        const int type = q->FieldByName("commune_type").AsInteger();
        auto any = entries.ofAnyYear.emplace(department, type).first;
        any->second = std::max(any->second, type);
        if (q->FieldByName("period_id").AsInteger() == periodId)
            entries.ofYear[department] = type;
    }
    return entries;
}

// The groups of entries whose card's department serves the commune, the
// part of the commune kept only for an urban-rural one (type 2), summed
// again over the cards' departments and ordered as the report lists them.
std::vector<TProposalRow> ApplyCommuneEntries(const std::vector<TProposalRow> &groups, const TCommuneEntries &entries,
                                              bool rule2016)
{
    std::map<decltype(TProposalRow().Key()), TProposalRow> merged;
    for (TProposalRow row : groups) {
        const std::map<int, int> &served = row.kind == pkCollected && !rule2016 ? entries.ofYear : entries.ofAnyYear;
        const auto entry = served.find(row.cardDepartmentId);
        // Moves count without an entry; what was collected or handed over needs one.
        if (entry == served.end() && (row.kind == pkCollected || row.kind == pkGiven))
            continue;
        if (entry == served.end() || entry->second != 2)
            row.communeType = 0;
        row.cardDepartmentId = 0;
        auto [it, fresh] = merged.emplace(row.Key(), row);
        if (!fresh)
            it->second.mass += row.mass;
    }
    std::vector<TProposalRow> rows;
    rows.reserve(merged.size());
    for (const auto &[key, row] : merged)
        rows.push_back(row);
    return rows;
}

// Attaches each processing line under the waste line of its code and commune
// type; a new waste line with nothing collected when there is none.
void AttachProcessingLine(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report, int wastecodeId,
                          int communeType, const TCommunalReportEvidenceElementPtr &line)
{
    TCommunalReportEvidencePtr evidence;
    for (const auto &candidate : list)
        if ((candidate->wastecode ? candidate->wastecode->Id : 0) == wastecodeId &&
            candidate->commune_type == communeType) {
            evidence = candidate;
            break;
        }
    if (!evidence) {
        evidence = std::make_shared<TCommunalReportEvidence>();
        evidence->report = report;
        evidence->wastecode = CachedWasteCode(wastecodeId);
        if (!evidence->wastecode && wastecodeId > 0) {
            evidence->wastecode = std::make_shared<TWasteCode>();
            evidence->wastecode->Id = wastecodeId;
        }
        evidence->commune_type = communeType;
        list.push_back(evidence);
    }
    line->evidence = evidence;
    evidence->elements.push_back(line);
}

// The cached bean, else a bean carrying only the id, so that a save of the
// proposal still writes the reference; nil for no id.
template <typename T> std::shared_ptr<T> FoundOrPlaceholder(std::shared_ptr<T> found, int id)
{
    if (found || id <= 0)
        return found;
    auto placeholder = std::make_shared<T>();
    placeholder->Id = id;
    return placeholder;
}

TDepartmentPtr CachedCompanyDepartment(int id)
{
    return FoundOrPlaceholder(BeanWithId(CachedList<TDepartment>(clkDepartments), id), id);
}

} // namespace

void TDataDaoImplIBX::GetCommunalReportWasteMassList(const TCommunalReportPtr &report,
                                                     TCommunalReportEvidenceList &result)
{
    SLOWDOWN_PROBE("GetCommunalReportWasteMassList");
    result.clear();
    const TWorkingContext &context = WorkingContext();
    const TPeriodPtr &period = context.CurrentPeriod;
    if (!period || !report->commune_info)
        return;
    const int year = PeriodYear(*period);
    const bool rule2016 = year == 2016;

    TProposalScope scope;
    scope.communeKind = report->commune_kind;
    {
        // The commune of the report's entry, as stored.
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"commune_id\" FROM \"commune_info\" WHERE \"id\" = :id"));
        q->ParamByName("id").SetInteger(report->commune_info->Id);
        q->Open();
        if (!q->Eof())
            scope.communeId = q->FieldByName("commune_id").AsInteger();
    }
    QDate from = period->date_from, to = period->date_to;
    if (report->report_type == 1) {
        scope.keoType = 1;
    } else {
        scope.keoType = 0;
        if (report->semester == 0)
            to = QDate(year, 6, 30);
        else if (rule2016 || !report->whole_year)
            from = QDate(year, 7, 1);
    }
    if (report->report_type == 1 && !rule2016)
        scope.departmentId = context.CurrentDepartment ? context.CurrentDepartment->Id : 0;
    else
        scope.companyId = context.CurrentCompany ? context.CurrentCompany->Id : 0;
    scope.from = QDateTime(from, QTime(0, 0));
    scope.to = QDateTime(to.addDays(1), QTime(0, 0));

    // The moves inside the company count every kind of property at a collection point.
    scope.movesKind = report->report_type == 1 ? 2 : scope.communeKind;
    const std::vector<TProposalRow> rows = ApplyCommuneEntries(
        ReadRegisterGroups(scope, rule2016), ReadCommuneEntries(scope.communeId, period->Id), rule2016);

    TCommunalReportEvidenceList list;
    for (const TProposalRow &row : rows) {
        if (row.kind != pkCollected)
            continue;
        auto evidence = std::make_shared<TCommunalReportEvidence>();
        evidence->report = report;
        evidence->wastecode = CachedWasteCode(row.wastecodeId);
        if (!evidence->wastecode && row.wastecodeId > 0) {
            evidence->wastecode = std::make_shared<TWasteCode>();
            evidence->wastecode->Id = row.wastecodeId;
        }
        evidence->commune_type = row.communeType;
        evidence->collected_mass = row.mass;
        list.push_back(evidence);
    }

    const auto contractorLine = [this](const TProposalRow &row) {
        auto line = std::make_shared<TCommunalReportEvidenceElement>();
        line->mass = row.mass;
        line->contrahent =
            FoundOrPlaceholder(row.contrahentId > 0 ? LookupContrahent(row.contrahentId) : nullptr, row.contrahentId);
        line->contrahent_dep = FoundOrPlaceholder(
            line->contrahent ? BeanWithId(line->contrahent->departments, row.contrahentDepId) : nullptr,
            row.contrahentDepId);
        line->recycling_method = CachedRecyclingMethod(row.recyclingMethodId);
        return line;
    };
    for (const TProposalRow &row : rows) {
        TCommunalReportEvidenceElementPtr line;
        switch (row.kind) {
        case pkCollected:
            continue;
        case pkGiven:
            line = contractorLine(row);
            if (rule2016) {
                line->plant =
                    FoundOrPlaceholder(row.plantId > 0 ? LookupCompanyPlant(row.plantId) : nullptr, row.plantId);
                line->department = CachedCompanyDepartment(row.departmentId);
                line->disposal_method = CachedDisposalMethod(row.disposalMethodId);
                line->processing_type = line->disposal_method ? 1 : 0;
                line->dep_move_type = 0;
            } else {
                line->is_org = line->recycling_method != nullptr;
            }
            break;
        case pkMoved:
            line = std::make_shared<TCommunalReportEvidenceElement>();
            line->mass = row.mass;
            line->plant = FoundOrPlaceholder(row.plantId > 0 ? LookupCompanyPlant(row.plantId) : nullptr, row.plantId);
            line->department = line->plant && line->plant->department ? line->plant->department
                                                                      : CachedCompanyDepartment(row.departmentId);
            line->dep_move_type = 0;
            break;
        default:
            line = std::make_shared<TCommunalReportEvidenceElement>();
            line->mass = row.mass;
            line->department = CachedCompanyDepartment(row.departmentId);
            line->dep_move_type = 1;
            break;
        }
        AttachProcessingLine(list, report, row.wastecodeId, row.communeType, line);
    }

    // What is left of each line, and temporary ids so that a save inserts them all.
    int nextLineId = -2;
    for (const auto &evidence : list) {
        double processed = 0;
        for (const auto &line : evidence->elements) {
            processed += line->mass - line->from_store_mass;
            line->Id = nextLineId--;
        }
        evidence->remaining_mass = evidence->collected_mass - evidence->stored_mass - processed;
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->Id = NextTempBeanId(list);
    result = std::move(list);
}
