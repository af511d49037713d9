-- The collection points of the 2018 WEEE report: the company's (:company_id)
-- live departments marked for the report, active in :date_from to :date_to,
-- with their voivodship, poviat and commune names.
SELECT d."id", d."name", d."longname", d."street", d."house_nr", d."flat_nr", d."postal_code", d."city",
  v."name" AS v_name, pv."name" AS p_name, m."name" AS c_name
FROM "department" d
  LEFT JOIN "adm_voivodship" v ON v."id" = d."voivodship_id"
  LEFT JOIN "adm_poviat" pv ON pv."id" = d."poviat_id"
  LEFT JOIN "adm_commune" m ON m."id" = d."commune_id"
WHERE d."company_id" = :company_id AND d."deleted" = 0 AND d."zseie_report" = -1
  AND (d."start_date" IS NULL OR d."start_date" <= :date_to)
  AND (d."end_date" IS NULL OR d."end_date" >= :date_from)
ORDER BY d."id"
