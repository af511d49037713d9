-- The undertaking's own storage: entries taken into storage (10) marked as
-- communal stored waste on the same cards within the period, with "bio" as
-- the entry has it; the collection point keeps none. Read as the CTE "st" of the report's queries.
SELECT k."wastecode_id", wc."code", wc."description", COALESCE(e."bio", 0) AS bio,
  COALESCE(e."community_mass", 0) AS mass
FROM "keo" k
  JOIN "keo_element" e ON e."keo_id" = k."id" AND e."deleted" = 0
  LEFT JOIN "wastecode" wc ON wc."id" = k."wastecode_id"
WHERE k."deleted" = 0 AND k."department_id" = :department_id AND k."commune_id" = :commune_id
  AND k."communal" <> 0 AND COALESCE(k."communal_keo_type", 0) = :keo_type
  AND :keo_type = 0 AND e."type" = 10 AND e."communal_stored" = -1 AND CAST(e."date" AS DATE) BETWEEN :date_from AND :date_to
