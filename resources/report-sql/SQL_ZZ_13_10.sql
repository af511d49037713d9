-- Section 2: waste produced per code: the unit's produced KEO entries not made
-- on service, and those made on service whose place of production is the unit
-- (these only when the report does not split them by commune); the vehicles'
-- waste of the KEP cards dated within the period and the waste of WEEE
-- processing (no dry mass); the sludge produced of the KEKOS cards.
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry,
  SUM(COALESCE(e.mass, 0)) AS mass, SUM(COALESCE(e.dry_mass, 0)) AS dry_mass
FROM (
  SELECT k."wastecode_id" AS wsc_id, ke."produced_mass" AS mass, ke."dry_produced_mass" AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "keo_element" ke
    JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
    JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    WHERE ke."deleted" = 0 AND ke."type" = 1
      AND (COALESCE(ke."produced_type", 0) <> 2 AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
      OR ke."produced_type" = 2 AND :split_produced_by_communes = 0 AND (:adm_type = 0 AND ke."pgo_voivodship_id" = :adm_id OR :adm_type = 1 AND ke."pgo_poviat_id" = :adm_id OR
      :adm_type = 2 AND ke."pgo_commune_id" = :adm_id))
  UNION ALL
  SELECT COALESCE(m."wastecode_id", kp."wastecode_id") AS wsc_id, m."produced_mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "kep_managed" m
    JOIN "kep" kp ON kp."id" = m."kep_id" AND kp."deleted" = 0
    JOIN "department" d ON d."id" = kp."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    LEFT JOIN "car" c ON c."id" = m."car_id"
    WHERE m."deleted" = 0 AND m."date" BETWEEN :date_from AND :date_to AND m."type" = 4
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
  UNION ALL
  SELECT COALESCE(zm."wastecode_id", z."wastecode_id") AS wsc_id, zm."produced_mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "kezseie_managed" zm
    JOIN "kezseie" z ON z."id" = zm."kezseie_id" AND z."deleted" = 0 AND z."period_id" = :period_id
    JOIN "department" d ON d."id" = z."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    WHERE zm."deleted" = 0 AND zm."type" = 5
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
  UNION ALL
  SELECT kk."wastecode_id" AS wsc_id, se."produced_mass" AS mass, se."dry_produced_mass" AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "kekos_element" se
    JOIN "kekos" kk ON kk."id" = se."kekos_id" AND kk."deleted" = 0 AND kk."period_id" = :period_id
    JOIN "department" d ON d."id" = kk."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    WHERE se."deleted" = 0 AND se."type" = 1
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
) e
  JOIN "wastecode" w ON w."id" = e.wsc_id
GROUP BY w."code", w."description", w."dangerous", w."dry_mass"
ORDER BY w."code"
