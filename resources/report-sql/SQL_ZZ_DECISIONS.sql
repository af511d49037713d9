-- The annual summary report up to 2010: the live decisions of one kind (:kind:
-- 1 producing, 2 collecting, 3 recovery, 4 disposal) linked to the period
-- (:period_id) of the company's (:company_id) live departments in the unit
-- (:adm_type, :adm_id); a create date of 1899 or before and an expiry of 2091
-- or later are no dates.
SELECT dc."sign", dc."organization",
  IIF(EXTRACT(YEAR FROM dc."create_date") <= 1899, NULL, dc."create_date") AS create_date,
  IIF(EXTRACT(YEAR FROM dc."expire_date") >= 2091, NULL, dc."expire_date") AS expire_date
FROM "decision" dc
  JOIN "decision_to_period" dp ON dp."decision_id" = dc."id" AND dp."period_id" = :period_id
  JOIN "department" d ON d."id" = dc."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
WHERE dc."deleted" = 0 AND DECODE(:kind, 1, dc."produce", 2, dc."collect", 3, dc."recycle", dc."dispose") IN (-1, 1)
  AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
ORDER BY dc."create_date", dc."id"
