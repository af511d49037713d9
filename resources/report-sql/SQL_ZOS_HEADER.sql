-- The company block of the environmental fees report.
SELECT c."longname", c."street", c."house_nr",
  CASE WHEN COALESCE(c."flat_nr", '') = '' THEN '' ELSE '/' || c."flat_nr" END AS flat_nr,
  c."postal_code", c."city", c."regon", c."nip",
  COALESCE(c."phone", '') || ' / ' || COALESCE(c."fax", '') AS fax, c."email"
FROM "company" c
WHERE c."id" = :company_id
