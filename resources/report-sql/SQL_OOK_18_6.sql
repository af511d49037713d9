-- The sorting residues of the mixed communal waste of a stored communal report
-- sent to landfill, per installation and code.
SELECT COALESCE(cp."name", pl."name") AS plant_name,
  TRIM(COALESCE(pd."street", '') || ' ' || COALESCE(pd."house_nr", '') || ' ' || COALESCE(pd."postal_code", '') || ' ' ||
    COALESCE(pd."city", '')) AS plant_address,
  w."code", t."mixed_small", t."at4", t."mixed_big", t."mixed_mass", t."landfill"
FROM "communal_report_sorting_rest" t
  LEFT JOIN "wastecode" w ON w."id" = t."wastecode_id"
  LEFT JOIN "contrahent_plant" cp ON cp."id" = t."contrahent_plant_id"
  LEFT JOIN "plant" pl ON pl."id" = t."plant_id"
  LEFT JOIN "department" pd ON pd."id" = pl."department_id"
WHERE t."communal_report_id" = :communal_report_id AND t."deleted" + 0 = 0 AND t."source_type" = 2
ORDER BY 1, w."code"
