-- The live tests of a sewage-sludge card (:kekos_id) by date.
SELECT t."date", t."number", t."ph", t."dry_mass", t."organic_substances", t."nitrogen_generic",
  t."nitrogen_ammonium", t."phosphorus_generic", t."calcium", t."magnesium", t."parasites", t."salmonella",
  t."cadmium", t."copper", t."nickel", t."lead", t."zinc", t."mercury", t."chrome", t."waste_form"
FROM "kekos_probe" t
WHERE t."kekos_id" = :kekos_id AND t."deleted" = 0
ORDER BY t."date", t."id"
