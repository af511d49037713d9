-- The person who fills in the battery report (:person_id).
SELECT p."name", p."surname", p."phone", p."fax", p."email"
FROM "person" p
WHERE p."id" = :person_id
