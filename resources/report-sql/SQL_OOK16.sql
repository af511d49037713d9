-- The biodegradable waste not sent to landfill, by contractor or
-- installation, code, recovery method and kind of treatment; then the
-- undertaking's own storage. The collection point's report adds the
-- landfilled waste with no method, as "skladowanie".
SELECT * FROM (
  SELECT el.contrahent_kind, el.contrahent_id, el."longname", el."street", el."house_nr", el."flat_nr",
    el."postal_code", el."city", el."wastecode_id", el."code", el."description", SUM(el.mass) AS "manage_mass",
    CAST(IIF(el.landfill = 0, el.symbol, '') AS VARCHAR(10)) AS "symbol",
    CAST(IIF(el.landfill = 0, TRIM(DECODE(el."manage_type", 0, 'kompostowanie', 1, 'mechaniczno-biologiczne przetwarzanie',
      2, 'fermentacja', 3, 'inne biologiczne procesy przekształcania', 4, 'termiczne przekształcanie',
      5, 'recykling materiałowy', 6, 'przekazanie osobom fizycznym', '')), 'skladowanie') AS VARCHAR(60))
      AS "manage_type",
    el.landfill AS landfill
  FROM el
  WHERE el.bio = -1 AND (el.landfill = 0 OR :keo_type = 1)
    AND (el."wastecode_id" NOT IN (3729, 4016, 4017) OR el.is_ex = -1)
  GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15
  UNION ALL
  SELECT 0, 0, CAST('Magazyn podmiotu odbierającego' AS VARCHAR(255)), d."street", d."house_nr", d."flat_nr",
    d."postal_code", d."city", st."wastecode_id", st."code", st."description", SUM(st.mass), CAST('R13' AS VARCHAR(10)),
    CAST('magazynowanie' AS VARCHAR(60)), 0
  FROM st
    JOIN "department" d ON d."id" = :department_id
  WHERE st.bio = -1
  GROUP BY 4, 5, 6, 7, 8, 9, 10, 11
) r
ORDER BY r.landfill DESC, r.contrahent_kind, r."longname", r.contrahent_id, r."code", r."symbol", r."manage_type"
