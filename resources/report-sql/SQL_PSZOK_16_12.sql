-- Paper, metals, plastics and glass a stored communal report handed over: its
-- packaging elements and every sorting row.
SELECT COALESCE((SELECT SUM(e."mass") FROM "communal_report_element" e
    WHERE e."communal_report_id" = :communal_report_id AND e."deleted" = 0 AND e."package" = -1), 0) +
  COALESCE((SELECT SUM(s."mass") FROM "communal_report_sorting" s
    WHERE s."communal_report_id" = :communal_report_id AND s."deleted" = 0), 0) AS "mass"
FROM RDB$DATABASE
