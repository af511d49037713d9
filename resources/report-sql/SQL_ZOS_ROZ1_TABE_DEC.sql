-- Table E: the live farms of the area with data in the period, their place
-- and permit.
SELECT p."id", p."name",
  TRIM(COALESCE(d."street", '') || ' ' || COALESCE(d."house_nr", '')) || ', ' ||
  TRIM(COALESCE(d."postal_code", '') || ' ' || COALESCE(d."city", '')) AS address,
  fd."sign", fd."create_date", fd."organization", fd."from_date", fd."expire_date", p."decision_required"
FROM "fee_poultry" p
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
  LEFT JOIN "fee_decision" fd ON fd."id" = p."fee_decision_id" AND fd."deleted" = 0
WHERE p."company_id" = :company_id AND p."deleted" = 0 AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
  AND EXISTS (SELECT 1 FROM "fee_poultry_data" pd WHERE pd."poultry_id" = p."id" AND pd."deleted" = 0
    AND pd."period_id" = :period_id AND pd."semester" = :semester)
ORDER BY p."id"
