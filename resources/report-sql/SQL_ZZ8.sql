-- Waste received in the unit (entries 2, 6, 9, 11, 12) per code.
SELECT w."code", w."description", w."dry_mass" AS show_dry, SUM(COALESCE(ke."received_mass", 0)) AS mass,
  SUM(COALESCE(ke."dry_received_mass", 0)) AS dry_mass
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE ke."deleted" = 0 AND ke."type" IN (2, 6, 9, 11, 12) AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
GROUP BY w."code", w."description", w."dry_mass"
ORDER BY w."code"
