#pragma once

#include "AreaDao.h"
#include "BeanBase.h"

class QDate;
struct TZseieStatsRange;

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

    // Electrical equipment (StatisticsDaoZseie.cpp). The stock of each
    // group: per period of the cached list its net movement (with
    // `withYears`), and the opening stock with the movements after it (one
    // waste code, or all when none; the opening stock and its date are filled
    // only for one code).
    void GetZseieBalanceStatList(int company, int department, TZseieBalanceStatList &result, bool withYears,
                                 const TWasteCodePtr &wastecode, int scope);
    // The waste codes of the stock, in order of Id.
    void GetZseieBalanceWasteCodeList(int company, int department, TWasteCodeList &result, int scope);
    // Rows of waste code and group, in that order, of the cards of the
    // range's scope and period, entries within its days.
    void GetZseieGlobalStatsList(const TZseieStatsRange &range, TZseieGlobalStatsList &result);
    void GetZseieEvidenceStatsList(const TZseieStatsRange &range, TZseieEvidenceStatsList &result);
    void GetZseieZpZseieGlobalStats(const TZseieStatsRange &range, TZseieZpZseieGlobalStatsList &result);
    void GetZseieZpZseieReceivedStats(const TZseieStatsRange &range, TZseieZpZseieReceivedStatsList &result);
    void GetZseieZpZseieProcessedStats(const TZseieStatsRange &range, TZseieZpZseieProcessedStatsList &result);
    // By group, then produced waste code.
    void GetZseieZpZseieProducedStats(const TZseieStatsRange &range, TZseieZpZseieProducedStatsList &result);
    void GetZseieZpZseieGivenStats(const TZseieStatsRange &range, TZseieZpZseieGivenStatsList &result);
    // The commune settings of the department and period with a live register
    // card of a ZSEiE waste code.
    void GetZseieCommuneInfoIds(int department, const TPeriodPtr &period, TCommuneInfoList &result);
    // The collection point of the range's department (its scope is not
    // used), of one commune or all (none).
    void GetZseieCommunalStats(const TZseieStatsRange &range, const TCommunePtr &commune,
                               TZseieCommunalStatsList &result);

    // Installations (StatisticsDaoPlants.cpp): processing from 2020 belongs
    // to the installation of its part number, before 2020 to its own.
    void GetAllPlantStats(int department, TAllPlantStatsList &result, const QDate &dateFrom, const QDate &dateTo);
    void GetAllPosPlantStats(int department, TAllPlantStatsList &result, const QDate &dateFrom, const QDate &dateTo);
    void GetPosPlantStats(int department, const TPlantPtr &plant, TPlantStats2List &result, const QDate &dateFrom,
                          const QDate &dateTo, const TPeriodPtr &period);
    void GetPlantStats(const TPlantPtr &plant, const TPeriodPtr &period, TPlantStatsList &result, const QDate &dateFrom,
                       const QDate &dateTo);
    void GetPlant2Stats(int department, const TPlantPtr &plant, TPlantStats2List &result, const QDate &dateFrom,
                        const QDate &dateTo, const TPeriodPtr &period);
    void GetPlant4Stats(int department, const TPlantPtr &plant, TPlantStats4List &result, const QDate &dateFrom,
                        const QDate &dateTo);
    void GetProcessingOutStats(int department, const TPeriodPtr &period, TPlantStatsList &result, const QDate &dateFrom,
                               const QDate &dateTo);
    // Contractors: transfer cards and services of the period within the
    // dates, of live cards and live contractors.
    void GetAllContrahStats(int department, TAllContrahStatsList &result, bool showAll, const QDate &dateFrom,
                            const QDate &dateTo, const TPeriodPtr &period);
    void GetAllContrahStatsForCompany(int company, TAllContrahStatsList &result, bool showAll, const QDate &dateFrom,
                                      const QDate &dateTo, const TPeriodPtr &period);
    void GetContrahGivenStats(const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                              const TContrahentDepPtr &place, bool allPlaces, bool departmentOnly,
                              const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period);
    void GetContrahReceivedStats(const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                                 const TContrahentDepPtr &place, bool allPlaces, bool departmentOnly,
                                 const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period);
    void GetContrahProducedStats(const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                                 const TContrahentDepPtr &place, bool allPlaces, bool departmentOnly,
                                 const QDate &dateFrom, const QDate &dateTo, const TPeriodPtr &period);
    void GetContrahTransportedStats(const TContrahentPtr &contrahent, int department, TContrahStatsList &result,
                                    bool departmentOnly, const QDate &dateFrom, const QDate &dateTo,
                                    const TPeriodPtr &period);
    void GetContrahentPszokStats(int scope, TContrahentPszokStatsList &result, const QDate &dateFrom,
                                 const QDate &dateTo);
    void GetContrahentDecisionStats(TContrahentDecisionStatsList &result);

    // Communal cards (StatisticsDaoCommunal.cpp) of the current department
    // and period, of `commune` (none: every commune), entries dated within
    // the range; the 20 03 01 lists are always a town and a village line.
    void GetCommunalComMainStatsList(const TCommunePtr &commune, TCommunalComMainStatsList &result,
                                     const QDate &dateFrom, const QDate &dateTo);
    void GetCommunalPszokMainStatsList(const TCommunePtr &commune, TCommunalPszokMainStatsList &result,
                                       const QDate &dateFrom, const QDate &dateTo);
    void GetCommunalReceivedStatsList(const TCommunePtr &commune, TCommunalReceivedStatsList &result,
                                      const QDate &dateFrom, const QDate &dateTo);
    void GetCommunalMovedForProcessingInStatsList(const TCommunePtr &commune,
                                                  TCommunalMovedForProcessingInStatsList &result, const QDate &dateFrom,
                                                  const QDate &dateTo);
    void GetCommunalMovedForProcessingOutStatsList(const TCommunePtr &commune,
                                                   TCommunalMovedForProcessingOutStatsList &result,
                                                   const QDate &dateFrom, const QDate &dateTo);
    void GetCommunalCollected200301StatsList(const TCommunePtr &commune, TCommunalCollected200301StatsList &result,
                                             const QDate &dateFrom, const QDate &dateTo);
    void GetCommunalGivenStatsList(const TCommunePtr &commune, TCommunalGivenStatsList &result, const QDate &dateFrom,
                                   const QDate &dateTo);
    void GetCommunalGiven200301StatsList(const TCommunePtr &commune, TCommunalGiven200301StatsList &result,
                                         const QDate &dateFrom, const QDate &dateTo);
    // Communes (StatisticsDaoCommunes.cpp). One line per waste code of the
    // department's cards of the period that name `commune` (nullptr: any
    // commune).
    void GetCommuneStats(const TCommunePtr &commune, int department, TCommuneStatsList &result, const QDate &dateFrom,
                         const QDate &dateTo, const TPeriodPtr &period);
    // One line per contractor of the liquid-waste entries of the current
    // period, in contractor-id order; `commune` nullptr: every commune.
    void GetOzbStats(int scope, const TCommunePtr &commune, TOZBStatsList &result, const QDate &dateFrom,
                     const QDate &dateTo);
};
