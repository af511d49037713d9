-- The chlorides and sulphates in the water taken at a point: the rate and the load, rate x mass /
-- 1000 rounded to four places.
SELECT sb."id", sb."code", sb."description", sw."rate",
  ROUND(sw."rate" * COALESCE(w."mass", 0) / 1000, 4) AS load
FROM "fee_emission_tech_sub_to_water" sw
  JOIN "fee_emission_tech_sub" sb ON sb."id" = sw."substance_id"
  JOIN "fee_watersource" w ON w."id" = sw."fee_watersource_id"
WHERE sw."fee_watersource_id" = :watersource_id AND sw."deleted" = 0 AND sb."id" = 93853
ORDER BY sb."id"
