-- Section 7: the installations (not of types 4283 to 4286) and the R or D
-- methods the unit's processed entries used in them.
-- The processed entries come from SQL_ZZ_13_PROCESSED.
SELECT DISTINCT pl."id" AS plant_id, pl."name" AS plant_name, pt."name" AS plant_type,
  ppt."name" AS plant_processing_type, pl."capacity", pl."decision_limit", dm."id" AS dis_id, dm."symbol" AS d_symbol,
  rm."id" AS rec_id, rm."symbol" AS r_symbol
FROM (ZZ_PROCESSED_ENTRIES) p
  JOIN "plant" pl ON pl."id" = p.plant_id AND pl."deleted" = 0
    AND (pl."plant_type_id" IS NULL OR pl."plant_type_id" NOT BETWEEN 4283 AND 4286)
  LEFT JOIN "plant_type" pt ON pt."id" = pl."plant_type_id"
  LEFT JOIN "plant_processing_type" ppt ON ppt."id" = pl."plant_processing_type_id"
  LEFT JOIN "disposal_method" dm ON dm."id" = p.dis_id
  LEFT JOIN "recycling_method" rm ON rm."id" = p.rec_id
WHERE p.rec_id IS NOT NULL OR p.dis_id IS NOT NULL
ORDER BY 1, 7 NULLS FIRST, 9 NULLS FIRST
