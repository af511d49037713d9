/*
 * Lets the user pick the year, and for some years the half-year, from which fee installations are
 * copied. The choice travels to the opener through three function-local statics reached by
 * reference: the source period, the half-year index and the routine to run. Opening the panel
 * clears the first two, picking a period decides whether a half-year is asked for, and confirming
 * stores both and returns the routine.
 */
#include "MoveFeePlaceUnit.h"

#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "MainServicesUnit.h"

#include <QComboBox>
#include <QLabel>

TPeriodPtr &FeeCopySourcePeriod()
{
    static TPeriodPtr period;
    return period;
}

int &CopySourceSemester()
{
    static int semester = -1;
    return semester;
}

std::function<void()> &OnCopyConfirmed()
{
    static std::function<void()> routine;
    return routine;
}

TMoveFeePlaceFrame::TMoveFeePlaceFrame(QWidget *parent)
    : TCopyFromPeriodFrame(QStringLiteral("instalacje"), 210, parent)
{
    LSemester = new QLabel(QStringLiteral("Półrocze"), MainPanel);
    SetTag(LSemester, 1);
    LSemester->setGeometry(20, 106, 65, 26);
    SemesterComboBox = new QComboBox(MainPanel);
    SemesterComboBox->setObjectName(QStringLiteral("SemesterComboBox"));
    SemesterComboBox->setGeometry(90, 104, 210, 28);
    SemesterComboBox->addItems({QStringLiteral("I  półrocze"), QStringLiteral("II półrocze")});
}

void TMoveFeePlaceFrame::ResetFrame()
{
    // Clears what an earlier copy left, so a stale period or half-year cannot be read as a new
    // choice.
    FeeCopySourcePeriod() = nullptr;
    CopySourceSemester() = -1;
    SemesterComboBox->setCurrentIndex(-1);
    SemesterComboBox->hide();
    LSemester->hide();
    TCopyFromPeriodFrame::ResetFrame();
    FitComboDropDownHeight(SemesterComboBox);
}

bool TMoveFeePlaceFrame::OffersPeriod(const TPeriod &period) const
{
    return IsPeriodYearInRange(period);
}

void TMoveFeePlaceFrame::PeriodPicked(const TPeriodPtr &period)
{
    FeeCopySourcePeriod() = period;
    // Only the years kept by half-years ask for one.
    const bool halves = PeriodReportScheme(*period) == 0;
    SemesterComboBox->setVisible(halves);
    LSemester->setVisible(halves);
    // A half-year picked for another period does not carry over; it must be chosen again.
    SemesterComboBox->setCurrentIndex(-1);
}

bool TMoveFeePlaceFrame::ChoiceComplete()
{
    // isVisibleTo asks whether the box itself was hidden, whatever the state of the windows around
    // this panel.
    if (SemesterComboBox->isVisibleTo(this) && SemesterComboBox->currentIndex() < 0) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać półrocze, z którego mają być skopiowane instalacje"));
        return false;
    }
    return true;
}

std::function<void()> TMoveFeePlaceFrame::TakeChoice(const TPeriodPtr &period)
{
    FeeCopySourcePeriod() = period;
    // Index 0 is the first half-year and 1 the second; a year without half-years also gives 0,
    // never -1.
    CopySourceSemester() = SemesterComboBox->isVisibleTo(this) ? SemesterComboBox->currentIndex() : 0;
    return OnCopyConfirmed();
}
