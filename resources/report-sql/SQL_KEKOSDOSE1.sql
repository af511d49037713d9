-- The sludge test (:kekos_probe_id) of a dose.
SELECT t.* FROM "kekos_probe" t WHERE t."id" = :kekos_probe_id
