-- The flows of the register per waste code for the statistics: live entries
-- of live cards of the departments in scope (dep."id" = :dep_id, or every
-- live department of company :com_id), cards of period :period_id (KEP cards
-- of any period), entries dated from :date_from to :date_to (the whole day).
-- A column is NULL for a waste code no source of it meets; the cards' codes
-- come in with every column NULL. From 2020 the register is kept as BDO KEO
-- cards: their entries count unless a local entry stands for them.
-- KEO types: 1 produced, 2 and 6 FPOM, 3 disposed, 4 recycled, 7 KPO,
-- 8 KPO to a person, 9 received KPO, 10 communal, 12 received ZSEiE KPO,
-- 13 ZSEiE KPO, 14 and 15 department move out and in, 16 managed, 18 waste
-- moving, 19 and 20 communal department move out and in.
-- A monthly entry ("monthly" = -1) of types 2, 9 (and 7, 8 unless its
-- transfer card came from origin 6) counts its card's partial transfers.
SELECT s.wc,
  SUM(s.produced) AS produced, SUM(s.received) AS received, SUM(s.given) AS given,
  SUM(s.recovery) AS recovery, SUM(s.disposed) AS disposed,
  SUM(s.prod_in) AS prod_in, SUM(s.prod_out) AS prod_out, SUM(s.prod_pgo) AS prod_pgo,
  SUM(s.col_collect) AS col_collect, SUM(s.col_recovery) AS col_recovery, SUM(s.col_fpom) AS col_fpom,
  SUM(s.col_communal) AS col_communal, SUM(s.col_moved) AS col_moved,
  SUM(s.rec_in) AS rec_in, SUM(s.rec_out) AS rec_out, SUM(s.disp_in) AS disp_in, SUM(s.disp_out) AS disp_out,
  SUM(s.giv_deps) AS giv_deps, SUM(s.giv_firms) AS giv_firms, SUM(s.giv_persons) AS giv_persons
