-- Activities of a KEP card from the elements of its department's decisions
-- for the card's waste code: a sum below 0 means the activity applies.
SELECT SUM(del."pgo" - del."produced_count") AS produce, SUM(del."collect") AS collect,
  SUM(-del."recycled_count") AS recycle, SUM(-del."disposed_count") AS dispose
FROM "kep" k
  JOIN "decision" dcs ON dcs."department_id" = k."department_id" AND dcs."deleted" = 0
  JOIN "decision_to_period" dcp ON dcp."decision_id" = dcs."id" AND dcp."period_id" = k."period_id"
  JOIN "decision_element" del ON del."decision_id" = dcs."id" AND del."deleted" = 0 AND
    del."wastecode_id" = k."wastecode_id"
WHERE k."id" = :kep_id
