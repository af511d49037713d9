-- The places of section II: the communes of the area with water points in the
-- period, with the department's regional water authority.
SELECT DISTINCT cm."id", cm."name" AS commune, z."name" AS rzgw
FROM "fee_watersource" w
  JOIN "department" d ON d."id" = w."department_id" AND d."deleted" = 0
  JOIN "adm_commune" cm ON cm."id" = d."commune_id"
  LEFT JOIN "fee_rzgw" z ON z."id" = d."rzgw_id"
WHERE w."company_id" = :company_id AND w."deleted" = 0 AND w."period_id" = :period_id
  AND w."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
ORDER BY cm."name", cm."id"
