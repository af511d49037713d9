-- The contracts of the department that ended (expired or terminated) from
-- :data_from to :data_to
-- for properties in the commune, one row per property address. :keo 0 takes
-- the contracts for communal waste, :ozb 0 those for liquid waste; the
-- liquid-waste annex from 2017 adds the owner's address under the name.
-- The address is found by its contract alone ("+ 0"): with the indexes of
-- "deleted" and "commune_id", nearly the same for every row, the engine
-- read both whole for each contract (1.7 s for 20 000 properties).
-- Unsorted: the print routine sorts the rows by the owner's name
-- ("owner_name") in Polish order, then by contract and address; the
-- engine's sort of the rows took twice their read.
SELECT IIF(:ozb = 0 AND :report_year >= 2017,
    o."longname" || ASCII_CHAR(13) || ASCII_CHAR(10) || TRIM(COALESCE(o."street", '') || ' ' || COALESCE(o."house_nr", '') ||
      IIF(COALESCE(o."flat_nr", '') = '', '', '/' || o."flat_nr")) || ASCII_CHAR(13) || ASCII_CHAR(10) ||
      TRIM(COALESCE(o."postal_code", '') || ' ' || COALESCE(o."city", '')),
    o."longname") AS "longname",
  a."street", a."house_nr", a."city", a."postal_code",
  IIF(COALESCE(a."flat_nr", '') = '', '', '/' || a."flat_nr") AS "flat_nr",
  o."longname" AS owner_name, c."id" AS contract_id, a."id" AS address_id
FROM "contract" c
  JOIN "address" a ON a."contract_id" = c."id" AND a."deleted" + 0 = 0
  LEFT JOIN "contrahent" o ON o."id" = c."contrahent_id"
WHERE c."department_id" = :department_id AND c."deleted" = 0 AND a."commune_id" + 0 = :commune_id
  AND c."kind_keo" < :keo AND c."kind_ozb" < :ozb AND (c."expires" BETWEEN :data_from AND :data_to OR c."termineted" BETWEEN :data_from AND :data_to)
