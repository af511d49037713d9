-- The collected mass of every code but 17 and ex 17 of a stored communal report.
SELECT COALESCE(SUM(v."collected_mass"), 0) AS "mass"
FROM "communal_report_evidence" v
  JOIN "wastecode" w ON w."id" = v."wastecode_id"
WHERE v."communal_report_id" = :communal_report_id AND v."deleted" = 0
  AND w."code" NOT STARTING WITH '17' AND w."code" NOT STARTING WITH 'ex 17'
