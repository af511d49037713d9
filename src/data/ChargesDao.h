#pragma once

#include "AreaDao.h"
#include "BeanBase.h"
#include "FeeRateRow.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TFbQuery;
struct TFeeObjectArea;

// Environmental fees: vehicles, boilers, fuel handling, emission
// installations with their sources, substances and permits. Every save of a
// record with its rows (links, sources, devices, substance lines, the
// recalculations a permit change brings) is one write: joined to a running
// one, else its own.
class TChargesDao : public TAreaDao
{
public:
    // ---------------------------------------------------------------- vehicles
    void GetMobileFuelList(TMobileFuelList &result);
    // Needs the fuels read first: the classes name their allowed fuels.
    void GetMobileEngineList(TMobileEngineList &result);
    // The company's live vehicles; the cached beans (kind 12) are refreshed in place.
    void GetMobileList(const TCompany &company, TMobileList &result);
    TMobilePtr GetMobileFuelToMobileList(const TMobilePtr &mobile);
    // Stores the vehicle with its fuels; an update re-rates its period
    // records by their own periods' rates. Answers what could not be rated
    // (a period without a rate for the class and fuel: its fee is 0), empty
    // when everything was.
    QString SaveMobile(const TMobilePtr &mobile);
    void DeleteMobile(const TMobilePtr &mobile);
    bool CountMobileUses(const TMobile &mobile);
    bool CountMobileFuelUses(const TMobile &mobile, const TMobileFuel &fuel);
    bool CountMobileEntriesOutsideDates(const TMobile &mobile, const QDate &start, const QDate &end);
    void GetMobileFuelFeeList(const TPeriodPtr &period, TMobileFuelFeeList &result);
    void GetMobileDataList(const TCompany &company, const TPeriodPtr &period, int semester, TMobileDataList &result);
    void SaveMobileData(const TMobileDataPtr &data);
    void DeleteMobileData(const TMobileDataPtr &data);
    void GetMobileFuelUsedList(const TCompany &company, const TPeriodPtr &period, TMobileFuelUsedList &result);
    void SaveMobileFuelUsed(const TMobileFuelUsedPtr &entry);
    void DeleteMobileFuelUsed(const TMobileFuelUsedPtr &entry);
    void SumMobileFuelUsedForSemester(const TCompany &company, const TPeriodPtr &period, int semester,
                                      TMobileDataList &result);
    void SumMobileFuelUsedForYear(const TCompany &company, const TPeriodPtr &period, TMobileDataList &result);

    // ---------------------------------------------------------------- boilers
    void GetCauldronKindList(TCauldronKindList &result);
    // Also becomes the cached boiler list.
    void GetCauldronList(const TCompany &company, TCauldronList &result);
    TCauldronPtr GetCauldronKindToCauldronList(const TCauldronPtr &cauldron);
    void SaveCauldron(const TCauldronPtr &cauldron);
    void DeleteCauldron(const TCauldronPtr &cauldron);
    bool CountCauldronUses(const TCauldron &cauldron);
    bool CountCauldronKindUses(const TCauldron &cauldron, const TCauldronKind &kind);
    bool CountCauldronEntriesOutsideDates(const TCauldron &cauldron, const QDate &start, const QDate &end);
    void GetCauldronKindFeeList(const TPeriodPtr &period, TCauldronKindFeeList &result);
    void GetCauldronDataList(const TCompany &company, const TPeriodPtr &period, int semester,
                             TCauldronDataList &result);
    void SaveCauldronData(const TCauldronDataPtr &data);
    void DeleteCauldronData(const TCauldronDataPtr &data);
    void GetCauldronFuelUsedList(const TCompany &company, const TPeriodPtr &period, TCauldronFuelUsedList &result);
    void SaveCauldronFuelUsed(const TCauldronFuelUsedPtr &entry);
    void DeleteCauldronFuelUsed(const TCauldronFuelUsedPtr &entry);
    void SumCauldronFuelUsedForSemester(const TCompany &company, const TPeriodPtr &period, int semester,
                                        TCauldronDataList &result);
    void SumCauldronFuelUsedForYear(const TCompany &company, const TPeriodPtr &period, TCauldronDataList &result);

