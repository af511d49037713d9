-- The owners liquid waste was received from in the quarter (:data_from to
-- :data_to) on the live cards of the department (:department_id), commune
-- (:commune_id) and period (:period_id).
SELECT COUNT(DISTINCT e."contrahent_id") AS "count"
FROM "ozb_element" e
  JOIN "ozb" o ON o."id" = e."ozb_id"
WHERE o."department_id" = :department_id AND o."commune_id" = :commune_id AND o."period_id" = :period_id
  AND o."deleted" = 0 AND e."deleted" = 0 AND e."date" >= :data_from AND e."date" <= :data_to AND e."type" = 0
