-- The yearly storage limits of the codes of one permit chain (:decision_id, the primary permit)
-- valid in the year against the waste of each code produced and received in the window.
-- The columns "deleted" and "type" of the entries are compared as "+ 0": their indexes select
-- little and cost more than they save.
-- Only the cards of the codes of the chain are read.
SELECT lim."wastecode_id", reg."keo_mass", lim."dec_mass"
FROM (
  SELECT dc."wastecode_id", SUM(dw."year_limit") AS "dec_mass"
  FROM "decision" d
  INNER JOIN "decision_code" dc ON dc."decision_id" = d."id" AND dc."deleted" = 0
  INNER JOIN "decision_warehouse" dw ON dw."decision_code_id" = dc."id" AND dw."deleted" = 0
  WHERE (d."id" = :decision_id OR d."primary_decision_id" = :decision_id) AND d."deleted" = 0
    AND EXTRACT(YEAR FROM dc."date_from") <= :period_year AND EXTRACT(YEAR FROM dc."date_to") >= :period_year
    AND dc."date_from" <= dc."date_to"
  GROUP BY dc."wastecode_id"
) lim
LEFT JOIN (
  SELECT keo."wastecode_id", SUM(COALESCE(ke."produced_mass", 0) + COALESCE(ke."received_mass", 0)) AS "keo_mass"
  FROM "department" dep
  LEFT JOIN "keo" keo ON keo."department_id" = dep."id" AND keo."period_id" = :period_id
    AND keo."wastecode_id" IN (SELECT cc."wastecode_id" FROM "decision" cd
      INNER JOIN "decision_code" cc ON cc."decision_id" = cd."id" AND cc."deleted" = 0
      WHERE (cd."id" = :decision_id OR cd."primary_decision_id" = :decision_id) AND cd."deleted" = 0)
  INNER JOIN "keo_element" ke ON ke."keo_id" = keo."id" AND ke."deleted" + 0 = 0 AND ke."type" + 0 IN (1, 2, 6, 9, 21)
    AND CAST(ke."date" AS DATE) >= :date_from AND CAST(ke."date" AS DATE) <= :date_to
  WHERE dep."id" = :dep_id AND keo."deleted" = 0
  GROUP BY keo."wastecode_id"
) reg ON reg."wastecode_id" = lim."wastecode_id"
