// The contractor statistics of TStatisticsDao: transfer cards handed over
// and received, services produced and cards carried, per contractor or per
// waste code of one contractor; collection-point deliveries; contractors'
// permits.
#include "StatisticsDao.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansStatistics.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"

#include <QDate>
#include <map>

namespace {

// Groups of TContrahDealings as the queries number them.
enum TContrahGroup { cgGiven, cgReceived, cgProduced, cgCarriedGiven, cgCarriedReceived };

// Returns a reference into the line, so the caller writes straight into the chosen group. The
// numbers come from SQL as well as from the enum, which ties the enum's order to the queries: 0
// and 1 are the card type, 2 is a service, and 3 plus the card type is a carried card. Any number
// outside 0 to 3 ends in carried_received.
TContrahMasses &GroupOf(TContrahDealings &dealings, int group)
{
    switch (group) {
    case cgGiven:
        return dealings.given;
    case cgReceived:
        return dealings.received;
    case cgProduced:
        return dealings.produced;
    case cgCarriedGiven:
        return dealings.carried_given;
    default:
        return dealings.carried_received;
    }
}

// The departments: dep."id" = :dep_id, or every live department of company
// :com_id; live cards of period :period_id dated :date_from to :date_to.
const char *kAllContrahSql = R"SQL(
SELECT s.cid, s.grp, COUNT(*), SUM(s.mass), SUM(s.dry)
FROM (
  SELECT kp."contrahent_id" AS cid, kp."kpo_type" AS grp, kp."mass" AS mass, kp."dry_mass" AS dry
  FROM "kpo" kp JOIN "department" dep ON dep."id" = kp."department_id"
  WHERE kp."deleted" = 0 AND kp."kpo_type" IN (0, 1) AND kp."period_id" = :period_id
    AND kp."date" >= :date_from AND kp."date" < CAST(:date_to AS DATE) + 1
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT e."contrahent_id", 2, e."produced_mass", e."dry_produced_mass"
  FROM "keo_element" e JOIN "keo" k ON k."id" = e."keo_id" JOIN "department" dep ON dep."id" = k."department_id"
  WHERE e."deleted" = 0 AND k."deleted" = 0 AND e."type" = 1 AND e."produced_type" = 2
    AND k."period_id" = :period_id AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  -- a carrier counts once per card, however often it stands on it
  SELECT ck."contrahent_id", 3 + kp."kpo_type", MAX(kp."mass"), MAX(kp."dry_mass")
  FROM "contrah_to_kpo" ck JOIN "kpo" kp ON kp."id" = ck."kpo_id"
    JOIN "department" dep ON dep."id" = kp."department_id"
  WHERE kp."deleted" = 0 AND kp."kpo_type" IN (0, 1) AND kp."period_id" = :period_id
    AND kp."date" >= :date_from AND kp."date" < CAST(:date_to AS DATE) + 1
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  GROUP BY ck."contrahent_id", kp."kpo_type", kp."id"
  UNION ALL
  -- from 2020 the cards are BDO's: the sender's (role 0) given to its
  -- receiver, the receiver's (2) received from its sender; the carrier once
  SELECT CASE WHEN b."role" = 0 THEN b."contrahent_id" ELSE b."sender_id" END, b."role" / 2,
    CASE WHEN COALESCE(b."use_fixed_mass", 0) <> 0 THEN b."fixed_mass" ELSE b."corrected_mass" END, NULL
  FROM "bdo_kpo" b JOIN "department" dep ON dep."id" = b."department_id"
  WHERE b."deleted" = 0 AND b."role" IN (0, 2) AND b."status" IN (0, 4, 7) AND COALESCE(b."canceled", 0) = 0
    AND b."period_id" = :period_id
    AND b."transport_date" >= :date_from AND b."transport_date" < CAST(:date_to AS DATE) + 1
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT b."carrier_id", 3 + b."role" / 2,
    CASE WHEN COALESCE(b."use_fixed_mass", 0) <> 0 THEN b."fixed_mass" ELSE b."corrected_mass" END, NULL
  FROM "bdo_kpo" b JOIN "department" dep ON dep."id" = b."department_id"
  WHERE b."deleted" = 0 AND b."role" IN (0, 2) AND b."status" IN (0, 4, 7) AND COALESCE(b."canceled", 0) = 0
    AND b."period_id" = :period_id
    AND b."transport_date" >= :date_from AND b."transport_date" < CAST(:date_to AS DATE) + 1
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
) s
  JOIN "contrahent" c ON c."id" = s.cid
WHERE c."deleted" = 0
GROUP BY s.cid, s.grp
)SQL";

