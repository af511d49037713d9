-- The live cards of the department (:department_id) and period (:period_id)
-- of one form of sludge (:waste_form).
SELECT COUNT(*) AS waste_form FROM "kekos" k
WHERE k."department_id" = :department_id AND k."period_id" = :period_id AND k."deleted" = 0
  AND k."waste_form" = :waste_form
