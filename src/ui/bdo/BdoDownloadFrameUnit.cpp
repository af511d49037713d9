#include "BdoDownloadFrameUnit.h"

#include "DialogCodes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>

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
    auto *log = new QPlainTextEdit(stack);
    log->setReadOnly(true);
    log->hide();
    stackLayout->addWidget(bars);
    stackLayout->addWidget(log);
    stack->setMinimumSize(minimum);
    FieldsLayout->addRow(stack);
    return log;
}
