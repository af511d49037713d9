#pragma once

// Child panel 154, "Opcje wydruku" of a vehicle register card: the date
// range and the monthly sums of the KEP card printout.

#include "BaseFrameUnit.h"

#include <utility>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

// The card to print, set by the card editor before it opens panel 154.
int &KepPrintCardId();

// The row "Od: [date] do [date]" and the buttons "Drukuj..." and "Anuluj" (at that
// height; "Anuluj" closes the panel) of a card's print options.
struct TPrintDateRangeRow
{
    QCheckBox *check = nullptr;
    QDateEdit *from = nullptr;
    QDateEdit *to = nullptr;
};
TPrintDateRangeRow NewPrintDateRangeRow(QWidget *panel, int top = 50);
std::pair<QPushButton *, QPushButton *> NewPrintOptionsButtons(QWidget *panel, int top);

class TPrintKepFrame : public TBaseFrame
{
public:
    explicit TPrintKepFrame(QWidget *parent = nullptr);

    QLabel *CaptionLabel = nullptr;
    QCheckBox *DateCheckBox = nullptr;
    QDateEdit *FDateFrom = nullptr;
    QDateEdit *FDateTo = nullptr;
    QCheckBox *FCarMonthly = nullptr;
    QCheckBox *FProducedMonthly = nullptr;
    QPushButton *PrintKepButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void ResetFrame() override;
    // "Od:": ticked, both dates are the user's within the card's year (the
    // end up to 31 January of the next one); unticked, the whole year.
    void DateCheckBoxClick();
    void PrintKepButtonClick();
};
