-- The waste a stored communal report (the collection point's 2016 form) handed over in its half-year
-- after storing it in an earlier one, per installation, method and the
-- half-year it was collected in.
-- An own installation is named without the department's address.
SELECT TRIM(COALESCE(cp."name", pl."name", e."plant_name", ct."longname", '') || ' ' ||
    COALESCE(ct."street", '') || ' ' || COALESCE(ct."house_nr", '') || ' ' ||
    COALESCE(ct."postal_code", '') || ' ' || COALESCE(ct."city", '')) AS plant_data,
  COALESCE(e."contrahent_plant_id", -e."plant_id", 0) AS plant_id, e."wastecode_id", w."code", w."description",
  SUM(e."mass") AS "mass", COALESCE(rm."symbol", dm."symbol") AS processing_symbol,
  COALESCE(e."recycling_method_id", -e."disposal_method_id") AS processing_symbol_id,
  IIF(e."stored_semester" = 0, 'I półrocze', 'II półrocze') AS stored_semester, sp."period_name"
FROM "communal_report_element" e
  LEFT JOIN "wastecode" w ON w."id" = e."wastecode_id"
  LEFT JOIN "contrahent" ct ON ct."id" = e."contrahent_id"
  LEFT JOIN "contrahent_plant" cp ON cp."id" = e."contrahent_plant_id"
  LEFT JOIN "plant" pl ON pl."id" = e."plant_id"
  LEFT JOIN "recycling_method" rm ON rm."id" = e."recycling_method_id"
  LEFT JOIN "disposal_method" dm ON dm."id" = e."disposal_method_id"
  LEFT JOIN "period" sp ON sp."id" = e."stored_period_id"
WHERE e."communal_report_id" = :communal_report_id AND e."deleted" = 0 AND e."type" = 2
GROUP BY 1, 2, 3, 4, 5, 7, 8, 9, 10
ORDER BY 3, 2, 8
