-- Table A of section III: the wastewater records of the area with their
-- receiver and quantities; the RTF form walks them with Function5(id).
SELECT s."id", s."name", s."sludge_type", s."mass", s."mass_no_decision", r."name" AS receiver,
  r."adress" AS receiver_address, r."kind" AS receiver_kind
FROM "fee_sludge" s
  JOIN "department" d ON d."id" = s."department_id" AND d."deleted" = 0
  LEFT JOIN "fee_receiver" r ON r."id" = s."fee_receiver_id"
WHERE s."company_id" = :company_id AND s."deleted" = 0 AND s."period_id" = :period_id
  AND s."semester" = :semester AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
ORDER BY s."sludge_type", s."id"
