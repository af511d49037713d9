-- Section 7: the waste the unit's entries processed in an installation
-- (:plant_id) by a method (:method_id, R or D), per code.
SELECT w."id" AS wsc_id, w."code", w."description", w."dry_mass" AS show_dry,
  SUM(COALESCE(ke."manage_mass", 0)) AS manage_mass, SUM(COALESCE(ke."dry_manage_mass", 0)) AS dry_manage_mass
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE ke."deleted" = 0 AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id) AND ke."plant_id" = :plant_id
  AND (ke."type" = 4 AND ke."recycling_method_id" = :method_id OR ke."type" = 3 AND ke."disposal_method_id" = :method_id)
GROUP BY w."id", w."code", w."description", w."dry_mass"
ORDER BY w."code"
