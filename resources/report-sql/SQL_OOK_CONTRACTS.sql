-- The property addresses in the commune of the department's contracts in
-- force in the period (created by its end, neither terminated nor expired
-- before its start) for communal waste (:breaking 0) or of owners breaking
-- the commune's cleanliness rules (:breaking -1). The address is found by its
-- contract alone ("+ 0"): see SQL_OOKZ1.
SELECT c."id", o."longname", c."number", a."street", a."house_nr", a."postal_code", a."city",
  IIF(COALESCE(a."flat_nr", '') = '', '', '/' || a."flat_nr") AS "flat_nr"
FROM "contract" c
  JOIN "address" a ON a."contract_id" = c."id" AND a."deleted" + 0 = 0
  LEFT JOIN "contrahent" o ON o."id" = c."contrahent_id"
WHERE c."department_id" = :department_id AND c."deleted" = 0 AND a."commune_id" + 0 = :commune_id
  AND IIF(:breaking = -1, c."breake_rules", c."kind_keo") = -1
  AND (c."created" IS NULL OR c."created" <= :date_to)
  AND (c."termineted" IS NULL OR c."termineted" >= :date_from)
  AND (c."expires" IS NULL OR c."expires" >= :date_from)
ORDER BY o."longname", c."id", a."id"
