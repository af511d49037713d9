/*
 * Shows the state of the weighbridge link and drives its synchronisation by a timer. The
 * constructor builds the footer button and the floating panel but starts nothing; ConnectWeighing
 * picks the access object from the settings, builds m_sync on it and starts the timer. On a tick
 * m_sync runs one step, and it is given this panel as its TWeighingSyncView for reporting and for
 * questions about the main window. Because m_sync is built on a reference to the access object, it
 * is dropped before that object is replaced.
 */
#include "WeighingPanelUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "DataUnit.h"
#include "FloatingPanel.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "WeightDao.h"
#include "WeightListUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Returns a reference to the pointer, so the constructor and destructor can assign through it. The
// slot does not own the panel.
TWeighingPanel *&PanelSlot()
{
    static TWeighingPanel *panel = nullptr;
    return panel;
}

} // namespace

TWeighingPanel *MainWeighingPanel()
{
    return PanelSlot();
}

// The window becomes the QObject parent and so deletes this object; the button belongs to the
// footer and the floating panel is created with the window.
TWeighingPanel::TWeighingPanel(QWidget *window, QFrame *footer, QHBoxLayout *footerRow, int footerIndex)
    : QObject(window), m_window(window)
{
    WeightsButton = new QPushButton(QStringLiteral("Ważenia"), footer);
    WeightsButton->setObjectName(QStringLiteral("WeightsButton"));
    WeightsButton->setToolTip(QStringLiteral("Ważenia"));
    WeightsButton->setFixedHeight(24);
    WeightsButton->setCursor(Qt::PointingHandCursor);
    WeightsButton->setVisible(Settings().WeightKind != 0);
    footerRow->insertWidget(footerIndex, WeightsButton);
    connect(WeightsButton, &QPushButton::clicked, this, [this] { WeightsButtonClick(); });

    WeightsPanel = new TFloatingPanel(window);
    WeightsPanel->setObjectName(QStringLiteral("WeightsPanel"));
    WeightsPanel->resize(380, 300);
    auto *column = new QVBoxLayout(WeightsPanel);
    column->setContentsMargins(6, 2, 6, 6);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Wazenia"), WeightsPanel);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    top->addWidget(title);
    top->addStretch(1);
    auto *close = new QLabel(QStringLiteral("<a href=\"#\">Zamknij</a>"), WeightsPanel);
    close->setObjectName(QStringLiteral("CloseWeightsPanelLabel"));
    // The "#" target leads nowhere; the link is there to emit linkActivated, which hides the
    // panel.
    connect(close, &QLabel::linkActivated, WeightsPanel, &QWidget::hide);
    top->addWidget(close);
    column->addLayout(top);
    KindLabel = new QLabel(WeightsPanel);
    KindLabel->setObjectName(QStringLiteral("WeightDbKindLabel"));
    column->addWidget(KindLabel);
    StatusLabel = new QLabel(WeightsPanel);
    StatusLabel->setObjectName(QStringLiteral("WeightDbStatusLabel"));
    column->addWidget(StatusLabel);
    WeightLog = new QPlainTextEdit(WeightsPanel);
    WeightLog->setObjectName(QStringLiteral("WeightLog"));
    WeightLog->setReadOnly(true);
    column->addWidget(WeightLog, 1);
    WeightsPanel->hide();

    WeightTimer = new QTimer(this);
    WeightTimer->setObjectName(QStringLiteral("WeightTimer"));
    connect(WeightTimer, &QTimer::timeout, this, [this] { WeightTimerTimer(); });
    PanelSlot() = this;
}

TWeighingPanel::~TWeighingPanel()
{
    // Cleared only if the slot still points here, so a panel registered later stays reachable.
    if (PanelSlot() == this)
        PanelSlot() = nullptr;
    m_sync.reset();
    SetWeighbridgeAccess(nullptr);
}

// Resets the timer and the display only; m_sync, the access object and the status label stay as
// they are.
void TWeighingPanel::ResetWeighing()
{
    WeightTimer->stop();
    KindLabel->setText(QStringLiteral("Typ bazy danych: Brak"));
    WeightLog->clear();
    WeightsButton->setVisible(Settings().WeightKind != 0);
}

