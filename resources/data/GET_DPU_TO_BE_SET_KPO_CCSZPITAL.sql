-- Hospital variant: the transfer cards of the month behind the live receipt
-- entries (type 9) of the register that are linked to a processing entry,
-- one row per whole card or per partial transfer of a monthly one.
WITH linked AS (
  SELECT DISTINCT kpo."id" AS kpo_id, kpo."monthly" AS monthly,
         COALESCE(kpo."received_from_dpu_collector", 0) AS from_collector, pe."date" AS proc_date
  FROM "keo" AS k
  JOIN "keo_element" AS e ON e."keo_id" = k."id"
  JOIN "kpo" AS kpo ON kpo."id" = e."kpo_id"
  LEFT JOIN "keo_element" AS pe ON pe."id" = e."cfsg_processing_element_id"
  WHERE k."deleted" = 0 AND k."department_id" = :dep_id AND k."period_id" = :period_id
    AND e."deleted" = 0 AND e."type" = 9 AND e."cfsg_processing_element_id" IS NOT NULL
    AND kpo."deleted" = 0 AND EXTRACT(MONTH FROM kpo."date") = :el_month
)
-- taken directly from the producer
SELECT kpo."contrahent_id" AS producer_id,
       (CASE WHEN kpo."contrah_dep_id" IS NULL THEN c."voivodship_id" ELSE cd."voivodship_id" END) AS producer_voi_id,
       0 AS collector_id, 0 AS collector_dep_id, kpo."wastecode_id" AS dpu_el_wastecode_id,
       COALESCE(ke."dpu_bag_date", kpo."dpu_bag_date") AS dpu_el_bag_date,
       COALESCE(ke."date", kpo."date") AS dpu_el_kpo_date, linked.proc_date AS dpu_el_proc_date,
       kpo."contrah_dep_id" AS dpu_el_producer_dep_id, kpo."number" AS dpu_el_kpo_number,
       COALESCE(ke."mass", kpo."mass") AS dpu_el_mass, kpo."id" AS kpo_id, COALESCE(ke."id", 0) AS kpo_el_id
FROM linked
JOIN "kpo" AS kpo ON kpo."id" = linked.kpo_id
-- a monthly card gives its partial transfers, a whole card itself
LEFT JOIN "kpo_element" AS ke ON ke."kpo_id" = kpo."id" AND linked.monthly = -1
LEFT JOIN "contrahent" AS c ON c."id" = kpo."contrahent_id"
LEFT JOIN "contrah_dep" AS cd ON cd."id" = kpo."contrah_dep_id"
WHERE linked.from_collector = 0 AND (COALESCE(linked.monthly, 0) = 0 OR ke."id" IS NOT NULL)
UNION
-- whole cards received from a collector
SELECT kpo."dpu_producer_id" AS producer_id,
       (CASE WHEN kpo."dpu_producer_dep_id" IS NULL THEN p."voivodship_id" ELSE pd."voivodship_id" END)
         AS producer_voi_id,
       COALESCE(kpo."contrahent_id", 0) AS collector_id, COALESCE(kpo."contrah_dep_id", 0) AS collector_dep_id,
       kpo."wastecode_id" AS dpu_el_wastecode_id, kpo."dpu_bag_date" AS dpu_el_bag_date,
       kpo."date" AS dpu_el_kpo_date, linked.proc_date AS dpu_el_proc_date,
       kpo."dpu_producer_dep_id" AS dpu_el_producer_dep_id, kpo."number" AS dpu_el_kpo_number,
       kpo."mass" AS dpu_el_mass, kpo."id" AS kpo_id, 0 AS kpo_el_id
FROM linked
JOIN "kpo" AS kpo ON kpo."id" = linked.kpo_id
LEFT JOIN "contrahent" AS p ON p."id" = kpo."dpu_producer_id"
LEFT JOIN "contrah_dep" AS pd ON pd."id" = kpo."dpu_producer_dep_id"
WHERE linked.from_collector = -1 AND COALESCE(linked.monthly, 0) = 0
ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11
