// The installation statistics of TStatisticsDao: what each installation of a
// department processed and produced, by waste code and method, with what its
// permits allow, and the batches that went through it.
#include "StatisticsDao.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"

#include <QDate>
#include <map>
#include <tuple>

namespace {

// The processing of the department's live cards dated :date_from to
// :date_to: plant, waste code, recovery and disposal method, mass, batch,
// date. KEO processing from 2020 belongs to the installation of its part
// number (with the part number's methods), before 2020 to its own; vehicles
// count through the KEP card of an installation or the vehicle's own.
const char *kPlantSourcesSql = R"SQL(
  SELECT pn."plant_id" AS plant_id, k."wastecode_id" AS wc, pn."recycling_method_id" AS rm,
    pn."disposal_method_id" AS dm, e."manage_mass" AS mass, e."part_nr_id" AS part, e."date" AS on_day
  FROM "keo_element" e JOIN "keo" k ON k."id" = e."keo_id" JOIN "part_nr" pn ON pn."id" = e."part_nr_id"
  WHERE e."type" IN (3, 4) AND e."deleted" = 0 AND k."deleted" = 0 AND k."department_id" = :dep_id
    AND e."date" >= '2020-01-01' AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
  UNION ALL
  SELECT e."plant_id", k."wastecode_id", e."recycling_method_id", e."disposal_method_id", e."manage_mass",
    e."part_nr_id", e."date"
  FROM "keo_element" e JOIN "keo" k ON k."id" = e."keo_id"
  WHERE e."type" IN (3, 4) AND e."deleted" = 0 AND k."deleted" = 0 AND k."department_id" = :dep_id
    AND e."date" < '2020-01-01' AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
  UNION ALL
  SELECT q."plant_id", z."wastecode_id", q."recycling_method_id", NULL, q."mass", q."part_nr_id", q."date"
  FROM "kezseie_collected" q JOIN "kezseie" z ON z."id" = q."kezseie_id"
  WHERE q."type" = 4 AND q."deleted" = 0 AND z."deleted" = 0 AND z."department_id" = :dep_id
    AND q."date" >= :date_from AND q."date" < CAST(:date_to AS DATE) + 1
  UNION ALL
  SELECT w."plant_id", COALESCE(w."wastecode_id", z."wastecode_id"), w."recycling_method_id",
    w."disposal_method_id", w."managed_mass", w."part_nr_id", w."date"
  FROM "kezseie_managed" w JOIN "kezseie" z ON z."id" = w."kezseie_id"
  WHERE w."type" IN (6, 7) AND w."deleted" = 0 AND z."deleted" = 0 AND z."department_id" = :dep_id
    AND w."date" >= :date_from AND w."date" <= :date_to
  UNION ALL
  SELECT c."plant_id", c."wastecode_id", c."recycling_method_id", NULL,
    COALESCE(m."produced_mass", 0) + COALESCE(m."parts_mass", 0), NULL, m."date"
  FROM "kep_managed" m JOIN "kep" c ON c."id" = m."kep_id"
  WHERE m."type" IN (4, 7) AND m."car_id" IS NULL AND m."deleted" = 0 AND c."deleted" = 0
    AND c."department_id" = :dep_id AND m."date" >= :date_from AND m."date" <= :date_to
  UNION ALL
  SELECT v."plant_id", c."wastecode_id", v."recycling_method_id", NULL,
    COALESCE(m."produced_mass", 0) + COALESCE(m."parts_mass", 0), NULL, m."date"
  FROM "kep_managed" m JOIN "kep" c ON c."id" = m."kep_id" JOIN "car" v ON v."id" = m."car_id"
  WHERE m."deleted" = 0 AND c."deleted" = 0 AND v."deleted" = 0
    AND c."department_id" = :dep_id AND m."date" >= :date_from AND m."date" <= :date_to
)SQL";

// Parenthesised so that callers can put the whole union after FROM or JOIN as a derived table
// under an alias. Its columns take the names given in the first SELECT (plant_id, wc, rm, dm,
// mass, part, on_day), so a new branch must keep that order. The keo branches split at 2020-01-01
// and the KEP branches on whether car_id is set, so no entry is summed twice. The text brings
// :dep_id, :date_from and :date_to into any statement that embeds it.
QString PlantSources()
{
    return QStringLiteral("(") + QString::fromLatin1(kPlantSourcesSql) + QStringLiteral(")");
}

