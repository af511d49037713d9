-- Lines proposed for a DPU document: transfer cards of the department and
-- period that asked for DPU documents, dated in the month, that no live line
-- of another live document of the same producer, month and voivodship names.
WITH covered AS (
  SELECT de."kpo_id" AS kpo_id, de."kpo_el_id" AS kpo_el_id
  FROM "dpu_element" AS de JOIN "dpu" AS d ON d."id" = de."dpu_id"
  WHERE de."deleted" = 0 AND d."deleted" = 0 AND de."dpu_id" <> :dpu_id
    AND d."department_id" = :department_id AND d."period_id" = :period_id AND d."month" = :month
    AND d."producer_id" = :producer_id AND d."voivodship_id" = :voivodship_id
),
cards AS (
  SELECT kpo."id" AS kpo_id, kpo."monthly" AS monthly, kpo."date" AS element_date,
         kpo."contrahent_id" AS contrahent_id, kpo."contrah_dep_id" AS contrah_dep_id,
         kpo."dpu_producer_id" AS dpu_producer_id, kpo."dpu_producer_dep_id" AS dpu_producer_dep_id,
         COALESCE(kpo."received_from_dpu_collector", 0) AS from_collector,
         (CASE WHEN kpo."contrah_dep_id" IS NULL THEN c."voivodship_id" ELSE cd."voivodship_id" END)
           AS contrahent_voi_id,
         (CASE WHEN kpo."dpu_producer_dep_id" IS NULL THEN p."voivodship_id" ELSE pd."voivodship_id" END)
           AS dpu_producer_voi_id,
         -- the card's contractor and its department are the given collector's, NULL when none is given
         (CASE WHEN COALESCE(kpo."contrahent_id", 0) = :collector_id
                AND COALESCE(kpo."contrah_dep_id", 0) = :collector_dep_id THEN 1 ELSE 0 END) AS of_collector
  FROM "kpo" AS kpo
  LEFT JOIN "contrahent" AS c ON c."id" = kpo."contrahent_id"
  LEFT JOIN "contrah_dep" AS cd ON cd."id" = kpo."contrah_dep_id"
  LEFT JOIN "contrahent" AS p ON p."id" = kpo."dpu_producer_id"
  LEFT JOIN "contrah_dep" AS pd ON pd."id" = kpo."dpu_producer_dep_id"
  WHERE kpo."deleted" = 0 AND kpo."department_id" = :department_id AND kpo."period_id" = :period_id
    AND kpo."dpu_receipt" = -1 AND EXTRACT(MONTH FROM kpo."date") = :month
)
-- taken directly from the producer: an incinerator's document without a collector, or a collector's
SELECT kpo_id, monthly AS kpo_monthly, element_date, contrah_dep_id AS producer_dep_id
FROM cards
WHERE ((:dpu_type = 0 AND :collector_id = 0) OR :dpu_type = 1)
  AND from_collector = 0 AND contrahent_id = :producer_id AND contrahent_voi_id = :voivodship_id
  AND kpo_id NOT IN (SELECT kpo_id FROM covered WHERE kpo_id IS NOT NULL)
UNION ALL
-- whole cards received from the collector
SELECT kpo_id, 0 AS kpo_monthly, element_date, dpu_producer_dep_id AS producer_dep_id
FROM cards
WHERE :dpu_type = 0 AND monthly = 0 AND from_collector = -1 AND of_collector = 1
  AND dpu_producer_id = :producer_id AND dpu_producer_voi_id = :voivodship_id
  AND kpo_id NOT IN (SELECT kpo_id FROM covered WHERE kpo_id IS NOT NULL)
UNION ALL
-- monthly cards received from the collector: once per producer department of their partial transfers
SELECT DISTINCT cards.kpo_id, -1 AS kpo_monthly, cards.element_date, ke."dpu_producer_dep_id" AS producer_dep_id
FROM cards
JOIN "kpo_element" AS ke ON ke."kpo_id" = cards.kpo_id
LEFT JOIN "contrahent" AS kp ON kp."id" = ke."dpu_producer_id"
LEFT JOIN "contrah_dep" AS kpd ON kpd."id" = ke."dpu_producer_dep_id"
WHERE :dpu_type = 0 AND cards.monthly = -1 AND cards.from_collector = -1 AND cards.of_collector = 1
  AND ke."dpu_producer_id" = :producer_id
  AND (CASE WHEN ke."dpu_producer_dep_id" IS NULL THEN kp."voivodship_id" ELSE kpd."voivodship_id" END)
    = :voivodship_id
  AND ke."id" NOT IN (SELECT kpo_el_id FROM covered WHERE kpo_el_id IS NOT NULL)
ORDER BY 3, 1
