-- The live decisions on production on service of the company's (:com_id)
-- departments valid in the year (:period_year), by kind 1 to 5; a kind
-- without one gives one row without one. An expiry of 2091 or later is no date.
SELECT * FROM (
SELECT 1 AS d_type, dc."sign" AS d_sign, dc."organization" AS d_org,
  IIF(EXTRACT(YEAR FROM dc."create_date") <= 1899, NULL, dc."create_date") AS d_create,
  IIF(EXTRACT(YEAR FROM dc."from_date") <= 1899, NULL, dc."from_date") AS d_from,
  IIF(EXTRACT(YEAR FROM dc."expire_date") >= 2091, NULL, dc."expire_date") AS d_expire
FROM RDB$DATABASE
  LEFT JOIN "decision" dc ON dc."deleted" = 0 AND dc."produce" IN (-1, 1)
    AND (dc."from_date" IS NULL OR EXTRACT(YEAR FROM dc."from_date") <= :period_year)
    AND (dc."expire_date" IS NULL OR EXTRACT(YEAR FROM dc."expire_date") >= :period_year)
    AND EXISTS (SELECT 1 FROM "department" d WHERE d."id" = dc."department_id" AND d."deleted" = 0
      AND d."company_id" = :com_id)
    AND EXISTS (SELECT 1 FROM "decision_element" de WHERE de."decision_id" = dc."id" AND de."deleted" = 0
      AND de."pgo" IN (-1, 1))
UNION ALL
SELECT 2 AS d_type, dc."sign" AS d_sign, dc."organization" AS d_org,
  IIF(EXTRACT(YEAR FROM dc."create_date") <= 1899, NULL, dc."create_date") AS d_create,
  IIF(EXTRACT(YEAR FROM dc."from_date") <= 1899, NULL, dc."from_date") AS d_from,
  IIF(EXTRACT(YEAR FROM dc."expire_date") >= 2091, NULL, dc."expire_date") AS d_expire
FROM RDB$DATABASE
  LEFT JOIN "decision" dc ON dc."deleted" = 0 AND dc."collect" IN (-1, 1)
    AND (dc."from_date" IS NULL OR EXTRACT(YEAR FROM dc."from_date") <= :period_year)
    AND (dc."expire_date" IS NULL OR EXTRACT(YEAR FROM dc."expire_date") >= :period_year)
    AND EXISTS (SELECT 1 FROM "department" d WHERE d."id" = dc."department_id" AND d."deleted" = 0
      AND d."company_id" = :com_id)
    AND EXISTS (SELECT 1 FROM "decision_element" de WHERE de."decision_id" = dc."id" AND de."deleted" = 0
      AND de."pgo" IN (-1, 1))
UNION ALL
SELECT 3 AS d_type, dc."sign" AS d_sign, dc."organization" AS d_org,
  IIF(EXTRACT(YEAR FROM dc."create_date") <= 1899, NULL, dc."create_date") AS d_create,
  IIF(EXTRACT(YEAR FROM dc."from_date") <= 1899, NULL, dc."from_date") AS d_from,
  IIF(EXTRACT(YEAR FROM dc."expire_date") >= 2091, NULL, dc."expire_date") AS d_expire
FROM RDB$DATABASE
  LEFT JOIN "decision" dc ON dc."deleted" = 0 AND dc."recycle" IN (-1, 1)
    AND (dc."from_date" IS NULL OR EXTRACT(YEAR FROM dc."from_date") <= :period_year)
    AND (dc."expire_date" IS NULL OR EXTRACT(YEAR FROM dc."expire_date") >= :period_year)
    AND EXISTS (SELECT 1 FROM "department" d WHERE d."id" = dc."department_id" AND d."deleted" = 0
      AND d."company_id" = :com_id)
    AND EXISTS (SELECT 1 FROM "decision_element" de WHERE de."decision_id" = dc."id" AND de."deleted" = 0
      AND de."pgo" IN (-1, 1))
UNION ALL
SELECT 4 AS d_type, dc."sign" AS d_sign, dc."organization" AS d_org,
  IIF(EXTRACT(YEAR FROM dc."create_date") <= 1899, NULL, dc."create_date") AS d_create,
  IIF(EXTRACT(YEAR FROM dc."from_date") <= 1899, NULL, dc."from_date") AS d_from,
  IIF(EXTRACT(YEAR FROM dc."expire_date") >= 2091, NULL, dc."expire_date") AS d_expire
FROM RDB$DATABASE
  LEFT JOIN "decision" dc ON dc."deleted" = 0 AND dc."dispose" IN (-1, 1)
    AND (dc."from_date" IS NULL OR EXTRACT(YEAR FROM dc."from_date") <= :period_year)
    AND (dc."expire_date" IS NULL OR EXTRACT(YEAR FROM dc."expire_date") >= :period_year)
    AND EXISTS (SELECT 1 FROM "department" d WHERE d."id" = dc."department_id" AND d."deleted" = 0
      AND d."company_id" = :com_id)
    AND EXISTS (SELECT 1 FROM "decision_element" de WHERE de."decision_id" = dc."id" AND de."deleted" = 0
      AND de."pgo" IN (-1, 1))
UNION ALL
SELECT 5 AS d_type, dc."sign" AS d_sign, dc."organization" AS d_org,
  IIF(EXTRACT(YEAR FROM dc."create_date") <= 1899, NULL, dc."create_date") AS d_create,
  IIF(EXTRACT(YEAR FROM dc."from_date") <= 1899, NULL, dc."from_date") AS d_from,
  IIF(EXTRACT(YEAR FROM dc."expire_date") >= 2091, NULL, dc."expire_date") AS d_expire
FROM RDB$DATABASE
  LEFT JOIN "decision" dc ON dc."deleted" = 0 AND dc."community" IN (-1, 1)
    AND (dc."from_date" IS NULL OR EXTRACT(YEAR FROM dc."from_date") <= :period_year)
    AND (dc."expire_date" IS NULL OR EXTRACT(YEAR FROM dc."expire_date") >= :period_year)
    AND EXISTS (SELECT 1 FROM "department" d WHERE d."id" = dc."department_id" AND d."deleted" = 0
      AND d."company_id" = :com_id)
    AND EXISTS (SELECT 1 FROM "decision_element" de WHERE de."decision_id" = dc."id" AND de."deleted" = 0
      AND de."pgo" IN (-1, 1))
) x
ORDER BY x.d_type, x.d_from NULLS FIRST, x.d_expire NULLS LAST
