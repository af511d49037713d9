-- The DPU document (:dpu_id): number, issuer kind, issue date and the name of its month.
SELECT d."dpu_number", d."dpu_type", d."date",
  (CASE d."month" WHEN 1 THEN 'styczeń' WHEN 2 THEN 'luty' WHEN 3 THEN 'marzec' WHEN 4 THEN 'kwiecień'
     WHEN 5 THEN 'maj' WHEN 6 THEN 'czerwiec' WHEN 7 THEN 'lipiec' WHEN 8 THEN 'sierpień'
     WHEN 9 THEN 'wrzesień' WHEN 10 THEN 'październik' WHEN 11 THEN 'listopad' WHEN 12 THEN 'grudzień'
     ELSE '' END) AS "month"
FROM "dpu" d
WHERE d."id" = :dpu_id
