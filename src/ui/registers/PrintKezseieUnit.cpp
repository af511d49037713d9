/*
 * Collects the options for printing one KEZSEiE card and passes them to RunKezseieReport as a
 * single parameter object. The constructor builds the controls once; ResetFrame then adapts them
 * to the working year, which sets the default dates and decides whether the kinds row is shown.
 * Visibility doubles as state: a hidden person combo or kinds box counts as not requested when
 * printing. The card id and the last chosen person are function-level statics that outlast the
 * panel, and the id has to be set before printing because it starts at 0.
 */
#include "PrintKezseieUnit.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "PrintKeoUnit.h"
#include "PrintKepUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace {

// The person chosen last, preselected at the next printout of the run.
TPersonPtr &LastKezseiePerson()
{
    static TPersonPtr person;
    return person;
}

int KezseiePrintYear()
{
    // Without a current period the year falls back to today's, so the dates and the layout can
    // still be worked out.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : QDate::currentDate().year();
}

} // namespace

int &KezseiePrintCardId()
{
    static int id = 0;
    return id;
}

TPrintKezseieFrame::TPrintKezseieFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(470, 228);
    CaptionLabel = NewPrintOptionsCaption(MainPanel);
    IconCloseBtn = NewPanelCloseIcon(MainPanel);
    IconCloseBtn->move(470 - 40, 8);
    const TPrintDateRangeRow dates = NewPrintDateRangeRow(MainPanel);
    DateCheckBox = dates.check;
    FDateFrom = dates.from;
    FDateTo = dates.to;
    FDateFrom->setObjectName(QStringLiteral("FDateFrom"));
    FDateTo->setObjectName(QStringLiteral("FDateTo"));
    MonthSum = new QCheckBox(QStringLiteral("Sumuj wg miesiąca odpady wytworzone"), MainPanel);
    PrintKinds = new QCheckBox(QStringLiteral("Drukuj rodzaje ZSEiE"), MainPanel);
    PrintPersonCB = new QCheckBox(QStringLiteral("Drukuj imię i nazwisko osoby sporządzającej"), MainPanel);
    FPrintPerson = new QComboBox(MainPanel);
    FPrintPerson->setObjectName(QStringLiteral("FPrintPerson"));
    // The pair is assigned by position, print button first and cancel second.
    std::tie(PrintKezseieButton, CancelButton) = NewPrintOptionsButtons(MainPanel, 188);
    PlaceRows(true);
    connect(DateCheckBox, &QCheckBox::clicked, this, [this] { DateCheckBoxClick(); });
    connect(PrintPersonCB, &QCheckBox::clicked, this, [this] { PrintPersonCBClick(); });
    connect(PrintKezseieButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintKezseieButtonClick(); }); });
    connect(IconCloseBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

// With the kinds row the shift is 28, which puts the person box at 140, its combo at 166, the
// buttons at 188 and the height at 228; without it they are 112, 138, 160 and 200.
void TPrintKezseieFrame::PlaceRows(bool withKinds)
{
    // The rows under the kinds box move up by its height before 2015.
    const int shift = withKinds ? 28 : 0;
    MonthSum->setGeometry(20, 84, 430, 24);
    PrintKinds->setGeometry(20, 112, 430, 24);
    PrintKinds->setVisible(withKinds);
    PrintPersonCB->setGeometry(20, 112 + shift, 300, 24);
    FPrintPerson->setGeometry(20, 138 + shift, 300, 26);
    PrintKezseieButton->move(280, 160 + shift);
    CancelButton->move(370, 160 + shift);
    resize(width(), 200 + shift);
}

void TPrintKezseieFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const int year = KezseiePrintYear();
    LimitPickerToPeriod(FDateFrom, 1);
    LimitPickerToPeriod(FDateTo, 2);
    PlaceRows(year >= 2015);
    m_persons = PopulateCompanyPersonCombo(FPrintPerson, LastKezseiePerson().get());
    // A sole person is selected without asking, but only if the remembered one was not found.
    if (FPrintPerson->currentIndex() < 0 && m_persons.size() == 1)
        FPrintPerson->setCurrentIndex(0);
    // Both handlers are called directly because clicked is not emitted for state set by code; they
    // bring the combo's visibility and the dates in line with the boxes.
    PrintPersonCBClick();
    DateCheckBoxClick();
    PrintKezseieButton->setEnabled(true);
}

void TPrintKezseieFrame::DateCheckBoxClick()
{
    const bool own = DateCheckBox->isChecked();
    FDateFrom->setEnabled(own);
    FDateTo->setEnabled(own);
    if (own)
        return;
    const int year = KezseiePrintYear();
    FDateFrom->setDate(QDate(year, 1, 1));
    FDateTo->setDate(QDate(year, 12, 31));
}

void TPrintKezseieFrame::PrintPersonCBClick()
{
    FPrintPerson->setVisible(PrintPersonCB->isChecked());
}

void TPrintKezseieFrame::PrintKezseieButtonClick()
{
    TPersonPtr person;
    // isHidden tells whether the combo itself was hidden; isVisible would also be false whenever a
    // parent is not shown.
    if (!FPrintPerson->isHidden()) {
        person = ComboBean(FPrintPerson, m_persons);
        if (!person) {
            // Returning before the panel is closed lets the user pick a person and press the
            // button again.
            LastKezseiePerson() = nullptr;
            MainServices().ShowInfo(QStringLiteral("Wybierz osobę sporządzającą"));
            return;
        }
        LastKezseiePerson() = person;
    }
    // The controls are still read and the button still used after this call, so closing must leave
    // the frame alive.
    MainServices().CloseChildFrame();
    PrintKezseieButton->setEnabled(false);
    TKeZseieReportParameter parameter;
    parameter.KezseieId = KezseiePrintCardId();
    parameter.Person = person;
    // Both limits are the start of their day: an end of 31 December is passed as 00:00 on that
    // date.
    parameter.DateFrom = FDateFrom->date().startOfDay();
    parameter.DateTo = FDateTo->date().startOfDay();
    parameter.MonthSum = MonthSum->isChecked();
    parameter.PrintKinds = !PrintKinds->isHidden() && PrintKinds->isChecked();
    try {
        RunKezseieReport(parameter);
    } catch (...) {
        // The button is enabled again before the exception goes on to the caller, otherwise a
        // failed report would leave it disabled until the next reset.
        PrintKezseieButton->setEnabled(true);
        throw;
    }
    PrintKezseieButton->setEnabled(true);
}
