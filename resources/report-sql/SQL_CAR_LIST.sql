-- The certificates issued for the vehicles of the department (:department_id)
-- dated :from_date to :to_date, complete (:complete 1) or not (0), without the
-- vehicles handed over as parts only; each with its owners in their order.
SELECT car."doc_number", car."reg_number", car."sign", car."mark", car."mark_type", car."model", car."vin_number",
  car."produced", car."own_mass", car."mass",
  (SELECT LIST(o."owner", ASCII_CHAR(10)) FROM (
     SELECT CASE WHEN c."id" IS NULL THEN TRIM(COALESCE(p."name", '')) || ', ' || TRIM(COALESCE(p."address", ''))
       ELSE TRIM(COALESCE(c."longname", '')) || ', ' ||
         CASE WHEN TRIM(COALESCE(c."foreign_address", '')) <> '' THEN TRIM(c."foreign_address")
         ELSE TRIM(TRIM(COALESCE(c."street", '') || ' ' || COALESCE(c."house_nr", '') ||
           CASE WHEN TRIM(COALESCE(c."flat_nr", '')) = '' THEN '' ELSE '/' || TRIM(c."flat_nr") END) || ' ' ||
           COALESCE(c."postal_code", '') || ' ' || COALESCE(c."city", '')) END END AS "owner"
     FROM "car_person" p LEFT JOIN "contrahent" c ON c."id" = p."contrahent_id"
     WHERE p."car_id" = car."id" AND p."person_type" = 0 ORDER BY p."lp", p."id") o) AS "owners"
FROM "car" car
WHERE car."department_id" = :department_id AND car."deleted" = 0 AND car."parts_only" = 0
  AND car."date" >= :from_date AND car."date" < DATEADD(1 DAY TO CAST(:to_date AS DATE))
  AND (CASE WHEN car."complete" <> 0 THEN 1 ELSE 0 END) = :complete
ORDER BY car."date", car."id"
