-- The places of business of the annual summary report: the company's live
-- departments in the unit (:adm_type, :adm_id) active in the period; with
-- :dont_show_empty_departments = -1 only those with a live card of the period.
SELECT d."id", d."city", d."postal_code", d."street", d."house_nr", d."flat_nr", d."start_date", d."end_date",
  c."name" AS c_name, v."name" AS v_name
FROM "department" d
  LEFT JOIN "adm_commune" c ON c."id" = d."commune_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = d."voivodship_id"
WHERE d."company_id" = :company_id AND d."deleted" = 0 AND (:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id OR
    :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id)
  AND (d."start_date" IS NULL OR d."start_date" <= :date_to) AND (d."end_date" IS NULL OR d."end_date" >= :date_from)
  AND (:dont_show_empty_departments <> -1
    OR EXISTS (SELECT 1 FROM "keo" x WHERE x."department_id" = d."id" AND x."period_id" = :period_id AND x."deleted" = 0)
    OR EXISTS (SELECT 1 FROM "kep" x WHERE x."department_id" = d."id" AND x."period_id" = :period_id AND x."deleted" = 0)
    OR EXISTS (SELECT 1 FROM "kezseie" x WHERE x."department_id" = d."id" AND x."period_id" = :period_id
      AND x."deleted" = 0)
    OR EXISTS (SELECT 1 FROM "kekos" x WHERE x."department_id" = d."id" AND x."period_id" = :period_id
      AND x."deleted" = 0))
ORDER BY d."id"
