-- Tables of the supplied database at schema version 6.00.
-- Later columns and tables are added by the schema steps at start-up.

CREATE TABLE "address" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "contract_id" INTEGER NOT NULL,
  "street" VARCHAR(50),
  "house_nr" VARCHAR(20),
  "flat_nr" VARCHAR(20),
  "postal_code" VARCHAR(6),
  "city" VARCHAR(50),
  "commune_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "building_number" VARCHAR(255),
  "local_number" VARCHAR(255),
  "teryt" VARCHAR(255)
);

CREATE TABLE "address_list" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(255),
  "street" VARCHAR(255),
  "postal_code" VARCHAR(255),
  "city" VARCHAR(255),
  "phone" VARCHAR(255),
  "fax" VARCHAR(255),
  "www" VARCHAR(255),
  "email" VARCHAR(255),
  "type" INTEGER,
  "voivodship_id" INTEGER
);

CREATE TABLE "adm_commune" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(100),
  "poviat_id" INTEGER
);

CREATE TABLE "adm_pna" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "postal_code" VARCHAR(255),
  "city" VARCHAR(255),
  "voivodship_id" INTEGER,
  "poviat_id" INTEGER,
  "commune_id" INTEGER
);

CREATE TABLE "adm_poviat" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(100),
  "voivodship_id" INTEGER
);

CREATE TABLE "adm_voivodship" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(100)
);

CREATE TABLE "balance" (
  "id" INTEGER NOT NULL,
  "wastecode_id" INTEGER,
  "department_id" INTEGER,
  "opening_balance" DOUBLE PRECISION,
  "date" DATE,
  "mass" DOUBLE PRECISION
);

CREATE TABLE "car" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kep_collected_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "vin_number" VARCHAR(255),
  "mass" DOUBLE PRECISION,
  "own_mass" DOUBLE PRECISION,
  "reg_number" VARCHAR(20),
  "reg_document" VARCHAR(30),
  "car_document" VARCHAR(30),
  "license_count" INTEGER,
  "produced" INTEGER,
  "mark" VARCHAR(30),
  "mark_type" VARCHAR(30),
  "model" VARCHAR(30),
  "sign" VARCHAR(5),
  "keo_element_id" INTEGER,
  "complete" SMALLINT,
  "doc_number" VARCHAR(30),
  "comment" VARCHAR(255),
  "date" TIMESTAMP,
  "dry" SMALLINT,
  "car_from" INTEGER,
  "car_type" INTEGER,
  "department_id" INTEGER,
  "period_id" INTEGER,
  "invalidate_car_document" SMALLINT,
  "invalidate_reg_document" SMALLINT,
  "dismantled" SMALLINT,
  "parts_only" SMALLINT,
  "plant_id" INTEGER,
  "recycling_method_id" INTEGER,
  "persons_as_contrahent" SMALLINT
);

CREATE TABLE "car_person" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "car_id" INTEGER,
  "lp" INTEGER,
  "name" VARCHAR(255),
  "nationality" VARCHAR(255),
  "person_type" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "address" VARCHAR(255)
);

CREATE TABLE "card_number" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "card_type" INTEGER,
  "actual_number" INTEGER,
  "department_id" INTEGER,
  "period_id" INTEGER,
  "month" INTEGER
);

CREATE TABLE "card_template" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "pattern" VARCHAR(50),
  "department_id" INTEGER,
  "card_type" INTEGER
);

CREATE TABLE "cauldron" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "name" VARCHAR(255),
  "company_id" INTEGER,
  "department_id" INTEGER,
  "start_date" DATE,
  "end_date" DATE
);

CREATE TABLE "cauldron_data" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "cauldron_id" INTEGER,
  "expend" DOUBLE PRECISION,
  "fee" DOUBLE PRECISION,
  "period_id" INTEGER,
  "semester" INTEGER,
  "kind_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "mg" SMALLINT
);

CREATE TABLE "cauldron_fees" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kind_id" INTEGER,
  "period_id" INTEGER,
  "fee" DOUBLE PRECISION
);

CREATE TABLE "cauldron_fuel_used" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "cauldron_id" INTEGER,
  "period_id" INTEGER,
  "cauldron_kind_id" INTEGER,
  "date" DATE,
  "expend" DOUBLE PRECISION,
  "comment" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "kind" INTEGER
);

CREATE TABLE "cauldron_kind" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "description" VARCHAR(255),
  "mg" SMALLINT,
  "parent_id" INTEGER,
  "level" INTEGER,
  "short_desc" VARCHAR(255),
  "selectable" SMALLINT
);

CREATE TABLE "cauldron_kind_to_cauldron" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "cauldron_id" INTEGER,
  "kind_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "communal_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "keo_element_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "dry_mass" DOUBLE PRECISION,
  "method_type" INTEGER,
  "manage_type" INTEGER,
  "recycling_mass" DOUBLE PRECISION,
  "reuse_mass" DOUBLE PRECISION,
  "other_mass" DOUBLE PRECISION,
  "bio" SMALLINT,
  "landfill" SMALLINT,
  "recycling_method_id" INTEGER,
  "disposal_method_id" INTEGER,
  "commune_type" INTEGER,
  "commune_kind" INTEGER,
  "is_ex" SMALLINT,
  "previous_quarter" INTEGER,
  "has_warehouse_document_element" SMALLINT,
  "car_battery" SMALLINT,
  "battery_from_owner" SMALLINT,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "communal_report" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "department_id" INTEGER,
  "commune_info_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "period_id" INTEGER,
  "semester" INTEGER,
  "commune_kind" INTEGER,
  "zero_report" SMALLINT,
  "person_id" INTEGER,
  "date" TIMESTAMP,
  "property_nr" INTEGER,
  "prev_communal_report_id" INTEGER,
  "report_type" INTEGER,
  "calculate_recycling" SMALLINT,
  "citizens_count" INTEGER,
  "villagers_count" INTEGER,
  "market_share" DOUBLE PRECISION,
  "recycling_type" SMALLINT,
  "recycling_kpg" SMALLINT,
  "recycling_fee" DOUBLE PRECISION
);

CREATE TABLE "communal_report_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "communal_report_id" INTEGER,
  "contrahent_id" INTEGER,
  "contrahent_dep_id" INTEGER,
  "contrahent_plant_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "bio_wastecode_id" INTEGER,
  "package_wastecode_id" INTEGER,
  "construction_wastecode_id" INTEGER,
  "department_id" INTEGER,
  "plant_id" INTEGER,
  "processing_type" INTEGER,
  "recycling_method_id" INTEGER,
  "disposal_method_id" INTEGER,
  "wastecode_id" INTEGER,
  "commune_type" INTEGER,
  "manage_mass" DOUBLE PRECISION,
  "manage_type" INTEGER,
  "has_processing_info" SMALLINT,
  "plant_info" VARCHAR(255),
  "stored_semester" INTEGER,
  "stored_period_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "is_org" SMALLINT,
  "semester" INTEGER
);

CREATE TABLE "communal_report_evidence" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "communal_report_id" INTEGER,
  "wastecode_id" INTEGER,
  "collected_mass" DOUBLE PRECISION,
  "stored_mass" DOUBLE PRECISION,
  "construction_mass" DOUBLE PRECISION,
  "commune_type" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "communal_report_evidence_elem" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "communal_report_ev_id" INTEGER,
  "contrahent_id" INTEGER,
  "contrahent_dep_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "from_store_mass" DOUBLE PRECISION,
  "department_id" INTEGER,
  "plant_id" INTEGER,
  "processing_type" INTEGER,
  "recycling_method_id" INTEGER,
  "disposal_method_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "is_org" SMALLINT
);

