#pragma once

// Every bean table description of the program, wherever it is defined, so
// that a check can go over all of them (a row read and stored again through
// its description keeps every column). Each unit that defines descriptions
// of its own lists them in a function of its own, named below; the lists of
// the services are in MappedServiceTables.h.

#include <initializer_list>
#include <memory>
#include <vector>

class TBean;
class TBeanTableBase;
struct TRowStamp;
template <typename Bean> class TBeanTable;

// A description and what a read and a write of its rows need of a bean.
struct TMappedTable
{
    const TBeanTableBase *table = nullptr;
    std::shared_ptr<void> (*newRow)() = nullptr;
    TRowStamp *(*stampOf)(void *row) = nullptr;
    const TBean *(*entityOf)(const void *row) = nullptr;
};
using TMappedTables = std::vector<TMappedTable>;

template <typename Bean> TMappedTable MappedTable(const TBeanTable<Bean> &table)
{
    return {&table, [] { return std::shared_ptr<void>(std::make_shared<Bean>()); },
            [](void *row) { return TBeanTable<Bean>::StampOf(*static_cast<Bean *>(row)); },
            [](const void *row) { return TBeanTable<Bean>::EntityOf(*static_cast<const Bean *>(row)); }};
}

// Every description of the data layer (BeanTables.cpp).
TMappedTables DataMappedTables();
// Appends the lists of the units.
void AddMappedTables(TMappedTables &tables, std::initializer_list<TMappedTables (*)()> units);

// The descriptions private to a unit of the data layer.
TMappedTables CommunalReportMappedTables();
TMappedTables CommuneInfoMappedTables();
TMappedTables ContainerMappedTables();
TMappedTables ContractMappedTables();
TMappedTables DocumentMappedTables();
TMappedTables DpuMappedTables();
TMappedTables FeeMappedTables();
TMappedTables KekosMappedTables();
TMappedTables KepMappedTables();
TMappedTables MovementMappedTables();
TMappedTables PackMappedTables();
TMappedTables WeightMappedTables();
TMappedTables ZseieMappedTables();
