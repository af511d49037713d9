-- The yearly storage limits of one permit chain (:decision_id, the primary permit) valid in the
-- year against the waste produced and received in the window: one row. A limit without an end of
-- validity is open.
-- The columns "deleted" and "type" of the entries are compared as "+ 0": their indexes select
-- little and cost more than they save.
SELECT
 (SELECT SUM(dw."year_limit")
  FROM "decision" d
  INNER JOIN "decision_warehouse" dw ON dw."decision_id" = d."id" AND dw."deleted" = 0
  WHERE (d."id" = :decision_id OR d."primary_decision_id" = :decision_id) AND d."deleted" = 0
    AND EXTRACT(YEAR FROM COALESCE(dw."date_from", DATE '1899-12-31')) <= :period_year
    AND EXTRACT(YEAR FROM COALESCE(dw."date_to", DATE '2091-08-25')) >= :period_year
    AND COALESCE(dw."date_from", DATE '1899-12-31') <= COALESCE(dw."date_to", DATE '2091-08-25')
 ) AS "dec_mass",
 (SELECT SUM(COALESCE(ke."produced_mass", 0) + COALESCE(ke."received_mass", 0))
  FROM "department" dep
  LEFT JOIN "keo" keo ON keo."department_id" = dep."id" AND keo."period_id" = :period_id
  INNER JOIN "keo_element" ke ON ke."keo_id" = keo."id" AND ke."deleted" + 0 = 0 AND ke."type" + 0 IN (1, 2, 6, 9, 21)
    AND CAST(ke."date" AS DATE) >= :date_from AND CAST(ke."date" AS DATE) <= :date_to
  WHERE dep."id" = :dep_id AND keo."deleted" = 0
 ) AS "keo_mass"
FROM RDB$DATABASE
