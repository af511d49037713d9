-- Section 5 A: recovery in installations per code and R process: KEO entries
-- of type 4, KEZSEiE collected entries of type 4 and managed entries of type 6,
-- and the KEP entries of types 4 and 7 dated within the period (produced plus
-- parts mass, with the vehicle's R process, else the card's).
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry, COALESCE(e.sym, mt."symbol") AS symbol,
  SUM(COALESCE(e.mass, 0)) AS mass, SUM(COALESCE(e.dry_mass, 0)) AS dry_mass
FROM (
  SELECT e.card_wastecode_id AS wsc_id, e."manage_mass" AS mass, e."dry_manage_mass" AS dry_mass, e."recycling_method_id" AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEO_ENTRIES) e WHERE e.in_unit = 1 AND e."type" = 4 AND COALESCE(e."method_type", 0) = 0
  UNION ALL
  SELECT e.card_wastecode_id AS wsc_id, e."mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, e."recycling_method_id" AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEZSEIE_COLLECTED) e WHERE e.in_unit = 1 AND e."type" = 4 AND COALESCE(e."method_type", 0) = 0
  UNION ALL
  SELECT e.code_id AS wsc_id, e."managed_mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, e."recycling_method_id" AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEZSEIE_MANAGED) e WHERE e.in_unit = 1 AND e."type" = 6 AND COALESCE(e."method_type", 0) = 0
  UNION ALL
  SELECT e.code_id AS wsc_id, COALESCE(e."produced_mass", 0) + COALESCE(e."parts_mass", 0) AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, e.r_method_id AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEP_MANAGED) e WHERE e.in_unit = 1 AND e."type" IN (4, 7)) e
  JOIN "wastecode" w ON w."id" = e.wsc_id
  LEFT JOIN "recycling_method" mt ON mt."id" = e.method_id
GROUP BY 1, 2, 3, 4, 5
ORDER BY 1, 5
