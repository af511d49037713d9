-- Paper, metals, plastics and glass handed over for recycling (the packaging
-- elements not disposed of nor burnt for energy, R1, and
-- every sorting row; sorting rows of a previous zero report not) of the previous report (the first half-year) and of this one (the second),
-- and of the year.
WITH r AS (SELECT cr."id", cr."prev_communal_report_id" AS prev_id FROM "communal_report" cr
           WHERE cr."id" = :communal_report_id),
m AS (
  SELECT 1 AS half, e."mass" AS "mass" FROM "communal_report_element" e JOIN r ON e."communal_report_id" = r.prev_id JOIN "wastecode" w ON w."id" = e."wastecode_id" LEFT JOIN "recycling_method" rm ON rm."id" = e."recycling_method_id" WHERE e."deleted" = 0 AND e."package" = -1 AND e."disposal_method_id" IS NULL AND COALESCE(UPPER(TRIM(rm."symbol")), '') <> 'R1'
  UNION ALL
  SELECT 1 AS half, s."mass" AS "mass" FROM "communal_report_sorting" s JOIN r ON s."communal_report_id" = r.prev_id JOIN "wastecode" w ON w."id" = s."wastecode_id" WHERE s."deleted" = 0 AND NOT EXISTS (SELECT 1 FROM "communal_report" z WHERE z."id" = r.prev_id AND z."zero_report" = -1)
  UNION ALL
  SELECT 2 AS half, e."mass" AS "mass" FROM "communal_report_element" e JOIN r ON e."communal_report_id" = r."id" JOIN "wastecode" w ON w."id" = e."wastecode_id" LEFT JOIN "recycling_method" rm ON rm."id" = e."recycling_method_id" WHERE e."deleted" = 0 AND e."package" = -1 AND e."disposal_method_id" IS NULL AND COALESCE(UPPER(TRIM(rm."symbol")), '') <> 'R1'
  UNION ALL
  SELECT 2 AS half, s."mass" AS "mass" FROM "communal_report_sorting" s JOIN r ON s."communal_report_id" = r."id" JOIN "wastecode" w ON w."id" = s."wastecode_id" WHERE s."deleted" = 0)
SELECT COALESCE(SUM(IIF(m.half = 1, m."mass", 0)), 0) AS mass_i_sem,
  COALESCE(SUM(IIF(m.half = 2, m."mass", 0)), 0) AS mass_ii_sem, COALESCE(SUM(m."mass"), 0) AS mass_total
FROM m
