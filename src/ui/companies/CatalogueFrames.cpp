/*
 * Pairs frame numbers with functions that build the matching screen, so no screen is constructed
 * until its function is called. Each call makes a new frame and passes it no parent, which leaves
 * its ownership to the caller.
 */
#include "CatalogueFrames.h"

#include "CatalogueListUnits.h"
#include "FrameNumbers.h"
#include "PlantUnit.h"
#include "WarehouseUnit.h"
#include "WasteCodeChoiseUnit.h"

QList<TAreaFrame> CatalogueFrames()
{
    return {
        {fnWasteCodeChoiseFrame, [] { return new TWasteCodeChoiseFrame; }},
        {fnWasteCodeListFrame, [] { return new TWasteCodeListFrame; }},
        {fnZseieListFrame, [] { return new TZseieListFrame; }},
        {fnMethodListFrame, [] { return new TMethodListFrame; }},
        {fnAddressListFrame, [] { return new TAddressListFrame; }},
        {fnLegalActListFrame, [] { return new TLegalActListFrame; }},
        {fnPlantListFrame, [] { return new TPlantListFrame; }},
        {fnPlantFrame, [] { return new TPlantFrame; }},
        {fnWarehouseListFrame, [] { return new TWarehouseListFrame; }},
        {fnWarehouseFrame, [] { return new TWarehouseFrame; }},
    };
}
