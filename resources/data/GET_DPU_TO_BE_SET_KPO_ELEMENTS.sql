-- Partial transfers of monthly cards of the month received from a collector
-- that asked for DPU documents, each with the producer it came from.
SELECT * FROM (
  SELECT ke."id" AS kpo_el_id, kpo."id" AS kpo_id, kpo."date" AS kpo_date, ke."mass" AS mass,
         ke."dpu_producer_id" AS producer_id,
         (CASE WHEN ke."dpu_producer_dep_id" IS NULL THEN p."voivodship_id" ELSE pd."voivodship_id" END)
           AS voivodship_id,
         COALESCE(kpo."contrahent_id", 0) AS collector_id
  FROM "kpo_element" AS ke
  JOIN "kpo" AS kpo ON kpo."id" = ke."kpo_id"
  LEFT JOIN "contrahent" AS p ON p."id" = ke."dpu_producer_id"
  LEFT JOIN "contrah_dep" AS pd ON pd."id" = ke."dpu_producer_dep_id"
  WHERE kpo."deleted" = 0 AND kpo."department_id" = :department_id AND kpo."period_id" = :period_id
    AND kpo."dpu_receipt" = -1 AND EXTRACT(MONTH FROM kpo."date") = :el_month
    AND kpo."monthly" = -1 AND kpo."received_from_dpu_collector" = -1
) AS rows_of_transfers
WHERE producer_id IS NOT NULL AND voivodship_id IS NOT NULL
ORDER BY kpo_date, kpo_id, kpo_el_id
