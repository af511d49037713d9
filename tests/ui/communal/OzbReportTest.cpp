// The liquid-waste page of the report menu (298): what it hands to the print
// routines of the quarterly report and of its attachment.
#include "CommunalScreenFixture.h"

#include "BeanEditUnit.h"
#include "BeansDictionaries.h"
#include "CommunalReportMenuUnit.h"
#include "OzbReportUnit.h"
#include "PrintReportUnit.h"
#include "ReportEngine.h"
#include "ReportParameterUnit.h"
#include "ReportPreview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Checks what the liquid-waste page passes on by putting recorders in place of the quarterly
// report and its attachment. A test starts a year, opens the page through OpenPage, makes its
// choices and presses a print button; refusals show up as messages, accepted prints as lines in
// printed. The year decides which of two button groups for the basis of the count is visible. The
// last test restores the real report routine and reads the first page of its preview.
class OzbReport : public CommunalScreenTest
{
protected:
    void SetUp() override
    {
        CommunalScreenTest::SetUp();
        m_ozb = PrintRoutines().Ozb;
        m_ookz = PrintRoutines().OOKZ;
        // Records quarter, commune, basis and person, with 0 for a missing commune, so a line such
        // as "ozb 2 2791 2 950201" shows all four choices at once.
        PrintRoutines().Ozb = [this](TOzbReportParameter &p, IReportHost &) {
            printed << S("ozb %1 %2 %3 %4")
                           .arg(p.Quarter)
                           .arg(p.CommuneInfo ? p.CommuneInfo->Id : 0)
                           .arg(p.ContractCountType)
                           .arg(p.PersonId);
        };
        PrintRoutines().OOKZ = [this](TOOKZReportParameter &p, IReportHost &) {
            printed << S("ookz %1 %2 %3").arg(p.PeriodPart).arg(p.Keo).arg(p.CommuneInfo ? p.CommuneInfo->Id : 0);
        };
    }
    // Both recorders point to this fixture and must be replaced before it goes away, whatever a
    // test did to the routines in between.
    void TearDown() override
    {
        PrintRoutines().Ozb = m_ozb;
        PrintRoutines().OOKZ = m_ookz;
        CommunalScreenTest::TearDown();
    }
    // The page is a tab of the report menu, so the tab at index 2 is selected before its frame is
    // asked for. The result is null if the menu did not open or the frame is of another type.
    TOzbReportFrame *OpenPage()
    {
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Sprawozdania")));
        if (!menu)
            return nullptr;
        menu->MenuPager->setCurrentIndex(2);
        return dynamic_cast<TOzbReportFrame *>(menu->MadePageFrame(2));
    }

    QStringList printed;
    TPrintRoutine<TOzbReportParameter> m_ozb;

private:
    TPrintRoutine<TOOKZReportParameter> m_ookz;
};

TEST_F(OzbReport, TheQuarterCommuneBasisAndPersonGoToThePrintRoutines)
{
    // A person of the department besides the company's: none is chosen at first.
    Execute({S(R"(INSERT INTO "person" ("id", "department_id", "name", "surname", "deleted") VALUES )"
               R"((950201, 200003, 'Jan', 'Kowal', 0))")});
    StartIn(2018);
    TOzbReportFrame *page = OpenPage();
    ASSERT_NE(page, nullptr);
    // isVisibleTo tells whether the box would show inside the page, without depending on the
    // page's own window being visible.
    EXPECT_FALSE(RadioGroupBox(page->FContractCount2)->isVisibleTo(page));
    EXPECT_TRUE(RadioGroupBox(page->FContractCount2017)->isVisibleTo(page));

    page->PrintOZBButton->click();
    EXPECT_EQ(LastMessage(), S("Nie wybrałeś gminy"));
    page->PrintOZBZButton->click();
    EXPECT_EQ(LastMessage(), S("Nie wybrałeś gminy"));
    ChooseInCombo(page->CommunalComboBox2, S("Swarzędz (miejsko-wiejska)"));
    // Button ids count from 0: id 1 prints as the second quarter in the preview test, so id 2 is
    // the third.
    page->QuarterRadioGroup2->button(2)->click();
    // The attachment needs no person.
    page->PrintOZBZButton->click();
    page->PrintOZBButton->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać osobę sporządzającą sprawozdanie"));
    page->FContractCount2017->button(2)->click();
    ChooseInCombo(page->FReportPersonOZB, S("Jan Kowal"));
    page->PrintOZBButton->click();
    // The attachment comes first because it was accepted first. The report's click without a
    // person left no line, so there are two lines for five clicks.
    EXPECT_EQ(printed, (QStringList{S("ookz 2 0 2791"), S("ozb 2 2791 2 950201")}));
    EXPECT_TRUE(page->PrintOZBButton->isEnabled());
}