    // ---------------------------------------------------------------- fuel handling
    // Also becomes the cached kind list.
    void GetFeeFuelHandlingKindList(TFeeFuelHandlingKindList &result);
    // Also becomes the cached rate list.
    void GetFeeFuelHandlingFeesList(const TPeriodPtr &period, TFeeFuelHandlingFeesList &result);
    TFeeFuelHandlingKindPtr LookupFeeFuelHandlingKind(int kindId) const;
    // The cached rate of the kind in the period of that id.
    TFeeFuelHandlingFeesPtr LookupFeeFuelHandlingData(int kindId, const TPeriod &period) const;
    // Also becomes the cached place list.
    void GetFeeFuelHandlingPlaceList(const TCompanyPtr &company, TFeeFuelHandlingPlaceList &result);
    void GetFeeFuelHandlingKindToPlaceList(const TFeeFuelHandlingPlacePtr &place);
    void SaveFeeFuelHandlingPlace(const TFeeFuelHandlingPlacePtr &place);
    void DeleteFeeFuelHandlingPlace(const TFeeFuelHandlingPlacePtr &place);
    bool CountFeeFuelHandlingPlaceUses(const TFeeFuelHandlingPlace &place);
    bool CountFuelHandlingUses(const TFeeFuelHandlingPlace &place);
    bool CountFeeFuelHandlingKindUses(const TFeeFuelHandlingPlace &place, const TFeeFuelHandlingKind &kind);
    bool CountFeeFuelHandlingEntriesOutsideDates(const TFeeFuelHandlingPlace &place, const QDate &start,
                                                 const QDate &end);
    void GetFeeFuelHandlingDataList(const TCompany &company, const TPeriodPtr &period, int semester,
                                    TFeeFuelHandlingDataList &result);
    void SaveFeeFuelHandlingData(const TFeeFuelHandlingDataPtr &data);
    void DeleteFeeFuelHandlingData(const TFeeFuelHandlingDataPtr &data);
    void GetFeeFuelHandlingUsedList(const TCompany &company, const TPeriodPtr &period,
                                    TFeeFuelHandlingUsedList &result);
    void SaveFeeFuelHandlingUsed(const TFeeFuelHandlingUsedPtr &entry);
    void DeleteFeeFuelHandlingUsed(const TFeeFuelHandlingUsedPtr &entry);
    void SumFeeFuelHandlingUsedForSemester(const TCompany &company, const TPeriodPtr &period, int semester,
                                           TFeeFuelHandlingDataList &result);
    void SumFeeFuelHandlingUsedForYear(const TCompany &company, const TPeriodPtr &period,
                                       TFeeFuelHandlingDataList &result);

    // ---------------------------------------------------------------- installations
    // Kind 0 merges with its cached list (kind 14).
    void GetFeePlantList(const TCompanyPtr &company, const TPeriodPtr &period, int semester, int kind,
                         TFeePlantList &result);
    // Permits, uses of the whole installation, sources with their uses, devices and substance lines.
    void LoadFeePlantDecisionsAndUses(const TFeePlantPtr &plant);
    // The installation, its permits, sources, devices and substance lines in
    // one write: new elements (id 0 or a temporary id below 0) get their
    // ids, removed ones are deleted by flag.
    void SaveFeePlant(const TFeePlantPtr &plant);
    void DeleteFeePlant(const TFeePlantPtr &plant);
    void GetFeePlantUseList(const TCompanyPtr &company, const TPeriodPtr &period, int semester, int kind,
                            TFeePlantUseList &result);
    // The use and the masses of its installation, in one write.
    void SaveFeePlantUse(const TFeePlantUsePtr &use);
    void DeleteFeePlantUse(const TFeePlantUsePtr &use);
    // The installations of one period copied to another, all or none; those
    // whose name the other period holds already are skipped and answered.
    QStringList CopyTechPlantsToPeriod(const TCompanyPtr &company, int fromSemester, int toSemester,
                                       const TPeriodPtr &fromPeriod, const TPeriodPtr &toPeriod, int kind);
    TFeePlantPtr LookupFeePlant(int id, int kind);

