-- Table A: the installations of the company's live departments in the area,
-- with their place; the RTF form walks them with MyFunction(id).
SELECT p."id", p."name", p."kind", p."entity", p."mass", p."mass_no_decision", p."power",
  cm."name" AS commune,
  TRIM(COALESCE(d."street", '') || ' ' || COALESCE(d."house_nr", '')) AS address1,
  TRIM(COALESCE(d."postal_code", '') || ' ' || COALESCE(d."city", '')) AS address2
FROM "fee_emission_tech_plant" p
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
  LEFT JOIN "adm_commune" cm ON cm."id" = d."commune_id"
WHERE p."company_id" = :company_id AND p."deleted" = 0 AND p."period_id" = :period_id
  AND p."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
ORDER BY p."id"
