-- Table D: per engine class and fuel of the company's vehicles, deleted ones
-- too (the company's own address in the area) the fuel, the converted mass,
-- the rate and the fee rounded to grosze.
SELECT x.engine, x.fuel, x.expend, x.converted, x.rate, ROUND(x.rate * x.converted, 2) AS fee
FROM (
  SELECT e."id" AS engine_id, e."description" AS engine, f."id" AS fuel_id, f."description" AS fuel,
    SUM(md."expend") AS expend, SUM(md."converted") AS converted, r."fee" AS rate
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
  GROUP BY e."id", e."description", f."id", f."description", r."fee") x
ORDER BY x.engine_id, x.fuel_id
