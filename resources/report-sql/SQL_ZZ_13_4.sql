-- The kinds of activity of a department (:department_id) as its live KEO
-- cards of the period (:period_id) hold them.
SELECT COALESCE(SUM(k."produce"), 0) AS produce, COALESCE(SUM(k."collect"), 0) AS collect,
  COALESCE(SUM(k."recycle"), 0) AS recycle, COALESCE(SUM(k."dispose"), 0) AS dispose,
  COALESCE(SUM(k."community"), 0) AS community
FROM "keo" k
WHERE k."department_id" = :department_id AND k."period_id" = :period_id AND k."deleted" = 0
