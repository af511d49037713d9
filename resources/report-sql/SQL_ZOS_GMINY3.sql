-- The places of section III: the communes of the area with wastewater records
-- or rainwater areas in the period, with the regional water authority.
SELECT DISTINCT cm."id", cm."name" AS commune, z."name" AS rzgw
FROM "department" d
  JOIN "adm_commune" cm ON cm."id" = d."commune_id"
  LEFT JOIN "fee_rzgw" z ON z."id" = d."rzgw_id"
WHERE d."company_id" = :company_id AND d."deleted" = 0 AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
  AND (EXISTS (SELECT 1 FROM "fee_sludge" s WHERE s."department_id" = d."id" AND s."deleted" = 0
          AND s."period_id" = :period_id AND s."semester" = :semester)
    OR EXISTS (SELECT 1 FROM "fee_rainwater_area" a JOIN "fee_rainwater_to_period" rp ON rp."area_id" = a."id"
          WHERE a."department_id" = d."id" AND a."deleted" = 0 AND rp."deleted" = 0
          AND rp."period_id" = :period_id AND rp."semester" = :semester))
ORDER BY cm."name", cm."id"
