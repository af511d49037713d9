// The electrical-equipment (ZSEiE) statistics of TStatisticsDao. Equipment
// enters the records as WEEE lines of KEO entries received (12) and given
// (13) with transfer cards, as moves between departments (a KEO move-out,
// 14, that made a KEZSEiE entry; a KEO move-in, 15, behind which stands the
// move-out) and as the KEZSEiE equipment entries (1, 2, 11 received, 3
// given, 4 processed).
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
#include "SlowdownProbe.h"

#include <QDate>
#include <map>

namespace {

// A raw string inside a #define keeps to one line: GCC ends the directive at
// the line's end, inside the string.
// The live departments in scope: the company's (:com_id) or the one (:dep_id).
#define ZSEIE_SCOPE R"( dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id) )"
// Entries dated from :date_from up to the end of the day before :date_next.
#define ZSEIE_RANGE(e) " " e R"(."date" >= :date_from AND )" e R"(."date" < :date_next )"

// Received (m1) and given (m2) on the KEO cards, processed (m3) on the
// KEZSEiE cards; the KEZSEiE entries by their own group.
const char *kZseieGlobalSql = R"SQL(
SELECT u."wc", u."zs", SUM(u."m1"), SUM(u."m2"), SUM(u."m3") FROM (
  SELECT k."wastecode_id" AS "wc", z."zseie_id" AS "zs",
    CASE WHEN e."type" = 12 THEN z."mass" ELSE 0e0 END AS "m1",
    CASE WHEN e."type" = 13 THEN z."mass" ELSE 0e0 END AS "m2", 0e0 AS "m3"
  FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id" JOIN "keo_element" e ON e."keo_id" = k."id"
    JOIN "zseie_element" z ON z."keo_element_id" = e."id"
  WHERE)SQL" ZSEIE_SCOPE R"SQL(AND k."deleted" = 0 AND e."deleted" = 0 AND k."period_id" = :period_id
    AND e."type" IN (12, 13) AND)SQL" ZSEIE_RANGE("e") R"SQL(
  UNION ALL
  SELECT k."wastecode_id", z."zseie_id", 0e0, z."mass", 0e0
  FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id" JOIN "keo_element" e ON e."keo_id" = k."id"
    JOIN "zseie_element" z ON z."kezseie_collected_id" = e."moved_to_kezseie_coll_id"
  WHERE)SQL" ZSEIE_SCOPE R"SQL(AND k."deleted" = 0 AND e."deleted" = 0 AND k."period_id" = :period_id
    AND e."type" = 14 AND e."moved_to_zseie" = -1 AND)SQL" ZSEIE_RANGE("e") R"SQL(
  UNION ALL
  SELECT k."wastecode_id", z."zseie_id", z."mass", 0e0, 0e0
  FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id" JOIN "keo_element" e ON e."keo_id" = k."id"
    JOIN "keo_element" o ON o."moved_to_id" = e."id" JOIN "zseie_element" z ON z."keo_element_id" = o."id"
  WHERE)SQL" ZSEIE_SCOPE R"SQL(AND k."deleted" = 0 AND e."deleted" = 0 AND o."deleted" = 0
    AND k."period_id" = :period_id AND e."type" = 15 AND)SQL" ZSEIE_RANGE("e") R"SQL(
  UNION ALL
  SELECT c."wastecode_id", m."zseie_id", CASE WHEN m."type" IN (1, 2, 11) THEN m."mass" ELSE 0e0 END,
    CASE WHEN m."type" = 3 THEN m."mass" ELSE 0e0 END, CASE WHEN m."type" = 4 THEN m."mass" ELSE 0e0 END
  FROM "kezseie" c JOIN "department" dep ON dep."id" = c."department_id"
    JOIN "kezseie_collected" m ON m."kezseie_id" = c."id"
  WHERE)SQL" ZSEIE_SCOPE R"SQL(AND c."deleted" = 0 AND m."deleted" = 0 AND c."period_id" = :period_id
    AND m."type" IN (1, 2, 3, 4, 11) AND)SQL" ZSEIE_RANGE("m") R"SQL(
) u WHERE u."zs" IS NOT NULL GROUP BY u."wc", u."zs" ORDER BY u."wc", u."zs")SQL";

