-- The openings of the cards of the department in the period, summed per waste code.
SELECT k."wastecode_id", SUM(k."initial_mass") AS "initial_mass"
FROM "keo" k
WHERE k."department_id" = :department_id AND k."period_id" = :period_id AND k."deleted" = 0
  AND k."wastecode_id" IS NOT NULL
GROUP BY k."wastecode_id"
