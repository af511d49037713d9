-- The live substances of a source with their emission rate, the device's
-- efficacy and the substance's rate in the period.
SELECT ss."id", sb."code", sb."description", ss."rate", ss."rate_description", ss."efficacy",
  ss."calorific_rate", f."fee"
FROM "fee_emission_tech_sub_to_source" ss
  JOIN "fee_emission_tech_sub" sb ON sb."id" = ss."fee_emission_tech_sub_id"
  JOIN "fee_emission_tech_sources" s ON s."id" = ss."fee_emission_tech_source_id"
  JOIN "fee_emission_tech_plant" p ON p."id" = s."fee_emission_tech_plant_id"
  LEFT JOIN "fee_emission_tech_sub_fees" f ON f."fee_emission_tech_sub_id" = sb."id" AND f."period_id" = :period_id
WHERE ss."fee_emission_tech_source_id" = :source_id AND ss."deleted" = 0 AND p."company_id" = :company_id
ORDER BY sb."id", ss."id"
