-- Table C of section III on the printout: the rainwater areas of the area with
-- days in the period, their kind, receiver and live permit.
SELECT a."id", k."name" AS kind, a."name", a."area", rp."days", rp."period_days", r."name" AS receiver,
  r."kind" AS receiver_kind, a."decision_required", fd."sign", fd."organization", fd."create_date", fd."from_date",
  fd."expire_date"
FROM "fee_rainwater_area" a
  JOIN "department" d ON d."id" = a."department_id" AND d."deleted" = 0
  JOIN "fee_rainwater_to_period" rp ON rp."area_id" = a."id" AND rp."deleted" = 0
    AND rp."period_id" = :period_id AND rp."semester" = :semester
  LEFT JOIN "fee_rainwater_kind" k ON k."id" = a."kind_id"
  LEFT JOIN "fee_receiver" r ON r."id" = a."fee_receiver_id"
  LEFT JOIN "fee_decision" fd ON fd."id" = a."fee_desicion_id" AND fd."deleted" = 0
WHERE a."company_id" = :company_id AND a."deleted" = 0
  AND (d."voivodship_id" = :adm_id OR d."poviat_id" = :adm_id OR d."commune_id" = :adm_id)
ORDER BY a."kind_id", a."name", a."id"
