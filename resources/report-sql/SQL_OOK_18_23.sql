-- The biodegradable waste landfilled, weighted by code (20 03 01 of an urban
-- row 0.57, of a rural one 0.48), with the biodegradable part of the sorting
-- residues (19 12 12 by its fractions' rates, 19 12 01 whole, 19 12 07 and
-- 19 12 08 half: of their mixed mass in the 2018 form, of their selective mass
-- in the annual report from 2020, version 3) of the previous report (the first half-year) and of this one (the second),
-- and of the year.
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
    WHERE e."deleted" + 0 = 0 AND dm."symbol" = 'D5'
  UNION ALL
  SELECT 1 AS half, (CASE WHEN t."wastecode_id" = 3999 THEN
        (COALESCE(t."mixed_small", 0) + IIF(rr."selective_in_bio" = -1, COALESCE(t."selective_small", 0), 0)) * COALESCE(t."rate_small", 0) +
        (COALESCE(t."mixed_big", 0) + IIF(rr."selective_in_bio" = -1, COALESCE(t."selective_big", 0), 0)) * COALESCE(t."rate_big", 0)
      WHEN t."wastecode_id" = 3988 THEN COALESCE(IIF(rr."report_version" = 3, t."selective_mass", t."mixed_mass"), 0)
      WHEN t."wastecode_id" IN (3994, 3995) THEN 0.5 * COALESCE(IIF(rr."report_version" = 3, t."selective_mass", t."mixed_mass"), 0)
      ELSE 0 END) AS "mass"
    FROM "communal_report_sorting_rest" t JOIN r ON t."communal_report_id" = r.prev_id
      JOIN "communal_report" rr ON rr."id" = t."communal_report_id"
    WHERE t."deleted" + 0 = 0
  UNION ALL
  SELECT 2 AS half, COALESCE(e."mass", 0) * (CASE
      WHEN e."wastecode_id" = 4049 THEN IIF(e."commune_type" = 1, 0.48, 0.57)
      WHEN e."wastecode_id" IN (4013, 4015, 4025, 4045, 4050, 3722, 3724) THEN 1
      WHEN e."wastecode_id" IN (4016, 4017, 4038) OR e."bio_wastecode_id" IN (4066, 4208) THEN 0.5
      ELSE 0 END) AS "mass"
    FROM "communal_report_element" e JOIN r ON e."communal_report_id" = r."id"
      JOIN "disposal_method" dm ON dm."id" = e."disposal_method_id"
    WHERE e."deleted" + 0 = 0 AND dm."symbol" = 'D5'
  UNION ALL
  SELECT 2 AS half, (CASE WHEN t."wastecode_id" = 3999 THEN
        (COALESCE(t."mixed_small", 0) + IIF(rr."selective_in_bio" = -1, COALESCE(t."selective_small", 0), 0)) * COALESCE(t."rate_small", 0) +
        (COALESCE(t."mixed_big", 0) + IIF(rr."selective_in_bio" = -1, COALESCE(t."selective_big", 0), 0)) * COALESCE(t."rate_big", 0)
      WHEN t."wastecode_id" = 3988 THEN COALESCE(IIF(rr."report_version" = 3, t."selective_mass", t."mixed_mass"), 0)
      WHEN t."wastecode_id" IN (3994, 3995) THEN 0.5 * COALESCE(IIF(rr."report_version" = 3, t."selective_mass", t."mixed_mass"), 0)
      ELSE 0 END) AS "mass"
    FROM "communal_report_sorting_rest" t JOIN r ON t."communal_report_id" = r."id"
      JOIN "communal_report" rr ON rr."id" = t."communal_report_id"
    WHERE t."deleted" + 0 = 0)
SELECT COALESCE(SUM(IIF(m.half = 1, m."mass", 0)), 0) AS mass_i_sem,
  COALESCE(SUM(IIF(m.half = 2, m."mass", 0)), 0) AS mass_ii_sem, COALESCE(SUM(m."mass"), 0) AS mass_total
FROM m
