-- The person (:person_id) who prepared the WEEE report.
SELECT p.* FROM "person" p WHERE p."id" = :person_id
