-- Processed WEEE report, one range of kinds (above :kind_above and below
-- :kind_below, or :kind_also, or :kind_also2): per group and kind met among the
-- equipment of the company's (:company_id) live KEZSEiE collected entries of
-- types 1 and 2 not yet processed or of type 4, dated :date_from to :date_to, with
-- the group's sums in kg: received, processed and handed over for reuse.
WITH collected (kind_id, group_id, entry_type, element_mass, entry_mass, proceeding) AS (
  SELECT z."zseie_id", kd."parent_id", c."type", z."mass", c."mass", COALESCE(z."proceeding", 0)
  FROM "kezseie_collected" c
    JOIN "kezseie" k ON k."id" = c."kezseie_id" AND k."deleted" = 0
    JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    JOIN "zseie_element" z ON z."kezseie_collected_id" = c."id"
    JOIN "zseie" kd ON kd."id" = z."zseie_id"
  WHERE c."deleted" = 0 AND CAST(c."date" AS DATE) BETWEEN :date_from AND :date_to
    AND ((z."zseie_id" > :kind_above AND z."zseie_id" < :kind_below) OR z."zseie_id" = :kind_also
      OR z."zseie_id" = :kind_also2)
),
listed AS (
  SELECT kind_id, group_id FROM collected WHERE (entry_type IN (1, 2) AND proceeding = 0) OR entry_type = 4
),
parts (group_id, parts_mass) AS (
  SELECT kd."parent_id", SUM(mg."parts_mass")
  FROM "kezseie_managed" mg
    JOIN "kezseie" k ON k."id" = mg."kezseie_id" AND k."deleted" = 0
    JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
    JOIN "zseie_element" z ON z."id" = mg."zseie_element_id"
    JOIN "zseie" kd ON kd."id" = z."zseie_id"
  WHERE mg."deleted" = 0 AND mg."type" IN (8, 9) AND mg."date" BETWEEN :date_from AND :date_to
    AND ((z."zseie_id" > :kind_above AND z."zseie_id" < :kind_below) OR z."zseie_id" = :kind_also
      OR z."zseie_id" = :kind_also2)
  GROUP BY kd."parent_id"
),
sums AS (
  SELECT group_id,
    SUM(CASE WHEN entry_type IN (1, 2) AND proceeding = 0 THEN element_mass ELSE 0 END) * 1000 AS received_mass,
    SUM(CASE WHEN entry_type = 4 THEN entry_mass ELSE 0 END) * 1000 AS recycled_mass
  FROM collected GROUP BY group_id
),
kinds (group_id, kind_id) AS (
  SELECT DISTINCT group_id, kind_id FROM listed
  UNION
  SELECT h."parent_id", h."id" FROM "zseie" h
  WHERE h."id" = 90034 AND EXISTS (SELECT 1 FROM listed r WHERE r.kind_id BETWEEN 90035 AND 90037)
  UNION
  SELECT h."parent_id", h."id" FROM "zseie" h
  WHERE h."id" = 90038 AND EXISTS (SELECT 1 FROM listed r WHERE r.kind_id BETWEEN 90039 AND 90056)
)
SELECT kinds.group_id, g."description" AS group_desc, kinds.kind_id, kd."description" AS kind_desc,
  COALESCE(s.received_mass, 0) AS received_mass, COALESCE(s.recycled_mass, 0) AS recycled_mass,
  COALESCE(pt.parts_mass, 0) * 1000 AS parts_mass
FROM kinds
  JOIN "zseie" kd ON kd."id" = kinds.kind_id
  LEFT JOIN "zseie" g ON g."id" = kinds.group_id
  LEFT JOIN sums s ON s.group_id = kinds.group_id
  LEFT JOIN parts pt ON pt.group_id = kinds.group_id
ORDER BY kinds.group_id, kinds.kind_id
