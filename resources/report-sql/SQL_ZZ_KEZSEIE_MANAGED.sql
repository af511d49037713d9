-- The KEZSEiE managed entries of the annual summary report, which its
-- queries read in place of ZZ_KEZSEIE_MANAGED: the live entries of the live cards of the
-- period (:period_id) with their code, else the card's ("code_id"); "in_unit" 1 for those of the company's
-- (:company_id) departments in the unit (:adm_type, :adm_id).
SELECT zm.*, COALESCE(zm."wastecode_id", z."wastecode_id") AS code_id, IIF((:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id
      OR :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id), 1, 0) AS in_unit
FROM "kezseie_managed" zm
  JOIN "kezseie" z ON z."id" = zm."kezseie_id" AND z."deleted" = 0 AND z."period_id" = :period_id
  JOIN "department" d ON d."id" = z."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
WHERE zm."deleted" = 0
