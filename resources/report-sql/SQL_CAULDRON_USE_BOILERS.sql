-- The company's live boilers with fuel-use records in the date range.
SELECT c."id", c."name"
FROM "cauldron" c
WHERE c."company_id" = :company_id AND c."deleted" = 0 AND EXISTS (SELECT 1 FROM "cauldron_fuel_used" u
  WHERE u."cauldron_id" = c."id" AND u."deleted" = 0 AND u."date" >= :date_from AND u."date" <= :date_to)
ORDER BY c."id"
