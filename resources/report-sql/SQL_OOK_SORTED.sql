-- The sorting rows of the entries handed over in the period (by their
-- dates alone) of the property kinds :kind_0 and :kind_1, whose sorted-out
-- code is a packaging code (:construction 0) or a construction code (-1),
-- by that code.
SELECT s."wastecode_id", wc."code", wc."description", SUM(COALESCE(s."mass", 0)) AS "manage_mass",
  SUM(COALESCE(s."recycling_mass", 0)) AS "recycling_mass", SUM(COALESCE(s."reuse_mass", 0)) AS "reuse_mass",
  SUM(COALESCE(s."other_mass", 0)) AS "other_mass"
FROM "keo" k
  JOIN "keo_element" e ON e."keo_id" = k."id" AND e."deleted" = 0
  JOIN "communal_sorting" s ON s."keo_element_id" = e."id" AND s."deleted" = 0
  JOIN "wastecode" wc ON wc."id" = s."wastecode_id"
WHERE k."deleted" = 0 AND k."department_id" = :department_id AND k."commune_id" = :commune_id
  AND k."communal" <> 0 AND COALESCE(k."communal_keo_type", 0) = :keo_type
  AND (e."type" = 7 OR (e."type" = 16 AND COALESCE(e."collected_from", 0) = 0))
  AND CAST(e."date" AS DATE) BETWEEN :date_from AND :date_to
  AND (:keo_type = 1 OR s."commune_kind" IN (:kind_0, :kind_1))
  AND IIF(:construction = 0, wc."package_waste", wc."construction_waste") = -1
GROUP BY 1, 2, 3
ORDER BY 2
