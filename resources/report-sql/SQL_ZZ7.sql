-- Waste produced in the unit per code; production on service counts for the
-- unit of its place of production.
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry,
  SUM(COALESCE(e."produced_mass", 0)) AS mass, SUM(COALESCE(e."dry_produced_mass", 0)) AS dry_mass
FROM (ZZ_KEO_ENTRIES) e
  JOIN "wastecode" w ON w."id" = e.card_wastecode_id
WHERE e."type" = 1
  AND (COALESCE(e."produced_type", 0) <> 2 AND e.in_unit = 1 OR e."produced_type" = 2 AND e.pgo_in_unit = 1)
GROUP BY 1, 2, 3, 4
ORDER BY 1
