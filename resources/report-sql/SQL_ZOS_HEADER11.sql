-- The installations (every kind) of the company's live departments in the
-- area, in the period and half-year; their fees are summed by the program.
SELECT p."id"
FROM "fee_emission_tech_plant" p
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
WHERE p."company_id" = :company_id AND p."deleted" = 0 AND p."period_id" = :period_id
  AND p."semester" = :semester
  AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
