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
-- was recovered to, as its level counts it (not a line disposed of). A code's
-- row of a table is the one whose mass is above 0.
-- The lines are summed by their code, method and marks first, with no join:
-- a join for each line (the method's symbol, the code's text) cost the engine
-- more than the rest of the read; the methods and codes are looked up for
-- those few sums, and the engine sorts a row per code by its long description.
SELECT w."code", w."description",
  (SELECT COALESCE(SUM(v."collected_mass"), 0) FROM "communal_report_evidence" v
     WHERE v."communal_report_id" = :communal_report_id AND v."wastecode_id" = g."wastecode_id" AND v."deleted" + 0 = 0) AS collected_mass,
  IIF((w."code" STARTING WITH '15' OR w."code" STARTING WITH 'ex 15' OR w."code" STARTING WITH '20')
    AND w."id" NOT IN (4046, 4052, 4053), g.recycled, 0) AS code_packaging_mass,
  IIF((w."code" STARTING WITH '15' OR w."code" STARTING WITH 'ex 15' OR w."code" STARTING WITH '20')
    AND w."id" NOT IN (4046, 4052, 4053), 0, g.recycled_not_construction) AS code_other_mass,
  g.flag_packaging_mass, g.flag_other_mass, g.construction_mass
FROM (SELECT p."wastecode_id",
    SUM(IIF(p.recycling = 1, p.undisposed_mass, 0)) AS recycled,
    SUM(IIF(p.recycling = 1 AND p."construction" IS DISTINCT FROM -1, p.undisposed_mass, 0)) AS recycled_not_construction,
    SUM(IIF(p.recycling = 1 AND p."package" = -1, p.undisposed_mass, 0)) AS flag_packaging_mass,
    SUM(IIF(p.recycling = 1 AND p."package" IS DISTINCT FROM -1 AND p."construction" IS DISTINCT FROM -1,
      p.undisposed_mass, 0)) AS flag_other_mass,
    SUM(IIF(p."type" = 1 AND p."construction" = -1, p.undisposed_total, 0)) AS construction_mass
  FROM (SELECT s."wastecode_id", s."construction", s."package", s."type", s.undisposed_mass, s.undisposed_total,
      IIF(COALESCE(UPPER(TRIM(rm."symbol")), '') <> 'R1', 1, 0) AS recycling
    FROM (SELECT l."wastecode_id", l."recycling_method_id", l."construction", l."package", l."type",
        SUM(IIF(l."disposal_method_id" IS NULL, COALESCE(l."manage_mass", 0), 0)) AS undisposed_mass,
        SUM(IIF(l."disposal_method_id" IS NULL, COALESCE(l."manage_mass", 0) + COALESCE(l."other_mass", 0), 0))
          AS undisposed_total
      FROM "communal_report_element" l
      WHERE l."communal_report_id" = :communal_report_id AND l."deleted" + 0 = 0
      GROUP BY 1, 2, 3, 4, 5) s
      LEFT JOIN "recycling_method" rm ON rm."id" = s."recycling_method_id") p
  GROUP BY p."wastecode_id") g
  JOIN "wastecode" w ON w."id" = g."wastecode_id"
ORDER BY w."code"
