-- The construction and demolition waste a stored communal report handed over.
SELECT COALESCE(SUM(e."mass"), 0) AS "mass"
FROM "communal_report_element" e
WHERE e."communal_report_id" = :communal_report_id AND e."deleted" = 0 AND e."construction" = -1
