-- The received DPO documents of the company's live departments (:company_id)
-- in the year (:period_id): mass0 what was handed over for recovery (from
-- 2018, :year, the recovery other than recycling, types 2 to 4),
-- mass1 to mass7 the recovered mass by method: material recycling (0), other
-- recycling (1), all recycling, the two energy recoveries (2, 3), other
-- recovery (4) and all; each sum rounded to whole kg, in Mg. :pack_type 0 to 5
-- one packaging type (0 glass, 1 plastics, 2 paper, 3 aluminium, 4 steel,
-- 5 wood) of the single-material kinds, 34 the metals, 90 and 99 the
-- multi-material kinds, 100 all.
SELECT ROUND(COALESCE(SUM(CASE WHEN CAST(:year AS INTEGER) < 2018 THEN e."received_mass"
    WHEN e."recycling_type" IN (2, 3, 4) THEN e."recycled_mass" ELSE 0 END), 0), 0) / 1000 AS "mass0",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" = 0 THEN e."recycled_mass" ELSE 0 END), 0), 0) / 1000 AS "mass1",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" = 1 THEN e."recycled_mass" ELSE 0 END), 0), 0) / 1000 AS "mass2",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" IN (0, 1) THEN e."recycled_mass" ELSE 0 END), 0), 0) / 1000 AS "mass3",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" = 2 THEN e."recycled_mass" ELSE 0 END), 0), 0) / 1000 AS "mass4",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" = 3 THEN e."recycled_mass" ELSE 0 END), 0), 0) / 1000 AS "mass5",
  ROUND(COALESCE(SUM(CASE WHEN e."recycling_type" = 4 THEN e."recycled_mass" ELSE 0 END), 0), 0) / 1000 AS "mass6",
  ROUND(COALESCE(SUM(e."recycled_mass"), 0), 0) / 1000 AS "mass7"
FROM "pack_dpo_element" e
  JOIN "pack_dpo" p ON p."id" = e."pack_dpo_id" AND p."deleted" = 0 AND p."period_id" = :period_id
  JOIN "department" d ON d."id" = p."department_id" AND d."company_id" = :company_id AND d."deleted" = 0
WHERE e."deleted" = 0
  AND ((CAST(:pack_type AS INTEGER) BETWEEN 0 AND 5 AND e."pack_type" IN (0, 2, 4)
      AND e."packaging_type" = CAST(:pack_type AS INTEGER))
    OR (CAST(:pack_type AS INTEGER) = 34 AND e."pack_type" IN (0, 2, 4) AND e."packaging_type" IN (3, 4))
    OR (CAST(:pack_type AS INTEGER) IN (90, 99) AND e."pack_type" IN (1, 3, 5))
    OR CAST(:pack_type AS INTEGER) = 100)
