-- Section 2: waste produced per code: the unit's produced KEO entries not made
-- on service, and those made on service whose place of production is the unit
-- (these only when the report does not split them by commune); the vehicles'
-- waste of the KEP cards dated within the period and the waste of WEEE
-- processing (no dry mass); the sludge produced of the KEKOS cards.
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry,
  SUM(COALESCE(e.mass, 0)) AS mass, SUM(COALESCE(e.dry_mass, 0)) AS dry_mass
FROM (
  SELECT e.card_wastecode_id AS wsc_id, e."produced_mass" AS mass, e."dry_produced_mass" AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEO_ENTRIES) e WHERE e."type" = 1 AND (COALESCE(e."produced_type", 0) <> 2 AND e.in_unit = 1
    OR e."produced_type" = 2 AND :split_produced_by_communes = 0 AND e.pgo_in_unit = 1)
  UNION ALL
  SELECT e.code_id AS wsc_id, e."produced_mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEP_MANAGED) e WHERE e.in_unit = 1 AND e."type" = 4
  UNION ALL
  SELECT e.code_id AS wsc_id, e."produced_mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEZSEIE_MANAGED) e WHERE e.in_unit = 1 AND e."type" = 5
  UNION ALL
  SELECT e.card_wastecode_id AS wsc_id, e."produced_mass" AS mass, e."dry_produced_mass" AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEKOS_ENTRIES) e WHERE e.in_unit = 1 AND e."type" = 1) e
  JOIN "wastecode" w ON w."id" = e.wsc_id
GROUP BY 1, 2, 3, 4
ORDER BY 1
