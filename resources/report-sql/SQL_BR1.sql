-- The battery report's head: the company (:id), the voivodship of the
-- report (:adm_id), the company's own voivodship and the period (:period_id).
SELECT c.*, v."name" AS "voivodship_name", cv."name" AS "company_voivodship", p."period_name"
FROM "company" c
LEFT JOIN "adm_voivodship" v ON v."id" = :adm_id
LEFT JOIN "adm_voivodship" cv ON cv."id" = c."voivodship_id"
LEFT JOIN "period" p ON p."id" = :period_id
WHERE c."id" = :id
