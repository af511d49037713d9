#pragma once

// A register entry with every column of "keo_element" as the upgraded
// database has it, and its table: the wide row of the data tests and of the
// data benchmark. The ids of the shipped schema are plain numbers; the
// columns a schema step gave a foreign key are references.

#include "BeanBase.h"
#include "BeanTable.h"
#include "FbQuery.h"

class TKeoElementRow : public TBean
{
public:
    bool deleted = false;
    int moved_to_kezseie_coll_id = 0;
    int type = 0;
    int contrahent_dep_id = 0;
    int kpo_id = 0;
    int pgo_voivodship_id = 0;
    int keo_id = 0;
    int produced_type = 0;
    int pgo_poviat_id = 0;
    int pgo_commune_id = 0;
    int commune_id = 0;
    int plant_id = 0;
    int fpom_id = 0;
    QDateTime date;
    double received_mass = 0;
    double waste_value = 0;
    TFixedText<100> waste_origin;
    int department_id = 0;
    int part_nr_id = 0;
    double produced_mass = 0;
    double dry_produced_mass = 0;
    double community_mass = 0;
    double dry_community_mass = 0;
    double given_mass = 0;
    double dry_given_mass = 0;
    int recycling_method_id = 0;
    int disposal_method_id = 0;
    double dry_received_mass = 0;
    TFixedText<255> received_card;
    double parts_mass = 0;
    double manage_mass = 0;
    double dry_manage_mass = 0;
    int method_type = 0;
    int decree_id = 0;
    int purpose = 0;
    int commune_type = 0;
    bool pgo = false;
    int contrahent_id = 0;
    bool bio = false;
    bool landfill = false;
    bool include_in_ook = false;
    int moved_to_id = 0;
    bool moved_to_zseie = false;
    int commune_kind = 0;
    QString month;
    bool monthly = false;
    QString part;
    int communal_managed_id = 0;
    bool connected = false;
    double percent = 0;
    double dry_percent = 0;
    int scheme_id = 0;
    bool communal_stored = false;
    int collected_from = 0;
    bool has_warehouse_document_element = false;
    bool own_processing = false;
    int cfsg_processing_element_id = 0;
    bool car_battery = false;
    bool battery_from_owner = false;
    int zseie_id = 0;
    TBeanPtr car_processing;
    int connected_type = 0;
    TBeanPtr created_by;
    TBeanPtr modified_by;
    int movement_status = 0;
    double unit_price = 0;
    TBeanPtr pszok_collect;
    TBeanPtr bdo_keo_element;
    bool bdo_synchronized = false;
    int entry_status = 0;
    TBeanPtr bdo_keok_element;
    TBeanPtr keo_element_abroad;
    bool loss_of_waste_status = false;
    double loss_of_waste_status_mass = 0;
    QString loss_of_waste_status_type;
    int management_type = 0;
    QString plant_name;
    QString comment;
    int collected_exempt_type = 0;
};
using TKeoElementRowPtr = std::shared_ptr<TKeoElementRow>;
using TKeoElementRowList = std::vector<TKeoElementRowPtr>;

const TBeanTable<TKeoElementRow> &KeoElementRowTable();

// A row whose every column holds a value derived from n, different in every
// column and for every n; the references stay empty.
TKeoElementRowPtr SampleKeoElementRow(int n);

// The stored value of a column read on its own, in the form a member bound
// it (`like`): what the row must hold.
TFbParam::TValue StoredValueLike(const TFbField &field, const TFbParam::TValue &like);
