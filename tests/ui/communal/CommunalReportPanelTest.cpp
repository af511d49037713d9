// The print panel of the communal reports before 2016 (59): its periods by
// year, what it hands to the print routines and the reports it prints.
#include "CommunalScreenFixture.h"

#include "CommunalReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportFrameworkUnit.h"
#include "ReportParameterUnit.h"
#include "ReportPreview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

// Drives the print panel of the years before 2016 through its own buttons and boxes. SetUp puts a
// recorder in place of the shared OOK print routine, so the parameters the panel hands over come
// back as one line of text and no report is made. The second test puts the kept routine back and
// reads the prepared pages through the preview hook. Both tests rest on the two commune rows of
// SetUp, periods 105 and 106 for 2014 and 2015, and TearDown undoes the two global changes.
class CommunalReportPanel : public CommunalScreenTest
{
protected:
    void SetUp() override
    {
        CommunalScreenTest::SetUp();
        // Kept before it is overwritten: TearDown and the second test both need the routine that
        // was there.
        m_ook = PrintRoutines().OOK;
        // The recorder holds this fixture's pointer, so it must be taken out again before the
        // fixture is gone.
        PrintRoutines().OOK = [this](TOOKReportParameter &p, IReportHost &) {
            printed << S("ook %1 %2 %3 %4 %5")
                           .arg(p.PeriodPart)
                           .arg(p.CommuneKind)
                           .arg(p.Recycling)
                           .arg(p.Fee)
                           .arg(p.PersonId);
        };
        // Swarzędz served in 2014 and 2015.
        Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", )"
                   R"("department_id", "period_id", "calculate_recycling", "recycling_type", "recycling_kpg", )"
                   R"("deleted") VALUES (950501, 7, 443, 2791, 200003, 105, -1, 0, 1, 0))"),
                 S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", )"
                   R"("department_id", "period_id", "deleted") VALUES (950502, 7, 443, 2791, 200003, 106, 0))")});
    }
    void TearDown() override
    {
        PrintRoutines().OOK = m_ook;
        // The hook of the second test refers to a local list; cleared here, it cannot outlive that
        // test even when an assertion ends it early.
        ReportPreviewHook = nullptr;
        CommunalScreenTest::TearDown();
    }
    TCommunalReportFrame *OpenPanel()
    {
        return dynamic_cast<TCommunalReportFrame *>(OpenFromMenu(S("Komunalne"), S("Sprawozdania")));
    }
    static QStringList Periods(const TCommunalReportFrame &panel)
    {
        QStringList texts;
        for (QAbstractButton *button : panel.QuarterRadioGroup->buttons())
            texts << button->text();
        return texts;
    }

    // A refused print adds nothing here, so the list also shows which clicks came through.
    QStringList printed;
    TPrintRoutine<TOOKReportParameter> m_ook;
};

TEST_F(CommunalReportPanel, PeriodsByYearAndTheCollectionReportsParameters)
{
    StartIn(2014);
    TCommunalReportFrame *panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Periods(*panel), (QStringList{S("I kwartał"), S("II kwartał"), S("III kwartał"), S("IV kwartał")}));
    // The company's only person is chosen in all three sections.
    for (QComboBox *combo : {panel->FReportPersonOOK, panel->FReportPersonOZB, panel->FReportPersonPszok})
        EXPECT_EQ(combo->currentText(), S("Katarzyna Nowicka"));
    panel->PrintZZButton->click();
    EXPECT_EQ(LastMessage(), S("Nie wybrałeś gminy"));
    // The commune's own settings: recycling on the national plan, towns under 50,000.
    ChooseInCombo(panel->CommunalComboBox, S("Swarzędz (miejsko-wiejska)"));
    EXPECT_TRUE(panel->FRecycling->isChecked());
    panel->QuarterRadioGroup->button(3)->click();
    panel->PrintZZButton->click();
    // Quarter index 3, commune kind 0, recycling on, fee 0.324, person 200011. The whole list is
    // compared, so the click refused for want of a commune must have printed nothing.
    EXPECT_EQ(printed, QStringList{S("ook 3 0 1 0.324 200011")});

    // The old panel goes with the form; the pointer is unusable until OpenPanel sets it again.
    form.reset();
    StartIn(2015);
    panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Periods(*panel).size(), 7);
    ChooseInCombo(panel->CommunalComboBox, S("Swarzędz (miejsko-wiejska)"));
    panel->QuarterRadioGroup->button(6)->click();
    panel->FCommuneKind->button(2)->click();
    panel->PrintZZButton->click();
    // Period index 6 is the last of the seven; recycling is 0 because the row of 2015 leaves the
    // setting out.
    EXPECT_EQ(printed.last(), S("ook 6 2 0 0.468 200011"));

    // Without a person each report is refused with its own text.
    Execute({S(R"(INSERT INTO "person" ("id", "department_id", "name", "surname", "deleted") VALUES )"
               R"((950503, 200003, 'Jan', 'Kowal', 0))")});
    // A new form reads the persons again: with two of them none is chosen by itself.
    form.reset();
    StartIn(2015);
    panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    ChooseInCombo(panel->CommunalComboBox, S("Swarzędz (miejsko-wiejska)"));
    panel->PrintZZButton->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać osobę sporządzającą zestawienie"));
    ChooseInCombo(panel->CommunalComboBox2, S("Swarzędz (miejsko-wiejska)"));
    panel->PrintOZBButton->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać osobę sporządzającą sprawozdanie"));
    panel->PrintPszokButton->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać gminę"));
}

// "Generuj" prints the report computed from the register cards: the
// quarter chosen, the commune's settings; the collection point's report of
// the year after its notice.
TEST_F(CommunalReportPanel, GenerateShowsTheReportsComputedFromTheCards)
{
    PrintRoutines().OOK = m_ook;
    QStringList shown;
    // Page 0 is enough, since the titles checked below stand on it.
    ReportPreviewHook = [&shown](TReport &report) { shown << report.Prepared().PageText(0); };
    StartIn(2014);
    TCommunalReportFrame *panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    ChooseInCombo(panel->CommunalComboBox, S("Swarzędz (miejsko-wiejska)"));
    panel->QuarterRadioGroup->button(2)->click();
    panel->PrintZZButton->click();
    ChooseInCombo(panel->CommunalComboBox4, S("Swarzędz (miejsko-wiejska)"));
    panel->PrintPszokButton->click();
    // Asserted before the list is indexed; a refusal's text is shown if a report is lacking.
    ASSERT_EQ(shown.size(), 2) << LastMessage().toStdString();
    EXPECT_TRUE(shown[0].contains(S("NIERUCHOMOŚCI ZA III KWARTAŁ 2014 ROKU"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].contains(S("KOMUNALNYCH ZA 2014 ROK"))) << shown[1].toStdString();
    EXPECT_TRUE(LastMessage().contains(S("projektu rozporządzenia z dnia 22 lipca 2015")));
}

} // namespace
