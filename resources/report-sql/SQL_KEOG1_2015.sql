-- One row per production voivodship of a KEO card's live entries from
-- :from_date to the day before :date_after (only entries of types 1, 7 and 8
-- have one; 0 for the others): its name and the names of the communes met.
SELECT g.vid AS pgo_voivodship_id, MAX(v."name") AS v_name, LIST(DISTINCT c."name", ', ') AS commune_names
FROM (SELECT IIF(ke."type" IN (1, 7, 8) AND ke."pgo_voivodship_id" > 0, ke."pgo_voivodship_id", 0) AS vid,
        IIF(ke."type" IN (1, 7, 8) AND ke."pgo_voivodship_id" > 0, ke."pgo_commune_id", NULL) AS cid
      FROM "keo_element" ke
      WHERE ke."keo_id" = :keo_id AND ke."deleted" = 0 AND ke."date" >= :from_date AND ke."date" < :date_after) g
  LEFT JOIN "adm_voivodship" v ON v."id" = g.vid
  LEFT JOIN "adm_commune" c ON c."id" = g.cid
GROUP BY g.vid
ORDER BY g.vid
