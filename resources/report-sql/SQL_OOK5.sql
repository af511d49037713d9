-- The mixed municipal waste (20 03 01) that is not biodegradable, of the
-- areas :type_0 and :type_1 (0 urban, 1 rural): all of it, landfilled, and
-- treated otherwise.
SELECT COALESCE(SUM(el.mass), 0) AS mass, COALESCE(SUM(IIF(el.landfill = -1, el.mass, 0)), 0) AS landfill_mass,
  COALESCE(SUM(IIF(el.landfill = 0, el.mass, 0)), 0) AS other_mass
FROM el
WHERE el."wastecode_id" = 4049 AND el.bio = 0 AND el."commune_type" IN (:type_0, :type_1)
