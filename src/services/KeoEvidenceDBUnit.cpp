// The communal report's evidence from the register: what the company
// collected from the commune and where that waste went.

#include "BdoCompanyBFUnit.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "KeoDBUnit.h"

#include <QSet>

namespace {

// The entries of the company's live departments on live cards of the current
// period, joined to what `joins` adds.
QString LiveEntriesOfCompany(const char *joins = "")
{
    // The text runs from FROM to the end of the WHERE conditions, so a caller puts its select list
    // in front and may only append further " AND ..." conditions or a GROUP BY. The aliases e, k
    // and d are what those additions rely on. Both :company_id and :period_id are bound in
    // ReadEvidence.
    return QStringLiteral(" FROM \"keo_element\" e JOIN \"keo\" k ON k.\"id\"=e.\"keo_id\" JOIN \"department\" d ON "
                          "d.\"id\"=k.\"department_id\" ") +
           QLatin1StringView(joins) +
           QStringLiteral(" WHERE e.\"deleted\"=0 AND k.\"deleted\"=0 AND d.\"deleted\"=0 AND "
                          "d.\"company_id\"=:company_id AND k.\"period_id\"=:period_id");
}

// The BDO mirrors an entry is linked to.
const char *const ThroughKeokToKpok = "JOIN \"bdo_keok_element\" b ON b.\"id\"=e.\"bdo_keok_element_id\" "
                                      "JOIN \"bdo_kpok\" p ON p.\"id\"=b.\"bdo_kpok_id\"";
// All three join texts name the linked card p, so a condition on p can be shared between them
// where both tables have the column. They are inner joins: an entry without the BDO link drops out
// of the sum.
const char *const ThroughKeoToKpok = "JOIN \"bdo_keo_element\" b ON b.\"id\"=e.\"bdo_keo_element_id\" "
                                     "JOIN \"bdo_kpok\" p ON p.\"id\"=b.\"bdo_kpok_id\"";
const char *const ThroughKeoToKpo = "JOIN \"bdo_keo_element\" b ON b.\"id\"=e.\"bdo_keo_element_id\" "
                                    "JOIN \"bdo_kpo\" p ON p.\"id\"=b.\"bdo_kpo_id\"";

// :commune_ids is no bound parameter. ReadEvidence replaces it in the text, since one parameter
// cannot carry a list for IN.
const char *const KeokCardOfCommunes = " AND k.\"communal_keo_type\"=2 AND k.\"commune_id\" IN (:commune_ids)";
const char *const NonCommunalCard = " AND k.\"communal\"=0";

// A received or transferred KPOK card of the report's commune on a card that
// is not communal: through the card's commune when the entry has none.
const char *const CommuneOfEntryOrKpok = " AND ((p.\"commune_id\" IN (:commune_ids) AND e.\"commune_id\" IS NULL) OR "
                                         "e.\"commune_id\" IN (:commune_ids))";

// One group of any of the evidence statements. A column that the statement does not select keeps
// its default here, 0 or an empty text.
struct TEvidenceRow
{
    int departmentId = 0;
    int wastecodeId = 0;
    int plantId = 0;
    QString receiverCompanyId;
    QString receiverEupId;
    double mass = 0;
};

// Runs the grouped read; the commune list is a text of ids the program made.
std::vector<TEvidenceRow> ReadEvidence(QString sql, const QString &communeIds, const TCommunalReport &report)
{
    // The statement's own text decides which parameters are bound and which optional columns are
    // read, so the aliases and parameter names in the callers' SQL must keep this exact spelling.
    const TWorkingContext &context = WorkingContext();
    std::vector<TEvidenceRow> rows;
    // Without a current company or period the answer is empty, and the Add methods then leave the
    // list as it was.
    if (!context.CurrentCompany || !context.CurrentPeriod)
        return rows;
    // Replaces every occurrence, as a UNION repeats the condition in several branches. Ids 12, 15
    // and 16 give IN (12,15,16).
    sql.replace(QStringLiteral(":commune_ids"), communeIds);
    TPooledQuery q;
    q->SetSQL(sql);
    q->ParamByName("company_id").SetInteger(context.CurrentCompany->Id);
    q->ParamByName("period_id").SetInteger(context.CurrentPeriod->Id);
    // The transferred and processed statements do not filter by contract kind and so have no such
    // parameter to set.
    if (sql.contains(QStringLiteral(":contract_kind")))
        q->ParamByName("contract_kind").SetInteger(report.contract_kind);
    if (sql.contains(QStringLiteral(":company_bdo_id")))
        q->ParamByName("company_bdo_id").SetString(context.CurrentCompany->bdo_id);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        TEvidenceRow row;
        row.wastecodeId = q->FieldByName("wastecode_id").AsInteger();
        row.mass = q->FieldByName("mass").AsDouble();
        // The search covers the whole text, so an alias given only in the inner selects of a UNION
        // counts too. The outer select must then pass that column on, or the read by name has
        // nothing to find.
        if (sql.contains(QStringLiteral(" AS department_id")))
            row.departmentId = q->FieldByName("department_id").AsInteger();
        if (sql.contains(QStringLiteral(" AS plant_id")))
            row.plantId = q->FieldByName("plant_id").AsInteger();
        if (sql.contains(QStringLiteral(" AS receiver_company_id"))) {
            row.receiverCompanyId = q->FieldByName("receiver_company_id").AsString();
            row.receiverEupId = q->FieldByName("receiver_eup_id").AsString();
        }
        rows.push_back(row);
    }
    return rows;
}

