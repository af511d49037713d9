-- The waste a stored communal report handed over for recovery, per code, with
-- the collected mass of the code, for the form's three tables in one read of
-- the lines. What the lines the recycling level counts recycled, and what the
-- others recycled, both ways the level counts them: "code_packaging_mass" and
-- "code_other_mass" by the code (from 2021: 15, ex 15 and 20 without 20 02 02,
-- 20 03 04, 20 03 06), "flag_packaging_mass" and "flag_other_mass" by the
-- line's packaging mark (2020); construction waste is on neither, and a line
-- sent on without a recycled mass (mixed waste to an MBP plant) adds nothing,
-- nor does a line disposed of or burnt for energy (R1): neither is recycling.
-- "construction_mass" what the construction and demolition waste handed over
-- was recovered to, as its level counts it (not a line disposed of). A code's row of a table is the
-- one whose mass is above 0.
-- Summed per code id first: the engine sorts a row per code by its long
-- description, not every line.
SELECT w."code", w."description",
  (SELECT COALESCE(SUM(v."collected_mass"), 0) FROM "communal_report_evidence" v
     WHERE v."communal_report_id" = :communal_report_id AND v."wastecode_id" = g."wastecode_id" AND v."deleted" + 0 = 0) AS collected_mass,
  IIF(g.by_code = 1, g.recycled, 0) AS code_packaging_mass,
  IIF(g.by_code = 1, 0, g.recycled_not_construction) AS code_other_mass,
  g.flag_packaging_mass, g.flag_other_mass, g.construction_mass
FROM (SELECT e."wastecode_id",
    MAX(IIF((c."code" STARTING WITH '15' OR c."code" STARTING WITH 'ex 15' OR c."code" STARTING WITH '20')
      AND c."id" NOT IN (4046, 4052, 4053), 1, 0)) AS by_code,
    SUM(e.recycled) AS recycled,
    SUM(IIF(e."construction" = -1, 0, e.recycled)) AS recycled_not_construction,
    SUM(IIF(e."package" = -1, e.recycled, 0)) AS flag_packaging_mass,
    SUM(IIF(e."package" = -1 OR e."construction" = -1, 0, e.recycled)) AS flag_other_mass,
    SUM(IIF(e."type" = 1 AND e."construction" = -1 AND e."disposal_method_id" IS NULL,
      COALESCE(e."manage_mass", 0) + COALESCE(e."other_mass", 0), 0)) AS construction_mass
  FROM (SELECT l."wastecode_id", l."construction", l."package", l."type", l."disposal_method_id", l."manage_mass",
      l."other_mass", IIF(l."disposal_method_id" IS NULL AND COALESCE(UPPER(TRIM(rm."symbol")), '') <> 'R1',
        COALESCE(l."manage_mass", 0), 0) AS recycled
    FROM "communal_report_element" l
      LEFT JOIN "recycling_method" rm ON rm."id" = l."recycling_method_id"
    WHERE l."communal_report_id" = :communal_report_id AND l."deleted" + 0 = 0) e
    JOIN "wastecode" c ON c."id" = e."wastecode_id"
  GROUP BY e."wastecode_id") g
  JOIN "wastecode" w ON w."id" = g."wastecode_id"
ORDER BY w."code"