CREATE TABLE "communal_report_sorting" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "communal_report_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "wastecode_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "communal_report_sorting_rest" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "contrahent_plant_id" INTEGER,
  "communal_report_id" INTEGER,
  "plant_id" INTEGER,
  "selective_mass" DOUBLE PRECISION,
  "mixed_mass" DOUBLE PRECISION,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "communal_sorting" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "keo_element_id" INTEGER,
  "produced_id" INTEGER,
  "wastecode_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "commune_kind" INTEGER,
  "recycling_mass" DOUBLE PRECISION,
  "reuse_mass" DOUBLE PRECISION,
  "other_mass" DOUBLE PRECISION,
  "construction_waste" SMALLINT,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "commune_info" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "voivodship_id" INTEGER,
  "poviat_id" INTEGER,
  "commune_id" INTEGER,
  "department_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "other_nr" INTEGER,
  "household_nr" INTEGER,
  "ozb_nr" INTEGER,
  "decision_id" INTEGER,
  "commune_type" INTEGER,
  "register_number" VARCHAR(100),
  "recipient" VARCHAR(100),
  "number_ozb" VARCHAR(100),
  "name" VARCHAR(200),
  "street" VARCHAR(50),
  "flat_nr" VARCHAR(10),
  "house_nr" VARCHAR(10),
  "postal_code" VARCHAR(6),
  "city" VARCHAR(50),
  "nip" VARCHAR(20),
  "regon" VARCHAR(14),
  "ook_calculate_properties" INTEGER,
  "ozb_calculate_properties" INTEGER,
  "calculate_bio_mass" SMALLINT,
  "calculate_recycling" SMALLINT,
  "recycling_type" INTEGER,
  "recycling_kpg" INTEGER,
  "recycling_fee" DOUBLE PRECISION,
  "citizens_count" INTEGER,
  "villagers_count" INTEGER,
  "recycling_type_2016" INTEGER,
  "recycling_kpg_2016" INTEGER,
  "recycling_fee_2016" DOUBLE PRECISION,
  "community_kpo_owner_d_type" INTEGER,
  "com_rec_kpo_owner_d_type" INTEGER,
  "psz_given_kpo_owner_d_type" INTEGER,
  "com_given_kpo_owner_d_type" INTEGER,
  "custom_kpo_patterns" SMALLINT,
  "pattern_pszok_received" VARCHAR(255),
  "pattern_pszok_given" VARCHAR(255),
  "pattern_communal_received" VARCHAR(255),
  "pattern_communal_given" VARCHAR(255)
);

CREATE TABLE "commune_info_to_plant" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "commune_info_id" INTEGER,
  "plant_id" INTEGER
);

CREATE TABLE "company" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "default" SMALLINT,
  "shortname" VARCHAR(20),
  "bank_name" VARCHAR(200),
  "longname" VARCHAR(200),
  "street" VARCHAR(50),
  "house_nr" VARCHAR(50),
  "flat_nr" VARCHAR(50),
  "postal_code" VARCHAR(6),
  "city" VARCHAR(50),
  "regon" VARCHAR(14),
  "nip" VARCHAR(20),
  "phone" VARCHAR(40),
  "fax" VARCHAR(40),
  "email" VARCHAR(60),
  "pkd" VARCHAR(100),
  "start_date" DATE,
  "end_date" DATE,
  "account_number" VARCHAR(40),
  "zseie_number" VARCHAR(50),
  "pack_producer" SMALLINT,
  "pack_importer" SMALLINT,
  "pack_exporter" SMALLINT,
  "prod_introducer" SMALLINT,
  "prod_exporter" SMALLINT,
  "voivodship_id" INTEGER,
  "poviat_id" INTEGER,
  "commune_id" INTEGER
);

CREATE TABLE "contract" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "department_id" INTEGER,
  "number" VARCHAR(50),
  "contrahent_id" INTEGER,
  "created" DATE,
  "expires" DATE,
  "termineted" DATE,
  "breake_rules" SMALLINT,
  "kind_keo" SMALLINT,
  "kind_ozb" SMALLINT
);

CREATE TABLE "contrah_dep" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "longname" VARCHAR(255),
  "city" VARCHAR(255),
  "street" VARCHAR(255),
  "house_nr" INTEGER,
  "flat_nr" INTEGER,
  "postal_code" VARCHAR(255),
  "contrahent_id" INTEGER,
  "voivodship_id" INTEGER,
  "poviat_id" INTEGER,
  "commune_id" INTEGER
);

CREATE TABLE "contrah_to_dict_elem" (
  "contrahent_id" INTEGER,
  "dictionary_element_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "contrah_to_kpo" (
  "contrahent_id" INTEGER,
  "kpo_id" INTEGER,
  "car_number" VARCHAR(50)
);

CREATE TABLE "contrahent" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "short_name" VARCHAR(20),
  "code" VARCHAR(5),
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "street" VARCHAR(50),
  "city" VARCHAR(50),
  "longname" VARCHAR(200),
  "dest" VARCHAR(200),
  "regon" VARCHAR(14),
  "nip" VARCHAR(20),
  "house_nr" VARCHAR(50),
  "flat_nr" VARCHAR(50),
  "postal_code" VARCHAR(6),
  "voivodship_id" INTEGER,
  "poviat_id" INTEGER,
  "commune_id" INTEGER,
  "email" VARCHAR(60),
  "phone" VARCHAR(60),
  "fax" VARCHAR(60),
  "default_communal_method" INTEGER,
  "r_method_id" INTEGER,
  "d_method_id" INTEGER,
  "has_landfill" SMALLINT,
  "kind" INTEGER,
  "pesel" VARCHAR(11),
  "doc_number" VARCHAR(20),
  "external_id" INTEGER,
  "default_invoice_payment_type_id" INTEGER,
  "foreign_address" VARCHAR(200),
  "foreign_country" VARCHAR(100)
);

CREATE TABLE "contrahent_plant" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "contrahent_id" INTEGER,
  "contrahent_dep_id" INTEGER,
  "name" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "decision" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "produce" SMALLINT,
  "collect" SMALLINT,
  "recycle" SMALLINT,
  "dispose" SMALLINT,
  "community" SMALLINT,
  "department_id" INTEGER,
  "sign" VARCHAR(100),
  "organization" VARCHAR(255),
  "description" VARCHAR(255),
  "create_date" DATE,
  "expire_date" DATE,
  "from_date" DATE,
  "contrahent_id" INTEGER,
  "transport" SMALLINT,
  "period_year_from" INTEGER,
  "period_year_to" INTEGER
);

CREATE TABLE "decision_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "decision_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "r_plant_id" INTEGER,
  "p_plant_id" INTEGER,
  "d_plant_id" INTEGER,
  "wastecode_id" INTEGER,
  "pgo" SMALLINT,
  "produced_count" DOUBLE PRECISION,
  "collect" SMALLINT,
  "recycled_count" DOUBLE PRECISION,
  "disposed_count" DOUBLE PRECISION,
  "community" SMALLINT,
  "recycling_method_id" INTEGER,
  "disposal_method_id" INTEGER,
  "transport" SMALLINT
);

CREATE TABLE "decision_to_period" (
  "decision_id" INTEGER,
  "period_id" INTEGER
);

CREATE TABLE "decree" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "r_method_id" INTEGER,
  "d_method_id" INTEGER,
  "lp" VARCHAR(12),
  "description" VARCHAR(250),
  "decree_type" SMALLINT,
  "wastecode_id" INTEGER
);

CREATE TABLE "department" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(20),
  "phone" VARCHAR(40),
  "fax" VARCHAR(40),
  "email" VARCHAR(40),
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "company_id" INTEGER,
  "commune_id" INTEGER,
  "default" SMALLINT,
  "voivodship_id" INTEGER,
  "start_date" DATE,
  "longname" VARCHAR(200),
  "street" VARCHAR(50),
  "house_nr" VARCHAR(50),
  "flat_nr" VARCHAR(50),
  "postal_code" VARCHAR(50),
  "city" VARCHAR(50),
  "zseie_report" SMALLINT,
  "end_date" DATE,
  "dis_contract_adm" VARCHAR(100),
  "dis_contract_con" VARCHAR(100),
  "cert_decision_1" INTEGER,
  "cert_decision_2" INTEGER,
  "poviat_id" INTEGER,
  "rzgw_id" INTEGER
);

CREATE TABLE "dictionary" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(20),
  "label" VARCHAR(50)
);

CREATE TABLE "dictionary_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "dictionary_id" INTEGER,
  "content" VARCHAR(25)
);

CREATE TABLE "disposal_method" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "symbol" VARCHAR(5),
  "description" VARCHAR(1000),
  "combo_html" VARCHAR(2000),
  "description_2013" VARCHAR(1000),
  "combo_html_2013" VARCHAR(2000)
);

