-- The annual summary report up to 2010: the company (:company_id) and the
-- period (:period_id).
SELECT c.*, p."period_name", p."date_from", p."date_to"
FROM "company" c
  CROSS JOIN "period" p
WHERE c."id" = :company_id AND p."id" = :period_id
