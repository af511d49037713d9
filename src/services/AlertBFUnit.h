#pragma once

#include "BeanBase.h"

// The alert checks of the current department and period: each one runs its
// built-in statement decision by decision (the primary permits of the cached
// list, kind 2) or interval by interval (the period cut at the permits'
// dates) and merges the rows. Every answer is a new list; nothing is kept
// between calls. Without a current department or period the lists are empty.
class TAlertBF
{
public:
    // Per primary permit, the rows above its lines.
    TKeoElemAlertList ListPlantProcessingExceeded();
    TKeoElemAlertList ListOutsideProcessingExceeded();
    TKeoElemAlertList ListProductionExceeded();
    TKeoElemAlertList ListProcessingProductionExceeded();
    // The same from the warning level of the settings up to the permit.
    TKeoElemAlertList ListPlantProcessingWarnings();
    TKeoElemAlertList ListOutsideProcessingWarnings();
    TKeoElemAlertList ListProductionWarnings();
    TKeoElemAlertList ListProcessingProductionWarnings();
    // The storage limits of each chain (reloads the cached warehouses for
    // the per-code ones): only the rows whose mass exceeds the limit.
    TKeoElemAlertList ListDecisionYearLimitExceeded();
    TKeoElemAlertList ListCodeYearLimitExceeded();
    TKeoElemAlertList ListCodeTemporaryLimitExceeded();

    // Per interval: each waste code received without a collection permit once,
    // with the mass of the first interval that lacks it.
    TKeoElemAlertList ListCollectedWithoutPermit();
    // Per interval, processing that no permit line allows, merged by code,
    // installation and method.
    TKeoElemAlertList ListPlantProcessingWithoutDecision();
    TKeoElemAlertList ListOutsideProcessingWithoutDecision();
    // The production of the installations in each interval with the mass of
    // a permit line of its code and installation (0: none); reloads the
    // cached installations. The checks below read it; one refresh can hand
    // the same rows to all three.
    TKeoElemAlertList ListProductionRows();
    // The production of the installations without any permit line with a
    // mass, totalled per installation and hazard (the first code met names a
    // total).
    TKeoElemAlertList ListProductionWithoutDecision();
    TKeoElemAlertList ListProductionWithoutDecision(const TKeoElemAlertList &rows);
    // Those totals above the statutory 1 Mg (hazardous) and 5 000 Mg.
    TKeoElemAlertList ListStatutoryProductionExceeded();
    TKeoElemAlertList ListStatutoryProductionExceeded(const TKeoElemAlertList &rows);
    // Those above the warning level of the settings, up to the statutory limit.
    TKeoElemAlertList ListStatutoryProductionWarnings();
    TKeoElemAlertList ListStatutoryProductionWarnings(const TKeoElemAlertList &rows);
    // The production of codes without a line in installations that have
    // lines with a mass, totalled the same way.
    TKeoElemAlertList ListProductionCodesWithoutDecision();
    TKeoElemAlertList ListProductionCodesWithoutDecision(const TKeoElemAlertList &rows);

    TKeoElemAlertList ListPlantCapacityExceeded();
    TKpoContrahentAlertList ListContrahentsWithoutPermit();
    TStockAlertList ListCodesWithoutOpeningStock();
    // The sum of the openings of the period's cards per waste code.
    TStockAlertList ListOpeningStockSums();
};

TAlertBF &AlertBF();

// Merges a row of processing without a permit into the kept rows: it agrees
// with a kept row of the same waste code and installation (none outside
// installations) and, when it has a recovery method, the same one, else when
// it has a disposal method, the same one; its mass is added to the last
// agreeing row, or it is appended.
void MergeProcessingRow(TKeoElemAlertList &kept, const TKeoElemAlertPtr &row);
