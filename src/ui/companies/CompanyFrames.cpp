#include "CompanyFrames.h"
#include "CatalogueFrames.h"

#include "ContrahentBdoSearchUnit.h"
#include "ContrahentDepBdoSearchUnit.h"
#include "FrameNumbers.h"
#include "SynchronizeCompanyWithBdoUnit.h"
#include "SynchronizeContrahentDepWithBdoUnit.h"
#include "SynchronizeContrahentWithBdoUnit.h"
#include "SynchronizeDepartmentWithBdoUnit.h"

QList<TAreaFrame> CompanyFrames()
{
    QList<TAreaFrame> frames{
        // BDO linking of companies, departments and contractors.
        {fnSynchronizeCompanyWithBdoFrame, [] { return new TSynchronizeCompanyWithBdoFrame; }},
        {fnSynchronizeDepartmentWithBdoFrame, [] { return new TSynchronizeDepartmentWithBdoFrame; }},
        {fnSynchronizeContrahentWithBdoFrame, [] { return new TSynchronizeContrahentWithBdoFrame; }},
        {fnSynchronizeContrahentDepWithBdoFrame, [] { return new TSynchronizeContrahentDepWithBdoFrame; }},
        {fnContrahentBdoSearchFrame, [] { return new TContrahentBdoSearchFrame; }},
        {fnContrahentDepBdoSearchFrame, [] { return new TContrahentDepBdoSearchFrame; }},
    };
    // Catalogues, the waste-code chooser, installations and warehouses.
    frames += CatalogueFrames();
    return frames;
}
