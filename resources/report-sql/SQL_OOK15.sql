-- The biodegradable waste sent to landfill, by contractor or installation
-- and code.
SELECT el.contrahent_kind, el.contrahent_id, el."longname", el."street", el."house_nr", el."flat_nr", el."postal_code",
  el."city", el."wastecode_id", el."code", el."description", SUM(el.mass) AS "manage_mass"
FROM el
WHERE el.bio = -1 AND el.landfill = -1 AND (el."wastecode_id" NOT IN (3729, 4016, 4017) OR el.is_ex = -1)
GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11
ORDER BY 1, 3, 2, 10
