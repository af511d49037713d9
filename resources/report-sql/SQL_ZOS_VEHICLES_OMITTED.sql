-- Vehicles that no area takes: the records and stored fees of the company's
-- vehicles when the company's own address names no voivodship (vehicles
-- belong to the area of the company's address, table D and row 1.4).
SELECT COUNT(*) AS records, SUM(CASE WHEN f."conversion" > 0 THEN md."fee" END) AS charge
FROM "mobile_data" md
  JOIN "mobile" m ON m."id" = md."mobile_id"
  JOIN "company" c ON c."id" = m."company_id"
  LEFT JOIN "mobile_fuel" f ON f."id" = md."fuel_id"
WHERE m."company_id" = :company_id AND md."deleted" = 0 AND md."period_id" = :period_id
  AND md."semester" = :semester AND c."voivodship_id" IS NULL
