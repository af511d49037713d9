-- The indicator substances of the company's wastewater records of the period:
-- their names for section III's table A.
SELECT s."id", s."description"
FROM "fee_emission_tech_sub" s
WHERE s."id" IN (SELECT r."substance_id" FROM "fee_emission_tech_sub_to_sludge" r
    JOIN "fee_sludge" f ON f."id" = r."fee_sludge_id"
  WHERE f."company_id" = :company_id AND f."period_id" = :period_id AND f."semester" = :semester
    AND f."deleted" = 0 AND r."deleted" = 0)
