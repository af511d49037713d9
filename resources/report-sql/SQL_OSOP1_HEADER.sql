-- The head of the OS-OP1 report: the company (:company_id), the year
-- (:period_id), its packaging settings and the person who prepares the
-- report, the first live report person of the department (:department_id).
SELECT c."street", c."house_nr",
  CASE WHEN COALESCE(c."flat_nr", '') = '' THEN '' ELSE '/' || c."flat_nr" END AS "flat_nr",
  c."postal_code", c."city", c."nip", c."regon", c."longname",
  COALESCE(c."phone", '') || ' / ' || COALESCE(c."fax", '') AS "fax", c."email", p."period_name",
  s."pack_type_0", r."report_surname", r."report_name", r."report_email", r."report_phone"
FROM "company" c
  CROSS JOIN "period" p
  LEFT JOIN "pack_settings" s ON s."id" = (SELECT MIN(x."id") FROM "pack_settings" x
    WHERE x."company_id" = c."id" AND x."period_id" = p."id" AND x."deleted" = 0)
  LEFT JOIN "report_person" r ON r."id" = (SELECT MIN(x."id") FROM "report_person" x
    WHERE x."department_id" = :department_id AND x."deleted" = 0)
WHERE c."id" = :company_id AND p."id" = :period_id