// The non-communal KEO cards: received from households (m1) and other users
// (m2), given from households (m3) and other users (m4).
const char *kZseieEvidenceSql = R"SQL(
SELECT u."wc", u."zs", SUM(u."m1"), SUM(u."m2"), SUM(u."m3"), SUM(u."m4") FROM (
  SELECT k."wastecode_id" AS "wc", z."zseie_id" AS "zs",
    CASE WHEN e."type" = 12 AND COALESCE(z."zseie_type", 0) = 0 THEN z."mass" ELSE 0e0 END AS "m1",
    CASE WHEN e."type" = 12 AND z."zseie_type" = 1 THEN z."mass" ELSE 0e0 END AS "m2",
    CASE WHEN e."type" = 13 AND COALESCE(z."zseie_type", 0) = 0 THEN z."mass" ELSE 0e0 END AS "m3",
    CASE WHEN e."type" = 13 AND z."zseie_type" = 1 THEN z."mass" ELSE 0e0 END AS "m4"
  FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id" JOIN "keo_element" e ON e."keo_id" = k."id"
    JOIN "zseie_element" z ON z."keo_element_id" = e."id"
  WHERE)SQL" ZSEIE_SCOPE R"SQL(AND k."deleted" = 0 AND e."deleted" = 0 AND k."period_id" = :period_id
    AND COALESCE(k."communal", 0) = 0 AND e."type" IN (12, 13) AND)SQL" ZSEIE_RANGE("e") R"SQL(
  UNION ALL
  SELECT k."wastecode_id", z."zseie_id", 0e0, 0e0,
    CASE WHEN COALESCE(z."zseie_type", 0) = 0 THEN z."mass" ELSE 0e0 END,
    CASE WHEN z."zseie_type" = 1 THEN z."mass" ELSE 0e0 END
  FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id" JOIN "keo_element" e ON e."keo_id" = k."id"
    JOIN "zseie_element" z ON z."kezseie_collected_id" = e."moved_to_kezseie_coll_id"
  WHERE)SQL" ZSEIE_SCOPE R"SQL(AND k."deleted" = 0 AND e."deleted" = 0 AND k."period_id" = :period_id
    AND COALESCE(k."communal", 0) = 0 AND e."type" = 14 AND e."moved_to_zseie" = -1
    AND)SQL" ZSEIE_RANGE("e") R"SQL(
  UNION ALL
  SELECT k."wastecode_id", z."zseie_id", CASE WHEN COALESCE(z."zseie_type", 0) = 0 THEN z."mass" ELSE 0e0 END,
    CASE WHEN z."zseie_type" = 1 THEN z."mass" ELSE 0e0 END, 0e0, 0e0
  FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id" JOIN "keo_element" e ON e."keo_id" = k."id"
    JOIN "keo_element" o ON o."moved_to_id" = e."id" JOIN "zseie_element" z ON z."keo_element_id" = o."id"
  WHERE)SQL" ZSEIE_SCOPE R"SQL(AND k."deleted" = 0 AND e."deleted" = 0 AND o."deleted" = 0
    AND k."period_id" = :period_id AND COALESCE(k."communal", 0) = 0 AND e."type" = 15
    AND)SQL" ZSEIE_RANGE("e") R"SQL(
) u WHERE u."zs" IS NOT NULL GROUP BY u."wc", u."zs" ORDER BY u."wc", u."zs")SQL";

// The KEZSEiE equipment entries of the scope and period within the dates.
#define ZSEIE_KEZ_ENTRIES                                                                                              \
    R"SQL(FROM "kezseie" c JOIN "department" dep ON dep."id" = c."department_id")SQL"                                  \
    R"SQL( JOIN "kezseie_collected" m ON m."kezseie_id" = c."id" )SQL"
// Starts with WHERE and ends on the date range, so a query puts its further joins between
// ZSEIE_KEZ_ENTRIES and this macro and appends its further conditions with AND. It relies on the
// aliases c, dep and m which ZSEIE_KEZ_ENTRIES introduces.
#define ZSEIE_KEZ_WHERE                                                                                                \
    " WHERE" ZSEIE_SCOPE R"SQL(AND c."deleted" = 0 AND m."deleted" = 0 AND c."period_id" = :period_id)SQL"             \
    " AND" ZSEIE_RANGE("m")

// Received (m1), given (m2) and processed (m3). A processing entry counts its
// own mass once, in its own group (else its first line's), however many WEEE
// lines it has.
#define ZSEIE_KEZ_OWN_GROUP                                                                                            \
    R"SQL(COALESCE(m."zseie_id", (SELECT MIN(zl."zseie_id") FROM "zseie_element" zl)SQL"                               \
    R"SQL( WHERE zl."kezseie_collected_id" = m."id")))SQL"
// Received and given masses are read from the WEEE lines, so an entry with lines of 30 and 20 in
// two groups feeds both groups. The processing branch does not join the lines: joined, an entry of
// 50 with two lines would count as 100. A processing entry with neither a group of its own nor a
// line that has one ends up with a NULL group, and the outer WHERE drops it.
const char *kZseieKezMainSql =
    R"SQL(SELECT u."wc", u."zs", SUM(u."m1"), SUM(u."m2"), SUM(u."m3") FROM (
  SELECT c."wastecode_id" AS "wc", z."zseie_id" AS "zs",
    CASE WHEN m."type" IN (1, 2, 11) THEN z."mass" ELSE 0e0 END AS "m1",
    CASE WHEN m."type" = 3 THEN z."mass" ELSE 0e0 END AS "m2", 0e0 AS "m3" )SQL" ZSEIE_KEZ_ENTRIES
    R"SQL( JOIN "zseie_element" z ON z."kezseie_collected_id" = m."id" )SQL" ZSEIE_KEZ_WHERE
    R"SQL( AND m."type" IN (1, 2, 3, 11)
  UNION ALL
  SELECT c."wastecode_id", )SQL" ZSEIE_KEZ_OWN_GROUP R"SQL(, 0e0, 0e0, m."mass" )SQL" ZSEIE_KEZ_ENTRIES ZSEIE_KEZ_WHERE
    R"SQL( AND m."type" = 4
) u WHERE u."zs" IS NOT NULL GROUP BY u."wc", u."zs" ORDER BY u."wc", u."zs")SQL";

