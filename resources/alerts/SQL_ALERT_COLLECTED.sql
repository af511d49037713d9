-- Waste received in the window (:date_from to :date_to) whose code no permit of the department
-- valid over the whole window allows to be collected.
-- The columns "deleted" and "type" of the entries are compared as "+ 0": their indexes select
-- little and cost more than they save.
SELECT reg."wastecode_id", reg."keo_mass"
FROM (
  SELECT keo."wastecode_id", ke."plant_id", ke."recycling_method_id", ke."disposal_method_id",
    SUM(ke."received_mass") AS "keo_mass"
  FROM "department" dep
  LEFT JOIN "keo" keo ON keo."department_id" = dep."id" AND keo."period_id" = :period_id
  INNER JOIN "keo_element" ke ON ke."keo_id" = keo."id" AND ke."deleted" + 0 = 0 AND ke."type" + 0 IN (2, 6, 9, 11, 12, 21)
    AND CAST(ke."date" AS DATE) >= :date_from AND CAST(ke."date" AS DATE) <= :date_to
  WHERE dep."id" = :dep_id AND keo."deleted" = 0
  GROUP BY keo."wastecode_id", ke."plant_id", ke."recycling_method_id", ke."disposal_method_id"
) reg
LEFT JOIN (
  SELECT DISTINCT dc."wastecode_id"
  FROM "decision" d
  INNER JOIN "decision_code" dc ON dc."decision_id" = d."id" AND dc."deleted" = 0
  WHERE d."department_id" = :dep_id AND d."deleted" = 0 AND dc."collect" = -1
    AND dc."date_from" <= :date_from AND dc."date_to" >= :date_to AND dc."date_from" <= dc."date_to"
) lim ON lim."wastecode_id" = reg."wastecode_id"
WHERE lim."wastecode_id" IS NULL
