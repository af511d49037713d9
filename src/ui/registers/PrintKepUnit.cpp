#include "PrintKepUnit.h"

#include "BeanEditUnit.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "KepRules.h"
#include "MainServicesUnit.h"
#include "PrintKeoUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace {

int KepPrintYear()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : QDate::currentDate().year();
}

} // namespace

int &KepPrintCardId()
{
    static int id = 0;
    return id;
}

TPrintKepFrame::TPrintKepFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(470, 190);
    CaptionLabel = NewPrintOptionsCaption(MainPanel);
    DateCheckBox = new QCheckBox(QStringLiteral("Od:"), MainPanel);
    DateCheckBox->setGeometry(20, 52, 50, 24);
    FDateFrom = new QDateEdit(MainPanel);
    FDateFrom->move(72, 50);
    auto *to = new QLabel(QStringLiteral("do"), MainPanel);
    to->setGeometry(192, 52, 30, 24);
    FDateTo = new QDateEdit(MainPanel);
    FDateTo->move(224, 50);
    for (QDateEdit *date : {FDateFrom, FDateTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        date->resize(110, 26);
    }
    FCarMonthly = new QCheckBox(QStringLiteral("Sumuj przyjęte pojazdy wg miesiąca"), MainPanel);
    FCarMonthly->setGeometry(20, 84, 430, 24);
    FProducedMonthly = new QCheckBox(QStringLiteral("Sumuj wytworzone odpady wg miesiąca"), MainPanel);
    FProducedMonthly->setGeometry(20, 110, 430, 24);
    PrintKepButton = new QPushButton(QStringLiteral("Drukuj..."), MainPanel);
    CancelButton = new QPushButton(QStringLiteral("Anuluj"), MainPanel);
    for (QPushButton *button : {PrintKepButton, CancelButton}) {
        SetTag(button, 1);
        button->resize(80, 30);
    }
    PrintKepButton->move(280, 148);
    CancelButton->move(370, 148);
    connect(DateCheckBox, &QCheckBox::clicked, this, [this] { DateCheckBoxClick(); });
    connect(PrintKepButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintKepButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

void TPrintKepFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const auto [first, last] = KepWholeYearRange(KepPrintYear());
    FDateFrom->setDateRange(first, QDate(first.year(), 12, 31));
    FDateFrom->setDate(first);
    FDateTo->setDateRange(first, last);
    FDateTo->setDate(last);
    DateCheckBoxClick();
    PrintKepButton->setEnabled(true);
}

void TPrintKepFrame::DateCheckBoxClick()
{
    const bool own = DateCheckBox->isChecked();
    FDateFrom->setEnabled(own);
    FDateTo->setEnabled(own);
    if (own)
        return;
    const auto [first, last] = KepWholeYearRange(KepPrintYear());
    FDateFrom->setDate(first);
    FDateTo->setDate(last);
}

void TPrintKepFrame::PrintKepButtonClick()
{
    PrintKepButton->setEnabled(false);
    TKepReportParameter parameter;
    parameter.KepId = KepPrintCardId();
    parameter.DateFrom = FDateFrom->date().startOfDay();
    parameter.DateTo = FDateTo->date().startOfDay();
    parameter.CarMonthly = FCarMonthly->isChecked();
    parameter.ProducedMonthly = FProducedMonthly->isChecked();
    try {
        RunKepReport(parameter);
    } catch (...) {
        PrintKepButton->setEnabled(true);
        throw;
    }
    PrintKepButton->setEnabled(true);
    MainServices().CloseChildFrame();
}