void TWeighingPanel::ConnectWeighing()
{
    WeightLog->clear();
    const quint8 kind = Settings().WeightKind;
    std::unique_ptr<TWeightDao> dao;
    // Any kind other than 3 or 1 leaves dao empty and the label unchanged; no synchronisation is
    // then made from it.
    if (kind == 3) {
        dao = std::make_unique<TWeightDaoImplGs>();
        KindLabel->setText(QStringLiteral("Typ bazy danych: GS"));
    } else if (kind == 1) {
        dao = std::make_unique<TWeightDaoImplJonkar>();
        KindLabel->setText(QStringLiteral("Typ bazy danych: Jonkar"));
    }
    m_sync.reset();
    SetWeighbridgeAccess(std::move(dao));
    // dao is empty after the move, so the object is fetched again from where it was handed over.
    if (TWeightDao *access = WeighbridgeAccess()) {
        access->BuildConnectionString(Settings());
        m_sync = std::make_unique<TWeighingSync>(*access, *this);
    }
    StartTimer();
}

void TWeighingPanel::SettingsChanged()
{
    // Without a synchronisation there is nothing to renew, and the timer is left untouched.
    TWeightDao *access = WeighbridgeAccess();
    if (!m_sync || !access)
        return;
    access->Disconnect();
    m_sync->SettingsChanged(Settings());
    StartTimer();
}

// Stops first, so a missing synchronisation or an interval of 0 leaves the timer off. Otherwise
// seconds become milliseconds: 30 gives 30000.
void TWeighingPanel::StartTimer()
{
    const int seconds = WeighingSyncIntervalSeconds(Settings().WeightTimerIntervalSecond);
    WeightTimer->stop();
    if (!m_sync || seconds == 0)
        return;
    WeightTimer->setInterval(seconds * 1000);
    WeightTimer->start();
}

void TWeighingPanel::WeightTimerTimer()
{
    WeightTimer->stop();
    if (m_sync) {
        try {
            m_sync->RunStep();
        } catch (const EAppError &error) {
            // A failed write of a step is told in the log; the next step tries again.
            AddWeightStatus(error.Message());
        }
    }
    // Restarted after a logged failure too. The interval counts from the end of the step: a 4
    // second step with a 30 second interval puts ticks about 34 seconds apart.
    StartTimer();
}

void TWeighingPanel::WeightsButtonClick()
{
    if (WeightsPanel->isVisible()) {
        WeightsPanel->hide();
        return;
    }
    // At its initial width of 380, a window of 1000 by 700 puts the panel at 1000 - 380 - 20 = 600
    // and 700 - 336 = 364. In a window 350 wide the sum is -50, which std::max raises to 0.
    WeightsPanel->move(std::max(0, m_window->width() - WeightsPanel->width() - 20),
                       std::max(0, m_window->height() - 336));
    ShowWeightsPanel();
}

int TWeighingPanel::RemoveWeighingsMissingAtScale()
{
    return m_sync ? m_sync->RemoveWeighingsMissingAtScale() : -1;
}

bool TWeighingPanel::CompanyChosen() const
{
    return WorkingContext().CurrentCompany != nullptr;
}

void TWeighingPanel::SetDatabaseStatus(const QString &text)
{
    StatusLabel->setText(text);
}

void TWeighingPanel::AddWeightStatus(const QString &text)
{
    WeightLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(": ") + text);
}

void TWeighingPanel::ShowWeightsPanel()
{
    WeightsPanel->show();
    WeightsPanel->raise();
}

bool TWeighingPanel::WeighingListAlone() const
{
    return MainServices().IsMainPanelAlone(fnWeightListFrame);
}

void TWeighingPanel::ReloadAndSelect(int id)
{
    // The cast gives nullptr when the top frame is not the weighing list, and the call then does
    // nothing.
    if (auto *list = dynamic_cast<TWeightListFrame *>(MainServices().TopFrame()))
        list->ReloadAndSelect(id);
}
