-- The live permits of a water point.
SELECT fd."id", fd."sign", fd."organization", fd."create_date", fd."from_date", fd."expire_date"
FROM "fee_watersource_to_dec" wd
  JOIN "fee_decision" fd ON fd."id" = wd."decision_id" AND fd."deleted" = 0
WHERE wd."watersource_id" = :fee_watersource_id AND wd."deleted" = 0
ORDER BY fd."id"
