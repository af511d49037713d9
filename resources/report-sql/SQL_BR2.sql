-- The portable batteries and accumulators collected in the period
-- (:period_id) by the live departments of the company (:company_id) that lie
-- in the administrative unit :adm_id (their voivodship, poviat or commune),
-- in kg, from the live KEO cards of the period. A mass counts when its own
-- row is flagged as taken from the holder and not as a vehicle battery:
-- - a KPO card handed over by a live given entry (types 7 and 8, the entries
--   whose editors carry the flags): by its partial transfers when it has
--   any, else by its own mass; once however many entries name it;
-- - the live communal elements of a live entry; an entry split into communal
--   elements counts by them alone, never also by its KPO card;
-- - the given mass of a live entry moved out to another department (type 14)
--   that has no communal elements.
-- Each mass is read from one row only, so none counts twice.
SELECT
  SUM(CASE WHEN w."code" = '16 06 01*' THEN s.mass END) * 1000 AS "mass01",
  SUM(CASE WHEN w."code" = '16 06 02*' THEN s.mass END) * 1000 AS "mass02",
  SUM(CASE WHEN w."code" IN ('16 06 03*', '16 06 04', '16 06 05') THEN s.mass END) * 1000 AS "mass03",
  SUM(CASE WHEN w."code" = '20 01 33*' THEN s.mass END) * 1000 AS "mass33",
  SUM(CASE WHEN w."code" = '20 01 34' THEN s.mass END) * 1000 AS "mass34",
  SUM(CASE WHEN w."code" IN ('16 06 01*', '16 06 02*', '16 06 03*', '16 06 04', '16 06 05', '20 01 33*',
    '20 01 34') THEN s.mass END) * 1000 AS "mass_all"
FROM (
  -- a KPO card with its partial transfers (a row each), or alone when it has none
  SELECT p."wastecode_id" AS wid, CASE WHEN pe."id" IS NULL THEN p."mass" ELSE pe."mass" END AS mass
  FROM "kpo" p LEFT JOIN "kpo_element" pe ON pe."kpo_id" = p."id"
  WHERE p."deleted" = 0
    AND COALESCE(CASE WHEN pe."id" IS NULL THEN p."car_battery" ELSE pe."car_battery" END, 0) = 0
    AND COALESCE(CASE WHEN pe."id" IS NULL THEN p."battery_from_owner" ELSE pe."battery_from_owner" END, 0) <> 0
    AND EXISTS (SELECT 1 FROM "keo_element" e JOIN "keo" k ON k."id" = e."keo_id"
      JOIN "department" d ON d."id" = k."department_id"
      WHERE e."kpo_id" = p."id" AND e."deleted" = 0 AND e."type" IN (7, 8) AND k."deleted" = 0
        AND k."period_id" = :period_id AND d."deleted" = 0 AND d."company_id" = :company_id
        AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id))
    AND NOT EXISTS (SELECT 1 FROM "keo_element" e JOIN "communal_element" ce ON ce."keo_element_id" = e."id"
      WHERE e."kpo_id" = p."id" AND e."deleted" = 0 AND COALESCE(ce."deleted", 0) = 0)
  UNION ALL
  SELECT k."wastecode_id", ce."mass"
  FROM "communal_element" ce JOIN "keo_element" e ON e."id" = ce."keo_element_id"
    JOIN "keo" k ON k."id" = e."keo_id" JOIN "department" d ON d."id" = k."department_id"
  WHERE COALESCE(ce."deleted", 0) = 0 AND e."deleted" = 0 AND k."deleted" = 0 AND k."period_id" = :period_id
    AND d."deleted" = 0 AND d."company_id" = :company_id
    AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
    AND COALESCE(ce."car_battery", 0) = 0 AND COALESCE(ce."battery_from_owner", 0) <> 0
  UNION ALL
  SELECT k."wastecode_id", e."given_mass"
  FROM "keo_element" e JOIN "keo" k ON k."id" = e."keo_id" JOIN "department" d ON d."id" = k."department_id"
  WHERE e."type" = 14 AND e."deleted" = 0 AND k."deleted" = 0 AND k."period_id" = :period_id
    AND d."deleted" = 0 AND d."company_id" = :company_id
    AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
    AND COALESCE(e."car_battery", 0) = 0 AND COALESCE(e."battery_from_owner", 0) <> 0
    AND NOT EXISTS (SELECT 1 FROM "communal_element" ce WHERE ce."keo_element_id" = e."id"
      AND COALESCE(ce."deleted", 0) = 0)
) s
  JOIN "wastecode" w ON w."id" = s.wid
