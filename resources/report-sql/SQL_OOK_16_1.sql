-- The header of a stored communal report (2016 form): the company, the
-- person, the half-year, the commune settings and what the levels read; the
-- share of the recycling level is the user's own percentage, else the one of
-- the national plan's choice.
SELECT c."longname", v."name" AS "voivodship", c."street", c."house_nr", c."flat_nr", c."postal_code", c."city",
  c."bdo_number", p."name" AS p_name, p."surname" AS p_surname, p."phone" AS p_phone, p."fax" AS p_fax,
  p."email" AS p_email, cr."semester", pe."period_name", cr."date", ci."register_number", ci."recipient",
  ac."name" AS "commune",
  IIF(cr."semester" = 0, cr."property_nr",
    (SELECT pr."property_nr" FROM "communal_report" pr WHERE pr."id" = cr."prev_communal_report_id")) AS property_nr_i_sem,
  IIF(cr."semester" = 0, NULL, cr."property_nr") AS property_nr_ii_sem, cr."property_nr",
  ci."commune_type", cr."calculate_recycling",
  IIF(cr."recycling_type" = 1, COALESCE(cr."recycling_fee", 0) / 100,
    DECODE(cr."recycling_kpg", 0, 0.493, 1, 0.364, 2, 0.318, 0)) AS "recycling_fee",
  (0.155 * COALESCE(cr."citizens_count", 0) + 0.047 * COALESCE(cr."villagers_count", 0))
    * COALESCE(cr."market_share", 0) / 100 AS "mass_oub95",
  COALESCE(cr."demography", 0) AS "demography", COALESCE(cr."inhabitant_count", 0) AS "inhabitant_count",
  COALESCE(cr."recycling_formula", 0) AS "recycling_formula",
  COALESCE(cr."communal_mass_gus", 0) AS "communal_mass_gus"
FROM "communal_report" cr
  LEFT JOIN "department" d ON d."id" = cr."department_id"
  LEFT JOIN "company" c ON c."id" = d."company_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = c."voivodship_id"
  LEFT JOIN "person" p ON p."id" = cr."person_id"
  LEFT JOIN "period" pe ON pe."id" = cr."period_id"
  LEFT JOIN "commune_info" ci ON ci."id" = cr."commune_info_id"
  LEFT JOIN "adm_commune" ac ON ac."id" = ci."commune_id"
WHERE cr."id" = :communal_report_id
