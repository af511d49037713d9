-- The mixed communal waste 20 03 01 a stored communal report handed over,
-- landfilled (D5) or treated otherwise, from urban and from rural areas.
SELECT COALESCE(SUM(IIF(dm."symbol" = 'D5' AND COALESCE(e."commune_type", 0) <> 1, e."mass", 0)), 0) AS city_mass_stored,
  COALESCE(SUM(IIF(dm."symbol" = 'D5' AND e."commune_type" = 1, e."mass", 0)), 0) AS village_mass_stored,
  COALESCE(SUM(IIF(dm."symbol" IS DISTINCT FROM 'D5' AND COALESCE(e."commune_type", 0) <> 1, e."mass", 0)), 0) AS city_mass_not_stored,
  COALESCE(SUM(IIF(dm."symbol" IS DISTINCT FROM 'D5' AND e."commune_type" = 1, e."mass", 0)), 0) AS village_mass_not_stored
FROM "communal_report_element" e
  LEFT JOIN "disposal_method" dm ON dm."id" = e."disposal_method_id"
WHERE e."communal_report_id" = :communal_report_id AND e."deleted" = 0 AND e."type" = 1 AND e."wastecode_id" = 4049
