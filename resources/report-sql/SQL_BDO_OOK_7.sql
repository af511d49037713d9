-- The waste a stored communal report handed over for recovery, per code, with
-- the collected mass of the code, for the form's three tables in one read of
-- the lines: "packaging_mass" the codes 15, ex 15 and 20 (without 20 02 02,
-- 20 03 06, 20 03 07) recovered; "other_mass" the waste recovered that is
-- neither packaging nor construction waste; "construction_mass" the
-- construction and demolition waste handed over. A code's row of a table is
-- the one whose mass is above 0 (the lines' masses are).
-- Summed per code id first: the engine sorts a row per code by its long
-- description, not every line.
SELECT w."code", w."description",
  (SELECT COALESCE(SUM(v."collected_mass"), 0) FROM "communal_report_evidence" v
     WHERE v."communal_report_id" = :communal_report_id AND v."wastecode_id" = g."wastecode_id" AND v."deleted" + 0 = 0) AS collected_mass,
  g.packaging_mass, g.other_mass, g.construction_mass
FROM (SELECT e."wastecode_id",
    SUM(IIF(e."recycling_method_id" IS NOT NULL
      AND (c."code" STARTING WITH '15' OR c."code" STARTING WITH 'ex 15' OR c."code" STARTING WITH '20')
      AND c."id" NOT IN (4046, 4052, 4053), e."mass", 0)) AS packaging_mass,
    SUM(IIF(e."package" <> -1 AND e."construction" <> -1 AND e."recycling_method_id" IS NOT NULL, e."mass", 0)) AS other_mass,
    SUM(IIF(e."construction" = -1, e."mass", 0)) AS construction_mass
  FROM "communal_report_element" e
    JOIN "wastecode" c ON c."id" = e."wastecode_id"
  WHERE e."communal_report_id" = :communal_report_id AND e."deleted" + 0 = 0 AND e."type" = 1 AND e."mass" > 0
  GROUP BY e."wastecode_id") g
  JOIN "wastecode" w ON w."id" = g."wastecode_id"
ORDER BY w."code"
