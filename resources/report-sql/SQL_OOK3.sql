-- Where the waste that is not biodegradable went, by contractor or
-- installation, code and method; then the undertaking's own storage.
SELECT * FROM (
  SELECT el.contrahent_kind, el.contrahent_id, el."longname", el."street", el."house_nr", el."flat_nr",
    el."postal_code", el."city", el."wastecode_id", el."code", el."description", SUM(el.mass) AS "manage_mass",
    el.symbol AS "method_type"
  FROM el
  WHERE el.bio = 0
  GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13
  UNION ALL
  SELECT 0, 0, CAST('Magazyn podmiotu odbierającego' AS VARCHAR(255)), d."street", d."house_nr", d."flat_nr",
    d."postal_code", d."city", st."wastecode_id", st."code", st."description", SUM(st.mass), CAST('R13' AS VARCHAR(10))
  FROM st
    JOIN "department" d ON d."id" = :department_id
  WHERE st.bio = 0
  GROUP BY 4, 5, 6, 7, 8, 9, 10, 11
) r
ORDER BY r.contrahent_kind, r."longname", r.contrahent_id, r."code", r."method_type"
