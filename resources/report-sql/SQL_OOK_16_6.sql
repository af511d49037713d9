-- The sorting residues of a stored communal report (2016 form) sent to
-- landfill, per installation: from selectively collected and from mixed waste.
SELECT COALESCE(cp."name", pl."name") AS plant_name, COALESCE(t."contrahent_plant_id", -t."plant_id", 0) AS plant_id,
  TRIM(COALESCE(pd."street", '') || ' ' || COALESCE(pd."house_nr", '') || ' ' || COALESCE(pd."postal_code", '') || ' ' ||
    COALESCE(pd."city", '')) AS address,
  COALESCE(SUM(t."selective_mass"), 0) AS selective_mass, COALESCE(SUM(t."mixed_mass"), 0) AS mixed_mass,
  MAX(t."landfill") AS "landfill"
FROM "communal_report_sorting_rest" t
  LEFT JOIN "contrahent_plant" cp ON cp."id" = t."contrahent_plant_id"
  LEFT JOIN "plant" pl ON pl."id" = t."plant_id"
  LEFT JOIN "department" pd ON pd."id" = pl."department_id"
WHERE t."communal_report_id" = :communal_report_id AND t."deleted" = 0
GROUP BY 1, 2, 3
ORDER BY 1
