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
                                            if (context.CurrentDepartment)
                                                DecisionBF().ListDecisions(*context.CurrentDepartment, cached, list);
                                            return list;
                                        });
    // Stand-in until the warehouse screens register the department's
    // warehouses (kind 43): the permit editors choose from them.
    RegisterCachedListLoader<TWarehouse>(
        clkWarehouses, [](const TWorkingContext &context, int, const TWarehouseList &) {
            TWarehouseList list;
            if (!context.CurrentDepartment)
                return list;
            TPooledQuery q;
            q->SetSQL(QStringLiteral(R"(SELECT "id", "name" FROM "warehouse" WHERE "department_id"=:department_id AND )"
                                     R"("deleted"=0 ORDER BY "name", "id")"));
            q->ParamByName("department_id").SetInteger(context.CurrentDepartment->Id);
            for (q->Open(); !q->Eof(); q->Next()) {
                auto warehouse = std::make_shared<TWarehouse>();
                warehouse->Id = q->FieldByName("id").AsInteger();
                warehouse->name = q->FieldByName("name").AsString();
                list.push_back(warehouse);
            }
            return list;
        });
}
