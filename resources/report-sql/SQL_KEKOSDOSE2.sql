-- The soil test (:soil_probe_id) of a dose.
SELECT t.* FROM "soil_probe" t WHERE t."id" = :soil_probe_id
