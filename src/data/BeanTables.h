#pragma once

// The tables of the beans this layer reads and writes whole (BeanTable.h).

#include "BeanTable.h"

class TCommune;
class TPeriod;
class TPna;
class TPoviat;
class TSoil;
class TSoilProbe;
class TSoilUsage;
class TVoivodship;

const TBeanTable<TPeriod> &PeriodTable();
const TBeanTable<TVoivodship> &VoivodshipTable();
const TBeanTable<TPoviat> &PoviatTable();
const TBeanTable<TCommune> &CommuneTable();
// The units are the ids; the reader resolves them.
const TBeanTable<TPna> &PnaTable();
// The contractor a soil belongs to never changes.
const TBeanTable<TSoil> &SoilTable();
const TBeanTable<TSoilProbe> &SoilProbeTable();
// A sewage-sludge entry as a use of its soil.
const TBeanTable<TSoilUsage> &SoilUsageTable();
