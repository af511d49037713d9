-- The communal elements that count for a report: entries handed over on a
-- transfer card (7) or to an own installation (16, collected from owners) on
-- the communal cards of the department for the commune (:keo_type 0 the
-- collecting undertaking's, 1 the collection point's), of the property kinds
-- :kind_0 and :kind_1 (the collection point takes every kind), by the period
-- rule: within the period unless marked for the previous one in its first
-- month, or in the month after it when so marked. Each element names where
-- it went: the transfer card's contractor or its branch, or the installation
-- with its department's address; contrahent_kind tells the three apart.
-- Read as the CTE "el" of the report's queries.
SELECT IIF(e."type" = 16, 3, IIF(kpo."contrah_dep_id" > 0, 2, 1)) AS contrahent_kind,
  IIF(e."type" = 16, e."plant_id", IIF(kpo."contrah_dep_id" > 0, kpo."contrah_dep_id", kpo."contrahent_id"))
    AS contrahent_id,
  CAST(COALESCE(IIF(e."type" = 16, pl."name", IIF(kpo."contrah_dep_id" > 0, b."longname", c."longname")), '')
    AS VARCHAR(255)) AS "longname",
  CAST(COALESCE(IIF(e."type" = 16, pd."street", IIF(kpo."contrah_dep_id" > 0, b."street", c."street")), '')
    AS VARCHAR(255)) AS "street",
  CAST(COALESCE(IIF(e."type" = 16, pd."house_nr", IIF(kpo."contrah_dep_id" > 0, b."house_nr", c."house_nr")), '')
    AS VARCHAR(50)) AS "house_nr",
  CAST(COALESCE(IIF(e."type" = 16, pd."flat_nr", IIF(kpo."contrah_dep_id" > 0, b."flat_nr", c."flat_nr")), '')
    AS VARCHAR(50)) AS "flat_nr",
  CAST(COALESCE(IIF(e."type" = 16, pd."postal_code", IIF(kpo."contrah_dep_id" > 0, b."postal_code",
    c."postal_code")), '') AS VARCHAR(255)) AS "postal_code",
  CAST(COALESCE(IIF(e."type" = 16, pd."city", IIF(kpo."contrah_dep_id" > 0, b."city", c."city")), '')
    AS VARCHAR(255)) AS "city",
  k."wastecode_id", wc."code", wc."description", wc."package_waste", wc."construction_waste", e."id" AS entry_id,
  COALESCE(ce."mass", 0) AS mass, COALESCE(ce."recycling_mass", 0) AS recycling_mass,
  COALESCE(ce."reuse_mass", 0) AS reuse_mass, COALESCE(ce."other_mass", 0) AS other_mass,
  COALESCE(ce."bio", 0) AS bio, COALESCE(ce."landfill", 0) AS landfill, COALESCE(ce."is_ex", 0) AS is_ex,
  ce."manage_type", ce."commune_type", CAST(COALESCE(rm."symbol", dm."symbol", '') AS VARCHAR(10)) AS symbol
FROM "keo" k
  JOIN "keo_element" e ON e."keo_id" = k."id" AND e."deleted" = 0
  JOIN "communal_element" ce ON ce."keo_element_id" = e."id" AND ce."deleted" = 0
  LEFT JOIN "wastecode" wc ON wc."id" = k."wastecode_id"
  LEFT JOIN "kpo" kpo ON kpo."id" = e."kpo_id"
  LEFT JOIN "contrahent" c ON c."id" = kpo."contrahent_id"
  LEFT JOIN "contrah_dep" b ON b."id" = kpo."contrah_dep_id"
  LEFT JOIN "plant" pl ON pl."id" = e."plant_id"
  LEFT JOIN "department" pd ON pd."id" = pl."department_id"
  LEFT JOIN "recycling_method" rm ON rm."id" = ce."recycling_method_id"
  LEFT JOIN "disposal_method" dm ON dm."id" = ce."disposal_method_id"
WHERE k."deleted" = 0 AND k."department_id" = :department_id AND k."commune_id" = :commune_id
  AND k."communal" <> 0 AND COALESCE(k."communal_keo_type", 0) = :keo_type
  AND (e."type" = 7 OR (e."type" = 16 AND COALESCE(e."collected_from", 0) = 0))
  AND (:keo_type = 1 OR ce."commune_kind" IN (:kind_0, :kind_1))
  AND ((CAST(e."date" AS DATE) BETWEEN :date_from AND :date_to
      AND (COALESCE(ce."previous_quarter", 0) = 0 OR CAST(e."date" AS DATE) > :date_prev))
    OR (CAST(e."date" AS DATE) BETWEEN :date_from2 AND :date_to2 AND ce."previous_quarter" = -1))