CREATE TABLE "dpo" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "person_id" INTEGER,
  "dpo_number" VARCHAR(100),
  "dpr_number" VARCHAR(100),
  "department_id" INTEGER,
  "period_id" INTEGER,
  "contrahent_id" INTEGER,
  "ripok_id" INTEGER,
  "decision_id" INTEGER,
  "dpo_type" INTEGER,
  "document_version" INTEGER,
  "quarter" INTEGER,
  "date" DATE,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "dpo_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "dpo_id" INTEGER,
  "wastecode_id" INTEGER,
  "packaging_type" INTEGER,
  "recycling_type" INTEGER,
  "recycling_method_id" INTEGER,
  "received_mass" DOUBLE PRECISION,
  "recycled_mass" DOUBLE PRECISION,
  "type" INTEGER,
  "kpo_number" VARCHAR(255),
  "communal" SMALLINT,
  "multimaterial" SMALLINT,
  "kpo_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "dpo_summary" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "dpo_id" INTEGER,
  "v_11" DOUBLE PRECISION,
  "v_12" DOUBLE PRECISION,
  "v_13" DOUBLE PRECISION,
  "v_14" DOUBLE PRECISION,
  "v_15" DOUBLE PRECISION,
  "v_16" DOUBLE PRECISION,
  "v_17" DOUBLE PRECISION,
  "v_18" DOUBLE PRECISION,
  "v_19" DOUBLE PRECISION,
  "v_21" DOUBLE PRECISION,
  "v_22" DOUBLE PRECISION,
  "v_23" DOUBLE PRECISION,
  "v_24" DOUBLE PRECISION,
  "v_25" DOUBLE PRECISION,
  "v_26" DOUBLE PRECISION,
  "v_27" DOUBLE PRECISION,
  "v_28" DOUBLE PRECISION,
  "v_29" DOUBLE PRECISION,
  "v_31" DOUBLE PRECISION,
  "v_32" DOUBLE PRECISION,
  "v_33" DOUBLE PRECISION,
  "v_34" DOUBLE PRECISION,
  "v_35" DOUBLE PRECISION,
  "v_36" DOUBLE PRECISION,
  "v_37" DOUBLE PRECISION,
  "v_38" DOUBLE PRECISION,
  "v_39" DOUBLE PRECISION,
  "v_41" DOUBLE PRECISION,
  "v_42" DOUBLE PRECISION,
  "v_43" DOUBLE PRECISION,
  "v_44" DOUBLE PRECISION,
  "v_45" DOUBLE PRECISION,
  "v_46" DOUBLE PRECISION,
  "v_47" DOUBLE PRECISION,
  "v_48" DOUBLE PRECISION,
  "v_49" DOUBLE PRECISION,
  "v_51" DOUBLE PRECISION,
  "v_52" DOUBLE PRECISION,
  "v_53" DOUBLE PRECISION,
  "v_54" DOUBLE PRECISION,
  "v_55" DOUBLE PRECISION,
  "v_56" DOUBLE PRECISION,
  "v_57" DOUBLE PRECISION,
  "v_58" DOUBLE PRECISION,
  "v_59" DOUBLE PRECISION,
  "v_61" DOUBLE PRECISION,
  "v_62" DOUBLE PRECISION,
  "v_63" DOUBLE PRECISION,
  "v_64" DOUBLE PRECISION,
  "v_65" DOUBLE PRECISION,
  "v_66" DOUBLE PRECISION,
  "v_67" DOUBLE PRECISION,
  "v_68" DOUBLE PRECISION,
  "v_69" DOUBLE PRECISION,
  "v_71" DOUBLE PRECISION,
  "v_72" DOUBLE PRECISION,
  "v_73" DOUBLE PRECISION,
  "v_74" DOUBLE PRECISION,
  "v_75" DOUBLE PRECISION,
  "v_76" DOUBLE PRECISION,
  "v_77" DOUBLE PRECISION,
  "v_78" DOUBLE PRECISION,
  "v_79" DOUBLE PRECISION,
  "v_81" DOUBLE PRECISION,
  "v_82" DOUBLE PRECISION,
  "v_83" DOUBLE PRECISION,
  "v_84" DOUBLE PRECISION,
  "v_85" DOUBLE PRECISION,
  "v_86" DOUBLE PRECISION,
  "v_87" DOUBLE PRECISION,
  "v_88" DOUBLE PRECISION,
  "v_89" DOUBLE PRECISION,
  "v_91" DOUBLE PRECISION,
  "v_92" DOUBLE PRECISION,
  "v_93" DOUBLE PRECISION,
  "v_94" DOUBLE PRECISION,
  "v_95" DOUBLE PRECISION,
  "v_96" DOUBLE PRECISION,
  "v_97" DOUBLE PRECISION,
  "v_98" DOUBLE PRECISION,
  "v_99" DOUBLE PRECISION
);

CREATE TABLE "dpu" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "dpu_number" VARCHAR(255),
  "dpu_type" INTEGER,
  "date" DATE,
  "producer_id" INTEGER,
  "recycler_id" INTEGER,
  "collector_id" INTEGER,
  "month" INTEGER,
  "department_id" INTEGER,
  "period_id" INTEGER,
  "user_id" INTEGER,
  "voivodship_id" INTEGER,
  "person_id" INTEGER,
  "recycler_dep_id" INTEGER,
  "collector_dep_id" INTEGER
);

CREATE TABLE "dpu_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "contrah_dep_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "dpu_id" INTEGER,
  "kpo_id" INTEGER,
  "kpo_number" VARCHAR(255),
  "bag_monthly" SMALLINT,
  "bag_date" DATE,
  "bag_month" VARCHAR(15),
  "wastecode_id" INTEGER,
  "kpo_monthly" SMALLINT,
  "kpo_date" DATE,
  "kpo_month" VARCHAR(15),
  "mass" DOUBLE PRECISION,
  "disposal_monthly" SMALLINT,
  "disposal_date" DATE,
  "disposal_month" VARCHAR(15),
  "kpo_el_id" INTEGER
);

CREATE TABLE "fee_decision" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "sign" VARCHAR(255),
  "organization" VARCHAR(255),
  "create_date" TIMESTAMP,
  "from_date" TIMESTAMP,
  "expire_date" TIMESTAMP,
  "kind" INTEGER
);

CREATE TABLE "fee_emission_tech_plant" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(255),
  "company_id" INTEGER,
  "department_id" INTEGER,
  "period_id" INTEGER,
  "semester" INTEGER,
  "kind" INTEGER,
  "decision_required" SMALLINT,
  "entity" VARCHAR(255),
  "mass" DOUBLE PRECISION,
  "mass_no_decision" DOUBLE PRECISION,
  "power" DOUBLE PRECISION,
  "large_plant" SMALLINT,
  "comment" VARCHAR(255),
  "use_type" INTEGER,
  "fee_decision_id" INTEGER,
  "no_decision" SMALLINT,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "fee_emission_tech_plant_to_dec" (
  "plant_id" INTEGER,
  "decision_id" INTEGER
);

CREATE TABLE "fee_emission_tech_plant_use" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "plant_id" INTEGER,
  "source_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "date" DATE
);

CREATE TABLE "fee_emission_tech_sources" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "fee_emission_tech_plant_id" INTEGER,
  "name" VARCHAR(255),
  "comment" VARCHAR(255),
  "entity" VARCHAR(255),
  "mass" DOUBLE PRECISION,
  "mass_no_decision" DOUBLE PRECISION,
  "combustion" SMALLINT,
  "fuel_type" INTEGER,
  "ash" DOUBLE PRECISION,
  "sulfur" DOUBLE PRECISION,
  "flammable" DOUBLE PRECISION,
  "calorific_value" DOUBLE PRECISION,
  "density" DOUBLE PRECISION,
  "substance_group_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "fee_emission_tech_sub" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "parent_id" INTEGER,
  "level" INTEGER,
  "group" INTEGER,
  "sludge_group" INTEGER,
  "code" VARCHAR(255),
  "description" VARCHAR(255),
  "air_condition" SMALLINT,
  "mg" SMALLINT,
  "combustion" SMALLINT
);

