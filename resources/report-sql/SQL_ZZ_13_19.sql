-- The live decisions on production on service of the company's (:com_id)
-- departments valid in the year (:period_year), by kind 1 to 5; a kind
-- without one gives one row without one. An expiry of 2091 or later is no date.
SELECT x.kind AS d_type, dc."sign" AS d_sign, dc."organization" AS d_org,
  IIF(EXTRACT(YEAR FROM dc."create_date") <= 1899, NULL, dc."create_date") AS d_create,
  IIF(EXTRACT(YEAR FROM dc."from_date") <= 1899, NULL, dc."from_date") AS d_from,
  IIF(EXTRACT(YEAR FROM dc."expire_date") >= 2091, NULL, dc."expire_date") AS d_expire
FROM (SELECT 1 AS kind FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL
    SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE) x
  LEFT JOIN "decision" dc ON dc."deleted" = 0
    AND DECODE(x.kind, 1, dc."produce", 2, dc."collect", 3, dc."recycle", 4, dc."dispose", dc."community") IN (-1, 1)
    AND (dc."from_date" IS NULL OR EXTRACT(YEAR FROM dc."from_date") <= :period_year)
    AND (dc."expire_date" IS NULL OR EXTRACT(YEAR FROM dc."expire_date") >= :period_year)
    AND EXISTS (SELECT 1 FROM "department" d WHERE d."id" = dc."department_id" AND d."deleted" = 0
      AND d."company_id" = :com_id)
    AND EXISTS (SELECT 1 FROM "decision_element" de WHERE de."decision_id" = dc."id" AND de."deleted" = 0
      AND de."pgo" IN (-1, 1))
ORDER BY 1, 5 NULLS FIRST, 6 NULLS LAST
