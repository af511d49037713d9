-- The certificates of the list of issued certificates: the live vehicles of
-- the department (:department_id) issued from :date_from to :date_to, not
-- parts only, complete or not (:complete 1 or 0), by date and id.
SELECT c."id", c."date", c."doc_number", c."reg_number", c."sign", c."mark", c."mark_type", c."model",
  c."vin_number", c."produced", c."own_mass", c."mass"
FROM "car" c
WHERE c."department_id" = :department_id AND c."deleted" = 0 AND COALESCE(c."parts_only", 0) = 0
  AND c."date" >= :date_from AND c."date" <= :date_to
  AND (CASE WHEN COALESCE(c."complete", 0) <> 0 THEN 1 ELSE 0 END) = :complete
ORDER BY c."date", c."id"
