#pragma once

#include "AreaDao.h"
#include "BeanBase.h"

#include <QString>
#include <functional>

// Uses of contractors' departments, installations and codes; soils.
class TContrahentDao : public TAreaDao
{
public:
    bool CountContrahentDepUses(int contrahentDepId);
    bool CountContrahentPlantUses(const TContrahentPlant &plant);
    bool ExistsContrahentCode(int contrahentId, const QString &code);
    // Any of the fourteen uses that keep a contractor from being deleted.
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

// How a soil's contractor that is not fully read gets loaded (the contractor
// facade of the services layer installs it).
using TContrahentLoader = std::function<void(const TContrahentPtr &)>;
void SetContrahentLoader(TContrahentLoader loader);
// Reads the contractor whole (persons, departments, ...) unless it is Loaded;
// nothing without an installed loader.
void LoadContrahentWhole(const TContrahentPtr &contrahent);
