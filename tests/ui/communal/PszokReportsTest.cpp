// The collection point's reports (299): a new one of the chosen commune opens
// the editor of its year's form, filled from the collection point's cards.
#include "CommunalScreenFixture.h"

#include "CommunalReportEditUnit.h"
#include "CommunalReportMenuUnit.h"
#include "PrintReportUnit.h"
#include "PszokReportListUnit.h"
#include "ReportParameterUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Makes collection point reports from a seeded card and checks which form the year opens, what is
// stored and which print routine is called. A test seeds the card for its year, starts in that
// year, opens the list from the menu, picks the commune in a small frame and lands in the editor.
// The print routines are entries in a shared table; the tests swap them for lambdas that record
// the call, and must put the old ones back because the lambdas refer to local variables. Printing
// comes after saving, as an unsaved report is refused.
class PszokReports : public CommunalScreenTest
{
protected:
    TPszokReportListFrame *OpenList()
    {
        // Null comes back when the menu frame did not open or its page 1 holds another kind of
        // frame, so the callers assert the result.
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Sprawozdania")));
        if (!menu)
            return nullptr;
        menu->MenuPager->setCurrentIndex(1);
        return dynamic_cast<TPszokReportListFrame *>(menu->MadePageFrame(1));
    }
    // A collection point card of paper with 2.5 Mg received on that day.
    void PaperReceivedOn(const QString &day, int period)
    {
        // The code's id is looked up, and MIN makes the select yield a single row. Both ids are
        // fixed, so a test can call this once. The day has to lie in the period passed with it, as
        // nothing here derives one from the other.
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                   R"("communal", "communal_keo_type", "commune_id", "is_ex", "deleted") SELECT 950402, )"
                   R"('PSZOK-1', 200003, %1, MIN("id"), -1, 1, 2791, 0, 0 FROM "wastecode" )"
                   R"(WHERE "code" = '20 01 01')")
                     .arg(period),
                 S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "connected_type", )"
                   R"("community_mass", "commune_type", "commune_kind", "deleted") VALUES (950403, 950402, 10, )"
                   R"('%1 12:00:00', 0, 2.5, 0, 0, 0))")
                     .arg(day)});
    }
    static QStringList PageCaptions(const QTabWidget &pager)
    {
        // Hidden pages are skipped, so a position in this list may differ from the pager's index
        // and must not be used to switch pages.
        QStringList captions;
        for (int page = 0; page < pager.count(); ++page)
            if (pager.isTabVisible(page))
                captions << pager.tabText(page);
        return captions;
    }
};

