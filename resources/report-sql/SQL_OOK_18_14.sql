-- What the construction and demolition waste a stored communal report handed
-- over was recovered to (a line disposed of not), as the year's level counts it.
SELECT COALESCE(SUM(COALESCE(e."manage_mass", 0) + COALESCE(e."other_mass", 0)), 0) AS "mass"
FROM "communal_report_element" e
WHERE e."communal_report_id" = :communal_report_id AND e."deleted" = 0 AND e."construction" = -1
  AND e."disposal_method_id" IS NULL
