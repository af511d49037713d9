-- The shipment catalogue's entry of a shipment (:waste_moving_id) with the
-- waste codes of its live lines.
SELECT wmc."code", wmc."catalog", LIST(DISTINCT TRIM(wc."code"), ', ') AS "wastecode_list"
FROM "waste_moving" m
  JOIN "waste_moving_catalog" wmc ON wmc."id" = m."waste_moving_catalog_id"
  LEFT JOIN "waste_moving_element" e ON e."waste_moving_id" = m."id" AND e."deleted" = 0
  LEFT JOIN "wastecode" wc ON wc."id" = e."wastecode_id"
WHERE m."id" = :waste_moving_id
GROUP BY wmc."code", wmc."catalog"
