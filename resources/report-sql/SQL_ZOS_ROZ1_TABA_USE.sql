-- The consumption of an installation: its live uses summed per source.
SELECT s."id" AS source_id, s."name" AS source, s."entity", SUM(u."mass") AS mass
FROM "fee_emission_tech_plant_use" u
  LEFT JOIN "fee_emission_tech_sources" s ON s."id" = u."source_id"
WHERE u."plant_id" = :plant_id AND u."deleted" = 0
GROUP BY s."id", s."name", s."entity"
ORDER BY s."id"
