-- The live cards of the department (:department_id) and period (:period_id)
-- whose salmonella was isolated.
SELECT COUNT(*) AS salmonella FROM "kekos" k
WHERE k."department_id" = :department_id AND k."period_id" = :period_id AND k."deleted" = 0 AND k."salmonella" = 0
