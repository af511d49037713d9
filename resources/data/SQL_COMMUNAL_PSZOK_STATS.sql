-- Collection-point cards ("communal_keo_type" above 0) of the communal
-- register (department, period, commune and dates as in
-- SQL_COMMUNAL_COM_STATS), entries of transfer cards only ("kpo_id" above 0).
-- 9 and 12 received; 19 moved for processing; 13, 7 and 8 given away.
SELECT k."wastecode_id",
  COALESCE(SUM(CASE WHEN e."type" IN (9, 12) THEN e."received_mass" END), 0) AS received,
  COALESCE(SUM(CASE WHEN e."type" = 19 THEN e."given_mass" END), 0) AS moved,
  COALESCE(SUM(CASE WHEN e."type" IN (7, 8, 13) THEN e."given_mass" END), 0) AS given
FROM "keo" k
  LEFT JOIN "keo_element" e ON e."keo_id" = k."id" AND e."deleted" = 0 AND e."kpo_id" > 0
    AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
  LEFT JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE k."deleted" = 0 AND k."communal" <> 0 AND k."communal_keo_type" > 0
  AND k."department_id" = :department_id AND k."period_id" = :period_id
  AND (CAST(:commune_id AS INTEGER) = 0 OR k."commune_id" = :commune_id)
GROUP BY k."wastecode_id", w."code"
ORDER BY w."code"
