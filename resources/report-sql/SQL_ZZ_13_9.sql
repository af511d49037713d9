-- Section 7: the installations (not of types 4283 to 4286) and the R or D
-- methods the unit's live KEO entries of recovery (4) and disposal (3) of
-- the period used in them.
SELECT DISTINCT pl."id" AS plant_id, pl."name" AS plant_name, pt."name" AS plant_type,
  ppt."name" AS plant_processing_type, pl."capacity", pl."decision_limit", dm."id" AS dis_id, dm."symbol" AS d_symbol,
  rm."id" AS rec_id, rm."symbol" AS r_symbol
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "wastecode" w ON w."id" = k."wastecode_id"
  JOIN "plant" pl ON pl."id" = ke."plant_id" AND (pl."plant_type_id" IS NULL OR pl."plant_type_id" NOT BETWEEN 4283 AND 4286)
  LEFT JOIN "plant_type" pt ON pt."id" = pl."plant_type_id"
  LEFT JOIN "plant_processing_type" ppt ON ppt."id" = pl."plant_processing_type_id"
  LEFT JOIN "disposal_method" dm ON dm."id" = ke."disposal_method_id" AND ke."type" = 3
  LEFT JOIN "recycling_method" rm ON rm."id" = ke."recycling_method_id" AND ke."type" = 4
WHERE ke."deleted" = 0 AND ke."type" IN (3, 4) AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
ORDER BY 1, 7 NULLS FIRST, 9 NULLS FIRST