TEST_F(PszokReports, A2017ReportOpensThe2016FormAndA2018OneThe2018Form)
{
    // A collection point card of paper in 2017, when the department serves Swarzędz.
    PaperReceivedOn(S("2017-05-10"), PeriodId(2017));
    // Three outcomes can be told apart: -1 if the routine was never called, 0 if it was called
    // without a report, and the report's id if all went well.
    int printedId = -1;
    const auto saved = PrintRoutines().Pszok16;
    PrintRoutines().Pszok16 = [&printedId](TPszok16ReportParameter &p, IReportHost &) {
        printedId = p.CommunalReport ? p.CommunalReport->Id : 0;
    };
    StartIn(2017);
    TPszokReportListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Lista sprawozdań"));
    list->AddBeanBtn->click();
    auto *scope = TopFrameAs<TPszokReportAddFrame>();
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->FCommune->currentText(), S("Swarzędz (miejsko-wiejska)"));
    scope->NextBtn->click();
    auto *editor = TopFrameAs<TPszokReportFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Bean()->report_type, 1);
    // Version 0 goes with the form opened for 2017; the same steps in 2018 give version 1 and
    // another editor class.
    EXPECT_EQ(editor->Bean()->report_version, 0);
    // Six pages here against five in the 2018 form, which has no page for waste handed over from
    // the warehouse and numbers the rest accordingly.
    EXPECT_EQ(PageCaptions(*editor->Pager),
              QStringList({S("1. Dane z\newidencji"), S("2. Gospoda-\nrowanie"), S("3. Przekazane\nz magazynu"),
                           S("4. Pozostałości\nz sortowania"), S("5. Wysortowane\ndo recyklingu"),
                           S("6. Parametry\nraportu")}));
    ASSERT_EQ(Rows(editor->EvidenceGrid), 1);
    // The 2.5 Mg of the seeded card, shown with four decimals and a comma.
    EXPECT_EQ(Cell(editor->EvidenceGrid, 0, 2), S("2,5000"));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "communal_report" WHERE "report_type"=1 AND "period_id"=108 )"
                              R"(AND "deleted"=0)")),
              S("1"));
    // Nothing was handed over: only the company's person was needed.
    editor->PrintReportBtn->click();
    EXPECT_GT(printedId, 0);
    // Put back before the test ends: the lambda holds a reference to printedId, which would dangle
    // for a later caller.
    PrintRoutines().Pszok16 = saved;
    form->Navigator().CloseChildFrame();
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 1);

    // The first form is taken down before the application starts in another year. The list and the
    // scope frame are fetched again afterwards; their old pointers belong to the previous run.
    form.reset();
    StartIn(2018);
    list = OpenList();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    scope = TopFrameAs<TPszokReportAddFrame>();
    ASSERT_NE(scope, nullptr);
    scope->NextBtn->click();
    auto *editor2018 = TopFrameAs<TPszokReport2018Frame>();
    ASSERT_NE(editor2018, nullptr);
    EXPECT_EQ(editor2018->Bean()->report_version, 1);
    EXPECT_EQ(PageCaptions(*editor2018->Pager),
              QStringList({S("1. Dane z\newidencji"), S("2. Gospoda-\nrowanie"), S("3. Pozostałości\nz sortowania"),
                           S("4. Wysortowane\ndo recyklingu"), S("5. Parametry\nraportu")}));
}

