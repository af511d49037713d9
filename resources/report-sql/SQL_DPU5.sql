-- The own side of a DPU document (:dpu_id): the company's name, e-mail,
-- REGON and BDO number, the department's (:department_id) address, and the
-- preparing person: the user :user_id when it is not 0, else the document's person.
SELECT co."longname", co."email", co."regon", co."bdo_number",
  v."name" AS "v_name", m."name" AS "c_name", de."city", de."phone", de."fax", de."street", de."house_nr",
  de."flat_nr", de."postal_code",
  (CASE WHEN :user_id <> 0 THEN u."surname" ELSE p."surname" END) AS "report_surname",
  (CASE WHEN :user_id <> 0 THEN u."name" ELSE p."name" END) AS "report_name",
  (CASE WHEN :user_id <> 0 THEN u."phone" ELSE p."phone" END) AS "report_phone",
  (CASE WHEN :user_id <> 0 THEN u."fax" ELSE p."fax" END) AS "report_fax",
  (CASE WHEN :user_id <> 0 THEN u."email" ELSE p."email" END) AS "report_email"
FROM "department" de
JOIN "company" co ON co."id" = de."company_id"
JOIN "dpu" d ON d."id" = :dpu_id
LEFT JOIN "adm_voivodship" v ON v."id" = de."voivodship_id"
LEFT JOIN "adm_commune" m ON m."id" = de."commune_id"
LEFT JOIN "person" p ON p."id" = d."person_id"
LEFT JOIN "user" u ON u."id" = :user_id
WHERE de."id" = :department_id
