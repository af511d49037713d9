-- Production on service in the unit (:adm_type, :adm_id) split by commune of
-- production and, with :split_produced_by_contrahents, by contractor and its
-- department.
SELECT w."code", w."description", w."dry_mass" AS show_dry, SUM(COALESCE(ke."produced_mass", 0)) AS mass,
  SUM(COALESCE(ke."dry_produced_mass", 0)) AS dry_mass, v."name" AS v_name, m."name" AS c_name,
  IIF(:split_produced_by_contrahents = 0, NULL, COALESCE(cd."city", ct."city")) AS city,
  IIF(:split_produced_by_contrahents = 0, NULL, COALESCE(cd."street", ct."street")) AS street,
  IIF(:split_produced_by_contrahents = 0, NULL, COALESCE(cd."house_nr", ct."house_nr")) AS house_nr,
  IIF(:split_produced_by_contrahents = 0, NULL, COALESCE(cd."flat_nr", ct."flat_nr")) AS flat_nr,
  LPAD(COALESCE(ke."pgo_commune_id", 0), 4, '0')
    || LPAD(IIF(:split_produced_by_contrahents = 0, 0, COALESCE(ke."contrahent_id", 0)), 6, '0')
    || LPAD(IIF(:split_produced_by_contrahents = 0, 0, COALESCE(ke."contrahent_dep_id", 0)), 6, '0') AS distinguisher
FROM "keo_element" ke
  JOIN "keo" k ON k."id" = ke."keo_id" AND k."deleted" = 0 AND k."period_id" = :period_id
  JOIN "department" d ON d."id" = k."department_id" AND d."deleted" = 0 AND d."company_id" = :company_id
  JOIN "wastecode" w ON w."id" = k."wastecode_id"
  LEFT JOIN "adm_commune" m ON m."id" = ke."pgo_commune_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = ke."pgo_voivodship_id"
  LEFT JOIN "contrahent" ct ON ct."id" = ke."contrahent_id"
  LEFT JOIN "contrah_dep" cd ON cd."id" = ke."contrahent_dep_id"
WHERE ke."deleted" = 0 AND ke."type" = 1 AND ke."produced_type" = 2
  AND (:adm_type = 0 AND ke."pgo_voivodship_id" = :adm_id OR :adm_type = 1 AND ke."pgo_poviat_id" = :adm_id OR
    :adm_type = 2 AND ke."pgo_commune_id" = :adm_id)
GROUP BY 1, 2, 3, 6, 7, 8, 9, 10, 11, 12
ORDER BY 12, 1
