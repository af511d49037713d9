-- The head (the DPR number for :recycling = 1) of the form up to 2014 of document :dpo_id: the period, the number, the decision, the own company
-- and the contractor (its fields suffixed "1").
SELECT p."period_name", IIF(CAST(:recycling AS INTEGER) = 1, d."dpr_number", d."dpo_number") AS dpo_number, de."sign", de."create_date", de."organization",
  o."longname" AS longname, o."street" AS street, o."house_nr" AS house_nr, o."flat_nr" AS flat_nr,
  o."postal_code" AS postal_code, o."city" AS city, o."phone" AS phone, o."fax" AS fax, o."nip" AS nip,
  c."longname" AS longname1, c."street" AS street1, c."house_nr" AS house_nr1, c."flat_nr" AS flat_nr1,
  c."postal_code" AS postal_code1, c."city" AS city1, c."phone" AS phone1, c."fax" AS fax1, c."nip" AS nip1
FROM "dpo" d
  LEFT JOIN "department" dp ON dp."id" = d."department_id"
  LEFT JOIN "company" o ON o."id" = dp."company_id"
  LEFT JOIN "period" p ON p."id" = d."period_id"
  LEFT JOIN "contrahent" c ON c."id" = d."contrahent_id"
  LEFT JOIN "decision" de ON de."id" = d."decision_id"
WHERE d."id" = :dpo_id
