-- Whether the catalogue marks any code as packaging waste and as construction
-- waste of the communal recycling levels (the levels need the marks).
SELECT
  IIF(EXISTS(SELECT 1 FROM "wastecode" w WHERE w."package_waste_2016" = -1), 1, 0) AS packaging,
  IIF(EXISTS(SELECT 1 FROM "wastecode" w WHERE w."construction_waste_2016" = -1), 1, 0) AS construction
FROM RDB$DATABASE
