-- Communal move-outs for processing (type 19) that name an installation, per
-- code and installation (department, period, commune and dates as in
-- SQL_COMMUNAL_COM_STATS).
SELECT k."wastecode_id", p."shortname", SUM(e."given_mass") AS mass
FROM "keo" k
  JOIN "keo_element" e ON e."keo_id" = k."id"
  JOIN "plant" p ON p."id" = e."plant_id"
  LEFT JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE k."deleted" = 0 AND k."communal" <> 0
  AND k."department_id" = :department_id AND k."period_id" = :period_id
  AND (CAST(:commune_id AS INTEGER) = 0 OR k."commune_id" = :commune_id)
  AND e."deleted" = 0 AND e."type" = 19
  AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
GROUP BY k."wastecode_id", w."code", p."shortname"
ORDER BY w."code", p."shortname"