CREATE TABLE "fee_emission_tech_sub_fees" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "fee_emission_tech_sub_id" INTEGER,
  "period_id" INTEGER,
  "fee" DOUBLE PRECISION
);

CREATE TABLE "fee_emission_tech_sub_group" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "parent_id" INTEGER,
  "level" INTEGER,
  "description" VARCHAR(255),
  "defined_by" INTEGER,
  "name" VARCHAR(100),
  "entity" VARCHAR(255),
  "combustion" SMALLINT,
  "fuel_type" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "fee_emission_tech_sub_to_sludge" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "fee_sludge_id" INTEGER,
  "substance_id" INTEGER,
  "rate" DOUBLE PRECISION,
  "sludge_group" INTEGER
);

CREATE TABLE "fee_emission_tech_sub_to_source" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "rate" DOUBLE PRECISION,
  "fee_emission_tech_sub_id" INTEGER,
  "substance_group_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "efficacy" DOUBLE PRECISION,
  "ash" SMALLINT,
  "sulfur" SMALLINT,
  "fee_emission_tech_source_id" INTEGER,
  "fee_emission_tech_device_id" INTEGER,
  "calculate" SMALLINT
);

CREATE TABLE "fee_emission_tech_sub_to_water" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "fee_watersource_id" INTEGER,
  "substance_id" INTEGER,
  "rate" DOUBLE PRECISION,
  "description" VARCHAR(255)
);

CREATE TABLE "fee_fuel_handling_data" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "fee" DOUBLE PRECISION,
  "period_id" INTEGER,
  "semester" INTEGER,
  "place_id" INTEGER,
  "kind_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "litre" DOUBLE PRECISION,
  "expend" DOUBLE PRECISION,
  "efficacy" DOUBLE PRECISION,
  "kind" INTEGER,
  "mass" DOUBLE PRECISION
);

CREATE TABLE "fee_fuel_handling_fees" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kind_id" INTEGER,
  "period_id" INTEGER,
  "fee" DOUBLE PRECISION
);

CREATE TABLE "fee_fuel_handling_kind" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "description" VARCHAR(255),
  "short_desc" VARCHAR(255)
);

CREATE TABLE "fee_fuel_handling_kind_to_place" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "place_id" INTEGER,
  "kind_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "fee_fuel_handling_place" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "start_date" DATE,
  "end_date" DATE,
  "name" VARCHAR(255),
  "company_id" INTEGER,
  "department_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "fee_fuel_handling_used" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "place_id" INTEGER,
  "kind_id" INTEGER,
  "period_id" INTEGER,
  "date" DATE,
  "expend" DOUBLE PRECISION,
  "litre" DOUBLE PRECISION,
  "comment" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "kind" INTEGER
);

CREATE TABLE "fee_poultry" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "department_id" INTEGER,
  "name" VARCHAR(255),
  "decision_required" SMALLINT,
  "no_decision" SMALLINT,
  "fee_decision_id" INTEGER
);

CREATE TABLE "fee_poultry_data" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "period_id" INTEGER,
  "semester" INTEGER,
  "poultry_id" INTEGER,
  "kind_id" INTEGER,
  "roost_count" INTEGER,
  "breed_time" DOUBLE PRECISION,
  "fee" DOUBLE PRECISION,
  "kind" INTEGER
);

CREATE TABLE "fee_poultry_fees" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kind_id" INTEGER,
  "period_id" INTEGER,
  "fee" DOUBLE PRECISION
);

CREATE TABLE "fee_poultry_kind" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "parent_id" INTEGER,
  "level" INTEGER,
  "description" VARCHAR(255),
  "short_desc" VARCHAR(255),
  "selectable" SMALLINT
);

CREATE TABLE "fee_poultry_kind_to_poultry" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "poultry_id" INTEGER,
  "kind_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "fee_rainwater_area" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "department_id" INTEGER,
  "company_id" INTEGER,
  "name" VARCHAR(255),
  "kind_id" INTEGER,
  "fee_receiver_id" INTEGER,
  "fee_desicion_id" INTEGER,
  "area" DOUBLE PRECISION,
  "decision_required" SMALLINT,
  "no_decision" SMALLINT,
  "start_date" DATE,
  "end_date" DATE
);

CREATE TABLE "fee_rainwater_fees" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "period_id" INTEGER,
  "kind_id" INTEGER,
  "fee" DOUBLE PRECISION
);

CREATE TABLE "fee_rainwater_kind" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(255)
);

CREATE TABLE "fee_rainwater_to_period" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "period_id" INTEGER,
  "area_id" INTEGER,
  "semester" INTEGER,
  "days" INTEGER,
  "period_days" INTEGER,
  "area" DOUBLE PRECISION
);

CREATE TABLE "fee_receiver" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "name" VARCHAR(255),
  "adress" VARCHAR(255),
  "kind" INTEGER
);

CREATE TABLE "fee_rzgw" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(20),
  "other" VARCHAR(255)
);

CREATE TABLE "fee_sludge" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "decision_required" SMALLINT,
  "decision_availability" INTEGER,
  "mass" DOUBLE PRECISION,
  "mass_no_decision" DOUBLE PRECISION,
  "fee_receiver_id" INTEGER,
  "period_id" INTEGER,
  "semester" INTEGER,
  "name" VARCHAR(255),
  "company_id" INTEGER,
  "department_id" INTEGER,
  "sludge_type" INTEGER
);

CREATE TABLE "fee_sludge_dif_factor" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "fee_substance_id" INTEGER,
  "sludge_type" INTEGER,
  "factor" DOUBLE PRECISION
);

CREATE TABLE "fee_sludge_fees" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "fee_substance_id" INTEGER,
  "period_id" INTEGER,
  "fee" DOUBLE PRECISION,
  "other" DOUBLE PRECISION,
  "fee_all" DOUBLE PRECISION,
  "fee_all_nd" DOUBLE PRECISION,
  "factor" DOUBLE PRECISION
);

CREATE TABLE "fee_sludge_to_dec" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "sludge_id" INTEGER,
  "decision_id" INTEGER
);

CREATE TABLE "fee_sludge_to_watersource" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "sludge_id" INTEGER,
  "watersource_id" INTEGER
);

CREATE TABLE "fee_sludge_use" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "sludge_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "date" DATE
);

CREATE TABLE "fee_watersource" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "department_id" INTEGER,
  "period_id" INTEGER,
  "semester" INTEGER,
  "name" VARCHAR(255),
  "source_type" INTEGER,
  "treatment_type" INTEGER,
  "treatment_factor" DOUBLE PRECISION,
  "decision_required" SMALLINT,
  "decision_availability" INTEGER,
  "street" VARCHAR(255),
  "house_nr" VARCHAR(255),
  "flat_nr" VARCHAR(255),
  "postal_code" VARCHAR(255),
  "city" VARCHAR(255),
  "mass" DOUBLE PRECISION,
  "mass_no_decision" DOUBLE PRECISION,
  "mass1" DOUBLE PRECISION,
  "mass4" DOUBLE PRECISION,
  "mass_nd1" DOUBLE PRECISION,
  "mass_nd4" DOUBLE PRECISION,
  "buy_mass" DOUBLE PRECISION,
  "sell_mass" DOUBLE PRECISION,
  "sludge_mass" DOUBLE PRECISION,
  "sludge_mass_nd" DOUBLE PRECISION
);

CREATE TABLE "fee_watersource_factor" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "rzgw_id" INTEGER,
  "voivodship_id" INTEGER,
  "factor" DOUBLE PRECISION
);

CREATE TABLE "fee_watersource_fees" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "period_id" INTEGER,
  "source_type" INTEGER,
  "use_type" SMALLINT,
  "fee" DOUBLE PRECISION
);

CREATE TABLE "fee_watersource_to_dec" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "watersource_id" INTEGER,
  "decision_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "fee_watersource_use" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "watersource_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "date" DATE,
  "use_type" SMALLINT,
  "action" INTEGER,
  "is_sludge" SMALLINT
);

