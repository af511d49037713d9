-- The kinds of activity of a department (:department_id) from its live
-- decisions valid in the year (:period_year).
SELECT COALESCE(SUM(dc."produce"), 0) AS produce, COALESCE(SUM(dc."collect"), 0) AS collect,
  COALESCE(SUM(dc."recycle"), 0) AS recycle, COALESCE(SUM(dc."dispose"), 0) AS dispose,
  COALESCE(SUM(dc."community"), 0) AS community
FROM "decision" dc
WHERE dc."department_id" = :department_id AND dc."deleted" = 0
  AND (dc."from_date" IS NULL OR EXTRACT(YEAR FROM dc."from_date") <= :period_year)
  AND (dc."expire_date" IS NULL OR EXTRACT(YEAR FROM dc."expire_date") >= :period_year)
