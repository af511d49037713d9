-- Every communal card (department, period, commune and dates as in
-- SQL_COMMUNAL_COM_STATS), transfer entries 7, 8 and 13 with their live
-- communal elements: on collection cards the elements' masses by the
-- element's own "commune_kind" (0 settled, 1 not settled); on
-- collection-point cards the elements of 7 and 8 and the entry's own mass of
-- 13. The entry of 13 on a collection-point card is joined to no element, so
-- that its own mass counts once however many elements it has.
SELECT k."wastecode_id",
  COALESCE(SUM(CASE WHEN k."communal_keo_type" = 0 AND c."commune_kind" = 0 THEN c."mass" END), 0) AS settled,
  COALESCE(SUM(CASE WHEN k."communal_keo_type" = 0 AND c."commune_kind" = 1 THEN c."mass" END), 0) AS not_settled,
  COALESCE(SUM(CASE WHEN k."communal_keo_type" = 1 AND e."type" IN (7, 8) THEN c."mass"
                    WHEN k."communal_keo_type" = 1 AND e."type" = 13 THEN e."given_mass" END), 0) AS pszok
FROM "keo" k
  LEFT JOIN "keo_element" e ON e."keo_id" = k."id" AND e."deleted" = 0 AND e."type" IN (7, 8, 13)
    AND e."date" >= :date_from AND e."date" < CAST(:date_to AS DATE) + 1
  LEFT JOIN "communal_element" c ON c."keo_element_id" = e."id" AND c."deleted" = 0
    AND (e."type" <> 13 OR k."communal_keo_type" <> 1)
  LEFT JOIN "wastecode" w ON w."id" = k."wastecode_id"
WHERE k."deleted" = 0 AND k."communal" <> 0
  AND k."department_id" = :department_id AND k."period_id" = :period_id
  AND (CAST(:commune_id AS INTEGER) = 0 OR k."commune_id" = :commune_id)
GROUP BY k."wastecode_id", w."code"
ORDER BY w."code"
