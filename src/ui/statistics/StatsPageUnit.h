#pragma once

#include "BaseFrameUnit.h"

class QDateEdit;
class QPushButton;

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
