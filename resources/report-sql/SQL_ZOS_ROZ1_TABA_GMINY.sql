-- Table A per commune: the number of installations of each commune of the
-- area (their fees are summed by the program into the section charge).
SELECT cm."id", cm."name" AS commune, COUNT(p."id") AS plants, SUM(p."mass") AS mass
FROM "fee_emission_tech_plant" p
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
  JOIN "adm_commune" cm ON cm."id" = d."commune_id"
WHERE p."company_id" = :company_id AND p."deleted" = 0 AND p."period_id" = :period_id
  AND p."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
GROUP BY cm."id", cm."name"
ORDER BY cm."name", cm."id"
