-- Mixed municipal waste 20 03 01 (code 4049) collected (type 10) on the live
-- ordinary collection cards of the department's communes of the period
-- ("commune_info"; :commune_id 0 for every commune), dates as in
-- SQL_COMMUNAL_COM_STATS. A town commune ("commune_type" 0) counts in town,
-- a village commune (1) in village, an urban-rural one (2) by the entry's
-- own "commune_type"; each split by the entry's "commune_kind" (0 settled,
-- 1 not settled). One row.
SELECT
  COALESCE(SUM(CASE WHEN t.part = 0 AND t.kind = 0 THEN t.mass END), 0) AS town_settled,
  COALESCE(SUM(CASE WHEN t.part = 0 AND t.kind = 1 THEN t.mass END), 0) AS town_not_settled,
  COALESCE(SUM(CASE WHEN t.part = 1 AND t.kind = 0 THEN t.mass END), 0) AS village_settled,
  COALESCE(SUM(CASE WHEN t.part = 1 AND t.kind = 1 THEN t.mass END), 0) AS village_not_settled
FROM (
  SELECT e."commune_kind" AS kind, e."community_mass" AS mass,
    CASE WHEN ci."commune_type" = 2 THEN e."commune_type" ELSE ci."commune_type" END AS part
  FROM "commune_info" ci
    JOIN "keo" k ON k."commune_id" = ci."commune_id" AND k."department_id" = ci."department_id"
      AND k."period_id" = ci."period_id"
    JOIN "keo_element" e ON e."keo_id" = k."id"
  WHERE ci."deleted" = 0 AND ci."department_id" = :department_id AND ci."period_id" = :period_id
    AND (CAST(:commune_id AS INTEGER) = 0 OR ci."commune_id" = :commune_id)
    AND k."deleted" = 0 AND k."communal" <> 0 AND k."communal_keo_type" = 0 AND k."wastecode_id" = 4049
    AND e."deleted" = 0 AND e."type" = 10
    AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
) t
