#pragma once

#include "ActionResultUnit.h"
#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <functional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Child panel 519: runs one step per bean of a bulk action ("Wykonaj"),
// moves the bar, logs every failure and ends with a summary line. A screen
// opens the panel, sets the header and the beans, prepares the step and may
// set the options afterwards (preparing clears them).
class TBaseProgressFrame : public TBaseFrame
{
    Q_OBJECT

public:
    // True: the bean was processed.
    using TStepRoutine = std::function<bool(const TBeanPtr &)>;
    using TResultStepRoutine = std::function<TActionResult(const TBeanPtr &)>;
    using TCloseOverride = std::function<void(QObject *sender)>;

    explicit TBaseProgressFrame(QWidget *parent = nullptr);

    void SetHeaderText(const QString &text);
    // The run works on its own copy of the list: a list the caller reloads
    // meanwhile does not change what is processed.
    void SetTaskBeans(TBeanList beans);
    template <typename T> void SetTaskBeans(const std::vector<std::shared_ptr<T>> &beans)
    {
        SetTaskBeans(TBeanList(beans.begin(), beans.end()));
    }
    // Clear the log and the options, take the step, enable "Wykonaj".
    // Refused with the busy message while a run is going on.
    void PrepareTask(TStepRoutine step);
    void PrepareResultTask(TResultStepRoutine step);
    template <typename T> void PrepareTaskOf(std::function<bool(const std::shared_ptr<T> &)> step)
    {
        PrepareTask([step](const TBeanPtr &bean) { return step(std::static_pointer_cast<T>(bean)); });
    }
    template <typename T> void PrepareResultTaskOf(std::function<TActionResult(const std::shared_ptr<T> &)> step)
    {
        PrepareResultTask([step](const TBeanPtr &bean) { return step(std::static_pointer_cast<T>(bean)); });
    }
    void SetContinueOnError(bool value) { m_continueOnError = value; }
    // Names the bean of a failed step in the log ("Krok 2 (name): ...", and
    // "name: " before a failed result's text); without it a step is named by
    // its number alone.
    template <typename T> void SetStepNameOf(std::function<QString(const T &)> name)
    {
        m_stepName = [name](const TBean &bean) { return name(static_cast<const T &>(bean)); };
    }
    // Called after the panel was closed (lists reload there).
    void SetAfterCloseHandler(std::function<void()> handler) { m_afterCloseHandler = std::move(handler); }
    // Takes the place of the standard closing.
    void SetCloseOverride(TCloseOverride handler) { m_closeOverride = std::move(handler); }
    void SetCloseCaption(const QString &text);

    // "Wykonaj": the run.
    void SaveBeanBtnClick();
    // "Zamknij": closes the panel; during a run it asks the run to stop after
    // the current bean and closes once the run has ended.
    void CloseBeanBtnClick();

    bool Running() const { return m_running; }
    const TBeanList &TaskBeans() const { return m_taskBeans; }
    QStringList LogLines() const;

    QLabel *LCaption = nullptr;
    QGroupBox *ProgressGB = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPlainTextEdit *FLog = nullptr;
    QPushButton *SaveBeanBtn = nullptr;
    QPushButton *CloseBeanBtn = nullptr;

private:
    void Prepare();
    void Log(const QString &line);
    void ShowProgress(int position);
    bool StopRequested() const;
    // Returns true when the run was stopped.
    bool RunSteps(const TBeanList &beans, const TStepRoutine &step);
    bool RunResultSteps(const TBeanList &beans, const TResultStepRoutine &step);
    void Close(QObject *sender);

    TStepRoutine m_stepRoutine;
    TResultStepRoutine m_resultStepRoutine;
    TBeanList m_taskBeans;
    bool m_continueOnError = false;
    std::function<QString(const TBean &)> m_stepName;
    std::function<void()> m_afterCloseHandler;
    TCloseOverride m_closeOverride;

    bool m_running = false;
    bool m_stopRequested = false;
    bool m_closeAfterRun = false;
};