// Rows without a waste code compare as id 0, so they are found again under 0 instead of being
// added twice.
TCommunalReportEvidencePtr EvidenceOfWasteCode(const TCommunalReportEvidenceList &list, int wastecodeId)
{
    for (const auto &evidence : list)
        if ((evidence->wastecode ? evidence->wastecode->Id : 0) == wastecodeId)
            return evidence;
    return nullptr;
}

// Builds the row without putting it into the list or setting a mass; both are left to the caller.
TCommunalReportEvidencePtr NewEvidence(const TCommunalReportPtr &report, int wastecodeId)
{
    auto evidence = std::make_shared<TCommunalReportEvidence>();
    evidence->report = report;
    // Rows are matched by their waste code: one the cache lacks keeps its id.
    evidence->wastecode = CachedWasteCode(wastecodeId);
    // An id of 0 keeps the waste code nil, which EvidenceOfWasteCode reads as 0 again. A made-up
    // bean would carry only its id and no code text.
    if (!evidence->wastecode && wastecodeId > 0) {
        evidence->wastecode = std::make_shared<TWasteCode>();
        evidence->wastecode->Id = wastecodeId;
    }
    return evidence;
}

// Elements of kinds 2 to 5: under the row of their waste code, a new row
// (nothing collected) when there is none.
void AddElements(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report,
                 const std::vector<TEvidenceRow> &rows, int sourceKind)
{
    // The list is searched anew for each group, so a row added for one group also takes the later
    // groups of the same waste code.
    for (const TEvidenceRow &row : rows) {
        auto element = std::make_shared<TCommunalReportEvidenceElement>();
        element->max_mass = row.mass;
        element->evidence_kind = sourceKind;
        // Kind 3 is summed over all departments, so its rows have no department id to look up.
        if (sourceKind != 3)
            element->department = BeanWithId(CachedList<TDepartment>(clkDepartments), row.departmentId);
        // Kinds 3 to 5 are waste handed on and name a receiver. Kind 2 is the company's own
        // receipt and leaves both receiver fields unset.
        if (sourceKind >= 3) {
            TBdoCompanyBF *companies = ServiceInstance<TBdoCompanyBF>();
            element->bdo_company = companies->FindBdoCompanyByBdoId(row.receiverCompanyId);
            element->bdo_department = companies->FindBdoDepartmentByEupId(row.receiverEupId);
        }
        auto evidence = EvidenceOfWasteCode(list, row.wastecodeId);
        if (!evidence) {
            evidence = NewEvidence(report, row.wastecodeId);
            list.push_back(evidence);
        }
        // The link is set both ways: the element names its row, and the row lists the element.
        element->evidence = evidence;
        evidence->elements.push_back(element);
    }
}

// The pointer is borrowed from the report and holds only as long as the report keeps its commune
// info. Nil when the report has no info or the info no commune.
const TCommune *ReportCommune(const TCommunalReport &report)
{
    return report.commune_info ? report.commune_info->commune.get() : nullptr;
}

} // namespace

QString TKeoDB::CommuneIdList(const TCommunalReport &report)
{
    const TCommune *commune = ReportCommune(report);
    // Keeps the SQL valid: an empty text would leave "IN ()", which is a syntax error.
    if (!commune)
        return QStringLiteral("0");
    QStringList ids{QString::number(commune->Id)};
    if (commune->kind == 3) {
        // With the TERYT text 1234563 the prefix is 123456, so a part with 1234564 is taken and
        // one with 1234574 is not.
        const QString prefix = commune->teryt.text().left(6);
        // Starts with the report's own commune. Several commune settings can name the same
        // commune, and each id should be listed once.
        QSet<int> taken{commune->Id};
        for (const TCommuneInfoPtr &info : CachedList<TCommuneInfo>(clkCommuneInfos)) {
            const TCommune *part = info ? info->commune.get() : nullptr;
            if (!part || (part->kind != 4 && part->kind != 5) || part->teryt.text().left(6) != prefix ||
                taken.contains(part->Id))
                continue;
            taken.insert(part->Id);
            ids << QString::number(part->Id);
        }
    }
    return ids.join(QLatin1Char(','));
}