    // ---------------------------------------------------------------- masses and statistics
    static bool IsUseCoveredByDecision(const TFeePlant &plant, const TFeePlantUse &use);
    void RecalcTechPlantMass(const TFeePlantPtr &plant);
    void RecalcTechSourceMass(const TFeePlantSourcePtr &source);
    void GetTechPlantStats(const TFeePlant &plant, TFeeTechPlantStatsList &result);
    // The statistics of every installation of the company, period, half-year
    // and kind in one read, ordered by installation (`plant_id`).
    void GetTechPlantStatsOfPeriod(const TCompany &company, const TPeriod &period, int semester, int kind,
                                   TFeeTechPlantStatsList &result);

    // ---------------------------------------------------------------- substances and groups
    void GetAirSubstances(TFeeSubstanceList &result);
    void GetSludgeSubstances(TFeeSubstanceList &result);
    void GetTechFeeList(const TPeriodPtr &period, TTechFeeList &result);
    // The rates the rates screen shows; none where the period has no rate row.
    std::optional<double> GetWaterFee(int sourceType, int useType, const TPeriod &period);
    std::optional<double> GetSludgeFee(int substanceId, bool other, const TPeriod &period);
    // The kinds that have a rate in the period, in the order of their ids.
    void GetRainwaterKindRates(const TPeriod &period, QList<TFeeRateRow> &result);
    void GetPoultryKindRates(const TPeriod &period, QList<TFeeRateRow> &result);
    double GetSubstanceFee(const TFeeSubstance &substance, const TPeriod &period);
    void GetSubstanceGroups(TFeeSubstanceGroupList &result);
    TFeeSubstanceGroupPtr SaveSubstanceGroup(const TFeeSubstanceGroupPtr &group);
    bool DeleteSubstanceGroup(const TFeeSubstanceGroupPtr &group);
    TFeeSubstancePtr SaveSubstance(const TFeeSubstancePtr &substance);
    bool DeleteSubstance(const TFeeSubstancePtr &substance);
    // Empty when the substance may be deleted, else the refusal.
    QString CheckSubstanceUsed(const TFeeSubstance &substance);
    TFeeSubstancePtr LookupFeeSubstance(int id) const;
    TFeeSubstanceGroupPtr LookupSubstanceGroup(int id);

    // ---------------------------------------------------------------- permits
    void GetFeeDecisions(const TCompanyPtr &company, TFeeDecisionList &result);
    void GetAllFeeDecisions(TFeeDecisionList &result);
    // An update recalculates the objects linked to the permit in the same write.
    TFeeDecisionPtr SaveFeeDecision(const TFeeDecisionPtr &decision);
    // The permit deleted, detached from every object and those recalculated: one write.
    bool DeleteFeeDecision(const TFeeDecisionPtr &decision);
    void RecalcDecisionObjects(const TFeeDecision &decision);
    void GetFeeVoivodshipIds(const TCompany &company, TVoivodshipList &result);
    TFeeDecisionPtr LookupFeeDecision(int id);
    TDepartmentPtr LookupDepartment(int id);

    // ---------------------------------------------------------------- water points
    // The company's live points of the period and half-year by id; a point
    // the cached list (kind 9) holds is that bean, refreshed.
    void GetFeeWatersourceList(const TCompanyPtr &company, const TPeriodPtr &period, int semester,
                               TFeeWatersourceList &result);
    // The point's row, permits, live substance rows and live uses.
    void GetFeeWatersource(const TFeeWatersourcePtr &point);
    // The point, its permits and substance rows in one write: new rows (id 0
    // or a temporary id below 0) get their ids, removed ones are deleted by flag.
    void SaveFeeWatersource(const TFeeWatersourcePtr &point);
    // True when no live wastewater record discharges the point's water.
    bool CountFeeWatersourceSludgeLinks(const TFeeWatersource &point);
    void DeleteFeeWatersource(const TFeeWatersourcePtr &point);
    // The live uses of the company's live points of the period and half-year.
    void GetWaterUseList(const TCompany &company, const TPeriod &period, int semester, TFeeWaterUseList &result);
    void SaveWaterUse(const TFeeWaterUsePtr &use);
    bool DeleteWaterUse(const TFeeWaterUsePtr &use);
    // True when a live department of the unit without a regional water
    // authority has a live point or wastewater record of the period and half-year.
    bool CountWaterSourcesInArea(const TCompany &company, const TPeriod &period, int semester, int unitId);
    TFeeWatersourcePtr LookupWatersource(int id);
    // Spreads the intake of the purpose without a rate of its own (the last
    // of the kind of water) over the priced ones, in proportion to them.
    static void SpreadUnpricedIntake(int sourceType, double (&amounts)[12]);
    // The point's totals from its live uses, by the cover of its permits; one write.
    void RecalcWatersourceMass(const TFeeWatersourcePtr &point);
    TFeeWaterStatsPtr GetFeeWaterStats(const TFeeWatersource &point);
    // The live points with their permits and live substance rows, without
    // uses and totals, as new points of the target: all or none.
    void CopyWatersourcesToPeriod(const TCompany &company, int fromSemester, int toSemester, const TPeriod &fromPeriod,
                                  const TPeriod &toPeriod);

