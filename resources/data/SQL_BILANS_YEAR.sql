-- The balance of each waste code per period for the departments in scope
-- (dep."id" = :dep_id, or every live department of company :com_id):
-- produced + received - given - recovered - disposed on the live entries of
-- the live cards of the period, whatever their dates. The sources are those
-- of the flow statistics, but a monthly entry takes all its partial
-- transfers, KEO types 20 and 19 count whatever the department, and a KEKOS
-- hand-over counts once. A KEP card's entries count in the card's period.
SELECT s.wc, s.period_id, SUM(s.balance) AS balance
FROM (
  SELECT k."wastecode_id" AS wc, k."period_id" AS period_id,
    CASE WHEN e."type" = 1 THEN e."produced_mass"
         WHEN e."type" IN (2, 6, 9, 11, 12, 15, 17, 20, 21) THEN e."received_mass"
         WHEN e."type" = 10 THEN e."community_mass"
         WHEN e."type" IN (7, 8, 13, 14, 18, 19) THEN -e."given_mass"
         WHEN e."type" IN (3, 4) THEN -e."manage_mass" END AS balance
  FROM "keo_element" e
    JOIN "keo" k ON k."id" = e."keo_id"
    JOIN "department" dep ON dep."id" = k."department_id"
    LEFT JOIN "kpo" kp ON kp."id" = e."kpo_id"
  WHERE k."deleted" = 0 AND e."deleted" = 0
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND NOT (COALESCE(e."monthly", 0) = -1
             AND (e."type" IN (2, 9) OR (e."type" IN (7, 8) AND COALESCE(kp."kpo_origin", -1) <> 6)))
  UNION ALL
  SELECT k."wastecode_id", k."period_id",
    CASE WHEN e."type" IN (2, 9) THEN pt."mass" ELSE -pt."mass" END
  FROM "keo_element" e
    JOIN "keo" k ON k."id" = e."keo_id"
    JOIN "department" dep ON dep."id" = k."department_id"
    JOIN "kpo" kp ON kp."id" = e."kpo_id"
    JOIN "kpo_element" pt ON pt."kpo_id" = e."kpo_id"
  WHERE k."deleted" = 0 AND e."deleted" = 0
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND e."monthly" = -1
    AND (e."type" IN (2, 9) OR (e."type" IN (7, 8) AND COALESCE(kp."kpo_origin", -1) <> 6))
  UNION ALL
  SELECT COALESCE(m."wastecode_id", c."wastecode_id"), c."period_id",
    CASE WHEN m."type" = 4 THEN m."produced_mass" ELSE -m."given_mass" END
  FROM "kep_managed" m
    JOIN "kep" c ON c."id" = m."kep_id"
    JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND m."deleted" = 0 AND m."type" IN (4, 8, 10)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT c."wastecode_id", c."period_id", -(COALESCE(m."produced_mass", 0) + COALESCE(m."parts_mass", 0))
  FROM "kep_managed" m
    JOIN "kep" c ON c."id" = m."kep_id"
    JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND m."deleted" = 0 AND m."type" IN (4, 7)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT c."wastecode_id", c."period_id", r."mass"
  FROM "kep_collected" r
    JOIN "kep" c ON c."id" = r."kep_id"
    JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND r."deleted" = 0 AND r."type" IN (2, 3)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT z."wastecode_id", z."period_id", CASE WHEN q."type" IN (1, 2, 11) THEN q."mass" ELSE -q."mass" END
  FROM "kezseie_collected" q
    JOIN "kezseie" z ON z."id" = q."kezseie_id"
    JOIN "department" dep ON dep."id" = z."department_id"
  WHERE z."deleted" = 0 AND q."deleted" = 0 AND q."type" IN (1, 2, 3, 4, 11)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT COALESCE(w."wastecode_id", z."wastecode_id"), z."period_id",
    CASE WHEN w."type" = 5 THEN w."produced_mass"
         WHEN w."type" IN (10, 12) THEN -w."given_mass"
         ELSE -w."managed_mass" END
  FROM "kezseie_managed" w
    JOIN "kezseie" z ON z."id" = w."kezseie_id"
    JOIN "department" dep ON dep."id" = z."department_id"
  WHERE z."deleted" = 0 AND w."deleted" = 0 AND w."type" IN (5, 6, 7, 10, 12)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT c."wastecode_id", c."period_id", CASE WHEN x."type" = 1 THEN x."produced_mass" ELSE -x."manage_mass" END
  FROM "kekos_element" x
    JOIN "kekos" c ON c."id" = x."kekos_id"
    JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND x."deleted" = 0 AND x."type" IN (1, 2)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  -- BDO KEO entries, the register of the years from 2020, that no local entry
  -- stands for: generated (0) and collected (3) add, forwarded (1) and
  -- treated (2, recovery or disposal alike) take away; a generated entry's
  -- mass is its parts in and outside an installation ("mass" before those)
  SELECT k."wastecode_id", k."period_id",
    CASE WHEN b."element_type" = 0
           THEN COALESCE(NULLIF(COALESCE(b."mass_in", 0) + COALESCE(b."mass_out", 0), 0), b."mass")
         WHEN b."element_type" = 3 THEN b."mass" ELSE -b."mass" END
  FROM "bdo_keo_element" b
    JOIN "bdo_keo" k ON k."bdo_id" = b."keo_id"
    JOIN "department" dep ON dep."id" = k."department_id"
  WHERE k."deleted" = 0 AND b."deleted" = 0 AND b."element_type" IN (0, 1, 2, 3)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND NOT EXISTS (SELECT 1 FROM "keo_element" l WHERE l."bdo_keo_element_id" = b."id" AND l."deleted" = 0)
) s
WHERE s.wc IS NOT NULL
GROUP BY s.wc, s.period_id