// Appends without looking for an existing row, so it belongs first, on an empty list: run after
// the others, it would add a second row for a waste code they had already entered.
void TKeoDB::AddCommunalCollected(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report)
{
    const auto rows = ReadEvidence(QStringLiteral("SELECT k.\"wastecode_id\" AS wastecode_id, "
                                                  "SUM(e.\"community_mass\") AS mass") +
                                       LiveEntriesOfCompany(ThroughKeokToKpok) + QLatin1StringView(KeokCardOfCommunes) +
                                       QStringLiteral(" AND e.\"type\"=10 AND p.\"contract_kind\"=:contract_kind "
                                                      "GROUP BY k.\"wastecode_id\""),
                                   CommuneIdList(*report), *report);
    for (const TEvidenceRow &row : rows) {
        // The statement groups by waste code alone, so each code comes once and needs no search.
        auto evidence = NewEvidence(report, row.wastecodeId);
        evidence->collected_mass = row.mass;
        list.push_back(evidence);
    }
}

void TKeoDB::AddCommunalReceived(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report)
{
    // A received KPOK card counts when one of the company's copies of it has
    // the report's contract kind.
    const QString receivedKpok = QStringLiteral(
        " AND e.\"type\"=9 AND p.\"bdo_id\"<>'' AND p.\"role\"=2 AND EXISTS (SELECT 1 FROM \"bdo_kpok\" c "
        "WHERE c.\"bdo_id\"=p.\"bdo_id\" AND c.\"contract_kind\"=:contract_kind AND c.\"company_id\"=:company_id)");
    // The mass stays unsummed here. Both branches use this same select list, which the UNION
    // needs, and the outer statement does the summing.
    const QString select = QStringLiteral("SELECT k.\"department_id\" AS department_id, k.\"wastecode_id\" AS "
                                          "wastecode_id, e.\"received_mass\" AS mass");
    // UNION ALL keeps equal rows: two entries of 1.5 with the same department and waste code add
    // up to 3.0, where a plain UNION would merge them into 1.5. The first branch finds the commune
    // through the card, the second through the entry or its KPOK card.
    const QString sql = QStringLiteral("SELECT department_id, wastecode_id, SUM(mass) AS mass FROM (") + select +
                        LiveEntriesOfCompany(ThroughKeokToKpok) + QLatin1StringView(KeokCardOfCommunes) + receivedKpok +
                        QStringLiteral(" UNION ALL ") + select + LiveEntriesOfCompany(ThroughKeoToKpok) +
                        QLatin1StringView(NonCommunalCard) + receivedKpok + QLatin1StringView(CommuneOfEntryOrKpok) +
                        QStringLiteral(") GROUP BY department_id, wastecode_id");
    AddElements(list, report, ReadEvidence(sql, CommuneIdList(*report), *report), 2);
}

void TKeoDB::AddCommunalGivenToOthers(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report)
{
    // The conditions of AddCommunalCollected plus a foreign receiver, so these masses are a part
    // of collected_mass and not an addition to it. COALESCE keeps entries whose card names no
    // receiver; comparing NULL with <> would drop them.
    const QString sql =
        QStringLiteral("SELECT p.\"receiver_company_id\" AS receiver_company_id, p.\"receiver_eup_id\" AS "
                       "receiver_eup_id, k.\"wastecode_id\" AS wastecode_id, SUM(e.\"community_mass\") AS mass") +
        LiveEntriesOfCompany(ThroughKeokToKpok) + QLatin1StringView(KeokCardOfCommunes) +
        QStringLiteral(" AND e.\"type\"=10 AND p.\"contract_kind\"=:contract_kind AND "
                       "COALESCE(p.\"receiver_company_id\", '')<>:company_bdo_id "
                       "GROUP BY p.\"receiver_company_id\", p.\"receiver_eup_id\", k.\"wastecode_id\"");
    AddElements(list, report, ReadEvidence(sql, CommuneIdList(*report), *report), 3);
}

