-- Recovery outside installations in the unit per code, R process and decree item.
SELECT w."code", w."description", w."dry_mass" AS show_dry, mt."symbol", dr."lp",
  SUM(COALESCE(ke."manage_mass", 0)) AS mass, SUM(COALESCE(ke."dry_manage_mass", 0)) AS dry_mass
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "wastecode" w ON w."id" = k."wastecode_id"
  LEFT JOIN "recycling_method" mt ON mt."id" = ke."recycling_method_id"
  LEFT JOIN "decree" dr ON dr."id" = ke."decree_id"
WHERE ke."deleted" = 0 AND ke."type" = 4 AND COALESCE(ke."method_type", 0) = 1 AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
GROUP BY w."code", w."description", w."dry_mass", mt."symbol", dr."lp"
ORDER BY w."code", mt."symbol", dr."lp"
