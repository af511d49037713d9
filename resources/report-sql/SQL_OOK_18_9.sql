-- The construction and demolition waste a stored communal report collected
-- (20 03 99 by its construction part).
SELECT COALESCE(SUM(IIF(w."id" = 4055, v."construction_mass", v."collected_mass")), 0) AS "mass"
FROM "communal_report_evidence" v
  JOIN "wastecode" w ON w."id" = v."wastecode_id"
WHERE v."communal_report_id" = :communal_report_id AND v."deleted" = 0 AND (w."construction_waste_2016" = -1 OR w."id" = 4055)
