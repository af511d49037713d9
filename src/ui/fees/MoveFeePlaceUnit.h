#pragma once

// Child panel 209, "Kopiowanie z innego okresu": the year (and half-year of
// a year kept by half-years) whose fee installations a list copies into the
// current period. The list sets OnCopyConfirmed and opens the panel; "Kopiuj"
// closes it, leaves the choice in FeeCopySourcePeriod and CopySourceSemester and
// runs OnCopyConfirmed.

#include "CopyFromPeriodFrame.h"

TPeriodPtr &FeeCopySourcePeriod();
int &CopySourceSemester();
std::function<void()> &OnCopyConfirmed();

class TMoveFeePlaceFrame : public TCopyFromPeriodFrame
{
public:
    explicit TMoveFeePlaceFrame(QWidget *parent = nullptr);

    QLabel *LSemester = nullptr;
    QComboBox *SemesterComboBox = nullptr;

    void ResetFrame() override;

protected:
    bool OffersPeriod(const TPeriod &period) const override;
    void PeriodPicked(const TPeriodPtr &period) override;
    bool ChoiceComplete() override;
    std::function<void()> TakeChoice(const TPeriodPtr &period) override;
};