// Sets the three parameters that the dated queries here share. Call it after SetSQL and before
// Open; a statement that also names :plnt_id needs that one bound separately.
void BindPlantRange(TFbQuery &q, int department, const QDate &from, const QDate &to)
{
    q.ParamByName("dep_id").SetInteger(department);
    // A missing bound becomes a far date instead of NULL, because a comparison with NULL is never
    // true in SQL and would empty the result.
    q.ParamByName("date_from").SetDate(from.isValid() ? from : QDate(1900, 1, 1));
    // The end day counts in full: conditions written as "< date_to + 1" also accept an entry
    // stamped 14:30 on that day, which "<= date_to" would drop from a column holding a time.
    q.ParamByName("date_to").SetDate(to.isValid() ? to : QDate(2100, 1, 1));
}

// Finds the department from the database by the installation's id, for GetPlantStats, whose caller
// passes no department. Both a null installation and an id without a row give 0.
int PlantDepartment(const TPlantPtr &plant)
{
    if (!plant)
        return 0;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"department_id\" FROM \"plant\" WHERE \"id\" = :id"));
    q->ParamByName("id").SetInteger(plant->Id);
    q->Open();
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}

// Permitted masses of the department's live permits valid in the period, by
// (waste code, method), of the lines `lineCondition` selects.
std::map<std::pair<int, int>, double> PermittedByMethod(int department, int period, const char *countColumn,
                                                        const char *methodColumn, const QString &lineCondition,
                                                        int plant)
{
    // The key's second part is 0 for permit lines that name no method, since the query coalesces a
    // NULL method to 0.
    std::map<std::pair<int, int>, double> permitted;
    TPooledQuery q;
    // The column names and the condition are pasted in as SQL text, so they must come from
    // literals in the code. The period is tested with EXISTS, not a join: a permit linked twice to
    // one period would otherwise bring its lines in twice, and a permitted 100 would be summed as
    // 200.
    q->SetSQL(QStringLiteral("SELECT l.\"wastecode_id\", COALESCE(l.\"%1\", 0), SUM(l.\"%2\") "
                             "FROM \"decision_element\" l JOIN \"decision\" d ON d.\"id\" = l.\"decision_id\" "
                             "WHERE l.\"deleted\" = 0 AND d.\"deleted\" = 0 AND d.\"department_id\" = :dep_id "
                             "AND EXISTS (SELECT 1 FROM \"decision_to_period\" dp WHERE dp.\"decision_id\" = d.\"id\" "
                             "AND dp.\"period_id\" = :period_id) AND %3 GROUP BY 1, 2")
                  .arg(QLatin1String(methodColumn), QLatin1String(countColumn), lineCondition));
    q->ParamByName("dep_id").SetInteger(department);
    q->ParamByName("period_id").SetInteger(period);
    // The parameter exists only if the condition names it. The conditions for processing outside
    // installations don't, and then the plant argument is ignored.
    if (lineCondition.contains(QLatin1String(":plnt_id")))
        q->ParamByName("plnt_id").SetInteger(plant);
    q->Open();
    for (; !q->Eof(); q->Next())
        permitted[{q->Fields(0).AsInteger(), q->Fields(1).AsInteger()}] = q->Fields(2).AsDouble();
    return permitted;
}

// Looks up without inserting. A pair that no permit line covers gives 0, so the caller can't tell
// it from a permitted mass of 0.
double PermittedOf(const std::map<std::pair<int, int>, double> &permitted, int code, int method)
{
    const auto it = permitted.find({code, method});
    return it == permitted.end() ? 0 : it->second;
}

// Lines per waste code and method from rows (code, recovery, disposal, mass).
void ReadPlantLines(TFbQuery &q, int department, int period, const QString &recoveryLines, const QString &disposalLines,
                    int plant, TPlantStatsList &result)
{
    // The caller hands over a query with its SQL set and all its parameters bound, but not yet
    // opened. The SQL must coalesce missing methods to 0 and leave the rows in their final order,
    // which is kept from here on.
    q.Open();
    struct TRow
    {
        int code, recovery, disposal;
        double mass;
    };
    // The rows are copied out and the query closed before the two permit queries are run on
    // queries of their own.
    std::vector<TRow> rows;
    for (; !q.Eof(); q.Next())
        rows.push_back(
            {q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsDouble()});
    q.Close();
    // Recovery and disposal are read separately because they differ in the mass column, the method
    // column and the condition that ties a permit line to an installation.
    const auto recovery =
        PermittedByMethod(department, period, "recycled_count", "recycling_method_id", recoveryLines, plant);
    const auto disposal =
        PermittedByMethod(department, period, "disposed_count", "disposal_method_id", disposalLines, plant);
    // Built aside and moved into the result at the end: old contents are replaced, not appended
    // to, and an exception on the way leaves the caller's list as it was.
    TPlantStatsList list;
    for (const TRow &row : rows) {
        auto line = std::make_shared<TPlantStats>();
        line->wastecode = CachedWasteCode(row.code);
        line->recycling_method = CachedRecyclingMethod(row.recovery);
        line->disposal_method = CachedDisposalMethod(row.disposal);
        line->mass = row.mass;
        // Method 0 means none and has to be tested before the lookup. Permit lines without a
        // recovery method are stored under (code, 0), so a row that was only disposed of would
        // otherwise show their mass as its permitted recovery.
        line->permitted_recovery = row.recovery ? PermittedOf(recovery, row.code, row.recovery) : 0;
        line->permitted_disposal = row.disposal ? PermittedOf(disposal, row.code, row.disposal) : 0;
        list.push_back(std::move(line));
    }
    result = std::move(list);
}

} // namespace

