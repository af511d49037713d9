-- All the communal waste handed over in the period.
SELECT COALESCE(SUM(el.mass), 0) AS "all_mass"
FROM el
