-- The head of a shipment's annex (:waste_moving_id): its organizer, importer and
-- producer (the own company for type 0, else the contractor; a foreign
-- contractor's address as written), the receiver (the contractor of an export,
-- the receiving installation at the department's address for an import), each
-- with its contact person, the quantity, date, method, name and countries.
SELECT
  IIF(COALESCE(m."organizer_type", 0) = 0, c."longname", o."longname") AS "org_name",
  IIF(COALESCE(m."organizer_type", 0) = 0,
    TRIM(COALESCE(c."street", '')) || ' ' || TRIM(COALESCE(c."house_nr", '')) || IIF(TRIM(COALESCE(c."flat_nr", '')) = '', '', '/' || TRIM(c."flat_nr")) || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(c."postal_code", '')) || ' ' || TRIM(COALESCE(c."city", '')),
    IIF(o."kind" = 2, o."foreign_address", TRIM(COALESCE(o."street", '')) || ' ' || TRIM(COALESCE(o."house_nr", '')) || IIF(TRIM(COALESCE(o."flat_nr", '')) = '', '', '/' || TRIM(o."flat_nr")) || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(o."postal_code", '')) || ' ' || TRIM(COALESCE(o."city", '')))) AS "org_address",
  po."name" AS "person_org_name", po."surname" AS "person_org_surname", po."phone" AS "person_org_phone", po."fax" AS "person_org_fax", po."email" AS "person_org_email",
  IIF(COALESCE(m."importer_type", 0) = 0, c."longname", i."longname") AS "imp_name",
  IIF(COALESCE(m."importer_type", 0) = 0,
    TRIM(COALESCE(c."street", '')) || ' ' || TRIM(COALESCE(c."house_nr", '')) || IIF(TRIM(COALESCE(c."flat_nr", '')) = '', '', '/' || TRIM(c."flat_nr")) || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(c."postal_code", '')) || ' ' || TRIM(COALESCE(c."city", '')),
    IIF(i."kind" = 2, i."foreign_address", TRIM(COALESCE(i."street", '')) || ' ' || TRIM(COALESCE(i."house_nr", '')) || IIF(TRIM(COALESCE(i."flat_nr", '')) = '', '', '/' || TRIM(i."flat_nr")) || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(i."postal_code", '')) || ' ' || TRIM(COALESCE(i."city", '')))) AS "imp_address",
  pi."name" AS "person_imp_name", pi."surname" AS "person_imp_surname", pi."phone" AS "person_imp_phone", pi."fax" AS "person_imp_fax", pi."email" AS "person_imp_email",
  IIF(COALESCE(m."producer_type", 0) = 0, c."longname", pr."longname") AS "prod_name",
  IIF(COALESCE(m."producer_type", 0) = 0,
    TRIM(COALESCE(c."street", '')) || ' ' || TRIM(COALESCE(c."house_nr", '')) || IIF(TRIM(COALESCE(c."flat_nr", '')) = '', '', '/' || TRIM(c."flat_nr")) || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(c."postal_code", '')) || ' ' || TRIM(COALESCE(c."city", '')),
    IIF(pr."kind" = 2, pr."foreign_address", TRIM(COALESCE(pr."street", '')) || ' ' || TRIM(COALESCE(pr."house_nr", '')) || IIF(TRIM(COALESCE(pr."flat_nr", '')) = '', '', '/' || TRIM(pr."flat_nr")) || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(pr."postal_code", '')) || ' ' || TRIM(COALESCE(pr."city", '')))) AS "prod_address",
  ppr."name" AS "person_prod_name", ppr."surname" AS "person_prod_surname", ppr."phone" AS "person_prod_phone", ppr."fax" AS "person_prod_fax", ppr."email" AS "person_prod_email",
  IIF(m."element_type" = 1, pl."name", r."longname") AS "rec_name",
  IIF(m."element_type" = 1,
    TRIM(COALESCE(d."street", '')) || ' ' || TRIM(COALESCE(d."house_nr", '')) || IIF(TRIM(COALESCE(d."flat_nr", '')) = '', '', '/' || TRIM(d."flat_nr")) || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(d."postal_code", '')) || ' ' || TRIM(COALESCE(d."city", '')),
    IIF(r."kind" = 2, r."foreign_address", TRIM(COALESCE(r."street", '')) || ' ' || TRIM(COALESCE(r."house_nr", '')) || IIF(TRIM(COALESCE(r."flat_nr", '')) = '', '', '/' || TRIM(r."flat_nr")) || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(r."postal_code", '')) || ' ' || TRIM(COALESCE(r."city", '')))) AS "rec_address",
  prr."name" AS "person_rec_name", prr."surname" AS "person_rec_surname", prr."phone" AS "person_rec_phone", prr."fax" AS "person_rec_fax", prr."email" AS "person_rec_email",
  IIF(m."element_type" = 1, m."receiver_plant_id", m."receiver_id") AS "receiver_id", m."receiver_type",
  m."mass", m."volume", m."date", rm."symbol" AS "r_symbol", dm."symbol" AS "d_symbol", m."waste_name",
  m."production_country", m."transit_country", m."destination_country"
FROM "waste_moving" m
  JOIN "department" d ON d."id" = m."department_id"
  JOIN "company" c ON c."id" = d."company_id"
  LEFT JOIN "contrahent" o ON o."id" = m."organizer_id"
  LEFT JOIN "contrahent" i ON i."id" = m."importer_id"
  LEFT JOIN "contrahent" pr ON pr."id" = m."producer_id"
  LEFT JOIN "contrahent" r ON r."id" = m."receiver_id"
  LEFT JOIN "plant" pl ON pl."id" = m."receiver_plant_id"
  LEFT JOIN "person" po ON po."id" = m."organizer_person_id"
  LEFT JOIN "person" pi ON pi."id" = m."importer_person_id"
  LEFT JOIN "person" ppr ON ppr."id" = m."producer_person_id"
  LEFT JOIN "person" prr ON prr."id" = m."receiver_person_id"
  LEFT JOIN "recycling_method" rm ON rm."id" = m."recycling_method_id"
  LEFT JOIN "disposal_method" dm ON dm."id" = m."disposal_method_id"
WHERE m."id" = :waste_moving_id
