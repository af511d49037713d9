-- Activities of a KEZSEiE card (:kezseie_id) from its live entries: equipment
-- received or moved in collects, waste produced by processing produces,
-- processing and recovery recover, disposal disposes.
SELECT
  -(SELECT COUNT(*) FROM "kezseie_managed" m WHERE m."kezseie_id" = :kezseie_id AND m."deleted" = 0
    AND m."type" = 5) AS produce,
  -(SELECT COUNT(*) FROM "kezseie_collected" c WHERE c."kezseie_id" = :kezseie_id AND c."deleted" = 0
    AND c."type" IN (1, 2, 11)) AS collect,
  -((SELECT COUNT(*) FROM "kezseie_collected" c WHERE c."kezseie_id" = :kezseie_id AND c."deleted" = 0
    AND c."type" = 4) + (SELECT COUNT(*) FROM "kezseie_managed" m WHERE m."kezseie_id" = :kezseie_id
    AND m."deleted" = 0 AND m."type" = 6)) AS recycle,
  -(SELECT COUNT(*) FROM "kezseie_managed" m WHERE m."kezseie_id" = :kezseie_id AND m."deleted" = 0
    AND m."type" = 7) AS dispose
FROM RDB$DATABASE
