-- Table A of the printout: the protective devices of the live sources of the
-- installations of the area, each name once per installation.
SELECT DISTINCT s."fee_emission_tech_plant_id" AS plant_id, dv."name"
FROM "fee_emission_tech_device" dv
  JOIN "fee_emission_tech_sources" s ON s."id" = dv."fee_emission_tech_source_id" AND s."deleted" = 0
  JOIN "fee_emission_tech_plant" p ON p."id" = s."fee_emission_tech_plant_id"
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
WHERE p."company_id" = :company_id AND p."deleted" = 0 AND p."period_id" = :period_id
  AND p."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id) AND dv."deleted" = 0
ORDER BY 1, 2
