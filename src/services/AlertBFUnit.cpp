/*
 * Builds the alert lists for the working department and period by running named SQL statements and
 * then merging, totalling or filtering the rows in memory. Permit-based checks go through
 * PerDecision, which runs a statement once per decision with the dates clipped to the period.
 * Checks for missing permits go through PerInterval, which runs it once per slice of the period.
 * The production checks share one row set from ListProductionRows and derive totals from copies,
 * so the same rows can be passed to several of them. Without a department and period the helpers
 * return before reading anything.
 */
#include "AlertBFUnit.h"

#include "AlertDBUnit.h"
#include "ApplicationSettingsUnit.h"
#include "BeansAlerts.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DecisionBAUnit.h"
#include "SlowdownProbe.h"

#include <algorithm>
#include <set>

namespace {

// The statutory production limits of an installation without a permit (Mg).
constexpr double kHazardousStatutoryLimit = 1;
constexpr double kOtherStatutoryLimit = 5000;

// The current department and period, or none.
bool HasContext()
{
    const TWorkingContext &context = WorkingContext();
    return context.CurrentDepartment && context.CurrentPeriod;
}

TAlertQueryParams ContextParams()
{
    // Both pointers are dereferenced unchecked, so callers must have seen HasContext return true.
    // The decision, the dates and limitFrom are left for the caller to fill.
    const TWorkingContext &context = WorkingContext();
    TAlertQueryParams params;
    params.dep_id = context.CurrentDepartment->Id;
    params.period_id = context.CurrentPeriod->Id;
    params.period_year = PeriodYear(*context.CurrentPeriod);
    return params;
}

// The window of a primary permit in the period: from its start (the
// period's when earlier or none) to its end (the period's when later or
// none). False when the permit does not meet the period.
bool DecisionWindow(const TDecision &decision, const TPeriod &period, TAlertQueryParams &params)
{
    // All three fields are overwritten on each call, even when the answer is false, so one params
    // object can serve a whole loop. For a period of 1 January to 31 March, a permit from 15
    // February without an end gives 15 February to 31 March. One that ended on 31 December gives
    // an end before the start, hence false.
    params.decision_id = decision.Id;
    params.date_from =
        decision.from_date.isValid() && decision.from_date >= period.date_from ? decision.from_date : period.date_from;
    params.date_to = !decision.expire_date.isValid() || decision.expire_date >= period.date_to ? period.date_to
                                                                                               : decision.expire_date;
    // Equal dates count as a meeting: a permit that expires on the first day of the period still
    // gets a window of one day.
    return params.date_from <= params.date_to;
}

// Runs `read` for each primary permit of the cached list, in its order, and
// joins the rows.
template <typename Read> TKeoElemAlertList PerDecision(double limitFrom, Read read)
{
    SLOWDOWN_PROBE("PerDecision");
    TKeoElemAlertList all;
    if (!HasContext())
        return all;
    const TPeriod &period = *WorkingContext().CurrentPeriod;
    TAlertQueryParams params = ContextParams();
    params.limitFrom = limitFrom;
    // A copy: a reader may reload a cached list.
    const TDecisionList decisions = CachedList<TDecision>(clkDecisions);
    for (const TDecisionPtr &decision : decisions) {
        // The order of the two tests matters little for the result, but DecisionWindow also writes
        // the decision id and dates into params, so it has to run before read is called.
        if (decision->kind != 0 || !DecisionWindow(*decision, period, params))
            continue;
        TKeoElemAlertList rows = read(params, decision);
        all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
}

TKeoElemAlertList PerDecision(const char *resource, TAlertPlants plants, double limitFrom = 0)
{
    // The captures are by reference, which holds because the lambda is called only while this call
    // is still running.
    return PerDecision(limitFrom, [&](const TAlertQueryParams &params, const TDecisionPtr &) {
        return ReadKeoElemAlerts(resource, params, plants);
    });
}

// The storage-limit rows of every chain whose mass exceeds the limit.
TKeoElemAlertList StorageLimitsExceeded(const char *resource)
{
    TKeoElemAlertList rows = PerDecision(0, [&](const TAlertQueryParams &params, const TDecisionPtr &decision) {
        return ReadStorageLimitAlerts(resource, params, decision);
    });
    // The comparison is made here and not left to the statement, because ReadStorageLimitAlerts
    // may replace KeoMass after the query has run. A mass equal to the limit is dropped: with a
    // limit of 100, a row of 100 goes and one of 100.5 stays.
    std::erase_if(rows, [](const TKeoElemAlertPtr &row) { return !(row->KeoMass > row->DecisionMass); });
    return rows;
}

// Runs the reader for each interval of the period cut at the dates of the
// cached permits (primary and changing), handing every row to `take`.
template <typename Take> void PerInterval(const char *resource, TAlertPlants plants, Take take)
{
    if (!HasContext())
        return;
    // The department, period and year stay the same for all slices; only the two dates change from
    // one run to the next.
    TAlertQueryParams params = ContextParams();
    for (const TPeriodPtr &interval :
         TDecisionBA::SplitPeriodByDecisions(CachedList<TDecision>(clkDecisions), *WorkingContext().CurrentPeriod)) {
        params.date_from = interval->date_from;
        params.date_to = interval->date_to;
        // A null resource selects the production reader, which also sets the hazard flag; plants
        // is then not used. Rows reach take in interval order, which the callers that keep the
        // first row met depend on.
        for (const TKeoElemAlertPtr &row :
             resource ? ReadKeoElemAlerts(resource, params, plants) : ReadProductionAlerts(params))
            take(row);
    }
}

TKeoElemAlertList ProcessingWithoutDecision(const char *resource, TAlertPlants plants)
{
    SLOWDOWN_PROBE("ProcessingWithoutDecision");
    TKeoElemAlertList kept;
    // The kept list holds the rows just read, not copies, and merging changes their mass. That is
    // harmless to other checks, as no one else holds these rows.
    PerInterval(resource, plants, [&kept](const TKeoElemAlertPtr &row) { MergeProcessingRow(kept, row); });
    return kept;
}

int IdOfBean(const TBeanPtr &bean)
{
    // A missing bean counts as id 0, so two rows that both lack an installation compare as equal.
    return bean ? bean->Id : 0;
}

// Adds the row to the total of its installation and hazard, or keeps a copy
// of it as a new total (the rows may serve another check).
void AddToTotals(TKeoElemAlertList &totals, const TKeoElemAlertPtr &row)
{
    // Two hazardous rows of one installation with 0.4 and 0.8 become a single total of 1.2, while
    // a non-hazardous row of the same installation starts a second total. Fields other than
    // KeoMass keep the values of the first row.
    for (const TKeoElemAlertPtr &total : totals)
        if (IdOfBean(total->Plant) == IdOfBean(row->Plant) && total->Hazardous == row->Hazardous) {
            total->KeoMass += row->KeoMass;
            return;
        }
    totals.push_back(std::make_shared<TKeoElemAlert>(*row));
}

// The installations that have a permit line with a mass for one of their codes.
std::set<int> PlantsWithDecision(const TKeoElemAlertList &rows)
{
    // A single row with a permit mass in any interval is enough to put its installation in the set
    // for the whole row list.
    std::set<int> plants;
    for (const TKeoElemAlertPtr &row : rows)
        if (row->DecisionMass > 0)
            plants.insert(IdOfBean(row->Plant));
    return plants;
}

double WarningLevel(int percent)
{
    // Turns a percentage into a fraction, 80 into 0.8. Dividing by 100.0 matters, since integer
    // division would give 0 for anything below 100.
    return percent / 100.0;
}

} // namespace

void MergeProcessingRow(TKeoElemAlertList &kept, const TKeoElemAlertPtr &row)
{
    const auto agrees = [&row](const TKeoElemAlert &other) {
        if (IdOfBean(other.WasteCode) != IdOfBean(row->WasteCode) || IdOfBean(other.Plant) != IdOfBean(row->Plant))
            return false;
        // The recovery method decides alone when the row has one; the disposal method is looked at
        // only without it. A row with neither agrees with nothing and is appended on its own.
        if (row->RecyclingMethod)
            return IdOfBean(other.RecyclingMethod) == row->RecyclingMethod->Id;
        if (row->DisposalMethod)
            return IdOfBean(other.DisposalMethod) == row->DisposalMethod->Id;
        return false;
    };
    // The search runs from the end so that the latest agreeing row receives the mass. The row is
    // stored by pointer and its mass may grow later, so callers should pass rows that nothing else
    // relies on.
    const auto last = std::find_if(kept.rbegin(), kept.rend(), [&](const TKeoElemAlertPtr &k) { return agrees(*k); });
    if (last != kept.rend())
        (*last)->KeoMass += row->KeoMass;
    else
        kept.push_back(row);
}

TKeoElemAlertList TAlertBF::ListPlantProcessingExceeded()
{
    // No filter follows here or in the next three methods: whatever the statement returns becomes
    // the list. limitFrom stays 0.
    return PerDecision("SQL_ALERT_PROCESSING_IN", TAlertPlants::Processing);
}

TKeoElemAlertList TAlertBF::ListOutsideProcessingExceeded()
{
    return PerDecision("SQL_ALERT_PROCESSING_OUT", TAlertPlants::Processing);
}

TKeoElemAlertList TAlertBF::ListProductionExceeded()
{
    return PerDecision("SQL_ALERT_POS_PLANT_DEC", TAlertPlants::All);
}

TKeoElemAlertList TAlertBF::ListProcessingProductionExceeded()
{
    return PerDecision("SQL_ALERT_PLANT_PRODUCED", TAlertPlants::Processing);
}

TKeoElemAlertList TAlertBF::ListPlantProcessingWarnings()
{
    // The setting is a percentage, passed on as a fraction in limitFrom. The same setting serves
    // processing outside installations, while both production warnings use LimitProduced.
    return PerDecision("SQL_WARNING_PROCESSING_IN", TAlertPlants::Processing,
                       WarningLevel(Settings().LimitPlantProcessing));
}

TKeoElemAlertList TAlertBF::ListOutsideProcessingWarnings()
{
    return PerDecision("SQL_WARNING_PROCESSING_OUT", TAlertPlants::Processing,
                       WarningLevel(Settings().LimitPlantProcessing));
}

TKeoElemAlertList TAlertBF::ListProductionWarnings()
{
    return PerDecision("SQL_WARNING_POS_PLANT_DEC", TAlertPlants::All, WarningLevel(Settings().LimitProduced));
}

TKeoElemAlertList TAlertBF::ListProcessingProductionWarnings()
{
    return PerDecision("SQL_WARNING_PLANT_PRODUCED", TAlertPlants::Processing, WarningLevel(Settings().LimitProduced));
}

TKeoElemAlertList TAlertBF::ListDecisionYearLimitExceeded()
{
    return StorageLimitsExceeded("SQL_ALERT_YEAR_LIMIT_DEC");
}

TKeoElemAlertList TAlertBF::ListCodeYearLimitExceeded()
{
    ReloadCachedList(clkWarehouses);
    return StorageLimitsExceeded("SQL_ALERT_YEAR_LIMIT_CODE");
}

TKeoElemAlertList TAlertBF::ListCodeTemporaryLimitExceeded()
{
    ReloadCachedList(clkWarehouses);
    return StorageLimitsExceeded("SQL_ALERT_TEMP_LIMIT_CODE");
}

TKeoElemAlertList TAlertBF::ListCollectedWithoutPermit()
{
    SLOWDOWN_PROBE("TAlertBF::ListCollectedWithoutPermit");
    TKeoElemAlertList kept;
    PerInterval("SQL_ALERT_COLLECTED", TAlertPlants::All, [&kept](const TKeoElemAlertPtr &row) {
        // Later intervals do not add up: a code with 2 in the first slice and 3 in the second is
        // listed with 2. Rows without a waste code all count as code 0, so just the first of them
        // is kept.
        if (std::none_of(kept.begin(), kept.end(), [&row](const TKeoElemAlertPtr &k) {
                return IdOfBean(k->WasteCode) == IdOfBean(row->WasteCode);
            }))
            kept.push_back(row);
    });
    return kept;
}

TKeoElemAlertList TAlertBF::ListPlantProcessingWithoutDecision()
{
    return ProcessingWithoutDecision("SQL_ALERT_PROCESSING_IN_NO_DEC", TAlertPlants::Processing);
}

TKeoElemAlertList TAlertBF::ListOutsideProcessingWithoutDecision()
{
    return ProcessingWithoutDecision("SQL_ALERT_PROCESSING_OUT_NO_DEC", TAlertPlants::Processing);
}

TKeoElemAlertList TAlertBF::ListProductionRows()
{
    // Reloaded before the rows are read, so that the installations attached to the rows and the
    // list that ListProductionWithoutDecision walks afterwards come from the same fresh data.
    ReloadCachedList(clkPlants);
    TKeoElemAlertList rows;
    PerInterval(nullptr, TAlertPlants::All, [&rows](const TKeoElemAlertPtr &row) { rows.push_back(row); });
    return rows;
}

TKeoElemAlertList TAlertBF::ListProductionWithoutDecision()
{
    return ListProductionWithoutDecision(ListProductionRows());
}

TKeoElemAlertList TAlertBF::ListProductionWithoutDecision(const TKeoElemAlertList &rows)
{
    // The split is by installation over the whole period. If installation 7 has permit mass 0 in
    // one slice and 10 in another, none of its rows is totalled here; its zero rows go to
    // ListProductionCodesWithoutDecision instead.
    const std::set<int> withDecision = PlantsWithDecision(rows);
    // The department's installations less those with a permit line.
    std::set<int> remaining;
    for (const TPlantPtr &plant : CachedList<TPlant>(clkPlants))
        if (!withDecision.contains(plant->Id))
            remaining.insert(plant->Id);
    TKeoElemAlertList totals;
    // Rows without an installation, or with one that is not in the cached list, are left out of
    // the totals.
    for (const TKeoElemAlertPtr &row : rows)
        if (row->Plant && remaining.contains(row->Plant->Id))
            AddToTotals(totals, row);
    return totals;
}

TKeoElemAlertList TAlertBF::ListStatutoryProductionExceeded()
{
    return ListStatutoryProductionExceeded(ListProductionRows());
}

TKeoElemAlertList TAlertBF::ListStatutoryProductionExceeded(const TKeoElemAlertList &rows)
{
    TKeoElemAlertList totals = ListProductionWithoutDecision(rows);
    // The limit applies to the total, not to single rows: hazardous production of 0.4 and 0.8
    // gives 1.2 and is reported, while exactly 1 is not. Erasing touches only the copies in
    // totals, so the caller's rows remain intact.
    std::erase_if(totals, [](const TKeoElemAlertPtr &t) {
        return !(t->KeoMass > (t->Hazardous ? kHazardousStatutoryLimit : kOtherStatutoryLimit));
    });
    return totals;
}

TKeoElemAlertList TAlertBF::ListStatutoryProductionWarnings()
{
    return ListStatutoryProductionWarnings(ListProductionRows());
}

TKeoElemAlertList TAlertBF::ListStatutoryProductionWarnings(const TKeoElemAlertList &rows)
{
    const double level = Settings().LimitProduced * 0.01;
    TKeoElemAlertList totals = ListProductionWithoutDecision(rows);
    std::erase_if(totals, [level](const TKeoElemAlertPtr &t) {
        const double limit = t->Hazardous ? kHazardousStatutoryLimit : kOtherStatutoryLimit;
        // With a setting of 80, hazardous totals above 0.8 up to and including 1 are kept, and
        // others above 4000 up to and including 5000. The upper bound is inclusive where the
        // exceeded check is strict, so a total cannot appear in both lists.
        return !(level * limit < t->KeoMass && t->KeoMass <= limit);
    });
    return totals;
}

TKeoElemAlertList TAlertBF::ListProductionCodesWithoutDecision()
{
    return ListProductionCodesWithoutDecision(ListProductionRows());
}

TKeoElemAlertList TAlertBF::ListProductionCodesWithoutDecision(const TKeoElemAlertList &rows)
{
    const std::set<int> withDecision = PlantsWithDecision(rows);
    TKeoElemAlertList totals;
    // Comparing with exactly 0 works because the reader leaves the mass at 0 when the row has
    // none; it is not a computed value. Production from a slice in which the permit line did not
    // yet apply is counted as well.
    for (const TKeoElemAlertPtr &row : rows)
        if (row->DecisionMass == 0 && withDecision.contains(IdOfBean(row->Plant)))
            AddToTotals(totals, row);
    return totals;
}

TKeoElemAlertList TAlertBF::ListPlantCapacityExceeded()
{
    // ContextParams is evaluated only when the context exists, which its dereferences need. The
    // dates and the decision id are not set for this check or the three below.
    return HasContext() ? ReadPlantCapacityAlerts(ContextParams()) : TKeoElemAlertList{};
}

TKpoContrahentAlertList TAlertBF::ListContrahentsWithoutPermit()
{
    return HasContext() ? ReadContrahentAlerts(ContextParams()) : TKpoContrahentAlertList{};
}

TStockAlertList TAlertBF::ListCodesWithoutOpeningStock()
{
    return HasContext() ? ReadStockAlerts("SQL_ALERT_NO_STOCK", ContextParams()) : TStockAlertList{};
}

TStockAlertList TAlertBF::ListOpeningStockSums()
{
    return HasContext() ? ReadStockAlerts("SQL_INITIAL_BALANCE_SUM", ContextParams()) : TStockAlertList{};
}

TAlertBF &AlertBF()
{
    return *ServiceInstance<TAlertBF>();
}
