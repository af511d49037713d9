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

namespace {

// One group of a proposal statement.
struct TProposalRow
{
    int wastecodeId = 0;
    int communeType = 0;
    int contrahentId = 0;
    int contrahentDepId = 0;
    int recyclingMethodId = 0;
    int disposalMethodId = 0;
    int departmentId = 0;
    int plantId = 0;
    double mass = 0;
};

// What a statement reads and over which entries.
struct TProposalScope
{
    int communeId = 0;
    int companyId = 0;    // all departments of the company, or
    int departmentId = 0; // the one department
    int keoType = 0;      // the communal card kind
    int communeKind = 2;  // 0 inhabited, 1 uninhabited, 2 all; anything else matches nothing
    int periodId = 0;
    QDateTime from;
    QDateTime to; // exclusive: the day after the range's last day
};

// The part of an urban-rural commune: only code "20 03 01" is split by it.
QString CommuneTypeOf(const char *source)
{
    return QStringLiteral("CASE WHEN ci.\"commune_type\" = 2 AND wc.\"code\" = '20 03 01' THEN COALESCE(") +
           QLatin1String(source) + QStringLiteral(", 0) ELSE 0 END");
}

// The department's live commune entries of the commune, one row per
// department, over every period (the entries of a department are one per year).
const char *const AnyYearCommuneInfo =
    "(SELECT \"department_id\", \"commune_id\", MAX(\"commune_type\") AS \"commune_type\" FROM \"commune_info\" "
    "WHERE \"deleted\" = 0 GROUP BY \"department_id\", \"commune_id\") AS ci ON ci.\"department_id\" = "
    "keo.\"department_id\" AND ci.\"commune_id\" = keo.\"commune_id\"";

// The grouped read of one step. `columns` gives, in this order, the waste
// code's commune type, contractor, contractor department, recovery and
// disposal method, own department, installation and mass of each entry row.
std::vector<TProposalRow> ReadProposal(const TProposalScope &scope, const QString &columns, const QString &joins,
                                       const char *types, const char *communeKindColumn)
{
    QString kindCondition;
    if (scope.communeKind < 2)
        kindCondition = QStringLiteral(" AND ") + QLatin1String(communeKindColumn) + QStringLiteral(" = :commune_kind");
    else if (scope.communeKind != 2)
        kindCondition = QStringLiteral(" AND 1 = 0");
    const QString sql =
        QStringLiteral("SELECT r.wastecode_id, r.commune_type, r.contrahent_id, r.contrahent_dep_id, "
                       "r.recycling_method_id, r.disposal_method_id, r.department_id, r.plant_id, SUM(r.mass) AS mass "
                       "FROM (SELECT keo.\"wastecode_id\" AS wastecode_id, ") +
        columns +
        QStringLiteral(" FROM \"keo_element\" AS k_e JOIN \"keo\" AS keo ON keo.\"id\" = k_e.\"keo_id\" JOIN "
                       "\"department\" AS dep ON dep.\"id\" = keo.\"department_id\" LEFT JOIN \"wastecode\" AS wc ON "
                       "wc.\"id\" = keo.\"wastecode_id\" ") +
        joins +
        // "+ 0": the entries are reached through their cards; bitmaps of the
        // whole register by date and by the deletion flag cost more than they save.
        QStringLiteral(" WHERE k_e.\"deleted\" + 0 = 0 AND keo.\"deleted\" = 0 AND dep.\"deleted\" = 0 AND "
                       "(dep.\"company_id\" = :company_id OR dep.\"id\" = :department_id) AND keo.\"commune_id\" = "
                       ":commune_id AND keo.\"communal\" <> 0 AND COALESCE(keo.\"communal_keo_type\", 0) = :keo_type "
                       "AND k_e.\"date\" + 0 >= :date_from AND k_e.\"date\" + 0 < :date_to AND ") +
        QLatin1String(types) + kindCondition +
        QStringLiteral(") AS r WHERE r.mass IS NOT NULL GROUP BY r.wastecode_id, r.commune_type, r.contrahent_id, "
                       "r.contrahent_dep_id, r.recycling_method_id, r.disposal_method_id, r.department_id, r.plant_id "
                       "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8");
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
    if (joins.contains(QStringLiteral(":period_id")))
        q->ParamByName("period_id").SetInteger(scope.periodId);
    q->Open();
    std::vector<TProposalRow> rows;
    for (; !q->Eof(); q->Next()) {
        TProposalRow row;
        row.wastecodeId = q->FieldByName("wastecode_id").AsInteger();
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

// What was collected from the commune's properties or taken in at the collection point.
std::vector<TProposalRow> ReadCollected(const TProposalScope &scope, bool periodOfEntry)
{
    const QString joins =
        periodOfEntry
            ? QStringLiteral("JOIN \"commune_info\" AS ci ON ci.\"department_id\" = keo.\"department_id\" AND "
                             "ci.\"commune_id\" = keo.\"commune_id\" AND ci.\"deleted\" + 0 = 0 AND "
                             "ci.\"period_id\" + 0 = :period_id")
            : QStringLiteral("JOIN ") + QLatin1String(AnyYearCommuneInfo);
    return ReadProposal(scope,
                        CommuneTypeOf("k_e.\"commune_type\"") +
                            QStringLiteral(" AS commune_type, 0 AS contrahent_id, 0 AS contrahent_dep_id, 0 AS "
                                           "recycling_method_id, 0 AS disposal_method_id, 0 AS department_id, 0 AS "
                                           "plant_id, CASE WHEN k_e.\"type\" = 10 THEN k_e.\"community_mass\" ELSE "
                                           "k_e.\"received_mass\" END AS mass"),
                        joins, "k_e.\"type\" IN (9, 10, 12)", "k_e.\"commune_kind\"");
}

// The detail rows (recovery or disposal split) of the entries handed over on a transfer card.
const char *const GivenJoins = "LEFT JOIN \"communal_element\" AS ce ON ce.\"keo_element_id\" = k_e.\"id\" AND "
                               "ce.\"deleted\" = 0 AND k_e.\"type\" IN (7, 8) LEFT JOIN \"kpo\" AS kpo ON "
                               "kpo.\"id\" = k_e.\"kpo_id\" ";
const char *const GivenCommuneKind = "CASE WHEN k_e.\"type\" IN (7, 8) THEN ce.\"commune_kind\" ELSE "
                                     "k_e.\"commune_kind\" END";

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
    result.clear();
    const TWorkingContext &context = WorkingContext();
    const TPeriodPtr &period = context.CurrentPeriod;
    if (!period || !report->commune_info)
        return;
    const int year = PeriodYear(*period);
    const bool rule2016 = year == 2016;

    TProposalScope scope;
    scope.periodId = period->Id;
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

    TCommunalReportEvidenceList list;
    for (const TProposalRow &row : ReadCollected(scope, !rule2016)) {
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

    if (!rule2016) {
        for (const TProposalRow &row : ReadProposal(
                 scope,
                 CommuneTypeOf("CASE WHEN k_e.\"type\" = 13 THEN k_e.\"commune_type\" ELSE ce.\"commune_type\" END") +
                     QStringLiteral(" AS commune_type, kpo.\"contrahent_id\" AS contrahent_id, kpo.\"contrah_dep_id\" "
                                    "AS contrahent_dep_id, k_e.\"recycling_method_id\" AS recycling_method_id, 0 AS "
                                    "disposal_method_id, 0 AS department_id, 0 AS plant_id, CASE WHEN k_e.\"type\" = "
                                    "13 THEN k_e.\"given_mass\" ELSE ce.\"mass\" END AS mass"),
                 QLatin1String(GivenJoins) + QStringLiteral("JOIN ") + QLatin1String(AnyYearCommuneInfo),
                 "k_e.\"type\" IN (7, 8, 13)", GivenCommuneKind)) {
            auto line = contractorLine(row);
            line->is_org = line->recycling_method != nullptr;
            AttachProcessingLine(list, report, row.wastecodeId, row.communeType, line);
        }
        // The moves inside the company count every kind of property at a collection point.
        TProposalScope moves = scope;
        if (report->report_type == 1)
            moves.communeKind = 2;
        for (const TProposalRow &row :
             ReadProposal(moves,
                          CommuneTypeOf("k_e.\"commune_type\"") +
                              QStringLiteral(" AS commune_type, 0 AS contrahent_id, 0 AS contrahent_dep_id, 0 AS "
                                             "recycling_method_id, 0 AS disposal_method_id, k_e.\"department_id\" AS "
                                             "department_id, k_e.\"plant_id\" AS plant_id, k_e.\"given_mass\" AS mass"),
                          QStringLiteral("LEFT JOIN ") + QLatin1String(AnyYearCommuneInfo),
                          "k_e.\"type\" = 19 AND keo.\"communal\" = -1", "k_e.\"commune_kind\"")) {
            auto line = std::make_shared<TCommunalReportEvidenceElement>();
            line->mass = row.mass;
            line->plant = FoundOrPlaceholder(row.plantId > 0 ? LookupCompanyPlant(row.plantId) : nullptr, row.plantId);
            line->department = line->plant && line->plant->department ? line->plant->department
                                                                      : CachedCompanyDepartment(row.departmentId);
            line->dep_move_type = 0;
            AttachProcessingLine(list, report, row.wastecodeId, row.communeType, line);
        }
        for (const TProposalRow &row : ReadProposal(
                 moves,
                 QStringLiteral("0 AS commune_type, 0 AS contrahent_id, 0 AS contrahent_dep_id, 0 AS "
                                "recycling_method_id, 0 AS disposal_method_id, k_e.\"department_id\" AS department_id, "
                                "0 AS plant_id, k_e.\"given_mass\" AS mass"),
                 QString(), "k_e.\"type\" = 14 AND keo.\"communal\" = -1", "k_e.\"commune_kind\"")) {
            auto line = std::make_shared<TCommunalReportEvidenceElement>();
            line->mass = row.mass;
            line->department = CachedCompanyDepartment(row.departmentId);
            line->dep_move_type = 1;
            AttachProcessingLine(list, report, row.wastecodeId, 0, line);
        }
    } else {
        for (const TProposalRow &row : ReadProposal(
                 scope,
                 CommuneTypeOf("CASE WHEN k_e.\"type\" = 7 THEN ce.\"commune_type\" ELSE k_e.\"commune_type\" END") +
                     QStringLiteral(
                         " AS commune_type, CASE WHEN k_e.\"type\" = 16 THEN 0 ELSE kpo.\"contrahent_id\" END AS "
                         "contrahent_id, CASE WHEN k_e.\"type\" = 16 THEN 0 ELSE kpo.\"contrah_dep_id\" END AS "
                         "contrahent_dep_id, CASE WHEN k_e.\"type\" = 16 THEN k_e.\"recycling_method_id\" ELSE 0 END "
                         "AS "
                         "recycling_method_id, CASE WHEN k_e.\"type\" = 16 THEN k_e.\"disposal_method_id\" ELSE 0 END "
                         "AS disposal_method_id, CASE WHEN k_e.\"type\" = 16 THEN pl.\"department_id\" ELSE 0 END AS "
                         "department_id, CASE WHEN k_e.\"type\" = 16 THEN k_e.\"plant_id\" ELSE 0 END AS plant_id, "
                         "CASE k_e.\"type\" WHEN 7 THEN ce.\"mass\" WHEN 13 THEN k_e.\"given_mass\" ELSE "
                         "k_e.\"manage_mass\" END AS mass"),
                 QLatin1String(GivenJoins) +
                     QStringLiteral("LEFT JOIN \"plant\" AS pl ON pl.\"id\" = k_e.\"plant_id\" JOIN ") +
                     QLatin1String(AnyYearCommuneInfo),
                 "(k_e.\"type\" IN (7, 13) OR (k_e.\"type\" = 16 AND COALESCE(k_e.\"collected_from\", 0) = 0))",
                 GivenCommuneKind)) {
            auto line = contractorLine(row);
            line->plant = FoundOrPlaceholder(row.plantId > 0 ? LookupCompanyPlant(row.plantId) : nullptr, row.plantId);
            line->department = CachedCompanyDepartment(row.departmentId);
            line->disposal_method = CachedDisposalMethod(row.disposalMethodId);
            line->processing_type = line->disposal_method ? 1 : 0;
            line->dep_move_type = 0;
            AttachProcessingLine(list, report, row.wastecodeId, row.communeType, line);
        }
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
