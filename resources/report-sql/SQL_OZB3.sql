-- The liquid waste of the quarter (:data_from to :data_to) on the live cards
-- of the department (:department_id), commune (:commune_id) and period
-- (:period_id): received (type 0) and handed over (type 1) by kind and, for
-- a hand-over, by the discharge station it went to.
SELECT c."id" AS contrahent_id, e."type", e."kind", SUM(e."mass") AS mass,
  IIF(e."kind" = 0, 'Y', '') AS kind0, IIF(e."kind" = 1, 'Y', '') AS kind1, IIF(e."kind" = 2, 'Y', '') AS kind2,
  c."longname", c."street", c."house_nr",
  IIF(TRIM(COALESCE(c."flat_nr", '')) = '', '', '/' || TRIM(c."flat_nr")) AS flat_nr, c."postal_code", c."city"
FROM "ozb_element" e
  JOIN "ozb" o ON o."id" = e."ozb_id"
  LEFT JOIN "contrahent" c ON c."id" = e."contrahent_id" AND e."type" <> 0
WHERE o."department_id" = :department_id AND o."commune_id" = :commune_id AND o."period_id" = :period_id
  AND o."deleted" = 0 AND e."deleted" = 0 AND e."date" >= :data_from AND e."date" <= :data_to
GROUP BY c."id", e."type", e."kind", c."longname", c."street", c."house_nr", c."flat_nr", c."postal_code", c."city"
ORDER BY e."type", e."kind", c."longname", c."id"
