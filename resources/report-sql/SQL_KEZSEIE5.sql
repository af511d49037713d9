-- The equipment of a KEZSEiE card (:kezseie_id) in the days :from_date to
-- :to_next (exclusive): its live entries by date with the transfer card and,
-- for a move in, the sending department's voivodship and address.
SELECT c."id", c."date", c."type", c."mass", c."zseie_type", c."monthly", c."month", c."received_card",
  kpo."monthly" AS kpo_monthly, kpo."month" AS kpo_month, kpo."number" AS kpo_number, kpo."mass" AS kpo_mass,
  kpo."no_obligation", v."name" AS dep_voivodship,
  TRIM(COALESCE(d."street", '') || ' ' || COALESCE(d."house_nr", '') || ', ' || COALESCE(d."postal_code", '') ||
    ' ' || COALESCE(d."city", '')) AS dep_address
FROM "kezseie_collected" c
  LEFT JOIN "kpo" kpo ON kpo."id" = c."kpo_id"
  LEFT JOIN "department" d ON d."id" = c."department_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = d."voivodship_id"
WHERE c."kezseie_id" = :kezseie_id AND c."deleted" = 0 AND c."date" >= :from_date AND c."date" < :to_next
ORDER BY c."date", c."id"
