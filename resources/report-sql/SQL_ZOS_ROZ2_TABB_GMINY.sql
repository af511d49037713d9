-- Table B of section II per commune: the water taken from surface water (source types 1 and 2).
SELECT cm."id", cm."name" AS commune, COUNT(w."id") AS points, SUM(w."mass") AS mass,
  SUM(w."mass_no_decision") AS mass_no_decision
FROM "fee_watersource" w
  JOIN "department" d ON d."id" = w."department_id" AND d."deleted" = 0
  JOIN "adm_commune" cm ON cm."id" = d."commune_id"
WHERE w."company_id" = :company_id AND w."deleted" = 0 AND w."period_id" = :period_id
  AND w."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id) AND w."source_type" IN (1, 2)
GROUP BY cm."id", cm."name"
ORDER BY cm."name", cm."id"
