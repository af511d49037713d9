-- What the construction and demolition waste handed over was recovered to
-- (recycled or re-used plus other recovery; a line disposed of not) of the previous report (the first half-year) and of this one (the second),
-- and of the year.
WITH r AS (SELECT cr."id", cr."prev_communal_report_id" AS prev_id FROM "communal_report" cr
           WHERE cr."id" = :communal_report_id),
m AS (
  SELECT 1 AS half, COALESCE(e."manage_mass", 0) + COALESCE(e."other_mass", 0) AS "mass" FROM "communal_report_element" e JOIN r ON e."communal_report_id" = r.prev_id JOIN "wastecode" w ON w."id" = e."wastecode_id" WHERE e."deleted" + 0 = 0 AND e."construction" = -1 AND e."disposal_method_id" IS NULL
  UNION ALL
  SELECT 2 AS half, COALESCE(e."manage_mass", 0) + COALESCE(e."other_mass", 0) AS "mass" FROM "communal_report_element" e JOIN r ON e."communal_report_id" = r."id" JOIN "wastecode" w ON w."id" = e."wastecode_id" WHERE e."deleted" + 0 = 0 AND e."construction" = -1 AND e."disposal_method_id" IS NULL)
SELECT COALESCE(SUM(IIF(m.half = 1, m."mass", 0)), 0) AS mass_i_sem,
  COALESCE(SUM(IIF(m.half = 2, m."mass", 0)), 0) AS mass_ii_sem, COALESCE(SUM(m."mass"), 0) AS mass_total
FROM m