    // ---------------------------------------------------------------- wastewater records
    // The company's live records of the period and half-year by id, merged
    // with the cached list (kind 10).
    void GetFeeSludgeList(const TCompanyPtr &company, const TPeriodPtr &period, int semester, TFeeSludgeList &result);
    // The record's row, permits, live linked points, live substance rows and live uses.
    void GetFeeSludge(const TFeeSludgePtr &record);
    // The record, its permits, points and substance rows in one write.
    void SaveFeeSludge(const TFeeSludgePtr &record);
    bool DeleteFeeSludge(const TFeeSludgePtr &record);
    // The live uses of the company's live records, by date and record.
    void GetSludgeUseList(const TCompany &company, const TPeriod &period, int semester, TFeeSludgeUseList &result);
    void SaveSludgeUse(const TFeeSludgeUsePtr &use);
    bool DeleteSludgeUse(const TFeeSludgeUsePtr &use);
    TFeeSludgePtr LookupFeeSludge(int id);
    void RecalcSludgeMass(const TFeeSludgePtr &record);
    // The live records as new records of the target, with their permits and
    // live substance rows, without uses and volumes: all or none. A linked
    // point is matched by name among the target's points, else copied there
    // once for every record that names it.
    void CopySludgesToPeriod(const TCompany &company, int fromSemester, int toSemester, const TPeriod &fromPeriod,
                             const TPeriod &toPeriod);
    // One line per payable substance of the record's live rows; the first
    // line carries the record's fee (max_c).
    void GetFeeSludgeStatsList(const TFeeSludge &record, TFeeSludgeStatsList &result);

    // ---------------------------------------------------------------- receivers and rainwater areas
    // The company's live receivers; also becomes the cached list (kind 11).
    void GetFeeReceiverList(const TCompanyPtr &company, TFeeReceiverList &result);
    void SaveFeeReceiver(const TFeeReceiverPtr &receiver);
    TFeeReceiverPtr LookupFeeReceiver(int id);
    // The company's live areas by id, merged with the cached list (kind 17).
    void GetFeeRainwaterAreaList(const TCompanyPtr &company, TFeeRainwaterAreaList &result);
    void GetFeeRainwaterArea(const TFeeRainwaterAreaPtr &area);
    // The area and its day-count rows (by their periods, counts left to the
    // next rebuild) in one write.
    void SaveFeeRainwaterArea(const TFeeRainwaterAreaPtr &area);
    // Flagged deleted with its day-count rows removed, in one write.
    bool DeleteFeeRainwaterArea(const TFeeRainwaterAreaPtr &area);
    // Also becomes the kind list the areas and rates look up.
    void GetFeeRainwaterKindList(TFeeRainwaterKindList &result);
    void GetRainwaterKindFeeList(const TPeriodPtr &period, TRainwaterKindFeeList &result);
    TFeeRainwaterKindPtr LookupRainwaterKind(int id) const;
    // False, and nothing written, while a live area or wastewater record uses it.
    bool DeleteFeeReceiver(const TFeeReceiverPtr &receiver);
    // The day-count rows of the company's live areas in the period, rebuilt in one write.
    void RebuildFeeRainwaterToPeriod(const TCompany &company, const TPeriod &period);
    void GetFeeRainwaterAreaFee(const TFeeRainwaterArea &area, const TPeriod &period, int semester, double &rate,
                                double &fee);

