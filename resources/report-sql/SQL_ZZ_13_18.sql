-- Section 7: the waste produced from the parts the installation (:plant_id) processed by the
-- method (:method_id): produced entries of the same part numbers, per code.
SELECT w."code", w."description", w."dry_mass" AS show_dry, SUM(COALESCE(ke."produced_mass", 0)) AS produced_mass,
  SUM(COALESCE(ke."dry_produced_mass", 0)) AS dry_produced_mass
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE ke."deleted" = 0 AND ke."type" = 1 AND ke."part_nr_id" IN (
  SELECT pe."part_nr_id" FROM "keo_element" pe
    JOIN "keo" pk ON pk."id" = pe."keo_id" AND pk."deleted" = 0 AND pk."period_id" = :period_id
    JOIN "department" d ON d."id" = pk."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  WHERE pe."deleted" = 0 AND pe."part_nr_id" IS NOT NULL AND pe."plant_id" = :plant_id AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
    AND (pe."type" = 4 AND pe."recycling_method_id" = :method_id OR pe."type" = 3 AND pe."disposal_method_id" = :method_id))
GROUP BY w."code", w."description", w."dry_mass"
ORDER BY w."code"
