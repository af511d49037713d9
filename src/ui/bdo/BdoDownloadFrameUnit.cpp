#include "BdoDownloadFrameUnit.h"

#include "DialogCodes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

void TBdoDownloadFrame::SaveBean()
{
    StopRequested = true;
    Running = false;
    CheckModified();
    EnableInputs(true);
}

int TBdoDownloadFrame::LeaveQuestionKind()
{
    return DialogKindYesCancel;
}

void TBdoDownloadFrame::UpdateButtonCaptions()
{
    // Nothing to save: the run is started by its own button.
    SaveBeanBtn->hide();
    CloseBeanBtn->setText(QStringLiteral("Zamknij"));
}

QProgressBar *TBdoDownloadFrame::NewProgressBar(QWidget *parent, const QString &format)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setFormat(format);
    bar->setValue(0);
    return bar;
}

QPlainTextEdit *TBdoDownloadFrame::AddBarsWithLog(QGroupBox *bars, const QSize &minimum)
{
    auto *stack = new QWidget(FieldsPanel);
    auto *stackLayout = new QStackedLayout(stack);
    stackLayout->setStackingMode(QStackedLayout::StackAll);
    // The run's lines take the bars' place inside the box, under its title
    // (the box reserves the title's room in its contents margins), and above
    // the bars: drawn over the box, they crossed its title and labels.
    auto *holder = new QWidget(stack);
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(bars->contentsMargins());
    auto *log = new QPlainTextEdit(holder);
    log->setReadOnly(true);
    log->hide();
    holderLayout->addWidget(log);
    stackLayout->addWidget(bars);
    stackLayout->addWidget(holder);
    stackLayout->setCurrentWidget(holder);
    stack->setMinimumSize(minimum);
    FieldsLayout->addRow(stack);
    return log;
}
