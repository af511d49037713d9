#include "MoveFeePlaceUnit.h"

#include "BeanEditUnit.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyle>

TPeriodPtr &FeeCopySourcePeriod()
{
    static TPeriodPtr period;
    return period;
}

int &CopySourceSemester()
{
    static int semester = -1;
    return semester;
}

std::function<void()> &OnCopyConfirmed()
{
    static std::function<void()> routine;
    return routine;
}

TMoveFeePlaceFrame::TMoveFeePlaceFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(330, 210);
    LCaption = new QLabel(QStringLiteral("Kopiowanie z innego okresu"), MainPanel);
    QFont font = LCaption->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    LCaption->setFont(font);
    LCaption->setGeometry(20, 16, 260, 28);
    IconCloseBtn = new QPushButton(MainPanel);
    SetTag(IconCloseBtn, 2);
    IconCloseBtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    IconCloseBtn->setFlat(true);
    IconCloseBtn->setGeometry(330 - 37, 5, 32, 32);
    auto *label = new QLabel(QStringLiteral("Rok"), MainPanel);
    SetTag(label, 1);
    label->setGeometry(20, 66, 65, 26);
    PeriodComboBox = new QComboBox(MainPanel);
    PeriodComboBox->setObjectName(QStringLiteral("PeriodComboBox"));
    PeriodComboBox->setGeometry(90, 64, 210, 28);
    PeriodComboBox->setView(new QListView(PeriodComboBox));
    LSemester = new QLabel(QStringLiteral("Półrocze"), MainPanel);
    SetTag(LSemester, 1);
    LSemester->setGeometry(20, 106, 65, 26);
    SemesterComboBox = new QComboBox(MainPanel);
    SemesterComboBox->setObjectName(QStringLiteral("SemesterComboBox"));
    SemesterComboBox->setGeometry(90, 104, 210, 28);
    SemesterComboBox->addItems({QStringLiteral("I  półrocze"), QStringLiteral("II półrocze")});
    SaveElement = new QPushButton(QStringLiteral("Kopiuj"), MainPanel);
    CancelElement = new QPushButton(QStringLiteral("Anuluj"), MainPanel);
    for (QPushButton *button : {SaveElement, CancelElement}) {
        SetTag(button, 1);
        button->resize(80, 30);
    }
    SaveElement->move(120, 160);
    CancelElement->move(210, 160);
    connect(PeriodComboBox, &QComboBox::activated, this, &TMoveFeePlaceFrame::PeriodComboBoxItemSelectionChanged);
    connect(SaveElement, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveElementClick(); }); });
    connect(CancelElement, &QPushButton::clicked, this, [this] { CancelElementClick(); });
    connect(IconCloseBtn, &QPushButton::clicked, this, [this] {
        Modified = false;
        CancelElementClick();
    });
}

void TMoveFeePlaceFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    FeeCopySourcePeriod() = nullptr;
    CopySourceSemester() = -1;
    PeriodComboBox->clear();
    SemesterComboBox->setCurrentIndex(-1);
    SemesterComboBox->hide();
    LSemester->hide();
    m_periods = CachedPeriodList();
    const TPeriodPtr &current = WorkingContext().CurrentPeriod;
    auto *view = static_cast<QListView *>(PeriodComboBox->view());
    for (int i = 0; i < int(m_periods.size()); ++i) {
        const TPeriod &period = *m_periods[std::size_t(i)];
        PeriodComboBox->addItem(period.period_name.text());
        view->setRowHidden(i, !IsPeriodYearInRange(period) || (current && period.Id == current->Id));
    }
    PeriodComboBox->setCurrentIndex(-1);
    FitComboDropDownHeight(PeriodComboBox);
    FitComboDropDownHeight(SemesterComboBox);
}

void TMoveFeePlaceFrame::PeriodComboBoxItemSelectionChanged(int index)
{
    if (index < 0 || index >= int(m_periods.size()))
        return;
    FeeCopySourcePeriod() = m_periods[std::size_t(index)];
    // Only the years kept by half-years ask for one.
    const bool halves = PeriodReportScheme(*FeeCopySourcePeriod()) == 0;
    SemesterComboBox->setVisible(halves);
    LSemester->setVisible(halves);
    SemesterComboBox->setCurrentIndex(-1);
}

void TMoveFeePlaceFrame::SaveElementClick()
{
    const int index = PeriodComboBox->currentIndex();
    const auto *view = static_cast<QListView *>(PeriodComboBox->view());
    if (index < 0 || index >= int(m_periods.size()) || view->isRowHidden(index)) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać rok, z którego mają być skopiowane instalacje"));
        return;
    }
    const bool halves = SemesterComboBox->isVisibleTo(this);
    if (halves && SemesterComboBox->currentIndex() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać półrocze, z którego mają być skopiowane instalacje"));
        return;
    }
    FeeCopySourcePeriod() = m_periods[std::size_t(index)];
    CopySourceSemester() = halves ? SemesterComboBox->currentIndex() : 0;
    MainServices().CloseChildFrame();
    if (const std::function<void()> routine = OnCopyConfirmed())
        routine();
}

void TMoveFeePlaceFrame::CancelElementClick()
{
    MainServices().CloseChildFrame();
}