// Households from a collector (m1), from a user (m2); other users from a
// collector (m3), from a user (m4): the entry's kind of origin by the line's.
const char *kZseieKezReceivedSql =
    R"SQL(SELECT c."wastecode_id", z."zseie_id",
  SUM(CASE WHEN COALESCE(m."zseie_type", 0) = 0 AND COALESCE(z."zseie_type", 0) = 0 THEN z."mass" ELSE 0e0 END),
  SUM(CASE WHEN m."zseie_type" = 1 AND COALESCE(z."zseie_type", 0) = 0 THEN z."mass" ELSE 0e0 END),
  SUM(CASE WHEN COALESCE(m."zseie_type", 0) = 0 AND z."zseie_type" = 1 THEN z."mass" ELSE 0e0 END),
  SUM(CASE WHEN m."zseie_type" = 1 AND z."zseie_type" = 1 THEN z."mass" ELSE 0e0 END) )SQL" ZSEIE_KEZ_ENTRIES
    R"SQL( JOIN "zseie_element" z ON z."kezseie_collected_id" = m."id" )SQL" ZSEIE_KEZ_WHERE
    R"SQL( AND m."type" IN (1, 2, 11) AND z."zseie_id" IS NOT NULL
  GROUP BY c."wastecode_id", z."zseie_id" ORDER BY c."wastecode_id", z."zseie_id")SQL";

// Processed from households (m1) and other users (m2), by the entry's own group.
const char *kZseieKezProcessedSql =
    R"SQL(SELECT c."wastecode_id", m."zseie_id",
  SUM(CASE WHEN COALESCE(m."zseie_type", 0) = 0 THEN m."mass" ELSE 0e0 END),
  SUM(CASE WHEN m."zseie_type" = 1 THEN m."mass" ELSE 0e0 END) )SQL" ZSEIE_KEZ_ENTRIES ZSEIE_KEZ_WHERE
    R"SQL( AND m."type" = 4 AND m."zseie_id" IS NOT NULL
  GROUP BY c."wastecode_id", m."zseie_id" ORDER BY c."wastecode_id", m."zseie_id")SQL";

// The waste produced (m1) by the processing of a part number, by the
// processed group and the produced waste code; a waste entry counts once for
// its group however many processing entries of the group share the part.
const char *kZseieKezProducedSql =
    R"SQL(SELECT u."wc", u."zs", SUM(u."mass") FROM (
  SELECT DISTINCT w."id", w."wastecode_id" AS "wc", m."zseie_id" AS "zs", w."produced_mass" AS "mass" )SQL" ZSEIE_KEZ_ENTRIES
    R"SQL( JOIN "kezseie_managed" w ON w."part_nr_id" = m."part_nr_id" AND w."deleted" = 0 AND w."type" = 5 )SQL" ZSEIE_KEZ_WHERE
    R"SQL( AND m."type" = 4 AND m."zseie_id" IS NOT NULL AND w."wastecode_id" IS NOT NULL
) u GROUP BY u."zs", u."wc" ORDER BY u."zs", u."wc")SQL";

// Given from households (m1) and other users (m2).
const char *kZseieKezGivenSql =
    R"SQL(SELECT c."wastecode_id", z."zseie_id",
  SUM(CASE WHEN COALESCE(z."zseie_type", 0) = 0 THEN z."mass" ELSE 0e0 END),
  SUM(CASE WHEN z."zseie_type" = 1 THEN z."mass" ELSE 0e0 END) )SQL" ZSEIE_KEZ_ENTRIES
    R"SQL( JOIN "zseie_element" z ON z."kezseie_collected_id" = m."id" )SQL" ZSEIE_KEZ_WHERE
    R"SQL( AND m."type" = 3 AND z."zseie_id" IS NOT NULL
  GROUP BY c."wastecode_id", z."zseie_id" ORDER BY c."wastecode_id", z."zseie_id")SQL";

// The collection point of the department's communes (:commune_id 0: all):
// collected from households (m1) and other users (m2), given from households
// (m3) and other users (m4); moves into the department's communal cards count
// as collected whatever their waste code.
const char *kZseiePszokSql = R"SQL(
SELECT u."wc", u."zs", SUM(u."m1"), SUM(u."m2"), SUM(u."m3"), SUM(u."m4") FROM (
  SELECT k."wastecode_id" AS "wc", z."zseie_id" AS "zs",
    CASE WHEN e."type" = 12 AND COALESCE(z."zseie_type", 0) = 0 THEN z."mass" ELSE 0e0 END AS "m1",
    CASE WHEN e."type" = 12 AND z."zseie_type" = 1 THEN z."mass" ELSE 0e0 END AS "m2",
    CASE WHEN e."type" IN (13, 14) AND COALESCE(z."zseie_type", 0) = 0 THEN z."mass" ELSE 0e0 END AS "m3",
    CASE WHEN e."type" IN (13, 14) AND z."zseie_type" = 1 THEN z."mass" ELSE 0e0 END AS "m4"
  FROM "keo" k JOIN "wastecode" w ON w."id" = k."wastecode_id" JOIN "keo_element" e ON e."keo_id" = k."id"
    JOIN "zseie_element" z ON z."keo_element_id" = e."id"
  WHERE k."department_id" = :dep_id AND k."period_id" = :period_id AND k."deleted" = 0 AND e."deleted" = 0
    AND k."communal" = -1 AND k."communal_keo_type" = 1 AND w."zseie" = -1 AND e."type" IN (12, 13, 14)
    AND (:commune_id = 0 OR k."commune_id" = :commune_id) AND)SQL" ZSEIE_RANGE("e") R"SQL(
  UNION ALL
  SELECT k."wastecode_id", z."zseie_id", CASE WHEN COALESCE(z."zseie_type", 0) = 0 THEN z."mass" ELSE 0e0 END,
    CASE WHEN z."zseie_type" = 1 THEN z."mass" ELSE 0e0 END, 0e0, 0e0
  FROM "keo" k JOIN "keo_element" e ON e."keo_id" = k."id" JOIN "keo_element" o ON o."moved_to_id" = e."id"
    JOIN "zseie_element" z ON z."keo_element_id" = o."id"
  WHERE k."department_id" = :dep_id AND k."period_id" = :period_id AND k."deleted" = 0 AND e."deleted" = 0
    AND o."deleted" = 0 AND k."communal" = -1 AND e."type" = 15
    AND (:commune_id = 0 OR k."commune_id" = :commune_id) AND)SQL" ZSEIE_RANGE("e") R"SQL(
) u WHERE u."zs" IS NOT NULL GROUP BY u."wc", u."zs" ORDER BY u."wc", u."zs")SQL";

