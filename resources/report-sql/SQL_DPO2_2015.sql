-- The received waste of document :dpo_id handed to recovery other than recycling, summed by code, method, The lines keep kg; the form prints Mg.
-- origin, KPO numbers and recycling type.
SELECT SUM(e."received_mass") / 1000 AS received_mass, w."code", IIF(p."date_from" < '2015-01-01', w."description", w."description_2015") AS description, m."symbol",
  COALESCE(e."communal", 0) AS communal, e."kpo_number", e."recycling_type"
FROM "dpo_element" e
  JOIN "dpo" d ON d."id" = e."dpo_id"
  LEFT JOIN "period" p ON p."id" = d."period_id"
  LEFT JOIN "wastecode" w ON w."id" = e."wastecode_id"
  LEFT JOIN "recycling_method" m ON m."id" = e."recycling_method_id"
WHERE e."dpo_id" = :dpo_id AND e."deleted" = 0 AND e."recycling_type" > 1
GROUP BY w."code", 3, m."symbol", 5, e."kpo_number", e."recycling_type"
ORDER BY w."code", m."symbol"
