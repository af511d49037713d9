#pragma once

// The main window's weighing panel ("Wazenia": the weighbridge database's
// kind, the connection state and a log) with its footer button, and the timer
// that runs the weighing synchronisation.

#include "WeighingSync.h"

#include <QObject>

#include <memory>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TFloatingPanel;

class TWeighingPanel : public QObject, public TWeighingSyncView
{
public:
    TWeighingPanel(QWidget *window, QFrame *footer, QHBoxLayout *footerRow, int footerIndex);
    ~TWeighingPanel() override;

    QPushButton *WeightsButton = nullptr;
    TFloatingPanel *WeightsPanel = nullptr;
    QLabel *KindLabel = nullptr;
    QLabel *StatusLabel = nullptr;
    QPlainTextEdit *WeightLog = nullptr;
    QTimer *WeightTimer = nullptr;

    // The synchronisation of the weighbridge made at start (none without one).
    TWeighingSync *Sync() const { return m_sync.get(); }

    // Start-up: the timer stopped, the kind "Brak", the log empty.
    void ResetWeighing();
    // Start-up with a weighbridge: its access object for the kind of the
    // settings, its connection text, the timer on the settings' interval. The
    // connection is opened by the first step.
    void ConnectWeighing();
    // After the settings window's "OK": the connection closed and made
    // afresh from the settings, the timer on the new interval.
    void SettingsChanged();
    // One tick: the timer stops while the step runs, so steps never overlap.
    void WeightTimerTimer();
    void WeightsButtonClick();
    // "Wykonaj" of the weighbridge settings: the free weighings of the month
    // list missing at the weighbridge deleted; -1 without a connection.
    int RemoveWeighingsMissingAtScale();

    // TWeighingSyncView
    bool CompanyChosen() const override;
    void SetDatabaseStatus(const QString &text) override;
    void AddWeightStatus(const QString &text) override;
    void ShowWeightsPanel() override;
    bool WeighingListAlone() const override;
    void ReloadAndSelect(int id) override;

private:
    void StartTimer();

    QWidget *m_window;
    std::unique_ptr<TWeighingSync> m_sync;
};

// The panel of the running main window (nullptr before it is made); the
// weighbridge settings pages reach the clean-up through it.
TWeighingPanel *MainWeighingPanel();
