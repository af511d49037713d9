#pragma once

// What the BDO download screens share (the KPO and KPOK card downloads, the
// register entry downloads): a run on the main thread counts as an unsaved
// change, so that leaving the screen asks "Czy przerwać synchronizację?"
// with "Tak" and "Anuluj" only, and "Tak" asks the run to stop at its next
// progress report; there is nothing to save; the run's log lies over the
// progress bars and is shown once the run has ended.

#include "BeanEditUnit.h"

class QGroupBox;
class QPlainTextEdit;
class QProgressBar;

class TBdoDownloadFrame : public TBeanEditFrame
{
public:
    bool Running = false;
    bool StopRequested = false;

    bool HasChanges() override { return Running; }
    // "Tak" on the stop question: the run stops at its next progress report.
    void SaveBean() override;
    bool HasOwnLeaveQuestion() override { return true; }
    QString GetLeaveQuestion() override { return QStringLiteral("Czy przerwać synchronizację?"); }
    int LeaveQuestionKind() override;
    void UpdateButtonCaptions() override;

protected:
    // The inputs locked while a run goes on.
    virtual void EnableInputs(bool enabled) = 0;
    // A bar from 0 to 100 showing the format.
    static QProgressBar *NewProgressBar(QWidget *parent, const QString &format);
    // The box of the bars, and the log lying over it (hidden), as a row of
    // the fields; answers the log.
    QPlainTextEdit *AddBarsWithLog(QGroupBox *bars, const QSize &minimum);
};
