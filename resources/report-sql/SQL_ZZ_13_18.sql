-- Section 7: the waste produced from the parts the installation (:plant_id)
-- processed by the method (:method_id), of one processed code (:wastecode_id)
-- or of all (none): produced KEO entries, KEZSEiE managed entries of type 5
-- and KEP entries of type 4 of the same part numbers, per code.
-- The processed entries come from SQL_ZZ_13_PROCESSED.
SELECT w."code", w."description", w."dry_mass" AS show_dry, SUM(COALESCE(r.mass, 0)) AS produced_mass,
  SUM(COALESCE(r.dry_mass, 0)) AS dry_produced_mass
FROM (
    SELECT pe."part_nr_id" AS part_id, pk."wastecode_id" AS wsc_id, pe."produced_mass" AS mass,
      pe."dry_produced_mass" AS dry_mass
    FROM "keo_element" pe JOIN "keo" pk ON pk."id" = pe."keo_id" AND pk."deleted" = 0
    WHERE pe."deleted" = 0 AND pe."type" = 1
    UNION ALL
    SELECT zm."part_nr_id", COALESCE(zm."wastecode_id", z."wastecode_id"), zm."produced_mass", CAST(NULL AS DOUBLE PRECISION)
    FROM "kezseie_managed" zm JOIN "kezseie" z ON z."id" = zm."kezseie_id" AND z."deleted" = 0
    WHERE zm."deleted" = 0 AND zm."type" = 5
    UNION ALL
    SELECT m."part_id", COALESCE(m."wastecode_id", kp."wastecode_id"), m."produced_mass", CAST(NULL AS DOUBLE PRECISION)
    FROM "kep_managed" m JOIN "kep" kp ON kp."id" = m."kep_id" AND kp."deleted" = 0
    WHERE m."deleted" = 0 AND m."type" = 4) r
  JOIN "wastecode" w ON w."id" = r.wsc_id
WHERE r.part_id IN (SELECT p.part_id FROM (ZZ_PROCESSED_ENTRIES) p
      JOIN "plant" pl ON pl."id" = p.plant_id AND pl."deleted" = 0
        AND (pl."plant_type_id" IS NULL OR pl."plant_type_id" NOT BETWEEN 4283 AND 4286)
    WHERE p.part_id IS NOT NULL AND p.plant_id = :plant_id AND (p.rec_id = :method_id OR p.dis_id = :method_id) AND p.wsc_id = COALESCE(CAST(:wastecode_id AS INTEGER), p.wsc_id))
GROUP BY w."code", w."description", w."dry_mass"
ORDER BY w."code"
