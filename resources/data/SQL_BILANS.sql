-- The waste codes of the balance: those of the live KEO, KEP, KEZSEiE and
-- KEKOS cards of the departments in scope (dep."id" = :dep_id, or every live
-- department of company :com_id) in any period, of the KEP and KEZSEiE
-- processing entries of those cards, and of the BDO transfer cards of those
-- departments in any role but carrier (1).
SELECT w."id" AS wc
FROM "wastecode" w
WHERE w."id" IN (
    SELECT k."wastecode_id" FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id"
    WHERE k."deleted" = 0 AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    UNION
    SELECT c."wastecode_id" FROM "kep" c JOIN "department" dep ON dep."id" = c."department_id"
    WHERE c."deleted" = 0 AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    UNION
    SELECT m."wastecode_id" FROM "kep_managed" m JOIN "kep" c ON c."id" = m."kep_id"
      JOIN "department" dep ON dep."id" = c."department_id"
    WHERE m."deleted" = 0 AND c."deleted" = 0 AND dep."deleted" = 0
      AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    UNION
    SELECT z."wastecode_id" FROM "kezseie" z JOIN "department" dep ON dep."id" = z."department_id"
    WHERE z."deleted" = 0 AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    UNION
    SELECT m."wastecode_id" FROM "kezseie_managed" m JOIN "kezseie" z ON z."id" = m."kezseie_id"
      JOIN "department" dep ON dep."id" = z."department_id"
    WHERE m."deleted" = 0 AND z."deleted" = 0 AND dep."deleted" = 0
      AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    UNION
    SELECT c."wastecode_id" FROM "kekos" c JOIN "department" dep ON dep."id" = c."department_id"
    WHERE c."deleted" = 0 AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    UNION
    SELECT b."wastecode_id" FROM "bdo_kpo" b JOIN "department" dep ON dep."id" = b."department_id"
    WHERE COALESCE(b."role", 0) <> 1 AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id))
ORDER BY w."code", w."id"
