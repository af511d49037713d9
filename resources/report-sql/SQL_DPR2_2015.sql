-- The received waste of document :dpo_id handed to recycling (packaging of recycling type 0 or 1, products The lines keep kg; the form prints Mg.
-- with a recycling method R2 to R9), summed by code, method, origin and KPO numbers.
SELECT SUM(e."received_mass") / 1000 AS received_mass, w."code", IIF(p."date_from" < '2015-01-01', w."description", w."description_2015") AS description, m."symbol",
  COALESCE(e."communal", 0) AS communal, e."kpo_number"
FROM "dpo_element" e
  JOIN "dpo" d ON d."id" = e."dpo_id"
  LEFT JOIN "period" p ON p."id" = d."period_id"
  LEFT JOIN "wastecode" w ON w."id" = e."wastecode_id"
  LEFT JOIN "recycling_method" m ON m."id" = e."recycling_method_id"
WHERE e."dpo_id" = :dpo_id AND e."deleted" = 0
  AND ((e."type" = 0 AND e."recycling_type" IN (0, 1))
    OR (e."type" = 1 AND e."recycling_method_id" > 4101 AND e."recycling_method_id" < 4110))
GROUP BY w."code", 3, m."symbol", 5, e."kpo_number"
ORDER BY w."code", m."symbol"
