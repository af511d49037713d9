-- Ordinary collection cards ("communal_keo_type" = 0) of the communal
-- register of department :department_id and period :period_id, of commune
-- :commune_id (0: every commune), with their live entries dated from
-- :date_from to :date_to (the whole day). A card without such entries still
-- gives its code. 10 collected; 14 and 19 moved to another department;
-- 7 and 8 given away on transfer cards.
SELECT k."wastecode_id",
  COALESCE(SUM(CASE WHEN e."type" = 10 THEN e."community_mass" END), 0) AS collected,
  COALESCE(SUM(CASE WHEN e."type" IN (14, 19) THEN e."given_mass" END), 0) AS moved,
  COALESCE(SUM(CASE WHEN e."type" IN (7, 8) THEN e."given_mass" END), 0) AS given
FROM "keo" k
  LEFT JOIN "keo_element" e ON e."keo_id" = k."id" AND e."deleted" = 0
    AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
  LEFT JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE k."deleted" = 0 AND k."communal" <> 0 AND k."communal_keo_type" = 0
  AND k."department_id" = :department_id AND k."period_id" = :period_id
  AND (CAST(:commune_id AS INTEGER) = 0 OR k."commune_id" = :commune_id)
GROUP BY k."wastecode_id", w."code"
ORDER BY w."code"
