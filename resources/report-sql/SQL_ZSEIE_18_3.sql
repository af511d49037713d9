-- Per WEEE group of the 2018 classification, the equipment of the company's
-- (:company_id) live KEO entries and KEZSEiE collected entries dated :date_from
-- to :date_to in kg: from households, from other users, handed over.
WITH eq (group_id, el_type, mass, entry_type, communal, kez) AS (
  SELECT z."zseie_id", z."zseie_type", z."mass", e."type", k."communal", 0
  FROM "keo_element" e
    JOIN "keo" k ON k."id" = e."keo_id" AND k."deleted" = 0
    JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    JOIN "zseie_element" z ON z."keo_element_id" = e."id"
  WHERE e."deleted" = 0 AND CAST(e."date" AS DATE) BETWEEN :date_from AND :date_to
  UNION ALL
  SELECT z."zseie_id", z."zseie_type", z."mass", c."type", 0, 1
  FROM "kezseie_collected" c
    JOIN "kezseie" k ON k."id" = c."kezseie_id" AND k."deleted" = 0
    JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    JOIN "zseie_element" z ON z."kezseie_collected_id" = c."id"
  WHERE c."deleted" = 0 AND CAST(c."date" AS DATE) BETWEEN :date_from AND :date_to
    AND ((c."type" IN (1, 2) AND c."zseie_type" = 1) OR c."type" = 3)
),
flagged AS (
  SELECT group_id, el_type, mass,
    CASE WHEN (kez = 0 AND (entry_type IN (11, 12) OR (entry_type = 14 AND communal <> 0)))
      OR (kez = 1 AND entry_type IN (1, 2)) THEN 1 ELSE 0 END AS is_received,
    CASE WHEN (kez = 0 AND entry_type = 13) OR (kez = 1 AND entry_type = 3) THEN 1 ELSE 0 END AS is_given
  FROM eq
)
SELECT g."id" AS zseid, g."description",
  COALESCE(SUM(CASE WHEN f.is_received = 1 AND f.el_type = 0 THEN f.mass END), 0) * 1000 AS received_mass1,
  COALESCE(SUM(CASE WHEN f.is_received = 1 AND f.el_type = 1 THEN f.mass END), 0) * 1000 AS received_mass2,
  COALESCE(SUM(CASE WHEN f.is_given = 1 THEN f.mass END), 0) * 1000 AS given_mass
FROM "zseie" g
  LEFT JOIN flagged f ON f.group_id = g."id"
WHERE g."zseie_type" = 1
GROUP BY g."id", g."description"
ORDER BY g."id"
