-- The producer of the DPU document (:dpu_id) with its address.
SELECT c."longname", v."name" AS "v_name", m."name" AS "c_name", c."city", c."phone", c."fax", c."email",
  c."regon", c."street", c."house_nr", c."flat_nr", c."postal_code"
FROM "dpu" d
JOIN "contrahent" c ON c."id" = d."producer_id"
LEFT JOIN "adm_voivodship" v ON v."id" = c."voivodship_id"
LEFT JOIN "adm_commune" m ON m."id" = c."commune_id"
WHERE d."id" = :dpu_id
