-- Activities of a KEO card from its own live entries: minus the number of
-- entries of each kind.
SELECT -SUM(IIF(ke."type" = 1, 1, 0)) AS produce,
  -SUM(IIF(ke."type" IN (2, 6, 9, 11, 12, 15), 1, 0)) AS collect,
  -SUM(IIF(ke."type" = 4 OR (ke."type" = 16 AND ce."method_type" = 0), 1, 0)) AS recycle,
  -SUM(IIF(ke."type" = 3 OR (ke."type" = 16 AND ce."method_type" = 1), 1, 0)) AS dispose,
  -SUM(IIF(ke."type" = 10, 1, 0)) AS community
FROM "keo_element" ke
  LEFT JOIN "communal_element" ce ON ce."keo_element_id" = ke."id" AND ke."type" = 16
WHERE ke."keo_id" = :keo_id AND ke."deleted" = 0
