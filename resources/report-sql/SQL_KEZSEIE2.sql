-- The waste of a KEZSEiE card (:kezseie_id) in the days :from_date to
-- :to_next (exclusive): its live entries by date with the columns of their
-- types and the transfer card.
SELECT m."id", m."date", m."type", w."code", w."description", m."produced_mass", m."managed_mass",
  r."symbol" AS r_symbol, dm."symbol" AS d_symbol, m."parts_mass", m."given_mass",
  kpo."mass" AS kpo_mass, kpo."number" AS kpo_number, kpo."date" AS kpo_date, kpo."monthly" AS kpo_monthly,
  kpo."month" AS kpo_month
FROM "kezseie_managed" m
  LEFT JOIN "wastecode" w ON w."id" = m."wastecode_id"
  LEFT JOIN "recycling_method" r ON r."id" = m."recycling_method_id"
  LEFT JOIN "disposal_method" dm ON dm."id" = m."disposal_method_id"
  LEFT JOIN "kpo" kpo ON kpo."id" = m."kpo_id"
WHERE m."kezseie_id" = :kezseie_id AND m."deleted" = 0 AND m."date" >= :from_date AND m."date" < :to_next
ORDER BY m."date", m."id"
