-- The mixed communal waste 20 03 01 a stored communal report handed over in
-- its half-year, by the information on its processing: landfilled (urban and
-- rural), thermally treated, mechanically-biologically treated, sorted, other.
SELECT COALESCE(SUM(IIF(e."processing_info" = 1 AND COALESCE(e."commune_type", 0) <> 1, e."mass", 0)), 0) AS city_mass_stored,
  COALESCE(SUM(IIF(e."processing_info" = 1 AND e."commune_type" = 1, e."mass", 0)), 0) AS village_mass_stored,
  COALESCE(SUM(IIF(e."processing_info" = 2, e."mass", 0)), 0) AS thermo_mass,
  COALESCE(SUM(IIF(e."processing_info" = 3, e."mass", 0)), 0) AS mbp_mass,
  COALESCE(SUM(IIF(e."processing_info" = 4, e."mass", 0)), 0) AS sorting_mass,
  COALESCE(SUM(IIF(e."processing_info" = 5, e."mass", 0)), 0) AS other_mass
FROM "communal_report_element" e
WHERE e."communal_report_id" = :communal_report_id AND e."deleted" + 0 = 0 AND e."type" = 1 AND e."wastecode_id" = 4049
