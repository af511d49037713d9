-- Paper, metals, plastics and glass a stored communal report handed over for
-- recycling: its packaging elements not disposed of nor burnt for energy (R1),
-- and every sorting row.
SELECT COALESCE((SELECT SUM(e."mass") FROM "communal_report_element" e LEFT JOIN "recycling_method" rm ON rm."id" = e."recycling_method_id"
    WHERE e."communal_report_id" = :communal_report_id AND e."deleted" = 0 AND e."package" = -1
      AND e."disposal_method_id" IS NULL AND COALESCE(UPPER(TRIM(rm."symbol")), '') <> 'R1'), 0) +
  COALESCE((SELECT SUM(s."mass") FROM "communal_report_sorting" s
    WHERE s."communal_report_id" = :communal_report_id AND s."deleted" = 0), 0) AS "mass"
FROM RDB$DATABASE
