-- Waste received in the unit (entries 2, 6, 9, 11, 12) per code.
SELECT w."code", w."description", w."dry_mass" AS show_dry, SUM(COALESCE(e."received_mass", 0)) AS mass,
  SUM(COALESCE(e."dry_received_mass", 0)) AS dry_mass
FROM (ZZ_KEO_ENTRIES) e
  JOIN "wastecode" w ON w."id" = e.card_wastecode_id
WHERE e.in_unit = 1 AND e."type" IN (2, 6, 9, 11, 12)
GROUP BY 1, 2, 3
ORDER BY 1
