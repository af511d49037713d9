-- The biodegradable waste collected selectively (15 01 09, 20 01 10 and
-- 20 01 11 only when marked as such).
SELECT COALESCE(SUM(el.mass), 0) AS "manage_mass"
FROM el
WHERE el.bio = -1 AND (el."wastecode_id" NOT IN (3729, 4016, 4017) OR el.is_ex = -1)