// Gives one line for each live installation of kind 0 with the mass it processed in the range,
// summed in the database over all waste codes and methods.
void TStatisticsDao::GetAllPlantStats(int department, TAllPlantStatsList &result, const QDate &dateFrom,
                                      const QDate &dateTo)
{
    TAllPlantStatsList list;
    TPooledQuery q;
    // The LEFT JOIN keeps installations that processed nothing, with a mass of 0. Processing that
    // has no installation matches no row of "plant" and is left out of this list. The department
    // is filtered both inside the union and on "plant", under the same parameter name.
    q->SetSQL(QStringLiteral("SELECT p.\"id\", COALESCE(SUM(s.mass), 0) FROM \"plant\" p LEFT JOIN %1 s "
                             "ON s.plant_id = p.\"id\" WHERE p.\"deleted\" = 0 AND p.\"kind\" = 0 "
                             "AND p.\"department_id\" = :dep_id GROUP BY p.\"id\" ORDER BY p.\"id\"")
                  .arg(PlantSources()));
    BindPlantRange(*q, department, dateFrom, dateTo);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto line = std::make_shared<TAllPlantStats>();
        line->Id = q->Fields(0).AsInteger();
        // Without the general DAO the line still carries its id and mass; only the installation
        // object is null.
        line->plant = m_general ? m_general->LookupPlant(line->Id) : nullptr;
        line->mass = q->Fields(1).AsDouble();
        list.push_back(std::move(line));
    }
    result = std::move(list);
}

// Counterpart of GetAllPlantStats for production installations (kind 1), summing produced instead
// of processed mass. An extra line with id 0 collects what was produced under no installation.
void TStatisticsDao::GetAllPosPlantStats(int department, TAllPlantStatsList &result, const QDate &dateFrom,
                                         const QDate &dateTo)
{
    // produced in production installations ("produced_type" 1) outside
    // processing ("method_type" 1); the last line for no installation
    const QString produced = QStringLiteral(
        "SELECT COALESCE(e.\"plant_id\", 0) AS plant_id, e.\"produced_mass\" AS mass FROM \"keo_element\" e "
        "JOIN \"keo\" k ON k.\"id\" = e.\"keo_id\" WHERE e.\"type\" = 1 AND e.\"produced_type\" = 1 "
        "AND e.\"method_type\" = 1 AND e.\"deleted\" = 0 AND k.\"deleted\" = 0 AND k.\"department_id\" = :dep_id "
        "AND e.\"date\" >= :date_from AND e.\"date\" < CAST(:date_to AS DATE) + 1");
    TAllPlantStatsList list;
    TPooledQuery q;
    // The inner select is needed twice, and arg() replaces both %1 marks. Its coalesced plant_id
    // of 0 matches no installation in the join, so that mass shows up only in the second half.
    // ORDER BY 1 brings row 0 to the front, which the rotation below relies on.
    q->SetSQL(QStringLiteral("SELECT p.\"id\", COALESCE(SUM(s.mass), 0) FROM \"plant\" p LEFT JOIN (%1) s "
                             "ON s.plant_id = p.\"id\" WHERE p.\"deleted\" = 0 AND p.\"kind\" = 1 "
                             "AND p.\"department_id\" = :dep_id GROUP BY p.\"id\" "
                             "UNION ALL SELECT 0, COALESCE(SUM(s.mass), 0) FROM (%1) s WHERE s.plant_id = 0 "
                             "ORDER BY 1")
                  .arg(produced));
    BindPlantRange(*q, department, dateFrom, dateTo);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto line = std::make_shared<TAllPlantStats>();
        line->Id = q->Fields(0).AsInteger();
        // Id 0 stands for no installation, so there is nothing to look up and the pointer stays
        // null.
        line->plant = line->Id && m_general ? m_general->LookupPlant(line->Id) : nullptr;
        line->mass = q->Fields(1).AsDouble();
        list.push_back(std::move(line));
    }
    // the line of no installation comes first by its id; it goes last
    if (!list.empty() && list.front()->Id == 0)
        std::rotate(list.begin(), list.begin() + 1, list.end());
    // The second half is a sum without GROUP BY, so it gives a row even when there is no data. A
    // list of one is therefore that row alone, and with a mass of 0 it says nothing. With
    // installations 7 and 9 and masses 5, 0 and 3 for none, the list is 7, 9, 0 and stays whole.
    if (list.size() == 1 && list.front()->mass == 0)
        list.clear();
    result = std::move(list);
}

