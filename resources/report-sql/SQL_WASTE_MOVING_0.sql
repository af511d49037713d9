-- The carriers of a shipment (:waste_moving_id) by its transport type: 2 every
-- carrier firm with its contact person and means of transport; 1 the importer
-- of an export or the producer of an import, 0 the own company, each with the
-- shipment's own-transport person and means as carrier 1. Ordered by carrier
-- number (stored as text: the shorter number first).
SELECT k."longname" AS "name", k."street", k."house_nr", k."flat_nr", k."postal_code", k."city", k."kind",
  k."foreign_address", p."name" AS "p_name", p."surname" AS "p_surname", p."phone" AS "p_phone",
  p."fax" AS "p_fax", p."email" AS "p_email", t."road", t."rail", t."sea", t."air", t."inland_waters",
  TRIM(t."contrahent_number") AS "contrahent_number", CHAR_LENGTH(TRIM(t."contrahent_number")) AS "number_length"
FROM "waste_moving" m
  JOIN "waste_moving_to_contrahent" t ON t."waste_moving_id" = m."id" AND t."deleted" = 0
  JOIN "contrahent" k ON k."id" = t."contrahent_id"
  LEFT JOIN "person" p ON p."id" = t."person_id"
WHERE m."id" = :waste_moving_id AND m."transport_type" = 2
UNION ALL
SELECT k."longname", k."street", k."house_nr", k."flat_nr", k."postal_code", k."city", k."kind",
  k."foreign_address", p."name", p."surname", p."phone", p."fax", p."email", m."road", m."rail", m."sea", m."air",
  m."inland_waters", '1', 1
FROM "waste_moving" m
  JOIN "contrahent" k ON k."id" = IIF(m."element_type" = 1, m."producer_id", m."importer_id")
  LEFT JOIN "person" p ON p."id" = m."own_transport_person_id"
WHERE m."id" = :waste_moving_id AND m."transport_type" = 1
UNION ALL
SELECT c."longname", c."street", c."house_nr", c."flat_nr", c."postal_code", c."city", 0, NULL, p."name",
  p."surname", p."phone", p."fax", p."email", m."road", m."rail", m."sea", m."air", m."inland_waters", '1', 1
FROM "waste_moving" m
  JOIN "department" d ON d."id" = m."department_id"
  JOIN "company" c ON c."id" = d."company_id"
  LEFT JOIN "person" p ON p."id" = m."own_transport_person_id"
WHERE m."id" = :waste_moving_id AND COALESCE(m."transport_type", 0) = 0
ORDER BY 20, 19
