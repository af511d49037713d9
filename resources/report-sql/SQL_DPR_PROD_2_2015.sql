-- The waste of document :dpo_id recycled (methods R2 to R9, ids 4102 to 4109), summed by code and method. The lines keep kg; the form prints Mg.
SELECT SUM(e."received_mass") / 1000 AS received_mass, w."code", w."description", m."symbol"
FROM "dpo_element" e
  LEFT JOIN "wastecode" w ON w."id" = e."wastecode_id"
  LEFT JOIN "recycling_method" m ON m."id" = e."recycling_method_id"
WHERE e."dpo_id" = :dpo_id AND e."deleted" = 0 AND e."recycling_method_id" > 4101 AND e."recycling_method_id" < 4110
GROUP BY w."code", w."description", m."symbol"
ORDER BY w."code", m."symbol"
