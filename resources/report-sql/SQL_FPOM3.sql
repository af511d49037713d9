-- Every waste received on the metal receipt form (:fpom_id): its live entries.
SELECT w."code", w."description", e."received_mass", e."waste_origin", e."waste_value"
FROM "keo_element" e
LEFT JOIN "keo" k ON k."id" = e."keo_id"
LEFT JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE e."fpom_id" = :fpom_id AND e."deleted" = 0
ORDER BY e."id"
