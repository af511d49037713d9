-- The company's live vehicles with fuel-use records in the date range.
SELECT m."id", m."name", m."registration_number"
FROM "mobile" m
WHERE m."company_id" = :company_id AND m."deleted" = 0 AND EXISTS (SELECT 1 FROM "mobile_fuel_used" u
  WHERE u."mobile_id" = m."id" AND u."deleted" = 0 AND CAST(u."date" AS DATE) >= :date_from
  AND CAST(u."date" AS DATE) <= :date_to)
ORDER BY m."id"
