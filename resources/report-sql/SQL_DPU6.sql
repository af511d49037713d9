-- The live lines of a DPU document (:dpu_id): waste code, mass, the three
-- dates (the month's name where the date is given by month) and the place
-- the waste came from, by waste code and transfer-card date.
SELECT w."code", w."description", e."mass",
  (CASE WHEN e."bag_monthly" <> 0 THEN e."bag_month" ELSE CAST(CAST(e."bag_date" AS DATE) AS VARCHAR(10)) END)
    AS "bag_date",
  e."kpo_number",
  (CASE WHEN e."kpo_monthly" <> 0 THEN e."kpo_month" ELSE CAST(CAST(e."kpo_date" AS DATE) AS VARCHAR(10)) END)
    AS "kpo_date",
  (CASE WHEN e."disposal_monthly" <> 0 THEN e."disposal_month"
        ELSE CAST(CAST(e."disposal_date" AS DATE) AS VARCHAR(10)) END) AS "disposal_date",
  e."contrah_dep_id" AS "dep_id", v."name" AS "v_name", m."name" AS "c_name", cd."city", cd."street",
  cd."house_nr", cd."flat_nr", cd."postal_code"
FROM "dpu_element" e
LEFT JOIN "wastecode" w ON w."id" = e."wastecode_id"
LEFT JOIN "contrah_dep" cd ON cd."id" = e."contrah_dep_id"
LEFT JOIN "adm_voivodship" v ON v."id" = cd."voivodship_id"
LEFT JOIN "adm_commune" m ON m."id" = cd."commune_id"
WHERE e."dpu_id" = :dpu_id AND e."deleted" = 0
ORDER BY w."code", e."kpo_date"