CREATE TABLE "fpom" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "department_id" INTEGER,
  "surname" VARCHAR(100),
  "pesel" VARCHAR(13),
  "document_number" VARCHAR(50),
  "address1" VARCHAR(255),
  "address2" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "number" VARCHAR(20),
  "comment" VARCHAR(255),
  "mass" DOUBLE PRECISION,
  "date" TIMESTAMP,
  "source" VARCHAR(255),
  "waste_origin" VARCHAR(255),
  "waste_value" DOUBLE PRECISION,
  "wastecode_id" INTEGER,
  "period_id" INTEGER,
  "contrahent_id" INTEGER,
  "company_data" VARCHAR(255)
);

CREATE TABLE "invoice" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "bank_name" VARCHAR(200),
  "contrahent_id" INTEGER,
  "receiver_id" INTEGER,
  "number" VARCHAR(50),
  "sell_date" DATE,
  "make_out_date" DATE,
  "payment_date" DATE,
  "make_out_place" VARCHAR(50),
  "com_name" VARCHAR(255),
  "com_address" VARCHAR(255),
  "com_nip" VARCHAR(20),
  "con_name" VARCHAR(255),
  "con_address" VARCHAR(255),
  "con_nip" VARCHAR(20),
  "rec_name" VARCHAR(255),
  "rec_address" VARCHAR(255),
  "account_number" VARCHAR(40),
  "comment" VARCHAR(255),
  "amount_words" VARCHAR(100),
  "price_netto" DOUBLE PRECISION,
  "price_vat" DOUBLE PRECISION,
  "price_brutto" DOUBLE PRECISION,
  "amount_paid" DOUBLE PRECISION,
  "amount_left" DOUBLE PRECISION,
  "currency" SMALLINT,
  "price_type" SMALLINT,
  "discount_type" SMALLINT,
  "invoice_paid" SMALLINT,
  "invoice_kind" SMALLINT,
  "company_id" INTEGER,
  "period_id" INTEGER,
  "payment_type_id" INTEGER
);

CREATE TABLE "invoice_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "invoice_id" INTEGER,
  "article_name" VARCHAR(250),
  "pkwiu" VARCHAR(20),
  "unit_name" VARCHAR(20),
  "count" DOUBLE PRECISION,
  "unit_price" DOUBLE PRECISION,
  "discount" DOUBLE PRECISION,
  "price_netto" DOUBLE PRECISION,
  "price_vat" DOUBLE PRECISION,
  "price_brutto" DOUBLE PRECISION,
  "vat_rate_id" INTEGER,
  "vat_ex_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "invoice_payment_type" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(255),
  "days" INTEGER,
  "show_bank_info" SMALLINT,
  "ord_number" INTEGER,
  "defined_by" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "invoice_summary" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "invoice_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "invoice_type" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "company_id" INTEGER,
  "period_id" INTEGER,
  "name" VARCHAR(255),
  "article_name" VARCHAR(255),
  "pkwiu" VARCHAR(255),
  "unit_name" VARCHAR(255),
  "unit_price" DOUBLE PRECISION,
  "price_type" INTEGER,
  "vat_rate_id" INTEGER,
  "vat_ex_id" INTEGER
);

CREATE TABLE "kekos" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "number" VARCHAR(30),
  "wastecode_id" INTEGER,
  "department_id" INTEGER,
  "period_id" INTEGER,
  "ph" DOUBLE PRECISION,
  "dry_mass" DOUBLE PRECISION,
  "organic_substances" DOUBLE PRECISION,
  "nitrogen_generic" DOUBLE PRECISION,
  "nitrogen_ammonium" DOUBLE PRECISION,
  "phosphorus_generic" DOUBLE PRECISION,
  "calcium" DOUBLE PRECISION,
  "magnesium" DOUBLE PRECISION,
  "parasites" INTEGER,
  "salmonella" INTEGER,
  "waste_form" INTEGER,
  "cadmium" DOUBLE PRECISION,
  "copper" DOUBLE PRECISION,
  "nickel" DOUBLE PRECISION,
  "lead" DOUBLE PRECISION,
  "zinc" DOUBLE PRECISION,
  "mercury" DOUBLE PRECISION,
  "chrome" DOUBLE PRECISION,
  "treatment_type" VARCHAR(255),
  "treatment_fermentation" SMALLINT,
  "treatment_drying" SMALLINT,
  "treatment_dehydration" SMALLINT,
  "treatment_composting" SMALLINT,
  "treatment_hygienisation" SMALLINT,
  "treatment_other" SMALLINT
);

CREATE TABLE "kekos_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "soil_probe_id" INTEGER,
  "soil_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "kekos_id" INTEGER,
  "kpo_id" INTEGER,
  "date" TIMESTAMP,
  "produced_mass" DOUBLE PRECISION,
  "dry_produced_mass" DOUBLE PRECISION,
  "manage_mass" DOUBLE PRECISION,
  "dry_manage_mass" DOUBLE PRECISION,
  "purpose" INTEGER,
  "reclamation" INTEGER,
  "type" INTEGER,
  "contrahent_id" INTEGER,
  "kekos_probe_id" INTEGER,
  "monthly" SMALLINT,
  "month" VARCHAR(15)
);

CREATE TABLE "kekos_probe" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "number" VARCHAR(100),
  "kekos_id" INTEGER,
  "ph" DOUBLE PRECISION,
  "dry_mass" DOUBLE PRECISION,
  "organic_substances" DOUBLE PRECISION,
  "nitrogen_generic" DOUBLE PRECISION,
  "nitrogen_ammonium" DOUBLE PRECISION,
  "phosphorus_generic" DOUBLE PRECISION,
  "calcium" DOUBLE PRECISION,
  "magnesium" DOUBLE PRECISION,
  "parasites" DOUBLE PRECISION,
  "salmonella" DOUBLE PRECISION,
  "cadmium" DOUBLE PRECISION,
  "copper" DOUBLE PRECISION,
  "nickel" DOUBLE PRECISION,
  "lead" DOUBLE PRECISION,
  "zinc" DOUBLE PRECISION,
  "mercury" DOUBLE PRECISION,
  "chrome" DOUBLE PRECISION,
  "waste_form" VARCHAR(255),
  "date" DATE
);

CREATE TABLE "keo" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "number" VARCHAR(30),
  "department_id" INTEGER,
  "period_id" INTEGER,
  "wastecode_id" INTEGER,
  "communal" SMALLINT,
  "communal_keo_type" SMALLINT,
  "commune_id" INTEGER,
  "produce" SMALLINT,
  "collect" SMALLINT,
  "recycle" SMALLINT,
  "dispose" SMALLINT,
  "community" SMALLINT,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "keo_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "moved_to_kezseie_coll_id" INTEGER,
  "type" SMALLINT,
  "contrahent_dep_id" INTEGER,
  "kpo_id" INTEGER,
  "pgo_voivodship_id" INTEGER,
  "keo_id" INTEGER,
  "produced_type" SMALLINT,
  "pgo_poviat_id" INTEGER,
  "pgo_commune_id" INTEGER,
  "commune_id" INTEGER,
  "plant_id" INTEGER,
  "fpom_id" INTEGER,
  "date" TIMESTAMP,
  "received_mass" DOUBLE PRECISION,
  "waste_value" DOUBLE PRECISION,
  "waste_origin" VARCHAR(100),
  "department_id" INTEGER,
  "part_nr_id" INTEGER,
  "produced_mass" DOUBLE PRECISION,
  "dry_produced_mass" DOUBLE PRECISION,
  "community_mass" DOUBLE PRECISION,
  "dry_community_mass" DOUBLE PRECISION,
  "given_mass" DOUBLE PRECISION,
  "dry_given_mass" DOUBLE PRECISION,
  "recycling_method_id" INTEGER,
  "disposal_method_id" INTEGER,
  "dry_received_mass" DOUBLE PRECISION,
  "received_card" VARCHAR(255),
  "parts_mass" DOUBLE PRECISION,
  "manage_mass" DOUBLE PRECISION,
  "dry_manage_mass" DOUBLE PRECISION,
  "method_type" SMALLINT,
  "decree_id" INTEGER,
  "purpose" INTEGER,
  "commune_type" INTEGER,
  "pgo" SMALLINT,
  "contrahent_id" INTEGER,
  "bio" SMALLINT,
  "landfill" SMALLINT,
  "include_in_ook" SMALLINT,
  "moved_to_id" INTEGER,
  "moved_to_zseie" SMALLINT,
  "comment" VARCHAR(255),
  "commune_kind" INTEGER,
  "month" VARCHAR(15),
  "monthly" SMALLINT,
  "part" VARCHAR(30),
  "communal_managed_id" INTEGER,
  "connected" SMALLINT,
  "percent" DOUBLE PRECISION,
  "dry_percent" DOUBLE PRECISION,
  "scheme_id" INTEGER,
  "communal_stored" SMALLINT,
  "collected_from" INTEGER,
  "has_warehouse_document_element" SMALLINT,
  "own_processing" SMALLINT,
  "cfsg_processing_element_id" INTEGER,
  "car_battery" SMALLINT,
  "battery_from_owner" SMALLINT,
  "zseie_id" INTEGER
);

