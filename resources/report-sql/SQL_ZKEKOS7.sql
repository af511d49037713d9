-- The treatment of the sludge: the text of the first live card of the
-- department (:department_id) and period (:period_id), and over all of them
-- the sums of the treatment flags.
SELECT (SELECT FIRST 1 k."treatment_type" FROM "kekos" k
    WHERE k."department_id" = :department_id AND k."period_id" = :period_id AND k."deleted" = 0
    ORDER BY k."id") AS treatment_type,
  SUM(COALESCE(k."treatment_fermentation", 0)) AS fermentation, SUM(COALESCE(k."treatment_drying", 0)) AS drying,
  SUM(COALESCE(k."treatment_dehydration", 0)) AS dehydration,
  SUM(COALESCE(k."treatment_composting", 0)) AS composting,
  SUM(COALESCE(k."treatment_hygienisation", 0)) AS hygienisation, SUM(COALESCE(k."treatment_other", 0)) AS other
FROM "kekos" k
WHERE k."department_id" = :department_id AND k."period_id" = :period_id AND k."deleted" = 0
