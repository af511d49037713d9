-- The company with its seat, the department (the place of a collection
-- point, "dep_" columns) and the person who prepared the report.
SELECT c."longname", c."street", c."house_nr", c."flat_nr", c."postal_code", c."city", v."name" AS "voivodship",
  c."regon", c."nip", c."zseie_number", dv."name" AS dep_voivodship, d."city" AS dep_city,
  d."postal_code" AS dep_postal_code, d."street" AS dep_street, d."house_nr" AS dep_house_nr,
  d."flat_nr" AS dep_flat_nr, p."name" AS p_name, p."surname" AS p_surname, p."phone" AS p_phone, p."fax" AS p_fax,
  p."email" AS p_email
FROM "department" d
  LEFT JOIN "company" c ON c."id" = d."company_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = c."voivodship_id"
  LEFT JOIN "adm_voivodship" dv ON dv."id" = d."voivodship_id"
  LEFT JOIN "person" p ON p."id" = :person_id
WHERE d."id" = :department_id
