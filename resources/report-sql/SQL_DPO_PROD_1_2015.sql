-- The head (the DPR number for :recycling = 1) of the 2015 form for other waste of document :dpo_id: the period, the number, the decision, the
-- own company (suffix "_com"), the contractor (suffix "_con") and the issuer.
SELECT p."period_name", IIF(CAST(:recycling AS INTEGER) = 1, d."dpr_number", d."dpo_number") AS dpo_number, de."sign",
  IIF(EXTRACT(YEAR FROM de."create_date") > 1899, de."create_date", NULL) AS create_date, de."organization",
  o."longname" AS longname_com, TRIM(COALESCE(o."street", '') || ' ' || COALESCE(o."house_nr", '') || IIF(COALESCE(o."flat_nr", '') <> '', '/' || o."flat_nr", ''))
    || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(o."postal_code", '') || ' ' || COALESCE(o."city", '')) AS address_com,
  o."phone" AS phone_com, o."fax" AS fax_com, o."nip" AS nip_com,
  c."longname" AS longname_con, IIF(c."id" IS NULL, '', IIF(COALESCE(c."foreign_address", '') <> '', c."foreign_address",
    TRIM(COALESCE(c."street", '') || ' ' || COALESCE(c."house_nr", '') || IIF(COALESCE(c."flat_nr", '') <> '', '/' || c."flat_nr", ''))
    || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(c."postal_code", '') || ' ' || COALESCE(c."city", '')))) AS address_con,
  c."phone" AS phone_con, c."fax" AS fax_con, c."nip" AS nip_con,
  d."date", pe."name" AS person_name, pe."surname" AS person_surname
FROM "dpo" d
  LEFT JOIN "department" dp ON dp."id" = d."department_id"
  LEFT JOIN "company" o ON o."id" = dp."company_id"
  LEFT JOIN "period" p ON p."id" = d."period_id"
  LEFT JOIN "contrahent" c ON c."id" = d."contrahent_id"
  LEFT JOIN "decision" de ON de."id" = d."decision_id"
  LEFT JOIN "person" pe ON pe."id" = d."person_id"
WHERE d."id" = :dpo_id
