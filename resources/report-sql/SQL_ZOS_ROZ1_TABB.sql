-- Table B of one commune: the fuel handled per kind, its rate and fee.
SELECT k."id" AS kind_id, k."description" AS kind, SUM(fd."litre") AS litre, SUM(COALESCE(NULLIF(fd."expend", 0), fd."mass")) AS mass,
  MAX(r."fee") AS rate, SUM(fd."fee") AS fee
FROM "fee_fuel_handling_data" fd
  JOIN "fee_fuel_handling_place" fp ON fp."id" = fd."place_id" AND fp."deleted" = 0
  JOIN "department" d ON d."id" = fp."department_id" AND d."deleted" = 0
  JOIN "adm_commune" cm ON cm."id" = d."commune_id"
  LEFT JOIN "fee_fuel_handling_kind" k ON k."id" = fd."kind_id"
  LEFT JOIN "fee_fuel_handling_fees" r ON r."kind_id" = fd."kind_id" AND r."period_id" = fd."period_id"
WHERE fp."company_id" = :company_id AND fd."deleted" = 0 AND fd."period_id" = :period_id
  AND fd."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id) AND d."commune_id" = :commune_id
GROUP BY k."id", k."description"
ORDER BY k."id"
