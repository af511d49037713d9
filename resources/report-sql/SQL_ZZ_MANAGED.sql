-- The annual summary report up to 2010: recovery (:entry_type 4, R processes)
-- or disposal (3, D processes) in installations (:method_type 0) or outside
-- them (1) in the unit (:adm_type, :adm_id), per code, process and decree item.
SELECT w."code", w."description", w."dry_mass" AS show_dry, COALESCE(rm."symbol", dm."symbol") AS symbol, dr."lp",
  SUM(COALESCE(ke."manage_mass", 0)) AS mass, SUM(COALESCE(ke."dry_manage_mass", 0)) AS dry_mass
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "wastecode" w ON w."id" = k."wastecode_id"
  LEFT JOIN "recycling_method" rm ON rm."id" = ke."recycling_method_id" AND ke."type" = 4
  LEFT JOIN "disposal_method" dm ON dm."id" = ke."disposal_method_id" AND ke."type" = 3
  LEFT JOIN "decree" dr ON dr."id" = ke."decree_id"
WHERE ke."deleted" = 0 AND ke."type" = :entry_type AND COALESCE(ke."method_type", 0) = :method_type AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
GROUP BY 1, 2, 3, 4, 5
ORDER BY 1, 4, 5
