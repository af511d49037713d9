#pragma once

#include "BaseFrameUnit.h"

class QButtonGroup;
class QDateEdit;
class QPushButton;
class QRadioButton;

// A page of a statistics menu: the menu sets the scope before each load
// (0 every live department of the current company, 1 the current department).
class TStatsPageFrame : public TBaseFrame
{
public:
    using TBaseFrame::TBaseFrame;

    quint8 StatsScope = 1;

    // The scope as the data operations take it.
    int ScopeCompany() const;
    int ScopeDepartment() const;
};

// The panel "Filtr" of a statistics page: "Data od:", "do:" and "Zastosuj";
// `Reset` limits both pickers to the working period and shows its whole range.
class TStatsDateFilter : public QWidget
{
public:
    explicit TStatsDateFilter(QWidget *parent);

    QDateEdit *DateFrom = nullptr;
    QDateEdit *DateTo = nullptr;
    QPushButton *ApplyButton = nullptr;

    void Reset();
};

// The "Firma" (id 0) and "Oddział" (id 1) switch of a statistics menu in a
// box of its own ("FStatsType"), its buttons put into `group`.
QWidget *NewStatsScopeSwitch(QWidget *parent, QButtonGroup *group, QRadioButton *&company, QRadioButton *&department);
