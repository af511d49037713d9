#pragma once

// The weighing synchronisation: one step at each tick of the main window's
// timer copies the new weighings of the weighbridge database, completes the
// ones that were still open there and, every tenth step while the weighings
// list is alone on screen, removes the free ones deleted there.

#include "BeansTransfers.h"

#include <QHash>
#include <QString>

#include <vector>

class TWeightDao;
class TSettings;

// What the main window shows of it.
class TWeighingSyncView
{
public:
    virtual ~TWeighingSyncView() = default;
    virtual bool CompanyChosen() const = 0;
    // The status caption of the weights panel.
    virtual void SetDatabaseStatus(const QString &text) = 0;
    // A line of the panel's log (the view puts the time before it).
    virtual void AddWeightStatus(const QString &text) = 0;
    virtual void ShowWeightsPanel() = 0;
    // The weighings list is the main panel and nothing lies over it.
    virtual bool WeighingListAlone() const = 0;
    // Reloads the weighings list and selects the weighing (-1: none).
    virtual void ReloadAndSelect(int id) = 0;
};

// Seconds between steps as the timer takes them: 0 none, else 5 to 3600.
int WeighingSyncIntervalSeconds(int configured);
// What the weighing panel says of a weighbridge database the reads fail on,
// in Polish: a structure the program cannot read, or another failure.
QString WeighbridgeReadFaultText(const QString &engineMessage);

class TWeighingSync
{
public:
    TWeighingSync(TWeightDao &dao, TWeighingSyncView &view) : m_dao(dao), m_view(view) {}

    // Milliseconds a step waits for a connection attempt it started; one
    // still running is collected by a later step.
    int ConnectWaitMs = 0;

    int StepCount() const { return m_steps; }
    void RunStep();
    // After the settings window's "OK": the connection text again, the error
    // emptied, the state logged afresh.
    void SettingsChanged(const TSettings &settings);

    void StoreNewWeighings(const TWeightList &weighings, const std::vector<int> &unfinishedIds);
    // The free weighings of the month list deleted at the weighbridge /
    // missing there: how many were deleted here, -1 when not connected.
    int RemoveWeighingsDeletedAtScale();
    int RemoveWeighingsMissingAtScale();
    // The finished weighings of the month list changed at the weighbridge
    // since they were read: a free one takes the weighbridge's mass, times and
    // vehicle; one a document uses keeps them and is told once per change.
    // How many were refreshed, -1 when not connected.
    int RefreshWeighingsChangedAtScale();
    void ReportScaleConnectionState(bool connected);
    // A weighbridge database the reads fail on (a table or column missing).
    void RefuseUnreadableScale(const QString &engineMessage);

private:
    TWeightDao &m_dao;
    TWeighingSyncView &m_view;
    int m_steps = 0;
    // The error of the last "rozłączony" line: the same one is not logged again.
    QString m_loggedError;
    // The weighbridge's values of each used weighing told as changed.
    QHash<int, QString> m_toldChanged;
};
