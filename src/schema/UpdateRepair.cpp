/*
 * Runs the data layer's repair steps on the update query within one transaction.
 */
#include "UpdateRepair.h"

#include "CleanerDaoUnit.h"
#include "UpdateDBUtils.h"

void RepairDatabaseData()
{
    RunInUpdateTransaction([] { RunDatabaseRepairSteps(UpdateSql()); });
}
