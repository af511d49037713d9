-- The live permits of an installation.
SELECT fd."id", fd."sign", fd."organization", fd."create_date", fd."from_date", fd."expire_date"
FROM "fee_emission_tech_plant_to_dec" pd
  JOIN "fee_decision" fd ON fd."id" = pd."decision_id" AND fd."deleted" = 0
WHERE pd."plant_id" = :plant_id
ORDER BY fd."id"
