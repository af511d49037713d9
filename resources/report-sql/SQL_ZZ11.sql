-- Waste handed to natural persons in the unit (entries of type 8) per code,
-- R process and decree item, with the masses of their transfer cards.
SELECT w."code", w."description", w."dry_mass" AS show_dry, mt."symbol", dr."lp",
  SUM(COALESCE(kp."mass", 0)) AS mass, SUM(COALESCE(kp."dry_mass", 0)) AS dry_mass
FROM (ZZ_KEO_ENTRIES) e
  JOIN "wastecode" w ON w."id" = e.card_wastecode_id
  LEFT JOIN "kpo" kp ON kp."id" = e."kpo_id" AND kp."deleted" = 0
  LEFT JOIN "recycling_method" mt ON mt."id" = e."recycling_method_id"
  LEFT JOIN "decree" dr ON dr."id" = e."decree_id"
WHERE e.in_unit = 1 AND e."type" = 8
GROUP BY 1, 2, 3, 4, 5
ORDER BY 1, 4, 5
