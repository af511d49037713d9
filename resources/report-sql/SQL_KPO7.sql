-- The equipment of the collected-equipment entries made from a transfer card:
-- the mass in kilograms, the kind and the number of its group.
SELECT ze."mass" * 1000 AS mass, z."id", z."description" AS zsekind,
  SUBSTRING(g."description" FROM 1 FOR 3) AS zsegroup
FROM "kezseie_collected" kc
  JOIN "zseie_element" ze ON ze."kezseie_collected_id" = kc."id"
  JOIN "zseie" z ON z."id" = ze."zseie_id"
  LEFT JOIN "zseie" g ON g."id" = z."parent_id"
WHERE kc."kpo_id" = :kpo_id AND kc."deleted" = 0
ORDER BY z."id"
