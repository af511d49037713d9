#pragma once

// Child panel 80, "Opcje wydruku" of a local KEZSEiE card: the date range,
// the monthly sums of the waste produced, the equipment kinds (from 2015)
// and the preparing person of the card printout.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// The card to print, set by the card editor before it opens panel 80.
int &KezseiePrintCardId();

class TPrintKezseieFrame : public TBaseFrame
{
public:
    explicit TPrintKezseieFrame(QWidget *parent = nullptr);

    QLabel *CaptionLabel = nullptr;
    QPushButton *IconCloseBtn = nullptr;
    QCheckBox *DateCheckBox = nullptr;
    QDateEdit *FDateFrom = nullptr;
    QDateEdit *FDateTo = nullptr;
    QCheckBox *MonthSum = nullptr;
    QCheckBox *PrintKinds = nullptr;
    QCheckBox *PrintPersonCB = nullptr;
    QComboBox *FPrintPerson = nullptr;
    QPushButton *PrintKezseieButton = nullptr;
    QPushButton *CancelButton = nullptr;

    void ResetFrame() override;
    // "Od:": ticked, both dates are the user's; unticked, 1 January to 31
    // December of the period's year.
    void DateCheckBoxClick();
    void PrintPersonCBClick();
    void PrintKezseieButtonClick();

private:
    void PlaceRows(bool withKinds);
    TPersonList m_persons;
};
