-- The KEKOS entries of the annual summary report, which its
-- queries read in place of ZZ_KEKOS_ENTRIES: the live entries of the live cards of the
-- period (:period_id) with the card's code ("card_wastecode_id"); "in_unit" 1 for those of the company's
-- (:company_id) departments in the unit (:adm_type, :adm_id).
SELECT se.*, kk."wastecode_id" AS card_wastecode_id, IIF((:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id
      OR :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id), 1, 0) AS in_unit
FROM "kekos_element" se
  JOIN "kekos" kk ON kk."id" = se."kekos_id" AND kk."deleted" = 0 AND kk."period_id" = :period_id
  JOIN "department" d ON d."id" = kk."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
WHERE se."deleted" = 0
