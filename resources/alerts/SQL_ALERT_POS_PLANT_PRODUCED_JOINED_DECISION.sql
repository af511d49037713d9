-- Production in installations with the mass of a line of any live permit for the code and installation
-- valid over the whole window ("dec_mass" NULL: none).
-- The columns "deleted" and "type" of the entries are compared as "+ 0": their indexes select
-- little and cost more than they save.
SELECT reg."wastecode_id", reg."plant_id", reg."keo_mass", lim."dec_mass"
FROM (
  SELECT keo."wastecode_id", ke."plant_id", SUM(ke."produced_mass") AS "keo_mass"
  FROM "department" dep
  LEFT JOIN "keo" keo ON keo."department_id" = dep."id" AND keo."period_id" = :period_id
  INNER JOIN "keo_element" ke ON ke."keo_id" = keo."id" AND ke."deleted" + 0 = 0 AND ke."type" + 0 IN (1)
    AND CAST(ke."date" AS DATE) >= :date_from AND CAST(ke."date" AS DATE) <= :date_to
  WHERE dep."id" = :dep_id AND keo."deleted" = 0 AND ke."produced_type" = 1 AND ke."plant_id" > 0
  GROUP BY keo."wastecode_id", ke."plant_id"
) reg
LEFT JOIN (
  SELECT DISTINCT dc."wastecode_id", dce."plant_id", dce."mass" AS "dec_mass"
  FROM "decision" d
  INNER JOIN "decision_code" dc ON dc."decision_id" = d."id" AND dc."deleted" = 0
  INNER JOIN "decision_code_element" dce ON dce."decision_code_id" = dc."id" AND dce."deleted" = 0
  WHERE d."deleted" = 0
    AND dc."date_from" <= :date_from AND dc."date_to" >= :date_to AND dc."date_from" <= dc."date_to"
    AND dce."element_type" = 0 AND dce."method_type" = 0
) lim ON lim."wastecode_id" = reg."wastecode_id" AND lim."plant_id" = reg."plant_id"