// Shared by GetPosPlantStats and GetPlant2Stats. The SQL passed in must return waste code and
// mass, one row per code, and name :dep_id, :date_from, :date_to and :plnt_id, which are all bound
// here.
static void ReadProducedByCode(const QString &sql, int department, int plant, const QDate &from, const QDate &to,
                               const TPeriodPtr &period, TPlantStats2List &result)
{
    TPooledQuery q;
    q->SetSQL(sql);
    BindPlantRange(*q, department, from, to);
    q->ParamByName("plnt_id").SetInteger(plant);
    q->Open();
    // Drained into memory because the same query object is given the permit statement next.
    std::vector<std::pair<int, double>> rows;
    for (; !q->Eof(); q->Next())
        rows.push_back({q->Fields(0).AsInteger(), q->Fields(1).AsDouble()});
    q->Close();
    // what the permits of the period allow that production installation
    std::map<int, double> permitted;
    // Installation 0 means none; no permits are read for it and each of its lines gets a permitted
    // mass of 0.
    if (plant) {
        q->SetSQL(QStringLiteral("SELECT l.\"wastecode_id\", SUM(l.\"produced_count\") FROM \"decision_element\" l "
                                 "JOIN \"decision\" d ON d.\"id\" = l.\"decision_id\" WHERE l.\"deleted\" = 0 "
                                 "AND d.\"deleted\" = 0 AND d.\"department_id\" = :dep_id AND l.\"p_plant_id\" = "
                                 ":plnt_id AND EXISTS (SELECT 1 FROM \"decision_to_period\" dp WHERE "
                                 "dp.\"decision_id\" = d.\"id\" AND dp.\"period_id\" = :period_id) GROUP BY 1"));
        q->ParamByName("dep_id").SetInteger(department);
        q->ParamByName("plnt_id").SetInteger(plant);
        // A null period is sent as id 0 instead of being dereferenced.
        q->ParamByName("period_id").SetInteger(period ? period->Id : 0);
        q->Open();
        for (; !q->Eof(); q->Next())
            permitted[q->Fields(0).AsInteger()] = q->Fields(1).AsDouble();
    }
    TPlantStats2List list;
    // Lines come from what was produced, not from the permits. With 40 of code 3 and 5 of code 8
    // produced, and permits of 100 for code 3 and 50 for code 9, the result is 40 of 100 and 5 of
    // 0; code 9 gets no line.
    for (const auto &[code, mass] : rows) {
        auto line = std::make_shared<TPlantStats2>();
        line->wastecode = CachedWasteCode(code);
        line->produced = mass;
        const auto it = permitted.find(code);
        line->permitted = it == permitted.end() ? 0 : it->second;
        list.push_back(std::move(line));
    }
    result = std::move(list);
}

// Breaks the production of one installation down by waste code. Only entries without a part number
// count, and codes whose sum isn't above 0 are dropped by HAVING. The coalesced plant_id lets id 0
// select the entries that belong to no installation.
void TStatisticsDao::GetPosPlantStats(int department, const TPlantPtr &plant, TPlantStats2List &result,
                                      const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period)
{
    ReadProducedByCode(
        QStringLiteral("SELECT k.\"wastecode_id\", SUM(e.\"produced_mass\") FROM \"keo_element\" e "
                       "JOIN \"keo\" k ON k.\"id\" = e.\"keo_id\" WHERE e.\"type\" = 1 AND e.\"produced_type\" = 1 "
                       "AND e.\"method_type\" = 1 AND e.\"part_nr_id\" IS NULL AND COALESCE(e.\"plant_id\", 0) = "
                       ":plnt_id AND e.\"deleted\" = 0 AND k.\"deleted\" = 0 AND k.\"department_id\" = :dep_id "
                       "AND e.\"date\" >= :date_from AND e.\"date\" < CAST(:date_to AS DATE) + 1 "
                       "GROUP BY k.\"wastecode_id\" HAVING SUM(e.\"produced_mass\") > 0"),
        department, IdOf(plant), dateFrom, dateTo, period, result);
}

