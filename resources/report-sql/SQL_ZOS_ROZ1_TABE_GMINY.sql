-- Table E per commune: the poultry fees of each commune of the area (six
-- times for a farm that needs a permit and lacks it), each row to grosze.
SELECT cm."id", cm."name" AS commune,
  SUM(ROUND(pd."breed_time" * pd."roost_count" * COALESCE(r."fee", 0) / 10000
    * CASE WHEN COALESCE(p."decision_required", 0) <> 0 AND p."no_decision" IN (-1, 1) THEN 6 ELSE 1 END + 0.000001, 2)) AS fee
FROM "fee_poultry_data" pd
  JOIN "fee_poultry" p ON p."id" = pd."poultry_id" AND p."deleted" = 0
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
  JOIN "adm_commune" cm ON cm."id" = d."commune_id"
  LEFT JOIN "fee_poultry_fees" r ON r."kind_id" = pd."kind_id" AND r."period_id" = pd."period_id"
WHERE p."company_id" = :company_id AND pd."deleted" = 0 AND pd."period_id" = :period_id
  AND pd."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
GROUP BY cm."id", cm."name"
ORDER BY cm."name", cm."id"
