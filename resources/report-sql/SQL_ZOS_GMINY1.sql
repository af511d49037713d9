-- The places of section I: the communes of the company's live departments in
-- the area with air data in the period and half-year.
SELECT DISTINCT cm."id", cm."name" AS commune, v."name" AS voivodship
FROM "department" d
  JOIN "adm_commune" cm ON cm."id" = d."commune_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = d."voivodship_id"
WHERE d."company_id" = :company_id AND d."deleted" = 0 AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
  AND (EXISTS (SELECT 1 FROM "fee_emission_tech_plant" p WHERE p."department_id" = d."id" AND p."deleted" = 0
          AND p."period_id" = :period_id AND p."semester" = :semester)
    OR EXISTS (SELECT 1 FROM "fee_fuel_handling_data" fd JOIN "fee_fuel_handling_place" fp ON fp."id" = fd."place_id"
          WHERE fp."department_id" = d."id" AND fp."deleted" = 0 AND fd."deleted" = 0
          AND fd."period_id" = :period_id AND fd."semester" = :semester)
    OR EXISTS (SELECT 1 FROM "cauldron_data" cd JOIN "cauldron" c ON c."id" = cd."cauldron_id"
          WHERE c."department_id" = d."id" AND c."deleted" = 0 AND cd."deleted" = 0
          AND cd."period_id" = :period_id AND cd."semester" = :semester)
    OR EXISTS (SELECT 1 FROM "fee_poultry_data" pd JOIN "fee_poultry" f ON f."id" = pd."poultry_id"
          WHERE f."department_id" = d."id" AND f."deleted" = 0 AND pd."deleted" = 0
          AND pd."period_id" = :period_id AND pd."semester" = :semester))
ORDER BY cm."name", cm."id"
