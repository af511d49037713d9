-- The equipment kinds of a KEZSEiE card (:kezseie_id) in the days
-- :from_date to :to_next (exclusive), one a line: the first word of the
-- group's description and the kind's description; empty unless :print_kinds.
SELECT LIST(DISTINCT IIF(POSITION(' ' IN g."description") > 0,
    LEFT(g."description", POSITION(' ' IN g."description") - 1), g."description") || ' - ' || z."description",
    ASCII_CHAR(13) || ASCII_CHAR(10)) AS "kinds"
FROM "zseie_element" e
  JOIN "kezseie_collected" c ON c."id" = e."kezseie_collected_id"
  JOIN "zseie" z ON z."id" = e."zseie_id"
  JOIN "zseie" g ON g."id" = z."parent_id"
WHERE c."kezseie_id" = :kezseie_id AND c."deleted" = 0 AND c."date" >= :from_date AND c."date" < :to_next
  AND :print_kinds <> 0
