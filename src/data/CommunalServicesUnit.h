#pragma once

class TDataDao;

// The cached lists of the communal department read through the data-access
// object: its commune entries (kind 19), contracts (33), communal reports of
// both types (46, 48) and addresses without contract (69). Called by
// AttachDataServices / DetachDataServices.
void AttachCommunalServices(TDataDao &dao);
void DetachCommunalServices();
