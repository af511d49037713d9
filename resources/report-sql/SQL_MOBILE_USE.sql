-- The fuel-use records of the company's live vehicles in the date range
-- (whole days, both ends included), by vehicle and date.
SELECT u."mobile_id", CAST(u."date" AS DATE) AS "date", f."description", u."expend", u."comment"
FROM "mobile_fuel_used" u
  JOIN "mobile" m ON m."id" = u."mobile_id" AND m."deleted" = 0
  JOIN "mobile_fuel" f ON f."id" = u."mobile_fuel_id"
WHERE m."company_id" = :company_id AND u."deleted" = 0 AND CAST(u."date" AS DATE) >= :date_from
  AND CAST(u."date" AS DATE) <= :date_to
ORDER BY u."mobile_id", u."date", u."id"
