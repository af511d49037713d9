-- The 2018 WEEE report's firm: the company (:company_id) with its voivodship,
-- poviat and commune names, the period (:period_id) and the sums of its live
-- departments' flags for collecting and for processing equipment.
SELECT c.*, v."name" AS v_name, pv."name" AS p_name, m."name" AS c_name, p."period_name",
  (SELECT COALESCE(SUM(d."zseie_report"), 0) FROM "department" d
    WHERE d."company_id" = c."id" AND d."deleted" = 0) AS collected,
  (SELECT COALESCE(SUM(d."zseie_processing"), 0) FROM "department" d
    WHERE d."company_id" = c."id" AND d."deleted" = 0) AS processed
FROM "company" c
  LEFT JOIN "adm_voivodship" v ON v."id" = c."voivodship_id"
  LEFT JOIN "adm_poviat" pv ON pv."id" = c."poviat_id"
  LEFT JOIN "adm_commune" m ON m."id" = c."commune_id"
  CROSS JOIN "period" p
WHERE c."id" = :company_id AND p."id" = :period_id