// A report of 2018 made in the list, its parameters typed in, stored,
// printed through the 2018 form's routine and opened again from the list.
TEST_F(PszokReports, The2018FormStoresItsParametersAndPrintsThroughItsOwnRoutine)
{
    PaperReceivedOn(S("2018-05-10"), PeriodId(2018));
    int printed16 = 0;
    int printedId = -1;
    const auto saved16 = PrintRoutines().Pszok16;
    const auto saved18 = PrintRoutines().Pszok18;
    // Both routines take the same parameter type, so a call to the wrong one would compile and
    // run. Counting calls of the 2016 routine, expected to stay at 0, is what shows the mix-up.
    PrintRoutines().Pszok16 = [&printed16](TPszok16ReportParameter &, IReportHost &) { ++printed16; };
    PrintRoutines().Pszok18 = [&printedId](TPszok16ReportParameter &p, IReportHost &) {
        printedId = p.CommunalReport ? p.CommunalReport->Id : 0;
    };
    StartIn(2018);
    TPszokReportListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *scope = TopFrameAs<TPszokReportAddFrame>();
    ASSERT_NE(scope, nullptr);
    scope->NextBtn->click();
    auto *editor = TopFrameAs<TPszokReport2018Frame>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(Rows(editor->EvidenceGrid), 1);
    EXPECT_EQ(Cell(editor->EvidenceGrid, 0, 2), S("2,5000"));

    // The page is looked up by its caption, because the same page has another position in the
    // other form.
    editor->Pager->setCurrentIndex(editor->PageIndex(S("5. Parametry\nraportu")));
    ASSERT_NE(editor->FShowCollectors, nullptr);
    EXPECT_TRUE(editor->FShowCollectors->isVisibleTo(editor));
    EXPECT_FALSE(editor->FShowCollectors->isChecked());
    // The company's only person is preset.
    const QString person = editor->FReportPerson->currentText();
    EXPECT_FALSE(person.isEmpty());
    // Not stored yet: no printing.
    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zapisać sprawozdanie"));
    // Dated within the period (its first day, as today lies outside it); the
    // day after, typed on the date's first section.
    EXPECT_EQ(editor->FDate->minimumDate(), QDate(2018, 1, 1));
    EXPECT_EQ(editor->FDate->maximumDate(), QDate(2023, 12, 31));
    const QDate preset = DateEditValue(editor->FDate);
    EXPECT_EQ(editor->FDate->text(), S("01.01.2018"));
    EXPECT_EQ(editor->TitleLabel->text(), S("Swarzędz (miejsko-wiejska)"));
    editor->FDate->setFocus();
    // Home moves to the date's first section, the day, and Up adds one to the current section:
    // 01.01.2018 becomes 02.01.2018. With the month current it would become 01.02.2018.
    QTest::keyClick(editor->FDate, Qt::Key_Home);
    QTest::keyClick(editor->FDate, Qt::Key_Up);
    const QDate typed = DateEditValue(editor->FDate);
    EXPECT_EQ(typed, preset.addDays(1));
    EXPECT_EQ(editor->FDate->text(), S("02.01.2018"));
    QTest::keyClick(editor->FShowCollectors, Qt::Key_Space);
    EXPECT_TRUE(editor->FShowCollectors->isChecked());
    editor->SaveBeanBtn->click();
    // Reads version, collectors flag, date, commune kind and number of evidence rows in one text.
    // The person is a condition rather than a field: a report stored without one yields no row,
    // and the comparison fails.
    const QString stored = S(R"(SELECT "report_version" || '|' || "show_collectors" || '|' || )"
                             R"(CAST("date" AS DATE) || '|' || "commune_kind" || '|' || )"
                             R"((SELECT COUNT(*) FROM "communal_report_evidence" e WHERE )"
                             R"(e."communal_report_id"=r."id") FROM "communal_report" r WHERE "report_type"=1 AND )"
                             R"("period_id"=%1 AND "deleted"=0 AND "person_id" IS NOT NULL)")
                               .arg(PeriodId(2018));
    // For the date typed above this is 1|-1|2018-01-02|2|1: the ticked box is stored as -1 and the
    // one seeded card gives one evidence row.
    EXPECT_EQ(CommittedText(stored), S("1|-1|%1|2|1").arg(typed.toString(Qt::ISODate)));
    EXPECT_FALSE(editor->HasChanges());
    editor->PrintReportBtn->click();
    EXPECT_GT(printedId, 0);
    EXPECT_EQ(printed16, 0);
    PrintRoutines().Pszok16 = saved16;
    PrintRoutines().Pszok18 = saved18;

    // Opened again from the list: the stored parameters, no change to save.
    form->Navigator().CloseChildFrame();
    ASSERT_EQ(list->BeanGrid->Model->ShownCount(), 1);
    list->BeanGridClickCell(1, 1);
    list->EditBeanBtn->click();
    editor = TopFrameAs<TPszokReport2018Frame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FShowCollectors->isChecked());
    EXPECT_EQ(DateEditValue(editor->FDate), typed);
    EXPECT_EQ(editor->FReportPerson->currentText(), person);
    // Filling the widgets from the stored report must not count as a change by the user.
    EXPECT_FALSE(editor->HasChanges());
    // Unticked again: a change that asks to be saved before printing.
    QTest::keyClick(editor->FShowCollectors, Qt::Key_Space);
    EXPECT_TRUE(editor->HasChanges());
    editor->SaveBeanBtn->click();
    // The unticked box is stored as 0, so a save has to write a cleared box as well as a set one.
    EXPECT_EQ(CommittedText(S(R"(SELECT "show_collectors" FROM "communal_report" WHERE "report_type"=1 AND )"
                              R"("period_id"=%1 AND "deleted"=0)")
                                .arg(PeriodId(2018))),
              S("0"));
}

} // namespace
