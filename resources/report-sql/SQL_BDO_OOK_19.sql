-- What the elements of the codes 15, ex 15 and 20 (without 20 02 02, 20 03 04,
-- 20 03 06) handed over for re-use and recycling (not a line disposed of or
-- burnt for energy, R1: neither is recycling), and every sorting row (the
-- report lists them all, 19 12 too), of the previous report (the first
-- half-year) and of this one (the second), and of the year.
-- Each report's lines are summed by their code and method first, with no
-- join: the codes and methods are looked up for those few sums (a join for
-- each line cost the engine more than the rest of the read). "+ 0" keeps the
-- engine from the index of the lines' disposal method, whose empty key holds
-- the lines of every report.
WITH r AS (SELECT cr."id", cr."prev_communal_report_id" AS prev_id FROM "communal_report" cr
           WHERE cr."id" = :communal_report_id),
g AS (
  SELECT 1 AS half, e."wastecode_id", e."recycling_method_id", SUM(e."manage_mass") AS "mass" FROM "communal_report_element" e JOIN r ON e."communal_report_id" = r.prev_id WHERE e."deleted" + 0 = 0 AND e."disposal_method_id" + 0 IS NULL GROUP BY 1, 2, 3
  UNION ALL
  SELECT 2 AS half, e."wastecode_id", e."recycling_method_id", SUM(e."manage_mass") AS "mass" FROM "communal_report_element" e JOIN r ON e."communal_report_id" = r."id" WHERE e."deleted" + 0 = 0 AND e."disposal_method_id" + 0 IS NULL GROUP BY 1, 2, 3),
m AS (
  SELECT g.half, g."mass" FROM g JOIN "wastecode" w ON w."id" = g."wastecode_id" LEFT JOIN "recycling_method" rm ON rm."id" = g."recycling_method_id" WHERE COALESCE(UPPER(TRIM(rm."symbol")), '') <> 'R1' AND (w."code" STARTING WITH '15' OR w."code" STARTING WITH 'ex 15' OR w."code" STARTING WITH '20') AND w."id" NOT IN (4046, 4052, 4053)
  UNION ALL
  SELECT 1 AS half, s."mass" AS "mass" FROM "communal_report_sorting" s JOIN r ON s."communal_report_id" = r.prev_id WHERE s."deleted" + 0 = 0 AND s."mass" > 0 AND NOT EXISTS (SELECT 1 FROM "communal_report" z WHERE z."id" = r.prev_id AND z."zero_report" = -1)
  UNION ALL
  SELECT 2 AS half, s."mass" AS "mass" FROM "communal_report_sorting" s JOIN r ON s."communal_report_id" = r."id" WHERE s."deleted" + 0 = 0 AND s."mass" > 0)
SELECT COALESCE(SUM(IIF(m.half = 1, m."mass", 0)), 0) AS mass_i_sem,
  COALESCE(SUM(IIF(m.half = 2, m."mass", 0)), 0) AS mass_ii_sem, COALESCE(SUM(m."mass"), 0) AS mass_total
FROM m
