-- The live entries of a KEO card from :from_date to the day before
-- :date_after, with what the card printouts read of their transfer cards,
-- BDO register entries, FPOM forms, plants and communal entries; the per-type
-- rules of the printouts work on these raw values. Ordered by the production
-- voivodship (only entries of types 1, 7 and 8 have one; none first), date, id.
SELECT e."id", e."type", e."produced_type", e."date",
  e."produced_mass", e."received_mass", e."parts_mass", e."manage_mass", e."given_mass", e."community_mass",
  e."received_card", dm."symbol" AS d_symbol, rm."symbol" AS r_symbol,
  IIF(e."type" = 16,
    (SELECT FIRST 1 ce."recycling_method_id" FROM "communal_element" ce
       WHERE ce."keo_element_id" = e."id" AND ce."deleted" = 0 ORDER BY ce."id"),
    e."recycling_method_id") AS r_id,
  dc."decree_type" AS decr_type, dc."lp" AS decr_lp,
  kpo."mass" AS kpo_mass, kpo."number" AS kpo_number, kpo."no_obligation",
  bke."mass" AS bdo_mass, bke."card_number" AS bdo_number,
  bkk."mass" AS bdok_mass, bkk."card_number" AS bdok_number,
  IIF(e."type" IN (2, 11), e."monthly", kpo."monthly") AS "monthly",
  IIF(e."type" IN (2, 11), e."month", kpo."month") AS "month",
  fp."number" AS fpom_number,
  -- the other department of a move: its voivodship and address on one line
  IIF(e."department_id" IS NULL, NULL,
    TRIM(COALESCE(ov."name", '') || ' ' || COALESCE(od."street", '') || ' ' || COALESCE(od."house_nr", '') ||
      IIF(COALESCE(od."flat_nr", '') = '', '', '/' || od."flat_nr") || ', ' || COALESCE(od."postal_code", '') ||
      ' ' || COALESCE(od."city", ''))) AS adress,
  e.pgo_voivodship_id_ AS pgo_voivodship_id, pv."name" AS pgo_v_name,
  IIF(e.pgo_voivodship_id_ IS NULL, NULL, e."pgo_commune_id") AS pgo_commune_id, pc."name" AS pgo_c_name,
  IIF(pl."id" IS NULL, NULL,
    pl."name" || ASCII_CHAR(13) || ASCII_CHAR(10) || COALESCE(pd."street", '') || ' ' || COALESCE(pd."house_nr", '') ||
      IIF(COALESCE(pd."flat_nr", '') = '', '', '/' || pd."flat_nr") || ASCII_CHAR(13) || ASCII_CHAR(10) ||
      COALESCE(pd."postal_code", '') || ' ' || COALESCE(pd."city", '')) AS plant_name_address,
  e."connected", e."connected_type",
  IIF(e."type" IN (3, 4) AND e."connected" <> 0,
    (SELECT FIRST 1 mc."name" FROM "keo_element" m JOIN "keo" mk ON mk."id" = m."keo_id"
       JOIN "adm_commune" mc ON mc."id" = mk."commune_id" WHERE m."communal_managed_id" = e."id" AND m."deleted" = 0),
    NULL) AS managed_commune_name,
  IIF(e."type" IN (3, 4) AND e."connected" <> 0,
    (SELECT FIRST 1 m."collected_from" FROM "keo_element" m WHERE m."communal_managed_id" = e."id" AND m."deleted" = 0),
    NULL) AS communal_collected_from
FROM (SELECT ke.*,
        IIF(ke."type" IN (1, 7, 8) AND ke."pgo_voivodship_id" > 0, ke."pgo_voivodship_id", NULL) AS pgo_voivodship_id_
      FROM "keo_element" ke
      WHERE ke."keo_id" = :keo_id AND ke."deleted" = 0 AND ke."date" >= :from_date AND ke."date" < :date_after) e
  LEFT JOIN "recycling_method" rm ON rm."id" = e."recycling_method_id"
  LEFT JOIN "disposal_method" dm ON dm."id" = e."disposal_method_id"
  LEFT JOIN "decree" dc ON dc."id" = e."decree_id"
  LEFT JOIN "kpo" kpo ON kpo."id" = e."kpo_id"
  LEFT JOIN "bdo_keo_element" bke ON bke."id" = e."bdo_keo_element_id"
  LEFT JOIN "bdo_keok_element" bkk ON bkk."id" = e."bdo_keok_element_id"
  LEFT JOIN "fpom" fp ON fp."id" = e."fpom_id"
  LEFT JOIN "department" od ON od."id" = e."department_id"
  LEFT JOIN "adm_voivodship" ov ON ov."id" = od."voivodship_id"
  LEFT JOIN "adm_voivodship" pv ON pv."id" = e.pgo_voivodship_id_
  LEFT JOIN "adm_commune" pc ON pc."id" = e."pgo_commune_id" AND e.pgo_voivodship_id_ IS NOT NULL
  LEFT JOIN "plant" pl ON pl."id" = e."plant_id" AND e."type" = 16
  LEFT JOIN "department" pd ON pd."id" = pl."department_id"
ORDER BY COALESCE(e.pgo_voivodship_id_, 0), e."date", e."id"
