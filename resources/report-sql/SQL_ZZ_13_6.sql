-- The company's produced entries of the period made on service whose place
-- of production is the unit (:adm_type, :adm_id).
SELECT COUNT(*) AS pgo_count
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE ke."deleted" = 0 AND ke."type" = 1 AND ke."produced_type" = 2 AND (:adm_type = 0 AND ke."pgo_voivodship_id" = :adm_id OR :adm_type = 1 AND ke."pgo_poviat_id" = :adm_id OR
    :adm_type = 2 AND ke."pgo_commune_id" = :adm_id)
