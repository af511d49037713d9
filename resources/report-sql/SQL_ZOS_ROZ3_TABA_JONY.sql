-- The chlorides and sulphates in a wastewater record: the rate, the rate of the period (the variant
-- of the department's water authority: Gdańsk has its own) and the gross load, rate x mass / 1000
-- rounded to four places.
SELECT sb."id", sb."code", sb."description", ss."rate", f."fee",
  ROUND(ss."rate" * COALESCE(s."mass", 0) / 1000, 4) AS load,
  ROUND(ss."rate" * COALESCE(s."mass_no_decision", 0) / 1000, 4) AS load_no_decision
FROM "fee_emission_tech_sub_to_sludge" ss
  JOIN "fee_emission_tech_sub" sb ON sb."id" = ss."substance_id"
  JOIN "fee_sludge" s ON s."id" = ss."fee_sludge_id"
  LEFT JOIN "department" d ON d."id" = s."department_id"
  LEFT JOIN "fee_rzgw" r ON r."id" = d."rzgw_id"
  LEFT JOIN "fee_sludge_fees" f ON f."fee_substance_id" = sb."id" AND f."period_id" = s."period_id"
    AND COALESCE(f."other", 0) = IIF(TRIM(r."other") IN ('-1', '1'), 1, 0)
WHERE ss."fee_sludge_id" = :sludge_id AND ss."deleted" = 0 AND sb."id" = 93853
ORDER BY sb."id"
