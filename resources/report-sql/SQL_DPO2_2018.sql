-- The live lines of document :dpo_id in their order, the quarter as a Roman numeral.
SELECT e."received_mass", w."code", w."description_2015" AS description, a."code" AS add_code,
  a."description_2015" AS add_description, m."symbol", COALESCE(e."communal", 0) AS communal, e."kpo_number",
  e."recycling_type", CASE d."quarter" WHEN 0 THEN 'I' WHEN 1 THEN 'II' WHEN 2 THEN 'III' WHEN 3 THEN 'IV' ELSE '' END AS quarter
FROM "dpo_element" e
  JOIN "dpo" d ON d."id" = e."dpo_id"
  LEFT JOIN "wastecode" w ON w."id" = e."wastecode_id"
  LEFT JOIN "wastecode" a ON a."id" = e."additional_wastecode_id"
  LEFT JOIN "recycling_method" m ON m."id" = e."recycling_method_id"
WHERE e."dpo_id" = :dpo_id AND e."deleted" = 0
ORDER BY e."id"
