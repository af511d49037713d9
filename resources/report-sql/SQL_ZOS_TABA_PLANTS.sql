-- Table A of the printout: the installations of the company's live departments
-- in the area with their place, quantities, unit and permit requirement.
SELECT p."id", p."name", p."power", p."decision_required", p."use_type", p."mass", p."mass_no_decision",
  p."entity", p."comment", p."cf_merge_sources", p."cf_merged_source_name",
  TRIM(COALESCE(d."street", '') || ' ' || COALESCE(d."house_nr", '')) || ', ' ||
  TRIM(COALESCE(d."postal_code", '') || ' ' || COALESCE(d."city", '')) AS address
FROM "fee_emission_tech_plant" p
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
WHERE p."company_id" = :company_id AND p."deleted" = 0 AND p."period_id" = :period_id
  AND p."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
ORDER BY p."name", p."id"
