-- The instantaneous storage limits of the codes of one permit chain (:decision_id, the primary
-- permit) valid in the year.
SELECT dc."wastecode_id", SUM(dw."temporary_limit") AS "dec_mass"
FROM "decision" d
INNER JOIN "decision_code" dc ON dc."decision_id" = d."id" AND dc."deleted" = 0
INNER JOIN "decision_warehouse" dw ON dw."decision_code_id" = dc."id" AND dw."deleted" = 0
WHERE (d."id" = :decision_id OR d."primary_decision_id" = :decision_id) AND d."deleted" = 0
  AND EXTRACT(YEAR FROM dc."date_from") <= :period_year AND EXTRACT(YEAR FROM dc."date_to") >= :period_year
  AND dc."date_from" <= dc."date_to"
GROUP BY dc."wastecode_id"
