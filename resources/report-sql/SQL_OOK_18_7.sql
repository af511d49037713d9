-- The packaging waste (paper, metals, plastics, glass) a stored communal report
-- handed over for recycling in its half-year (not disposed of nor burnt for
-- energy, R1), per code, with the collected mass of the code.
SELECT w."code", w."description",
  (SELECT COALESCE(SUM(v."collected_mass"), 0) FROM "communal_report_evidence" v
     WHERE v."communal_report_id" = e."communal_report_id" AND v."wastecode_id" = e."wastecode_id" AND v."deleted" = 0) AS collected_mass,
  SUM(e."mass") AS manage_mass
FROM "communal_report_element" e
  JOIN "wastecode" w ON w."id" = e."wastecode_id"
  LEFT JOIN "recycling_method" rm ON rm."id" = e."recycling_method_id"
WHERE e."communal_report_id" = :communal_report_id AND e."deleted" = 0 AND e."type" = 1 AND e."mass" > 0 AND e."package" = -1
  AND e."disposal_method_id" IS NULL AND COALESCE(UPPER(TRIM(rm."symbol")), '') <> 'R1'
GROUP BY w."code", w."description", e."communal_report_id", e."wastecode_id"
ORDER BY w."code"
