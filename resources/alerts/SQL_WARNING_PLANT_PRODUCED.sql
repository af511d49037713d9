-- Waste produced by processing in installations above the warning level (:limitFrom, a fraction) up
-- to the permit: the lines of one permit chain valid in the year (:decision_id, the primary permit)
-- against the register of the department in the window.
-- The columns "deleted" and "type" of the entries are compared as "+ 0": their indexes select
-- little and cost more than they save.
-- Only the cards of the codes of the chain are read.
SELECT lim."wastecode_id", lim."plant_id", reg."keo_mass", lim."dec_mass"
FROM (
  SELECT dc."wastecode_id", dce."plant_id", dce."mass" AS "dec_mass"
  FROM "decision" d
  INNER JOIN "decision_code" dc ON dc."decision_id" = d."id" AND dc."deleted" = 0
  INNER JOIN "decision_code_element" dce ON dce."decision_code_id" = dc."id" AND dce."deleted" = 0
  WHERE (d."id" = :decision_id OR d."primary_decision_id" = :decision_id) AND d."deleted" = 0
    AND EXTRACT(YEAR FROM dc."date_from") <= :period_year AND EXTRACT(YEAR FROM dc."date_to") >= :period_year
    AND dc."date_from" <= dc."date_to"
    AND dce."element_type" = 0 AND dce."method_type" = 0
    AND dce."mass" > 0
) lim
INNER JOIN (
  SELECT keo."wastecode_id", p."plant_id", SUM(ke."produced_mass") AS "keo_mass"
  FROM "department" dep
  LEFT JOIN "keo" keo ON keo."department_id" = dep."id" AND keo."period_id" = :period_id
    AND keo."wastecode_id" IN (SELECT cc."wastecode_id" FROM "decision" cd
      INNER JOIN "decision_code" cc ON cc."decision_id" = cd."id" AND cc."deleted" = 0
      WHERE (cd."id" = :decision_id OR cd."primary_decision_id" = :decision_id) AND cd."deleted" = 0)
  INNER JOIN "keo_element" ke ON ke."keo_id" = keo."id" AND ke."deleted" + 0 = 0 AND ke."type" + 0 IN (1)
    AND CAST(ke."date" AS DATE) >= :date_from AND CAST(ke."date" AS DATE) <= :date_to
  INNER JOIN "part_nr" p ON p."id" = ke."part_nr_id" AND p."method_type" = 0
  WHERE dep."id" = :dep_id AND keo."deleted" = 0 AND ke."produced_type" = 3
  GROUP BY keo."wastecode_id", p."plant_id"
) reg ON reg."wastecode_id" = lim."wastecode_id" AND reg."plant_id" = lim."plant_id"
WHERE (lim."dec_mass" * :limitFrom) < reg."keo_mass" AND reg."keo_mass" <= lim."dec_mass"
