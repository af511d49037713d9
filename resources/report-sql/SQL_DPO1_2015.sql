-- The head (the DPR number for :recycling = 1) of the 2015 packaging form of document :dpo_id: the period, the number, the decision, the
-- requesting producer, the regional installation, the own company and the issuer.
SELECT p."period_name", IIF(CAST(:recycling AS INTEGER) = 1, d."dpr_number", d."dpo_number") AS dpo_number, de."sign",
  IIF(EXTRACT(YEAR FROM de."create_date") > 1899, de."create_date", NULL) AS create_date,
  IIF(EXTRACT(YEAR FROM de."expire_date") < 2091, de."expire_date", NULL) AS expire_date, de."organization",
  c."longname" AS longname_producer, IIF(c."id" IS NULL, '', IIF(COALESCE(c."foreign_address", '') <> '', c."foreign_address",
    TRIM(COALESCE(c."street", '') || ' ' || COALESCE(c."house_nr", '') || IIF(COALESCE(c."flat_nr", '') <> '', '/' || c."flat_nr", ''))
    || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(c."postal_code", '') || ' ' || COALESCE(c."city", '')))) AS address_producer,
  c."phone" AS phone_producer, c."fax" AS fax_producer, c."nip" AS nip_producer,
  r."longname" AS longname_con_ripok, IIF(r."id" IS NULL, '', IIF(COALESCE(r."foreign_address", '') <> '', r."foreign_address",
    TRIM(COALESCE(r."street", '') || ' ' || COALESCE(r."house_nr", '') || IIF(COALESCE(r."flat_nr", '') <> '', '/' || r."flat_nr", ''))
    || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(r."postal_code", '') || ' ' || COALESCE(r."city", '')))) AS address_con_ripok,
  r."phone" AS phone_con_ripok, r."fax" AS fax_con_ripok, r."nip" AS nip_con_ripok,
  o."longname" AS longname_processor, TRIM(COALESCE(o."street", '') || ' ' || COALESCE(o."house_nr", '') || IIF(COALESCE(o."flat_nr", '') <> '', '/' || o."flat_nr", ''))
    || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(o."postal_code", '') || ' ' || COALESCE(o."city", '')) AS address_processor,
  o."phone" AS phone_processor, o."fax" AS fax_processor, o."nip" AS nip_processor,
  o."bdo_number", d."date", pe."name" AS person_name, pe."surname" AS person_surname
FROM "dpo" d
  LEFT JOIN "department" dp ON dp."id" = d."department_id"
  LEFT JOIN "company" o ON o."id" = dp."company_id"
  LEFT JOIN "period" p ON p."id" = d."period_id"
  LEFT JOIN "contrahent" c ON c."id" = d."contrahent_id"
  LEFT JOIN "contrahent" r ON r."id" = d."ripok_id"
  LEFT JOIN "decision" de ON de."id" = d."decision_id"
  LEFT JOIN "person" pe ON pe."id" = d."person_id"
WHERE d."id" = :dpo_id
