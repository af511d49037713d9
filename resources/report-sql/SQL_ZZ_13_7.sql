-- The communes the company's departments serve in the unit (:adm_type,
-- :adm_id) with communal entries in the period.
SELECT ci."id", m."name" AS c_name, v."name" AS v_name
FROM "commune_info" ci
  JOIN "department" d ON d."id" = ci."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  LEFT JOIN "adm_commune" m ON m."id" = ci."commune_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = ci."voivodship_id"
WHERE ci."deleted" = 0 AND (:adm_type = 0 AND ci."voivodship_id" = :adm_id OR :adm_type = 1 AND ci."poviat_id" = :adm_id OR
    :adm_type = 2 AND ci."commune_id" = :adm_id OR :adm_type = 3 AND ci."department_id" = :adm_id)
  AND EXISTS (SELECT 1 FROM "keo_element" ke JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0
    WHERE k."period_id" = :period_id AND k."department_id" = ci."department_id" AND ke."deleted" = 0
      AND ke."type" = 10 AND ke."commune_id" = ci."commune_id")
ORDER BY ci."id"
