-- The KPOK register of "Zakład Poznań" in 2024 (a year no other sample uses
-- for communal transfer cards or their register cards): the linked KEOK card
-- of 20 03 01 for Poznań (BDO's "1/2024/KEOK"), linked KEO cards of 20 03 01
-- and of 20 01 23 (catalogue id 4024, cooling equipment), and cards of the
-- four pages of the register in every recorded state.
INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", "communal_keo_type",
  "commune_id", "produce", "collect", "recycle", "dispose", "community", "bdo_synchronized", "bdo_id", "is_ex",
  "initial_mass", "deleted")
  SELECT 751010, 'KK/1/2024', 199999, "id", 4049, -1, 2, 2860, 0, -1, 0, 0, 0, -1,
  'c0de7510-0000-4000-8000-000000000010', 0, 0, 0 FROM "period" WHERE "period_name"='2024';
INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", "communal_keo_type",
  "produce", "collect", "recycle", "dispose", "community", "bdo_synchronized", "bdo_id", "is_ex", "initial_mass",
  "deleted")
  SELECT 751011 + "w"."n", 'R/' || ("w"."n" + 1) || '/2024', 199999, "p"."id", "w"."code", 0, 0, -1, -1, 0, 0, 0, -1,
  'c0de7510-0000-4000-8000-00000000001' || ("w"."n" + 1), 0, 0, 0
  FROM "period" "p" CROSS JOIN (SELECT 0 AS "n", 4049 AS "code" FROM RDB$DATABASE UNION ALL
  SELECT 1, 4024 FROM RDB$DATABASE) "w" WHERE "p"."period_name"='2024';
-- The cards: id 7511xx of the sender's receive cards, 7512xx its transfer
-- cards, 7513xx and 7514xx the receiver's; declared and confirmed masses,
-- cancelled or not, the commune (none for 751103).
INSERT INTO "bdo_kpok" ("id", "company_id", "department_id", "period_id", "role", "mode", "number", "bdo_id",
  "status", "version", "wastecode_id", "is_ex", "mass", "corrected_mass", "canceled", "use_fixed_mass", "fixed_mass",
  "planned_date", "transport_date", "accepted_date", "receiver_type", "contrahent_id", "contrahent_department_id",
  "transport_type", "car_number", "sender_type", "sender_company_id", "sender_eup_id", "carrier_company_id",
  "receiver_company_id", "receiver_eup_id", "commune_id", "commune_area", "commited", "deleted")
  SELECT "c"."id", 199998, 199999, "p"."id", "c"."role", "c"."mode", 'KPOK/00751000/2024/' || ("c"."id" - 751000),
  'c0de7511-0000-4000-8000-000000' || "c"."id", "c"."status", 2, "c"."code", 0, "c"."mass", "c"."corrected",
  "c"."canceled", 0, 0, '2024-05-' || "c"."day" || ' 06:00:00',
  '2024-05-' || "c"."day" || ' 06:00:00',
  '2024-05-' || "c"."day" || ' 12:00:00', 0, 300010, 300020, 0,
  'PO 4521K', 255, '7a1b2c3d-0000-4000-8000-000000000001', '7a1b2c3d-0000-4000-8000-000000000011',
  '7a1b2c3d-0000-4000-8000-000000000001', '8b2c3d4e-0000-4000-8000-000000000001',
  '8b2c3d4e-0000-4000-8000-000000000011', "c"."commune", 'zamieszkały', 0, 0
  FROM "period" "p" CROSS JOIN (
  SELECT 751101 AS "id", 0 AS "role", 0 AS "mode", 4 AS "status", 4049 AS "code", 2.0 AS "mass", 2.5 AS "corrected",
    0 AS "canceled", 2860 AS "commune", 11 AS "day" FROM RDB$DATABASE UNION ALL
  SELECT 751102, 0, 0, 4, 4049, 1.0, 1.0, 0, 2860, 12 FROM RDB$DATABASE UNION ALL
  SELECT 751103, 0, 0, 7, 4049, 1.0, 1.0, 0, NULL, 13 FROM RDB$DATABASE UNION ALL
  SELECT 751104, 0, 0, 4, 4049, 1.0, 1.0, -1, 2860, 14 FROM RDB$DATABASE UNION ALL
  SELECT 751105, 0, 0, 4, 4049, 1.0, 1.0, -1, 2860, 15 FROM RDB$DATABASE UNION ALL
  SELECT 751201, 0, 1, 4, 4049, 3.0, 2.5, 0, 2860, 11 FROM RDB$DATABASE UNION ALL
  SELECT 751202, 0, 1, 4, 4049, 1.0, 1.0, 0, 2860, 12 FROM RDB$DATABASE UNION ALL
  SELECT 751203, 0, 1, 7, 4049, 1.5, 1.5, 0, 2860, 13 FROM RDB$DATABASE UNION ALL
  SELECT 751151, 2, 0, 7, 4049, 0.5, 0.5, 0, 2860, 16 FROM RDB$DATABASE UNION ALL
  SELECT 751251, 2, 1, 4, 4024, 0.8, 0.8, 0, 2860, 12 FROM RDB$DATABASE UNION ALL
  SELECT 751252, 2, 1, 4, 4049, 0.7, 0.7, 0, 2860, 17 FROM RDB$DATABASE) "c"
  WHERE "p"."period_name"='2024';
