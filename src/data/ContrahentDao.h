#pragma once

#include "AreaDao.h"
#include "BeanBase.h"

#include <QString>
#include <functional>
#include <vector>

// Uses of contractors' departments, installations and codes; soils.
class TContrahentDao : public TAreaDao
{
public:
    bool CountContrahentDepUses(int contrahentDepId);
    bool CountContrahentPlantUses(const TContrahentPlant &plant);
    bool ExistsContrahentCode(int contrahentId, const QString &code);
    // Any live record that keeps a contractor from being deleted.
    bool IsContrahentUsed(int contrahentId);
    TSoilPtr SaveSoil(const TSoilPtr &soil);
    QString CanDeleteSoil(const TSoil &soil);
    void DeleteSoil(const TSoil &soil);
    void GetSoil(const TSoilPtr &soil);
    QString CanDeleteSoilProbe(const TSoilProbe &probe);
    void GetSoilList(const TCompany &company, TSoilList &result);

private:
    // One test of the soil, inside the running write.
    void WriteSoilProbe(const TSoil &soil, const TSoilProbePtr &probe);
};

// A table's columns that refer to a contractor (or to a contractor's
// department) and the count, bound to the id, that makes one of its rows a
// use; without a count the rows are the contractor's own parts.
struct TReferenceUse
{
    const char *table;
    const char *columns; // separated by spaces
    const char *count;
};
const std::vector<TReferenceUse> &ContrahentUses();
const std::vector<TReferenceUse> &ContrahentDepUses();

// How a soil's contractor that is not fully read gets loaded (the contractor
// facade of the services layer installs it).
using TContrahentLoader = std::function<void(const TContrahentPtr &)>;
void SetContrahentLoader(TContrahentLoader loader);
// Reads the contractor whole (persons, departments, ...) unless it is Loaded;
// nothing without an installed loader.
void LoadContrahentWhole(const TContrahentPtr &contrahent);