// Lists the live contractors of the company given directly or of the company that owns the
// department. The callers fill one of the two parameters and pass 0 for the other.
const char *kCompanyContrahentsSql =
    R"SQL(SELECT c."id" FROM "contrahent" c WHERE c."deleted" = 0 AND (c."company_id" = :com_id
  OR c."company_id" IN (SELECT d."company_id" FROM "department" d WHERE d."id" = :dep_id)))SQL";

// Binds the three parameters that the period-bound contractor queries share, so each such text
// must contain :period_id, :date_from and :date_to. A missing period is bound as 0, and a date
// that is not valid is left unbound.
void BindContrahRange(TFbQuery &q, const QDate &from, const QDate &to, const TPeriodPtr &period)
{
    q.ParamByName("period_id").SetInteger(period ? period->Id : 0);
    if (from.isValid())
        q.ParamByName("date_from").SetDate(from);
    if (to.isValid())
        q.ParamByName("date_to").SetDate(to);
}

// One contractor by waste code: its cards of `kind` (0 given, 1 received),
// or its services produced (2); the departments by :dep_id alone or every
// live one of the department's company; the place filter as `placeMode`
// says (0 every card, 1 the place :place_id, 2 cards without a place).
QString ContrahCodeSql(int kind, bool departmentOnly, int placeMode)
{
    // The wider form goes from the department to its company and back to all of that company's
    // departments, so :dep_id is needed in both forms. Live departments are selected by the
    // separate deleted test in the main text.
    const QString departments =
        departmentOnly ? QStringLiteral("dep.\"id\" = :dep_id")
                       : QStringLiteral("dep.\"company_id\" IN (SELECT d.\"company_id\" FROM \"department\" d "
                                        "WHERE d.\"id\" = :dep_id)");
    // Services stand on register entries and not on transfer cards, so this kind has its own text,
    // returns early and has no BDO part.
    if (kind == 2) {
        const QString place = placeMode == 0   ? QString()
                              : placeMode == 1 ? QStringLiteral(" AND e.\"contrahent_dep_id\" = :place_id")
                                               : QStringLiteral(" AND e.\"contrahent_dep_id\" IS NULL");
        // The upper limit is the start of the day after :date_to, so an entry with a time of day
        // on the last day still counts. With 31.03 as the end, everything before 01.04 00:00 is
        // taken.
        return QStringLiteral(
                   "SELECT k.\"wastecode_id\", COUNT(*), SUM(e.\"produced_mass\"), SUM(e.\"dry_produced_mass\") "
                   "FROM \"keo_element\" e JOIN \"keo\" k ON k.\"id\" = e.\"keo_id\" "
                   "JOIN \"department\" dep ON dep.\"id\" = k.\"department_id\" "
                   "WHERE e.\"deleted\" = 0 AND k.\"deleted\" = 0 AND e.\"type\" = 1 AND e.\"produced_type\" = 2 "
                   "AND e.\"contrahent_id\" = :cid AND k.\"period_id\" = :period_id AND e.\"date\" >= :date_from "
                   "AND e.\"date\" < CAST(:date_to AS DATE) + 1 AND dep.\"deleted\" = 0 AND %1%2 "
                   "GROUP BY k.\"wastecode_id\"")
            .arg(departments, place);
    }
    // Mode 0 adds no condition. Only mode 1 brings :place_id into the text, and ReadContrahCodes
    // looks for that name to decide whether to bind it.
    const QString place = placeMode == 0   ? QString()
                          : placeMode == 1 ? QStringLiteral(" AND kp.\"contrah_dep_id\" = :place_id")
                                           : QStringLiteral(" AND kp.\"contrah_dep_id\" IS NULL");
    // The BDO cards of the years from 2020: the sender's (role 0) name the
    // receiver, the receiver's (role 2) the sender.
    const QString party = kind == 0 ? QStringLiteral("contrahent") : QStringLiteral("sender");
    // The party name is used twice: here for the place column and below for the contractor column.
    // For given cards that makes contrahent_department_id and contrahent_id, for received ones
    // sender_department_id and sender_id.
    const QString bdoPlace = placeMode == 0   ? QString()
                             : placeMode == 1 ? QStringLiteral(" AND b.\"%1_department_id\" = :place_id").arg(party)
                                              : QStringLiteral(" AND b.\"%1_department_id\" IS NULL").arg(party);
    // Both card tables are joined by UNION ALL before grouping, so one waste code gets one row
    // even if its cards stand in both. The BDO part has no dry mass and gives NULL, which SUM
    // skips, so the dry total comes from the older cards alone. There is no ORDER BY, so callers
    // cannot count on an order of the lines.
    return QStringLiteral(
               "SELECT s.wc, COUNT(*), SUM(s.mass), SUM(s.dry) FROM ("
               "SELECT kp.\"wastecode_id\" AS wc, kp.\"mass\" AS mass, kp.\"dry_mass\" AS dry "
               "FROM \"kpo\" kp JOIN \"department\" dep ON dep.\"id\" = kp.\"department_id\" "
               "WHERE kp.\"deleted\" = 0 AND kp.\"kpo_type\" = %1 AND kp.\"contrahent_id\" = :cid "
               "AND kp.\"period_id\" = :period_id AND kp.\"date\" >= :date_from "
               "AND kp.\"date\" < CAST(:date_to AS DATE) + 1 AND dep.\"deleted\" = 0 AND %2%3 "
               "UNION ALL SELECT b.\"wastecode_id\", CASE WHEN COALESCE(b.\"use_fixed_mass\", 0) <> 0 "
               "THEN b.\"fixed_mass\" ELSE b.\"corrected_mass\" END, NULL "
               "FROM \"bdo_kpo\" b JOIN \"department\" dep ON dep.\"id\" = b.\"department_id\" "
               "WHERE b.\"deleted\" = 0 AND b.\"role\" = %4 AND b.\"status\" IN (0, 4, 7) "
               "AND COALESCE(b.\"canceled\", 0) = 0 "
               "AND b.\"%5_id\" = :cid AND b.\"period_id\" = :period_id "
               "AND b.\"transport_date\" >= :date_from AND b.\"transport_date\" < CAST(:date_to AS DATE) + 1 "
               "AND dep.\"deleted\" = 0 AND %2%6) s GROUP BY s.wc")
        .arg(kind)
        .arg(departments, place)
        .arg(kind * 2)
        .arg(party, bdoPlace);
}

