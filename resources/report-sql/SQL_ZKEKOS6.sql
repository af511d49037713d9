-- The live decisions of the contractor (:contrahent_id).
SELECT d."sign", d."organization", d."create_date", d."expire_date", d."description", d."from_date"
FROM "decision" d
WHERE d."contrahent_id" = :contrahent_id AND d."deleted" = 0
ORDER BY d."create_date", d."id"
