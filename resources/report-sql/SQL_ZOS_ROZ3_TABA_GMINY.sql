-- Table A of section III per commune: the wastewater discharged in each
-- commune.
SELECT cm."id", cm."name" AS commune, COUNT(s."id") AS records, SUM(s."mass") AS mass,
  SUM(s."mass_no_decision") AS mass_no_decision
FROM "fee_sludge" s
  JOIN "department" d ON d."id" = s."department_id" AND d."deleted" = 0
  JOIN "adm_commune" cm ON cm."id" = d."commune_id"
WHERE s."company_id" = :company_id AND s."deleted" = 0 AND s."period_id" = :period_id
  AND s."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
GROUP BY cm."id", cm."name"
ORDER BY cm."name", cm."id"
