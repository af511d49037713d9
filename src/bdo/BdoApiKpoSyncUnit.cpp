// The KPO synchronisation of TBdoApiKpoBF (declared in BdoApiKpoBFUnit.h).
