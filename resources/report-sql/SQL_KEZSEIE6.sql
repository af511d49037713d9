-- Activities of a KEZSEiE card (:kezseie_id) from the decisions of its
-- department valid in its period: a sum below 0 means the activity applies.
SELECT SUM(dcs."produce") AS produce, SUM(dcs."collect") AS collect, SUM(dcs."recycle") AS recycle,
  SUM(dcs."dispose") AS dispose
FROM "kezseie" k
  JOIN "decision" dcs ON dcs."department_id" = k."department_id" AND dcs."deleted" = 0
  JOIN "decision_to_period" dcp ON dcp."decision_id" = dcs."id" AND dcp."period_id" = k."period_id"
WHERE k."id" = :kezseie_id