// Breaks the processing of one installation down by waste code and method pair, and sets it beside
// the recovery and disposal masses that the period's permits allow there. The date range limits
// the processed mass only; the permits are chosen by the period.
void TStatisticsDao::GetPlantStats(const TPlantPtr &plant, const TPeriodPtr &period, TPlantStatsList &result,
                                   const QDate &dateFrom, const QDate &dateTo)
{
    const int department = PlantDepartment(plant);
    TPooledQuery q;
    // The "wastecode" join serves only to sort by the code's text instead of its id, which is why
    // w."code" is in the GROUP BY too. It is a LEFT JOIN so that an id without a row there keeps
    // its mass. The positions 2 and 3 are the coalesced methods, so NULL and 0 fall into one
    // group.
    q->SetSQL(QStringLiteral("SELECT s.wc, COALESCE(s.rm, 0), COALESCE(s.dm, 0), SUM(s.mass) FROM %1 s "
                             "LEFT JOIN \"wastecode\" w ON w.\"id\" = s.wc WHERE s.plant_id = :plnt_id "
                             "AND s.wc IS NOT NULL GROUP BY s.wc, w.\"code\", 2, 3 ORDER BY w.\"code\", 2, 3")
                  .arg(PlantSources()));
    BindPlantRange(*q, department, dateFrom, dateTo);
    q->ParamByName("plnt_id").SetInteger(IdOf(plant));
    // A permit line names the recovering and the disposing installation in different columns,
    // hence two conditions. Both contain :plnt_id, which makes PermittedByMethod bind it.
    ReadPlantLines(*q, department, period ? period->Id : 0, QStringLiteral("l.\"r_plant_id\" = :plnt_id"),
                   QStringLiteral("l.\"d_plant_id\" = :plnt_id"), IdOf(plant), result);
}

// Same breakdown as GetPlantStats, but for a department's processing with "method_type" 1 and not
// for one installation. It has its own union instead of PlantSources: the methods are those of the
// entry itself whatever its date, and KEP entries have no part in it.
void TStatisticsDao::GetProcessingOutStats(int department, const TPeriodPtr &period, TPlantStatsList &result,
                                           const QDate &dateFrom, const QDate &dateTo)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(
        "SELECT s.wc, COALESCE(s.rm, 0), COALESCE(s.dm, 0), SUM(s.mass) FROM ("
        "SELECT k.\"wastecode_id\" AS wc, e.\"recycling_method_id\" AS rm, e.\"disposal_method_id\" AS dm, "
        "e.\"manage_mass\" AS mass FROM \"keo_element\" e JOIN \"keo\" k ON k.\"id\" = e.\"keo_id\" "
        "WHERE e.\"type\" IN (3, 4) AND e.\"method_type\" = 1 AND e.\"deleted\" = 0 AND k.\"deleted\" = 0 "
        "AND k.\"department_id\" = :dep_id AND e.\"date\" >= :date_from AND e.\"date\" < CAST(:date_to AS DATE) + 1 "
        "UNION ALL SELECT z.\"wastecode_id\", q.\"recycling_method_id\", NULL, q.\"mass\" FROM "
        "\"kezseie_collected\" q JOIN \"kezseie\" z ON z.\"id\" = q.\"kezseie_id\" WHERE q.\"type\" = 4 "
        "AND q.\"method_type\" = 1 AND q.\"deleted\" = 0 AND z.\"deleted\" = 0 AND z.\"department_id\" = :dep_id "
        "AND q.\"date\" >= :date_from AND q.\"date\" < CAST(:date_to AS DATE) + 1 "
        "UNION ALL SELECT COALESCE(w.\"wastecode_id\", z.\"wastecode_id\"), w.\"recycling_method_id\", "
        "w.\"disposal_method_id\", w.\"managed_mass\" FROM \"kezseie_managed\" w JOIN \"kezseie\" z ON "
        "z.\"id\" = w.\"kezseie_id\" WHERE w.\"type\" IN (6, 7) AND w.\"method_type\" = 1 AND w.\"deleted\" = 0 "
        "AND z.\"deleted\" = 0 AND z.\"department_id\" = :dep_id AND w.\"date\" >= :date_from "
        "AND w.\"date\" <= :date_to) s LEFT JOIN \"wastecode\" w ON w.\"id\" = s.wc WHERE s.wc IS NOT NULL "
        "GROUP BY s.wc, w.\"code\", 2, 3 ORDER BY w.\"code\", 2, 3"));
    BindPlantRange(*q, department, dateFrom, dateTo);
    // Matches permit lines that name no installation for the operation and allow more than 0 of
    // it. Neither condition has :plnt_id, so the 0 passed as the plant is never bound.
    ReadPlantLines(*q, department, period ? period->Id : 0,
                   QStringLiteral("COALESCE(l.\"r_plant_id\", 0) = 0 AND l.\"recycled_count\" > 0"),
                   QStringLiteral("COALESCE(l.\"d_plant_id\", 0) = 0 AND l.\"disposed_count\" > 0"), 0, result);
}

