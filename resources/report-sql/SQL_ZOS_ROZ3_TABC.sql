-- Table C of section III: the rainwater area kinds of the area with their
-- surface and rate in the period; the RTF form walks them with Function4(id).
SELECT k."id", k."name" AS kind, SUM(a."area") AS area, MAX(f."fee") AS rate
FROM "fee_rainwater_area" a
  JOIN "department" d ON d."id" = a."department_id" AND d."deleted" = 0
  JOIN "fee_rainwater_to_period" rp ON rp."area_id" = a."id" AND rp."deleted" = 0
    AND rp."period_id" = :period_id AND rp."semester" = :semester
  JOIN "fee_rainwater_kind" k ON k."id" = a."kind_id"
  LEFT JOIN "fee_rainwater_fees" f ON f."kind_id" = a."kind_id" AND f."period_id" = :period_id
WHERE a."company_id" = :company_id AND a."deleted" = 0 AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
GROUP BY k."id", k."name"
ORDER BY k."id"
