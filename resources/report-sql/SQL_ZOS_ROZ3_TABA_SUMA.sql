-- Every indicator substance of a wastewater record together: the sum of the gross loads, each
-- rate x mass / 1000 rounded to four places.
SELECT COUNT(ss."id") AS substances, ROUND(SUM(ROUND(ss."rate" * COALESCE(s."mass", 0) / 1000, 4)), 4) AS load,
  ROUND(SUM(ROUND(ss."rate" * COALESCE(s."mass_no_decision", 0) / 1000, 4)), 4) AS load_no_decision
FROM "fee_emission_tech_sub_to_sludge" ss
  JOIN "fee_sludge" s ON s."id" = ss."fee_sludge_id"
WHERE ss."fee_sludge_id" = :sludge_id AND ss."deleted" = 0
HAVING COUNT(ss."id") > 0
