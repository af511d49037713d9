-- The waste taken over from (re_mass) and handed over to (mass) each contractor
-- by waste code: the masses of the live transfer cards dated in the range
-- (:date_from, :date_to) that live entries of live register cards of the
-- company (:company_id) or of the department (:department_id) name. Taken over:
-- KEO entries 9 and 12, collected KEZSEiE entries 2; handed over: KEO entries
-- 7, 8 and 13, sewage-sludge entries, collected KEZSEiE entries 3, managed
-- KEZSEiE entries 10 and KEP entries 8. Pairs of two zero sums are left out.
SELECT k."id" AS "contrahent_id", k."longname" AS "name", v."name" AS "v_name", k."city", k."postal_code",
  k."street", k."house_nr", k."flat_nr", w."code",
  SUM(IIF(x."taken" = 0, COALESCE(p."mass", 0), 0)) AS "mass",
  SUM(IIF(x."taken" = 1, COALESCE(p."mass", 0), 0)) AS "re_mass"
FROM (
  SELECT e."kpo_id", c."department_id", IIF(e."type" IN (9, 12), 1, 0) AS "taken"
  FROM "keo_element" e JOIN "keo" c ON c."id" = e."keo_id"
  WHERE e."deleted" = 0 AND c."deleted" = 0 AND e."type" IN (7, 8, 9, 12, 13)
  UNION ALL
  SELECT e."kpo_id", c."department_id", 0
  FROM "kekos_element" e JOIN "kekos" c ON c."id" = e."kekos_id"
  WHERE e."deleted" = 0 AND c."deleted" = 0
  UNION ALL
  SELECT e."kpo_id", c."department_id", IIF(e."type" = 2, 1, 0)
  FROM "kezseie_collected" e JOIN "kezseie" c ON c."id" = e."kezseie_id"
  WHERE e."deleted" = 0 AND c."deleted" = 0 AND e."type" IN (2, 3)
  UNION ALL
  SELECT e."kpo_id", c."department_id", 0
  FROM "kezseie_managed" e JOIN "kezseie" c ON c."id" = e."kezseie_id"
  WHERE e."deleted" = 0 AND c."deleted" = 0 AND e."type" = 10
  UNION ALL
  SELECT e."kpo_id", c."department_id", 0
  FROM "kep_managed" e JOIN "kep" c ON c."id" = e."kep_id"
  WHERE e."deleted" = 0 AND c."deleted" = 0 AND e."type" = 8
) x
  JOIN "kpo" p ON p."id" = x."kpo_id" AND p."deleted" = 0
  JOIN "department" d ON d."id" = x."department_id" AND d."deleted" = 0
  JOIN "contrahent" k ON k."id" = p."contrahent_id" AND k."deleted" = 0
  JOIN "wastecode" w ON w."id" = p."wastecode_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = k."voivodship_id"
WHERE p."date" >= :date_from AND p."date" <= :date_to
  AND (d."company_id" = :company_id OR d."id" = :department_id)
GROUP BY k."id", k."longname", v."name", k."city", k."postal_code", k."street", k."house_nr", k."flat_nr", w."code"
HAVING SUM(IIF(x."taken" = 0, COALESCE(p."mass", 0), 0)) <> 0 OR SUM(IIF(x."taken" = 1, COALESCE(p."mass", 0), 0)) <> 0
ORDER BY k."longname", k."id", w."code"
