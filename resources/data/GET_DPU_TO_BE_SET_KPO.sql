-- Whole transfer cards of the month that asked for DPU documents, with the
-- producer, voivodship and collector of the document they need.
SELECT * FROM (
  SELECT kpo."id" AS kpo_id, kpo."date" AS kpo_date, kpo."mass" AS mass, kpo."contrahent_id" AS producer_id,
         (CASE WHEN kpo."contrah_dep_id" IS NULL THEN c."voivodship_id" ELSE cd."voivodship_id" END) AS voivodship_id,
         0 AS collector_id
  FROM "kpo" AS kpo
  LEFT JOIN "contrahent" AS c ON c."id" = kpo."contrahent_id"
  LEFT JOIN "contrah_dep" AS cd ON cd."id" = kpo."contrah_dep_id"
  WHERE kpo."deleted" = 0 AND kpo."department_id" = :department_id AND kpo."period_id" = :period_id
    AND kpo."dpu_receipt" = -1 AND EXTRACT(MONTH FROM kpo."date") = :el_month
    AND COALESCE(kpo."received_from_dpu_collector", 0) = 0
  UNION ALL
  SELECT kpo."id" AS kpo_id, kpo."date" AS kpo_date, kpo."mass" AS mass, kpo."dpu_producer_id" AS producer_id,
         (CASE WHEN kpo."dpu_producer_dep_id" IS NULL THEN p."voivodship_id" ELSE pd."voivodship_id" END)
           AS voivodship_id,
         COALESCE(kpo."contrahent_id", 0) AS collector_id
  FROM "kpo" AS kpo
  LEFT JOIN "contrahent" AS p ON p."id" = kpo."dpu_producer_id"
  LEFT JOIN "contrah_dep" AS pd ON pd."id" = kpo."dpu_producer_dep_id"
  WHERE kpo."deleted" = 0 AND kpo."department_id" = :department_id AND kpo."period_id" = :period_id
    AND kpo."dpu_receipt" = -1 AND EXTRACT(MONTH FROM kpo."date") = :el_month
    AND kpo."received_from_dpu_collector" = -1 AND kpo."monthly" = 0
) AS rows_of_cards
WHERE producer_id IS NOT NULL AND voivodship_id IS NOT NULL
ORDER BY kpo_date, kpo_id