CREATE TABLE "kep" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "department_id" INTEGER,
  "period_id" INTEGER,
  "number" VARCHAR(255),
  "wastecode_id" INTEGER,
  "produce" SMALLINT,
  "collect" SMALLINT,
  "recycle" SMALLINT,
  "dispose" SMALLINT,
  "plant_id" INTEGER,
  "recycling_method_id" INTEGER,
  "type" INTEGER
);

CREATE TABLE "kep_collected" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kpo_number" VARCHAR(255),
  "car_count" DOUBLE PRECISION,
  "mass" DOUBLE PRECISION,
  "kep_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "date" DATE,
  "type" INTEGER
);

CREATE TABLE "kep_managed" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kpo_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "kep_id" INTEGER,
  "plant_id" INTEGER,
  "type" INTEGER,
  "processing_type" INTEGER,
  "recycling_type" INTEGER,
  "managed_mass" DOUBLE PRECISION,
  "produced_mass" DOUBLE PRECISION,
  "parts_mass" DOUBLE PRECISION,
  "wastecode_id" INTEGER,
  "recycling_method_id" INTEGER,
  "produced_dry_mass" DOUBLE PRECISION,
  "disposal_method_id" INTEGER,
  "mass_percent" DOUBLE PRECISION,
  "dry_mass_percent" DOUBLE PRECISION,
  "scheme_id" INTEGER,
  "part_id" INTEGER,
  "car_id" INTEGER,
  "given_mass" DOUBLE PRECISION,
  "has_warehouse_document_element" SMALLINT,
  "date" DATE,
  "number" VARCHAR(255),
  "monthly" SMALLINT,
  "month" INTEGER
);

CREATE TABLE "kezseie" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "wastecode_id" INTEGER,
  "department_id" INTEGER,
  "period_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "number" VARCHAR(30),
  "produce" SMALLINT,
  "collect" SMALLINT,
  "recycle" SMALLINT,
  "dispose" SMALLINT
);

CREATE TABLE "kezseie_collected" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kezseie_id" INTEGER,
  "kpo_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "type" INTEGER,
  "date" TIMESTAMP,
  "mass" DOUBLE PRECISION,
  "method_type" INTEGER,
  "zseie_type" INTEGER,
  "recycling_method_id" INTEGER,
  "plant_id" INTEGER,
  "decree_id" INTEGER,
  "scheme_id" INTEGER,
  "part_nr_id" INTEGER,
  "monthly" SMALLINT,
  "month" VARCHAR(15),
  "purpose" INTEGER,
  "received_card" VARCHAR(20),
  "department_id" INTEGER,
  "part" VARCHAR(40),
  "bdo_id" INTEGER,
  "has_warehouse_document_element" SMALLINT
);

CREATE TABLE "kezseie_managed" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kezseie_id" INTEGER,
  "kpo_id" INTEGER,
  "decree_id" INTEGER,
  "method_type" INTEGER,
  "produced_type" INTEGER,
  "produced_mass" DOUBLE PRECISION,
  "keo_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "wastecode_id" INTEGER,
  "type" INTEGER,
  "date" DATE,
  "given_mass" DOUBLE PRECISION,
  "part_nr_id" INTEGER,
  "parts_mass" DOUBLE PRECISION,
  "managed_mass" DOUBLE PRECISION,
  "percent" DOUBLE PRECISION,
  "dry_percent" DOUBLE PRECISION,
  "plant_id" INTEGER,
  "recycling_method_id" INTEGER,
  "disposal_method_id" INTEGER,
  "zseie_element_id" INTEGER,
  "scheme_id" INTEGER,
  "has_warehouse_document_element" SMALLINT
);

CREATE TABLE "kpo" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kpo_type" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "number" VARCHAR(100),
  "own_number" VARCHAR(100),
  "dest" VARCHAR(200),
  "date" TIMESTAMP,
  "mass" DOUBLE PRECISION,
  "dry_mass" DOUBLE PRECISION,
  "car_number" VARCHAR(50),
  "car_number_names" VARCHAR(100),
  "contrahent_id" INTEGER,
  "department_id" INTEGER,
  "wastecode_id" INTEGER,
  "transport_type" INTEGER,
  "period_id" INTEGER,
  "kpo_origin" INTEGER,
  "receipt" SMALLINT,
  "dpu_receipt" SMALLINT,
  "commited" SMALLINT,
  "comment" VARCHAR(200),
  "print_comment" SMALLINT,
  "communal" SMALLINT,
  "recycling_method_id" INTEGER,
  "monthly" SMALLINT,
  "print_sum" SMALLINT,
  "month" VARCHAR(15),
  "receiver_id" INTEGER,
  "producer_id" INTEGER,
  "contrah_dep_id" INTEGER,
  "commune_info_id" INTEGER,
  "producer_dep_id" INTEGER,
  "receiver_dep_id" INTEGER,
  "disposal_method_id" INTEGER,
  "signature_date" TIMESTAMP,
  "has_warehouse_document_element" SMALLINT,
  "no_obligation" SMALLINT,
  "custom_owner" SMALLINT,
  "custom_owner_address" VARCHAR(255),
  "dpu_bag_date" TIMESTAMP,
  "dpu_producer_id" INTEGER,
  "dpu_producer_dep_id" INTEGER,
  "received_from_dpu_collector" SMALLINT,
  "car_battery" SMALLINT,
  "battery_from_owner" SMALLINT,
  "owner_data_type" INTEGER,
  "zseie" SMALLINT
);

CREATE TABLE "kpo_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kpo_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "dry_mass" DOUBLE PRECISION,
  "date" TIMESTAMP,
  "car_number" VARCHAR(50),
  "car_number_name" VARCHAR(100),
  "has_warehouse_document_element" SMALLINT,
  "dpu_bag_date" TIMESTAMP,
  "dpu_producer_id" INTEGER,
  "dpu_producer_dep_id" INTEGER,
  "car_battery" SMALLINT,
  "battery_from_owner" SMALLINT
);

CREATE TABLE "mobile" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(255),
  "registration_number" VARCHAR(255),
  "engine_id" INTEGER,
  "company_id" INTEGER,
  "start_date" DATE,
  "end_date" DATE,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "mobile_data" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "period_id" INTEGER,
  "semester" INTEGER,
  "mobile_id" INTEGER,
  "engine_id" INTEGER,
  "fuel_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "expend" DOUBLE PRECISION,
  "converted" DOUBLE PRECISION,
  "fee" DOUBLE PRECISION
);

CREATE TABLE "mobile_engine" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "parent_id" INTEGER,
  "level" INTEGER,
  "description" VARCHAR(255),
  "long_desc" VARCHAR(255),
  "number" VARCHAR(255),
  "annotation" VARCHAR(255),
  "selectable" SMALLINT
);

CREATE TABLE "mobile_fuel" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "description" VARCHAR(255),
  "conversion" DOUBLE PRECISION
);

CREATE TABLE "mobile_fuel_fees" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "engine_id" INTEGER,
  "fuel_id" INTEGER,
  "period_id" INTEGER,
  "fee" DOUBLE PRECISION,
  "converted" DOUBLE PRECISION
);

CREATE TABLE "mobile_fuel_to_engine" (
  "engine_id" INTEGER,
  "fuel_id" INTEGER
);

