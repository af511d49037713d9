-- The kinds of activity of the unit (:adm_type, :adm_id): the sums of the
-- flags of the live decisions of the company's (:company_id) live departments
-- there, linked to the period (:period_id) or not.
SELECT COALESCE(SUM(dc."produce"), 0) AS produce, COALESCE(SUM(dc."collect"), 0) AS collect,
  COALESCE(SUM(dc."recycle"), 0) AS recycle, COALESCE(SUM(dc."dispose"), 0) AS dispose
FROM "decision" dc
  JOIN "department" d ON d."id" = dc."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  LEFT JOIN "decision_to_period" dp ON dp."decision_id" = dc."id" AND dp."period_id" = :period_id
WHERE dc."deleted" = 0 AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
