#pragma once

class TDataDao;

// The cached lists of weighings (kind 28), vehicle cards (35), vehicles (36,
// 37, 38) and shipments (41, 42), read through the data-access object.
void AttachWeighingServices(TDataDao &dao);
void DetachWeighingServices();
