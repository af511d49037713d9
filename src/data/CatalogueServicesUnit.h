#pragma once

class TDataDao;

// The start-up catalogues (waste codes, recovery and disposal methods,
// equipment groups, installation processing types) and the cached lists of
// installations, installation types, part numbers, processing schemes and
// carrier transfer cards, read through the data-access object. Called by
// AttachDataServices / DetachDataServices.
void AttachCatalogueServices(TDataDao &dao);
void DetachCatalogueServices();
