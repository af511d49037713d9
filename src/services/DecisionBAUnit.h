#pragma once

#include "BeanBase.h"

struct TDecisionSearch;

// The rules of permit chains: from when to when each code and storage limit
// of each permit of a chain applies, the previous permit's values, and the
// split of a period at permit dates.
class TDecisionBA
{
public:
    // The cached permits (kind 2, reloaded) of kind 0.
    TDecisionList ListPrimaryDecisions();
    // The last permit-level limit of the warehouse among the chain's permits
    // starting on or before the search date.
    TDecisionWarehousePtr FindPreviousDecisionWarehouse(const TDecisionSearch &search, const TWarehouse &warehouse);
    // The warehouses of those permits' limits, each once.
    TWarehouseList ListChainWarehouses(const TDecisionSearch &search);
    // The waste code's entry in the latest of those permits that has it.
    TDecisionCodePtr FindPreviousDecisionCode(const TDecisionSearch &search, const TWasteCode &wasteCode);

    static TDecisionCodePtr FindCodeInDecisions(const TDecisionList &decisions, const TWasteCode &wasteCode);
    static TDecisionWarehousePtr FindWarehouseLimitInDecisions(const TDecisionList &decisions,
                                                               const TWarehouse &warehouse);
    // Fills a code from the previous permit's: the flags of a new code and
    // every line and storage limit it lacks (by key).
    static void CopyPreviousCode(TDecisionCode &code, const TDecisionCode *previous);
    // The first live line of the list with the line's key (nil: none).
    static TDecisionCodeElementPtr FindSameProducedCode(const TDecisionCodeElementList &lines,
                                                        const TDecisionCodeElement &line);
    static TDecisionCodeElementPtr FindSameProcessingCode(const TDecisionCodeElementList &lines,
                                                          const TDecisionCodeElement &line);
    // The first live limit of the warehouse (nil: none).
    static TDecisionWarehousePtr FindDecisionWarehouse(const TDecisionWarehouseList &limits,
                                                       const TWarehouse *warehouse);

    // Sort the chain by start of validity and give its codes (its
    // permit-level storage limits) their dates along it.
    static void SpreadChainCodeDates(TDecisionList &chain);
    static void SpreadChainWarehouseDates(TDecisionList &chain);
    // The period cut at every permit's start and end of validity; the
    // intervals cover it without gaps or overlaps (not ordered by date).
    static TPeriodList SplitPeriodByDecisions(const TDecisionList &decisions, const TPeriod &period);
};

TDecisionBA &DecisionBA();

// The waste codes (level 2) of a chapter or group of the catalogue: the
// entries after it up to the next one of level 0 or of its own level.
TWasteCodeList CodesOfGroup(const TWasteCodeList &catalogue, const TWasteCode &group);
// Every live code of a chapter or group becomes the group's codes not yet on
// the permit's list (live or deleted), with the group's flags.
void ExpandGroupCodes(TDecision &decision);

// Whether a code's or limit's range is void (a later permit took it over).
bool IsVoidRange(const QDate &from, const QDate &to);
