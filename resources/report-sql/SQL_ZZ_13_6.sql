-- The company's produced entries of the period made on service whose place
-- of production is the unit (:adm_type, :adm_id).
SELECT COUNT(*) AS pgo_count
FROM (ZZ_KEO_ENTRIES) e
WHERE e."type" = 1 AND e."produced_type" = 2 AND e.pgo_in_unit = 1
