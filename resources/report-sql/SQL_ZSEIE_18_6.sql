-- Per WEEE group, the equipment received by the processing plants in kg: the
-- elements not yet processed of the live KEZSEiE collected entries of types 1
-- and 2 on the period's (:period_id) cards of the company (:company_id).
SELECT g."id" AS zseid, g."description", SUM(z."mass") * 1000 AS recycled_mass
FROM "kezseie_collected" c
  JOIN "kezseie" k ON k."id" = c."kezseie_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "zseie_element" z ON z."kezseie_collected_id" = c."id" AND COALESCE(z."proceeding", 0) = 0
  JOIN "zseie" g ON g."id" = z."zseie_id"
WHERE c."deleted" = 0 AND c."type" IN (1, 2)
GROUP BY g."id", g."description"
ORDER BY g."id"