// Runs a text made by ContrahCodeSql. The group has to fit the kind that text was built for,
// because the rows do not say which group they belong to; only that group of each line is filled
// and the others keep their initial values.
void ReadContrahCodes(const QString &sql, int group, const TContrahentPtr &contrahent, int department,
                      const TContrahentDepPtr &place, const QDate &from, const QDate &to, const TPeriodPtr &period,
                      TContrahStatsList &result)
{
    TContrahStatsList list;
    TPooledQuery q;
    q->SetSQL(sql);
    // Without a contractor the id is bound as 0 and the query still runs.
    q->ParamByName("cid").SetInteger(contrahent ? contrahent->Id : 0);
    q->ParamByName("dep_id").SetInteger(department);
    // The place parameter exists only in texts built for one particular place. The test keeps the
    // code from setting a parameter that the statement does not have.
    if (sql.contains(QLatin1String(":place_id")))
        q->ParamByName("place_id").SetInteger(place ? place->Id : 0);
    BindContrahRange(*q, from, to, period);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        // The query groups by waste code alone, so each row is a new code and a line can be made
        // per row without looking for an earlier one.
        auto line = std::make_shared<TContrahStats>();
        line->wastecode = CachedWasteCode(q->Fields(0).AsInteger());
        TContrahMasses &masses = GroupOf(*line, group);
        masses.count = q->Fields(1).AsInteger();
        masses.mass = q->Fields(2).AsDouble();
        masses.dry_mass = q->Fields(3).AsDouble();
        list.push_back(std::move(line));
    }
    result = std::move(list);
}

