-- The waste of document :dpo_id recovered by R1 (method 4101), summed by code. The lines keep kg; the form prints Mg.
SELECT SUM(e."received_mass") / 1000 AS received_mass, w."code", w."description", m."symbol"
FROM "dpo_element" e
  LEFT JOIN "wastecode" w ON w."id" = e."wastecode_id"
  LEFT JOIN "recycling_method" m ON m."id" = e."recycling_method_id"
WHERE e."dpo_id" = :dpo_id AND e."deleted" = 0 AND e."recycling_method_id" = 4101
GROUP BY w."code", w."description", m."symbol"
ORDER BY w."code", m."symbol"
