-- The live owners of the vehicles of SQL_CAR_LIST (same parameters), each
-- with its contractor when it is one, by vehicle and position.
SELECT p."car_id", p."name", p."address", k."kind", k."longname", k."street", k."house_nr", k."flat_nr",
  k."postal_code", k."city", k."foreign_address"
FROM "car_person" p
  JOIN "car" c ON c."id" = p."car_id"
  LEFT JOIN "contrahent" k ON k."id" = p."contrahent_id"
WHERE p."person_type" = 0 AND p."deleted" = 0
  AND c."department_id" = :department_id AND c."deleted" = 0 AND COALESCE(c."parts_only", 0) = 0
  AND c."date" >= :date_from AND c."date" <= :date_to
  AND (CASE WHEN COALESCE(c."complete", 0) <> 0 THEN 1 ELSE 0 END) = :complete
ORDER BY p."car_id", p."lp"
