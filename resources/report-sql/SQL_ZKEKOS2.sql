-- The year of the sewage-sludge statement (:period_id).
SELECT p."period_name" FROM "period" p WHERE p."id" = :period_id
