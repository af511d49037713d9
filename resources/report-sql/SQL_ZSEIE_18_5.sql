-- The processing plants of the 2018 WEEE report: the company's (:company_id)
-- live departments marked as processing equipment, with their area names.
SELECT d."id", d."name", d."longname", d."street", d."house_nr", d."flat_nr", d."postal_code", d."city",
  v."name" AS v_name, pv."name" AS p_name, m."name" AS c_name
FROM "department" d
  LEFT JOIN "adm_voivodship" v ON v."id" = d."voivodship_id"
  LEFT JOIN "adm_poviat" pv ON pv."id" = d."poviat_id"
  LEFT JOIN "adm_commune" m ON m."id" = d."commune_id"
WHERE d."company_id" = :company_id AND d."deleted" = 0 AND d."zseie_processing" = -1
ORDER BY d."id"
