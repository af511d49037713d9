-- Section 3: communal waste collected (entries of type 10) per served commune
-- and code; mass1 the part from households.
SELECT m."name", ci."id" AS cm_id1, w."id" AS wscid1, ci."other_nr", ci."household_nr", w."code", w."description",
  w."dangerous", w."dry_mass" AS show_dry, SUM(COALESCE(e."community_mass", 0)) AS mass0,
  SUM(COALESCE(e."dry_community_mass", 0)) AS dry_mass0,
  SUM(IIF(COALESCE(e."commune_type", 0) = 0, COALESCE(e."community_mass", 0), 0)) AS mass1,
  SUM(IIF(COALESCE(e."commune_type", 0) = 0, COALESCE(e."dry_community_mass", 0), 0)) AS dry_mass1
FROM (ZZ_KEO_ENTRIES) e
  JOIN "wastecode" w ON w."id" = e.card_wastecode_id
  JOIN "commune_info" ci ON ci."department_id" = e.card_department_id AND ci."commune_id" = e."commune_id"
    AND ci."deleted" = 0
  LEFT JOIN "adm_commune" m ON m."id" = ci."commune_id"
WHERE e.in_unit = 1 AND e."type" = 10
GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9
ORDER BY 1, 2, 6
