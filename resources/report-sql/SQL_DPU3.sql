-- The incinerator of a DPU document issued by a collector (:dpu_id): its
-- name, REGON and BDO number, the address of its chosen place when the
-- document names one, else its own, and the document's preparing person.
SELECT c."longname", c."regon", c."bdo_number",
  v."name" AS "v_name", m."name" AS "c_name",
  COALESCE(cd."city", c."city") AS "city", c."phone", c."fax", c."email",
  COALESCE(cd."street", c."street") AS "street", COALESCE(cd."house_nr", c."house_nr") AS "house_nr",
  COALESCE(cd."flat_nr", c."flat_nr") AS "flat_nr", COALESCE(cd."postal_code", c."postal_code") AS "postal_code",
  p."surname" AS "report_surname", p."name" AS "report_name", p."phone" AS "report_phone",
  p."fax" AS "report_fax", p."email" AS "report_email"
FROM "dpu" d
JOIN "contrahent" c ON c."id" = d."recycler_id"
LEFT JOIN "contrah_dep" cd ON cd."id" = d."recycler_dep_id"
LEFT JOIN "adm_voivodship" v ON v."id" = COALESCE(cd."voivodship_id", c."voivodship_id")
LEFT JOIN "adm_commune" m ON m."id" = COALESCE(cd."commune_id", c."commune_id")
LEFT JOIN "person" p ON p."id" = d."person_id"
WHERE d."id" = :dpu_id
