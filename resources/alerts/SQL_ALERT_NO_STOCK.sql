-- The waste codes of the cards of the department in the period without an opening stock dated 31
-- December of 2020 or a later year.
SELECT DISTINCT(k."wastecode_id")
FROM "keo" k
WHERE k."department_id" = :department_id AND k."period_id" = :period_id AND k."deleted" = 0
  AND k."wastecode_id" IS NOT NULL
  AND NOT EXISTS (
    SELECT 1 FROM "balance" b
    WHERE b."department_id" = k."department_id" AND b."wastecode_id" = k."wastecode_id"
    AND COALESCE(b."deleted", 0) = 0 AND EXTRACT(MONTH FROM b."date") = 12 AND EXTRACT(DAY FROM b."date") = 31
    AND EXTRACT(YEAR FROM b."date") >= 2020)
