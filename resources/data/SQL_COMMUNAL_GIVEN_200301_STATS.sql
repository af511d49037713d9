-- Mixed municipal waste 20 03 01 (code 4049) given away on transfer cards
-- (type 7) from the live ordinary collection cards of the department's
-- communes of the period, as SQL_COMMUNAL_COLLECTED_200301_STATS: the masses
-- of the entries' live communal elements, an urban-rural commune's by the
-- element's own "commune_type", split by the element's "commune_kind".
SELECT
  COALESCE(SUM(CASE WHEN t.part = 0 AND t.kind = 0 THEN t.mass END), 0) AS town_settled,
  COALESCE(SUM(CASE WHEN t.part = 0 AND t.kind = 1 THEN t.mass END), 0) AS town_not_settled,
  COALESCE(SUM(CASE WHEN t.part = 1 AND t.kind = 0 THEN t.mass END), 0) AS village_settled,
  COALESCE(SUM(CASE WHEN t.part = 1 AND t.kind = 1 THEN t.mass END), 0) AS village_not_settled
FROM (
  SELECT c."commune_kind" AS kind, c."mass" AS mass,
    CASE WHEN ci."commune_type" = 2 THEN c."commune_type" ELSE ci."commune_type" END AS part
  FROM "commune_info" ci
    JOIN "keo" k ON k."commune_id" = ci."commune_id" AND k."department_id" = ci."department_id"
      AND k."period_id" = ci."period_id"
    JOIN "keo_element" e ON e."keo_id" = k."id"
    JOIN "communal_element" c ON c."keo_element_id" = e."id"
  WHERE ci."deleted" = 0 AND ci."department_id" = :department_id AND ci."period_id" = :period_id
    AND (CAST(:commune_id AS INTEGER) = 0 OR ci."commune_id" = :commune_id)
    AND k."deleted" = 0 AND k."communal" <> 0 AND k."communal_keo_type" = 0 AND k."wastecode_id" = 4049
    AND e."deleted" = 0 AND e."type" = 7 AND c."deleted" = 0
    AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
) t
