#pragma once

// Child panel 349, "Kopiowanie z innego okresu": the year whose cards a card
// list copies into the current period. The list sets OnCopyFromPeriod and
// opens the panel; "Kopiuj" closes it, leaves the year in CopySourcePeriod
// and runs OnCopyFromPeriod.

#include "CopyFromPeriodFrame.h"

// The period chosen (nil until one is).
TPeriodPtr &CopySourcePeriod();
std::function<void()> &OnCopyFromPeriod();

class TMoveEvidenceFrame : public TCopyFromPeriodFrame
{
public:
    explicit TMoveEvidenceFrame(QWidget *parent = nullptr);

    void ResetFrame() override;

protected:
    void PeriodPicked(const TPeriodPtr &period) override;
    std::function<void()> TakeChoice(const TPeriodPtr &period) override;
};
