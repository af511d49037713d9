-- The rainwater areas of one kind: surface, days counted in the period and
-- the receiver. The surface is the area's own: the period rows carry only the
-- days.
SELECT a."id", a."name", a."area", rp."days", rp."period_days", r."name" AS receiver, r."kind" AS receiver_kind,
  a."no_decision"
FROM "fee_rainwater_area" a
  JOIN "department" d ON d."id" = a."department_id" AND d."deleted" = 0
  JOIN "fee_rainwater_to_period" rp ON rp."area_id" = a."id" AND rp."deleted" = 0
    AND rp."period_id" = :period_id AND rp."semester" = :semester
  LEFT JOIN "fee_receiver" r ON r."id" = a."fee_receiver_id"
WHERE a."company_id" = :company_id AND a."deleted" = 0 AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id) AND a."kind_id" = :kind_id
ORDER BY a."id"
