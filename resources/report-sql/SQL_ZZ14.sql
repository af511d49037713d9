-- The installations of the unit (not of types 4283 to 4286): a record per
-- installation, method, processed code and the code produced from its parts,
-- ordered by installation.
SELECT x."plant_id", pl."name" AS plant_name, pt."name" AS plant_type, pl."capacity", x.dis_id, dm."symbol" AS d_symbol,
  x.rec_id, rm."symbol" AS r_symbol, x.wsc_id, w."code" AS code1,
  IIF(CHAR_LENGTH(w."description") > 80, SUBSTRING(w."description" FROM 1 FOR 80) || '...', w."description") AS desc1,
  x.mass1, x.dry_mass1, y.code2, y.desc2, y.mass2, y.dry_mass2
FROM (SELECT e."plant_id", e.rec_id, e.dis_id, e.wsc_id, SUM(COALESCE(e."manage_mass", 0)) AS mass1,
    SUM(COALESCE(e."dry_manage_mass", 0)) AS dry_mass1
  FROM (SELECT ke."plant_id", IIF(ke."type" = 4, ke."recycling_method_id", NULL) AS rec_id,
      IIF(ke."type" = 3, ke."disposal_method_id", NULL) AS dis_id, k."wastecode_id" AS wsc_id, ke."part_nr_id",
      ke."manage_mass", ke."dry_manage_mass"
      FROM "keo_element" ke
    JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
    JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    JOIN "wastecode" w ON w."id" = k."wastecode_id"
      JOIN "plant" pl ON pl."id" = ke."plant_id" AND (pl."plant_type_id" IS NULL OR pl."plant_type_id" NOT BETWEEN 4283 AND 4286)
    WHERE ke."deleted" = 0 AND ke."type" IN (3, 4) AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)) e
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
    FROM (SELECT DISTINCT e."plant_id", e.rec_id, e.dis_id, e.wsc_id, e."part_nr_id" FROM (SELECT ke."plant_id", IIF(ke."type" = 4, ke."recycling_method_id", NULL) AS rec_id,
      IIF(ke."type" = 3, ke."disposal_method_id", NULL) AS dis_id, k."wastecode_id" AS wsc_id, ke."part_nr_id",
      ke."manage_mass", ke."dry_manage_mass"
      FROM "keo_element" ke
    JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
    JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    JOIN "wastecode" w ON w."id" = k."wastecode_id"
      JOIN "plant" pl ON pl."id" = ke."plant_id" AND (pl."plant_type_id" IS NULL OR pl."plant_type_id" NOT BETWEEN 4283 AND 4286)
    WHERE ke."deleted" = 0 AND ke."type" IN (3, 4) AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)) e
      WHERE e."part_nr_id" IS NOT NULL) g
      JOIN "keo_element" pr ON pr."part_nr_id" = g."part_nr_id" AND pr."type" = 1 AND pr."deleted" = 0
      JOIN "keo" pk ON pk."id" = pr."keo_id" AND pk."deleted" = 0
      JOIN "wastecode" pw ON pw."id" = pk."wastecode_id"
    GROUP BY 1, 2, 3, 4, 5, 6) y
    ON y."plant_id" = x."plant_id" AND y.wsc_id = x.wsc_id AND y.rec_id IS NOT DISTINCT FROM x.rec_id
      AND y.dis_id IS NOT DISTINCT FROM x.dis_id
ORDER BY x."plant_id", x.dis_id NULLS FIRST, x.rec_id NULLS FIRST, w."code", y.code2
