-- The waste sorted out of the collected waste of a stored communal report,
-- per code.
SELECT w."code", w."description", SUM(s."mass") AS "mass"
FROM "communal_report_sorting" s
  JOIN "wastecode" w ON w."id" = s."wastecode_id"
WHERE s."communal_report_id" = :communal_report_id AND s."deleted" + 0 = 0 AND s."mass" > 0
GROUP BY w."code", w."description"
ORDER BY w."code"
