#pragma once

// The download of the current department's KPO (panel 459) and KPOK (panel
// 461) cards from BDO: a full, quick or date-range run of the facade's
// synchronisation with progress bars, the summary lines and the time of the
// last complete run, which the quick runs start from.

#include "BdoDownloadFrameUnit.h"
#include "BeansBdo.h"

class QButtonGroup;
class QGroupBox;
class QProgressBar;
class QRadioButton;
class TBdoUpdateProgres;
class TKpoSearchResult;

// One run as the screen asks for it.
struct TCardSyncRun
{
    int SearchMode = 0; // 0 full, 1 quick, 2 date range
    QDateTime From;
    QDateTime To;
    std::function<void(TBdoUpdateProgres &)> OnProgress;
    // Filled by the run.
    QStringList Log;
    bool Aborted = false;
};

// Whether a run stores its start as the time of the last complete run: only
// a full (0) or quick (1) run that was neither stopped nor aborted and
// ended successfully (a failed page or passed-over cards make it fail).
bool SyncRunStoresUpdateTime(int searchMode, bool stopped, bool aborted, bool success);

class TSynchronizeCardsWithBdoFrame : public TBdoDownloadFrame
{
public:
    TSynchronizeCardsWithBdoFrame();

    QButtonGroup *FKeoType = nullptr;
    QRadioButton *FullItem = nullptr;
    QRadioButton *QuickItem = nullptr;
    QRadioButton *RangeItem = nullptr;
    QLabel *LTransportDate = nullptr;
    QDateEdit *FDateFrom = nullptr;
    QDateEdit *FDateTo = nullptr;
    QPushButton *SynchronizeBtn = nullptr;
    QGroupBox *ProgressGB = nullptr;
    QProgressBar *DepartmentProgress = nullptr;
    QProgressBar *SearchProgress = nullptr;
    QProgressBar *CheckProgress = nullptr;
    QProgressBar *SyncProgress = nullptr;
    QPlainTextEdit *FLog = nullptr;

    int Role = 0;
    TBdoKpoUpdateTimePtr LastUpdateTime;

    void SetRole(int role);
    // Called after a run that was not stopped.
    void SetOnSynchronized(std::function<void()> callback) { m_onSynchronized = std::move(callback); }
    // "szybkie" run at once, without the summary lines.
    void RunQuickSync();
    void SynchronizeBtnClick();
    void FKeoTypeClick();
    void UpdateProgress(TBdoUpdateProgres &progress);

    void InitFrame() override;
    void ResetFrame() override;

protected:
    virtual TBdoKpoUpdateTimePtr FindStoredTime() = 0;
    virtual TBdoKpoUpdateTimePtr NewUpdateTime() = 0;
    virtual void StoreUpdateTime(const TBdoKpoUpdateTimePtr &time) = 0;
    // The facade's synchronisation for the screen's role (and mode).
    virtual TKpoSearchResult Download(TCardSyncRun &run) = 0;
    virtual QString KindName() const = 0;
    void ReadStoredTime();
    void EnableInputs(bool enabled) override;

private:
    void Run(bool byButton);
    std::function<void()> m_onSynchronized;
};

class TSynchronizeKpoWithBdoFrame : public TSynchronizeCardsWithBdoFrame
{
public:
    TSynchronizeKpoWithBdoFrame();

protected:
    TBdoKpoUpdateTimePtr FindStoredTime() override;
    TBdoKpoUpdateTimePtr NewUpdateTime() override;
    void StoreUpdateTime(const TBdoKpoUpdateTimePtr &time) override;
    TKpoSearchResult Download(TCardSyncRun &run) override;
    QString KindName() const override { return QStringLiteral("KPO"); }
};

class TSynchronizeKpokWithBdoFrame : public TSynchronizeCardsWithBdoFrame
{
public:
    TSynchronizeKpokWithBdoFrame();

    int Mode = 0;
    // Keeps the mode and reads the stored time of the role and mode.
    void SetMode(int mode);

protected:
    TBdoKpoUpdateTimePtr FindStoredTime() override;
    TBdoKpoUpdateTimePtr NewUpdateTime() override;
    void StoreUpdateTime(const TBdoKpoUpdateTimePtr &time) override;
    TKpoSearchResult Download(TCardSyncRun &run) override;
    QString KindName() const override { return QStringLiteral("KPOK"); }
};

// The lists' refresh: the screen opened for the role (and mode) with the
// list's reload as its callback, a quick run, and the screen closed again.
void RunQuickKpoDownload(int role, std::function<void()> reload);
void RunQuickKpokDownload(int role, int mode, std::function<void()> reload);
// The menus' "Pobierz z BDO...": the screen opened and left to the user.
TSynchronizeKpoWithBdoFrame *OpenKpoDownload(int role, std::function<void()> reload);
TSynchronizeKpokWithBdoFrame *OpenKpokDownload(int role, int mode, std::function<void()> reload);