// allPlaces wins over a given place. With allPlaces false, a place gives mode 1, and no place
// gives mode 2, which means cards that name no place rather than cards of every place.
int PlaceMode(const TContrahentDepPtr &place, bool allPlaces)
{
    return allPlaces ? 0 : place ? 1 : 2;
}

} // namespace

// Serves both the department and the company list. The callers set one of company and department
// and pass 0 for the other, so that only one side of the OR in the queries is meant to match.
static void ReadAllContrahStats(TDataDaoImplIBX *general, int company, int department, TAllContrahStatsList &result,
                                bool showAll, const QDate &from, const QDate &to, const TPeriodPtr &period)
{
    // Keyed by contractor id, which both merges the groups of one contractor into one line and
    // puts the finished list in ascending id order.
    std::map<int, TAllContrahStatsPtr> byId;
    // Finds the line of a contractor or makes it on first use, so the contractor is looked up once
    // per id however many rows name it. The returned reference points to the object held by the
    // shared pointer and stays valid while the map grows.
    const auto lineOf = [&byId, general](int id) -> TAllContrahStats & {
        TAllContrahStatsPtr &line = byId[id];
        if (!line) {
            line = std::make_shared<TAllContrahStats>();
            line->Id = id;
            line->contrahent = general ? general->LookupContrahent(id) : nullptr;
        }
        return *line;
    };
    {
        // This query lives in a block of its own, so it is gone before the second one is created
        // for showAll.
        TPooledQuery q;
        q->SetSQL(QString::fromLatin1(kAllContrahSql));
        q->ParamByName("com_id").SetInteger(company);
        q->ParamByName("dep_id").SetInteger(department);
        BindContrahRange(*q, from, to, period);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            // Rows are grouped by contractor and group, so a contractor can have up to five and
            // each fills a different group. Plain assignment is therefore enough. For contractor
            // 12 with groups 0 and 3, the first row makes the line and fills given, the second
            // finds it and fills carried_given.
            TContrahMasses &masses = GroupOf(lineOf(q->Fields(0).AsInteger()), q->Fields(1).AsInteger());
            masses.count = q->Fields(2).AsInteger();
            masses.mass = q->Fields(3).AsDouble();
            masses.dry_mass = q->Fields(4).AsDouble();
        }
    }
    // Adds the contractors that had no dealings. This runs after the figures are read, but lineOf
    // leaves existing lines alone, so nothing is overwritten. If 3 and 7 had dealings and the
    // company lists 3, 5 and 7, the result is 3, 5, 7, with the masses of 5 at their initial
    // values.
    if (showAll) {
        TPooledQuery q;
        q->SetSQL(QString::fromLatin1(kCompanyContrahentsSql));
        q->ParamByName("com_id").SetInteger(company);
        q->ParamByName("dep_id").SetInteger(department);
        q->Open();
        for (; !q->Eof(); q->Next())
            lineOf(q->Fields(0).AsInteger());
    }
    // Moving the pointers out leaves empty ones in the map, which is not used again after this.
    TAllContrahStatsList list;
    for (auto &[id, line] : byId)
        list.push_back(std::move(line));
    result = std::move(list);
}

// Company 0 goes with the department here, so the cards are those of the one department. With
// showAll the extra contractors still come from the whole company that the department belongs to.
void TStatisticsDao::GetAllContrahStats(int department, TAllContrahStatsList &result, bool showAll,
                                        const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period)
{
    ReadAllContrahStats(m_general, 0, department, result, showAll, dateFrom, dateTo, period);
}

// Department 0 goes with the company, so cards of every live department of the company are counted
// together, one line per contractor.
void TStatisticsDao::GetAllContrahStatsForCompany(int company, TAllContrahStatsList &result, bool showAll,
                                                  const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period)
{
    ReadAllContrahStats(m_general, company, 0, result, showAll, dateFrom, dateTo, period);
}

