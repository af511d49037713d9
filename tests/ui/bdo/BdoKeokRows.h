#pragma once

// The sample KEOK card of "Zakład Poznań" in 2023 (a year no other test or
// picture counts KEOK cards in), put in by its tests and its pictures: 20 03
// 07 for the commune 2860, linked to BDO's "00077/2023/KEOK", with one entry
// of each kind the card shows.

namespace BdoKeokRows {

// The card, its BDO card, the BDO side of its transfer entries and the entries.
inline const char *const kCardRows[] = {
    R"SQL(INSERT INTO "bdo_keok" ("id", "company_id", "department_id", "period_id", "commune_id", "bdo_id", "number",
  "wastecode_id", "is_ex", "mass", "community", "collect", "recycle", "dispose", "keo_connected", "deleted")
  SELECT 770001, 199998, 199999, "id", 2860, 'c0de7700-0000-4000-8000-00000000c001', '00077/2023/KEOK', 4054, 0, 2,
  -1, -1, 0, 0, -1, 0 FROM "period" WHERE "period_name"='2023')SQL",
    R"SQL(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", "communal_keo_type",
  "commune_id", "produce", "collect", "recycle", "dispose", "community", "bdo_keok_id", "bdo_synchronized", "bdo_id",
  "is_ex", "initial_mass", "deleted")
  SELECT 770010, '77/2023/KEOK', 199999, "id", 4054, -1, 2, 2860, 0, -1, 0, 0, -1, 770001, -1,
  'c0de7700-0000-4000-8000-00000000c001', 0, 2, 0 FROM "period" WHERE "period_name"='2023')SQL",
    R"SQL(INSERT INTO "bdo_keok_element" ("id", "bdo_id", "keok_id", "card_number", "date", "mass", "element_type", "deleted")
  VALUES (770201, 'c0de7710-0000-4000-8000-000000000201', 'c0de7700-0000-4000-8000-00000000c001',
  'KPOK/00077/2023/1', '2023-01-05', 8, 0, 0))SQL",
    R"SQL(INSERT INTO "bdo_keok_element" ("id", "bdo_id", "keok_id", "card_number", "date", "mass", "element_type", "deleted")
  VALUES (770202, 'c0de7710-0000-4000-8000-000000000202', 'c0de7700-0000-4000-8000-00000000c001',
  'KPOK/00077/2023/2', '2023-01-20', 3, 3, 0))SQL",
    R"SQL(INSERT INTO "bdo_keok_element" ("id", "bdo_id", "keok_id", "card_number", "date", "mass", "element_type", "deleted")
  VALUES (770203, 'c0de7710-0000-4000-8000-000000000203', 'c0de7700-0000-4000-8000-00000000c001',
  'KPOK/00077/2023/3', '2023-03-01', 4, 1, 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "community_mass", "bdo_keok_element_id",
  "bdo_synchronized", "entry_status", "created_at", "deleted")
  VALUES (770101, 770010, 10, 0, '2023-01-05', 8, 770201, -1, 2, '2023-01-05 08:00:00', 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", "bdo_synchronized",
  "entry_status", "created_at", "deleted")
  VALUES (770102, 770010, 2, 0, '2023-01-10', 1.5, 0, 1, '2023-01-10 08:00:00', 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", "bdo_keok_element_id",
  "bdo_synchronized", "entry_status", "created_at", "deleted")
  VALUES (770103, 770010, 9, 0, '2023-01-20', 3, 770202, -1, 2, '2023-01-20 08:00:00', 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "manage_mass", "bdo_synchronized",
  "entry_status", "created_at", "deleted")
  VALUES (770104, 770010, 4, 0, '2023-02-01', 2, 0, 1, '2023-02-01 08:00:00', 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", "bdo_keok_element_id",
  "bdo_synchronized", "entry_status", "created_at", "deleted")
  VALUES (770105, 770010, 7, 0, '2023-03-01', 4, 770203, -1, 2, '2023-03-01 08:00:00', 0))SQL",
    R"SQL(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", "bdo_synchronized",
  "entry_status", "created_at", "deleted")
  VALUES (770106, 770010, 14, 0, '2023-03-10', 0.5, 0, 1, '2023-03-10 08:00:00', 0))SQL",
};

} // namespace BdoKeokRows
