-- Table B of section II: the water points of surface water (source types 1 and 2)
-- of the area with their address and the quantities taken; the RTF form
-- walks them with NextRoz2Dec(id).
SELECT w."id", w."name", w."source_type", w."treatment_factor",
  TRIM(COALESCE(w."street", '') || ' ' || COALESCE(w."house_nr", '')) AS address1,
  TRIM(COALESCE(w."postal_code", '') || ' ' || COALESCE(w."city", '')) AS address2,
  w."mass", w."mass_no_decision", w."mass1", w."mass2", w."mass3", w."mass4",
  w."mass_nd1", w."mass_nd2", w."mass_nd3", w."mass_nd4", w."buy_mass", w."sell_mass"
FROM "fee_watersource" w
  JOIN "department" d ON d."id" = w."department_id" AND d."deleted" = 0
WHERE w."company_id" = :company_id AND w."deleted" = 0 AND w."period_id" = :period_id
  AND w."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id) AND w."source_type" IN (1, 2)
ORDER BY w."id"
