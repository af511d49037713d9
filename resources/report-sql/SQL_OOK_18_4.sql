-- The waste a stored communal report (2018 form) collected in its half-year
-- and stored, per waste code.
SELECT w."code", COALESCE(w."description_2015", w."description") AS "description", SUM(v."stored_mass") AS stored_mass
FROM "communal_report_evidence" v
  JOIN "wastecode" w ON w."id" = v."wastecode_id"
WHERE v."communal_report_id" = :communal_report_id AND v."deleted" + 0 = 0 AND v."stored_mass" > 0
GROUP BY w."code", 2
ORDER BY w."code"
