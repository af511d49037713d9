-- The protective devices of an installation's live sources.
SELECT dv."id", dv."name", s."name" AS source
FROM "fee_emission_tech_device" dv
  JOIN "fee_emission_tech_sources" s ON s."id" = dv."fee_emission_tech_source_id" AND s."deleted" = 0
WHERE s."fee_emission_tech_plant_id" = :plant_id AND dv."deleted" = 0
ORDER BY s."id", dv."id"
