-- Per waste code, the waste handed over for recycling (recovery methods 4102 to 4109) in kg: the
-- transfer cards dated :date_from to :date_to of the live managed entries of
-- type 10 on the KEZSEiE cards of the company (:company_id).
SELECT w."id", w."code", w."description", SUM(kpo."mass") * 1000 AS mass
FROM "kezseie_managed" mg
  JOIN "kezseie" k ON k."id" = mg."kezseie_id" AND k."deleted" = 0
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "kpo" kpo ON kpo."id" = mg."kpo_id"
  JOIN "wastecode" w ON w."id" = kpo."wastecode_id"
WHERE mg."deleted" = 0 AND mg."type" = 10 AND mg."recycling_method_id" BETWEEN 4102 AND 4109
  AND CAST(kpo."date" AS DATE) BETWEEN :date_from AND :date_to
GROUP BY w."id", w."code", w."description"
ORDER BY w."code"
