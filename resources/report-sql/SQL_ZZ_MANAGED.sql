-- The annual summary report up to 2010: recovery (:entry_type 4, R processes)
-- or disposal (3, D processes) in installations (:method_type 0) or outside
-- them (1) in the unit, per code, process and decree item.
SELECT w."code", w."description", w."dry_mass" AS show_dry, COALESCE(rm."symbol", dm."symbol") AS symbol, dr."lp",
  SUM(COALESCE(e."manage_mass", 0)) AS mass, SUM(COALESCE(e."dry_manage_mass", 0)) AS dry_mass
FROM (ZZ_KEO_ENTRIES) e
  JOIN "wastecode" w ON w."id" = e.card_wastecode_id
  LEFT JOIN "recycling_method" rm ON rm."id" = e."recycling_method_id" AND e."type" = 4
  LEFT JOIN "disposal_method" dm ON dm."id" = e."disposal_method_id" AND e."type" = 3
  LEFT JOIN "decree" dr ON dr."id" = e."decree_id"
WHERE e.in_unit = 1 AND e."type" = :entry_type AND COALESCE(e."method_type", 0) = :method_type
GROUP BY 1, 2, 3, 4, 5
ORDER BY 1, 4, 5
