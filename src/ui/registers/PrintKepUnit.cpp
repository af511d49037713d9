/*
 * Collects the date range and the two monthly sums for a KEP card printout and passes them to
 * RunKepReport. The opener puts the card's id into KepPrintCardId, which is read at the print
 * click. ResetFrame and an unticked date box both take the range from KepWholeYearRange, for the
 * current period's year. The date row and button builders create their widgets on the given panel
 * and return them for the frame to keep.
 */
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
    // Without a current period today's year is used, so the date range still has a real year to
    // work from.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : QDate::currentDate().year();
}

} // namespace

int &KepPrintCardId()
{
    static int id = 0;
    return id;
}

// The panel owns the widgets; the caller gets the box and both edits, and still has to connect the
// box.
TPrintDateRangeRow NewPrintDateRangeRow(QWidget *panel, int top)
{
    TPrintDateRangeRow row;
    row.check = new QCheckBox(QStringLiteral("Od:"), panel);
    row.check->setGeometry(20, top + 2, 50, 24);
    row.from = new QDateEdit(panel);
    row.from->move(72, top);
    auto *to = new QLabel(QStringLiteral("do"), panel);
    to->setGeometry(192, top + 2, 30, 24);
    row.to = new QDateEdit(panel);
    row.to->move(224, top);
    for (QDateEdit *date : {row.from, row.to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        date->resize(110, 26);
    }
    return row;
}

std::pair<QPushButton *, QPushButton *> NewPrintOptionsButtons(QWidget *panel, int top)
{
    auto *print = new QPushButton(QStringLiteral("Drukuj..."), panel);
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"), panel);
    for (QPushButton *button : {print, cancel}) {
        SetTag(button, 1);
        button->resize(80, 30);
    }
    // Fixed positions for a panel 470 wide: Cancel ends at 370 + 80 = 450, leaving 20 on the
    // right. Cancel is connected here, the print button by the caller.
    print->move(280, top);
    cancel->move(370, top);
    QObject::connect(cancel, &QPushButton::clicked, panel, [] { MainServices().CloseChildFrame(); });
    return {print, cancel};
}

TPrintKepFrame::TPrintKepFrame(QWidget *parent) : TBaseFrame(parent)
{
    resize(470, 190);
    CaptionLabel = NewPrintOptionsCaption(MainPanel);
    const TPrintDateRangeRow dates = NewPrintDateRangeRow(MainPanel);
    DateCheckBox = dates.check;
    FDateFrom = dates.from;
    FDateTo = dates.to;
    FCarMonthly = new QCheckBox(QStringLiteral("Sumuj przyjęte pojazdy wg miesiąca"), MainPanel);
    FCarMonthly->setGeometry(20, 84, 430, 24);
    FProducedMonthly = new QCheckBox(QStringLiteral("Sumuj wytworzone odpady wg miesiąca"), MainPanel);
    FProducedMonthly->setGeometry(20, 110, 430, 24);
    std::tie(PrintKepButton, CancelButton) = NewPrintOptionsButtons(MainPanel, 148);
    connect(DateCheckBox, &QCheckBox::clicked, this, [this] { DateCheckBoxClick(); });
    connect(PrintKepButton, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { PrintKepButtonClick(); }); });
}

void TPrintKepFrame::ResetFrame()
{
    TBaseFrame::ResetFrame();
    const auto [first, last] = KepWholeYearRange(KepPrintYear());
    // The range is set before the date because QDateEdit holds a date within its current limits:
    // going from 2020 to 2021, a date set first would be cut to the old range. The start date
    // cannot pass 31 December of the first year.
    FDateFrom->setDateRange(first, QDate(first.year(), 12, 31));
    FDateFrom->setDate(first);
    FDateTo->setDateRange(first, last);
    FDateTo->setDate(last);
    // Brings the enabled state of the edits into line with the box, which keeps its tick through a
    // reset.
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
    // Unticking discards the user's dates and restores the full range.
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
        // On failure the button is enabled again and the panel stays open with its options, so the
        // user can retry; only a finished report closes it.
        PrintKepButton->setEnabled(true);
        throw;
    }
    PrintKepButton->setEnabled(true);
    MainServices().CloseChildFrame();
}
