-- The metal receipt form (:fpom_id): the person handing the waste over from
-- its contractor when it has one, else from the form's own fields.
SELECT
  CASE WHEN c."id" IS NULL THEN f."surname" ELSE c."longname" END AS "surname",
  CASE WHEN c."id" IS NULL THEN f."address1" ELSE TRIM(COALESCE(c."street", '') || ' ' || COALESCE(c."house_nr", '') ||
    CASE WHEN TRIM(COALESCE(c."flat_nr", '')) = '' THEN '' ELSE '/' || TRIM(c."flat_nr") END) END AS "address1",
  CASE WHEN c."id" IS NULL THEN f."address2" ELSE TRIM(COALESCE(c."postal_code", '') || ' ' ||
    COALESCE(c."city", '')) END AS "address2",
  CASE WHEN c."id" IS NULL THEN f."pesel" ELSE c."pesel" END AS "pesel",
  CASE WHEN c."id" IS NULL THEN f."document_number" ELSE c."doc_number" END AS "document_number",
  f."company_data", f."comment", f."date", f."source", f."waste_origin", f."waste_value", w."code",
  w."description", f."mass", f."number", co."longname" AS "company_name"
FROM "fpom" f
LEFT JOIN "contrahent" c ON c."id" = f."contrahent_id"
LEFT JOIN "wastecode" w ON w."id" = f."wastecode_id"
LEFT JOIN "department" d ON d."id" = f."department_id"
LEFT JOIN "company" co ON co."id" = d."company_id"
WHERE f."id" = :fpom_id
