-- The live decisions of the department (:dep_id) linked to the period (:period_id).
SELECT d.* FROM "decision" d
WHERE d."department_id" = :dep_id AND d."deleted" = 0
  AND EXISTS (SELECT 1 FROM "decision_to_period" p WHERE p."decision_id" = d."id" AND p."period_id" = :period_id)
ORDER BY d."create_date", d."id"
