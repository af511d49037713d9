-- The instantaneous storage limits of one permit chain (:decision_id, the primary permit) valid in
-- the year: one row.
SELECT
 (SELECT SUM(dw."temporary_limit")
  FROM "decision" d
  INNER JOIN "decision_warehouse" dw ON dw."decision_id" = d."id" AND dw."deleted" = 0
  WHERE (d."id" = :decision_id OR d."primary_decision_id" = :decision_id) AND d."deleted" = 0
    AND EXTRACT(YEAR FROM COALESCE(dw."date_from", DATE '1899-12-31')) <= :period_year
    AND EXTRACT(YEAR FROM COALESCE(dw."date_to", DATE '2091-08-25')) >= :period_year
    AND COALESCE(dw."date_from", DATE '1899-12-31') <= COALESCE(dw."date_to", DATE '2091-08-25')
 ) AS "dec_mass"
FROM RDB$DATABASE
