-- What the construction and demolition waste a stored communal report handed
-- over in its half-year was recovered to (re-used, recycled and other
-- recovery; a line disposed of not), per code, with the collected mass of the
-- code, as its level counts it.
-- Summed per code id first: the engine sorts a row per code by its long
-- description, not every line.
SELECT w."code", w."description",
  (SELECT COALESCE(SUM(v."collected_mass"), 0) FROM "communal_report_evidence" v
     WHERE v."communal_report_id" = :communal_report_id AND v."wastecode_id" = g."wastecode_id" AND v."deleted" + 0 = 0) AS collected_mass,
  g.manage_mass
FROM (SELECT e."wastecode_id", SUM(COALESCE(e."manage_mass", 0) + COALESCE(e."other_mass", 0)) AS manage_mass
  FROM "communal_report_element" e
    JOIN "wastecode" c ON c."id" = e."wastecode_id"
  WHERE e."communal_report_id" = :communal_report_id AND e."deleted" + 0 = 0 AND e."type" = 1 AND e."construction" = -1
    AND e."disposal_method_id" IS NULL
  GROUP BY e."wastecode_id"
  HAVING SUM(COALESCE(e."manage_mass", 0) + COALESCE(e."other_mass", 0)) > 0) g
  JOIN "wastecode" w ON w."id" = g."wastecode_id"
ORDER BY w."code"
