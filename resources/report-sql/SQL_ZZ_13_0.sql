-- The annual summary report's holder: the company (:company_id) with its
-- voivodship, the period (:period_id) and the preparing person (:person_id).
SELECT c.*, v."name" AS v_name, p."period_name", p."date_from", p."date_to", pr."name" AS p_name,
  pr."surname" AS p_surname, pr."phone" AS p_phone, pr."fax" AS p_fax, pr."email" AS p_email
FROM "company" c
  LEFT JOIN "adm_voivodship" v ON v."id" = c."voivodship_id"
  CROSS JOIN "period" p
  LEFT JOIN "person" pr ON pr."id" = :person_id
WHERE c."id" = :company_id AND p."id" = :period_id
