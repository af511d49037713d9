#pragma once

// Child panel 209, "Kopiowanie z innego okresu": the year (and half-year of
// a year kept by half-years) whose fee installations a list copies into the
// current period. The list sets OnCopyConfirmed and opens the panel; "Kopiuj"
// closes it, leaves the choice in FeeCopySourcePeriod and CopySourceSemester and
// runs OnCopyConfirmed.

#include "BaseFrameUnit.h"
#include "BeanBase.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

TPeriodPtr &FeeCopySourcePeriod();
int &CopySourceSemester();
std::function<void()> &OnCopyConfirmed();

class TMoveFeePlaceFrame : public TBaseFrame
{
public:
    explicit TMoveFeePlaceFrame(QWidget *parent = nullptr);

    QLabel *LCaption = nullptr;
    QComboBox *PeriodComboBox = nullptr;
    QLabel *LSemester = nullptr;
    QComboBox *SemesterComboBox = nullptr;
    QPushButton *SaveElement = nullptr;
    QPushButton *CancelElement = nullptr;
    QPushButton *IconCloseBtn = nullptr;

    void ResetFrame() override;
    void PeriodComboBoxItemSelectionChanged(int index);
    void SaveElementClick();
    void CancelElementClick();

private:
    TPeriodList m_periods;
};
