-- The collector of a DPU document (:dpu_id), with the address of its chosen
-- place when the document names one, else its own.
SELECT c."longname", c."regon",
  v."name" AS "v_name", m."name" AS "c_name",
  COALESCE(cd."city", c."city") AS "city", c."phone", c."fax", c."email",
  COALESCE(cd."street", c."street") AS "street", COALESCE(cd."house_nr", c."house_nr") AS "house_nr",
  COALESCE(cd."flat_nr", c."flat_nr") AS "flat_nr", COALESCE(cd."postal_code", c."postal_code") AS "postal_code"
FROM "dpu" d
JOIN "contrahent" c ON c."id" = d."collector_id"
LEFT JOIN "contrah_dep" cd ON cd."id" = d."collector_dep_id"
LEFT JOIN "adm_voivodship" v ON v."id" = COALESCE(cd."voivodship_id", c."voivodship_id")
LEFT JOIN "adm_commune" m ON m."id" = COALESCE(cd."commune_id", c."commune_id")
WHERE d."id" = :dpu_id
