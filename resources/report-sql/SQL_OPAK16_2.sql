-- The packaging card entries of the company's live departments (:company_id)
-- in the year (:period_id), in Mg: entries produced (:osop 1), brought from
-- abroad (2) or taken abroad (3: types 4 and 5); of the single-material cards
-- of one material (:card_type 1 to 6), of the metals (23), every card of
-- material 8 (8), every multi-material card (7) or all (100). A sum above 0
-- below 0.001 Mg is 0.001, so that a few hundred grams are not printed as 0.
-- "mass_unlimited" is the mass over the content limits (the entries'
-- "mass_element"), "mass_element" the highest content in mg/kg (their
-- "mass_unlimited").
SELECT CASE WHEN x."s" > 0 AND x."s" < 0.001 THEN 0.001 ELSE x."s" END AS "mass_single",
  CASE WHEN x."m" > 0 AND x."m" < 0.001 THEN 0.001 ELSE x."m" END AS "mass_multi",
  CASE WHEN x."a" > 0 AND x."a" < 0.001 THEN 0.001 ELSE x."a" END AS "mass",
  CASE WHEN x."o" > 0 AND x."o" < 0.001 THEN 0.001 ELSE x."o" END AS "mass_unlimited",
  x."h" AS "mass_element"
FROM (SELECT COALESCE(SUM(e."mass_single"), 0) / 1000 AS "s", COALESCE(SUM(e."mass_multi"), 0) / 1000 AS "m",
    COALESCE(SUM(e."mass"), 0) / 1000 AS "a", COALESCE(SUM(e."mass_element"), 0) / 1000 AS "o",
    COALESCE(MAX(e."mass_unlimited"), 0) AS "h"
  FROM "pack_card_element" e
    JOIN "pack_card" c ON c."id" = e."pack_card_id" AND c."deleted" = 0 AND c."period_id" = :period_id
    JOIN "department" d ON d."id" = c."department_id" AND d."company_id" = :company_id AND d."deleted" = 0
  WHERE e."deleted" = 0
    AND ((CAST(:osop AS INTEGER) = 3 AND e."type" IN (4, 5))
      OR (CAST(:osop AS INTEGER) IN (1, 2) AND e."type" = CAST(:osop AS INTEGER)))
    AND ((CAST(:card_type AS INTEGER) BETWEEN 1 AND 6 AND c."type" IN (0, 2)
        AND c."pack_card_type_id" = CAST(:card_type AS INTEGER))
      OR (CAST(:card_type AS INTEGER) = 23 AND c."type" IN (0, 2) AND c."pack_card_type_id" IN (2, 3))
      OR (CAST(:card_type AS INTEGER) = 8 AND c."pack_card_type_id" = 8)
      OR (CAST(:card_type AS INTEGER) = 7 AND c."type" IN (1, 3))
      OR CAST(:card_type AS INTEGER) = 100)) x
