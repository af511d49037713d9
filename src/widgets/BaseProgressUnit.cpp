/*
 * Runs a prepared step once for each bean of a list on a child panel, moving a bar and writing a
 * log. A caller sets the beans and prepares either a plain step or a result step; preparing one
 * drops the other. SaveBeanBtnClick then runs the loop, and between beans ShowProgress lets events
 * through, so a click on the close button can ask for a stop. The flags m_running, m_stopRequested
 * and m_closeAfterRun link that click to the loop, and the panel closes only after the loop has
 * returned.
 */
#include "BaseProgressUnit.h"

#include "AppErrors.h"
#include "MainServicesUnit.h"
#include "MainThreadPump.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

QPushButton *NewButton(const QString &caption, QWidget *parent, int left)
{
    auto *button = new QPushButton(caption, parent);
    SetTag(button, 1);
    button->setGeometry(left, 354, 80, 30);
    return button;
}

} // namespace

TBaseProgressFrame::TBaseProgressFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(460, 400);
    LCaption = new QLabel(MainPanel);
    LCaption->setObjectName(QStringLiteral("LCaption"));
    SetTag(LCaption, 6);
    LCaption->setGeometry(10, 10, 440, 30);
    LCaption->setAlignment(Qt::AlignCenter);

    ProgressGB = new QGroupBox(QStringLiteral("Postęp operacji"), MainPanel);
    ProgressGB->setObjectName(QStringLiteral("ProgressGB"));
    ProgressGB->setGeometry(30, 80, 400, 73);
    ProgressBar = new QProgressBar(ProgressGB);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(20, 36, 360, 17);
    ProgressBar->setAlignment(Qt::AlignCenter);

    FLog = new QPlainTextEdit(MainPanel);
    FLog->setObjectName(QStringLiteral("FLog"));
    FLog->setGeometry(30, 176, 400, 161);
    FLog->setReadOnly(true);
    FLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    FLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    SaveBeanBtn = NewButton(QStringLiteral("Wykonaj"), MainPanel, 250);
    SaveBeanBtn->setObjectName(QStringLiteral("SaveBeanBtn"));
    CloseBeanBtn = NewButton(QStringLiteral("Zamknij"), MainPanel, 350);
    CloseBeanBtn->setObjectName(QStringLiteral("CloseBeanBtn"));
    connect(SaveBeanBtn, &QPushButton::clicked, this, [this] { SaveBeanBtnClick(); });
    connect(CloseBeanBtn, &QPushButton::clicked, this, [this] { CloseBeanBtnClick(); });
    // Gives the bar its starting range and text, so it has to come after ProgressBar is created.
    SetTaskBeans(TBeanList());
}

void TBaseProgressFrame::SetHeaderText(const QString &text)
{
    LCaption->setText(text);
}

void TBaseProgressFrame::SetTaskBeans(TBeanList beans)
{
    m_taskBeans = std::move(beans);
    const int count = int(m_taskBeans.size());
    // A range of 0..0 would make the bar a busy indicator.
    ProgressBar->setRange(0, std::max(count, 1));
    ProgressBar->setValue(0);
    // Qt replaces %v with the current value: after the second of five beans the bar reads "2/5".
    // An empty list reads "0/0", although the range is 0..1.
    ProgressBar->setFormat(QStringLiteral("%v/") + QString::number(count));
}

// Throws before anything is touched, so a refused call leaves the running task's log and handlers
// as they were. The bean list is not changed here, which lets a caller set it before preparing the
// step.
void TBaseProgressFrame::Prepare()
{
    // Another screen may not take the panel over while a run goes on.
    if (m_running)
        throw EAppError(TMainThreadPump::BusyText());
    FLog->clear();
    m_stepName = nullptr;
    m_afterCloseHandler = nullptr;
    m_closeOverride = nullptr;
    SaveBeanBtn->setEnabled(true);
    CloseBeanBtn->setText(QStringLiteral("Zamknij"));
}

void TBaseProgressFrame::PrepareTask(TStepRoutine step)
{
    Prepare();
    m_stepRoutine = std::move(step);
    m_resultStepRoutine = nullptr;
}

void TBaseProgressFrame::PrepareResultTask(TResultStepRoutine step)
{
    Prepare();
    m_resultStepRoutine = std::move(step);
    m_stepRoutine = nullptr;
}

void TBaseProgressFrame::SetCloseCaption(const QString &text)
{
    CloseBeanBtn->setText(text);
}

