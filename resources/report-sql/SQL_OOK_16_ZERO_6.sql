-- The biodegradable waste a stored communal report landfilled (D5), weighted by code (20 03 01 of an urban
-- row 0.57, of a rural one 0.48), with 0.52 of the mixed waste's
-- sorting residues, of the previous report (the first half-year)
-- and of this one (the second), and of the year.
WITH r AS (SELECT cr."id", cr."prev_communal_report_id" AS prev_id FROM "communal_report" cr
           WHERE cr."id" = :communal_report_id),
m AS (
  SELECT 1 AS half, COALESCE(e."mass", 0) * (CASE
      WHEN e."wastecode_id" = 4049 THEN IIF(e."commune_type" = 1, 0.48, 0.57)
      WHEN e."wastecode_id" IN (4013, 4015, 4025, 4045, 4050, 3722, 3724) THEN 1
      WHEN e."wastecode_id" IN (4016, 4017, 4038) OR e."bio_wastecode_id" IN (4066, 4208) THEN 0.5
      ELSE 0 END) AS "mass"
    FROM "communal_report_element" e JOIN r ON e."communal_report_id" = r.prev_id
      JOIN "disposal_method" dm ON dm."id" = e."disposal_method_id"
    WHERE e."deleted" = 0 AND dm."symbol" = 'D5'
  UNION ALL
  SELECT 1 AS half, 0.52 * COALESCE(t."mixed_mass", 0) AS "mass"
    FROM "communal_report_sorting_rest" t JOIN r ON t."communal_report_id" = r.prev_id
    WHERE t."deleted" = 0
  UNION ALL
  SELECT 2 AS half, COALESCE(e."mass", 0) * (CASE
      WHEN e."wastecode_id" = 4049 THEN IIF(e."commune_type" = 1, 0.48, 0.57)
      WHEN e."wastecode_id" IN (4013, 4015, 4025, 4045, 4050, 3722, 3724) THEN 1
      WHEN e."wastecode_id" IN (4016, 4017, 4038) OR e."bio_wastecode_id" IN (4066, 4208) THEN 0.5
      ELSE 0 END) AS "mass"
    FROM "communal_report_element" e JOIN r ON e."communal_report_id" = r."id"
      JOIN "disposal_method" dm ON dm."id" = e."disposal_method_id"
    WHERE e."deleted" = 0 AND dm."symbol" = 'D5'
  UNION ALL
  SELECT 2 AS half, 0.52 * COALESCE(t."mixed_mass", 0) AS "mass"
    FROM "communal_report_sorting_rest" t JOIN r ON t."communal_report_id" = r."id"
    WHERE t."deleted" = 0 )
SELECT COALESCE(SUM(IIF(m.half = 1, m."mass", 0)), 0) AS mass_i_sem,
  COALESCE(SUM(IIF(m.half = 2, m."mass", 0)), 0) AS mass_ii_sem, COALESCE(SUM(m."mass"), 0) AS mass_total
FROM m
