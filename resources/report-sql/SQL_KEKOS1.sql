-- The company (:com_id) as the producer of the sewage sludge on its card.
SELECT c."street", c."house_nr", c."flat_nr", c."postal_code", c."city", v."name" AS voivodship_id,
  c."poviat_id", m."name" AS commune_id, c."phone", c."email", c."fax", c."longname", c."nip", c."regon",
  c."bdo_number"
FROM "company" c
  LEFT JOIN "adm_voivodship" v ON v."id" = c."voivodship_id"
  LEFT JOIN "adm_commune" m ON m."id" = c."commune_id"
WHERE c."id" = :com_id
