-- How many live KEO, KEP, KEZSEiE and KEKOS cards the departments in scope
-- keep in period :period_id.
SELECT
  (SELECT COUNT(*) FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id"
   WHERE k."deleted" = 0 AND k."period_id" = :period_id AND dep."deleted" = 0
     AND (dep."id" = :dep_id OR dep."company_id" = :com_id))
  + (SELECT COUNT(*) FROM "kep" c JOIN "department" dep ON dep."id" = c."department_id"
   WHERE c."deleted" = 0 AND c."period_id" = :period_id AND dep."deleted" = 0
     AND (dep."id" = :dep_id OR dep."company_id" = :com_id))
  + (SELECT COUNT(*) FROM "kezseie" z JOIN "department" dep ON dep."id" = z."department_id"
   WHERE z."deleted" = 0 AND z."period_id" = :period_id AND dep."deleted" = 0
     AND (dep."id" = :dep_id OR dep."company_id" = :com_id))
  + (SELECT COUNT(*) FROM "kekos" c JOIN "department" dep ON dep."id" = c."department_id"
   WHERE c."deleted" = 0 AND c."period_id" = :period_id AND dep."deleted" = 0
     AND (dep."id" = :dep_id OR dep."company_id" = :com_id)) AS cards
FROM RDB$DATABASE