// Every signed movement of a group on the live cards of the scope (one waste
// code, or all with :wastecode_id 0): group, period and department of the
// card, its waste code, the day and the mass.
#define ZSEIE_MOVEMENTS                                                                                                \
    "(SELECT"                                                                                                          \
    R"SQL( z."zseie_id" AS "zs", k."period_id" AS "per", k."department_id" AS "dep",)SQL"                              \
    R"SQL( k."wastecode_id" AS "wc", CAST(e."date" AS DATE) AS "on_day",)SQL"                                          \
    R"SQL( CASE WHEN e."type" = 12 THEN z."mass" ELSE -z."mass" END AS "mass")SQL"                                     \
    R"SQL( FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id")SQL"                                     \
    R"SQL( JOIN "keo_element" e ON e."keo_id" = k."id" JOIN "zseie_element" z ON z."keo_element_id" = e."id")SQL"      \
    " WHERE" ZSEIE_SCOPE R"SQL(AND k."deleted" = 0 AND e."deleted" = 0 AND e."type" IN (12, 13))SQL"                   \
    R"SQL( AND (:wastecode_id = 0 OR k."wastecode_id" = :wastecode_id))SQL"                                            \
    " UNION ALL"                                                                                                       \
    R"SQL( SELECT z."zseie_id", k."period_id", k."department_id", k."wastecode_id", CAST(e."date" AS DATE),)SQL"       \
    R"SQL( -z."mass" FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id")SQL"                           \
    R"SQL( JOIN "keo_element" e ON e."keo_id" = k."id")SQL"                                                            \
    R"SQL( JOIN "zseie_element" z ON z."kezseie_collected_id" = e."moved_to_kezseie_coll_id")SQL"                      \
    " WHERE" ZSEIE_SCOPE R"SQL(AND k."deleted" = 0 AND e."deleted" = 0 AND e."type" = 14)SQL"                          \
    R"SQL( AND e."moved_to_zseie" = -1 AND (:wastecode_id = 0 OR k."wastecode_id" = :wastecode_id))SQL"                \
    " UNION ALL"                                                                                                       \
    R"SQL( SELECT z."zseie_id", k."period_id", k."department_id", k."wastecode_id", CAST(e."date" AS DATE),)SQL"       \
    R"SQL( z."mass" FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id")SQL"                            \
    R"SQL( JOIN "keo_element" e ON e."keo_id" = k."id" JOIN "keo_element" o ON o."moved_to_id" = e."id")SQL"           \
    R"SQL( JOIN "zseie_element" z ON z."keo_element_id" = o."id")SQL"                                                  \
    " WHERE" ZSEIE_SCOPE R"SQL(AND k."deleted" = 0 AND e."deleted" = 0 AND o."deleted" = 0 AND e."type" = 15)SQL"      \
    R"SQL( AND (:wastecode_id = 0 OR k."wastecode_id" = :wastecode_id))SQL"                                            \
    " UNION ALL"                                                                                                       \
    R"SQL( SELECT z."zseie_id", c."period_id", c."department_id", c."wastecode_id", CAST(m."date" AS DATE),)SQL"       \
    R"SQL( CASE WHEN m."type" IN (1, 2, 11) THEN z."mass" ELSE -z."mass" END)SQL"                                      \
    R"SQL( FROM "kezseie" c JOIN "department" dep ON dep."id" = c."department_id")SQL"                                 \
    R"SQL( JOIN "kezseie_collected" m ON m."kezseie_id" = c."id")SQL"                                                  \
    R"SQL( JOIN "zseie_element" z ON z."kezseie_collected_id" = m."id")SQL"                                            \
    " WHERE" ZSEIE_SCOPE R"SQL(AND c."deleted" = 0 AND m."deleted" = 0 AND m."type" IN (1, 2, 3, 11))SQL"              \
    R"SQL( AND (:wastecode_id = 0 OR c."wastecode_id" = :wastecode_id))SQL"                                            \
    " UNION ALL"                                                                                                       \
    " SELECT " ZSEIE_KEZ_OWN_GROUP                                                                                     \
    R"SQL(, c."period_id", c."department_id", c."wastecode_id", CAST(m."date" AS DATE), -m."mass")SQL"                 \
    R"SQL( FROM "kezseie" c JOIN "department" dep ON dep."id" = c."department_id")SQL"                                 \
    R"SQL( JOIN "kezseie_collected" m ON m."kezseie_id" = c."id")SQL"                                                  \
    " WHERE" ZSEIE_SCOPE R"SQL(AND c."deleted" = 0 AND m."deleted" = 0 AND m."type" = 4)SQL"                           \
    R"SQL( AND (:wastecode_id = 0 OR c."wastecode_id" = :wastecode_id))SQL"                                            \
    ") u"

