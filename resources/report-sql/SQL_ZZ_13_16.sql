-- Section 6 B: disposal outside installations per code, D process and decree
-- item (KEO entries of type 3, method type 1).
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry, COALESCE(e.sym, mt."symbol") AS symbol, COALESCE(e.lp_text, dr."lp") AS lp,
  SUM(COALESCE(e.mass, 0)) AS mass, SUM(COALESCE(e.dry_mass, 0)) AS dry_mass
FROM (
  SELECT e.card_wastecode_id AS wsc_id, e."manage_mass" AS mass, e."dry_manage_mass" AS dry_mass, e."disposal_method_id" AS method_id, e."decree_id" AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEO_ENTRIES) e WHERE e.in_unit = 1 AND e."type" = 3 AND e."method_type" = 1) e
  JOIN "wastecode" w ON w."id" = e.wsc_id
  LEFT JOIN "disposal_method" mt ON mt."id" = e.method_id
  LEFT JOIN "decree" dr ON dr."id" = e.decree_id
GROUP BY 1, 2, 3, 4, 5, 6
ORDER BY 1, 5, 6
