-- The commune settings of the department: the register number, the
-- addressee, the kind of commune and its numbers of properties.
SELECT ci."register_number", ci."recipient", ci."commune_type", COALESCE(ci."household_nr", 0) AS household_nr,
  COALESCE(ci."other_nr", 0) AS other_nr
FROM "commune_info" ci
WHERE ci."department_id" = :department_id AND ci."commune_id" = :commune_id AND ci."deleted" = 0
ORDER BY ci."id"
ROWS 1
