-- Activities of a KEP card from its own entries: vehicles are always taken
-- in; production is minus the number of its live entries of waste produced.
SELECT -1 AS collect, 0 AS recycle, 0 AS dispose,
  (SELECT -COUNT(*) FROM "kep_managed" m WHERE m."kep_id" = :kep_id AND m."deleted" = 0 AND m."type" = 4)
    AS produce
FROM RDB$DATABASE
