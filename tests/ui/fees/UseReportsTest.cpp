// "Raport..." of the vehicle and boiler fuel-use lists: the date range typed
// in the print options reaches the use report as typed dates.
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

class UseReports : public FeeScreenTest
{
protected:
    void TearDown() override
    {
        PrintRoutines().MobileUse = m_mobile;
        PrintRoutines().CauldronUse = m_cauldron;
        OnPrintDateRange() = nullptr;
        FeeScreenTest::TearDown();
    }
    void StartRecording()
    {
        StartIn(2025);
        m_mobile = PrintRoutines().MobileUse;
        m_cauldron = PrintRoutines().CauldronUse;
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
    }
    // "Raport..." of the list on the menu's tab, the end typed, "Drukuj...".
    void PrintFrom(const QString &menuButton, const QString &endTyped)
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), menuButton));
        ASSERT_NE(menu, nullptr);
        ClickTab(menu->MenuPager, S("Zużycie paliwa"));
        TBaseFrame *list = menu->MadePageFrame(menu->MenuPager->currentIndex());
        ASSERT_NE(list, nullptr);
        auto *button = list->findChild<QPushButton *>(S("PrintBtn"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), S("Raport..."));
        QTest::mouseClick(button, Qt::LeftButton);
        auto *dialog = TopFrameAs<TPrintFuelFrame>();
        ASSERT_NE(dialog, nullptr);
        QApplication::setActiveWindow(dialog->window());
        QTest::mouseClick(dialog->DateTo, Qt::LeftButton, {}, QPoint(8, dialog->DateTo->height() / 2));
        dialog->DateTo->setCurrentSectionIndex(0);
        QTest::keyClicks(dialog->DateTo, endTyped);
        QTest::mouseClick(dialog->PrintBtn, Qt::LeftButton);
        QApplication::processEvents();
    }

    QStringList printed;

private:
    TPrintRoutine<TMobileUseReportParameter> m_mobile;
    TPrintRoutine<TCauldronUseReportParameter> m_cauldron;
};

TEST_F(UseReports, EachListPrintsItsUseReportForTheTypedRange)
{
    StartRecording();
    PrintFrom(S("Pojazdy"), S("30062025"));
    PrintFrom(S("Kotły (ryczałt)"), S("30092025"));
    EXPECT_EQ(printed, (QStringList{S("pojazdy 2025-01-01-2025-06-30"), S("kotły 2025-01-01-2025-09-30")}));
}

} // namespace
