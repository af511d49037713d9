-- The collected and stored masses of a stored communal report (2018 form),
-- per waste code.
SELECT w."code", w."description", v."collected_mass", v."stored_mass", v."commune_type"
FROM "communal_report_evidence" v
  LEFT JOIN "wastecode" w ON w."id" = v."wastecode_id"
WHERE v."communal_report_id" = :communal_report_id AND v."deleted" + 0 = 0
ORDER BY w."code", v."commune_type"
