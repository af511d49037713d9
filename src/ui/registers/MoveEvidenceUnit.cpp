/*
 * Keeps the source period and the routine to run in function-local statics, so both outlive the
 * panel; a reset clears the period and leaves the routine in place.
 */
#include "MoveEvidenceUnit.h"

TPeriodPtr &CopySourcePeriod()
{
    static TPeriodPtr period;
    return period;
}

std::function<void()> &OnCopyFromPeriod()
{
    static std::function<void()> routine;
    return routine;
}

TMoveEvidenceFrame::TMoveEvidenceFrame(QWidget *parent) : TCopyFromPeriodFrame(QStringLiteral("karty"), 170, parent) {}

void TMoveEvidenceFrame::ResetFrame()
{
    CopySourcePeriod() = nullptr;
    TCopyFromPeriodFrame::ResetFrame();
}

void TMoveEvidenceFrame::PeriodPicked(const TPeriodPtr &period)
{
    CopySourcePeriod() = period;
}

std::function<void()> TMoveEvidenceFrame::TakeChoice(const TPeriodPtr &period)
{
    CopySourcePeriod() = period;
    // The period is stored first, so the returned routine finds it.
    return OnCopyFromPeriod();
}
