// "Ewidencja" › "Sprawozdania" › "Baterie" (369): "Generuj" prints the
// battery report of the chosen voivodship into the preview.
#include "KeoScreenFixture.h"

#include "../communal/PreviewTexts.h"
#include "EvidenceReportFramesUnit.h"
#include "EvidenceReportMenuUnit.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Stores one card with a single battery entry for 2017, opens the reports menu, turns to the
// battery page and prints. The text of the preview is captured and searched for the year, the
// addressee and the mass.
class BatteryReportScreen : public KeoScreenTest
{
};

} // namespace

TEST_F(BatteryReportScreen, GenerujPrintsTheCollectedMassesOfTheVoivodship)
{
    // The card needs the id of its waste code, so it is read from the table by the code's text.
    const int code = int(Number(S(R"(SELECT "id" FROM "wastecode" WHERE "code"='16 06 01*')")));
    Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "deleted") )"
               R"(VALUES (236901, 'B/1', %1, %2, %3, 0))")
                 .arg(Department)
                 .arg(PeriodId(2017))
                 .arg(code),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "given_mass", "car_battery", )"
               R"("battery_from_owner", "connected_type", "deleted") VALUES (236902, 236901, 14, '2017-05-05', )"
               R"(0.25, 0, -1, 0, 0))")});
    QStringList shown;
    // The capture is set up before printing, so that the preview's text ends in shown.
    const auto capture = CapturePreviewTexts(shown);
    StartIn(2017);
    auto *menu = dynamic_cast<TEvidenceReportMenuFrame *>(OpenFromMenu(S("Ewidencja"), S("Sprawozdania")));
    ASSERT_NE(menu, nullptr);
    QTabBar *tabs = menu->MenuPager->tabBar();
    // A tab is not a widget of its own, so the click goes to the middle of its rectangle in the
    // tab bar.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TEvidenceReportMenuFrame::BatteryPage).center());
    auto *battery = dynamic_cast<TBatteryReportFrame *>(menu->MadePageFrame(TEvidenceReportMenuFrame::BatteryPage));
    ASSERT_NE(battery, nullptr);
    QTest::mouseClick(battery->PrintBatteryReportButton, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    // Runs of blanks and line breaks become one blank, so a phrase broken over lines is still
    // found.
    const QString text = shown[0].simplified();
    // The mass stored as 0.25 is printed times 1000 with three decimals, as 250,000.
    for (const QString &expected : {S("za 2017 rok"), S("MARSZAŁEK WOJEWÓDZTWA"), S("250,000")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(battery->PrintBatteryReportButton->isEnabled());
}
