-- Waste produced in the unit per code; production on service counts for the
-- unit of its place of production.
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry,
  SUM(COALESCE(ke."produced_mass", 0)) AS mass, SUM(COALESCE(ke."dry_produced_mass", 0)) AS dry_mass
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE ke."deleted" = 0 AND ke."type" = 1
  AND (COALESCE(ke."produced_type", 0) <> 2 AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id) OR ke."produced_type" = 2 AND (:adm_type = 0 AND ke."pgo_voivodship_id" = :adm_id OR :adm_type = 1 AND ke."pgo_poviat_id" = :adm_id OR
    :adm_type = 2 AND ke."pgo_commune_id" = :adm_id))
GROUP BY w."code", w."description", w."dangerous", w."dry_mass"
ORDER BY w."code"