// The batches of the installation (or of none, :plnt_id 0): its part
// numbers, those of its processing and its vehicles and KEP cards.
static const char *kPlantBatchesSql = R"SQL(
  SELECT pn."id" AS part FROM "part_nr" pn WHERE pn."department_id" = :dep_id AND COALESCE(pn."plant_id", 0) = :plnt_id
  UNION SELECT s.part FROM %1 s WHERE COALESCE(s.plant_id, 0) = :plnt_id AND s.part IS NOT NULL
)SQL";

// Lists by waste code what came out of the installation's batches. The mass follows the batch, not
// the output entry's own installation: a part number belongs here if it is assigned to the
// installation or if any of its processing in the range took place there. KEP output is tied
// through the vehicle's installation, or the card's if no vehicle is set.
void TStatisticsDao::GetPlant2Stats(int department, const TPlantPtr &plant, TPlantStats2List &result,
                                    const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period)
{
    // Filled in two steps: the processing union goes into the batch select here, and that select
    // then replaces both IN (%1) lists below. The nested text uses the same parameter names, so
    // the binding in ReadProducedByCode covers it as well.
    const QString batches = QString::fromLatin1(kPlantBatchesSql).arg(PlantSources());
    ReadProducedByCode(
        QStringLiteral(
            "SELECT o.wc, SUM(o.mass) FROM ("
            "SELECT k.\"wastecode_id\" AS wc, e.\"produced_mass\" AS mass FROM \"keo_element\" e JOIN \"keo\" k ON "
            "k.\"id\" = e.\"keo_id\" WHERE e.\"type\" = 1 AND e.\"deleted\" = 0 AND k.\"deleted\" = 0 "
            "AND e.\"part_nr_id\" IN (%1) AND e.\"date\" >= :date_from AND e.\"date\" < CAST(:date_to AS DATE) + 1 "
            "UNION ALL SELECT COALESCE(w.\"wastecode_id\", z.\"wastecode_id\"), w.\"produced_mass\" FROM "
            "\"kezseie_managed\" w JOIN \"kezseie\" z ON z.\"id\" = w.\"kezseie_id\" WHERE w.\"type\" = 5 "
            "AND w.\"deleted\" = 0 AND z.\"deleted\" = 0 AND w.\"part_nr_id\" IN (%1) AND w.\"date\" >= :date_from "
            "AND w.\"date\" <= :date_to "
            "UNION ALL SELECT m.\"wastecode_id\", m.\"produced_mass\" FROM \"kep_managed\" m JOIN \"kep\" c ON "
            "c.\"id\" = m.\"kep_id\" LEFT JOIN \"car\" v ON v.\"id\" = m.\"car_id\" WHERE m.\"type\" = 4 "
            "AND m.\"deleted\" = 0 AND c.\"deleted\" = 0 AND c.\"department_id\" = :dep_id "
            "AND COALESCE(IIF(m.\"car_id\" IS NULL, c.\"plant_id\", v.\"plant_id\"), 0) = :plnt_id "
            "AND m.\"date\" >= :date_from AND m.\"date\" <= :date_to) o "
            "WHERE o.wc IS NOT NULL GROUP BY o.wc HAVING SUM(o.mass) > 0")
            .arg(batches),
        department, IdOf(plant), dateFrom, dateTo, period, result);
}

