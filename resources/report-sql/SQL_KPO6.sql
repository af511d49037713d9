-- The equipment of the register entries made from a transfer card: the mass
-- in kilograms, the kind and the number of its group (the first three
-- characters of the group's description).
SELECT ze."mass" * 1000 AS mass, z."id", z."description" AS zsekind,
  SUBSTRING(g."description" FROM 1 FOR 3) AS zsegroup
FROM "keo_element" ke
  JOIN "zseie_element" ze ON ze."keo_element_id" = ke."id"
  JOIN "zseie" z ON z."id" = ze."zseie_id"
  LEFT JOIN "zseie" g ON g."id" = z."parent_id"
WHERE ke."kpo_id" = :kpo_id AND ke."deleted" = 0
ORDER BY z."id"
