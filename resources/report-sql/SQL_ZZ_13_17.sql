-- Section 7: the waste the unit's entries processed in an installation
-- (:plant_id) by a method (:method_id, R or D), per code.
-- The processed entries come from SQL_ZZ_13_PROCESSED.
SELECT w."id" AS wsc_id, w."code", w."description", w."dry_mass" AS show_dry,
  SUM(COALESCE(p.mass, 0)) AS manage_mass, SUM(COALESCE(p.dry_mass, 0)) AS dry_manage_mass
FROM (ZZ_PROCESSED_ENTRIES) p
  JOIN "plant" pl ON pl."id" = p.plant_id AND pl."deleted" = 0
    AND (pl."plant_type_id" IS NULL OR pl."plant_type_id" NOT BETWEEN 4283 AND 4286)
  JOIN "wastecode" w ON w."id" = p.wsc_id
WHERE p.plant_id = :plant_id AND (p.rec_id = :method_id OR p.dis_id = :method_id)
GROUP BY w."id", w."code", w."description", w."dry_mass"
ORDER BY w."code"
