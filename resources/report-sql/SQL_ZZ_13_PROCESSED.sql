-- The processed entries of the annual summary report's section 7, which
-- SQL_ZZ_13_9, _17 and _18 read in place of ZZ_PROCESSED_ENTRIES: KEO entries
-- of types 3 and 4, KEZSEiE collected entries of type 4 and managed entries of
-- types 6 and 7 of the period, and KEP entries of types 4 and 7 dated within
-- it (the vehicle's method and installation, else the card's).
SELECT ke."plant_id" AS plant_id, IIF(ke."type" = 4, ke."recycling_method_id", NULL) AS rec_id, IIF(ke."type" = 3, ke."disposal_method_id", NULL) AS dis_id, k."wastecode_id" AS wsc_id, ke."manage_mass" AS mass,
  ke."dry_manage_mass" AS dry_mass, ke."part_nr_id" AS part_id
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  WHERE ke."deleted" = 0 AND ke."type" IN (3, 4)
    AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
  :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
UNION ALL
SELECT zc."plant_id" AS plant_id, zc."recycling_method_id" AS rec_id, CAST(NULL AS INTEGER) AS dis_id, z."wastecode_id" AS wsc_id, zc."mass" AS mass,
  CAST(NULL AS DOUBLE PRECISION) AS dry_mass, zc."part_nr_id" AS part_id
FROM "kezseie_collected" zc
  JOIN "kezseie" z ON z."id" = zc."kezseie_id" AND z."deleted" = 0 AND z."period_id" = :period_id
  JOIN "department" d ON d."id" = z."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  WHERE zc."deleted" = 0 AND zc."type" = 4
    AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
  :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
UNION ALL
SELECT zm."plant_id" AS plant_id, IIF(zm."type" = 6, zm."recycling_method_id", NULL) AS rec_id, IIF(zm."type" = 7, zm."disposal_method_id", NULL) AS dis_id, COALESCE(zm."wastecode_id", z."wastecode_id") AS wsc_id, zm."managed_mass" AS mass,
  CAST(NULL AS DOUBLE PRECISION) AS dry_mass, zm."part_nr_id" AS part_id
FROM "kezseie_managed" zm
  JOIN "kezseie" z ON z."id" = zm."kezseie_id" AND z."deleted" = 0 AND z."period_id" = :period_id
  JOIN "department" d ON d."id" = z."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  WHERE zm."deleted" = 0 AND zm."type" IN (6, 7)
    AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
  :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
UNION ALL
SELECT COALESCE(m."plant_id", c."plant_id", kp."plant_id") AS plant_id, COALESCE(c."recycling_method_id", kp."recycling_method_id") AS rec_id, CAST(NULL AS INTEGER) AS dis_id, COALESCE(m."wastecode_id", kp."wastecode_id") AS wsc_id, COALESCE(m."produced_mass", 0) + COALESCE(m."parts_mass", 0) AS mass,
  CAST(NULL AS DOUBLE PRECISION) AS dry_mass, m."part_id" AS part_id
FROM "kep_managed" m
  JOIN "kep" kp ON kp."id" = m."kep_id" AND kp."deleted" = 0
  JOIN "department" d ON d."id" = kp."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  LEFT JOIN "car" c ON c."id" = m."car_id"
  WHERE m."deleted" = 0 AND m."date" BETWEEN :date_from AND :date_to AND m."type" IN (4, 7)
    AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
  :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
