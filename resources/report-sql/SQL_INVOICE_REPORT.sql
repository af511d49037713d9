-- The company's invoices of one kind in the period issued within the range, with
-- the month of issue (key and name) they are summed by and whether a line is
-- exempt ("zw.", "nd."), by date, currency, the number's leading part as a
-- number (other numbers after all of them) and the number. The address breaks
-- its lines where the invoice keeps a carriage return.
SELECT i."number", i."con_name", i."con_nip",
  REPLACE(REPLACE(i."con_address", ASCII_CHAR(13) || ASCII_CHAR(10), ASCII_CHAR(10)), ASCII_CHAR(13), ASCII_CHAR(10))
    AS con_address,
  i."make_out_date", i."sell_date",
  i."price_netto", i."price_vat", i."price_brutto", i."currency",
  EXTRACT(YEAR FROM i."make_out_date") * 100 + EXTRACT(MONTH FROM i."make_out_date") AS month_key,
  TRIM(CASE EXTRACT(MONTH FROM i."make_out_date")
    WHEN 1 THEN 'styczeń' WHEN 2 THEN 'luty' WHEN 3 THEN 'marzec' WHEN 4 THEN 'kwiecień'
    WHEN 5 THEN 'maj' WHEN 6 THEN 'czerwiec' WHEN 7 THEN 'lipiec' WHEN 8 THEN 'sierpień'
    WHEN 9 THEN 'wrzesień' WHEN 10 THEN 'październik' WHEN 11 THEN 'listopad' ELSE 'grudzień' END) AS month_name,
  CASE WHEN EXISTS (SELECT 1 FROM "invoice_element" e WHERE e."invoice_id" = i."id" AND e."deleted" = 0
    AND e."vat_rate_id" IN (9010, 9011)) THEN 1 ELSE 0 END AS exempt,
  CASE WHEN SUBSTRING(i."number" FROM 1 FOR 1) BETWEEN '0' AND '9'
    THEN LPAD(CASE WHEN POSITION('/' IN i."number") > 0
      THEN SUBSTRING(i."number" FROM 1 FOR POSITION('/' IN i."number") - 1) ELSE i."number" END, 60, '0')
    ELSE LPAD(i."number", 60, 'z') END AS sort_key
FROM "invoice" i
WHERE i."company_id" = :company_id AND i."period_id" = :period_id AND i."invoice_kind" = :invoice_kind
  AND i."deleted" = 0 AND i."make_out_date" >= :date_from AND i."make_out_date" <= :date_to
ORDER BY i."make_out_date", i."currency", sort_key, i."number"
