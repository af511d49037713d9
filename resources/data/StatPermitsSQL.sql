-- What the permits of the departments in scope allow per waste code in
-- period :period_id: live lines of live permits valid in the period. Flags
-- are stored as -1 for true, so a sum below 0 says some line allows it.
-- The "_in" masses are those of lines naming an installation.
SELECT l."wastecode_id" AS wc,
  SUM(l."produced_count") AS produced, SUM(l."recycled_count") AS recovery,
  SUM(l."disposed_count") AS disposed, SUM(l."collect") AS collect, SUM(l."pgo") AS pgo,
  SUM(CASE WHEN COALESCE(l."p_plant_id", 0) <> 0 THEN l."produced_count" END) AS produced_in,
  SUM(CASE WHEN COALESCE(l."p_plant_id", 0) = 0 THEN l."produced_count" END) AS produced_out,
  SUM(CASE WHEN COALESCE(l."r_plant_id", 0) <> 0 THEN l."recycled_count" END) AS recovery_in,
  SUM(CASE WHEN COALESCE(l."r_plant_id", 0) = 0 THEN l."recycled_count" END) AS recovery_out,
  SUM(CASE WHEN COALESCE(l."d_plant_id", 0) <> 0 THEN l."disposed_count" END) AS disposed_in,
  SUM(CASE WHEN COALESCE(l."d_plant_id", 0) = 0 THEN l."disposed_count" END) AS disposed_out
FROM "decision_element" l
  JOIN "decision" d ON d."id" = l."decision_id"
  JOIN "department" dep ON dep."id" = d."department_id"
WHERE l."deleted" = 0 AND d."deleted" = 0
  AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  AND EXISTS (SELECT 1 FROM "decision_to_period" dp WHERE dp."decision_id" = d."id" AND dp."period_id" = :period_id)
  AND l."wastecode_id" IS NOT NULL
GROUP BY l."wastecode_id"
