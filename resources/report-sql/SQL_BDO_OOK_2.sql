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
-- Who took the waste: the final receiver of a line with processing
-- information (its long name with its place's BDO number); waste handed to
-- the firm's own department the own long name with the department's BDO
-- number and address; a BDO place of business chosen its company's name
-- with the place's number; else the contractor.
SELECT CASE
    WHEN g."has_processing_info" = -1 THEN COALESCE(prp."name", pr."longname")
    WHEN g."manage_type" = 2 THEN 'odzysk poza instalacjami lub urządzeniami'
    WHEN g."manage_type" = 3 THEN 'przekazanie osobom fizycznym'
    WHEN g."contrahent_id" IS NULL AND g."department_id" IS NOT NULL AND g."manage_type" = 0
      THEN COALESCE(NULLIF(TRIM(od."longname"), ''), od."name")
    WHEN g."contrahent_id" IS NULL AND g."department_id" IS NOT NULL
      THEN TRIM(co."longname" || COALESCE(' ' || pl."name", ''))
    ELSE COALESCE(cp."name", pl."name", g."plant_name", ct."longname") END AS plant_name,
  CASE
    WHEN g."manage_type" IN (2, 3) THEN ''
    WHEN g."has_processing_info" = -1 THEN
      TRIM(COALESCE(COALESCE(prd."street", pr."street"), '') || ' ' || COALESCE(COALESCE(prd."house_nr", pr."house_nr"), '') || ' ' ||
        COALESCE(COALESCE(prd."postal_code", pr."postal_code"), '') || ' ' || COALESCE(COALESCE(prd."city", pr."city"), ''))
    WHEN g."contrahent_id" IS NULL AND g."department_id" IS NOT NULL THEN
      TRIM(COALESCE(od."street", '') || ' ' || COALESCE(od."house_nr", '') || ' ' || COALESCE(od."postal_code", '') || ' ' ||
        COALESCE(od."city", ''))
    ELSE TRIM(COALESCE(COALESCE(pd."street", ct."street"), '') || ' ' || COALESCE(COALESCE(pd."house_nr", ct."house_nr"), '') || ' ' ||
      COALESCE(COALESCE(pd."postal_code", ct."postal_code"), '') || ' ' || COALESCE(COALESCE(pd."city", ct."city"), '')) END AS plant_address,
  COALESCE(g."contrahent_plant_id", -g."plant_id", 0) AS plant_id, g."wastecode_id", w."code", w."description",
  g."mass", COALESCE(rm."symbol", dm."symbol") AS processing_symbol,
  COALESCE(g."recycling_method_id", -g."disposal_method_id") AS processing_symbol_id,
  CASE
    WHEN g."has_processing_info" = -1 THEN TRIM(COALESCE(pr."longname", '') || COALESCE(' ' || prd."bdo_number", ''))
    WHEN bdd."id" IS NOT NULL THEN TRIM(COALESCE(bc."name", '') || COALESCE(' ' || bdd."registration_number", ''))
    WHEN g."contrahent_id" IS NULL AND g."department_id" IS NOT NULL
      THEN TRIM(COALESCE(co."longname", '') || COALESCE(' ' || od."bdo_number", ''))
    ELSE COALESCE(ct."bdo_number", '') END AS "mpd",
  CASE
    WHEN g."has_processing_info" = -1 THEN COALESCE(prd."bdo_number", '')
    WHEN bdd."id" IS NOT NULL THEN COALESCE(bdd."registration_number", '')
    WHEN g."contrahent_id" IS NULL AND g."department_id" IS NOT NULL THEN COALESCE(od."bdo_number", '')
    ELSE COALESCE(ct."bdo_number", '') END AS plant_bdo,
  g."bio"
FROM (SELECT e."contrahent_plant_id", e."plant_id", e."plant_name", e."contrahent_id", e."department_id",
    e."processor_id", e."processor_dep_id", e."processor_plant_id", e."bdo_company_id", e."bdo_department_id", e."has_processing_info",
    e."manage_type", e."wastecode_id", e."recycling_method_id", e."disposal_method_id", e."bio", SUM(e."mass") AS "mass"
  FROM "communal_report_element" e
    JOIN "communal_report" cr ON cr."id" = e."communal_report_id"
  WHERE e."communal_report_id" = :communal_report_id AND e."deleted" + 0 = 0 AND e."type" = 1 AND e."bio" IN (0, -1)
    AND (e."manage_type" > 0 OR cr."show_collectors" = -1 OR e."has_processing_info" = -1)
  GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16) g
  LEFT JOIN "wastecode" w ON w."id" = g."wastecode_id"
  LEFT JOIN "contrahent" ct ON ct."id" = g."contrahent_id"
  LEFT JOIN "contrahent_plant" cp ON cp."id" = g."contrahent_plant_id"
  LEFT JOIN "plant" pl ON pl."id" = g."plant_id"
  LEFT JOIN "department" pd ON pd."id" = pl."department_id"
  LEFT JOIN "department" od ON od."id" = g."department_id"
  LEFT JOIN "company" co ON co."id" = od."company_id"
  LEFT JOIN "contrahent" pr ON pr."id" = g."processor_id"
  LEFT JOIN "contrah_dep" prd ON prd."id" = g."processor_dep_id"
  LEFT JOIN "contrahent_plant" prp ON prp."id" = g."processor_plant_id"
  LEFT JOIN "bdo_department" bdd ON bdd."id" = g."bdo_department_id"
  LEFT JOIN "bdo_company" bc ON bc."id" = g."bdo_company_id"
  LEFT JOIN "recycling_method" rm ON rm."id" = g."recycling_method_id"
  LEFT JOIN "disposal_method" dm ON dm."id" = g."disposal_method_id"
