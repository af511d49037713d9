-- Boilers: the fees of the live boilers of the company's live departments in
-- the area.
SELECT SUM(cd."fee") AS charge
FROM "cauldron_data" cd
  JOIN "cauldron" c ON c."id" = cd."cauldron_id" AND c."deleted" = 0
  JOIN "department" d ON d."id" = c."department_id" AND d."deleted" = 0
WHERE c."company_id" = :company_id AND cd."deleted" = 0 AND cd."period_id" = :period_id
  AND cd."semester" = :semester
  AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