// Kind 0 selects cards of type 0 and BDO cards of role 0, where the contractor is the receiver.
// The kind and cgGiven have to be changed together.
void TStatisticsDao::GetContrahGivenStats(const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                                          const TContrahentDepPtr &place, bool allPlaces, bool departmentOnly,
                                          const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period)
{
    ReadContrahCodes(ContrahCodeSql(0, departmentOnly, PlaceMode(place, allPlaces)), cgGiven, contrahent, department,
                     place, dateFrom, dateTo, period, result);
}

// Kind 1 selects cards of type 1 and, as the role is twice the kind, BDO cards of role 2, where
// the contractor is found in the sender columns.
void TStatisticsDao::GetContrahReceivedStats(const TContrahentPtr &contrahent, int department,
                                             TContrahStatsList &result, const TContrahentDepPtr &place, bool allPlaces,
                                             bool departmentOnly, const QDate &dateFrom, const QDate &dateTo,
                                             const TPeriodPtr &period)
{
    ReadContrahCodes(ContrahCodeSql(1, departmentOnly, PlaceMode(place, allPlaces)), cgReceived, contrahent, department,
                     place, dateFrom, dateTo, period, result);
}

// Kind 2 reads register entries, so the count is a number of entries and not of transfer cards.
// The place is matched against the entry's contrahent_dep_id.
void TStatisticsDao::GetContrahProducedStats(const TContrahentPtr &contrahent, int department,
                                             TContrahStatsList &result, const TContrahentDepPtr &place, bool allPlaces,
                                             bool departmentOnly, const QDate &dateFrom, const QDate &dateTo,
                                             const TPeriodPtr &period)
{
    ReadContrahCodes(ContrahCodeSql(2, departmentOnly, PlaceMode(place, allPlaces)), cgProduced, contrahent, department,
                     place, dateFrom, dateTo, period, result);
}

// Differs from the other lists per contractor in that it takes no place and fills two groups in
// one pass, so it has its own query instead of using ContrahCodeSql.
void TStatisticsDao::GetContrahTransportedStats(const TContrahentPtr &contrahent, int department,
                                                TContrahStatsList &result, bool departmentOnly, const QDate &dateFrom,
                                                const QDate &dateTo, const TPeriodPtr &period)
{
    // This condition goes into both halves of the union through the repeated %1, so the older
    // cards and the BDO cards cover the same departments.
    const QString departments =
        departmentOnly ? QStringLiteral("dep.\"id\" = :dep_id")
                       : QStringLiteral("dep.\"company_id\" IN (SELECT d.\"company_id\" FROM \"department\" d "
                                        "WHERE d.\"id\" = :dep_id)");
    // A waste code can come back in two rows, carried given and carried received. The map joins
    // them into one line and orders the list by waste code id.
    std::map<int, TContrahStatsPtr> byCode;
    TPooledQuery q;
    // each card once, however often the contractor stands on it as carrier
    // and each BDO card of the years from 2020 that names it as carrier
    q->SetSQL(
        QStringLiteral("SELECT s.wc, s.grp, COUNT(*), SUM(s.mass), SUM(s.dry) FROM ("
                       "SELECT kp.\"wastecode_id\" AS wc, kp.\"kpo_type\" AS grp, kp.\"mass\" AS mass, "
                       "kp.\"dry_mass\" AS dry FROM \"kpo\" kp JOIN \"department\" dep ON "
                       "dep.\"id\" = kp.\"department_id\" WHERE kp.\"deleted\" = 0 AND kp.\"kpo_type\" IN (0, 1) "
                       "AND kp.\"id\" IN (SELECT ck.\"kpo_id\" FROM \"contrah_to_kpo\" ck WHERE "
                       "ck.\"contrahent_id\" = :cid) AND kp.\"period_id\" = :period_id "
                       "AND kp.\"date\" >= :date_from AND kp.\"date\" < CAST(:date_to AS DATE) + 1 "
                       "AND dep.\"deleted\" = 0 AND %1 "
                       "UNION ALL SELECT b.\"wastecode_id\", b.\"role\" / 2, CASE WHEN "
                       "COALESCE(b.\"use_fixed_mass\", 0) <> 0 THEN b.\"fixed_mass\" ELSE b.\"corrected_mass\" END, "
                       "NULL FROM \"bdo_kpo\" b JOIN \"department\" dep ON dep.\"id\" = b.\"department_id\" "
                       "WHERE b.\"deleted\" = 0 AND b.\"role\" IN (0, 2) AND b.\"status\" IN (0, 4, 7) "
                       "AND COALESCE(b.\"canceled\", 0) = 0 "
                       "AND b.\"carrier_id\" = :cid AND b.\"period_id\" = :period_id "
                       "AND b.\"transport_date\" >= :date_from AND b.\"transport_date\" < CAST(:date_to AS DATE) + 1 "
                       "AND dep.\"deleted\" = 0 AND %1) s GROUP BY s.wc, s.grp")
            .arg(departments));
    q->ParamByName("cid").SetInteger(contrahent ? contrahent->Id : 0);
    q->ParamByName("dep_id").SetInteger(department);
    // The same range applies to different columns: the date of the older cards and the transport
    // date of the BDO cards.
    BindContrahRange(*q, dateFrom, dateTo, period);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        // The map entry is empty the first time a code is met, so the line is made then; the row
        // of the other group finds it already there.
        TContrahStatsPtr &line = byCode[q->Fields(0).AsInteger()];
        if (!line) {
            line = std::make_shared<TContrahStats>();
            line->wastecode = CachedWasteCode(q->Fields(0).AsInteger());
        }
        // Here the query numbers its groups 0 and 1, without the 3 that kAllContrahSql adds for
        // carriers, so they are translated before the call. On BDO cards the number is the role
        // halved: role 0 gives 0 and is carried given, role 2 gives 1 and is carried received.
        TContrahMasses &masses = GroupOf(*line, q->Fields(1).AsInteger() == 0 ? cgCarriedGiven : cgCarriedReceived);
        masses.count = q->Fields(2).AsInteger();
        masses.mass = q->Fields(3).AsDouble();
        masses.dry_mass = q->Fields(4).AsDouble();
    }
    TContrahStatsList list;
    for (auto &[code, line] : byCode)
        list.push_back(std::move(line));
    result = std::move(list);
}

