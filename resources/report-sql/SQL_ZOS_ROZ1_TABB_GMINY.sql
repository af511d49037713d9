-- Table B per commune: the petrol handling fees of each commune of the area.
SELECT cm."id", cm."name" AS commune, SUM(fd."fee") AS fee
FROM "fee_fuel_handling_data" fd
  JOIN "fee_fuel_handling_place" fp ON fp."id" = fd."place_id" AND fp."deleted" = 0
  JOIN "department" d ON d."id" = fp."department_id" AND d."deleted" = 0
  JOIN "adm_commune" cm ON cm."id" = d."commune_id"
WHERE fp."company_id" = :company_id AND fd."deleted" = 0 AND fd."period_id" = :period_id
  AND fd."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
GROUP BY cm."id", cm."name"
ORDER BY cm."name", cm."id"
