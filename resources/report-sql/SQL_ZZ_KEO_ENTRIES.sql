-- The KEO entries of the annual summary report, which its
-- queries read in place of ZZ_KEO_ENTRIES: the live entries of the live cards of the
-- period (:period_id) with the card's code ("card_wastecode_id") and kind;
-- "pgo_in_unit" 1 for production on service whose place is in the unit; "in_unit" 1 for those of the company's
-- (:company_id) departments in the unit (:adm_type, :adm_id).
SELECT ke.*, k."wastecode_id" AS card_wastecode_id, k."department_id" AS card_department_id, k."communal" AS card_communal,
  k."communal_keo_type" AS card_communal_keo_type, IIF((:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id
      OR :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id), 1, 0) AS in_unit,
  IIF(:adm_type = 0 AND ke."pgo_voivodship_id" = :adm_id OR :adm_type = 1 AND ke."pgo_poviat_id" = :adm_id
      OR :adm_type = 2 AND ke."pgo_commune_id" = :adm_id, 1, 0) AS pgo_in_unit
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
WHERE ke."deleted" = 0
