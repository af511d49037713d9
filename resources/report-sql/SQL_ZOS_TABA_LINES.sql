-- Table A of the printout: the live substance lines of the live sources of the
-- installations of the area, with what their emission and fee need.
SELECT p."id" AS plant_id, p."name" AS plant_name, p."use_type", p."mass" AS plant_mass,
  p."mass_no_decision" AS plant_mass_nd, p."entity" AS plant_entity, p."cf_merge_sources",
  p."cf_merged_source_name", cm."id" AS commune_id, cm."name" AS commune,
  s."id" AS source_id, s."name" AS source_name, s."mass" AS source_mass, s."mass_no_decision" AS source_mass_nd,
  s."entity" AS source_entity, s."comment" AS source_comment, s."combustion", s."fuel_type", s."ash" AS fuel_ash,
  s."sulfur" AS fuel_sulfur, s."flammable", s."calorific_value",
  ss."id" AS line_id, sb."id" AS substance_id, sb."code", sb."description", sb."mg", ss."rate", ss."calorific",
  ss."calorific_rate", ss."ash", ss."sulfur", ss."rate_description", ss."efficacy", ss."fee_emission_tech_device_id",
  f."fee"
FROM "fee_emission_tech_plant" p
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
  LEFT JOIN "adm_commune" cm ON cm."id" = d."commune_id"
  JOIN "fee_emission_tech_sources" s ON s."fee_emission_tech_plant_id" = p."id" AND s."deleted" = 0
  JOIN "fee_emission_tech_sub_to_source" ss ON ss."fee_emission_tech_source_id" = s."id" AND ss."deleted" = 0
  JOIN "fee_emission_tech_sub" sb ON sb."id" = ss."fee_emission_tech_sub_id"
  LEFT JOIN "fee_emission_tech_sub_fees" f ON f."fee_emission_tech_sub_id" = sb."id" AND f."period_id" = p."period_id"
WHERE p."company_id" = :company_id AND p."deleted" = 0 AND p."period_id" = :period_id
  AND p."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
ORDER BY p."name", p."id", s."name", s."id", sb."code", sb."id", ss."id"
