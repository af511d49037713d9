-- Table A of the printout: the live sources of the installations of the area.
SELECT s."fee_emission_tech_plant_id" AS plant_id, s."id", s."name", s."mass", s."mass_no_decision", s."entity",
  s."comment"
FROM "fee_emission_tech_sources" s
  JOIN "fee_emission_tech_plant" p ON p."id" = s."fee_emission_tech_plant_id"
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
WHERE p."company_id" = :company_id AND p."deleted" = 0 AND p."period_id" = :period_id
  AND p."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id) AND s."deleted" = 0
ORDER BY s."fee_emission_tech_plant_id", s."name", s."id"
