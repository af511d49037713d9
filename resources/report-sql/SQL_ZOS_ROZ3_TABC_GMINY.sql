-- Table C of section III per commune: the rainwater surface of each commune.
SELECT cm."id", cm."name" AS commune, COUNT(a."id") AS areas, SUM(a."area") AS area
FROM "fee_rainwater_area" a
  JOIN "department" d ON d."id" = a."department_id" AND d."deleted" = 0
  JOIN "fee_rainwater_to_period" rp ON rp."area_id" = a."id" AND rp."deleted" = 0
    AND rp."period_id" = :period_id AND rp."semester" = :semester
  JOIN "adm_commune" cm ON cm."id" = d."commune_id"
WHERE a."company_id" = :company_id AND a."deleted" = 0 AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
GROUP BY cm."id", cm."name"
ORDER BY cm."name", cm."id"
