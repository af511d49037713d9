-- The installations of the unit (not of types 4283 to 4286): a record per
-- installation, method, processed code and the code produced from its parts,
-- ordered by installation.
SELECT x."plant_id", pl."name" AS plant_name, pt."name" AS plant_type, pl."capacity", x.dis_id, dm."symbol" AS d_symbol,
  x.rec_id, rm."symbol" AS r_symbol, x.wsc_id, w."code" AS code1,
  IIF(CHAR_LENGTH(w."description") > 80, SUBSTRING(w."description" FROM 1 FOR 80) || '...', w."description") AS desc1,
  x.mass1, x.dry_mass1, y.code2, y.desc2, y.mass2, y.dry_mass2
FROM (SELECT p."plant_id", p.rec_id, p.dis_id, p.wsc_id, SUM(COALESCE(p."manage_mass", 0)) AS mass1,
    SUM(COALESCE(p."dry_manage_mass", 0)) AS dry_mass1
  FROM (SELECT e."plant_id", IIF(e."type" = 4, e."recycling_method_id", NULL) AS rec_id,
        IIF(e."type" = 3, e."disposal_method_id", NULL) AS dis_id, e.card_wastecode_id AS wsc_id, e."part_nr_id",
        e."manage_mass", e."dry_manage_mass"
      FROM (ZZ_KEO_ENTRIES) e
        JOIN "plant" pl ON pl."id" = e."plant_id" AND (pl."plant_type_id" IS NULL OR pl."plant_type_id" NOT BETWEEN 4283 AND 4286)
      WHERE e.in_unit = 1 AND e."type" IN (3, 4)) p
  GROUP BY 1, 2, 3, 4) x
  JOIN "plant" pl ON pl."id" = x."plant_id"
  LEFT JOIN "plant_type" pt ON pt."id" = pl."plant_type_id"
  LEFT JOIN "disposal_method" dm ON dm."id" = x.dis_id
  LEFT JOIN "recycling_method" rm ON rm."id" = x.rec_id
  JOIN "wastecode" w ON w."id" = x.wsc_id
  LEFT JOIN (SELECT g."plant_id", g.rec_id, g.dis_id, g.wsc_id, pw."code" AS code2,
      IIF(CHAR_LENGTH(pw."description") > 80, SUBSTRING(pw."description" FROM 1 FOR 80) || '...', pw."description")
        AS desc2,
      SUM(COALESCE(pr."produced_mass", 0)) AS mass2, SUM(COALESCE(pr."dry_produced_mass", 0)) AS dry_mass2
    FROM (SELECT DISTINCT p."plant_id", p.rec_id, p.dis_id, p.wsc_id, p."part_nr_id" FROM (SELECT e."plant_id", IIF(e."type" = 4, e."recycling_method_id", NULL) AS rec_id,
        IIF(e."type" = 3, e."disposal_method_id", NULL) AS dis_id, e.card_wastecode_id AS wsc_id, e."part_nr_id",
        e."manage_mass", e."dry_manage_mass"
      FROM (ZZ_KEO_ENTRIES) e
        JOIN "plant" pl ON pl."id" = e."plant_id" AND (pl."plant_type_id" IS NULL OR pl."plant_type_id" NOT BETWEEN 4283 AND 4286)
      WHERE e.in_unit = 1 AND e."type" IN (3, 4)) p
      WHERE p."part_nr_id" IS NOT NULL) g
      JOIN "keo_element" pr ON pr."part_nr_id" = g."part_nr_id" AND pr."type" = 1 AND pr."deleted" = 0
      JOIN "keo" pk ON pk."id" = pr."keo_id" AND pk."deleted" = 0
      JOIN "wastecode" pw ON pw."id" = pk."wastecode_id"
    GROUP BY 1, 2, 3, 4, 5, 6) y
    ON y."plant_id" = x."plant_id" AND y.wsc_id = x.wsc_id AND y.rec_id IS NOT DISTINCT FROM x.rec_id
      AND y.dis_id IS NOT DISTINCT FROM x.dis_id
ORDER BY x."plant_id", x.dis_id NULLS FIRST, x.rec_id NULLS FIRST, w."code", y.code2
