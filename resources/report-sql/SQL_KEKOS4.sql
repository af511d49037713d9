-- The live entries of a sewage-sludge card (:kekos_id) of the range, whole
-- days, by date: the masses, the transfer card, the holder of the land and
-- the parcel the sludge went on.
SELECT e."type", e."date", e."monthly", e."month", e."produced_mass", e."dry_produced_mass",
  e."manage_mass", e."dry_manage_mass", e."purpose", e."contrahent_id", k."number",
  c."longname" AS short_name, c."street", c."house_nr", c."flat_nr", c."postal_code", c."city",
  s."id" AS soil_id, s."area", s."soil_number", s."soil_geodetic", s."soil_type",
  v."name" AS soil_voivodship, p."name" AS soil_poviat, m."name" AS soil_commune
FROM "kekos_element" e
  LEFT JOIN "kpo" k ON k."id" = e."kpo_id"
  LEFT JOIN "contrahent" c ON c."id" = e."contrahent_id"
  LEFT JOIN "soil" s ON s."id" = e."soil_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = s."voivodship_id"
  LEFT JOIN "adm_poviat" p ON p."id" = s."poviat_id"
  LEFT JOIN "adm_commune" m ON m."id" = s."commune_id"
WHERE e."kekos_id" = :kekos_id AND e."deleted" = 0 AND e."date" >= :from_date AND e."date" < :to_next
ORDER BY e."date", e."id"
