-- The data rows of the boilers of the company's live departments in the
-- area with their commune, the number of boilers, the fuel, the rate of the
-- kind and the fee; the program sums them per commune and kind (departments
-- without a commune count in the section's sum only).
SELECT d."commune_id", cm."name" AS commune, cd."kind_id", c."quantity", cd."expend", f."fee" AS fee,
  cd."fee" AS fees
FROM "cauldron_data" cd
  JOIN "cauldron" c ON c."id" = cd."cauldron_id" AND c."deleted" = 0
  JOIN "department" d ON d."id" = c."department_id" AND d."deleted" = 0
  LEFT JOIN "adm_commune" cm ON cm."id" = d."commune_id"
  LEFT JOIN "cauldron_fees" f ON f."kind_id" = cd."kind_id" AND f."period_id" = cd."period_id"
WHERE c."company_id" = :company_id AND cd."deleted" = 0 AND cd."period_id" = :period_id
  AND cd."semester" = :semester
  AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
