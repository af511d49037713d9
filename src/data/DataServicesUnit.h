#pragma once

class TDataDao;

// Gives the program's services their database side once the data-access
// object is connected and the query pool filled: the settings' database store
// (Settings().DbStore; the main window sets Settings().DatabaseReady itself),
// the numbering store and the loaders of the cached lists whose reads this
// layer owns (soils, decrees, and the catalogues of CatalogueServicesUnit.h).
void AttachDataServices(TDataDao &dao);
// Takes them back (the connection is gone).
void DetachDataServices();
