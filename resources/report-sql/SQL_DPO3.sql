-- The summary row of document :dpo_id: the masses by packaging material and column.
SELECT * FROM "dpo_summary" WHERE "dpo_id" = :dpo_id