// Splitting an empty text would give one empty line, so an empty log is answered with an empty
// list.
QStringList TBaseProgressFrame::LogLines() const
{
    const QString text = FLog->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TBaseProgressFrame::Log(const QString &line)
{
    FLog->appendPlainText(line);
}

void TBaseProgressFrame::ShowProgress(int position)
{
    ProgressBar->setValue(position);
    TMainThreadPump::ProcessEvents();
}

// A stop can come from this panel's close button or from the main thread pump.
bool TBaseProgressFrame::StopRequested() const
{
    return m_stopRequested || TMainThreadPump::StopRequested();
}

// Beans are numbered from 1 in the log. When a failure ends the run, the bar stays at the bean
// before it: a failure at bean 3 leaves it at 2. A stop request is looked at after each bean, so
// the current step is finished first.
bool TBaseProgressFrame::RunSteps(const TBeanList &beans, const TStepRoutine &step)
{
    int n = 0;
    for (const TBeanPtr &bean : beans) {
        ++n;
        if (!step(bean)) {
            const QString name = m_stepName ? QStringLiteral(" (") + m_stepName(*bean) + QLatin1Char(')') : QString();
            Log(QStringLiteral("Krok ") + QString::number(n) + name + QStringLiteral(": wystąpił błąd"));
            if (!m_continueOnError) {
                Log(QStringLiteral("Zadanie zostało przerwane"));
                return true;
            }
        }
        ShowProgress(n);
        if (StopRequested()) {
            Log(QStringLiteral("Zadanie zostało przerwane"));
            return true;
        }
    }
    return false;
}

bool TBaseProgressFrame::RunResultSteps(const TBeanList &beans, const TResultStepRoutine &step)
{
    int failures = 0;
    int processed = 0;
    for (const TBeanPtr &bean : beans) {
        const TActionResult result = step(bean);
        ++processed;
        if (!result.Success) {
            ++failures;
            if (m_stepName)
                Log(m_stepName(*bean) + QStringLiteral(": ") +
                    (result.Message.isEmpty() ? QStringLiteral("wystąpił błąd") : result.Message));
            else if (!result.Message.isEmpty())
                Log(result.Message);
            // Even with m_continueOnError set, the eleventh failure ends the run.
            if (!m_continueOnError || failures > 10) {
                Log(QStringLiteral("Zadanie zostało przerwane"));
                return true;
            }
        } else if (!result.Info.isEmpty()) {
            // A successful step is logged only if it has something to say.
            Log(result.Info);
        }
        ShowProgress(processed);
        if (StopRequested()) {
            Log(QStringLiteral("Zadanie zostało przerwane"));
            return true;
        }
    }
    return false;
}

void TBaseProgressFrame::SaveBeanBtnClick()
{
    if (m_running)
        return;
    // Prepare enables the button again, so one preparation allows one run.
    SaveBeanBtn->setEnabled(false);
    // The run keeps its own list and step: nothing the caller or another
    // screen does meanwhile changes what is processed.
    const TBeanList beans = m_taskBeans;
    const TStepRoutine step = m_stepRoutine;
    const TResultStepRoutine resultStep = m_resultStepRoutine;

    m_running = true;
    m_stopRequested = false;
    m_closeAfterRun = false;
    bool stopped = false;
    {
        // Clears m_running even when a step throws; otherwise Prepare would refuse every later
        // task and the close button would only ask for a stop. As it is declared before longRun,
        // it is destroyed after it.
        struct TRunEnd
        {
            TBaseProgressFrame &frame;
            ~TRunEnd() { frame.m_running = false; }
        } runEnd{*this};
        TLongRun longRun;
        if (step)
            stopped = RunSteps(beans, step);
        else if (resultStep)
            stopped = RunResultSteps(beans, resultStep);
    }
    if (!stopped)
        Log(QStringLiteral("Zadanie zostało zakończone"));
    // "Zamknij" pressed during the run closes only now, so the lists that
    // reload after closing never change under a running step.
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        Close(CloseBeanBtn);
    }
}

// During a run this only sets the flags and returns to the loop that is still on the stack.
// SaveBeanBtnClick does the closing afterwards.
void TBaseProgressFrame::CloseBeanBtnClick()
{
    if (m_running) {
        m_stopRequested = true;
        m_closeAfterRun = true;
        return;
    }
    Close(CloseBeanBtn);
}

// An override replaces everything below, including the after-close handler. Otherwise the handler
// runs after CloseChildFrame, when the panel has already been asked to go.
void TBaseProgressFrame::Close(QObject *sender)
{
    if (m_closeOverride) {
        m_closeOverride(sender);
        return;
    }
    MainServices().CloseChildFrame();
    if (m_afterCloseHandler)
        m_afterCloseHandler();
}
