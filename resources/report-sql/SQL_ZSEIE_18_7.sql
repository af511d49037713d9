-- Per WEEE group, the masses prepared for reuse in kg: the parts of the live
-- managed entries of types 8 and 9 on the period's (:period_id) cards of the
-- company (:company_id), by the group of the equipment they name.
SELECT g."id" AS zseid, g."description", SUM(mg."parts_mass") * 1000 AS parts_mass
FROM "kezseie_managed" mg
  JOIN "kezseie" k ON k."id" = mg."kezseie_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "zseie_element" z ON z."id" = mg."zseie_element_id"
  JOIN "zseie" g ON g."id" = z."zseie_id"
WHERE mg."deleted" = 0 AND mg."type" IN (8, 9)
GROUP BY g."id", g."description"
ORDER BY g."id"
