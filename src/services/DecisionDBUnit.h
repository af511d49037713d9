#pragma once

#include "BeanBase.h"

struct TDecisionSearch;

// Permits (tables "decision", "decision_code", "decision_code_element",
// "decision_warehouse", "decision_element"). Reads run on pooled queries;
// writes on the update query inside the caller's write transaction.
class TDecisionDB
{
public:
    // The permit and everything below it: new rows inserted, stored ones
    // updated, members flagged Deleted marked deleted.
    void StoreDecision(const TDecisionPtr &decision);
    void DeleteDecision(int id);
    // The department's live permits by id, reusing the beans of `cached`.
    void ListDecisions(const TDepartment &department, const TDecisionList &cached, TDecisionList &result);
    // The contractor's live permits, each loaded with its waste codes.
    void ListContrahentDecisions(int contrahentId, TDecisionList &result);
    // Fills the permit (its Id set) with its row, limits, codes and, for a
    // contractor's permit, its waste lines.
    void LoadDecision(TDecision &decision);
    void LoadDecisionWarehouses(TDecision &decision);
    void LoadDecisionCodes(TDecision &decision);
    // The permit's code entry of the waste code, read or created; nil without one.
    TDecisionCodePtr LoadDecisionCodeOfWasteCode(TDecision &decision, const TWasteCode &wasteCode);
    // The chain's permits other than the edited one, by start of validity;
    // the "Until" variant only those starting on or before the search date.
    void ListChainDecisions(const TDecisionSearch &search, bool untilFromDate, TDecisionList &result);
    // Whether a later changing permit of the chain lists the waste code.
    bool IsCodeInLaterChainDecision(const TDecisionSearch &search, const TWasteCode &wasteCode);

private:
    void LoadCodeChildren(TDecisionCode &code);
};

// The stored form of the open end of validity (day 70000 of the old date
// count); an invalid QDate in memory.
QDate DecisionOpenEnd();
