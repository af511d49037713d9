-- The heavy metals in the water taken at a point together: the sum of their
-- loads, each rate x mass / 1000 rounded to four places.
SELECT COUNT(sw."id") AS substances, ROUND(SUM(ROUND(sw."rate" * COALESCE(w."mass", 0) / 1000, 4)), 4) AS load
FROM "fee_emission_tech_sub_to_water" sw
  JOIN "fee_watersource" w ON w."id" = sw."fee_watersource_id"
WHERE sw."fee_watersource_id" = :watersource_id AND sw."deleted" = 0
  AND sw."substance_id" BETWEEN 93869 AND 93878
HAVING COUNT(sw."id") > 0
