-- Table D: a row per vehicle record of the company's vehicles, deleted ones
-- too (a past report keeps them), when the company's own address lies in the
-- area: the engine class, the fuel, the megagrams and the fee the fee grid
-- stored, and the rate of the class and fuel. Rows of one class and fuel are
-- not merged: a merged row's rate x megagrams would differ by a grosz from
-- the sum of the fees stored. A fuel without a factor has no megagrams and
-- no fee.
SELECT e."description" AS engine, f."description" AS fuel, m."name" AS vehicle,
  m."registration_number", md."expend",
  CASE WHEN f."conversion" > 0 THEN md."converted" END AS converted, r."fee" AS rate,
  CASE WHEN f."conversion" > 0 THEN md."fee" END AS fee,
  CASE WHEN f."conversion" > 0 THEN '' ELSE 'brak współczynnika' END AS missing
FROM "mobile_data" md
  JOIN "mobile" m ON m."id" = md."mobile_id"
  JOIN "company" c ON c."id" = m."company_id"
  LEFT JOIN "mobile_engine" e ON e."id" = md."engine_id"
  LEFT JOIN "mobile_fuel" f ON f."id" = md."fuel_id"
  LEFT JOIN "mobile_fuel_fees" r ON r."engine_id" = md."engine_id" AND r."fuel_id" = md."fuel_id"
    AND r."period_id" = md."period_id"
WHERE m."company_id" = :company_id AND md."deleted" = 0 AND md."period_id" = :period_id
  AND md."semester" = :semester
  AND (c."voivodship_id" = :adm_id OR c."poviat_id" = :adm_id OR c."commune_id" = :adm_id)
ORDER BY e."id", f."id", m."name", md."id"
