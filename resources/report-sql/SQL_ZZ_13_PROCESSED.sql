-- The processed entries of the annual summary report's section 7, which
-- SQL_ZZ_13_9, _17 and _18 read in place of ZZ_PROCESSED_ENTRIES: KEO entries
-- of types 3 and 4, KEZSEiE collected entries of type 4 and managed entries of
-- types 6 and 7 of the period, and KEP entries of types 4 and 7 dated within
-- it (the vehicle's method and installation, else the card's).
SELECT e."plant_id" AS plant_id, IIF(e."type" = 4, e."recycling_method_id", NULL) AS rec_id, IIF(e."type" = 3, e."disposal_method_id", NULL) AS dis_id, e.card_wastecode_id AS wsc_id, e."manage_mass" AS mass,
  e."dry_manage_mass" AS dry_mass, e."part_nr_id" AS part_id
FROM (ZZ_KEO_ENTRIES) e WHERE e.in_unit = 1 AND e."type" IN (3, 4)
UNION ALL
SELECT e."plant_id" AS plant_id, e."recycling_method_id" AS rec_id, CAST(NULL AS INTEGER) AS dis_id, e.card_wastecode_id AS wsc_id, e."mass" AS mass,
  CAST(NULL AS DOUBLE PRECISION) AS dry_mass, e."part_nr_id" AS part_id
FROM (ZZ_KEZSEIE_COLLECTED) e WHERE e.in_unit = 1 AND e."type" = 4
UNION ALL
SELECT e."plant_id" AS plant_id, IIF(e."type" = 6, e."recycling_method_id", NULL) AS rec_id, IIF(e."type" = 7, e."disposal_method_id", NULL) AS dis_id, e.code_id AS wsc_id, e."managed_mass" AS mass,
  CAST(NULL AS DOUBLE PRECISION) AS dry_mass, e."part_nr_id" AS part_id
FROM (ZZ_KEZSEIE_MANAGED) e WHERE e.in_unit = 1 AND e."type" IN (6, 7)
UNION ALL
SELECT e.entry_plant_id AS plant_id, e.r_method_id AS rec_id, CAST(NULL AS INTEGER) AS dis_id, e.code_id AS wsc_id, COALESCE(e."produced_mass", 0) + COALESCE(e."parts_mass", 0) AS mass,
  CAST(NULL AS DOUBLE PRECISION) AS dry_mass, e."part_id" AS part_id
FROM (ZZ_KEP_MANAGED) e WHERE e.in_unit = 1 AND e."type" IN (4, 7)
