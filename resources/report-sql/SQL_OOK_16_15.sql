-- The mixed communal waste 20 03 01 a stored communal report collected, from
-- urban areas (an urban commune, or a mixed one's urban rows) and rural ones;
-- a commune without its kind counts as urban, as the landfilled mass does.
SELECT COALESCE(SUM(IIF(COALESCE(ci."commune_type", 0) = 0 OR (ci."commune_type" = 2 AND COALESCE(v."commune_type", 0) <> 1),
    v."collected_mass", 0)), 0) AS city_mass,
  COALESCE(SUM(IIF(ci."commune_type" = 1 OR (ci."commune_type" = 2 AND v."commune_type" = 1),
    v."collected_mass", 0)), 0) AS village_mass
FROM "communal_report_evidence" v
  JOIN "communal_report" cr ON cr."id" = v."communal_report_id"
  LEFT JOIN "commune_info" ci ON ci."id" = cr."commune_info_id"
WHERE v."communal_report_id" = :communal_report_id AND v."deleted" = 0 AND v."wastecode_id" = 4049
