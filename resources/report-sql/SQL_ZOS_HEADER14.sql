-- Engines: the fees stored with the vehicle records of the company's
-- vehicles (deleted ones too: a past report keeps them) when the company's
-- own address lies in the area, the sum of the rows table D prints.
SELECT SUM(CASE WHEN f."conversion" > 0 THEN md."fee" END) AS charge
FROM "mobile_data" md
  JOIN "mobile" m ON m."id" = md."mobile_id"
  JOIN "company" c ON c."id" = m."company_id"
  LEFT JOIN "mobile_fuel" f ON f."id" = md."fuel_id"
WHERE m."company_id" = :company_id AND md."deleted" = 0 AND md."period_id" = :period_id
  AND md."semester" = :semester
  AND (c."voivodship_id" = :adm_id OR c."poviat_id" = :adm_id OR c."commune_id" = :adm_id)