// Pairs what went into each batch with what came out of it. The first query makes a line per batch
// and input waste code; the second is then worked into that list, filling lines or adding new
// ones. Inputs and outputs share a line only for display: being side by side doesn't mean that
// this output came from that input.
void TStatisticsDao::GetPlant4Stats(int department, const TPlantPtr &plant, TPlantStats4List &result,
                                    const QDate &dateFrom, const QDate &dateTo)
{
    const int plantId = IdOf(plant);
    struct TInput
    {
        // The batch is an id of a part number, a vehicle or a KEP card, depending on the type. Ids
        // from the three tables can coincide, so a batch is identified by both together.
        int type, batch;
        QString name;
        QDateTime date;
        int code;
        double mass;
    };
    std::vector<TInput> inputs;
    TPooledQuery q;
    // inputs: part numbers dated within the range (0), vehicles (1), KEP
    // cards per entry date (2)
    q->SetSQL(QStringLiteral(
                  "SELECT 0, pn.\"id\", pn.\"name\", pn.\"date\", s.wc, SUM(s.mass) FROM %1 s "
                  "JOIN \"part_nr\" pn ON pn.\"id\" = s.part WHERE COALESCE(s.plant_id, 0) = :plnt_id "
                  "AND pn.\"date\" >= :date_from AND pn.\"date\" < CAST(:date_to AS DATE) + 1 "
                  "GROUP BY pn.\"id\", pn.\"name\", pn.\"date\", s.wc "
                  "UNION ALL SELECT 1, v.\"id\", v.\"reg_number\", v.\"date\", c.\"wastecode_id\", "
                  "SUM(COALESCE(m.\"produced_mass\", 0) + COALESCE(m.\"parts_mass\", 0)) FROM \"kep_managed\" m "
                  "JOIN \"kep\" c ON c.\"id\" = m.\"kep_id\" JOIN \"car\" v ON v.\"id\" = m.\"car_id\" WHERE "
                  "m.\"deleted\" = 0 "
                  "AND c.\"deleted\" = 0 AND v.\"deleted\" = 0 AND c.\"department_id\" = :dep_id "
                  "AND COALESCE(v.\"plant_id\", 0) = :plnt_id AND m.\"date\" >= :date_from AND m.\"date\" <= :date_to "
                  "GROUP BY v.\"id\", v.\"reg_number\", v.\"date\", c.\"wastecode_id\" "
                  "UNION ALL SELECT 2, c.\"id\", c.\"number\", CAST(m.\"date\" AS TIMESTAMP), c.\"wastecode_id\", "
                  "SUM(COALESCE(m.\"produced_mass\", 0) + COALESCE(m.\"parts_mass\", 0)) FROM \"kep_managed\" m "
                  "JOIN \"kep\" c ON c.\"id\" = m.\"kep_id\" WHERE m.\"type\" IN (4, 7) AND m.\"car_id\" IS NULL "
                  "AND m.\"deleted\" = 0 AND c.\"deleted\" = 0 AND c.\"department_id\" = :dep_id "
                  "AND COALESCE(c.\"plant_id\", 0) = :plnt_id AND m.\"date\" >= :date_from AND m.\"date\" <= :date_to "
                  "GROUP BY c.\"id\", c.\"number\", m.\"date\", c.\"wastecode_id\" ORDER BY 4, 2")
                  .arg(PlantSources()));
    // The range acts twice on part numbers: the number's own date and the processing entries
    // summed for it must both lie within it. For vehicles and KEP cards only the entry date is
    // tested.
    BindPlantRange(*q, department, dateFrom, dateTo);
    q->ParamByName("plnt_id").SetInteger(plantId);
    q->Open();
    for (; !q->Eof(); q->Next())
        inputs.push_back({q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsString(),
                          q->Fields(3).AsDateTime(), q->Fields(4).AsInteger(), q->Fields(5).AsDouble()});
    q->Close();

    TPlantStats4List list;
    // a KEP card is a batch per entry date
    std::map<std::tuple<int, int, qint64>, TPartNrPtr> batches;
    for (const TInput &input : inputs) {
        // The day is part of the key for KEP cards only: card 12 with entries on 3 and 5 May makes
        // two batches, while two waste codes of part number 12 share one. The reference points
        // into the map, so assigning to it below also stores the batch for later inputs.
        TPartNrPtr &batch = batches[{input.type, input.batch, input.type == 2 ? input.date.date().toJulianDay() : 0}];
        if (!batch) {
            // Only type 0 is an id of a part number; looking up a vehicle's or card's id here
            // could return an unrelated part number.
            batch = input.type == 0 && m_general ? m_general->LookupPartNr(input.batch) : nullptr;
            if (!batch) {
                // Vehicles and KEP cards, and part numbers that weren't found, get a part number
                // object made here to carry their id, name and date.
                batch = std::make_shared<TPartNr>();
                batch->Id = input.batch;
            }
            // Vehicles and cards take name and date from the row. A part number does so only if
            // its date is unset, which Qt reports as year 0, or lies before 1900; otherwise the
            // values looked up are kept.
            if (input.type != 0 || batch->date.date().year() < 1900) {
                batch->name = input.name.left(20);
                batch->date = input.date;
            }
        }
        // The output fields are left unset; a null output_code marks the line as free for the
        // second pass.
        auto line = std::make_shared<TPlantStats4>();
        line->part_nr = batch;
        line->part_type = input.type;
        line->input_code = CachedWasteCode(input.code);
        line->managed = input.mass;
        list.push_back(std::move(line));
    }

    // outputs: each to the first line of its batch (and date, for a KEP
    // card) without one, else a line of its own after the batch's last
    q->SetSQL(QStringLiteral(
        "SELECT 0, o.part, CAST(NULL AS TIMESTAMP), o.wc, SUM(o.mass) FROM ("
        "SELECT e.\"part_nr_id\" AS part, k.\"wastecode_id\" AS wc, e.\"produced_mass\" AS mass FROM "
        "\"keo_element\" e JOIN \"keo\" k ON k.\"id\" = e.\"keo_id\" WHERE e.\"type\" = 1 AND e.\"deleted\" = 0 "
        "AND k.\"deleted\" = 0 AND e.\"part_nr_id\" IS NOT NULL "
        "UNION ALL SELECT w.\"part_nr_id\", COALESCE(w.\"wastecode_id\", z.\"wastecode_id\"), w.\"produced_mass\" "
        "FROM \"kezseie_managed\" w JOIN \"kezseie\" z ON z.\"id\" = w.\"kezseie_id\" WHERE w.\"type\" = 5 "
        "AND w.\"deleted\" = 0 AND z.\"deleted\" = 0 AND w.\"part_nr_id\" IS NOT NULL) o GROUP BY o.part, o.wc "
        "HAVING SUM(o.mass) > 0 "
        "UNION ALL SELECT IIF(m.\"car_id\" IS NULL, 2, 1), COALESCE(m.\"car_id\", m.\"kep_id\"), "
        "IIF(m.\"car_id\" IS NULL, CAST(m.\"date\" AS TIMESTAMP), NULL), m.\"wastecode_id\", SUM(m.\"produced_mass\") "
        "FROM \"kep_managed\" m JOIN \"kep\" c ON c.\"id\" = m.\"kep_id\" WHERE m.\"type\" = 4 AND m.\"deleted\" = 0 "
        "AND c.\"deleted\" = 0 AND c.\"department_id\" = :dep_id AND m.\"date\" >= :date_from "
        "AND m.\"date\" <= :date_to GROUP BY 1, 2, 3, 4 HAVING SUM(m.\"produced_mass\") > 0 ORDER BY 2, 3, 4"));
    // The statement has no :plnt_id, and its part number half has no department or range either.
    // The selection happens below, where an output finds a place only if its batch is already
    // listed. A listed part number thus shows its whole output, also from outside the range, while
    // KEP and vehicle output is limited by entry date.
    BindPlantRange(*q, department, dateFrom, dateTo);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const int type = q->Fields(0).AsInteger();
        const int batch = q->Fields(1).AsInteger();
        // Filled for KEP cards only; the query gives NULL for the other types, and the comparison
        // below doesn't look at it for them.
        const QDate day = q->Fields(2).AsDateTime().date();
        // Mirrors the key of the batches map: type, id and, for a KEP card, the day. Every line
        // has a part number object by now, so its date can be read without a check.
        const auto ofBatch = [&](const TPlantStats4Ptr &line) {
            return line->part_type == type && IdOf(line->part_nr) == batch &&
                   (type != 2 || line->part_nr->date.date() == day);
        };
        // Searched afresh for each output, since an insertion for an earlier one shifts the
        // positions after it.
        int last = -1;
        TPlantStats4Ptr free;
        for (int i = 0; i < int(list.size()); ++i)
            if (ofBatch(list[std::size_t(i)])) {
                // Keeps moving to the batch's final line, while the free line stays the first one
                // found, so outputs fill a batch from the top in the query's order.
                last = i;
                if (!free && !list[std::size_t(i)]->output_code)
                    free = list[std::size_t(i)];
            }
        if (last < 0)
            continue; // an output whose batch has no input in the range
        // With two inputs and three outputs, the first two outputs go to the input lines and the
        // third gets a line of its own below them, without an input code. A fourth would follow
        // the third, as the added line is now the batch's last.
        if (!free) {
            free = std::make_shared<TPlantStats4>();
            free->part_nr = list[std::size_t(last)]->part_nr;
            free->part_type = type;
            // The list holds shared pointers, so the line can be inserted first and filled
            // afterwards through the same pointer.
            list.insert(list.begin() + last + 1, free);
        }
        // Setting the code is also what takes the line: the next output of this batch passes over
        // it.
        free->output_code = CachedWasteCode(q->Fields(3).AsInteger());
        free->produced = q->Fields(4).AsDouble();
    }
    result = std::move(list);
}
