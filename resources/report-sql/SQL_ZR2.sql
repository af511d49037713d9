-- The collection points of the collected WEEE report: the company's
-- (:company_id) live departments marked for the report, not the main one,
-- active in :date_from to :date_to.
SELECT d."id", d."name", d."longname", d."street", d."house_nr", d."flat_nr", d."postal_code", d."city"
FROM "department" d
WHERE d."company_id" = :company_id AND d."deleted" = 0 AND d."zseie_report" = -1
  AND COALESCE(d."default", 0) = 0
  AND (d."start_date" IS NULL OR d."start_date" <= :date_to)
  AND (d."end_date" IS NULL OR d."end_date" >= :date_from)
ORDER BY d."id"
