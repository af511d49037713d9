-- Section 4: waste collected per code: received KEO entries (2, 6, 9, 11, 12)
-- for collecting, those of selective collection points with :show_pszok = -1,
-- moves between departments with :show_moved_waste = -1, WEEE moves, and the
-- equipment the KEZSEiE cards collected.
SELECT w."code", w."description", w."dangerous", w."dry_mass" AS show_dry,
  SUM(COALESCE(e.mass, 0)) AS mass, SUM(COALESCE(e.dry_mass, 0)) AS dry_mass
FROM (
  SELECT k."wastecode_id" AS wsc_id, ke."received_mass" AS mass, ke."dry_received_mass" AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "keo_element" ke
    JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
    JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    WHERE ke."deleted" = 0 AND (ke."type" IN (2, 6, 9, 11, 12) AND COALESCE(ke."purpose", 0) = 0 AND COALESCE(k."communal", 0) = 0
      OR ke."type" IN (2, 6, 9, 11, 12) AND :show_pszok = -1 AND COALESCE(k."communal", 0) <> 0
        AND k."communal_keo_type" = 1
      OR ke."type" = 15 AND (ke."commune_id" IS NOT NULL OR :show_moved_waste = -1))
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
  UNION ALL
  SELECT z."wastecode_id" AS wsc_id, zc."mass" AS mass, CAST(NULL AS DOUBLE PRECISION) AS dry_mass, CAST(NULL AS INTEGER) AS method_id, CAST(NULL AS INTEGER) AS decree_id,
    CAST(NULL AS VARCHAR(12)) AS sym, CAST(NULL AS VARCHAR(12)) AS lp_text
  FROM "kezseie_collected" zc
    JOIN "kezseie" z ON z."id" = zc."kezseie_id" AND z."deleted" = 0 AND z."period_id" = :period_id
    JOIN "department" d ON d."id" = z."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    WHERE zc."deleted" = 0 AND zc."type" IN (1, 2)
      AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
      :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
) e
  JOIN "wastecode" w ON w."id" = e.wsc_id
GROUP BY w."code", w."description", w."dangerous", w."dry_mass"
ORDER BY w."code"
