-- The collected mass of the codes 15, ex 15 and 20 (without 20 02 02,
-- 20 03 06, 20 03 07) of the previous report (the first half-year) and of this one (the second),
-- and of the year.
WITH r AS (SELECT cr."id", cr."prev_communal_report_id" AS prev_id FROM "communal_report" cr
           WHERE cr."id" = :communal_report_id),
m AS (
  SELECT 1 AS half, v."collected_mass" AS "mass" FROM "communal_report_evidence" v JOIN r ON v."communal_report_id" = r.prev_id JOIN "wastecode" w ON w."id" = v."wastecode_id" WHERE v."deleted" + 0 = 0 AND (w."code" STARTING WITH '15' OR w."code" STARTING WITH 'ex 15' OR w."code" STARTING WITH '20') AND w."id" NOT IN (4046, 4052, 4053)
  UNION ALL
  SELECT 2 AS half, v."collected_mass" AS "mass" FROM "communal_report_evidence" v JOIN r ON v."communal_report_id" = r."id" JOIN "wastecode" w ON w."id" = v."wastecode_id" WHERE v."deleted" + 0 = 0 AND (w."code" STARTING WITH '15' OR w."code" STARTING WITH 'ex 15' OR w."code" STARTING WITH '20') AND w."id" NOT IN (4046, 4052, 4053))
SELECT COALESCE(SUM(IIF(m.half = 1, m."mass", 0)), 0) AS mass_i_sem,
  COALESCE(SUM(IIF(m.half = 2, m."mass", 0)), 0) AS mass_ii_sem, COALESCE(SUM(m."mass"), 0) AS mass_total
FROM m
