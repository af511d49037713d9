-- Waste handed over on the transfer cards of the period to a contractor without a live permit for the
-- code on the day of the transfer (each partial transfer on its own date, a card without them on
-- its date).
SELECT card."contrahent_id", card."wastecode_id"
FROM (
  SELECT k."contrahent_id", k."wastecode_id", CAST(COALESCE(e."date", k."date") AS DATE) AS "kpo_date"
  FROM "kpo" k
  LEFT JOIN "kpo_element" e ON e."kpo_id" = k."id"
  WHERE k."department_id" = :dep_id AND k."period_id" = :period_id AND k."deleted" = 0 AND k."kpo_type" = 0
    AND k."kpo_origin" IN (0, 2)
) card
LEFT JOIN (
  SELECT d."contrahent_id", de."wastecode_id", d."from_date", d."expire_date"
  FROM "decision" d
  INNER JOIN "decision_element" de ON de."decision_id" = d."id" AND de."deleted" = 0
  WHERE d."deleted" = 0 AND d."contrahent_id" IS NOT NULL
) lim ON lim."contrahent_id" = card."contrahent_id" AND lim."wastecode_id" = card."wastecode_id"
  AND CAST(lim."from_date" AS DATE) <= card."kpo_date" AND CAST(lim."expire_date" AS DATE) >= card."kpo_date"
WHERE lim."contrahent_id" IS NULL
