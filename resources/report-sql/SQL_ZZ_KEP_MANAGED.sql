-- The KEP entries of the annual summary report, which its
-- queries read in place of ZZ_KEP_MANAGED: the live entries of the live cards dated
-- within the period (:date_from to :date_to) with their code, else the card's
-- ("code_id"), and the vehicle's R process and installation, else the card's
-- ("r_method_id", "entry_plant_id"); "in_unit" 1 for those of the company's
-- (:company_id) departments in the unit (:adm_type, :adm_id).
SELECT m.*, COALESCE(m."wastecode_id", kp."wastecode_id") AS code_id,
  COALESCE(c."recycling_method_id", kp."recycling_method_id") AS r_method_id,
  COALESCE(m."plant_id", c."plant_id", kp."plant_id") AS entry_plant_id, IIF((:adm_type = 0 AND d."voivodship_id" = :adm_id OR :adm_type = 1 AND d."poviat_id" = :adm_id
      OR :adm_type = 2 AND d."commune_id" = :adm_id OR :adm_type = 3 AND d."id" = :adm_id), 1, 0) AS in_unit
FROM "kep_managed" m
  JOIN "kep" kp ON kp."id" = m."kep_id" AND kp."deleted" = 0
  JOIN "department" d ON d."id" = kp."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  LEFT JOIN "car" c ON c."id" = m."car_id"
WHERE m."deleted" = 0 AND m."date" BETWEEN :date_from AND :date_to
