-- The collected WEEE report's firm: the company (:company_id) with its
-- voivodship's name, and the period (:period_id).
SELECT c.*, v."name" AS voivodship, p."period_name", p."date_from" AS period_from, p."date_to" AS period_to
FROM "company" c
  LEFT JOIN "adm_voivodship" v ON v."id" = c."voivodship_id"
  CROSS JOIN "period" p
WHERE c."id" = :company_id AND p."id" = :period_id
