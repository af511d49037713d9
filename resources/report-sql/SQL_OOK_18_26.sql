-- The mixed communal waste 20 03 01 a stored communal report collected.
SELECT COALESCE(SUM(v."collected_mass"), 0) AS collected_mass
FROM "communal_report_evidence" v
WHERE v."communal_report_id" = :communal_report_id AND v."deleted" + 0 = 0 AND v."wastecode_id" = 4049