    // ---------------------------------------------------------------- poultry farms
    // The company's live farms by id; also becomes the cached farm list.
    void GetPoultryList(const TCompany &company, TPoultryList &result);
    // The company's farms in its live departments of an administrative unit
    // (a department without farms, or no department there, gives a farm of
    // id 0), for the fee report: the cached farm list the screens hold stays.
    void GetPoultryInArea(const TCompany &company, int unitId, TPoultryList &result);
    // A farm of the cached list, nil when absent.
    TPoultryPtr LookupPoultry(int id) const;
    // Fills the farm's kinds from its live kind rows.
    TPoultryPtr LoadPoultryKindLinks(const TPoultryPtr &farm);
    // The farm and its kind rows (rewritten) in one write.
    void SavePoultry(const TPoultryPtr &farm);
    // Its kind rows removed and the farm flagged deleted, in one write; its data rows stay.
    void DeletePoultry(const TPoultryPtr &farm);
    // True when the farm has no live data row (of the kind, when one is given).
    bool CountPoultryUses(const TPoultry &farm);
    bool CountPoultryKindUses(const TPoultry &farm, const TPoultryKind &kind);
    // Also becomes the kind dictionary the farms and rates look up.
    void GetPoultryKinds(TPoultryKindList &result);
    void GetSelectablePoultryKinds(TPoultryKindList &result);
    // Also becomes the cached rate list.
    void GetPoultryKindFees(const TPeriodPtr &period, TPoultryKindFeeList &result);
    TPoultryKindFeePtr FindPoultryKindFee(int kindId) const;
    TPoultryKindPtr LookupPoultryKind(int id) const;
    // One row per live kind of the company's live farms, with its data of the
    // period and half-year (id 0 and zeros when none yet).
    void GetPoultryData(const TCompany &company, const TPeriodPtr &period, int semester, TPoultryDataList &result);
    void SavePoultryData(const TPoultryDataPtr &data);
    void DeletePoultryData(const TPoultryDataPtr &data);

private:
    // The shared shapes of vehicles, boilers and petrol tanks.
    bool CountObjectUses(const TFeeObjectArea &area, int objectId, int itemId = 0);
    bool CountEntriesOutsideDates(const TFeeObjectArea &area, int objectId, const QDate &start, const QDate &end);
    void RewriteLinks(const TFeeObjectArea &area, int objectId, const std::vector<int> &itemIds, int engineId = 0);
    void SetObjectDeleted(const TFeeObjectArea &area, int objectId);

    struct TFeePlantScope;
    // The permits, uses and sources of the installations the scope covers,
    // a few statements for them all; one it does not cover is read alone.
    void LoadFeePlantDetails(const TFeePlantList &plants, const TFeePlantScope &scope);
    void StoreFeePlant(const TFeePlantPtr &plant);
    void StoreFeePlantSource(const TFeePlantPtr &plant, const TFeePlantSourcePtr &source);
    void StoreEmittedSubstance(const TFeeEmittedSubstancePtr &line);
    void RecalcPlantIds(const std::vector<int> &plantIds);
    // The water points and wastewater records of those ids, recalculated.
    void RecalcWaterIds(const std::vector<int> &pointIds, const std::vector<int> &recordIds);
    void LoadSubstanceGroupElements(TFeeSubstanceGroup &group);
    void CopyParentSubstanceFees(const TFeeSubstance &substance);

    // The lists the fuel-handling reads replace, and the wastewater substances.
    TFeeFuelHandlingKindList m_fuelHandlingKinds;
    TFeeFuelHandlingFeesList m_fuelHandlingFees;
    TFeeFuelHandlingPlaceList m_fuelHandlingPlaces;
    TFeeSubstanceList m_sludgeSubstances;
    TPoultryList m_poultry;
    TPoultryKindList m_poultryKinds;
    TPoultryKindFeeList m_poultryKindFees;
    TFeeRainwaterKindList m_rainwaterKinds;
};
