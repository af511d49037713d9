-- Section 5 C: waste handed to natural persons (KEO entries of type 8, the
-- masses of their transfer cards) per code, R process and decree item, and the
-- sewage sludge applied on own account (purposes 1, 4, 5 before 2015; 1, 2, 3
-- from 2015) as "R10", item "-".
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry, COALESCE(e.sym, mt."symbol") AS symbol, COALESCE(e.lp_text, dr."lp") AS lp,
  SUM(COALESCE(e.mass, 0)) AS mass, SUM(COALESCE(e.dry_mass, 0)) AS dry_mass
FROM (
  SELECT k."wastecode_id" AS wsc_id, (SELECT kp."mass" FROM "kpo" kp WHERE kp."id" = ke."kpo_id" AND kp."deleted" = 0) AS mass, (SELECT kp."dry_mass" FROM "kpo" kp WHERE kp."id" = ke."kpo_id" AND kp."deleted" = 0) AS dry_mass, ke."recycling_method_id" AS method_id, ke."decree_id" AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "keo_element" ke
    JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
    JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    WHERE ke."deleted" = 0 AND ke."type" = 8
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
  UNION ALL
  SELECT kk."wastecode_id" AS wsc_id, se."manage_mass" AS mass, se."dry_manage_mass" AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST('R10' AS VARCHAR(12)) AS sym, CAST('-' AS VARCHAR(12)) AS lp_text
  FROM "kekos_element" se
    JOIN "kekos" kk ON kk."id" = se."kekos_id" AND kk."deleted" = 0 AND kk."period_id" = :period_id
    JOIN "department" d ON d."id" = kk."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    WHERE se."deleted" = 0 AND (:period_year < 2015 AND se."purpose" IN (1, 4, 5) OR :period_year >= 2015 AND se."purpose" IN (1, 2, 3))
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
) e
  JOIN "wastecode" w ON w."id" = e.wsc_id
  LEFT JOIN "recycling_method" mt ON mt."id" = e.method_id
  LEFT JOIN "decree" dr ON dr."id" = e.decree_id
GROUP BY w."code", w."description", w."dangerous", w."dry_mass", COALESCE(e.sym, mt."symbol"), COALESCE(e.lp_text, dr."lp")
ORDER BY w."code", 5, 6
