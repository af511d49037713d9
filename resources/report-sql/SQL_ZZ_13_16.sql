-- Section 6 B: disposal outside installations per code, D process and decree
-- item (KEO entries of type 3, method type 1).
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry, COALESCE(e.sym, mt."symbol") AS symbol, COALESCE(e.lp_text, dr."lp") AS lp,
  SUM(COALESCE(e.mass, 0)) AS mass, SUM(COALESCE(e.dry_mass, 0)) AS dry_mass
FROM (
  SELECT k."wastecode_id" AS wsc_id, ke."manage_mass" AS mass, ke."dry_manage_mass" AS dry_mass, ke."disposal_method_id" AS method_id, ke."decree_id" AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "keo_element" ke
    JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
    JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    WHERE ke."deleted" = 0 AND ke."type" = 3 AND ke."method_type" = 1
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
) e
  JOIN "wastecode" w ON w."id" = e.wsc_id
  LEFT JOIN "disposal_method" mt ON mt."id" = e.method_id
  LEFT JOIN "decree" dr ON dr."id" = e.decree_id
GROUP BY w."code", w."description", w."dangerous", w."dry_mass", COALESCE(e.sym, mt."symbol"), COALESCE(e.lp_text, dr."lp")
ORDER BY w."code", 5, 6