// One row for each pair of group and card period, holding the net of what came in and went out: 40
// received and 15 given in a period make 25. There is no period or date parameter, so the whole
// history is read and the caller spreads the rows over its period columns.
const char *kZseieYearSql = R"SQL(SELECT u."zs", u."per", SUM(u."mass") FROM )SQL" ZSEIE_MOVEMENTS
                            R"SQL( WHERE u."zs" IS NOT NULL GROUP BY u."zs", u."per" ORDER BY u."zs", u."per")SQL";

// Only what moved after the register's opening stock of the group,
// department and waste code, or everything when there is none.
const char *kZseieBalanceSql = R"SQL(SELECT u."zs", SUM(u."mass") FROM )SQL" ZSEIE_MOVEMENTS R"SQL(
  WHERE u."zs" IS NOT NULL AND (u."on_day" > (SELECT FIRST 1 b."date" FROM "zseie_balance" b
      WHERE b."department_id" = u."dep" AND b."wastecode_id" = u."wc" AND b."zseie_id" = u."zs"
        AND b."balance_id" IS NULL AND COALESCE(b."deleted", 0) = 0 ORDER BY b."id")
    OR NOT EXISTS (SELECT 1 FROM "zseie_balance" b WHERE b."department_id" = u."dep" AND b."wastecode_id" = u."wc"
      AND b."zseie_id" = u."zs" AND b."balance_id" IS NULL AND COALESCE(b."deleted", 0) = 0 AND b."date" IS NOT NULL))
  GROUP BY u."zs" ORDER BY u."zs")SQL";

// Every stock with a waste code when no code is asked, else the register's
// opening stocks of that code; stocks removed from a stock-taking are out.
const char *kZseieOpeningSql = R"SQL(
SELECT b."zseie_id", SUM(b."opening_balance"), MAX(b."date")
FROM "zseie_balance" b JOIN "department" dep ON dep."id" = b."department_id"
WHERE)SQL" ZSEIE_SCOPE R"SQL(AND COALESCE(b."deleted", 0) = 0 AND b."zseie_id" IS NOT NULL
  AND ((:wastecode_id = 0 AND b."wastecode_id" IS NOT NULL)
    OR (b."wastecode_id" = :wastecode_id AND b."balance_id" IS NULL))
GROUP BY b."zseie_id" ORDER BY b."zseie_id")SQL";

// The waste codes for which a balance can be asked, taken over all periods. A move-in contributes
// the code of the card it came from, and only if that card is communal; the other branches give
// the code of the card or stock itself. UNION ALL may repeat a code, and the outer DISTINCT
// reduces it to one row.
const char *kZseieBalanceCodesSql = R"SQL(
SELECT DISTINCT u."wc" FROM (
  SELECT k."wastecode_id" AS "wc"
  FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id" JOIN "keo_element" e ON e."keo_id" = k."id"
  WHERE)SQL" ZSEIE_SCOPE R"SQL(AND k."deleted" = 0 AND e."deleted" = 0
    AND (e."type" IN (11, 12, 13) OR (e."type" = 14 AND e."moved_to_zseie" = -1))
  UNION ALL
  SELECT s."wastecode_id"
  FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id" JOIN "keo_element" e ON e."keo_id" = k."id"
    JOIN "keo_element" o ON o."moved_to_id" = e."id" JOIN "keo" s ON s."id" = o."keo_id"
  WHERE)SQL" ZSEIE_SCOPE R"SQL(AND k."deleted" = 0 AND e."deleted" = 0 AND e."type" = 15
    AND s."deleted" = 0 AND s."communal" = -1
  UNION ALL
  SELECT c."wastecode_id"
  FROM "kezseie" c JOIN "department" dep ON dep."id" = c."department_id"
    JOIN "kezseie_collected" m ON m."kezseie_id" = c."id"
  WHERE)SQL" ZSEIE_SCOPE R"SQL(AND c."deleted" = 0 AND m."deleted" = 0 AND m."type" IN (1, 2, 3, 4, 11)
  UNION ALL
  SELECT b."wastecode_id" FROM "zseie_balance" b JOIN "department" dep ON dep."id" = b."department_id"
  WHERE)SQL" ZSEIE_SCOPE R"SQL(AND COALESCE(b."deleted", 0) = 0
) u WHERE u."wc" IS NOT NULL ORDER BY 1)SQL";

// The HAVING clause keeps just those commune records that have at least one live card with an
// equipment waste code in the same department, commune and period. Grouping by the record's id
// gives one row however many cards match: three cards still yield one id.
const char *kZseieCommuneInfosSql = R"SQL(
SELECT ci."id" FROM "commune_info" ci
  LEFT JOIN "keo" k ON k."department_id" = ci."department_id" AND k."commune_id" = ci."commune_id"
    AND k."period_id" = ci."period_id" AND k."deleted" = 0
    AND k."wastecode_id" IN (SELECT w."id" FROM "wastecode" w WHERE w."zseie" = -1)