namespace {

// Transfers of type 7, summed by receiver, department and waste code.
QString TransferredSql(const QStringList &parts)
{
    // Summing outside the UNION joins what one receiver got through different kinds of cards into
    // a single group.
    return QStringLiteral("SELECT receiver_company_id, receiver_eup_id, department_id, wastecode_id, SUM(mass) AS "
                          "mass FROM (") +
           parts.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(") GROUP BY receiver_company_id, receiver_eup_id, department_id, wastecode_id");
}

// Gives each part the same columns in the same order. The conditions are appended as they stand
// and must begin with " AND".
QString TransferredPart(const char *joins, const QString &conditions)
{
    return QStringLiteral("SELECT p.\"receiver_company_id\" AS receiver_company_id, p.\"receiver_eup_id\" AS "
                          "receiver_eup_id, k.\"department_id\" AS department_id, k.\"wastecode_id\" AS "
                          "wastecode_id, e.\"given_mass\" AS mass") +
           LiveEntriesOfCompany(joins) + QStringLiteral(" AND e.\"type\"=7") + conditions;
}

const char *const KpokHandedOver = " AND p.\"role\"=0 AND p.\"mode\"=1";
// Tests a column of the KPO card, so it goes with ThroughKeoToKpo, while KpokHandedOver goes with
// the two KPOK joins.
const char *const KpoToOwnDepartment = " AND p.\"role\"=0 AND p.\"receiver_type\"=1";

} // namespace

void TKeoDB::AddCommunalTransferred(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report)
{
    // The commune is found differently in each part: through the KEOK card, through the entry or
    // else its KPOK card, and for a KPO card through the entry alone. The contract kind plays no
    // part here.
    const QString sql = TransferredSql({
        TransferredPart(ThroughKeokToKpok, QLatin1StringView(KeokCardOfCommunes) + QLatin1StringView(KpokHandedOver)),
        TransferredPart(ThroughKeoToKpok, QLatin1StringView(NonCommunalCard) + QLatin1StringView(KpokHandedOver) +
                                              QLatin1StringView(CommuneOfEntryOrKpok)),
        TransferredPart(ThroughKeoToKpo, QLatin1StringView(NonCommunalCard) + QLatin1StringView(KpoToOwnDepartment) +
                                             QStringLiteral(" AND e.\"commune_id\" IN (:commune_ids)")),
    });
    AddElements(list, report, ReadEvidence(sql, CommuneIdList(*report), *report), 4);
}

void TKeoDB::AddTransferredWithoutCommune(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report)
{
    // For each join this is the counterpart of the non-communal parts in AddCommunalTransferred,
    // which need a commune of the report. With none named, the same transfers appear in the report
    // of any commune for the period.
    const QString withoutCommune = QStringLiteral(" AND e.\"commune_id\" IS NULL");
    const QString sql = TransferredSql({
        TransferredPart(ThroughKeoToKpok, QLatin1StringView(NonCommunalCard) + QLatin1StringView(KpokHandedOver) +
                                              QStringLiteral(" AND p.\"commune_id\" IS NULL") + withoutCommune),
        TransferredPart(ThroughKeoToKpo,
                        QLatin1StringView(NonCommunalCard) + QLatin1StringView(KpoToOwnDepartment) + withoutCommune),
    });
    AddElements(list, report, ReadEvidence(sql, CommuneIdList(*report), *report), 5);
}

void TKeoDB::AddProcessedInPlants(TCommunalReportEvidenceList &list, const TCommunalReportPtr &report)
{
    // No BDO join and no commune condition: the sum is all the company processed of a waste code
    // in a plant, whatever commune it came from. The id list passed along has no placeholder to
    // fill.
    const auto rows = ReadEvidence(
        QStringLiteral("SELECT k.\"department_id\" AS department_id, k.\"wastecode_id\" AS wastecode_id, "
                       "e.\"plant_id\" AS plant_id, SUM(e.\"manage_mass\") AS mass") +
            LiveEntriesOfCompany() +
            QStringLiteral(" AND e.\"type\"=4 GROUP BY k.\"department_id\", k.\"wastecode_id\", e.\"plant_id\""),
        CommuneIdList(*report), *report);
    for (const TEvidenceRow &row : rows) {
        // What was only processed has no collection to show it under.
        const auto evidence = EvidenceOfWasteCode(list, row.wastecodeId);
        // Makes the order of calls matter: the methods that create rows must have run before,
        // since on an empty list this one adds nothing.
        if (!evidence)
            continue;
        auto element = std::make_shared<TCommunalReportEvidenceElement>();
        element->max_mass = row.mass;
        element->evidence_kind = 1;
        element->department = BeanWithId(CachedList<TDepartment>(clkDepartments), row.departmentId);
        // Entries without a plant form a group of their own, whose element keeps the plant unset.
        if (row.plantId > 0)
            element->plant = LookupCachedBean<TPlant>(clkCompanyPlants, row.plantId);
        element->evidence = evidence;
        evidence->elements.push_back(element);
    }
}
