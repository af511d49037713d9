-- Table A of the printout: the live permits linked to the installations of the
-- area.
SELECT pd."plant_id", fd."sign", fd."create_date", fd."organization", fd."from_date", fd."expire_date"
FROM "fee_emission_tech_plant_to_dec" pd
  JOIN "fee_decision" fd ON fd."id" = pd."decision_id" AND fd."deleted" = 0
  JOIN "fee_emission_tech_plant" p ON p."id" = pd."plant_id"
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
WHERE p."company_id" = :company_id AND p."deleted" = 0 AND p."period_id" = :period_id
  AND p."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
ORDER BY pd."plant_id", fd."create_date", fd."id"
