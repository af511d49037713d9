-- Construction and demolition waste handed over (20 03 99 only when marked
-- as such), by code: collected, recycled, prepared for reuse and recovered
-- otherwise; "mass" the three together.
SELECT el."wastecode_id", el."code", el."description", SUM(el.mass) AS "manage_mass",
  SUM(el.recycling_mass) AS "recycling_mass", SUM(el.reuse_mass) AS "reuse_mass", SUM(el.other_mass) AS "other_mass",
  SUM(el.recycling_mass + el.reuse_mass + el.other_mass) AS "mass"
FROM el
WHERE el."construction_waste" = -1 AND (el."wastecode_id" <> 4055 OR el.is_ex = -1)
GROUP BY 1, 2, 3
ORDER BY 2
