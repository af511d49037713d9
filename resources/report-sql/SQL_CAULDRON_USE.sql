-- The fuel-use records of the company's live boilers in the date range
-- (whole days, both ends included), by boiler and date.
SELECT u."cauldron_id", u."date", u."expend", u."comment",
  CASE WHEN CHAR_LENGTH(k."description") > 35 THEN SUBSTRING(k."description" FROM 1 FOR 35) || '...'
    ELSE k."description" END AS description,
  CASE WHEN k."mg" = -1 THEN 'Mg' ELSE 'm3' END AS unit
FROM "cauldron_fuel_used" u
  JOIN "cauldron" c ON c."id" = u."cauldron_id" AND c."deleted" = 0
  JOIN "cauldron_kind" k ON k."id" = u."cauldron_kind_id"
WHERE c."company_id" = :company_id AND u."deleted" = 0 AND u."date" >= :date_from AND u."date" <= :date_to
ORDER BY u."cauldron_id", u."date", u."id"
