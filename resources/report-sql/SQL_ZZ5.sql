-- The company's (:company_id) live departments in the unit (:adm_type,
-- :adm_id) active in the period (:date_from to :date_to).
SELECT d."city", d."postal_code", d."street", d."house_nr", d."flat_nr", m."name" AS c_name
FROM "department" d
  LEFT JOIN "adm_commune" m ON m."id" = d."commune_id"
WHERE d."company_id" = :company_id AND d."deleted" = 0 AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
  AND (d."start_date" IS NULL OR d."start_date" <= :date_to) AND (d."end_date" IS NULL OR d."end_date" >= :date_from)
ORDER BY d."id"
