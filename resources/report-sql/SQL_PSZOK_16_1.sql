-- The header of the selective collection point's report (2016 form): the
-- company (c_), the department where the point is run (d_), the person, the
-- period and the commune settings.
SELECT c."longname" AS c_longname, v."name" AS c_voivodship, c."street" AS c_street, c."house_nr" AS c_house_nr,
  c."flat_nr" AS c_flat_nr, c."postal_code" AS c_postal_code, c."city" AS c_city,
  dv."name" AS d_voivodship, d."street" AS d_street, d."house_nr" AS d_house_nr, d."flat_nr" AS d_flat_nr,
  d."postal_code" AS d_postal_code, d."city" AS d_city,
  c."bdo_number", p."name" AS p_name, p."surname" AS p_surname, p."phone" AS p_phone, p."fax" AS p_fax,
  p."email" AS p_email, cr."semester", pe."period_name", cr."date", ci."register_number", ci."recipient",
  ac."name" AS "commune",
  ci."commune_type"
FROM "communal_report" cr
  LEFT JOIN "department" d ON d."id" = cr."department_id"
  LEFT JOIN "company" c ON c."id" = d."company_id"
  LEFT JOIN "adm_voivodship" v ON v."id" = c."voivodship_id"
  LEFT JOIN "adm_voivodship" dv ON dv."id" = d."voivodship_id"
  LEFT JOIN "person" p ON p."id" = cr."person_id"
  LEFT JOIN "period" pe ON pe."id" = cr."period_id"
  LEFT JOIN "commune_info" ci ON ci."id" = cr."commune_info_id"
  LEFT JOIN "adm_commune" ac ON ac."id" = ci."commune_id"
WHERE cr."id" = :communal_report_id
