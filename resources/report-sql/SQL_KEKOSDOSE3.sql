-- The parcel (:soil_id) of a dose with its poviat.
SELECT s.*, p."name" AS poviat_name
FROM "soil" s
  LEFT JOIN "adm_poviat" p ON p."id" = s."poviat_id"
WHERE s."id" = :soil_id
