-- The data rows of the live farms of the company's live departments in the
-- area, with the rate of their kind in the period (the program groups them
-- by farm). The permit is missing only where one is required.
SELECT pd."poultry_id", IIF(COALESCE(p."decision_required", 0) <> 0, p."no_decision", 0) AS "no_decision", pd."kind_id",
  pd."roost_count", pd."breed_time", r."fee" AS fee
FROM "fee_poultry_data" pd
  JOIN "fee_poultry" p ON p."id" = pd."poultry_id" AND p."deleted" = 0
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
  LEFT JOIN "fee_poultry_fees" r ON r."kind_id" = pd."kind_id" AND r."period_id" = pd."period_id"
WHERE p."company_id" = :company_id AND pd."deleted" = 0 AND pd."period_id" = :period_id
  AND pd."semester" = :semester
  AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)