CREATE TABLE "mobile_fuel_to_mobile" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "mobile_id" INTEGER,
  "engine_id" INTEGER,
  "fuel_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "mobile_fuel_used" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "mobile_id" INTEGER,
  "period_id" INTEGER,
  "mobile_fuel_id" INTEGER,
  "date" TIMESTAMP,
  "expend" DOUBLE PRECISION,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "comment" VARCHAR(255)
);

CREATE TABLE "ozb" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "commune_id" INTEGER,
  "number" VARCHAR(255),
  "street" VARCHAR(255),
  "house_nr" INTEGER,
  "flat_nr" INTEGER,
  "postal_code" VARCHAR(255),
  "city" VARCHAR(255),
  "comment" VARCHAR(255),
  "department_id" INTEGER,
  "period_id" INTEGER
);

CREATE TABLE "ozb_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "ozb_id" INTEGER,
  "contrahent_id" INTEGER,
  "kind" INTEGER,
  "mass" DOUBLE PRECISION,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "date" DATE,
  "type" INTEGER
);

CREATE TABLE "pack_agreement" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "pack_settings_id" INTEGER,
  "pack_type" INTEGER,
  "recycling_type" INTEGER,
  "agreement_type" INTEGER,
  "v_0" DOUBLE PRECISION,
  "v_7" DOUBLE PRECISION,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "v_1" DOUBLE PRECISION,
  "v_2" DOUBLE PRECISION,
  "v_3" DOUBLE PRECISION,
  "v_4" DOUBLE PRECISION,
  "v_5" DOUBLE PRECISION,
  "v_6" DOUBLE PRECISION
);

CREATE TABLE "pack_campaign" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "pack_settings_id" INTEGER,
  "minimum_money" DOUBLE PRECISION,
  "own_money" DOUBLE PRECISION,
  "nfos_money" DOUBLE PRECISION,
  "description" VARCHAR(255),
  "organization" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "pack_card" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "period_id" INTEGER,
  "department_id" INTEGER,
  "type" INTEGER,
  "pack_card_type_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "pack_card_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "pack_card_id" INTEGER,
  "date" TIMESTAMP,
  "type" INTEGER,
  "mass" DOUBLE PRECISION,
  "mass_single" DOUBLE PRECISION,
  "mass_multi" DOUBLE PRECISION,
  "drug_pack" SMALLINT,
  "pesticide" SMALLINT,
  "reduction" SMALLINT,
  "activity" INTEGER,
  "mass_unlimited" DOUBLE PRECISION,
  "mass_element" DOUBLE PRECISION,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "pack_card_type" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(255),
  "mass" DOUBLE PRECISION,
  "to_recycle" SMALLINT,
  "mass_rec1" DOUBLE PRECISION,
  "mass_rec2" DOUBLE PRECISION,
  "mass_rec3" DOUBLE PRECISION,
  "mass_rec4" DOUBLE PRECISION,
  "mass_r" DOUBLE PRECISION,
  "mass_sur" DOUBLE PRECISION,
  "fee" DOUBLE PRECISION,
  "mass_w" DOUBLE PRECISION,
  "mass_e" DOUBLE PRECISION,
  "mass_n" DOUBLE PRECISION,
  "mass_d" DOUBLE PRECISION,
  "recycling_order" INTEGER
);

CREATE TABLE "pack_dpo" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "dpo_number" VARCHAR(255),
  "date" DATE,
  "origin" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "contrahent_id" INTEGER
);

CREATE TABLE "pack_dpo_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "pack_dpo_id" INTEGER,
  "received_mass" DOUBLE PRECISION,
  "recycled_mass" DOUBLE PRECISION,
  "recycling_type" INTEGER,
  "packaging_type" INTEGER,
  "pack_type" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "communal" SMALLINT
);

CREATE TABLE "pack_fee" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "period_id" INTEGER,
  "pack_card_type_id" INTEGER,
  "fee" DOUBLE PRECISION,
  "salvaged" DOUBLE PRECISION,
  "recycled" DOUBLE PRECISION,
  "recycled_all" DOUBLE PRECISION,
  "mass_drug" DOUBLE PRECISION,
  "mass_prod_pack" DOUBLE PRECISION,
  "mass_bought" DOUBLE PRECISION
);

CREATE TABLE "pack_recycling" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "date" DATE,
  "recycled_mass" DOUBLE PRECISION,
  "recycling_type" INTEGER,
  "packaging_type" INTEGER,
  "recycling_order" INTEGER,
  "pack_type" INTEGER,
  "origin" INTEGER,
  "period_id" INTEGER,
  "department_id" INTEGER,
  "communal" SMALLINT,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "contrahent_id" INTEGER
);

CREATE TABLE "pack_settings" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "period_id" INTEGER,
  "rate_kind" INTEGER,
  "start_year" INTEGER,
  "pack_type_0" SMALLINT,
  "pack_type_3" SMALLINT,
  "surplus" DOUBLE PRECISION,
  "campaign_type" INTEGER,
  "pack_type_1" SMALLINT,
  "pack_type_2" SMALLINT,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "pack_surplus" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "settings_id" INTEGER,
  "pack_type" INTEGER,
  "mass" DOUBLE PRECISION
);

CREATE TABLE "part_nr" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(50),
  "date" TIMESTAMP,
  "department_id" INTEGER,
  "period_id" INTEGER
);

CREATE TABLE "period" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "period_name" VARCHAR(20),
  "date_from" TIMESTAMP,
  "date_to" TIMESTAMP,
  "default" SMALLINT
);

CREATE TABLE "person" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(255),
  "surname" VARCHAR(255),
  "phone" VARCHAR(255),
  "fax" VARCHAR(255),
  "email" VARCHAR(255),
  "company_id" INTEGER,
  "department_id" INTEGER,
  "contrahent_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "plant" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "name" VARCHAR(200),
  "shortname" VARCHAR(20),
  "kind" INTEGER,
  "capacity" DOUBLE PRECISION,
  "decision_limit" DOUBLE PRECISION,
  "plant_type_id" INTEGER,
  "plant_processing_type_id" INTEGER,
  "department_id" INTEGER,
  "plant_type_2010" INTEGER,
  "list_2008" SMALLINT,
  "list_2010" SMALLINT
);

CREATE TABLE "plant_processing_type" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "name" VARCHAR(255)
);

CREATE TABLE "plant_type" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "other" VARCHAR(255),
  "name" VARCHAR(255),
  "custom" SMALLINT,
  "list_2008" SMALLINT,
  "list_2010" SMALLINT
);

CREATE TABLE "processing_scheme" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "company_id" INTEGER,
  "name" VARCHAR(255),
  "wastecode_id" INTEGER,
  "zseie_id" INTEGER,
  "scheme_type" INTEGER,
  "method_type" INTEGER,
  "processing_type" INTEGER,
  "recycling_method_id" INTEGER,
  "disposal_method_id" INTEGER,
  "plant_id" INTEGER,
  "decree_id" INTEGER,
  "product_id" INTEGER,
  "dry_percent" DOUBLE PRECISION
);

CREATE TABLE "processing_scheme_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "scheme_id" INTEGER,
  "wastecode_id" INTEGER,
  "percent" DOUBLE PRECISION,
  "dry_percent" DOUBLE PRECISION,
  "product_id" INTEGER
);

CREATE TABLE "product" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "wastecode_id" INTEGER,
  "is_hidden" SMALLINT,
  "product_type" INTEGER,
  "company_id" INTEGER,
  "name" VARCHAR(100),
  "external_id" INTEGER,
  "to_weight" SMALLINT,
  "to_invoice" SMALLINT,
  "zseie_id" INTEGER,
  "is_car_part" SMALLINT,
  "is_metal" SMALLINT,
  "is_pack" SMALLINT,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "product_balance" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "product_id" INTEGER,
  "opening_balance" DOUBLE PRECISION,
  "date" DATE,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "recycling_method" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "symbol" VARCHAR(5),
  "description" VARCHAR(1000),
  "combo_html" VARCHAR(2000),
  "description_2013" VARCHAR(1000),
  "combo_html_2013" VARCHAR(2000)
);

