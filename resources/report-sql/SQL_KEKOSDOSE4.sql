-- The treatment plant (:department_id) of a dose and the year (:period_id).
SELECT d.*, (SELECT p."period_name" FROM "period" p WHERE p."id" = :period_id) AS period_name
FROM "department" d
WHERE d."id" = :department_id
