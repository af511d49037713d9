-- The head (the DPR number for :recycling = 1) of the 2018 form of document :dpo_id: the period, the number, the decision, the requesting producer
-- (its chosen place), the regional installation, the own company (its department's address) and the issuer.
SELECT p."period_name", IIF(CAST(:recycling AS INTEGER) = 1, d."dpr_number", d."dpo_number") AS dpo_number, de."sign",
  IIF(EXTRACT(YEAR FROM de."create_date") > 1899, de."create_date", NULL) AS create_date,
  IIF(EXTRACT(YEAR FROM de."expire_date") < 2091, de."expire_date", NULL) AS expire_date,
  de."organization", COALESCE(d."communal", 0) AS communal,
  c."longname" AS longname_producer, IIF(COALESCE(c."foreign_address", '') <> '', c."foreign_address",
    TRIM(COALESCE(c."street", '') || ' ' || COALESCE(c."house_nr", '') || IIF(COALESCE(c."flat_nr", '') <> '', '/' || c."flat_nr", ''))
    || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(c."postal_code", '') || ' ' || COALESCE(c."city", ''))) AS address_producer,
  IIF(cd."id" IS NULL, '', TRIM(COALESCE(cd."street", '') || ' ' || COALESCE(CAST(cd."house_nr" AS VARCHAR(20)), '') || IIF(COALESCE(cd."flat_nr", 0) <> 0, '/' || cd."flat_nr", ''))
    || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(cd."postal_code", '') || ' ' || COALESCE(cd."city", ''))) AS address_dep_producer,
  c."phone" AS phone_producer, c."email" AS email_producer, c."nip" AS nip_producer, c."bdo_number" AS bdo_producer,
  r."longname" AS longname_con_ripok, IIF(r."id" IS NULL, '', IIF(COALESCE(r."foreign_address", '') <> '', r."foreign_address",
    TRIM(COALESCE(r."street", '') || ' ' || COALESCE(r."house_nr", '') || IIF(COALESCE(r."flat_nr", '') <> '', '/' || r."flat_nr", ''))
    || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(r."postal_code", '') || ' ' || COALESCE(r."city", '')))) AS address_con_ripok,
  IIF(rd."id" IS NULL, '', TRIM(COALESCE(rd."street", '') || ' ' || COALESCE(CAST(rd."house_nr" AS VARCHAR(20)), '') || IIF(COALESCE(rd."flat_nr", 0) <> 0, '/' || rd."flat_nr", ''))
    || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(rd."postal_code", '') || ' ' || COALESCE(rd."city", ''))) AS address_dep_con_ripok,
  r."phone" AS phone_con_ripok, r."email" AS email_con_ripok, r."nip" AS nip_con_ripok, r."bdo_number" AS bdo_con_ripok,
  o."longname" AS longname_processor, TRIM(COALESCE(o."street", '') || ' ' || COALESCE(o."house_nr", '') || IIF(COALESCE(o."flat_nr", '') <> '', '/' || o."flat_nr", ''))
    || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(o."postal_code", '') || ' ' || COALESCE(o."city", '')) AS address_processor,
  TRIM(COALESCE(dp."street", '') || ' ' || COALESCE(dp."house_nr", '') || IIF(COALESCE(dp."flat_nr", '') <> '', '/' || dp."flat_nr", ''))
    || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(dp."postal_code", '') || ' ' || COALESCE(dp."city", '')) AS address_dep_processor,
  o."phone" AS phone_processor, o."email" AS email_processor, o."nip" AS nip_processor, o."bdo_number" AS bdo_processor,
  o."bdo_number", d."date", pe."name" AS person_name, pe."surname" AS person_surname
FROM "dpo" d
  LEFT JOIN "department" dp ON dp."id" = d."department_id"
  LEFT JOIN "company" o ON o."id" = dp."company_id"
  LEFT JOIN "period" p ON p."id" = d."period_id"
  LEFT JOIN "contrahent" c ON c."id" = d."contrahent_id"
  LEFT JOIN "contrah_dep" cd ON cd."id" = d."contrahent_dep_id"
  LEFT JOIN "contrahent" r ON r."id" = d."ripok_id"
  LEFT JOIN "contrah_dep" rd ON rd."id" = d."ripok_dep_id"
  LEFT JOIN "decision" de ON de."id" = d."decision_id"
  LEFT JOIN "person" pe ON pe."id" = d."person_id"
WHERE d."id" = :dpo_id
