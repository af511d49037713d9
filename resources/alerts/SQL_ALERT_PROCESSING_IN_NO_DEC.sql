-- Processing inside installations that no line of the permits of the department valid over the whole
-- window (:date_from to :date_to) allows.
-- The columns "deleted" and "type" of the entries are compared as "+ 0": their indexes select
-- little and cost more than they save.
SELECT reg."wastecode_id", reg."plant_id", reg."recycling_method_id", reg."disposal_method_id", reg."keo_mass"
FROM (
  SELECT keo."wastecode_id", p."plant_id", p."recycling_method_id", p."disposal_method_id",
    SUM(ke."manage_mass") AS "keo_mass"
  FROM "department" dep
  LEFT JOIN "keo" keo ON keo."department_id" = dep."id" AND keo."period_id" = :period_id
  INNER JOIN "keo_element" ke ON ke."keo_id" = keo."id" AND ke."deleted" + 0 = 0 AND ke."type" + 0 IN (3, 4)
    AND CAST(ke."date" AS DATE) >= :date_from AND CAST(ke."date" AS DATE) <= :date_to
  INNER JOIN "part_nr" p ON p."id" = ke."part_nr_id" AND p."method_type" = 0
  WHERE dep."id" = :dep_id AND keo."deleted" = 0 AND COALESCE(ke."entry_status", 0) <> 6 AND p."plant_id" > 0
  GROUP BY keo."wastecode_id", p."plant_id", p."recycling_method_id", p."disposal_method_id"
) reg
LEFT JOIN (
  SELECT DISTINCT dc."wastecode_id", dce."plant_id", dce."recycling_method_id", dce."disposal_method_id"
  FROM "decision" d
  INNER JOIN "decision_code" dc ON dc."decision_id" = d."id" AND dc."deleted" = 0
  INNER JOIN "decision_code_element" dce ON dce."decision_code_id" = dc."id" AND dce."deleted" = 0
  WHERE d."department_id" = :dep_id AND d."deleted" = 0
    AND dc."date_from" <= :date_from AND dc."date_to" >= :date_to AND dc."date_from" <= dc."date_to"
    AND dce."element_type" = 1 AND dce."method_type" = 0
) lim ON lim."wastecode_id" = reg."wastecode_id" AND lim."plant_id" = reg."plant_id"
  AND (lim."recycling_method_id" = reg."recycling_method_id" OR lim."disposal_method_id" = reg."disposal_method_id")
WHERE lim."wastecode_id" IS NULL