WHERE ci."department_id" = :dep_id AND ci."period_id" = :period_id AND ci."deleted" = 0
GROUP BY ci."id" HAVING COUNT(k."id") > 0 ORDER BY ci."id")SQL";

#undef ZSEIE_SCOPE
#undef ZSEIE_RANGE
#undef ZSEIE_KEZ_ENTRIES
#undef ZSEIE_KEZ_WHERE
#undef ZSEIE_MOVEMENTS

// Binds both halves of the OR in ZSEIE_SCOPE, of which one is in use: scope 0 selects by company,
// scope 1 by department. With another scope value both parameters are 0. The queries repeat these
// names in their UNION branches, so the values are set by name and not by position.
void BindZseieScope(TFbQuery &q, int scope, int company, int department)
{
    // The half not in use gets 0, which relies on no company or department having that id; leaving
    // the real id here would widen a department's figures to its whole company.
    q.ParamByName("com_id").SetInteger(scope == 0 ? company : 0);
    // The mirror case: in company scope a department id passed by the caller is ignored, so it
    // cannot add a department from elsewhere.
    q.ParamByName("dep_id").SetInteger(scope == 1 ? department : 0);
}

// Sets the half-open interval that ZSEIE_RANGE compares with. Both parameters need a real date
// even when the caller sets no limit, since in SQL a comparison with NULL is not true and would
// drop the rows.
void BindZseieRange(TFbQuery &q, const QDate &from, const QDate &to)
{
    // An invalid start date means no lower limit, expressed as a day earlier than the entries are
    // expected to be.
    q.ParamByName("date_from").SetDate(from.isValid() ? from : QDate(1900, 1, 1));
    // The day after the last one is bound because entry dates may carry a time: for a range up to
    // 31 March the limit is 1 April, so an entry of 31 March 15:30 still counts and one of 1 April
    // 00:00 does not. Without an end date, entries up to the end of 2099 are taken.
    q.ParamByName("date_next").SetDate(to.isValid() ? to.addDays(1) : QDate(2100, 1, 1));
}

// Resolves a group id to the cached group. Ids of zero or below stand for no group and give a null
// pointer without asking the cache, so users of a row's or line's zseie have to allow for null.
TZseiePtr ZseieOrNone(int id)
{
    return id > 0 ? CachedZseie(id) : nullptr;
}

// Rows of waste code, group and up to four masses; `rest` makes the fourth
// mass the first less the second and third.
template <typename T> void ReadZseieStats(TFbQuery &q, std::vector<std::shared_ptr<T>> &result, bool rest = false)
{
    // Rows are gathered in a local list and moved into the result at the end. If the query throws
    // halfway, the caller's list keeps its former content; on success that content is replaced,
    // not extended.
    std::vector<std::shared_ptr<T>> list;
    q.Open();
    // The first two columns are the keys, the rest are masses. This is what lets one reader serve
    // queries of different width: the produced waste query has one mass, the processed one two,
    // the main equipment query three and the evidence query four.
    const int masses = q.FieldCount() - 2;
    for (; !q.Eof(); q.Next()) {
        auto row = std::make_shared<T>();
        // A NULL waste code is kept as a row with a null pointer, because its masses still belong
        // to the totals.
        row->wastecode = q.Fields(0).IsNull() ? nullptr : CachedWasteCode(q.Fields(0).AsInteger());
        row->zseie = ZseieOrNone(q.Fields(1).AsInteger());
        // Maps the column position to the member, so the order of the SUM columns in the SQL
        // decides which mass each value goes to. Swapping two columns in a query swaps the figures
        // without any error. The row type T must have all four members as doubles.
        double *fields[] = {&row->mass1, &row->mass2, &row->mass3, &row->mass4};
        // Stops at the columns the query has and at the four members there are. Masses without a
        // column keep the value the row was constructed with.
        for (int i = 0; i < masses && i < 4; ++i)
            *fields[i] = q.Fields(i + 2).AsDouble();
        // With 100 received, 30 given and 50 processed the remainder is 20. It covers the queried
        // range only, so it turns negative when stock from before the range is given or processed:
        // 10 - 30 - 0 makes -20. It overwrites a fourth column, so it suits queries with at most
        // three masses.
        if (rest)
            row->mass4 = row->mass1 - row->mass2 - row->mass3;
        list.push_back(std::move(row));
    }
    // An empty query result clears the caller's list.
    result = std::move(list);
}

// The common path of the statistics limited to a period and dates: set the text, bind scope,
// period and range, then read. The SQL passed in must contain :com_id, :dep_id, :period_id,
// :date_from and :date_next, and return waste code, group and masses in that order. The row type
// is deduced from the result list.
template <typename T>
void ZseieRangeStats(const char *sql, const TZseieStatsRange &range, std::vector<std::shared_ptr<T>> &result,
                     bool rest = false)
{
    TPooledQuery q;
    q->SetSQL(QString::fromUtf8(sql));
    BindZseieScope(*q, range.scope, range.company, range.department);
    // A missing period is bound as 0. Unlike :wastecode_id and :commune_id in the other queries, 0
    // is no wildcard here: the SQL compares it directly with the card's period_id, so it does not
    // mean all periods.
    q->ParamByName("period_id").SetInteger(range.period ? range.period->Id : 0);
    BindZseieRange(*q, range.dateFrom, range.dateTo);
    ReadZseieStats(*q, result, rest);
}

