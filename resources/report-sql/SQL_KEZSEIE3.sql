-- The head of a KEZSEiE card printout: the company (:company_id) with its
-- address, the card (:kezseie_id) with its code and year.
SELECT k."number" AS kezseie_number, p."period_name", w."code", w."description", c."longname", c."nip", c."regon",
  c."bdo_number", c."phone", c."fax", c."email", v."name" AS voivodship, m."name" AS commune,
  TRIM(COALESCE(c."street", '') || ' ' || COALESCE(c."house_nr", '') ||
    CASE WHEN TRIM(COALESCE(c."flat_nr", '')) = '' THEN '' ELSE '/' || TRIM(c."flat_nr") END) AS address1,
  TRIM(COALESCE(c."postal_code", '') || ' ' || COALESCE(c."city", '')) AS address2
FROM "kezseie" k
  CROSS JOIN "company" c
  LEFT JOIN "wastecode" w ON w."id" = k."wastecode_id"
  LEFT JOIN "period" p ON p."id" = k."period_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = c."voivodship_id"
  LEFT JOIN "adm_commune" m ON m."id" = c."commune_id"
WHERE k."id" = :kezseie_id AND c."id" = :company_id
