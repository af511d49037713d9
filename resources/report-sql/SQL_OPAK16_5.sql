-- The educational campaigns of the packaging settings of the company
-- (:company_id) and year (:period_id), with the settings' "campaign_type"
-- (1 run by the company itself).
SELECT s."campaign_type", k."id", k."minimum_money", k."own_money", k."nfos_money", k."description",
  k."organization"
FROM "pack_settings" s
  JOIN "pack_campaign" k ON k."pack_settings_id" = s."id" AND k."deleted" = 0
WHERE s."company_id" = :company_id AND s."period_id" = :period_id AND s."deleted" = 0
ORDER BY k."id"
