-- Every communal card (department, period, commune and dates as in
-- SQL_COMMUNAL_COM_STATS): 10 collected from settled ("commune_kind" 0) and
-- not settled (1) properties; 9 and 12 received on transfer cards.
SELECT k."wastecode_id",
  COALESCE(SUM(CASE WHEN e."type" = 10 AND e."commune_kind" = 0 THEN e."community_mass" END), 0) AS settled,
  COALESCE(SUM(CASE WHEN e."type" = 10 AND e."commune_kind" = 1 THEN e."community_mass" END), 0) AS not_settled,
  COALESCE(SUM(CASE WHEN e."type" IN (9, 12) THEN e."received_mass" END), 0) AS received
FROM "keo" k
  LEFT JOIN "keo_element" e ON e."keo_id" = k."id" AND e."deleted" = 0
    AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
  LEFT JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE k."deleted" = 0 AND k."communal" <> 0
  AND k."department_id" = :department_id AND k."period_id" = :period_id
  AND (CAST(:commune_id AS INTEGER) = 0 OR k."commune_id" = :commune_id)
GROUP BY k."wastecode_id", w."code"
ORDER BY w."code"
