-- The properties liquid waste was received from in the quarter (:data_from to
-- :data_to) on the live cards of the department (:department_id), commune
-- (:commune_id) and period (:period_id), by address.
SELECT SUM(e."mass") AS mass, c."longname", c."street", c."house_nr",
  IIF(TRIM(COALESCE(c."flat_nr", '')) = '', '', '/' || TRIM(c."flat_nr")) AS flat_nr, c."postal_code", c."city"
FROM "ozb_element" e
  JOIN "ozb" o ON o."id" = e."ozb_id"
  LEFT JOIN "contrahent" c ON c."id" = e."contrahent_id"
WHERE o."department_id" = :department_id AND o."commune_id" = :commune_id AND o."period_id" = :period_id
  AND o."deleted" = 0 AND e."deleted" = 0 AND e."date" >= :data_from AND e."date" <= :data_to AND e."type" = 0
GROUP BY c."id", c."longname", c."street", c."house_nr", c."flat_nr", c."postal_code", c."city"
ORDER BY c."postal_code", c."street", c."house_nr", c."flat_nr", c."longname"
