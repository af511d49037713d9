-- Hospital variant: partial transfers of monthly cards of the month received
-- from a collector, behind the live receipt entries linked to a processing entry.
SELECT DISTINCT ke."dpu_producer_id" AS producer_id,
       (CASE WHEN ke."dpu_producer_dep_id" IS NULL THEN p."voivodship_id" ELSE pd."voivodship_id" END)
         AS producer_voi_id,
       COALESCE(kpo."contrahent_id", 0) AS collector_id, COALESCE(kpo."contrah_dep_id", 0) AS collector_dep_id,
       kpo."wastecode_id" AS dpu_el_wastecode_id, ke."dpu_bag_date" AS dpu_el_bag_date, ke."date" AS dpu_el_kpo_date,
       pe."date" AS dpu_el_proc_date, ke."dpu_producer_dep_id" AS dpu_el_producer_dep_id,
       kpo."number" AS dpu_el_kpo_number, ke."mass" AS dpu_el_mass, kpo."id" AS kpo_id, ke."id" AS kpo_el_id,
       EXTRACT(MONTH FROM kpo."date") AS dpu_month
FROM "keo" AS k
JOIN "keo_element" AS e ON e."keo_id" = k."id"
JOIN "kpo" AS kpo ON kpo."id" = e."kpo_id"
JOIN "kpo_element" AS ke ON ke."kpo_id" = kpo."id"
LEFT JOIN "keo_element" AS pe ON pe."id" = e."cfsg_processing_element_id"
LEFT JOIN "contrahent" AS p ON p."id" = ke."dpu_producer_id"
LEFT JOIN "contrah_dep" AS pd ON pd."id" = ke."dpu_producer_dep_id"
WHERE k."deleted" = 0 AND k."department_id" = :dep_id AND k."period_id" = :period_id
  AND e."deleted" = 0 AND e."type" = 9 AND e."cfsg_processing_element_id" IS NOT NULL
  AND kpo."deleted" = 0 AND kpo."monthly" = -1 AND kpo."received_from_dpu_collector" = -1
  AND EXTRACT(MONTH FROM kpo."date") = :el_month
ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11
