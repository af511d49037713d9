-- The company (:company_id) as the holder that applied its own sludge.
SELECT c."nip", c."regon", c."city", c."street", c."house_nr", c."flat_nr", c."postal_code",
  v."name" AS voivodship, m."name" AS commune, c."phone", c."fax"
FROM "company" c
  LEFT JOIN "adm_voivodship" v ON v."id" = c."voivodship_id"
  LEFT JOIN "adm_commune" m ON m."id" = c."commune_id"
WHERE c."id" = :company_id
