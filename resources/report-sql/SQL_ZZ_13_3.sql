-- The kinds of activity of a department (:department_id) from its live
-- entries of the period (:period_id): minus the number of entries of a kind.
SELECT -COALESCE(SUM(IIF(ke."type" = 1, 1, 0)), 0) AS produce,
  -COALESCE(SUM(IIF(ke."type" IN (2, 6, 9, 11, 12, 15), 1, 0)), 0) AS collect,
  -COALESCE(SUM(IIF(ke."type" = 4 OR (ke."type" = 16 AND ce."method_type" = 0), 1, 0)), 0) AS recycle,
  -COALESCE(SUM(IIF(ke."type" = 3 OR (ke."type" = 16 AND ce."method_type" = 1), 1, 0)), 0) AS dispose,
  -COALESCE(SUM(IIF(ke."type" = 10, 1, 0)), 0) AS community
FROM "keo" k
  JOIN "keo_element" ke ON ke."keo_id" = k."id" AND ke."deleted" = 0
  LEFT JOIN "communal_element" ce ON ce."keo_element_id" = ke."id" AND ke."type" = 16 AND ce."deleted" = 0
WHERE k."department_id" = :department_id AND k."period_id" = :period_id AND k."deleted" = 0