CREATE TABLE "report_person" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "department_id" INTEGER,
  "report_name" VARCHAR(255),
  "report_surname" VARCHAR(255),
  "report_phone" VARCHAR(255),
  "report_fax" VARCHAR(255),
  "report_email" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "settings" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "keo_activity" INTEGER,
  "allow_ppu" SMALLINT,
  "allow_loss_status" SMALLINT,
  "person_print_type" INTEGER,
  "multi_contrah" SMALLINT
);

CREATE TABLE "soil" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "soil_number" VARCHAR(100),
  "soil_geodetic" VARCHAR(100),
  "soil_type" INTEGER,
  "area" DOUBLE PRECISION,
  "density" DOUBLE PRECISION,
  "contrahent_id" INTEGER,
  "voivodship_id" INTEGER,
  "poviat_id" INTEGER,
  "commune_id" INTEGER
);

CREATE TABLE "soil_probe" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "date" TIMESTAMP,
  "number" VARCHAR(100),
  "soil_id" INTEGER,
  "ph" DOUBLE PRECISION,
  "phosphorus" DOUBLE PRECISION,
  "cadmium" DOUBLE PRECISION,
  "copper" DOUBLE PRECISION,
  "nickel" DOUBLE PRECISION,
  "lead" DOUBLE PRECISION,
  "zinc" DOUBLE PRECISION,
  "mercury" DOUBLE PRECISION,
  "chrome" DOUBLE PRECISION,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "user" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "login" VARCHAR(255),
  "password" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "name" VARCHAR(255),
  "surname" VARCHAR(255),
  "admin" SMALLINT,
  "phone" VARCHAR(255),
  "fax" VARCHAR(255),
  "email" VARCHAR(255),
  "per_add_company" SMALLINT,
  "per_add_department" SMALLINT,
  "per_add_contrahent" SMALLINT
);

CREATE TABLE "user_permission" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "user_id" INTEGER,
  "company_id" INTEGER,
  "department_id" INTEGER
);

CREATE TABLE "vat_ex" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "vat_rate_id" INTEGER,
  "short_name" VARCHAR(30),
  "description" VARCHAR(200),
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "vat_rate" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "rate" DOUBLE PRECISION,
  "description" VARCHAR(5),
  "period_scope" SMALLINT,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "version_info" (
  "version" VARCHAR(10),
  "v_data" VARCHAR(20),
  "require_login" SMALLINT
);

CREATE TABLE "warehouse" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "department_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "name" VARCHAR(150),
  "is_hidden" SMALLINT
);

CREATE TABLE "warehouse_document_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "origin" INTEGER,
  "part_nr_id" INTEGER,
  "car_id" INTEGER,
  "keo_element_id" INTEGER,
  "zseie_element_id" INTEGER,
  "communal_element_id" INTEGER,
  "kep_managed_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "kpo_id" INTEGER,
  "kpo_element_id" INTEGER,
  "kezseie_managed_id" INTEGER,
  "kezseie_collected_id" INTEGER,
  "warehouse_id" INTEGER,
  "product_id" INTEGER,
  "date" DATE,
  "unit_count" DOUBLE PRECISION,
  "unit_mass" DOUBLE PRECISION,
  "mass" DOUBLE PRECISION
);

CREATE TABLE "waste_moving" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "organizer_person_id" INTEGER,
  "importer_person_id" INTEGER,
  "producer_person_id" INTEGER,
  "receiver_person_id" INTEGER,
  "own_transport_person_id" INTEGER,
  "period_id" INTEGER,
  "department_id" INTEGER,
  "organizer_type" INTEGER,
  "organizer_id" INTEGER,
  "importer_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "volume" DOUBLE PRECISION,
  "date" DATE,
  "number" VARCHAR(20),
  "producer_type" INTEGER,
  "producer_id" INTEGER,
  "receiver_type" INTEGER,
  "receiver_id" INTEGER,
  "processing_type" SMALLINT,
  "recycling_method_id" INTEGER,
  "disposal_method_id" INTEGER,
  "waste_name" VARCHAR(255),
  "waste_moving_catalog_id" INTEGER,
  "production_country" VARCHAR(250),
  "transit_country" VARCHAR(250),
  "destination_country" VARCHAR(250),
  "transport_type" SMALLINT,
  "road" SMALLINT,
  "rail" SMALLINT,
  "sea" SMALLINT,
  "air" SMALLINT,
  "inland_waters" SMALLINT,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "waste_moving_catalog" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "level" INTEGER,
  "parent_id" INTEGER,
  "catalog" VARCHAR(255),
  "description" VARCHAR(255),
  "code" VARCHAR(20)
);

CREATE TABLE "waste_moving_catalog_to_wastec" (
  "waste_moving_catalog_id" INTEGER,
  "wastecode_id" INTEGER
);

CREATE TABLE "waste_moving_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "waste_moving_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "volume" DOUBLE PRECISION,
  "wastecode_id" INTEGER,
  "keo_element_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "waste_moving_to_contrahent" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "person_id" INTEGER,
  "waste_moving_id" INTEGER,
  "contrahent_id" INTEGER,
  "contrahent_number" VARCHAR(255),
  "deleted" SMALLINT DEFAULT 0 NOT NULL
);

CREATE TABLE "wastecode" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "code" VARCHAR(12),
  "level" INTEGER,
  "parent_id" INTEGER,
  "description" VARCHAR(1000),
  "description_2015" VARCHAR(1000),
  "dry_mass" SMALLINT,
  "has_decree_type_0" SMALLINT,
  "has_decree_type_7" SMALLINT,
  "battery" SMALLINT,
  "dangerous" SMALLINT,
  "dismantling" SMALLINT,
  "communal" SMALLINT,
  "bio" SMALLINT,
  "infectious" SMALLINT,
  "construction_waste" SMALLINT,
  "package_waste" SMALLINT,
  "construction_waste_2016" SMALLINT,
  "package_waste_2016" SMALLINT,
  "bio_2016" SMALLINT,
  "has_decree_type_1" SMALLINT,
  "has_decree_type_2" SMALLINT,
  "has_decree_type_3" SMALLINT,
  "has_decree_type_4" SMALLINT,
  "has_decree_type_5" SMALLINT,
  "has_decree_type_6" SMALLINT,
  "zseie" SMALLINT
);

CREATE TABLE "weights" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "action" SMALLINT,
  "kpo_id" INTEGER,
  "kpo_element_id" INTEGER,
  "keo_element_id" INTEGER,
  "weight_id" INTEGER,
  "date" TIMESTAMP,
  "date_out" TIMESTAMP,
  "contrahent_id" INTEGER,
  "external_contrahent_id" INTEGER,
  "mass" DOUBLE PRECISION,
  "car_number" VARCHAR(50),
  "product_id" INTEGER,
  "external_product_id" INTEGER,
  "additional_parameter_1" VARCHAR(255),
  "additional_parameter_2" VARCHAR(255),
  "additional_parameter_3" VARCHAR(255),
  "autoprocessed" SMALLINT,
  "deleted" SMALLINT DEFAULT 0 NOT NULL,
  "external_contrahent_shortname" VARCHAR(20),
  "external_contrahent_longname" VARCHAR(200),
  "external_contrahent_street" VARCHAR(50),
  "external_contrahent_postal_code" VARCHAR(6),
  "external_contrahent_city" VARCHAR(50),
  "external_contrahent_nip" VARCHAR(20),
  "external_contrahent_regon" VARCHAR(14),
  "unfinished_in_external_database" SMALLINT
);

CREATE TABLE "zseie" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "level" INTEGER,
  "parent_id" INTEGER,
  "description" VARCHAR(255)
);

CREATE TABLE "zseie_balance" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "department_id" INTEGER,
  "wastecode_id" INTEGER,
  "zseie_id" INTEGER,
  "date" DATE,
  "opening_balance" DOUBLE PRECISION
);

CREATE TABLE "zseie_element" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "kezseie_collected_id" INTEGER,
  "keo_element_id" INTEGER,
  "zseie_id" INTEGER,
  "zseie_type" INTEGER,
  "mass" DOUBLE PRECISION,
  "proceeding" SMALLINT,
  "has_warehouse_document_element" SMALLINT,
  "has_warehouse_document_elem_to" SMALLINT
);

CREATE GENERATOR "GUID";
