-- The live sources of an installation; the RTF form walks them with
-- NextSource(id).
SELECT s."id", s."name", s."entity", s."mass", s."mass_no_decision", s."fuel_type", s."combustion"
FROM "fee_emission_tech_sources" s
WHERE s."fee_emission_tech_plant_id" = :plant_id AND s."deleted" = 0
ORDER BY s."id"
