-- The firm of the liquid-waste report: the company (:company_id) with its
-- administrative names, and the preparing person (:person_id).
SELECT c."id", c."street", c."house_nr", c."flat_nr", c."postal_code", c."city", c."regon", c."nip",
  c."bdo_number", c."longname", m."name" AS commune, pv."name" AS poviat, v."name" AS voivodship,
  p."name" AS p_name, p."surname" AS p_surname, p."phone" AS p_phone, p."fax" AS p_fax, p."email" AS p_email
FROM "company" c
  LEFT JOIN "adm_commune" m ON m."id" = c."commune_id"
  LEFT JOIN "adm_poviat" pv ON pv."id" = c."poviat_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = c."voivodship_id"
  LEFT JOIN "person" p ON p."id" = :person_id
WHERE c."id" = :company_id
