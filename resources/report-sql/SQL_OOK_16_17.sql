-- The biodegradable waste a stored communal report landfilled (D5), weighted by code (20 03 01 of an urban
-- row 0.57, of a rural one 0.48), with 0.52 of the mixed waste's
-- sorting residues.
SELECT COALESCE(SUM(m."mass"), 0) AS "mass"
FROM (
  SELECT COALESCE(e."mass", 0) * (CASE
      WHEN e."wastecode_id" = 4049 THEN IIF(e."commune_type" = 1, 0.48, 0.57)
      WHEN e."wastecode_id" IN (4013, 4015, 4025, 4045, 4050, 3722, 3724) THEN 1
      WHEN e."wastecode_id" IN (4016, 4017, 4038) OR e."bio_wastecode_id" IN (4066, 4208) THEN 0.5
      ELSE 0 END) AS "mass"
    FROM "communal_report_element" e
      JOIN "disposal_method" dm ON dm."id" = e."disposal_method_id"
    WHERE e."deleted" = 0 AND dm."symbol" = 'D5' AND e."communal_report_id" = :communal_report_id
  UNION ALL
  SELECT 0.52 * COALESCE(t."mixed_mass", 0) AS "mass"
    FROM "communal_report_sorting_rest" t
    WHERE t."deleted" = 0 AND t."communal_report_id" = :communal_report_id) m
