-- The waste of a KEP card (:kep_id) and what became of it: its live managed
-- entries of the range with their transfer cards, by date, the waste
-- produced by dismantling first on each date.
SELECT m."date", m."type", m."produced_mass", m."parts_mass", m."given_mass", m."processing_type",
  m."recycling_type", k."date" AS kpo_date, k."mass" AS kpo_mass, k."number" AS kpo_number, w."code",
  w."description"
FROM "kep_managed" m
  LEFT JOIN "kpo" k ON k."id" = m."kpo_id"
  LEFT JOIN "wastecode" w ON w."id" = m."wastecode_id"
WHERE m."kep_id" = :kep_id AND m."deleted" = 0 AND m."date" >= :from_date AND m."date" < :to_next
ORDER BY m."date", IIF(m."type" = 4, 0, 1), m."id"
