-- The installations of the department that processed more in the period than their design capacity.
-- The columns "deleted" and "type" of the entries are compared as "+ 0": their indexes select
-- little and cost more than they save.
SELECT plnt."id" AS "plant_id", plnt."name" AS "plant_name", plnt."capacity", SUM(ke."manage_mass") AS "manage_mass"
FROM "plant" plnt
LEFT JOIN "keo_element" ke ON ke."plant_id" = plnt."id"
LEFT JOIN "keo" keo ON keo."id" = ke."keo_id"
WHERE plnt."department_id" = :dep_id AND plnt."deleted" = 0 AND ke."type" + 0 IN (3, 4) AND ke."deleted" + 0 = 0
  AND keo."deleted" = 0 AND keo."period_id" = :period_id
GROUP BY plnt."id", plnt."name", plnt."capacity"
HAVING SUM(ke."manage_mass") > plnt."capacity"
ORDER BY plnt."name"
