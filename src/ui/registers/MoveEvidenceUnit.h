#pragma once

// Child panel 349, "Kopiowanie z innego okresu": the year whose cards a card
// list copies into the current period. The list sets OnCopyFromPeriod and
// opens the panel; "Kopiuj" closes it, leaves the year in CopySourcePeriod
// and runs OnCopyFromPeriod.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// The period chosen (nil until one is).
TPeriodPtr &CopySourcePeriod();
std::function<void()> &OnCopyFromPeriod();

class TMoveEvidenceFrame : public TBaseFrame
{
public:
    explicit TMoveEvidenceFrame(QWidget *parent = nullptr);

    QLabel *CaptionLabel = nullptr;
    QComboBox *PeriodComboBox = nullptr;
    QPushButton *SaveElement = nullptr;
    QPushButton *CancelElement = nullptr;
    QPushButton *IconCloseBtn = nullptr;

    void ResetFrame() override;

    // A pick in the drop-down list.
    void PeriodComboBoxItemSelectionChanged(int index);
    // "Kopiuj".
    void SaveElementClick();
    // "Anuluj" and the close icon: nothing is copied.
    void CancelElementClick();

private:
    // The periods the items stand for, item by item.
    TPeriodList m_periods;
};
