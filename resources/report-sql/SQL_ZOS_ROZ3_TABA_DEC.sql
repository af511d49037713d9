-- Table A of section III: the live permits of the area's wastewater records.
SELECT DISTINCT fd."id", fd."sign", fd."organization", fd."create_date", fd."from_date", fd."expire_date"
FROM "fee_sludge" s
  JOIN "department" d ON d."id" = s."department_id" AND d."deleted" = 0
  JOIN "fee_sludge_to_dec" sd ON sd."sludge_id" = s."id"
  JOIN "fee_decision" fd ON fd."id" = sd."decision_id" AND fd."deleted" = 0
WHERE s."company_id" = :company_id AND s."deleted" = 0 AND s."period_id" = :period_id
  AND s."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
ORDER BY fd."id"