FROM (
  -- KEO entries by their own mass and date
  SELECT k."wastecode_id" AS wc,
    CASE WHEN e."type" = 1 THEN e."produced_mass" END AS produced,
    CASE WHEN e."type" IN (6, 11, 12, 15, 17, 21)
           OR (e."type" IN (2, 9) AND COALESCE(e."monthly", 0) <> -1)
           OR (e."type" = 20 AND e."department_id" <> k."department_id") THEN e."received_mass"
         WHEN e."type" = 10 THEN e."community_mass" END AS received,
    CASE WHEN e."type" IN (13, 14, 18, 7, 8)
           OR (e."type" = 19 AND e."department_id" <> k."department_id") THEN e."given_mass" END AS given,
    CASE WHEN e."type" = 4 THEN e."manage_mass" END AS recovery,
    CASE WHEN e."type" = 3 THEN e."manage_mass" END AS disposed,
    CASE WHEN e."type" = 1 AND e."produced_type" IN (1, 3, 5) THEN e."produced_mass" END AS prod_in,
    CASE WHEN e."type" = 1 AND e."produced_type" IN (0, 2, 4) THEN e."produced_mass" END AS prod_out,
    CASE WHEN e."type" = 1 AND e."produced_type" IN (2, 5) THEN e."produced_mass" END AS prod_pgo,
    CASE WHEN e."type" IN (2, 9, 11, 12) AND e."purpose" = 0 THEN e."received_mass" END AS col_collect,
    CASE WHEN e."type" IN (2, 9, 11, 12, 21) AND e."purpose" = 1 THEN e."received_mass"
         WHEN e."type" = 17 THEN e."received_mass" END AS col_recovery,
    CASE WHEN e."type" = 6 THEN e."received_mass" END AS col_fpom,
    CASE WHEN e."type" = 10 THEN e."community_mass" END AS col_communal,
    CASE WHEN e."type" = 15 OR (e."type" = 20 AND e."department_id" <> k."department_id")
         THEN e."received_mass" END AS col_moved,
    CASE WHEN e."type" = 4 AND e."method_type" = 0 THEN e."manage_mass" END AS rec_in,
    CASE WHEN e."type" = 4 AND e."method_type" = 1 THEN e."manage_mass" END AS rec_out,
    CASE WHEN e."type" = 3 AND e."method_type" = 0 THEN e."manage_mass" END AS disp_in,
    CASE WHEN e."type" = 3 AND e."method_type" = 1 THEN e."manage_mass" END AS disp_out,
    CASE WHEN e."type" = 14 OR (e."type" = 19 AND e."department_id" <> k."department_id")
         THEN e."given_mass" END AS giv_deps,
    CASE WHEN e."type" IN (13, 18, 7) THEN e."given_mass" END AS giv_firms,
    CASE WHEN e."type" = 8 THEN e."given_mass" END AS giv_persons
  FROM "keo_element" e
    JOIN "keo" k ON k."id" = e."keo_id"
    JOIN "department" dep ON dep."id" = k."department_id"
    LEFT JOIN "kpo" kp ON kp."id" = e."kpo_id"
  WHERE k."deleted" = 0 AND k."period_id" = :period_id AND e."deleted" = 0
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
    AND NOT (COALESCE(e."monthly", 0) = -1
             AND (e."type" IN (2, 9) OR (e."type" IN (7, 8) AND COALESCE(kp."kpo_origin", -1) <> 6)))
  UNION ALL
  -- monthly KEO entries by their partial transfers
  SELECT k."wastecode_id", NULL,
    CASE WHEN e."type" IN (2, 9) THEN pt."mass" END,
    CASE WHEN e."type" IN (7, 8) THEN pt."mass" END,
    NULL, NULL, NULL, NULL, NULL,
    CASE WHEN e."type" IN (2, 9) AND e."purpose" = 0 THEN pt."mass" END,
    CASE WHEN e."type" IN (2, 9) AND e."purpose" = 1 THEN pt."mass" END,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    CASE WHEN e."type" = 7 THEN pt."mass" END,
    CASE WHEN e."type" = 8 THEN pt."mass" END
  FROM "keo_element" e
    JOIN "keo" k ON k."id" = e."keo_id"
    JOIN "department" dep ON dep."id" = k."department_id"
    JOIN "kpo" kp ON kp."id" = e."kpo_id"
    JOIN "kpo_element" pt ON pt."kpo_id" = e."kpo_id"
  WHERE k."deleted" = 0 AND k."period_id" = :period_id AND e."deleted" = 0
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND e."monthly" = -1
    AND (e."type" IN (2, 9) OR (e."type" IN (7, 8) AND COALESCE(kp."kpo_origin", -1) <> 6))
    AND pt."date" >= :date_from AND pt."date" < CAST(:date_to AS DATE) + 1
  UNION ALL
  -- KEP processing: what it produced and handed over under the entry's code
  SELECT COALESCE(m."wastecode_id", c."wastecode_id"),
    CASE WHEN m."type" = 4 THEN m."produced_mass" END, NULL,
    CASE WHEN m."type" IN (8, 10) THEN m."given_mass" END, NULL, NULL,
    CASE WHEN m."type" = 4 THEN m."produced_mass" END, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    CASE WHEN m."type" IN (8, 10) THEN m."given_mass" END, NULL
  FROM "kep_managed" m
    JOIN "kep" c ON c."id" = m."kep_id"
    JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND m."deleted" = 0 AND m."type" IN (4, 8, 10)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND m."date" >= :date_from AND m."date" <= :date_to
  UNION ALL
  -- KEP processing: the vehicles put to recovery, under the card's code
  SELECT c."wastecode_id", NULL, NULL, NULL,
    COALESCE(m."produced_mass", 0) + COALESCE(m."parts_mass", 0), NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL,
    COALESCE(m."produced_mass", 0) + COALESCE(m."parts_mass", 0), NULL, NULL, NULL, NULL, NULL, NULL
  FROM "kep_managed" m
    JOIN "kep" c ON c."id" = m."kep_id"
    JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND m."deleted" = 0 AND m."type" IN (4, 7)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND m."date" >= :date_from AND m."date" <= :date_to
  UNION ALL
  -- KEP vehicles received
  SELECT c."wastecode_id", NULL, r."mass", NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, r."mass", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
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
    CASE WHEN q."type" = 4 THEN q."mass" END, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL,
    CASE WHEN q."type" = 11 THEN q."mass" END,
    CASE WHEN q."type" = 4 AND q."method_type" = 0 THEN q."mass" END,
    CASE WHEN q."type" = 4 AND q."method_type" = 1 THEN q."mass" END,
    NULL, NULL, NULL,
    CASE WHEN q."type" = 3 THEN q."mass" END, NULL
  FROM "kezseie_collected" q
    JOIN "kezseie" z ON z."id" = q."kezseie_id"
    JOIN "department" dep ON dep."id" = z."department_id"
  WHERE z."deleted" = 0 AND z."period_id" = :period_id AND q."deleted" = 0 AND q."type" IN (1, 2, 3, 4, 11)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND q."date" >= :date_from AND q."date" < CAST(:date_to AS DATE) + 1
  UNION ALL
  -- KEZSEiE equipment received, by the purpose of its WEEE lines
  SELECT z."wastecode_id", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    CASE WHEN l."proceeding" = 1 THEN l."mass" END,
    CASE WHEN l."proceeding" = 0 THEN l."mass" END,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
  FROM "zseie_element" l
    JOIN "kezseie_collected" q ON q."id" = l."kezseie_collected_id"
    JOIN "kezseie" z ON z."id" = q."kezseie_id"
    JOIN "department" dep ON dep."id" = z."department_id"
  WHERE z."deleted" = 0 AND z."period_id" = :period_id AND q."deleted" = 0 AND q."type" IN (1, 2)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND q."date" >= :date_from AND q."date" < CAST(:date_to AS DATE) + 1
  UNION ALL
  -- KEZSEiE waste entries: 5 produced, 6 recovered, 7 disposed, 10 and 12 handed over
  SELECT COALESCE(w."wastecode_id", z."wastecode_id"),
    CASE WHEN w."type" = 5 THEN w."produced_mass" END, NULL,
    CASE WHEN w."type" IN (10, 12) THEN w."given_mass" END,
    CASE WHEN w."type" = 6 THEN w."managed_mass" END,
    CASE WHEN w."type" = 7 THEN w."managed_mass" END,
    CASE WHEN w."type" = 5 AND w."produced_type" = 3 THEN w."produced_mass" END,
    CASE WHEN w."type" = 5 AND w."produced_type" = 4 THEN w."produced_mass" END, NULL,
    NULL, NULL, NULL, NULL, NULL,
    CASE WHEN w."type" = 6 AND w."method_type" = 0 THEN w."managed_mass" END,
    CASE WHEN w."type" = 6 AND w."method_type" = 1 THEN w."managed_mass" END,
    CASE WHEN w."type" = 7 AND w."method_type" = 0 THEN w."managed_mass" END,
    CASE WHEN w."type" = 7 AND w."method_type" = 1 THEN w."managed_mass" END,
    NULL,
    CASE WHEN w."type" IN (10, 12) THEN w."given_mass" END, NULL
  FROM "kezseie_managed" w
    JOIN "kezseie" z ON z."id" = w."kezseie_id"
    JOIN "department" dep ON dep."id" = z."department_id"
  WHERE z."deleted" = 0 AND z."period_id" = :period_id AND w."deleted" = 0 AND w."type" IN (5, 6, 7, 10, 12)
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND w."date" >= :date_from AND w."date" <= :date_to
  UNION ALL
  -- KEKOS entries: 1 produced, 2 handed over (a monthly one once, when a
  -- partial transfer of its card falls within the dates); the receiver by
  -- purpose, whose numbering changed in 2015
  SELECT c."wastecode_id",
    CASE WHEN x."type" = 1 THEN x."produced_mass" END, NULL,
    CASE WHEN x."type" = 2 THEN x."manage_mass" END, NULL, NULL,
    CASE WHEN x."type" = 1 THEN x."produced_mass" END, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    CASE WHEN x."type" = 2 AND ((EXTRACT(YEAR FROM x."date") >= 2015 AND x."purpose" IN (4, 5))
                                OR (EXTRACT(YEAR FROM x."date") < 2015 AND x."purpose" IN (2, 3)))
         THEN x."manage_mass" END,
    CASE WHEN x."type" = 2 AND ((EXTRACT(YEAR FROM x."date") >= 2015 AND x."purpose" IN (1, 2, 3))
                                OR (EXTRACT(YEAR FROM x."date") < 2015 AND x."purpose" IN (1, 4, 5)))
         THEN x."manage_mass" END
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
  -- stands for: 0 generated (at the place), 1 forwarded (to another holder),
  -- 2 treated in an installation (by its process: 0 recovery, 1 disposal), 3
  -- collected. A generated entry keeps its mass as the parts in and outside
  -- an installation, "mass" 0; one stored before those parts has only "mass"
  -- and counts as produced in an installation.
  SELECT k."wastecode_id",
    CASE WHEN b."element_type" = 0
         THEN COALESCE(NULLIF(COALESCE(b."mass_in", 0) + COALESCE(b."mass_out", 0), 0), b."mass") END,
    CASE WHEN b."element_type" = 3 THEN b."mass" END,
    CASE WHEN b."element_type" = 1 THEN b."mass" END,
    CASE WHEN b."element_type" = 2 AND b."processing_type" = 0 THEN b."mass" END,
    CASE WHEN b."element_type" = 2 AND b."processing_type" = 1 THEN b."mass" END,
    CASE WHEN b."element_type" = 0
         THEN COALESCE(NULLIF(COALESCE(b."mass_in", 0) + COALESCE(b."mass_out", 0), 0), b."mass")
              - COALESCE(b."mass_out", 0) END,
    CASE WHEN b."element_type" = 0 THEN b."mass_out" END, NULL,
    CASE WHEN b."element_type" = 3 THEN b."mass" END,
    NULL, NULL, NULL, NULL,
    CASE WHEN b."element_type" = 2 AND b."processing_type" = 0 THEN b."mass" END,
    NULL,
    CASE WHEN b."element_type" = 2 AND b."processing_type" = 1 THEN b."mass" END,
    NULL, NULL,
    CASE WHEN b."element_type" = 1 THEN b."mass" END,
    NULL
  FROM "bdo_keo_element" b
    JOIN "bdo_keo" k ON k."bdo_id" = b."keo_id"
    JOIN "department" dep ON dep."id" = k."department_id"
  WHERE k."deleted" = 0 AND k."period_id" = :period_id AND b."deleted" = 0
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
    AND b."date" >= :date_from AND b."date" < CAST(:date_to AS DATE) + 1
    AND NOT EXISTS (SELECT 1 FROM "keo_element" l WHERE l."bdo_keo_element_id" = b."id" AND l."deleted" = 0)
  UNION ALL
  -- the codes of the cards of the period
  SELECT k."wastecode_id", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
  FROM "keo" k JOIN "department" dep ON dep."id" = k."department_id"
  WHERE k."deleted" = 0 AND k."period_id" = :period_id
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT c."wastecode_id", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
  FROM "kep" c JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND c."period_id" = :period_id
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT z."wastecode_id", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
  FROM "kezseie" z JOIN "department" dep ON dep."id" = z."department_id"
  WHERE z."deleted" = 0 AND z."period_id" = :period_id
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT c."wastecode_id", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
  FROM "kekos" c JOIN "department" dep ON dep."id" = c."department_id"
  WHERE c."deleted" = 0 AND c."period_id" = :period_id
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
  UNION ALL
  SELECT k."wastecode_id", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
    NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
  FROM "bdo_keo" k JOIN "department" dep ON dep."id" = k."department_id"
  WHERE k."deleted" = 0 AND k."period_id" = :period_id
    AND dep."deleted" = 0 AND (dep."id" = :dep_id OR dep."company_id" = :com_id)
) s
WHERE s.wc IS NOT NULL
GROUP BY s.wc
