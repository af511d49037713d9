#pragma once

#include "BeanBase.h"

class TBeanTableBase;

// The descriptions of a contractor's and its department's rows, for a write
// of some of their columns checked like their saves.
const TBeanTableBase &ContrahentRowTable();
const TBeanTableBase &ContrahentDepRowTable();

// The contractors with their departments, installations, type links and
// persons (tables "contrahent", "contrah_dep", "contrahent_plant",
// "contrah_to_dict_elem", "person"). Writes run inside the caller's write
// transaction (the facade's); reads use pooled queries.
class TContrahentDB
{
public:
    // Update when the id is above 0, else insert; then every dependent row.
    void StoreContrahent(const TContrahentPtr &contrahent);
    // A department flagged Deleted is marked deleted and nothing else.
    void StoreContrahentDepartment(const TContrahentDepPtr &department);
    void StoreContrahentPlant(const TContrahentPlantPtr &plant);
    void StoreContrahentDictLinks(const TContrahent &contrahent);
    // False, changing nothing, while another record uses the contractor.
    bool DeleteContrahentIfUnused(int contrahentId);

    // The contractors of the company (of all companies with the database
    // setting "multi_contrah"), ordered by id; beans of `cached` are refreshed
    // in place and listed instead of new ones.
    void LoadContrahents(const TCompany *company, const TContrahentList &cached, TContrahentList &result);
    // Every live department of every contractor, merged with `cached` alike.
    void LoadAllContrahentDepartments(const TContrahentDepList &cached, TContrahentDepList &result);
    // The type links of the contractors of a list ordered by id.
    void LoadContrahentDictLinks(const TContrahentList &list);
    // Fills the contractor in place by its id, with all its lists.
    void LoadContrahent(const TContrahentPtr &contrahent);

    static bool MultiContrah();
};
