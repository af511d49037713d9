#include "UpdateRepair.h"

#include "CleanerDaoUnit.h"
#include "FbClient.h"
#include "FbQuery.h"
#include "UpdateDBUtils.h"

void RepairDatabaseData()
{
    TFbTransaction &transaction = UpdateSql().Transaction();
    if (transaction.InTransaction())
        transaction.Rollback();
    transaction.StartTransaction();
    try {
        RunDatabaseRepairSteps(UpdateSql());
        UpdateSql().Close();
        transaction.Commit();
    } catch (...) {
        UpdateSql().Close();
        if (transaction.InTransaction()) {
            try {
                transaction.Rollback();
            } catch (...) {
                // The routine's own error is the one to report.
            }
        }
        throw;
    }
}