// Parent group first, then the group's own Id, among household groups.
bool ZseieOrdersBefore(const TZseie *later, const TZseie *earlier)
{
    // Groups that are unknown or not of the household kind have no order here. Answering false
    // leaves them where they are, so a line is never swapped past them.
    if (!later || !earlier || later->zseie_type != 0 || earlier->zseie_type != 0)
        return false;
    // The pairs compare by parent first and by Id only when the parents are equal: (3, 20) comes
    // before (5, 7), and (3, 20) before (3, 21). Equal pairs give false, so they are not swapped.
    return std::pair(later->parent_id, later->Id) < std::pair(earlier->parent_id, earlier->Id);
}

} // namespace

// Builds one line for each group from up to three queries, which meet in the same line through
// byZseie. The balance is the net movement since the opening stock plus that stock. With a waste
// code given and a stock of 100 dated 10 March, entries of 10 March are left out, 40 received and
// 15 given on later days make 25, and the line ends at 125. The order of the queries matters, as
// the second one assigns the balance and the third adds to it.
void TStatisticsDao::GetZseieBalanceStatList(int company, int department, TZseieBalanceStatList &result, bool withYears,
                                             const TWasteCodePtr &wastecode, int scope)
{
    SLOWDOWN_PROBE("TStatisticsDao::GetZseieBalanceStatList");
    // This list fixes the columns: index i in a line's masses and periods belongs to periods[i].
    const TPeriodList &periods = CachedPeriodList();
    TZseieBalanceStatList list;
    // The pointers do not own the lines; the shared pointers in list do. Swapping entries of list
    // later moves only those shared pointers, so the addresses kept here stay valid.
    std::map<int, TZseieBalanceStat *> byZseie;
    // Finds the group's line or creates it at the end of list. The created flag tells the caller
    // whether this call made the line, which the opening stock loop needs for placing it.
    const auto lineOf = [&](int zseie, bool &created) -> TZseieBalanceStat & {
        created = false;
        // For a group not met before, operator[] inserts a null pointer, so the test fails and the
        // entry is filled in below.
        if (TZseieBalanceStat *line = byZseie[zseie])
            return *line;
        created = true;
        auto line = std::make_shared<TZseieBalanceStat>();
        line->zseie = ZseieOrNone(zseie);
        // Both vectors get their full length at once, so a period without movement shows 0 and a
        // null period, and the indexes stay valid even when the yearly figures are not asked for.
        line->masses.assign(periods.size(), 0.0);
        line->periods.assign(periods.size(), nullptr);
        byZseie[zseie] = line.get();
        list.push_back(line);
        return *line;
    };
    // The three statements take the same parameters, so they are prepared in one place. A waste
    // code id of 0 is read by the SQL as all codes.
    const auto open = [&](TFbQuery &q, const char *sql) {
        q.SetSQL(QString::fromUtf8(sql));
        BindZseieScope(q, scope, company, department);
        q.ParamByName("wastecode_id").SetInteger(IdOf(wastecode));
        q.Open();
    };
    bool created = false;
    // Since this query runs first and is sorted by group, its lines stand in order of group id;
    // groups that turn up only in the later queries are appended behind them.
    if (withYears) {
        TPooledQuery q;
        for (open(*q, kZseieYearSql); !q->Eof(); q->Next()) {
            TZseieBalanceStat &line = lineOf(q->Fields(0).AsInteger(), created);
            const int period = q->Fields(1).AsInteger();
            // The row's period id is looked up among the columns. A period that is not in the
            // cached list adds to no column, although the group still gets its line.
            for (std::size_t i = 0; i < periods.size(); ++i)
                if (periods[i] && periods[i]->Id == period) {
                    line.masses[i] = q->Fields(2).AsDouble();
                    line.periods[i] = periods[i];
                }
        }
    }
    {
        // Plain assignment is enough here because the query returns one row for each group. A
        // group that has moved only before or on its opening day has no row, and its balance stays
        // as constructed until the opening stock is added.
        TPooledQuery q;
        for (open(*q, kZseieBalanceSql); !q->Eof(); q->Next())
            lineOf(q->Fields(0).AsInteger(), created).balance = q->Fields(1).AsDouble();
    }
    // Runs after the balance query on purpose: in the opposite order the assignment there would
    // erase the stock added here.
    TPooledQuery q;
    for (open(*q, kZseieOpeningSql); !q->Eof(); q->Next()) {
        TZseieBalanceStat &line = lineOf(q->Fields(0).AsInteger(), created);
        // A group with stock but no movement since then gets its line here, and its balance is the
        // stock alone.
        line.balance += q->Fields(1).AsDouble();
        // Only with a single waste code do the opening figures describe one kind of stock;
        // otherwise the sum runs over many codes and the line's opening fields are left as
        // constructed. In company scope the value is still the sum over the departments, and the
        // date is the latest among them.
        if (wastecode) {
            line.opening_balance = q->Fields(1).AsDouble();
            line.opening_date = q->Fields(2).AsDate();
        }
        // a group met only here takes its place among the household groups
        if (created)
            for (std::size_t i = list.size() - 1; i > 0; --i)
                if (ZseieOrdersBefore(list[i]->zseie.get(), list[i - 1]->zseie.get()))
                    std::swap(list[i], list[i - 1]);
    }
    result = std::move(list);
}

