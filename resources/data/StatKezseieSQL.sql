-- Statistics of a KEZSEiE card per ZSEiE group: the card's live equipment
-- entries dated from :date_from to :date_to (the whole day), by their WEEE
-- lines, or, for an entry made for BDO that has none, by its own group.
-- Types of "kezseie_collected": 1, 2 received (kezseieTypeReceived,
-- kezseieTypeReceivedKpo), 3 transferred (kezseieTypeKpoZseie), 4 processed
-- (kezseieTypeManage), 11 moved in (kezseieTypeMoveIn); "zseie_type" 0 from
-- another collector, 1 from the user of the equipment.
SELECT z."id" AS zseie_id, SUM(s.mass1) AS mass1, SUM(s.mass2) AS mass2, SUM(s.mass3) AS mass3,
  SUM(s.mass4) AS mass4
FROM (
  SELECT ze."zseie_id" AS zseie_id,
    CASE WHEN kc."type" IN (1, 2, 11) AND kc."zseie_type" = 0 THEN ze."mass" END AS mass1,
    CASE WHEN kc."type" IN (1, 2, 11) AND kc."zseie_type" = 1 THEN ze."mass" END AS mass2,
    CASE WHEN kc."type" = 3 THEN ze."mass" END AS mass3,
    -- the processed entry's own mass, once per WEEE line of the group
    CASE WHEN kc."type" = 4 THEN kc."mass" END AS mass4
  FROM "zseie_element" ze
    JOIN "kezseie_collected" kc ON kc."id" = ze."kezseie_collected_id"
  WHERE kc."kezseie_id" = :kezseie_id AND kc."deleted" = 0
    AND kc."date" >= :date_from AND kc."date" < CAST(:date_to AS DATE) + 1
  UNION ALL
  SELECT kc."zseie_id",
    CASE WHEN kc."type" IN (1, 2, 11) AND kc."zseie_type" = 0 THEN kc."mass" END,
    CASE WHEN kc."type" IN (1, 2, 11) AND kc."zseie_type" = 1 THEN kc."mass" END,
    CASE WHEN kc."type" = 3 THEN kc."mass" END,
    CASE WHEN kc."type" = 4 THEN kc."mass" END
  FROM "kezseie_collected" kc
  WHERE kc."kezseie_id" = :kezseie_id AND kc."deleted" = 0 AND kc."zseie_id" IS NOT NULL
    AND kc."type" IN (1, 2, 3, 4, 11)
    AND kc."date" >= :date_from AND kc."date" < CAST(:date_to AS DATE) + 1
    AND NOT EXISTS (SELECT 1 FROM "zseie_element" ze WHERE ze."kezseie_collected_id" = kc."id")
) s
  JOIN "zseie" z ON z."id" = s.zseie_id
GROUP BY z."id"
ORDER BY z."id"
