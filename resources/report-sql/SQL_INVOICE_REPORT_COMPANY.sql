-- The company block of the invoice registers: its long name, address and NIP.
SELECT c."longname",
  TRIM(COALESCE(c."street", '') || ' ' || COALESCE(c."house_nr", '') ||
    CASE WHEN COALESCE(c."flat_nr", '') <> '' THEN '/' || c."flat_nr" ELSE '' END) AS street_line,
  TRIM(COALESCE(c."postal_code", '') || ' ' || COALESCE(c."city", '')) AS city_line, c."nip"
FROM "company" c
WHERE c."id" = :company_id
