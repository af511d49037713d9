/*
 * Lets the carrier confirm the transport of several receive cards with one common end of receipt.
 * OpenKpokTransport opens the panel and hands it the cards through SetCards, which also presets
 * the pickers and the progress bar. ValidateInput compares the end with every card before anything
 * is sent; SaveBean then confirms the cards one after another and stops at the first failure. The
 * caller's callback runs when the panel is closed, whether or not the run was completed.
 */
#include "BdoKpokTransportUnit.h"

#include "BdoApiKpokBFUnit.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "MainThreadPump.h"
#include "ProgramUtils.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TBdoKpokTransportFrame::TBdoKpokTransportFrame()
{
    SetDirectSave(true);
    // The panel stays open so that the progress can be read, and the standard saved message is
    // cleared because SaveBean reports the outcome itself.
    KeepOpen = true;
    SavedMessage.clear();
    CaptionLabel->setText(QStringLiteral("Potwierdź transport"));
    auto *end = new QWidget(FieldsPanel);
    auto *row = new QHBoxLayout(end);
    row->setContentsMargins(0, 0, 0, 0);
    FTransportDate = new QDateEdit(end);
    FTransportDate->setCalendarPopup(true);
    FTransportDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FTransportTime = new QTimeEdit(end);
    FTransportTime->setDisplayFormat(QStringLiteral("HH:mm"));
    row->addWidget(FTransportDate);
    row->addWidget(FTransportTime);
    row->addStretch();
    AddFieldRow(QStringLiteral("Data i godzina zakończenia odbierania"), end, false);
    auto *group = new QGroupBox(QStringLiteral("Postęp operacji"), FieldsPanel);
    auto *groupLayout = new QVBoxLayout(group);
    ProgressBar = new QProgressBar(group);
    groupLayout->addWidget(ProgressBar);
    FieldsLayout->addRow(group);
    // The list reloads once the panel is closed.
    connect(CloseBeanBtn, &QPushButton::clicked, this, [this] {
        // The callback is empty until SetCards has run, and calling an empty std::function would
        // throw.
        if (m_afterClose)
            m_afterClose();
    });
    resize(460, 240);
}

void TBdoKpokTransportFrame::UpdateButtonCaptions()
{
    SaveBeanBtn->setText(QStringLiteral("Potwierdź transport"));
    SaveBeanBtn->setMinimumWidth(SaveBeanBtn->sizeHint().width() + 16);
    CloseBeanBtn->setText(QStringLiteral("Zamknij"));
}

void TBdoKpokTransportFrame::SetCards(const TBdoKpokList &cards, std::function<void()> afterClose)
{
    Cards = cards;
    m_afterClose = std::move(afterClose);
    const TWorkingContext &context = WorkingContext();
    // The preset lies in the active period if there is one, otherwise it is the current moment.
    const QDateTime now =
        context.CurrentPeriod
            ? DefaultEntryDate(PeriodSpanOf(*context.CurrentPeriod, context.CurrentSemester), false, 0)
            : QDateTime::currentDateTime();
    FTransportDate->setDate(now.date());
    // Seconds are dropped to match the HH:mm picker: 14:35:48 becomes 14:35:00.
    FTransportTime->setTime(QTime(now.time().hour(), now.time().minute()));
    const int count = int(Cards.size());
    // The maximum is at least 1, because a QProgressBar with the range 0 to 0 shows a busy
    // animation.
    ProgressBar->setRange(0, std::max(count, 1));
    ProgressBar->setValue(0);
    // Qt replaces %v with the current value, so two of five cards read "2/5".
    ProgressBar->setFormat(QStringLiteral("%v/") + QString::number(count));
    UpdateButtonCaptions();
    SetSaveButtonStyle(2);
}

QDateTime TBdoKpokTransportFrame::ReceiptEnd() const
{
    return QDateTime(FTransportDate->date(), FTransportTime->time());
}

bool TBdoKpokTransportFrame::ValidateInput()
{
    const QDateTime end = ReceiptEnd();
    // The first card that starts after the chosen end stops the check, and its number is named in
    // the message.
    for (const TBdoKpokPtr &card : Cards)
        if (card->transport_date > end) {
            MainServices().ShowInfo(QStringLiteral("Data zakończenia odbioru musi być późniejsza niż rozpoczęcia: ") +
                                    QString(card->number));
            return false;
        }
    return true;
}

void TBdoKpokTransportFrame::SaveBean()
{
    ProgressBar->setValue(0);
    int done = 0;
    for (const TBdoKpokPtr &card : Cards) {
        if (!BdoApiKpokBFInstance().ConfirmKpokTransport(card, ReceiptEnd()).Success) {
            // The cards before it stay confirmed.
            MainServices().ShowInfo(QStringLiteral("Operacja została przerwana"));
            return;
        }
        // Counted after a success only: if the fourth of five cards fails, the bar stays at 3/5.
        ProgressBar->setValue(++done);
        // The loop holds the main thread, so events are handled between cards to let the bar
        // repaint.
        TMainThreadPump::ProcessEvents();
    }
    MainServices().ShowInfo(QStringLiteral("Operacja zakończona"));
}

void OpenKpokTransport(const TBdoKpokList &cards, std::function<void()> afterClose)
{
    MainServices().OpenChildFrame(fnBdoKpokTransportFrame);
    // The frame is fetched as the top one right after opening. If another frame is on top, the
    // cards and the callback are dropped.
    auto *frame = dynamic_cast<TBdoKpokTransportFrame *>(MainServices().TopFrame());
    if (frame)
        frame->SetCards(cards, std::move(afterClose));
}
