/*
 * Supplies what the statistics pages share: the ids of the working company and department, a date
 * range bar and the company or department switch. The ids are read from the working context on
 * each call, so they follow a change there. The bar and the switch connect no signals; that is
 * left to the code that creates them.
 */
#include "StatsPageUnit.h"

#include "BeansCompanies.h"
#include "ComboUtils.h"
#include "DataUnit.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Gives 0 when no company is current. StatsScope isn't read here or in ScopeDepartment, so both
// ids come back whichever scope is set.
int TStatsPageFrame::ScopeCompany() const
{
    const TWorkingContext &context = WorkingContext();
    return context.CurrentCompany ? context.CurrentCompany->Id : 0;
}

int TStatsPageFrame::ScopeDepartment() const
{
    const TWorkingContext &context = WorkingContext();
    return context.CurrentDepartment ? context.CurrentDepartment->Id : 0;
}

TStatsDateFilter::TStatsDateFilter(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Filtr"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("Data od:"), this));
    DateFrom = new QDateEdit(this);
    DateFrom->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateFrom->setObjectName(QStringLiteral("StatsDateFrom"));
    DateFrom->setCalendarPopup(true);
    layout->addWidget(DateFrom);
    layout->addWidget(new QLabel(QStringLiteral("do:"), this));
    DateTo = new QDateEdit(this);
    DateTo->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTo->setObjectName(QStringLiteral("StatsDateTo"));
    DateTo->setCalendarPopup(true);
    layout->addWidget(DateTo);
    ApplyButton = new QPushButton(QStringLiteral("Zastosuj"), this);
    ApplyButton->setObjectName(QStringLiteral("StatsDateFilterButton"));
    layout->addWidget(ApplyButton);
    layout->addStretch();
}

// The constructor leaves the pickers without the period's limits, so call this before their dates
// are used for a load.
void TStatsDateFilter::Reset()
{
    LimitPickerToPeriod(DateFrom, 1);
    LimitPickerToPeriod(DateTo, 2);
}

QWidget *NewStatsScopeSwitch(QWidget *parent, QButtonGroup *group, QRadioButton *&company, QRadioButton *&department)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("FStatsType"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 0);
    company = new QRadioButton(QStringLiteral("Firma"), box);
    department = new QRadioButton(QStringLiteral("Oddział"), box);
    // The ids equal the StatsScope values. Neither button is checked here, and until one is, the
    // group's checkedId() is -1.
    group->addButton(company, 0);
    group->addButton(department, 1);
    layout->addWidget(company);
    layout->addWidget(department);
    layout->addStretch();
    return box;
}
