-- Statistics of a KEZSEiE card per ZSEiE group: the WEEE lines of the card's
-- live equipment entries dated from :date_from to :date_to (the whole day).
-- Types of "kezseie_collected": 1, 2 received (kezseieTypeReceived,
-- kezseieTypeReceivedKpo), 3 transferred (kezseieTypeKpoZseie), 4 processed
-- (kezseieTypeManage), 11 moved in (kezseieTypeMoveIn); "zseie_type" 0 from
-- another collector, 1 from the user of the equipment.
SELECT z."id" AS zseie_id,
  SUM(CASE WHEN kc."type" IN (1, 2, 11) AND kc."zseie_type" = 0 THEN ze."mass" END) AS mass1,
  SUM(CASE WHEN kc."type" IN (1, 2, 11) AND kc."zseie_type" = 1 THEN ze."mass" END) AS mass2,
  SUM(CASE WHEN kc."type" = 3 THEN ze."mass" END) AS mass3,
  -- the processed entry's own mass, once per WEEE line of the group
  SUM(CASE WHEN kc."type" = 4 THEN kc."mass" END) AS mass4
FROM "zseie_element" ze
  JOIN "kezseie_collected" kc ON kc."id" = ze."kezseie_collected_id"
  JOIN "zseie" z ON z."id" = ze."zseie_id"
WHERE kc."kezseie_id" = :kezseie_id AND kc."deleted" = 0
  AND kc."date" >= :date_from AND kc."date" < CAST(:date_to AS DATE) + 1
GROUP BY z."id"
ORDER BY z."id"
