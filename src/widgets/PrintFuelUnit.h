#pragma once

// Child panel 75, "Opcje wydruku": the date range of a use report or an
// invoice register. The opener sets OnPrintDateRange and opens the panel;
// "Drukuj..." closes it and hands the two dates to OnPrintDateRange.

#include "BaseFrameUnit.h"

#include <QDate>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;

std::function<void(const QDate &from, const QDate &to)> &OnPrintDateRange();

class TPrintFuelFrame : public TBaseFrame
{
public:
    explicit TPrintFuelFrame(QWidget *parent = nullptr);
    void InitFrame() override;
    // Both pickers within the period; the whole calendar year of its name.
    void ResetFrame() override;

    void PrintBtnClick();

    QLabel *CaptionLabel = nullptr;
    QDateEdit *DateFrom = nullptr;
    QDateEdit *DateTo = nullptr;
    QPushButton *PrintBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *IconCloseBtn = nullptr;
};
