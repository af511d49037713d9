-- Section 5 A: recovery in installations per code and R process: KEO entries
-- of type 4, KEZSEiE collected entries of type 4 and managed entries of type 6,
-- and the KEP entries of types 4 and 7 dated within the period (produced plus
-- parts mass, with the vehicle's R process, else the card's).
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry, COALESCE(e.sym, mt."symbol") AS symbol,
  SUM(COALESCE(e.mass, 0)) AS mass, SUM(COALESCE(e.dry_mass, 0)) AS dry_mass
FROM (
  SELECT k."wastecode_id" AS wsc_id, ke."manage_mass" AS mass, ke."dry_manage_mass" AS dry_mass, ke."recycling_method_id" AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "keo_element" ke
    JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
    JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    WHERE ke."deleted" = 0 AND ke."type" = 4 AND COALESCE(ke."method_type", 0) = 0
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
  UNION ALL
  SELECT z."wastecode_id" AS wsc_id, zc."mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, zc."recycling_method_id" AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "kezseie_collected" zc
    JOIN "kezseie" z ON z."id" = zc."kezseie_id" AND z."deleted" = 0 AND z."period_id" = :period_id
    JOIN "department" d ON d."id" = z."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    WHERE zc."deleted" = 0 AND zc."type" = 4 AND COALESCE(zc."method_type", 0) = 0
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
  UNION ALL
  SELECT COALESCE(zm."wastecode_id", z."wastecode_id") AS wsc_id, zm."managed_mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, zm."recycling_method_id" AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "kezseie_managed" zm
    JOIN "kezseie" z ON z."id" = zm."kezseie_id" AND z."deleted" = 0 AND z."period_id" = :period_id
    JOIN "department" d ON d."id" = z."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    WHERE zm."deleted" = 0 AND zm."type" = 6 AND COALESCE(zm."method_type", 0) = 0
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
  UNION ALL
  SELECT COALESCE(m."wastecode_id", kp."wastecode_id") AS wsc_id, COALESCE(m."produced_mass", 0) + COALESCE(m."parts_mass", 0) AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, COALESCE(c."recycling_method_id", kp."recycling_method_id") AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "kep_managed" m
    JOIN "kep" kp ON kp."id" = m."kep_id" AND kp."deleted" = 0
    JOIN "department" d ON d."id" = kp."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    LEFT JOIN "car" c ON c."id" = m."car_id"
    WHERE m."deleted" = 0 AND m."date" BETWEEN :date_from AND :date_to AND m."type" IN (4, 7)
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
) e
  JOIN "wastecode" w ON w."id" = e.wsc_id
  LEFT JOIN "recycling_method" mt ON mt."id" = e.method_id
GROUP BY w."code", w."description", w."dangerous", w."dry_mass", COALESCE(e.sym, mt."symbol")
ORDER BY w."code", 5
