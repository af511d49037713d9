-- The waste of the codes 15, ex 15 and 20 (without 20 02 02, 20 03 06,
-- 20 03 07) a stored communal report handed over for recovery, per code, with
-- the collected mass of the code.
SELECT w."code", w."description",
  (SELECT COALESCE(SUM(v."collected_mass"), 0) FROM "communal_report_evidence" v
     WHERE v."communal_report_id" = e."communal_report_id" AND v."wastecode_id" = e."wastecode_id" AND v."deleted" = 0) AS collected_mass,
  SUM(e."mass") AS manage_mass
FROM "communal_report_element" e
  JOIN "wastecode" w ON w."id" = e."wastecode_id"
WHERE e."communal_report_id" = :communal_report_id AND e."deleted" = 0 AND e."type" = 1 AND e."mass" > 0 AND e."recycling_method_id" IS NOT NULL
  AND (w."code" STARTING WITH '15' OR w."code" STARTING WITH 'ex 15' OR w."code" STARTING WITH '20')
  AND w."id" NOT IN (4046, 4052, 4053)
GROUP BY w."code", w."description", e."communal_report_id", e."wastecode_id"
ORDER BY w."code"
