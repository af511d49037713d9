-- The multi-material packaging of document :dpo_id by dominant material: received, and recycled by material
-- and other recycling (recycling types 0 and 1).
-- The lines keep kg; the form prints Mg.
SELECT CASE e."packaging_type" WHEN 0 THEN 'szkła' WHEN 1 THEN 'tworzyw sztucznych' WHEN 2 THEN 'papieru i tektury' WHEN 3 THEN 'aluminium' WHEN 4 THEN 'stali' WHEN 5 THEN 'drewna' ELSE '' END AS packaging_type, CASE e."packaging_type" WHEN 1 THEN 1 WHEN 3 THEN 2 WHEN 4 THEN 3 WHEN 2 THEN 4 WHEN 0 THEN 5 WHEN 5 THEN 6 ELSE 7 END AS to_sort,
  SUM(e."received_mass") / 1000 AS v_9,
  SUM(IIF(e."recycling_type" = 0, e."recycled_mass", 0)) / 1000 AS v_2,
  SUM(IIF(e."recycling_type" = 1, e."recycled_mass", 0)) / 1000 AS v_3,
  SUM(IIF(e."recycling_type" IN (0, 1), e."recycled_mass", 0)) / 1000 AS v_4
FROM "dpo_element" e
WHERE e."dpo_id" = :dpo_id AND e."deleted" = 0 AND e."multimaterial" = 1 AND e."recycling_type" IN (0, 1)
GROUP BY 1, 2
ORDER BY 2
