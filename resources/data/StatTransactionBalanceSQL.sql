-- What the transfer cards of period :period_id earned and cost per waste
-- code: the sum of the prices of 0 and above, and of those of 0 and below
-- with the sign turned, for the live departments in scope (dep."id" =
-- :dep_id, or every live department of company :com_id).
SELECT w."code", s.sum_plus, s.sum_minus
FROM (
  SELECT kp."wastecode_id" AS wc,
    SUM(CASE WHEN kp."cf_price" >= 0 THEN kp."cf_price" END) AS sum_plus,
    -SUM(CASE WHEN kp."cf_price" <= 0 THEN kp."cf_price" END) AS sum_minus
  FROM "kpo" kp
    JOIN "department" dep ON dep."id" = kp."department_id"
  WHERE kp."period_id" = :period_id AND kp."deleted" = 0
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  GROUP BY kp."wastecode_id"
) s
  LEFT JOIN "wastecode" w ON w."id" = s.wc
