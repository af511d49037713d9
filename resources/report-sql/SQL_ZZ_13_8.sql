-- Section 3: communal waste collected (entries of type 10) per served commune
-- and code; mass1 the part from households.
SELECT m."name", ci."id" AS cm_id1, w."id" AS wscid1, ci."other_nr", ci."household_nr", w."code", w."description",
  w."dangerous", w."dry_mass" AS show_dry, SUM(COALESCE(ke."community_mass", 0)) AS mass0,
  SUM(COALESCE(ke."dry_community_mass", 0)) AS dry_mass0,
  SUM(IIF(COALESCE(ke."commune_type", 0) = 0, COALESCE(ke."community_mass", 0), 0)) AS mass1,
  SUM(IIF(COALESCE(ke."commune_type", 0) = 0, COALESCE(ke."dry_community_mass", 0), 0)) AS dry_mass1
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "wastecode" w ON w."id" = k."wastecode_id"
  JOIN "commune_info" ci ON ci."department_id" = d."id" AND ci."commune_id" = ke."commune_id" AND ci."deleted" = 0
  LEFT JOIN "adm_commune" m ON m."id" = ci."commune_id"
WHERE ke."deleted" = 0 AND ke."type" = 10 AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
GROUP BY m."name", ci."id", w."id", ci."other_nr", ci."household_nr", w."code", w."description", w."dangerous",
  w."dry_mass"
ORDER BY m."name", ci."id", w."code"
