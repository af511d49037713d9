-- The five flows of the register per waste code that the general statistics
-- show: produced, received, handed over, recovered and disposed, from the
-- sources and by the rules of StatFlowsSQL (the statistics by kind read
-- that one), without its fifteen columns of the other statistics, which the
-- engine would work out for every entry. A column is NULL for a waste code
-- no source of it meets; the cards' codes come in with every column NULL.
-- A monthly entry ("monthly" = -1) of types 2, 9 (and 7, 8 unless its
-- transfer card came from origin 6) counts its card's partial transfers.
-- The KEO entries are summed per code in their own branches, so that the
-- outer sort takes a line per code rather than one per entry, and the
-- deletion flag, date, kind and monthly mark of an entry are read from its
-- row, not from their indexes: those hold nearly every entry of the table
-- and the engine would walk them for each card.
SELECT s.wc,
  SUM(s.produced) AS produced, SUM(s.received) AS received, SUM(s.given) AS given,
  SUM(s.recovery) AS recovery, SUM(s.disposed) AS disposed
FROM (
  -- KEO entries by their own mass and date
  SELECT k."wastecode_id" AS wc,
    SUM(CASE WHEN e."type" = 1 THEN e."produced_mass" END) AS produced,
    SUM(CASE WHEN e."type" IN (6, 11, 12, 15, 17, 21)
           OR (e."type" IN (2, 9) AND COALESCE(e."monthly", 0) <> -1)
           OR (e."type" = 20 AND e."department_id" <> k."department_id") THEN e."received_mass"
         WHEN e."type" = 10 THEN e."community_mass" END) AS received,
    SUM(CASE WHEN e."type" IN (13, 14, 18, 7, 8)
           OR (e."type" = 19 AND e."department_id" <> k."department_id") THEN e."given_mass" END) AS given,
    SUM(CASE WHEN e."type" = 4 THEN e."manage_mass" END) AS recovery,
    SUM(CASE WHEN e."type" = 3 THEN e."manage_mass" END) AS disposed
  FROM "keo_element" e
    JOIN "keo" k ON k."id" = e."keo_id"
    LEFT JOIN "kpo" kp ON kp."id" = e."kpo_id"
  WHERE k."deleted" = 0 AND k."period_id" = :period_id AND e."deleted" + 0 = 0
    AND EXISTS (SELECT 1 FROM "department" dep WHERE dep."id" = k."department_id" AND dep."deleted" = 0
                AND (dep."id" = :dep_id OR dep."company_id" = :com_id))
    AND e."date" + 0 >= :date_from AND e."date" + 0 < CAST(:date_to AS DATE) + 1
    AND NOT (COALESCE(e."monthly", 0) = -1
             AND (e."type" IN (2, 9) OR (e."type" IN (7, 8) AND COALESCE(kp."kpo_origin", -1) <> 6)))
  GROUP BY k."wastecode_id"
  UNION ALL
  -- monthly KEO entries by their partial transfers
  SELECT k."wastecode_id", NULL,
    SUM(CASE WHEN e."type" IN (2, 9) THEN pt."mass" END),
    SUM(CASE WHEN e."type" IN (7, 8) THEN pt."mass" END),
    NULL, NULL
  FROM "keo_element" e
    JOIN "keo" k ON k."id" = e."keo_id"
    JOIN "department" dep ON dep."id" = k."department_id"
    JOIN "kpo" kp ON kp."id" = e."kpo_id"
    JOIN "kpo_element" pt ON pt."kpo_id" = e."kpo_id"
  WHERE k."deleted" = 0 AND k."period_id" = :period_id AND e."deleted" + 0 = 0
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND e."monthly" + 0 = -1
    AND (e."type" + 0 IN (2, 9) OR (e."type" + 0 IN (7, 8) AND COALESCE(kp."kpo_origin", -1) <> 6))
    AND pt."date" >= :date_from AND pt."date" < CAST(:date_to AS DATE) + 1
  GROUP BY k."wastecode_id"
  UNION ALL
  -- KEP processing: what it produced and handed over under the entry's code
  SELECT COALESCE(m."wastecode_id", c."wastecode_id"),
    CASE WHEN m."type" = 4 THEN m."produced_mass" END, NULL,
    CASE WHEN m."type" IN (8, 10) THEN m."given_mass" END, NULL, NULL
  FROM "kep_managed" m
    JOIN "kep" c ON c."id" = m."kep_id"
    JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND m."deleted" = 0 AND m."type" IN (4, 8, 10)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND m."date" >= :date_from AND m."date" <= :date_to
  UNION ALL
  -- KEP processing: the vehicles put to recovery, under the card's code
  SELECT c."wastecode_id", NULL, NULL, NULL,
    COALESCE(m."produced_mass", 0) + COALESCE(m."parts_mass", 0), NULL
  FROM "kep_managed" m
    JOIN "kep" c ON c."id" = m."kep_id"
    JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND m."deleted" = 0 AND m."type" IN (4, 7)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND m."date" >= :date_from AND m."date" <= :date_to
  UNION ALL
  -- KEP vehicles received
  SELECT c."wastecode_id", NULL, r."mass", NULL, NULL, NULL
  FROM "kep_collected" r
    JOIN "kep" c ON c."id" = r."kep_id"
    JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND r."deleted" = 0 AND r."type" IN (2, 3)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND r."date" >= :date_from AND r."date" <= :date_to
  UNION ALL
  -- KEZSEiE equipment entries by their own mass: 1, 2 received, 11 moved
  -- in, 3 transferred, 4 processed
  SELECT z."wastecode_id", NULL,
    CASE WHEN q."type" IN (1, 2, 11) THEN q."mass" END,
    CASE WHEN q."type" = 3 THEN q."mass" END,
    CASE WHEN q."type" = 4 THEN q."mass" END, NULL
  FROM "kezseie_collected" q
    JOIN "kezseie" z ON z."id" = q."kezseie_id"
    JOIN "department" dep ON dep."id" = z."department_id"
  WHERE z."deleted" = 0 AND z."period_id" = :period_id AND q."deleted" = 0 AND q."type" IN (1, 2, 3, 4, 11)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND q."date" >= :date_from AND q."date" < CAST(:date_to AS DATE) + 1
  UNION ALL
  -- KEZSEiE waste entries: 5 produced, 6 recovered, 7 disposed, 10 and 12 handed over
  SELECT COALESCE(w."wastecode_id", z."wastecode_id"),
    CASE WHEN w."type" = 5 THEN w."produced_mass" END, NULL,
    CASE WHEN w."type" IN (10, 12) THEN w."given_mass" END,
    CASE WHEN w."type" = 6 THEN w."managed_mass" END,
    CASE WHEN w."type" = 7 THEN w."managed_mass" END
  FROM "kezseie_managed" w
    JOIN "kezseie" z ON z."id" = w."kezseie_id"
    JOIN "department" dep ON dep."id" = z."department_id"
  WHERE z."deleted" = 0 AND z."period_id" = :period_id AND w."deleted" = 0 AND w."type" IN (5, 6, 7, 10, 12)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND w."date" >= :date_from AND w."date" <= :date_to
  UNION ALL
  -- KEKOS entries: 1 produced, 2 handed over (a monthly one once, when a
  -- partial transfer of its card falls within the dates)
  SELECT c."wastecode_id",
    CASE WHEN x."type" = 1 THEN x."produced_mass" END, NULL,
    CASE WHEN x."type" = 2 THEN x."manage_mass" END, NULL, NULL
  FROM "kekos_element" x
    JOIN "kekos" c ON c."id" = x."kekos_id"
    JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND c."period_id" = :period_id AND x."deleted" = 0 AND x."type" IN (1, 2)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND ((COALESCE(x."monthly", 0) <> -1 AND x."date" >= :date_from AND x."date" < CAST(:date_to AS DATE) + 1)
         OR (x."monthly" = -1 AND EXISTS (SELECT 1 FROM "kpo_element" pt WHERE pt."kpo_id" = x."kpo_id"
               AND pt."date" >= :date_from AND pt."date" < CAST(:date_to AS DATE) + 1)))
  UNION ALL
  -- BDO KEO entries, the register of the years from 2020, that no local entry
  -- stands for (as in StatFlowsSQL)
  SELECT k."wastecode_id",
    CASE WHEN b."element_type" = 0
         THEN COALESCE(NULLIF(COALESCE(b."mass_in", 0) + COALESCE(b."mass_out", 0), 0), b."mass") END,
    CASE WHEN b."element_type" = 3 THEN b."mass" END,
    CASE WHEN b."element_type" = 1 THEN b."mass" END,
    CASE WHEN b."element_type" = 2 AND b."processing_type" = 0 THEN b."mass" END,
    CASE WHEN b."element_type" = 2 AND b."processing_type" = 1 THEN b."mass" END
  FROM "bdo_keo_element" b
    JOIN "bdo_keo" k ON k."bdo_id" = b."keo_id"
    JOIN "department" dep ON dep."id" = k."department_id"
  WHERE k."deleted" = 0 AND k."period_id" = :period_id AND b."deleted" = 0
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND b."date" >= :date_from AND b."date" < CAST(:date_to AS DATE) + 1
    AND NOT EXISTS (SELECT 1 FROM "keo_element" l WHERE l."bdo_keo_element_id" = b."id" AND l."deleted" = 0)
  UNION ALL
  -- the codes of the cards of the period (the equipment's purposes of the
  -- KEZSEiE cards, which StatFlowsSQL reads, add no code beyond theirs)
  SELECT k."wastecode_id", NULL, NULL, NULL, NULL, NULL
  FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id"
  WHERE k."deleted" = 0 AND k."period_id" = :period_id
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT c."wastecode_id", NULL, NULL, NULL, NULL, NULL
  FROM "kep" c JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND c."period_id" = :period_id
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT z."wastecode_id", NULL, NULL, NULL, NULL, NULL
  FROM "kezseie" z JOIN "department" dep ON dep."id" = z."department_id"
  WHERE z."deleted" = 0 AND z."period_id" = :period_id
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT c."wastecode_id", NULL, NULL, NULL, NULL, NULL
  FROM "kekos" c JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND c."period_id" = :period_id
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT k."wastecode_id", NULL, NULL, NULL, NULL, NULL
  FROM "bdo_keo" k JOIN "department" dep ON dep."id" = k."department_id"
  WHERE k."deleted" = 0 AND k."period_id" = :period_id
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
) s
WHERE s.wc IS NOT NULL
GROUP BY s.wc
