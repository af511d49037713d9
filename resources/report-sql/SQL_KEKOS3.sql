-- The sewage-sludge card (:kekos_id): its number, year, composition and treatment.
SELECT k."number", p."period_name" AS period, k."ph", k."dry_mass", k."organic_substances",
  k."nitrogen_generic", k."nitrogen_ammonium", k."phosphorus_generic", k."calcium", k."magnesium",
  k."parasites", k."salmonella", k."waste_form", k."cadmium", k."copper", k."nickel", k."lead", k."zinc",
  k."mercury", k."chrome", k."treatment_type", COALESCE(k."treatment_fermentation", 0) AS treatment_fermentation, COALESCE(k."treatment_drying", 0) AS treatment_drying,
  COALESCE(k."treatment_dehydration", 0) AS treatment_dehydration, COALESCE(k."treatment_composting", 0) AS treatment_composting, COALESCE(k."treatment_hygienisation", 0) AS treatment_hygienisation, COALESCE(k."treatment_other", 0) AS treatment_other
FROM "kekos" k
  LEFT JOIN "period" p ON p."id" = k."period_id"
WHERE k."id" = :kekos_id
