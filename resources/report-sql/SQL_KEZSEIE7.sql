-- Activities of a KEZSEiE card (:kezseie_id) from the lines of its code in
-- the decisions of its department valid in its period.
SELECT SUM(e."pgo" - e."produced_count") AS produce, SUM(e."collect") AS collect,
  -SUM(e."recycled_count") AS recycle, -SUM(e."disposed_count") AS dispose
FROM "kezseie" k
  JOIN "decision" dcs ON dcs."department_id" = k."department_id" AND dcs."deleted" = 0
  JOIN "decision_to_period" dcp ON dcp."decision_id" = dcs."id" AND dcp."period_id" = k."period_id"
  JOIN "decision_element" e ON e."decision_id" = dcs."id" AND e."deleted" = 0 AND e."wastecode_id" = k."wastecode_id"
WHERE k."id" = :kezseie_id
