-- The treatment plant of the sewage-sludge statement: the company
-- (:company_id), its department (:department_id) and the department's report
-- person.
SELECT c."longname", c."nip", c."regon", r."report_name", r."report_surname", r."report_phone", r."report_fax",
  r."report_email", d."city", d."street", d."house_nr", d."flat_nr", d."postal_code", v."name" AS voivodship,
  m."name" AS commune, d."phone", d."fax"
FROM "company" c
  CROSS JOIN "department" d
  LEFT JOIN "adm_voivodship" v ON v."id" = d."voivodship_id"
  LEFT JOIN "adm_commune" m ON m."id" = d."commune_id"
  LEFT JOIN "report_person" r ON r."id" = (SELECT MIN(x."id") FROM "report_person" x
    WHERE x."department_id" = d."id" AND x."deleted" = 0)
WHERE c."id" = :company_id AND d."id" = :department_id
