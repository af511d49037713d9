-- Section 4: waste collected per code: received KEO entries (2, 6, 9, 11, 12)
-- for collecting, those of selective collection points with :show_pszok = -1,
-- moves between departments with :show_moved_waste = -1, WEEE moves, and the
-- equipment the KEZSEiE cards collected.
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry,
  SUM(COALESCE(e.mass, 0)) AS mass, SUM(COALESCE(e.dry_mass, 0)) AS dry_mass
FROM (
  SELECT e.card_wastecode_id AS wsc_id, e."received_mass" AS mass, e."dry_received_mass" AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEO_ENTRIES) e WHERE e.in_unit = 1 AND (e."type" IN (2, 6, 9, 11, 12) AND COALESCE(e."purpose", 0) = 0 AND COALESCE(e.card_communal, 0) = 0
    OR e."type" IN (2, 6, 9, 11, 12) AND :show_pszok = -1 AND COALESCE(e.card_communal, 0) <> 0
      AND e.card_communal_keo_type = 1
    OR e."type" = 15 AND (e."commune_id" IS NOT NULL OR :show_moved_waste = -1))
  UNION ALL
  SELECT e.card_wastecode_id AS wsc_id, e."mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEZSEIE_COLLECTED) e WHERE e.in_unit = 1 AND e."type" IN (1, 2)) e
  JOIN "wastecode" w ON w."id" = e.wsc_id
GROUP BY 1, 2, 3, 4
ORDER BY 1
