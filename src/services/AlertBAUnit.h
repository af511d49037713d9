#pragma once

#include "BeanBase.h"

#include <array>

// The kinds of alerts, in the order of the tree.
enum TAlertKind : int {
    akProductionLimit,
    akProductionWarning,
    akCollectingWithoutPermit,
    akProcessingProductionLimit,
    akProcessingProductionWarning,
    akPlantProcessingLimit,
    akPlantProcessingWarning,
    akPlantProcessingNoDecision,
    akOutsideProcessingLimit,
    akOutsideProcessingWarning,
    akOutsideProcessingNoDecision,
    akPlantCapacity,
    akContrahentWithoutPermit,
    akDecisionYearLimit,
    akCodeYearLimit,
    akDecisionTemporaryLimit,
    akCodeTemporaryLimit,
    akMissingOpeningStock,
    akOpeningStockDifference,
};
inline constexpr int AlertKindCount = 19;

// The alerts of the current department and period, one list per kind: which
// checks run (the settings of section "Alerts"), each alert's text, and the
// counter and tree of the main window (MainServices: ShowAlertCount,
// ShowAlertTree, ShowMessagesHint, ArrangeTopBarButtons). A refresh empties
// its kinds first, so a kind whose setting is off shows nothing; a check
// that fails leaves its kind empty, the kinds refreshed before it filled,
// and the counter as it was.
class TAlertBA
{
public:
    // At the data load, a login, a change of period, company or department
    // and after the settings: the permit, installation, contractor and
    // opening-stock kinds. The storage-limit kinds and the opening-stock
    // difference keep their last check while the department and period stay.
    void RefreshAllAlerts();
    // Kinds 1 and 2 (a production entry saved).
    void RefreshProductionAlerts();
    // Kind 3 (a metal-scrap receipt saved or deleted).
    void RefreshCollectingWithoutPermit();
    // Kinds 6 to 11, then 4 and 5 (a processing entry saved).
    void RefreshProcessingAlerts();
    // Every kind that a permit feeds (a permit saved or deleted).
    void RefreshDecisionAlerts();
    // "Sprawdź limity" of the permit list runs these four in this order.
    void RefreshDecisionYearLimit();
    void RefreshCodeYearLimit();
    void RefreshDecisionTemporaryLimit();
    void RefreshCodeTemporaryLimit();
    // After an installation was edited.
    void RefreshPlantCapacity();
    // After a contractor was saved.
    void RefreshContrahentsWithoutPermit();
    // "Porównaj z magazynem" of the card openings.
    void RefreshOpeningStockDifference();
    // Shows the number of alerts (the notice "Wykryto niezgodność" when it
    // grew) and builds the tree again.
    void RefreshAlertCounter();

    const TAlertList &Alerts(TAlertKind kind) const { return m_lists[kind]; }
    int Count() const;
    static QString Title(TAlertKind kind);

private:
    void Refresh(std::initializer_list<TAlertKind> kinds);
    void Clear(TAlertKind kind);
    void Fill(TAlertKind kind);

    // The production rows of the kinds 1 and 2, read once a refresh.
    const TKeoElemAlertList &ProductionRows();

    std::array<TAlertList, AlertKindCount> m_lists;
    TKeoElemAlertList m_productionRows;
    bool m_productionRead = false;
    // The department and period each kind was last checked for.
    std::array<std::pair<int, int>, AlertKindCount> m_checkedFor{};
    int m_shownCount = 0;
};

TAlertBA &AlertBA();

// Sets ContextServices().RefreshAllAlerts to the alerts' full refresh.
void InstallAlertServices();