// Up to 2016 the basis of the count is the commune's own default.
TEST_F(OzbReport, In2016TheBasisFollowsTheChosenCommune)
{
    // Stores 1 as the commune's basis. The page starts with button 0, so the move to 1 can come
    // from nothing but choosing the commune.
    Execute(
        {S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
           R"("period_id", "ozb_calculate_properties", "deleted") VALUES (950202, 7, 443, 2791, 200003, 107, 1, 0))")});
    StartIn(2016);
    TOzbReportFrame *page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(RadioGroupBox(page->FContractCount2)->isVisibleTo(page));
    EXPECT_FALSE(RadioGroupBox(page->FContractCount2017)->isVisibleTo(page));
    EXPECT_EQ(page->FContractCount2->checkedId(), 0);
    ChooseInCombo(page->CommunalComboBox2, S("Swarzędz (miejsko-wiejska)"));
    EXPECT_EQ(page->FContractCount2->checkedId(), 1);
    // The company's only person is chosen.
    page->PrintOZBButton->click();
    ASSERT_EQ(printed.size(), 1);
    // Quarter 0 is the untouched first button, and basis 1 is the commune's. Person 200011 was not
    // picked by the test, unlike in 2018, where a second person made a choice necessary.
    EXPECT_EQ(printed[0], S("ozb 0 2791 1 200011"));
}

// "Generuj" previews the quarterly report itself.
TEST_F(OzbReport, GeneratePreviewsTheReport)
{
    StartIn(2018);
    // Replaces the recorder from SetUp, so the click runs the real report.
    PrintRoutines().Ozb = m_ozb;
    QStringList shown;
    ReportPreviewHook = [&shown](TReport &report) { shown << report.Prepared().PageText(0); };
    // A shared_ptr runs its deleter even for a null pointer, so the hook is cleared however the
    // test ends, a failed ASSERT included. Being declared after shown, it acts before that list is
    // destroyed.
    const std::shared_ptr<void> restore(nullptr, [](void *) { ReportPreviewHook = nullptr; });
    TOzbReportFrame *page = OpenPage();
    ASSERT_NE(page, nullptr);
    ChooseInCombo(page->CommunalComboBox2, S("Swarzędz (miejsko-wiejska)"));
    page->QuarterRadioGroup2->button(1)->click();
    // Takes the first person offered by the page itself, so the test does not depend on a name.
    ChooseInCombo(page->FReportPersonOZB, page->FReportPersonOZB->itemText(0));
    page->PrintOZBButton->click();
    ASSERT_EQ(shown.size(), 1) << LastMessage().toStdString();
    // Button id 1 has to appear as "II KWARTAŁ"; the section headings show that the body of the
    // report was laid out as well.
    for (const QString &expected : {S("ZA II KWARTAŁ 2018 ROKU"), S("I. DANE PODMIOTU"), S("III. LICZBA WŁAŚCICIELI")})
        EXPECT_TRUE(shown[0].contains(expected)) << expected.toStdString() << "\n" << shown[0].toStdString();
}

} // namespace
