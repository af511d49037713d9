#pragma once

// Panel 56, "Sprawozdania" of the ZSEiE plant: before 2018 the half-year
// reports on collected and on processed equipment, from 2018 the yearly
// report on collecting and processing it; each with its preparing person.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class TZpzseieReportFrame : public TBaseFrame
{
public:
    explicit TZpzseieReportFrame(QWidget *parent = nullptr);

    // One panel: its caption, the half-year choice (none on the yearly
    // panel), the person and "Generuj".
    struct TPanel
    {
        QFrame *Frame = nullptr;
        QLabel *Caption = nullptr;
        QRadioButton *FirstHalf = nullptr;
        QRadioButton *SecondHalf = nullptr;
        QComboBox *Person = nullptr;
        QPushButton *Generate = nullptr;
        TPersonList Persons;
    };
    enum { kCollected, kProcessed, kYearly };
    std::array<TPanel, 3> Panels;

    void ResetFrame() override;
    void GenerateClick(int panel);
};
