-- The head of a KEO card: the company (:company_id) with its address, the
-- card's number, waste code and period, the card's own activity flags and
-- those of the BDO card linked to it, and every column of the settings row.
SELECT co."longname", co."street", co."flat_nr", co."house_nr", co."postal_code", co."city", co."phone", co."fax",
  co."nip", co."regon", co."email", co."bdo_number",
  cv."name" AS v_name, cc."name" AS c_name,
  k."number" AS keo_number, w."code", w."description", w."description_2015", p."period_name",
  k."communal", k."communal_keo_type", k."produce", k."collect", k."recycle", k."dispose", k."community",
  IIF(k."bdo_keo_id" IS NOT NULL OR k."bdo_keok_id" IS NOT NULL, -1, 0) AS has_bdo_card,
  COALESCE(bk."produce", 0) AS bdo_produce, COALESCE(bk."collect", bkk."collect", 0) AS bdo_collect,
  COALESCE(bk."recycle", bkk."recycle", 0) AS bdo_recycle, COALESCE(bk."dispose", bkk."dispose", 0) AS bdo_dispose,
  s.*
FROM "keo" k
  CROSS JOIN "company" co
  LEFT JOIN "adm_voivodship" cv ON cv."id" = co."voivodship_id"
  LEFT JOIN "adm_commune" cc ON cc."id" = co."commune_id"
  LEFT JOIN "wastecode" w ON w."id" = k."wastecode_id"
  LEFT JOIN "period" p ON p."id" = k."period_id"
  LEFT JOIN "bdo_keo" bk ON bk."id" = k."bdo_keo_id"
  LEFT JOIN "bdo_keok" bkk ON bkk."id" = k."bdo_keok_id"
  LEFT JOIN "settings" s ON s."id" = (SELECT MIN("id") FROM "settings")
WHERE k."id" = :keo_id AND co."id" = :company_id
