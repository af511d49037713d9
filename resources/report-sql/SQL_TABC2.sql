-- The selectable boiler kinds, in the order of the rows of table C, and
-- whether each measures in megagrams (else in cubic metres).
SELECT "id", COALESCE("mg", 0) AS "mg" FROM "cauldron_kind" WHERE "selectable" = 1 ORDER BY "id"
