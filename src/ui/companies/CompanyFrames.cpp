#include "CompanyFrames.h"
#include "CatalogueFrames.h"

#include "FrameNumbers.h"

QList<TAreaFrame> CompanyFrames()
{
    QList<TAreaFrame> frames;
    // Catalogues, the waste-code chooser, installations and warehouses.
    frames += CatalogueFrames();
    return frames;
}
