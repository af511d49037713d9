/*
 * Builds a small panel around one list of periods and turns a confirmed pick into a routine that
 * runs after the panel is closed. ResetFrame fills the list; SaveElementClick checks the pick,
 * asks ChoiceComplete, gets the routine from TakeChoice and closes. An item's index in the combo
 * box is also its index in m_periods, so periods that can't be chosen are hidden rather than left
 * out.
 */
#include "CopyFromPeriodFrame.h"

#include "BeanEditUnit.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>

TCopyFromPeriodFrame::TCopyFromPeriodFrame(const QString &copied, int height, QWidget *parent)
    : TBaseFrame(parent), m_copied(copied)
{
    resize(330, height);
    CaptionLabel = NewPanelCaption(MainPanel, QStringLiteral("Kopiowanie z innego okresu"));
    CaptionLabel->setGeometry(20, 16, 260, 28);
    IconCloseBtn = NewPanelCloseIcon(MainPanel, 330);
    auto *label = new QLabel(QStringLiteral("Rok"), MainPanel);
    SetTag(label, 1);
    label->setGeometry(20, 66, 65, 26);
    PeriodComboBox = new QComboBox(MainPanel);
    PeriodComboBox->setObjectName(QStringLiteral("PeriodComboBox"));
    PeriodComboBox->setGeometry(90, 64, 210, 28);
    // The view must be a QListView: ResetFrame and SaveElementClick cast to it without a check to
    // reach its hidden-row flags.
    PeriodComboBox->setView(new QListView(PeriodComboBox));
    SaveElement = new QPushButton(QStringLiteral("Kopiuj"), MainPanel);
    CancelElement = new QPushButton(QStringLiteral("Anuluj"), MainPanel);
    for (QPushButton *button : {SaveElement, CancelElement}) {
        SetTag(button, 1);
        button->resize(80, 30);
    }
    SaveElement->move(120, height - 50);
    CancelElement->move(210, height - 50);
    connect(PeriodComboBox, &QComboBox::activated, this, &TCopyFromPeriodFrame::PeriodComboBoxItemSelectionChanged);
    connect(SaveElement, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveElementClick(); }); });
    connect(CancelElement, &QPushButton::clicked, this, [this] { CancelElementClick(); });
    connect(IconCloseBtn, &QPushButton::clicked, this, [this] {
        Modified = false;
        CancelElementClick();
    });
}

void TCopyFromPeriodFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    PeriodComboBox->clear();
    m_periods = CachedPeriodList();
    const TPeriodPtr &current = WorkingContext().CurrentPeriod;
    auto *view = static_cast<QListView *>(PeriodComboBox->view());
    for (int i = 0; i < int(m_periods.size()); ++i) {
        const TPeriod &period = *m_periods[std::size_t(i)];
        PeriodComboBox->addItem(period.period_name.text());
        // The current period is no source.
        view->setRowHidden(i, !OffersPeriod(period) || (current && period.Id == current->Id));
    }
    // Adding the first item to an empty combo box makes it current, even if its row is hidden.
    // Clearing that here forces a deliberate pick before "Kopiuj" goes on.
    PeriodComboBox->setCurrentIndex(-1);
    FitComboDropDownHeight(PeriodComboBox);
}

void TCopyFromPeriodFrame::PeriodComboBoxItemSelectionChanged(int index)
{
    if (index < 0 || index >= int(m_periods.size()))
        return;
    PeriodComboBox->setCurrentIndex(index);
    PeriodPicked(m_periods[std::size_t(index)]);
}

void TCopyFromPeriodFrame::SaveElementClick()
{
    const int index = PeriodComboBox->currentIndex();
    const auto *view = static_cast<QListView *>(PeriodComboBox->view());
    // Hiding a row only removes it from the drop-down; it can still be the current index, so a
    // hidden one is refused just like no pick.
    if (index < 0 || index >= int(m_periods.size()) || view->isRowHidden(index)) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać rok, z którego mają być skopiowane ") + m_copied);
        return;
    }
    if (!ChoiceComplete())
        return;
    // The choice is taken while the panel is still open and the routine kept in a local, so
    // nothing after the close reads the frame's members.
    const std::function<void()> routine = TakeChoice(m_periods[std::size_t(index)]);
    MainServices().CloseChildFrame();
    if (routine)
        routine();
}

void TCopyFromPeriodFrame::CancelElementClick()
{
    MainServices().CloseChildFrame();
}
