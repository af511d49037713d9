-- The annual waste report (:id).
SELECT * FROM "bdo_waste_report" WHERE "id" = :id
