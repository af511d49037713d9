-- The composition over the live cards of the department (:department_id)
-- and period (:period_id): the least, the greatest and the mean of each value.
SELECT MIN(k."ph") AS minph, MAX(k."ph") AS maxph, AVG(k."ph") AS avgph,
  MIN(k."dry_mass") AS mindm, MAX(k."dry_mass") AS maxdm, AVG(k."dry_mass") AS avgdm,
  MIN(k."organic_substances") AS minos, MAX(k."organic_substances") AS maxos, AVG(k."organic_substances") AS avgos,
  MIN(k."nitrogen_generic") AS minng, MAX(k."nitrogen_generic") AS maxng, AVG(k."nitrogen_generic") AS avgng,
  MIN(k."nitrogen_ammonium") AS minna, MAX(k."nitrogen_ammonium") AS maxna, AVG(k."nitrogen_ammonium") AS avgna,
  MIN(k."phosphorus_generic") AS minphospohorus, MAX(k."phosphorus_generic") AS maxphospohorus, AVG(k."phosphorus_generic") AS avgphospohorus,
  MIN(k."calcium") AS mincalcium, MAX(k."calcium") AS maxcalcium, AVG(k."calcium") AS avgcalcium,
  MIN(k."magnesium") AS minmagnesium, MAX(k."magnesium") AS maxmagnesium, AVG(k."magnesium") AS avgmagnesium,
  MIN(k."cadmium") AS mincadmium, MAX(k."cadmium") AS maxcadmium, AVG(k."cadmium") AS avgcadmium,
  MIN(k."copper") AS mincopper, MAX(k."copper") AS maxcopper, AVG(k."copper") AS avgcopper,
  MIN(k."nickel") AS minnickel, MAX(k."nickel") AS maxnickel, AVG(k."nickel") AS avgnickel,
  MIN(k."lead") AS minlead, MAX(k."lead") AS maxlead, AVG(k."lead") AS avglead,
  MIN(k."zinc") AS minzinc, MAX(k."zinc") AS maxzinc, AVG(k."zinc") AS avgzinc,
  MIN(k."mercury") AS minmercury, MAX(k."mercury") AS maxmercury, AVG(k."mercury") AS avgmercury,
  MIN(k."chrome") AS minchrome, MAX(k."chrome") AS maxchrome, AVG(k."chrome") AS avgchrome,
  AVG(CAST(k."parasites" AS DOUBLE PRECISION)) AS sumparasites
FROM "kekos" k
WHERE k."department_id" = :department_id AND k."period_id" = :period_id AND k."deleted" = 0
