#pragma once

#include "CompanyFrames.h"

// The catalogue screens, the waste-code chooser, installations and warehouses.
QList<TAreaFrame> CatalogueFrames();
