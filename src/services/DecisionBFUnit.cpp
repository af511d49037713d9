/*
 * Runs the permit saves and deletions inside the base class's Write and supplies the cached permit
 * list of the current department.
 */
#include "DecisionBFUnit.h"

#include "BeansCompanies.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"

void TDecisionBF::StoreDecision(const TDecisionPtr &decision)
{
    Write([&] { m_db.StoreDecision(decision); });
}

void TDecisionBF::StoreChain(const TDecisionList &chain)
{
    // One Write around the whole loop keeps the chain together; calling StoreDecision for each
    // permit would split it into separate transactions.
    Write([&] {
        for (const TDecisionPtr &decision : chain)
            m_db.StoreDecision(decision);
    });
}

void TDecisionBF::DeleteDecision(int id)
{
    Write([&] { m_db.DeleteDecision(id); });
}

TDecisionBF &DecisionBF()
{
    return *ServiceInstance<TDecisionBF>();
}

void InstallDecisionServices()
{
    RegisterCachedListLoader<TDecision>(clkDecisions,
                                        [](const TWorkingContext &context, int, const TDecisionList &cached) {
                                            TDecisionList list;
                                            // Without a current department the list stays empty.
                                            if (context.CurrentDepartment)
                                                DecisionBF().ListDecisions(*context.CurrentDepartment, cached, list);
                                            return list;
                                        });
}
