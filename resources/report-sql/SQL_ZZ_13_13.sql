-- Section 5 B: recovery outside installations per code, R process and decree
-- item: KEO entries of type 4 and KEZSEiE entries of method type 1; with
-- :show_kekos_company_kpo_in_5B = -1 also the sewage sludge applied by others
-- (purposes 2 and 3 before 2015, 4 and 5 from 2015) as "R10", item "-".
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry, COALESCE(e.sym, mt."symbol") AS symbol, COALESCE(e.lp_text, dr."lp") AS lp,
  SUM(COALESCE(e.mass, 0)) AS mass, SUM(COALESCE(e.dry_mass, 0)) AS dry_mass
FROM (
  SELECT e.card_wastecode_id AS wsc_id, e."manage_mass" AS mass, e."dry_manage_mass" AS dry_mass, e."recycling_method_id" AS method_id, e."decree_id" AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEO_ENTRIES) e WHERE e.in_unit = 1 AND e."type" = 4 AND e."method_type" = 1
  UNION ALL
  SELECT e.card_wastecode_id AS wsc_id, e."mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, e."recycling_method_id" AS method_id, e."decree_id" AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEZSEIE_COLLECTED) e WHERE e.in_unit = 1 AND e."type" = 4 AND e."method_type" = 1
  UNION ALL
  SELECT e.code_id AS wsc_id, e."managed_mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, e."recycling_method_id" AS method_id, e."decree_id" AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEZSEIE_MANAGED) e WHERE e.in_unit = 1 AND e."type" = 6 AND e."method_type" = 1
  UNION ALL
  SELECT e.card_wastecode_id AS wsc_id, e."manage_mass" AS mass, e."dry_manage_mass" AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST('R10' AS VARCHAR(12)) AS sym, CAST('-' AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEKOS_ENTRIES) e WHERE e.in_unit = 1 AND :show_kekos_company_kpo_in_5B = -1
    AND (:period_year < 2015 AND e."purpose" IN (2, 3) OR :period_year >= 2015 AND e."purpose" IN (4, 5))) e
  JOIN "wastecode" w ON w."id" = e.wsc_id
  LEFT JOIN "recycling_method" mt ON mt."id" = e.method_id
  LEFT JOIN "decree" dr ON dr."id" = e.decree_id
GROUP BY 1, 2, 3, 4, 5, 6
ORDER BY 1, 5, 6
