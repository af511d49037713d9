-- The company's live departments in the area: the water points, wastewater
-- records and rainwater areas of the printout are those of these departments.
SELECT d."id"
FROM "department" d
WHERE d."company_id" = :company_id AND d."deleted" = 0
  AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
