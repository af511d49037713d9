-- The equipment groups of a KEZSEiE card (:kezseie_id) in the days
-- :from_date to :to_next (exclusive), one description a line.
SELECT LIST(DISTINCT COALESCE(g."description", z."description"), ASCII_CHAR(13) || ASCII_CHAR(10)) AS "groups"
FROM "zseie_element" e
  JOIN "kezseie_collected" c ON c."id" = e."kezseie_collected_id"
  JOIN "zseie" z ON z."id" = e."zseie_id"
  LEFT JOIN "zseie" g ON g."id" = z."parent_id"
WHERE c."kezseie_id" = :kezseie_id AND c."deleted" = 0 AND c."date" >= :from_date AND c."date" < :to_next
