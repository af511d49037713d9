-- Per waste code and recovery symbol, the parts prepared for reuse in kg: the
-- live managed entries of types 8 and 9 on the period's (:period_id) KEZSEiE
-- cards of the company (:company_id).
SELECT w."id", w."code", w."description", m."symbol", SUM(mg."parts_mass") * 1000 AS parts_mass
FROM "kezseie_managed" mg
  JOIN "kezseie" k ON k."id" = mg."kezseie_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "wastecode" w ON w."id" = k."wastecode_id"
  LEFT JOIN "recycling_method" m ON m."id" = mg."recycling_method_id"
WHERE mg."deleted" = 0 AND mg."type" IN (8, 9)
GROUP BY w."id", w."code", w."description", m."symbol"
ORDER BY w."code", m."symbol"
