-- The construction and demolition waste a stored communal report (2016 form) handed over
-- in its half-year, per code.
SELECT w."code", w."description", SUM(e."mass") AS manage_mass
FROM "communal_report_element" e
  JOIN "wastecode" w ON w."id" = e."wastecode_id"
  LEFT JOIN "period" sp ON sp."id" = e."stored_period_id"
WHERE e."communal_report_id" = :communal_report_id AND e."deleted" = 0 AND e."type" = 1 AND e."mass" > 0 AND e."construction" = -1
GROUP BY 1, 2
ORDER BY 1
