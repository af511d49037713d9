-- The sludge applied on the holder's own account (purposes 1, 4, 5 before
-- 2015, 1, 2, 3 after) on the live cards of the department (:dep_id) and
-- period (:period_id), by holder, parcel and purpose.
SELECT SUM(e."manage_mass") AS manage_mass, SUM(e."dry_manage_mass") AS dry_manage_mass, s."soil_number",
  s."soil_geodetic", v."name" AS voivodship_id, p."name" AS poviat_id, m."name" AS commune_id, s."area",
  e."contrahent_id", e."soil_id", e."purpose",
  COALESCE(c."street", '') || ' ' || COALESCE(c."house_nr", '') || ' ' || COALESCE(c."flat_nr", '') || ' ' ||
    COALESCE(c."postal_code", '') || ' ' || COALESCE(c."city", '') AS adress,
  c."longname",
  CASE s."soil_type" WHEN 0 THEN 'lekka' WHEN 1 THEN 'średnia' WHEN 2 THEN 'ciężka' ELSE '' END AS soil_type
FROM "kekos_element" e
  JOIN "kekos" k ON k."id" = e."kekos_id"
  LEFT JOIN "contrahent" c ON c."id" = e."contrahent_id"
  LEFT JOIN "soil" s ON s."id" = e."soil_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = s."voivodship_id"
  LEFT JOIN "adm_poviat" p ON p."id" = s."poviat_id"
  LEFT JOIN "adm_commune" m ON m."id" = s."commune_id"
WHERE k."department_id" = :dep_id AND k."period_id" = :period_id AND k."deleted" = 0 AND e."deleted" = 0
  AND e."type" = 2
  AND ((e."date" < DATE '2015-01-01' AND e."purpose" IN (1, 4, 5))
    OR (e."date" >= DATE '2015-01-01' AND e."purpose" IN (1, 2, 3)))
GROUP BY s."soil_number", s."soil_geodetic", v."name", p."name", m."name", s."area", e."contrahent_id",
  e."soil_id", e."purpose", c."street", c."house_nr", c."flat_nr", c."postal_code", c."city", c."longname",
  s."soil_type"
ORDER BY c."longname", s."soil_number", e."purpose"
