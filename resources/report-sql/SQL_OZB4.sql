-- The properties served under contracts: the live addresses in the commune
-- (:commune_id) of the department's (:department_id) live liquid-waste
-- contracts made by the end of the quarter (:data_to) and neither terminated
-- nor expired before its start (:data_from). The address is found by its
-- contract alone ("+ 0"): see SQL_OOKZ1.
SELECT COUNT(*) AS "count"
FROM "address" a
  JOIN "contract" c ON c."id" = a."contract_id"
WHERE a."deleted" + 0 = 0 AND a."commune_id" + 0 = :commune_id AND c."deleted" = 0
  AND c."department_id" = :department_id AND c."kind_ozb" = -1 AND c."created" <= :data_to
  AND (c."termineted" IS NULL OR c."termineted" >= :data_from)
  AND (c."expires" IS NULL OR c."expires" >= :data_from)
