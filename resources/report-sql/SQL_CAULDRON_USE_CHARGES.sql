-- Per boiler, fuel kind and rate of the period: the quantity and the charge
-- (rates of kinds measured in cubic metres are per million cubic metres).
SELECT u."cauldron_id", k."description", f."fee", SUM(u."expend") AS expend,
  CASE WHEN k."mg" = -1 THEN 'Mg' ELSE 'm3' END AS unit,
  CASE WHEN k."mg" = -1 THEN 'Mg' ELSE '10^6 m3' END AS unit2,
  CASE WHEN k."mg" = -1 THEN SUM(u."expend" * f."fee") ELSE SUM(u."expend" * f."fee") / 1000000 END AS charge
FROM "cauldron_fuel_used" u
  JOIN "cauldron" c ON c."id" = u."cauldron_id" AND c."deleted" = 0
  JOIN "cauldron_kind" k ON k."id" = u."cauldron_kind_id"
  LEFT JOIN "cauldron_fees" f ON f."kind_id" = k."id" AND f."period_id" = :period_id
WHERE c."company_id" = :company_id AND u."deleted" = 0 AND u."date" >= :date_from AND u."date" <= :date_to
GROUP BY u."cauldron_id", k."description", f."fee", k."mg"
ORDER BY u."cauldron_id", k."description"
