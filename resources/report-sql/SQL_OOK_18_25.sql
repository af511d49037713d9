-- The construction and demolition waste a stored communal report collected:
-- codes 17 and ex 17, and 20 03 99 by its construction part.
SELECT COALESCE(SUM(IIF(w."id" = 4055, v."construction_mass", v."collected_mass")), 0) AS collected_mass
FROM "communal_report_evidence" v
  JOIN "wastecode" w ON w."id" = v."wastecode_id" + 0
WHERE v."communal_report_id" = :communal_report_id AND v."deleted" + 0 = 0
  AND (w."code" STARTING WITH '17' OR w."code" STARTING WITH 'ex 17' OR w."id" = 4055)
