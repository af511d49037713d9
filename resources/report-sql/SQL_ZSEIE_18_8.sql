-- Per waste code and method, the waste handed over for recycling (recovery methods 4102 to 4109) in kg: the
-- transfer cards of the live managed entries of type 10 on the period's
-- (:period_id) KEZSEiE cards of the company (:company_id).
SELECT w."id", w."code", w."description", m."symbol", SUM(kpo."mass") * 1000 AS mass
FROM "kezseie_managed" mg
  JOIN "kezseie" k ON k."id" = mg."kezseie_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "kpo" kpo ON kpo."id" = mg."kpo_id"
  JOIN "wastecode" w ON w."id" = kpo."wastecode_id"
  JOIN "recycling_method" m ON m."id" = mg."recycling_method_id"
WHERE mg."deleted" = 0 AND mg."type" = 10 AND mg."recycling_method_id" BETWEEN 4102 AND 4109
GROUP BY w."id", w."code", w."description", m."symbol"
ORDER BY w."code", m."symbol"
