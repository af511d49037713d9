-- The equipment kinds of a KEZSEiE card (:kezseie_id) in the days :from_date
-- to :to_next (exclusive): per kind of its WEEE lines its group and the
-- masses received from collectors and from users, handed over and processed.
SELECT z."id", COALESCE(z."parent_id", z."id") AS parentid, COALESCE(g."description", z."description") AS pname,
  IIF(z."parent_id" IS NULL, '', z."description") AS zname,
  SUM(CASE WHEN c."type" IN (1, 2, 11) AND c."zseie_type" = 0 THEN e."mass" ELSE 0 END) AS mass1,
  SUM(CASE WHEN c."type" IN (1, 2, 11) AND c."zseie_type" = 1 THEN e."mass" ELSE 0 END) AS mass2,
  SUM(CASE WHEN c."type" = 3 THEN e."mass" ELSE 0 END) AS mass3,
  SUM(CASE WHEN c."type" = 4 THEN e."mass" ELSE 0 END) AS mass4
FROM "zseie_element" e
  JOIN "kezseie_collected" c ON c."id" = e."kezseie_collected_id"
  JOIN "zseie" z ON z."id" = e."zseie_id"
  LEFT JOIN "zseie" g ON g."id" = z."parent_id"
WHERE c."kezseie_id" = :kezseie_id AND c."deleted" = 0 AND c."date" >= :from_date AND c."date" < :to_next
GROUP BY z."id", z."parent_id", g."description", z."description"
ORDER BY z."id"