-- What is recorded of them on the KEOK card: 751101 its declared mass (a
-- receive card: "Do korekty"), 751105 a part although cancelled, 751201 its
-- declared mass (a transfer card: "OK (dekl.)"), 751202 all of it.
INSERT INTO "bdo_keok_element" ("id", "bdo_id", "keok_id", "bdo_kpok_id", "kpok_id", "card_number", "date", "mass",
  "element_type", "given_type", "collected_type", "management_type", "processing_type", "deleted")
  SELECT 751500 + "e"."n", 'c0de7515-0000-4000-8000-000000' || (751500 + "e"."n"),
  'c0de7510-0000-4000-8000-000000000010', "e"."card", 'c0de7511-0000-4000-8000-000000' || "e"."card",
  'KPOK/00751000/2024/' || ("e"."card" - 751000), "e"."date", "e"."mass", "e"."type", "e"."type", 0, 0, 0, 0
  FROM (SELECT 1 AS "n", 751101 AS "card", DATE '2024-05-11' AS "date", 2.0 AS "mass", 0 AS "type"
    FROM RDB$DATABASE UNION ALL
  SELECT 5, 751105, DATE '2024-05-15', 0.4, 0 FROM RDB$DATABASE UNION ALL
  SELECT 11, 751201, DATE '2024-05-11', 3.0, 1 FROM RDB$DATABASE UNION ALL
  SELECT 12, 751202, DATE '2024-05-12', 1.0, 1 FROM RDB$DATABASE) "e";
INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "community_mass", "given_mass",
  "bdo_keok_element_id", "bdo_synchronized", "entry_status", "deleted")
  SELECT "id" + 100, 751010, CASE WHEN "element_type"=0 THEN 10 ELSE 7 END, 0, "date",
  CASE WHEN "element_type"=0 THEN "mass" ELSE 0 END, CASE WHEN "element_type"=0 THEN 0 ELSE "mass" END, "id", -1, 2, 0
  FROM "bdo_keok_element" WHERE "id" BETWEEN 751501 AND 751512;
-- The received card of 20 01 23 recorded on the KEO card of its code, in BDO.
INSERT INTO "bdo_keo_element" ("id", "bdo_id", "keo_id", "bdo_kpok_id", "kpok_id", "card_number", "date", "mass",
  "element_type", "given_type", "collected_type", "management_type", "processing_type", "deleted")
  VALUES (751551, 'c0de7515-0000-4000-8000-000000751551', 'c0de7510-0000-4000-8000-000000000012', 751251,
  'c0de7511-0000-4000-8000-000000751251', 'KPOK/00751000/2024/251', '2024-05-12', 0.8, 3, 0, 4, 0, -1, 0);
INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", "bdo_keo_element_id",
  "bdo_synchronized", "entry_status", "deleted")
  VALUES (751651, 751012, 9, 0, '2024-05-12 12:00:00', 0.8, 751551, -1, 2, 0);
