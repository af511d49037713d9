-- The sludge produced: the live produced entries of the live cards of the
-- department (:department_id) and period (:period_id).
SELECT COALESCE(SUM(e."produced_mass"), 0) AS produced_mass,
  COALESCE(SUM(e."dry_produced_mass"), 0) AS dry_produced_mass
FROM "kekos_element" e
  JOIN "kekos" k ON k."id" = e."kekos_id"
WHERE k."department_id" = :department_id AND k."period_id" = :period_id AND k."deleted" = 0
  AND e."deleted" = 0 AND e."type" = 1
