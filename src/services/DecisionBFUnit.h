#pragma once

#include "BusinessFacade.h"
#include "DecisionDBUnit.h"

// The permits facade: writes in one transaction each, reads forwarded.
class TDecisionBF : public TBusinessFacade
{
public:
    void StoreDecision(const TDecisionPtr &decision);
    // A permit's save rewrites the dates of its whole chain: every permit of
    // the list is stored in one transaction, so a failure leaves none changed.
    void StoreChain(const TDecisionList &chain);
    void DeleteDecision(int id);

    void LoadDecision(TDecision &decision) { m_db.LoadDecision(decision); }
    void ListDecisions(const TDepartment &department, const TDecisionList &cached, TDecisionList &result)
    {
        m_db.ListDecisions(department, cached, result);
    }
    void ListChainDecisions(const TDecisionSearch &search, TDecisionList &result)
    {
        m_db.ListChainDecisions(search, false, result);
    }
    void ListChainDecisionsUntil(const TDecisionSearch &search, TDecisionList &result)
    {
        m_db.ListChainDecisions(search, true, result);
    }
    bool HasLaterChangeOfCode(const TDecisionSearch &search, const TWasteCode &wasteCode)
    {
        return m_db.IsCodeInLaterChainDecision(search, wasteCode);
    }
    TDecisionCodePtr LoadDecisionCodeOfWasteCode(TDecision &decision, const TWasteCode &wasteCode)
    {
        return m_db.LoadDecisionCodeOfWasteCode(decision, wasteCode);
    }
    void LoadDecisionWarehouses(TDecision &decision) { m_db.LoadDecisionWarehouses(decision); }

private:
    TDecisionDB m_db;
};

TDecisionBF &DecisionBF();

// Registers the cached permit list (kind 2) of the current department.
void InstallDecisionServices();
