/*
 * A small panel that asks for two dates and passes them to a routine set beforehand by the opener.
 * ResetFrame fills in the limits and a whole year; the print button then closes the panel and runs
 * the routine, while the other two buttons only close it.
 */
#include "PrintFuelUnit.h"

#include "BeanEditUnit.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

// Returns a reference to the one shared routine, which callers assign through. It stays set after
// a print, so each opener has to put its own in place.
std::function<void(const QDate &, const QDate &)> &OnPrintDateRange()
{
    static std::function<void(const QDate &, const QDate &)> routine;
    return routine;
}

TPrintFuelFrame::TPrintFuelFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(330, 200);
    CaptionLabel = NewPanelCaption(MainPanel, QStringLiteral("Opcje wydruku"));
    CaptionLabel->setGeometry(20, 16, 260, 28);
    IconCloseBtn = NewPanelCloseIcon(MainPanel, 330);
    auto *from = new QLabel(QStringLiteral("Od"), MainPanel);
    from->setGeometry(20, 68, 30, 26);
    DateFrom = NewDateEdit(MainPanel, [] {});
    DateFrom->setObjectName(QStringLiteral("DateFrom"));
    DateFrom->setGeometry(55, 66, 110, 28);
    auto *to = new QLabel(QStringLiteral("do"), MainPanel);
    to->setGeometry(175, 68, 30, 26);
    DateTo = NewDateEdit(MainPanel, [] {});
    DateTo->setObjectName(QStringLiteral("DateTo"));
    DateTo->setGeometry(205, 66, 110, 28);
    // Both dates are always given: the lowest one allowed, the period's first
    // day, shows as a date and not as the editors' empty value.
    for (QDateEdit *edit : {DateFrom, DateTo})
        edit->setSpecialValueText(QString());
    PrintBtn = new QPushButton(QStringLiteral("Drukuj..."), MainPanel);
    CancelBtn = new QPushButton(QStringLiteral("Anuluj"), MainPanel);
    for (QPushButton *button : {PrintBtn, CancelBtn}) {
        SetTag(button, 1);
        button->resize(90, 30);
    }
    PrintBtn->move(120, 150);
    CancelBtn->move(220, 150);
    connect(PrintBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { PrintBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
    connect(IconCloseBtn, &QPushButton::clicked, this, [] { MainServices().CloseChildFrame(); });
}

void TPrintFuelFrame::InitFrame()
{
    DateFrom->setFixedHeight(28);
    DateTo->setFixedHeight(28);
}

// The limits are set before the dates, so a date editor keeps the year's ends within them. For a
// period in 2024 the dates asked for are 1 January and 31 December 2024; without a current period
// the computer's current year is used.
void TPrintFuelFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    LimitPickerToPeriod(DateFrom, 1);
    LimitPickerToPeriod(DateTo, 2);
    // the whole calendar year, also of a period kept by half-years
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const int year = period ? PeriodYear(*period) : QDate::currentDate().year();
    DateFrom->setDate(QDate(year, 1, 1));
    DateTo->setDate(QDate(year, 12, 31));
    PrintBtn->setEnabled(true);
}

// The dates are read before the panel closes, so nothing that closing does to the pickers can
// change them. With no routine set, the panel just closes.
void TPrintFuelFrame::PrintBtnClick()
{
    const QDate from = DateFrom->date();
    const QDate to = DateTo->date();
    MainServices().CloseChildFrame();
    // Disabled while the routine runs, so a second click cannot start it again.
    PrintBtn->setEnabled(false);
    // A copy is run, so the routine may assign a new one to OnPrintDateRange without destroying
    // itself in the middle of its call.
    if (const auto routine = OnPrintDateRange())
        routine(from, to);
    PrintBtn->setEnabled(true);
}
