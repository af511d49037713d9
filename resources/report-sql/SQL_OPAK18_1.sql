-- The head of the yearly packaging report of 2018: the company (:company_id)
-- with its address in one text and "exporter" (packaging or products taken
-- abroad), the year (:period_id) and the person who prepares the report
-- (:person_id).
SELECT c."longname", c."street", c."house_nr", c."flat_nr", c."postal_code", c."city", c."phone", c."fax",
  c."email", c."nip", c."regon", c."bdo_number",
  COALESCE(c."pack_producer", 0) AS "pack_producer", COALESCE(c."pack_importer", 0) AS "pack_importer",
  COALESCE(c."pack_exporter", 0) AS "pack_exporter", COALESCE(c."prod_introducer", 0) AS "prod_introducer",
  COALESCE(c."prod_exporter", 0) AS "prod_exporter", p."period_name", s."name" AS "p_name", s."surname" AS "p_surname",
  s."phone" AS "p_phone", s."fax" AS "p_fax", s."email" AS "p_email",
  COALESCE(c."street", '') || ' ' || COALESCE(c."house_nr", '') ||
    CASE WHEN COALESCE(c."flat_nr", '') = '' THEN '' ELSE '/' || c."flat_nr" END AS "address",
  COALESCE(c."pack_exporter", 0) + COALESCE(c."prod_exporter", 0) AS "exporter"
FROM "company" c
  CROSS JOIN "period" p
  LEFT JOIN "person" s ON s."id" = :person_id
WHERE c."id" = :company_id AND p."id" = :period_id
