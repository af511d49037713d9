-- Per vehicle, fuel and rate of the vehicle's engine class in the period: the
-- litres, the megagrams and the charge.
SELECT u."mobile_id", f."description", r."fee", SUM(u."expend") AS expend,
  SUM(u."expend" * f."conversion") / 1000 AS charge_mg,
  ROUND(SUM(u."expend" * r."fee" * f."conversion") / 1000, 2) AS charge
FROM "mobile_fuel_used" u
  JOIN "mobile" m ON m."id" = u."mobile_id" AND m."deleted" = 0
  JOIN "mobile_fuel" f ON f."id" = u."mobile_fuel_id"
  LEFT JOIN "mobile_fuel_fees" r ON r."fuel_id" = f."id" AND r."engine_id" = m."engine_id"
    AND r."period_id" = :period_id
WHERE m."company_id" = :company_id AND u."deleted" = 0 AND CAST(u."date" AS DATE) >= :date_from
  AND CAST(u."date" AS DATE) <= :date_to
GROUP BY u."mobile_id", f."description", r."fee"
ORDER BY u."mobile_id", f."description"
