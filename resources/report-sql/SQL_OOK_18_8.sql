-- The other waste a stored communal report handed over for recycling (not
-- packaging, not construction waste; not disposed of nor burnt for energy, R1),
-- per code, with the collected mass of the code. Mixed waste is not recycled
-- as it is: of 20 03 01 only what its processing recycled counts.
-- Summed per code id first: the engine sorts a row per code by its long
-- description, not every line.
SELECT w."code", w."description",
  (SELECT COALESCE(SUM(v."collected_mass"), 0) FROM "communal_report_evidence" v
     WHERE v."communal_report_id" = :communal_report_id AND v."wastecode_id" = g."wastecode_id" AND v."deleted" + 0 = 0) AS collected_mass,
  g.manage_mass
FROM (SELECT e."wastecode_id", SUM(IIF(e."wastecode_id" = 4049, COALESCE(e."manage_mass", 0), e."mass")) AS manage_mass
  FROM "communal_report_element" e
    JOIN "wastecode" c ON c."id" = e."wastecode_id"
    LEFT JOIN "recycling_method" rm ON rm."id" = e."recycling_method_id"
  WHERE e."communal_report_id" = :communal_report_id AND e."deleted" + 0 = 0 AND e."type" = 1 AND e."mass" > 0 AND e."package" <> -1 AND e."construction" <> -1 AND e."recycling_method_id" IS NOT NULL
    AND e."disposal_method_id" IS NULL AND COALESCE(UPPER(TRIM(rm."symbol")), '') <> 'R1'
  GROUP BY e."wastecode_id"
  HAVING SUM(IIF(e."wastecode_id" = 4049, COALESCE(e."manage_mass", 0), e."mass")) > 0) g
  JOIN "wastecode" w ON w."id" = g."wastecode_id"
ORDER BY w."code"
