-- The decisions of a department (:dep_id) valid in the year (:period_year), by kind:
-- 1 producing, 2 collecting, 3 recovery, 4 disposal, 5 communal waste; a kind
-- without a decision gives one row without one. A create or start date of 1899
-- or before and an expiry of 2091 or later are no dates.
SELECT d."id", x.kind AS d_type, dc."department_id", dc."sign" AS d_sign, dc."organization" AS d_org,
  IIF(EXTRACT(YEAR FROM dc."create_date") <= 1899, NULL, dc."create_date") AS create_date,
  IIF(EXTRACT(YEAR FROM dc."from_date") <= 1899, NULL, dc."from_date") AS from_date,
  IIF(EXTRACT(YEAR FROM dc."expire_date") >= 2091, NULL, dc."expire_date") AS expire_date
FROM "department" d
  CROSS JOIN (SELECT 1 AS kind FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL
    SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE) x
  LEFT JOIN "decision" dc ON dc."department_id" = d."id" AND dc."deleted" = 0
    AND DECODE(x.kind, 1, dc."produce", 2, dc."collect", 3, dc."recycle", 4, dc."dispose", dc."community") IN (-1, 1)
    AND (dc."from_date" IS NULL OR EXTRACT(YEAR FROM dc."from_date") <= :period_year)
    AND (dc."expire_date" IS NULL OR EXTRACT(YEAR FROM dc."expire_date") >= :period_year)
WHERE d."id" = :dep_id
ORDER BY 2, 7 NULLS FIRST, 8 NULLS LAST, dc."id"
