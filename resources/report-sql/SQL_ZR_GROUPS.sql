-- Collected WEEE report, one range of kinds (above :kind_above and below
-- :kind_below, or :kind_also, or :kind_also2): per group and kind met among the
-- equipment of the company's (:company_id) live KEO entries and KEZSEiE collected
-- entries (types 1 and 2 of WEEE type 1, or 3) dated :date_from to :date_to, with
-- the group's sums in kg: from households, from other users and handed over. The
-- headings 90034 and 90038 stand with the kinds under them.
WITH eq (kind_id, el_type, mass, entry_type, communal, kez) AS (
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
ranged AS (
  SELECT eq.kind_id, eq.el_type, eq.mass, eq.entry_type, eq.communal, eq.kez, kd."parent_id" AS group_id
  FROM eq JOIN "zseie" kd ON kd."id" = eq.kind_id
  WHERE (eq.kind_id > :kind_above AND eq.kind_id < :kind_below) OR eq.kind_id = :kind_also
    OR eq.kind_id = :kind_also2
),
received AS (
  SELECT r.group_id, r.el_type, r.mass,
    CASE WHEN (r.kez = 0 AND (r.entry_type IN (11, 12) OR (r.entry_type = 14 AND r.communal <> 0)))
      OR (r.kez = 1 AND r.entry_type IN (1, 2)) THEN 1 ELSE 0 END AS is_received,
    CASE WHEN (r.kez = 0 AND r.entry_type = 13) OR (r.kez = 1 AND r.entry_type = 3) THEN 1 ELSE 0 END AS is_given
  FROM ranged r
),
sums AS (
  SELECT group_id,
    SUM(CASE WHEN is_received = 1 AND el_type = 0 THEN mass ELSE 0 END) * 1000 AS received_mass1,
    SUM(CASE WHEN is_received = 1 AND el_type = 1 THEN mass ELSE 0 END) * 1000 AS received_mass2,
    SUM(CASE WHEN is_given = 1 THEN mass ELSE 0 END) * 1000 AS given_mass
  FROM received GROUP BY group_id
),
kinds (group_id, kind_id) AS (
  SELECT DISTINCT group_id, kind_id FROM ranged
  UNION
  SELECT h."parent_id", h."id" FROM "zseie" h
  WHERE h."id" = 90034 AND EXISTS (SELECT 1 FROM ranged r WHERE r.kind_id BETWEEN 90035 AND 90037)
  UNION
  SELECT h."parent_id", h."id" FROM "zseie" h
  WHERE h."id" = 90038 AND EXISTS (SELECT 1 FROM ranged r WHERE r.kind_id BETWEEN 90039 AND 90056)
)
SELECT kinds.group_id, g."description" AS group_desc, kinds.kind_id, kd."description" AS kind_desc,
  COALESCE(s.received_mass1, 0) AS received_mass1, COALESCE(s.received_mass2, 0) AS received_mass2,
  COALESCE(s.given_mass, 0) AS given_mass
FROM kinds
  JOIN "zseie" kd ON kd."id" = kinds.kind_id
  LEFT JOIN "zseie" g ON g."id" = kinds.group_id
  LEFT JOIN sums s ON s.group_id = kinds.group_id
ORDER BY kinds.group_id, kinds.kind_id
