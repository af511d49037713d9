-- The vehicles taken in on a KEP card (:kep_id): its live entries of the
-- range but those not printed (type 9), by date.
SELECT c."date", c."type", c."mass", c."car_count", c."kpo_number"
FROM "kep_collected" c
WHERE c."kep_id" = :kep_id AND c."deleted" = 0 AND c."type" <> 9
  AND c."date" >= :from_date AND c."date" < :to_next
ORDER BY c."date", c."id"
