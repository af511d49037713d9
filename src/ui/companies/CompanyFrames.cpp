#include "CompanyFrames.h"

#include "ContrahentBdoSearchUnit.h"
#include "ContrahentDepBdoSearchUnit.h"
#include "FrameNumbers.h"
#include "SynchronizeCompanyWithBdoUnit.h"
#include "SynchronizeContrahentDepWithBdoUnit.h"
#include "SynchronizeContrahentWithBdoUnit.h"
#include "SynchronizeDepartmentWithBdoUnit.h"

QList<TAreaFrame> CompanyFrames()
{
    return {
        // BDO linking of companies, departments and contractors.
        {fnSynchronizeCompanyWithBdoFrame, [] { return new TSynchronizeCompanyWithBdoFrame; }},
        {fnSynchronizeDepartmentWithBdoFrame, [] { return new TSynchronizeDepartmentWithBdoFrame; }},
        {fnSynchronizeContrahentWithBdoFrame, [] { return new TSynchronizeContrahentWithBdoFrame; }},
        {fnSynchronizeContrahentDepWithBdoFrame, [] { return new TSynchronizeContrahentDepWithBdoFrame; }},
        {fnContrahentBdoSearchFrame, [] { return new TContrahentBdoSearchFrame; }},
        {fnContrahentDepBdoSearchFrame, [] { return new TContrahentDepBdoSearchFrame; }},
    };
}
