-- The treatment plant: the department (:dep_id) and its address.
SELECT d."city", d."street", d."house_nr", d."flat_nr", d."postal_code", v."name" AS voivodship_id,
  d."poviat_id", m."name" AS commune_id, d."phone", d."fax", d."email"
FROM "department" d
  LEFT JOIN "adm_voivodship" v ON v."id" = d."voivodship_id"
  LEFT JOIN "adm_commune" m ON m."id" = d."commune_id"
WHERE d."id" = :dep_id
