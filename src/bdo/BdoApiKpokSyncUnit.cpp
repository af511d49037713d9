// The KPOK synchronisation of TBdoApiKpokBF (the "synchronisation" block of BdoApiKpokBFUnit.h).