// Scope 1 means the current department, and any other value means the current company. Period,
// department and company all come from the working context, so it has to be set before the call.
void TStatisticsDao::GetContrahentPszokStats(int scope, TContrahentPszokStatsList &result, const QDate &dateFrom,
                                             const QDate &dateTo)
{
    const TWorkingContext &context = WorkingContext();
    TContrahentPszokStatsList list;
    TPooledQuery q;
    // Grouping is by name and address text and not by contractor id, so two contractors alike in
    // all six fields share their lines. The period and department are those of the delivery, while
    // the date range is tested on the register entry.
    q->SetSQL(QStringLiteral(
        "SELECT c.\"short_name\", c.\"city\", c.\"postal_code\", c.\"street\", c.\"house_nr\", c.\"flat_nr\", "
        "k.\"wastecode_id\", SUM(e.\"received_mass\") FROM \"pszok_collect\" pc "
        "JOIN \"keo_element\" e ON e.\"pszok_collect_id\" = pc.\"id\" JOIN \"keo\" k ON k.\"id\" = e.\"keo_id\" "
        "JOIN \"contrahent\" c ON c.\"id\" = pc.\"contrahent_id\" "
        "JOIN \"department\" dep ON dep.\"id\" = pc.\"department_id\" "
        "WHERE pc.\"deleted\" = 0 AND e.\"deleted\" = 0 AND k.\"deleted\" = 0 AND pc.\"period_id\" = :period_id "
        "AND e.\"date\" >= :date_from AND e.\"date\" < CAST(:date_to AS DATE) + 1 AND dep.\"deleted\" = 0 "
        "AND (dep.\"id\" = :dep_id OR dep.\"company_id\" = :com_id) "
        "GROUP BY c.\"short_name\", c.\"city\", c.\"postal_code\", c.\"street\", c.\"house_nr\", c.\"flat_nr\", "
        "k.\"wastecode_id\" ORDER BY c.\"short_name\", k.\"wastecode_id\""));
    // Exactly one of the two ids is meant to take effect. The other is bound as 0, as is the
    // chosen one when the context has no current department or company.
    q->ParamByName("dep_id").SetInteger(scope == 1 && context.CurrentDepartment ? context.CurrentDepartment->Id : 0);
    q->ParamByName("com_id").SetInteger(scope != 1 && context.CurrentCompany ? context.CurrentCompany->Id : 0);
    BindContrahRange(*q, dateFrom, dateTo, context.CurrentPeriod);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        auto line = std::make_shared<TContrahentPszokStats>();
        line->short_name = q->Fields(0).AsString();
        line->city = q->Fields(1).AsString();
        line->postal_code = q->Fields(2).AsString();
        line->street = q->Fields(3).AsString();
        line->house_nr = q->Fields(4).AsString();
        line->flat_nr = q->Fields(5).AsString();
        // Each line repeats the contractor's name and address, so a contractor who delivered three
        // waste codes takes three lines, which stand in waste code id order within the name.
        line->wastecode = CachedWasteCode(q->Fields(6).AsInteger());
        line->mass = q->Fields(7).AsDouble();
        list.push_back(std::move(line));
    }
    result = std::move(list);
}

