-- The sorting residues of the selectively collected waste of a collection
-- point's report (2016 form) sent to landfill, per installation, at the
-- address of the report's department.
SELECT COALESCE(cp."name", pl."name") AS plant_name,
  TRIM(COALESCE(d."street", '') || ' ' || COALESCE(d."house_nr", '') || ' ' || COALESCE(d."postal_code", '') || ' ' ||
    COALESCE(d."city", '')) AS address,
  COALESCE(SUM(t."selective_mass"), 0) AS selective_mass, MAX(t."landfill") AS "landfill"
FROM "communal_report_sorting_rest" t
  JOIN "communal_report" cr ON cr."id" = t."communal_report_id"
  LEFT JOIN "department" d ON d."id" = cr."department_id"
  LEFT JOIN "contrahent_plant" cp ON cp."id" = t."contrahent_plant_id"
  LEFT JOIN "plant" pl ON pl."id" = t."plant_id"
WHERE t."communal_report_id" = :communal_report_id AND t."deleted" = 0
GROUP BY 1, 2
ORDER BY 1
