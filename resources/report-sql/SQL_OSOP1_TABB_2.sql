-- The own recovery records of the company (:company_id) and year
-- (:period_id): one packaging type (:packaging_type 0 glass, 1 plastics,
-- 2 paper, 3 aluminium, 4 steel, 5 wood), 34 the metals or 100 all.
-- mass0 what was handed over for recovery, mass1 to mass7 the recovered mass
-- by method: material recycling (0), other recycling (1), all recycling, the
-- two energy recoveries (2, 3), other recovery (4) and all; in kg, rounded.
SELECT ROUND(COALESCE(SUM(e."recycled_mass"), 0), 0) AS "mass0",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" = 0 THEN e."recycled_mass" ELSE 0 END), 0), 0) AS "mass1",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" = 1 THEN e."recycled_mass" ELSE 0 END), 0), 0) AS "mass2",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" IN (0, 1) THEN e."recycled_mass" ELSE 0 END), 0), 0) AS "mass3",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" = 2 THEN e."recycled_mass" ELSE 0 END), 0), 0) AS "mass4",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" = 3 THEN e."recycled_mass" ELSE 0 END), 0), 0) AS "mass5",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" = 4 THEN e."recycled_mass" ELSE 0 END), 0), 0) AS "mass6",
  ROUND(COALESCE(SUM(e."recycled_mass"), 0), 0) AS "mass7"
FROM "pack_recycling" e
  JOIN "department" d ON d."id" = e."department_id" AND d."company_id" = :company_id AND d."deleted" = 0
WHERE e."deleted" = 0 AND e."period_id" = :period_id
  AND (e."packaging_type" = CAST(:packaging_type AS INTEGER)
    OR (CAST(:packaging_type AS INTEGER) = 34 AND e."packaging_type" IN (3, 4))
    OR CAST(:packaging_type AS INTEGER) = 100)
