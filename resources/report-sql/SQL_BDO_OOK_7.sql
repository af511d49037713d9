-- The waste a stored communal report handed over for recovery, per code, with
-- the collected mass of the code, for the form's three tables in one read of
-- the lines: "packaging_mass" what the elements the recycling level counts
-- recycled (after 2020 the codes 15, ex 15 and 20 without 20 02 02, 20 03 04,
-- 20 03 06; up to 2020 the elements marked as packaging), so that the table
-- and the level agree and waste sent on without a recycled mass (mixed waste
-- to an MBP plant) is not listed; "other_mass" what the other elements,
-- neither construction waste, recycled; "construction_mass" what the
-- construction and demolition waste handed over was recovered to, as its level
-- counts it. A code's row of a table is the one whose
-- mass is above 0.
-- Summed per code id first: the engine sorts a row per code by its long
-- description, not every line.
SELECT w."code", w."description",
  (SELECT COALESCE(SUM(v."collected_mass"), 0) FROM "communal_report_evidence" v
     WHERE v."communal_report_id" = :communal_report_id AND v."wastecode_id" = g."wastecode_id" AND v."deleted" + 0 = 0) AS collected_mass,
  g.packaging_mass, g.other_mass, g.construction_mass
FROM (SELECT x."wastecode_id",
    SUM(IIF(x.counted = 1, x.manage_mass, 0)) AS packaging_mass,
    SUM(IIF(x.counted = 0 AND x.construction <> -1, x.manage_mass, 0)) AS other_mass,
    SUM(IIF(x."type" = 1 AND x.construction = -1, x.manage_mass + x.other_mass, 0)) AS construction_mass
  FROM (SELECT e."wastecode_id", e."type", e."mass", COALESCE(e."manage_mass", 0) AS manage_mass, COALESCE(e."other_mass", 0) AS other_mass,
      COALESCE(e."construction", 0) AS construction,
      IIF((pe."period_name" > '2020' AND (c."code" STARTING WITH '15' OR c."code" STARTING WITH 'ex 15'
          OR c."code" STARTING WITH '20') AND c."id" NOT IN (4046, 4052, 4053))
        OR (pe."period_name" <= '2020' AND e."package" = -1), 1, 0) AS counted
    FROM "communal_report_element" e
      JOIN "wastecode" c ON c."id" = e."wastecode_id"
      JOIN "communal_report" cr ON cr."id" = e."communal_report_id"
      LEFT JOIN "period" pe ON pe."id" = cr."period_id"
    WHERE e."communal_report_id" = :communal_report_id AND e."deleted" + 0 = 0) x
  GROUP BY x."wastecode_id") g
  JOIN "wastecode" w ON w."id" = g."wastecode_id"
ORDER BY w."code"
