-- Table C per commune: the boiler fees of each commune of the area.
SELECT cm."id", cm."name" AS commune, SUM(cd."fee") AS fee
FROM "cauldron_data" cd
  JOIN "cauldron" c ON c."id" = cd."cauldron_id" AND c."deleted" = 0
  JOIN "department" d ON d."id" = c."department_id" AND d."deleted" = 0
  JOIN "adm_commune" cm ON cm."id" = d."commune_id"
WHERE c."company_id" = :company_id AND cd."deleted" = 0 AND cd."period_id" = :period_id
  AND cd."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
GROUP BY cm."id", cm."name"
ORDER BY cm."name", cm."id"
