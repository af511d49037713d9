-- Petrol handling: the fees of the live places of the company's live
-- departments in the area.
SELECT SUM(fd."fee") AS charge
FROM "fee_fuel_handling_data" fd
  JOIN "fee_fuel_handling_place" p ON p."id" = fd."place_id" AND p."deleted" = 0
  JOIN "department" d ON d."id" = p."department_id" AND d."deleted" = 0
WHERE p."company_id" = :company_id AND fd."deleted" = 0 AND fd."period_id" = :period_id
  AND fd."semester" = :semester
  AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
