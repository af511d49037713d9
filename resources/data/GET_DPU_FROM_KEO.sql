-- Lines proposed for a DPU document: transfer cards of the department and
-- period that asked for DPU documents, dated in the month, that no live line
-- of another live document of the same producer, month and voivodship names.
SELECT kpo."id" AS kpo_id, kpo."monthly" AS kpo_monthly, kpo."date" AS element_date,
       kpo."contrah_dep_id" AS producer_dep_id
FROM "kpo" AS kpo
LEFT JOIN "contrahent" AS c ON c."id" = kpo."contrahent_id"
LEFT JOIN "contrah_dep" AS cd ON cd."id" = kpo."contrah_dep_id"
WHERE :dpu_type = 0 AND :collector_id = 0
  AND kpo."deleted" = 0 AND kpo."department_id" = :department_id AND kpo."period_id" = :period_id
  AND kpo."dpu_receipt" = -1 AND EXTRACT(MONTH FROM kpo."date") = :month
  AND COALESCE(kpo."received_from_dpu_collector", 0) = 0 AND kpo."contrahent_id" = :producer_id
  AND (CASE WHEN kpo."contrah_dep_id" IS NULL THEN c."voivodship_id" ELSE cd."voivodship_id" END) = :voivodship_id
  AND NOT EXISTS (SELECT 1 FROM "dpu_element" AS de JOIN "dpu" AS d ON d."id" = de."dpu_id"
                  WHERE de."kpo_id" = kpo."id" AND de."deleted" = 0 AND d."deleted" = 0
                    AND d."department_id" = :department_id AND d."period_id" = :period_id
                    AND d."producer_id" = :producer_id AND d."month" = :month
                    AND d."voivodship_id" = :voivodship_id AND de."dpu_id" <> :dpu_id)
UNION ALL
SELECT kpo."id" AS kpo_id, 0 AS kpo_monthly, kpo."date" AS element_date,
       kpo."dpu_producer_dep_id" AS producer_dep_id
FROM "kpo" AS kpo
LEFT JOIN "contrahent" AS p ON p."id" = kpo."dpu_producer_id"
LEFT JOIN "contrah_dep" AS pd ON pd."id" = kpo."dpu_producer_dep_id"
WHERE :dpu_type = 0
  AND kpo."deleted" = 0 AND kpo."department_id" = :department_id AND kpo."period_id" = :period_id
  AND kpo."dpu_receipt" = -1 AND EXTRACT(MONTH FROM kpo."date") = :month
  AND kpo."monthly" = 0 AND kpo."received_from_dpu_collector" = -1 AND kpo."dpu_producer_id" = :producer_id
  AND (CASE WHEN kpo."dpu_producer_dep_id" IS NULL THEN p."voivodship_id" ELSE pd."voivodship_id" END) = :voivodship_id
  AND ((:collector_id = 0 AND kpo."contrahent_id" IS NULL) OR kpo."contrahent_id" = :collector_id)
  AND ((:collector_dep_id = 0 AND kpo."contrah_dep_id" IS NULL) OR kpo."contrah_dep_id" = :collector_dep_id)
  AND NOT EXISTS (SELECT 1 FROM "dpu_element" AS de JOIN "dpu" AS d ON d."id" = de."dpu_id"
                  WHERE de."kpo_id" = kpo."id" AND de."deleted" = 0 AND d."deleted" = 0
                    AND d."department_id" = :department_id AND d."period_id" = :period_id
                    AND d."producer_id" = :producer_id AND d."month" = :month
                    AND d."voivodship_id" = :voivodship_id AND de."dpu_id" <> :dpu_id)
UNION ALL
SELECT DISTINCT kpo."id" AS kpo_id, -1 AS kpo_monthly, kpo."date" AS element_date,
       ke."dpu_producer_dep_id" AS producer_dep_id
FROM "kpo_element" AS ke
JOIN "kpo" AS kpo ON kpo."id" = ke."kpo_id"
LEFT JOIN "contrahent" AS p ON p."id" = ke."dpu_producer_id"
LEFT JOIN "contrah_dep" AS pd ON pd."id" = ke."dpu_producer_dep_id"
WHERE :dpu_type = 0
  AND kpo."deleted" = 0 AND kpo."department_id" = :department_id AND kpo."period_id" = :period_id
  AND kpo."dpu_receipt" = -1 AND EXTRACT(MONTH FROM kpo."date") = :month
  AND kpo."monthly" = -1 AND kpo."received_from_dpu_collector" = -1 AND ke."dpu_producer_id" = :producer_id
  AND (CASE WHEN ke."dpu_producer_dep_id" IS NULL THEN p."voivodship_id" ELSE pd."voivodship_id" END) = :voivodship_id
  AND ((:collector_id = 0 AND kpo."contrahent_id" IS NULL) OR kpo."contrahent_id" = :collector_id)
  AND ((:collector_dep_id = 0 AND kpo."contrah_dep_id" IS NULL) OR kpo."contrah_dep_id" = :collector_dep_id)
  AND NOT EXISTS (SELECT 1 FROM "dpu_element" AS de JOIN "dpu" AS d ON d."id" = de."dpu_id"
                  WHERE de."kpo_el_id" = ke."id" AND de."deleted" = 0 AND d."deleted" = 0
                    AND d."department_id" = :department_id AND d."period_id" = :period_id
                    AND d."producer_id" = :producer_id AND d."month" = :month
                    AND d."voivodship_id" = :voivodship_id AND de."dpu_id" <> :dpu_id)
UNION ALL
SELECT kpo."id" AS kpo_id, kpo."monthly" AS kpo_monthly, kpo."date" AS element_date,
       kpo."contrah_dep_id" AS producer_dep_id
FROM "kpo" AS kpo
LEFT JOIN "contrahent" AS c ON c."id" = kpo."contrahent_id"
LEFT JOIN "contrah_dep" AS cd ON cd."id" = kpo."contrah_dep_id"
WHERE :dpu_type = 1
  AND kpo."deleted" = 0 AND kpo."department_id" = :department_id AND kpo."period_id" = :period_id
  AND kpo."dpu_receipt" = -1 AND EXTRACT(MONTH FROM kpo."date") = :month
  AND COALESCE(kpo."received_from_dpu_collector", 0) = 0 AND kpo."contrahent_id" = :producer_id
  AND (CASE WHEN kpo."contrah_dep_id" IS NULL THEN c."voivodship_id" ELSE cd."voivodship_id" END) = :voivodship_id
  AND NOT EXISTS (SELECT 1 FROM "dpu_element" AS de JOIN "dpu" AS d ON d."id" = de."dpu_id"
                  WHERE de."kpo_id" = kpo."id" AND de."deleted" = 0 AND d."deleted" = 0
                    AND d."department_id" = :department_id AND d."period_id" = :period_id
                    AND d."producer_id" = :producer_id AND d."month" = :month
                    AND d."voivodship_id" = :voivodship_id AND de."dpu_id" <> :dpu_id)
ORDER BY 3, 1
