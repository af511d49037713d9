-- The waste of a stored communal report (2018 form) handed over in its
-- half-year, summed per installation, code and method: the elements that name
-- how the waste was managed, all of them when the report shows its collectors
-- or the element carries processing information. The BDO form adds the
-- installations' BDO numbers.
-- Not biodegradable ("bio" 0) and biodegradable (-1) in one read of the
-- lines, summed by their ids with the texts joined to the sums, unsorted: the
-- print routine sums the rows of the same texts and sorts them by code,
-- installation and method (the engine sorted the rows with their long
-- texts), each "bio" into its own table.
SELECT COALESCE(cp."name", pl."name", g."plant_name", ct."longname") AS plant_name,
  TRIM(COALESCE(COALESCE(pd."street", ct."street"), '') || ' ' || COALESCE(COALESCE(pd."house_nr", ct."house_nr"), '') || ' ' ||
    COALESCE(COALESCE(pd."postal_code", ct."postal_code"), '') || ' ' || COALESCE(COALESCE(pd."city", ct."city"), '')) AS plant_address,
  COALESCE(g."contrahent_plant_id", -g."plant_id", 0) AS plant_id, g."wastecode_id", w."code", w."description",
  g."mass", COALESCE(rm."symbol", dm."symbol") AS processing_symbol,
  COALESCE(g."recycling_method_id", -g."disposal_method_id") AS processing_symbol_id,
  COALESCE(ct."bdo_number", '') AS "mpd", COALESCE(ct."bdo_number", '') AS plant_bdo, g."bio"
FROM (SELECT e."contrahent_plant_id", e."plant_id", e."plant_name", e."contrahent_id", e."wastecode_id",
    e."recycling_method_id", e."disposal_method_id", e."bio", SUM(e."mass") AS "mass"
  FROM "communal_report_element" e
    JOIN "communal_report" cr ON cr."id" = e."communal_report_id"
  WHERE e."communal_report_id" = :communal_report_id AND e."deleted" + 0 = 0 AND e."type" = 1 AND e."bio" IN (0, -1)
    AND (e."manage_type" > 0 OR cr."show_collectors" = -1 OR e."has_processing_info" = -1)
  GROUP BY 1, 2, 3, 4, 5, 6, 7, 8) g
  LEFT JOIN "wastecode" w ON w."id" = g."wastecode_id"
  LEFT JOIN "contrahent" ct ON ct."id" = g."contrahent_id"
  LEFT JOIN "contrahent_plant" cp ON cp."id" = g."contrahent_plant_id"
  LEFT JOIN "plant" pl ON pl."id" = g."plant_id"
  LEFT JOIN "department" pd ON pd."id" = pl."department_id"
  LEFT JOIN "recycling_method" rm ON rm."id" = g."recycling_method_id"
  LEFT JOIN "disposal_method" dm ON dm."id" = g."disposal_method_id"
