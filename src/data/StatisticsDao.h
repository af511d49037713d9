#pragma once

#include "AreaDao.h"
#include "BeanBase.h"

class QDate;

// Statistics of the register, installations, contractors and communes.
//
// Scope of the waste statistics and balances: 0 the whole company (every
// live department of `company`), 1 the department `department` alone; any
// other value matches no department.
class TStatisticsDao : public TAreaDao
{
public:
    // One line per waste code of the scope's cards of the period or met by
    // an entry dated within the range, with what the permits allow.
    void GetWasteStats(int scope, int company, TWasteStatsList &result, const QDate &dateFrom, const QDate &dateTo,
                       const TPeriodPtr &period, int department);
    // One line per waste code that an entry of the flow meets.
    void GetProducedStats(int scope, int company, TProducedStatsList &result, const QDate &dateFrom,
                          const QDate &dateTo, const TPeriodPtr &period, int department);
    void GetCollectedStats(int scope, int company, TCollectedStatsList &result, const QDate &dateFrom,
                           const QDate &dateTo, const TPeriodPtr &period, int department);
    void GetRecycledStats(int scope, int company, TRecycledStatsList &result, const QDate &dateFrom,
                          const QDate &dateTo, const TPeriodPtr &period, int department);
    void GetDisposedStats(int scope, int company, TDisposedStatsList &result, const QDate &dateFrom,
                          const QDate &dateTo, const TPeriodPtr &period, int department);
    void GetGivenStats(int scope, int company, TGivenStatsList &result, const QDate &dateFrom, const QDate &dateTo,
                       const TPeriodPtr &period, int department);
    // One line per waste code the scope ever recorded, ordered by code; each
    // carries only its waste code.
    void GetBilans(int company, int department, TBalanceList &result, int scope);
    // Writes each period's balance (produced + received - given - recovered
    // - disposed on the cards of that period) into the line of its waste code
    // at the place of the period in the line's `periods`; other places keep
    // their values.
    void GetBilansYear(TBalanceList &rows, int company, int scope, int department);
    // Whether the scope keeps any register card in the period.
    bool GetPeriodKeoCount(int company, int department, int scope, const TPeriodPtr &period);
};
