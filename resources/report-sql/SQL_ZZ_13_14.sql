-- Section 5 C: waste handed to natural persons (KEO entries of type 8, the
-- masses of their transfer cards) per code, R process and decree item, and the
-- sewage sludge applied on own account (purposes 1, 4, 5 before 2015; 1, 2, 3
-- from 2015) as "R10", item "-".
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry, COALESCE(e.sym, mt."symbol") AS symbol, COALESCE(e.lp_text, dr."lp") AS lp,
  SUM(COALESCE(e.mass, 0)) AS mass, SUM(COALESCE(e.dry_mass, 0)) AS dry_mass
FROM (
  SELECT e.card_wastecode_id AS wsc_id, kp."mass" AS mass, kp."dry_mass" AS dry_mass, e."recycling_method_id" AS method_id, e."decree_id" AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEO_ENTRIES) e
    LEFT JOIN "kpo" kp ON kp."id" = e."kpo_id" AND kp."deleted" = 0
  WHERE e.in_unit = 1 AND e."type" = 8
  UNION ALL
  SELECT e.card_wastecode_id AS wsc_id, e."manage_mass" AS mass, e."dry_manage_mass" AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST('R10' AS VARCHAR(12)) AS sym, CAST('-' AS VARCHAR(12)) AS lp_text
  FROM (ZZ_KEKOS_ENTRIES) e WHERE e.in_unit = 1 AND (:period_year < 2015 AND e."purpose" IN (1, 4, 5) OR :period_year >= 2015 AND e."purpose" IN (1, 2, 3))) e
  JOIN "wastecode" w ON w."id" = e.wsc_id
  LEFT JOIN "recycling_method" mt ON mt."id" = e.method_id
  LEFT JOIN "decree" dr ON dr."id" = e.decree_id
GROUP BY 1, 2, 3, 4, 5, 6
ORDER BY 1, 5, 6
