-- The selectable boiler kinds, in the order of the rows of table C.
SELECT "id" FROM "cauldron_kind" WHERE "selectable" = 1 ORDER BY "id"
