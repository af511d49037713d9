-- The commune settings of the department (:department_id) for the commune
-- (:commune_id) and period (:period_id), with the comment of its liquid-waste
-- card.
SELECT ci."id", ci."commune_id", ci."recipient", ci."number_ozb", ci."ozb_nr", ci."department_id",
  (SELECT FIRST 1 o."comment" FROM "ozb" o
    WHERE o."department_id" = :department_id AND o."commune_id" = :commune_id AND o."period_id" = :period_id
      AND o."deleted" = 0 ORDER BY o."id") AS "comment"
FROM "commune_info" ci
WHERE ci."department_id" = :department_id AND ci."commune_id" = :commune_id AND ci."period_id" = :period_id
  AND ci."deleted" = 0
ORDER BY ci."id"
ROWS 1
