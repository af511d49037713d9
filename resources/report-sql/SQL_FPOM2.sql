-- The scrap received on the metal receipt form (:fpom_id): its live entries
-- of scrap (kind 6 on a form, kind 2 marked scrap on a scrap document).
SELECT w."code", w."description", e."received_mass", e."waste_origin", e."waste_value"
FROM "keo_element" e
LEFT JOIN "keo" k ON k."id" = e."keo_id"
LEFT JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE e."fpom_id" = :fpom_id AND e."deleted" = 0 AND (e."type" = 6 OR (e."type" = 2 AND e."collected_exempt_type" = 2))
ORDER BY e."id"
