-- The place of business printed on a KEO card: the department (:department_id)
-- with its address, voivodship and commune; a communal card that is not a
-- selective-collection-point card shows only the voivodship and commune of
-- its own commune.
SELECT IIF(x.own, d."longname", '') AS longname, IIF(x.own, d."phone", '') AS phone, IIF(x.own, d."fax", '') AS fax,
  IIF(x.own, d."email", '') AS email, IIF(x.own, d."street", '') AS street, IIF(x.own, d."flat_nr", '') AS flat_nr,
  IIF(x.own, d."house_nr", '') AS house_nr, IIF(x.own, d."postal_code", '') AS postal_code,
  IIF(x.own, d."city", '') AS city,
  IIF(x.own, dv."name", kv."name") AS v_name, IIF(x.own, dc."name", kc."name") AS c_name
FROM (SELECT k."commune_id", COALESCE(k."communal", 0) = 0 OR COALESCE(k."communal_keo_type", 0) = 1 AS own
      FROM "keo" k WHERE k."id" = :keo_id) x
  CROSS JOIN "department" d
  LEFT JOIN "adm_voivodship" dv ON dv."id" = d."voivodship_id"
  LEFT JOIN "adm_commune" dc ON dc."id" = d."commune_id"
  LEFT JOIN "adm_commune" kc ON kc."id" = x."commune_id"
  LEFT JOIN "adm_poviat" kp ON kp."id" = kc."poviat_id"
  LEFT JOIN "adm_voivodship" kv ON kv."id" = kp."voivodship_id"
WHERE d."id" = :department_id