// Lists the codes in order of their id, without limit of period or date. A code that the cache
// does not know is left out, so the list may be shorter than the query's result.
void TStatisticsDao::GetZseieBalanceWasteCodeList(int company, int department, TWasteCodeList &result, int scope)
{
    TPooledQuery q;
    q->SetSQL(QString::fromUtf8(kZseieBalanceCodesSql));
    BindZseieScope(*q, scope, company, department);
    q->Open();
    TWasteCodeList list;
    for (; !q->Eof(); q->Next())
        if (TWasteCodePtr code = CachedWasteCode(q->Fields(0).AsInteger()))
            list.push_back(std::move(code));
    result = std::move(list);
}

// The query delivers received, given and processed, and the last argument has the reader fill
// mass4 with what remains of them.
void TStatisticsDao::GetZseieGlobalStatsList(const TZseieStatsRange &range, TZseieGlobalStatsList &result)
{
    SLOWDOWN_PROBE("TStatisticsDao::GetZseieGlobalStatsList");
    ZseieRangeStats(kZseieGlobalSql, range, result, true);
}

// All four masses come from the query itself. Asking for the remainder here would overwrite the
// mass given from other users.
void TStatisticsDao::GetZseieEvidenceStatsList(const TZseieStatsRange &range, TZseieEvidenceStatsList &result)
{
    ZseieRangeStats(kZseieEvidenceSql, range, result);
}

// Three masses are filled and no remainder is computed, so mass4 keeps its constructed value.
// Received and given are taken from the WEEE lines here, whereas the global statistics above take
// them from the equipment entry's own mass and group.
void TStatisticsDao::GetZseieZpZseieGlobalStats(const TZseieStatsRange &range, TZseieZpZseieGlobalStatsList &result)
{
    ZseieRangeStats(kZseieKezMainSql, range, result);
}

// The origin is read from two places, the entry and its line, which gives four combinations. A
// missing type counts as 0 on either side: an entry without a type whose line has type 1 goes to
// mass3.
void TStatisticsDao::GetZseieZpZseieReceivedStats(const TZseieStatsRange &range, TZseieZpZseieReceivedStatsList &result)
{
    ZseieRangeStats(kZseieKezReceivedSql, range, result);
}

// Fills two masses. Entries without a group of their own are left out here, while the main
// statistics put them under a line's group, so mass1 and mass2 together can be less than the
// processed mass shown there.
void TStatisticsDao::GetZseieZpZseieProcessedStats(const TZseieStatsRange &range,
                                                   TZseieZpZseieProcessedStatsList &result)
{
    ZseieRangeStats(kZseieKezProcessedSql, range, result);
}

// The waste code of a row is that of the produced waste, not of the equipment card. Two processing
// entries of one group that share a part with a waste entry of 10 give 10, not 20; if they belong
// to two groups, each group shows 10, so adding up the groups can exceed what was produced. The
// dates limit the processing entries, not the waste entries.
void TStatisticsDao::GetZseieZpZseieProducedStats(const TZseieStatsRange &range, TZseieZpZseieProducedStatsList &result)
{
    ZseieRangeStats(kZseieKezProducedSql, range, result);
}

// Fills two masses, split by the type of each WEEE line, so one entry can add to both.
void TStatisticsDao::GetZseieZpZseieGivenStats(const TZseieStatsRange &range, TZseieZpZseieGivenStatsList &result)
{
    ZseieRangeStats(kZseieKezGivenSql, range, result);
}

// Despite its name it returns the commune records themselves: the query supplies the ids and the
// general DAO turns them into objects, kept in order of id.
void TStatisticsDao::GetZseieCommuneInfoIds(int department, const TPeriodPtr &period, TCommuneInfoList &result)
{
    TPooledQuery q;
    q->SetSQL(QString::fromUtf8(kZseieCommuneInfosSql));
    q->ParamByName("dep_id").SetInteger(department);
    // Without a period 0 is bound, which the SQL compares as an ordinary period id.
    q->ParamByName("period_id").SetInteger(period ? period->Id : 0);
    q->Open();
    // The ids are collected first so that the lookups below run after this query has been read to
    // its end.
    std::vector<int> ids;
    for (; !q->Eof(); q->Next())
        ids.push_back(q->Fields(0).AsInteger());
    // Closed before the lookups, so no cursor of this query stays open while the general DAO
    // works.
    q->Close();
    TCommuneInfoList list;
    // An id for which no record is found is skipped, so the list holds no null pointers.
    for (int id : ids)
        if (TCommuneInfoPtr info = m_general->LookupCommuneInfo(id))
            list.push_back(std::move(info));
    result = std::move(list);
}

// Works for one department: the scope and company in the range are not read. The SQL has no
// :com_id parameter, which is why the binding is done here and not through ZseieRangeStats.
void TStatisticsDao::GetZseieCommunalStats(const TZseieStatsRange &range, const TCommunePtr &commune,
                                           TZseieCommunalStatsList &result)
{
    TPooledQuery q;
    q->SetSQL(QString::fromUtf8(kZseiePszokSql));
    q->ParamByName("dep_id").SetInteger(range.department);
    q->ParamByName("period_id").SetInteger(range.period ? range.period->Id : 0);
    // No commune means all communes of the department, provided the id comes out as 0, the value
    // the SQL tests for.
    q->ParamByName("commune_id").SetInteger(IdOf(commune));
    BindZseieRange(*q, range.dateFrom, range.dateTo);
    // The fourth column is the mass given from other users, so the reader is left at its default
    // and computes no remainder.
    ReadZseieStats(*q, result);
}