// Gives a line for each live permit element of the current company's live contractors. No date is
// tested, so permits that have expired or are not yet in force are listed too, and the reader of
// the list has to compare the dates.
void TStatisticsDao::GetContrahentDecisionStats(TContrahentDecisionStatsList &result)
{
    const TWorkingContext &context = WorkingContext();
    TContrahentDecisionStatsList list;
    TPooledQuery q;
    // Ordering by element id within the name keeps the order stable between calls. The waste code
    // is not part of the grouping or order, so it can occur several times for one contractor.
    q->SetSQL(QStringLiteral(
        "SELECT c.\"short_name\", l.\"wastecode_id\", l.\"collect\", l.\"dispose\", l.\"recycle\", l.\"transport\", "
        "l.\"recycling_method_id\", l.\"disposal_method_id\", d.\"from_date\", d.\"expire_date\" "
        "FROM \"decision_element\" l JOIN \"decision\" d ON d.\"id\" = l.\"decision_id\" "
        "JOIN \"contrahent\" c ON c.\"id\" = d.\"contrahent_id\" "
        "WHERE l.\"deleted\" = 0 AND d.\"deleted\" = 0 AND c.\"deleted\" = 0 AND c.\"company_id\" = :com_id "
        "ORDER BY c.\"short_name\", l.\"id\""));
    // Without a current company the id is bound as 0 and the query still runs.
    q->ParamByName("com_id").SetInteger(context.CurrentCompany ? context.CurrentCompany->Id : 0);
    q->Open();
    // 31.12.1899 and 25.08.2091 stand for no date
    const QDate noFrom(1899, 12, 31), noExpiry(2091, 8, 25);
    for (; !q->Eof(); q->Next()) {
        auto line = std::make_shared<TContrahentDecisionStats>();
        line->short_name = q->Fields(0).AsString();
        line->wastecode = CachedWasteCode(q->Fields(1).AsInteger());
        // The four permissions are stored as numbers, and any value other than 0 counts as
        // granted.
        line->collect = q->Fields(2).AsInteger() != 0;
        line->dispose = q->Fields(3).AsInteger() != 0;
        line->recycle = q->Fields(4).AsInteger() != 0;
        line->transport = q->Fields(5).AsInteger() != 0;
        // The methods are looked up whatever the recycle and dispose flags say, so a line can
        // carry a method without the matching permission.
        line->recycling_method = CachedRecyclingMethod(q->Fields(6).AsInteger());
        line->disposal_method = CachedDisposalMethod(q->Fields(7).AsInteger());
        const QDate from = q->Fields(8).AsDate();
        const QDate expires = q->Fields(9).AsDate();
        line->valid_from = from == noFrom ? QDate() : from;
        line->expires = expires == noExpiry ? QDate() : expires;
        list.push_back(std::move(line));
    }
    result = std::move(list);
}
