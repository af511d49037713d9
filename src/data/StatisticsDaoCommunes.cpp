// The per-commune and liquid-waste statistics of TStatisticsDao.
#include "StatisticsDao.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansStatistics.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"

#include <QDate>

namespace {

// Every code of the department's cards of the period that name a commune
// (:commune_id, or any when it is -1) with the masses of its live entries
// dated within the range; a card without such entries still gives its code.
const char *kCommuneStatsSql = R"SQL(
SELECT k."wastecode_id",
  SUM(CASE WHEN COALESCE(k."communal_keo_type", 0) = 0 AND e."commune_kind" = 0 AND e."type" = 9
        THEN COALESCE(e."received_mass", 0)
      WHEN COALESCE(k."communal_keo_type", 0) = 0 AND e."commune_kind" = 0 AND e."type" = 10
        THEN COALESCE(e."community_mass", 0) ELSE 0 END),
  SUM(CASE WHEN COALESCE(k."communal_keo_type", 0) = 0 AND e."commune_kind" = 1 AND e."type" = 9
        THEN COALESCE(e."received_mass", 0)
      WHEN COALESCE(k."communal_keo_type", 0) = 0 AND e."commune_kind" = 1 AND e."type" = 10
        THEN COALESCE(e."community_mass", 0) ELSE 0 END),
  SUM(CASE WHEN k."communal_keo_type" = 1 AND e."type" IN (9, 12) THEN COALESCE(e."received_mass", 0)
      WHEN k."communal_keo_type" = 1 AND e."type" = 10 THEN COALESCE(e."community_mass", 0) ELSE 0 END)
FROM "keo" k
  LEFT JOIN "keo_element" e ON e."keo_id" = k."id" AND e."deleted" = 0
    AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
WHERE k."deleted" = 0 AND k."department_id" = :department_id AND k."period_id" = :period_id
  AND k."commune_id" IS NOT NULL AND (:commune_id = -1 OR k."commune_id" = :commune_id)
GROUP BY k."wastecode_id"
ORDER BY k."wastecode_id"
)SQL";

// Type 0 received, type 1 given, of the live entries of the live cards of
// the period in live departments of the scope (dep."id" = :dep_id, or the
// company :com_id), for the commune :commune_id or, when it is 0, any.
const char *kOzbStatsSql = R"SQL(
SELECT e."contrahent_id",
  SUM(CASE WHEN e."type" = 1 THEN COALESCE(e."mass", 0) ELSE 0 END),
  SUM(CASE WHEN e."type" = 0 THEN COALESCE(e."mass", 0) ELSE 0 END)
FROM "ozb_element" e
  JOIN "ozb" o ON o."id" = e."ozb_id"
  JOIN "department" dep ON dep."id" = o."department_id"
WHERE e."deleted" = 0 AND o."deleted" = 0 AND dep."deleted" = 0
  AND (dep."id" = :dep_id OR dep."company_id" = :com_id) AND o."period_id" = :period_id
  AND (:commune_id = 0 OR o."commune_id" = :commune_id)
  AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
GROUP BY e."contrahent_id"
ORDER BY e."contrahent_id"
)SQL";

} // namespace

void TStatisticsDao::GetCommuneStats(const TCommunePtr &commune, int department, TCommuneStatsList &result,
                                     const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period)
{
    TCommuneStatsList list;
    TPooledQuery q;
    q->SetSQL(QString::fromLatin1(kCommuneStatsSql));
    q->ParamByName("commune_id").SetInteger(commune ? commune->Id : -1);
    q->ParamByName("department_id").SetInteger(department);
    q->ParamByName("period_id").SetInteger(period ? period->Id : 0);
    q->ParamByName("date_from").SetDate(dateFrom);
    q->ParamByName("date_to").SetDate(dateTo);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto line = std::make_shared<TCommuneStats>();
        line->wastecode = CachedWasteCode(q->Fields(0).AsInteger());
        line->mass0 = q->Fields(1).AsDouble();
        line->mass1 = q->Fields(2).AsDouble();
        line->total = line->mass0 + line->mass1;
        line->pszok_mass = q->Fields(3).AsDouble();
        list.push_back(std::move(line));
    }
    result = std::move(list);
}

void TStatisticsDao::GetOzbStats(int scope, const TCommunePtr &commune, TOZBStatsList &result, const QDate &dateFrom,
                                 const QDate &dateTo)
{
    const TWorkingContext &context = WorkingContext();
    TOZBStatsList list;
    TPooledQuery q;
    q->SetSQL(QString::fromLatin1(kOzbStatsSql));
    q->ParamByName("dep_id").SetInteger(scope == 1 && context.CurrentDepartment ? context.CurrentDepartment->Id : 0);
    q->ParamByName("com_id").SetInteger(scope == 0 && context.CurrentCompany ? context.CurrentCompany->Id : 0);
    q->ParamByName("period_id").SetInteger(context.CurrentPeriod ? context.CurrentPeriod->Id : 0);
    q->ParamByName("commune_id").SetInteger(commune ? commune->Id : 0);
    q->ParamByName("date_from").SetDate(dateFrom);
    q->ParamByName("date_to").SetDate(dateTo);
    q->Open();
    std::vector<std::pair<int, std::shared_ptr<TOZBStats>>> found;
    for (; !q->Eof(); q->Next()) {
        auto line = std::make_shared<TOZBStats>();
        line->given = q->Fields(1).AsDouble();
        line->received = q->Fields(2).AsDouble();
        found.emplace_back(q->Fields(0).AsInteger(), std::move(line));
    }
    q->Close();
    // the lookup may run queries of its own
    for (auto &[id, line] : found) {
        line->contrahent = id > 0 ? m_general->LookupContrahent(id) : nullptr;
        list.push_back(std::move(line));
    }
    result = std::move(list);
}
