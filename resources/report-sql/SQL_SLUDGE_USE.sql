-- The discharges of the company's live wastewater records in the date range,
-- summed per date and record.
SELECT u."date", SUM(u."mass") AS mass, s."id", s."name" AS sludge_name, r."name" AS receiver_name,
  r."adress" AS receiver_adress
FROM "fee_sludge_use" u
  JOIN "fee_sludge" s ON s."id" = u."sludge_id" AND s."deleted" = 0
  LEFT JOIN "fee_receiver" r ON r."id" = s."fee_receiver_id"
WHERE s."company_id" = :company_id AND u."deleted" = 0 AND u."date" >= :date_from AND u."date" <= :date_to
GROUP BY u."date", s."id", s."name", r."name", r."adress"
ORDER BY u."date", s."id"
