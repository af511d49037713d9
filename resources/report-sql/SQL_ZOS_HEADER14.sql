-- Engines: per engine class, fuel and rate the rate times the converted mass,
-- rounded to grosze, of the company's vehicles (deleted ones too: a past
-- report keeps them) when the company's own address lies in the area.
SELECT SUM(ROUND(x.rate * x.converted, 2)) AS charge
FROM (
  SELECT md."engine_id", md."fuel_id", f."fee" AS rate, SUM(md."converted") AS converted
  FROM "mobile_data" md
    JOIN "mobile" m ON m."id" = md."mobile_id"
    JOIN "company" c ON c."id" = m."company_id"
    LEFT JOIN "mobile_fuel_fees" f ON f."engine_id" = md."engine_id" AND f."fuel_id" = md."fuel_id"
      AND f."period_id" = md."period_id"
  WHERE m."company_id" = :company_id AND md."deleted" = 0 AND md."period_id" = :period_id
    AND md."semester" = :semester
    AND (c."voivodship_id" = :adm_id OR c."poviat_id" = :adm_id OR c."commune_id" = :adm_id)
  GROUP BY md."engine_id", md."fuel_id", f."fee") x
