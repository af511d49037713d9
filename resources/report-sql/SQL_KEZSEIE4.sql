-- The place of the activity of a KEZSEiE card: the department (:department_id).
SELECT d."longname", d."phone", d."fax", d."email", v."name" AS voivodship, m."name" AS commune,
  TRIM(COALESCE(d."street", '') || ' ' || COALESCE(d."house_nr", '') ||
    CASE WHEN TRIM(COALESCE(d."flat_nr", '')) = '' THEN '' ELSE '/' || TRIM(d."flat_nr") END) AS address1,
  TRIM(COALESCE(d."postal_code", '') || ' ' || COALESCE(d."city", '')) AS address2
FROM "department" d
  LEFT JOIN "adm_voivodship" v ON v."id" = d."voivodship_id"
  LEFT JOIN "adm_commune" m ON m."id" = d."commune_id"
WHERE d."id" = :department_id
