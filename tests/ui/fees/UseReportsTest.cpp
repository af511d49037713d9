// "Raport..." of the vehicle and boiler fuel-use lists and of the wastewater
// discharges: the date range typed in the print options reaches the use
// report as typed dates.
#include "FeeScreenFixture.h"

#include "CauldronFuelUsedUnit.h"
#include "FeeMenuUnits.h"
#include "MobileFuelUsedUnit.h"
#include "PrintFuelUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>

namespace {

// Drives the fuel-use and discharge lists from the menu and checks which date range their reports
// receive. StartRecording saves the three print routines and puts in lambdas that add one line
// each to printed; PrintFrom then walks from the menu through the list and the print dialog, and
// the test compares the collected lines. The routines are shared by the whole program, so TearDown
// writes the saved ones back, which requires StartRecording to have run first.
class UseReports : public FeeScreenTest
{
protected:
    void TearDown() override
    {
        // The recording lambdas hold this, so they must be gone before the fixture is destroyed
        // and another test prints.
        PrintRoutines().MobileUse = m_mobile;
        PrintRoutines().CauldronUse = m_cauldron;
        PrintRoutines().SludgeUse = m_sludge;
        OnPrintDateRange() = nullptr;
        FeeScreenTest::TearDown();
    }
    void StartRecording()
    {
        // PrintFrom types no start date, so the expected 2025-01-01 is the dialog's own start for
        // this year.
        StartIn(2025);
        // Saved before the assignments below, or TearDown would put the lambdas back instead of
        // the real routines.
        m_mobile = PrintRoutines().MobileUse;
        m_cauldron = PrintRoutines().CauldronUse;
        m_sludge = PrintRoutines().SludgeUse;
        PrintRoutines().MobileUse = [this](TMobileUseReportParameter &parameter, IReportHost &) {
            printed << S("pojazdy %1-%2")
                           .arg(parameter.DateFrom.date().toString(Qt::ISODate),
                                parameter.DateTo.date().toString(Qt::ISODate));
        };
        PrintRoutines().CauldronUse = [this](TCauldronUseReportParameter &parameter, IReportHost &) {
            printed << S("kotły %1-%2")
                           .arg(parameter.DateFrom.date().toString(Qt::ISODate),
                                parameter.DateTo.date().toString(Qt::ISODate));
        };
        PrintRoutines().SludgeUse = [this](TSludgeUseReportParameter &parameter, IReportHost &) {
            printed << S("ścieki %1-%2")
                           .arg(parameter.DateFrom.date().toString(Qt::ISODate),
                                parameter.DateTo.date().toString(Qt::ISODate));
        };
    }
    // "Raport..." of the list on the menu's tab, the end typed, "Drukuj...":
    // clicked, or with the keys (the button reached, Space).
    void PrintFrom(const QString &section, const QString &menuButton, const QString &tab, const QString &endTyped,
                   bool keys = false)
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(section, menuButton));
        ASSERT_NE(menu, nullptr);
        ClickTab(menu->MenuPager, tab);
        // The tab has to be clicked first, because the frame is looked up by the pager's current
        // index.
        TBaseFrame *list = menu->MadePageFrame(menu->MenuPager->currentIndex());
        ASSERT_NE(list, nullptr);
        auto *button = list->findChild<QPushButton *>(S("PrintBtn"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), S("Raport..."));
        EXPECT_TRUE(button->isVisible());
        const auto press = [keys](QPushButton *pressed) {
            if (keys) {
                // Keyboard focus takes effect in the active window, so the window is activated
                // before the button gets focus.
                QApplication::setActiveWindow(pressed->window());
                pressed->setFocus(Qt::TabFocusReason);
                QTest::keyClick(pressed, Qt::Key_Space);
            } else {
                QTest::mouseClick(pressed, Qt::LeftButton);
            }
        };
        press(button);
        auto *dialog = TopFrameAs<TPrintFuelFrame>();
        ASSERT_NE(dialog, nullptr);
        QApplication::setActiveWindow(dialog->window());
        // The click near the left edge gives the box focus and section 0 makes typing start at the
        // day: 30062025 fills day 30, month 06 and year 2025.
        QTest::mouseClick(dialog->DateTo, Qt::LeftButton, {}, QPoint(8, dialog->DateTo->height() / 2));
        dialog->DateTo->setCurrentSectionIndex(0);
        QTest::keyClicks(dialog->DateTo, endTyped);
        press(dialog->PrintBtn);
        QApplication::processEvents();
    }

    QStringList printed;

private:
    TPrintRoutine<TMobileUseReportParameter> m_mobile;
    TPrintRoutine<TCauldronUseReportParameter> m_cauldron;
    TPrintRoutine<TSludgeUseReportParameter> m_sludge;
};

TEST_F(UseReports, EachListPrintsItsUseReportForTheTypedRange)
{
    StartRecording();
    const QString air = S("Opłaty (powietrze)"), sewage = S("Opłaty (ścieki)");
    PrintFrom(air, S("Pojazdy"), S("Zużycie paliwa"), S("30062025"));
    PrintFrom(air, S("Kotły (ryczałt)"), S("Zużycie paliwa"), S("30092025"));
    PrintFrom(sewage, S("Wprowadzanie ścieków"), S("Ewidencja zrzutu ścieków"), S("31032025"));
    // The discharge list is printed a second time by keyboard, with another end date so that its
    // line can be told apart.
    PrintFrom(sewage, S("Wprowadzanie ścieków"), S("Ewidencja zrzutu ścieków"), S("31122025"), true);
    EXPECT_EQ(printed, (QStringList{S("pojazdy 2025-01-01-2025-06-30"), S("kotły 2025-01-01-2025-09-30"),
                                    S("ścieki 2025-01-01-2025-03-31"), S("ścieki 2025-01-01-2025-12-31")}));
}

} // namespace
