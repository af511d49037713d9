// The annual communal report from 2020 (557), opened from the report list:
// its pages, the parameters with the demographic factor, the recount from
// the register and "Generuj" through the print routine of the BDO form.
#include "CommunalScreenFixture.h"

#include "BdoCommunalReportElementUnit.h"
#include "BdoCommunalReportSections.h"
#include "BdoCommunalReportUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "CommunalReportSortingUnit.h"
#include "ContrahentListUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "UserInput.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the editor of the annual communal report by mouse and keyboard, then checks what the
// grids and messages show and which rows the database holds. The fixture stores one report with
// two waste lines; a test adds rows of its own first, calls StartIn and then OpenReport, so the
// editor loads them. Edits made on the pages and in the child frames stay in the open editor until
// its own SaveBeanBtn writes them, and Stored reads them back by SQL. Replies to questions are
// queued in `answers` before the click that raises them. The shared print routine is swapped for a
// recorder while a test runs.
class BdoCommunalReport : public CommunalScreenTest
{
protected:
    // The id is the first of a fixed range: SetUp takes 950202 to 950205 for the rows below the
    // report, and the tests take later numbers for theirs. Some queries tell rows made by the
    // program from these by "id" greater than the last fixed one, so a new fixed row must keep
    // clear of those limits.
    static constexpr int Report = 950201;

    void SetUp() override
    {
        CommunalScreenTest::SetUp();
        // The routine is kept before it is replaced, because PrintRoutines() is shared state that
        // the next test would otherwise inherit.
        m_print = PrintRoutines().BdoOOK;
        PrintRoutines().BdoOOK = [this](TOOK16ReportParameter &p, IReportHost &) {
            printed << (p.CommunalReport ? p.CommunalReport->Id : 0);
        };
        // A report of 2021 with contracts with the commune: 12 Mg of 20 03 01
        // of which 5 Mg went to a contractor, and 2 Mg of 20 03 07 that the
        // user managed by hand. The register of 2021 holds nothing of them.
        Execute({S(R"(INSERT INTO "communal_report" ("id", "department_id", "period_id", "commune_info_id", )"
                   R"("semester", "commune_kind", "report_type", "report_version", "zero_report", "contract_kind", )"
                   R"("date", "deleted") VALUES (%1, 200003, %2, 216011, 0, 255, 0, 3, 0, 1, )"
                   R"('2022-01-20 10:00:00', 0))")
                     .arg(Report)
                     .arg(PeriodId(2021)),
                 S(R"(INSERT INTO "communal_report_evidence" ("id", "communal_report_id", "wastecode_id", )"
                   R"("collected_mass", "stored_mass", "construction_mass", "commune_type", "deleted") VALUES )"
                   R"((950202, %1, 4049, 12, 0, 0, 0, 0))")
                     .arg(Report),
                 S(R"(INSERT INTO "communal_report_evidence_elem" ("id", "communal_report_ev_id", "mass", )"
                   R"("from_store_mass", "max_mass", "evidence_kind", "processing_type", "is_org", "dep_move_type", )"
                   R"("deleted") VALUES (950203, 950202, 5, 0, 5, 3, 0, 0, 0, 0))"),
                 S(R"(INSERT INTO "communal_report_evidence" ("id", "communal_report_id", "wastecode_id", )"
                   R"("collected_mass", "stored_mass", "construction_mass", "commune_type", "deleted") VALUES )"
                   R"((950204, %1, %2, 2, 0, 0, 0, 0))")
                     .arg(Report)
                     .arg(Bulky()),
                 S(R"(INSERT INTO "communal_report_element" ("id", "communal_report_id", "wastecode_id", "mass", )"
                   R"("manage_mass", "other_mass", "manage_type", "type", "evidence_kind", "commune_type", )"
                   R"("processing_type", "is_org", "dep_move_type", "deleted") VALUES )"
                   R"((950205, %1, %2, 2, 2, 0, 1, 1, 6, 0, 0, 0, 0, 0))")
                     .arg(Report)
                     .arg(Bulky())});
    }
    void TearDown() override
    {
        // Put back while the fixture still exists: the recorder holds its `this` and would write
        // into a destroyed list if a later test printed through it.
        PrintRoutines().BdoOOK = m_print;
        CommunalScreenTest::TearDown();
    }
    // Looked up by code, whereas 20 03 01 is written as the fixed id 4049 in the statements of
    // SetUp and of the tests.
    int Bulky() { return CommittedText(S(R"(SELECT "id" FROM "wastecode" WHERE "code"='20 03 07')")).toInt(); }
    // Goes the user's way: left menu, the list on the first page of the menu, the row with the
    // report's id, then the edit button. A missing menu, list or row gives nullptr instead of a
    // crash, so callers assert the result before using it.
    TBdoCommunalReportFrame *OpenReport()
    {
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Sprawozdania")));
        auto *list = menu ? dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0)) : nullptr;
        if (!list || !ClickRowOf(*list, Report))
            return nullptr;
        list->EditBeanBtn->click();
        return TopFrameAs<TBdoCommunalReportFrame>();
    }
    // The caption must be the full text of the tab, with its number and line break, for instance
    // "5. Parametry\nraportu". PageIndex turns it into an index, and the click lands in the middle
    // of that tab's rectangle, so the page changes through the tab bar as it does for the user.
    static void ClickTab(TBdoCommunalReportFrame *editor, const QString &caption)
    {
        QTabBar *tabs = editor->Pager->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(editor->PageIndex(caption)).center());
    }
    // Puts the report's id wherever %1 stands, so the query has to contain it. That is why queries
    // that already name a row by its id also compare "communal_report_id" with %1.
    QString Stored(const QString &sql) { return CommittedText(sql.arg(Report)); }
    // A click on the mark of a radio button or check box.
    static void ClickMark(QAbstractButton *button)
    {
        // Eight pixels from the left edge at half height hits the mark itself. The middle of the
        // widget may lie outside the mark and its text when the layout stretches the button, and
        // Qt ignores a click there.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The item whose text holds `part`, picked as the user does.
    static void ChooseContaining(QComboBox *combo, const QString &part)
    {
        // The first match wins, so `part` has to be distinctive enough for the list. The full text
        // of that item is then handed to ChooseInCombo.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).contains(part))
                return ChooseInCombo(combo, combo->itemText(i));
        // Reached only when no item matched. The failure is recorded without stopping the test,
        // and the combo keeps its former choice.
        ADD_FAILURE() << part.toStdString();
    }

    // Ids in the order of printing; an empty list proves that a refused "Generuj" never reached
    // the print routine.
    QList<int> printed;

private:
    // The routine found in SetUp, held for TearDown.
    TPrintRoutine<TOOK16ReportParameter> m_print;
};

TEST_F(BdoCommunalReport, PagesParametersAndTheDemographicFactor)
{
    StartIn(2021);
    TBdoCommunalReportFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    QStringList pages;
    // Captions break over two lines on the tabs; the break is turned into a blank so that all five
    // can be compared as one string, which also checks their order.
    for (int i = 0; i < editor->Pager->count(); ++i)
        pages << editor->Pager->tabText(i).replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_EQ(pages.join(QLatin1Char('|')),
              S("1. Dane z ewidencji|2. Gospoda- rowanie|3. Składowanie pozos- tałości z sortowania|"
                "4. Wysortowane z 20 03 01|5. Parametry raportu"));
    EXPECT_TRUE(editor->TitleLabel->text().endsWith(S("Umowa z gminą "))) << editor->TitleLabel->text().toStdString();
    TBeanGrid *lines = editor->EvidenceList()->BeanGrid;
    // The two lines are 950202 with 20 03 01 and 950204 with 20 03 07, both stored by SetUp.
    ASSERT_EQ(Rows(lines), 2);
    EXPECT_EQ(Cell(lines, 0, 1), S("20 03 01"));
    // 12 collected, 5 handed on: 7 left.
    EXPECT_EQ(Cell(lines, 0, 4), S("5,0000"));
    EXPECT_EQ(Cell(lines, 0, 6), S("7,0000"));

    ClickTab(editor, S("5. Parametry\nraportu"));
    // isVisibleTo asks whether the field would show if the editor did, so the answer concerns the
    // field's own state and that of its parents inside the editor, not the window.
    EXPECT_FALSE(editor->FCitizensCount->isVisibleTo(editor));
    QTest::mouseClick(editor->FCalculateRecycling, Qt::LeftButton, {},
                      QPoint(8, editor->FCalculateRecycling->height() / 2));
    ASSERT_TRUE(editor->FCalculateRecycling->isChecked());
    EXPECT_TRUE(editor->FCitizensCount->isVisibleTo(editor));
    // From 2021 the level needs no share of the national plan.
    EXPECT_FALSE(editor->FRecyclingKpg->isVisibleTo(editor));
    EXPECT_FALSE(editor->FRecyclingFee->isVisibleTo(editor));
    // The parameters are checked before the unsaved state: with the inhabitants of 1995 still
    // empty the message names that field, and only once the figures are typed does the same button
    // ask for the report to be saved.
    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("należy podać liczbę mieszkańców w 1995 r."));
    Retype(editor->FInhabitantCount, S("1000"));
    Retype(editor->FCitizensCount, S("2500"));
    Retype(editor->FVillagersCount, S("500"));
    // A share above 100 % cannot be typed: its last digit is refused.
    Retype(editor->FMarketShare, S("150"));
    // "1" and "15" are within the limit and 150 is not, so the typed text stops at 15. The same 15
    // is expected in the database after the save.
    EXPECT_DOUBLE_EQ(editor->FMarketShare->value(), 15);
    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zapisać sprawozdanie"));
    // Neither of the two refused clicks got as far as the recorder.
    EXPECT_TRUE(printed.isEmpty());
    editor->SaveBeanBtn->click();
    // 1000 / (2500 + 500) to three decimals; every save makes the report annual.
    EXPECT_EQ(Stored(S(R"(SELECT CAST("demography" * 1000 AS INTEGER) || '|' || "semester" || '|' || )"
                       R"("calculate_recycling" || '|' || CAST("market_share" AS INTEGER) FROM "communal_report" )"
                       R"(WHERE "id"=%1)")),
              S("333|1|-1|15"));
    editor->PrintReportBtn->click();
    // Exactly one entry: the click after the save printed, and the earlier ones left nothing
    // behind.
    EXPECT_EQ(printed, QList<int>{Report});
}

// The register of 2021 holds neither code: 20 03 01 goes with its item, the
// code the user managed by hand stays, and "Zapisz" stores both in one write.
TEST_F(BdoCommunalReport, RecountDropsWhatTheRegisterLostAndKeepsTheUsersOwn)
{
    StartIn(2021);
    TBdoCommunalReportFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->EvidenceList()->RecountBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("W ewidencji nie ma odpadów z okresu sprawozdania: przeliczenie niczego nie dodało."));
    ASSERT_EQ(Rows(editor->EvidenceList()->BeanGrid), 1);
    EXPECT_EQ(Cell(editor->EvidenceList()->BeanGrid, 0, 1), S("20 03 07"));
    editor->PrintReportBtn->click();
    // The recount has changed the open report and not the database, so printing is held back until
    // the save.
    EXPECT_EQ(LastMessage(), S("Należy zapisać sprawozdanie"));
    editor->SaveBeanBtn->click();
    // Deleting sets the flag to -1 and leaves the row in the table. The inner SELECT does the
    // sorting because LIST itself promises no order of its values.
    EXPECT_EQ(Stored(S(R"(SELECT LIST("id" || ':' || "deleted", ' ') FROM (SELECT "id", "deleted" FROM )"
                       R"("communal_report_evidence" WHERE "communal_report_id"=%1 ORDER BY "id"))")),
              S("950202:-1 950204:0"));
    // The element of the kept code must come through the recount and the save with its flag
    // untouched.
    EXPECT_EQ(Stored(S(R"(SELECT "deleted" FROM "communal_report_element" WHERE "id"=950205 AND )"
                       R"("communal_report_id"=%1)")),
              S("0"));
    EXPECT_FALSE(editor->HasChanges());
}

// A zero report shows its parameters only.
TEST_F(BdoCommunalReport, AZeroReportShowsItsParametersOnly)
{
    // The flag is set before the report is opened, since the editor lays out its pages from the
    // stored row. True is -1 here, as in the other flags of these tables.
    Execute({S(R"(UPDATE "communal_report" SET "zero_report"=-1 WHERE "id"=%1)").arg(Report)});
    StartIn(2021);
    TBdoCommunalReportFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    // The four pages are hidden rather than taken out, so the parameters keep index 4 and that
    // page is the current one.
    for (int page = 0; page < 4; ++page)
        EXPECT_FALSE(editor->Pager->isTabVisible(page)) << page;
    EXPECT_EQ(editor->Pager->currentIndex(), 4);
    // Alone on the screen the page loses its "5. ", so the caption used with ClickTab in the other
    // tests does not match here.
    EXPECT_EQ(editor->Pager->tabText(4), S("Parametry\nraportu"));
    EXPECT_FALSE(editor->FPropertyNr->isVisibleTo(editor));
}

} // namespace

namespace {

// The stored and assigned masses of one line: collected 100, stored 10, the
// contractor's 50 and 30 of the own installation with 5 from stock leave 15;
// the report element of the code goes after the question.
TEST_F(BdoCommunalReport, TheLineEditorKeepsTheBalanceAndWithdrawsTheCodesElements)
{
    // The figures are chosen so that each step shows in the balance: 100 collected, a contractor's
    // item of 50, and an item of the own department with mass 0 and 30 from the register. Element
    // 950207 describes the same code on another page, which is what makes the save ask its
    // question.
    Execute({S(R"(UPDATE "communal_report_evidence" SET "collected_mass"=100 WHERE "id"=950202)"),
             S(R"(UPDATE "communal_report_evidence_elem" SET "mass"=50, "max_mass"=60 WHERE "id"=950203)"),
             S(R"(INSERT INTO "communal_report_evidence_elem" ("id", "communal_report_ev_id", "mass", )"
               R"("from_store_mass", "max_mass", "evidence_kind", "department_id", "processing_type", "is_org", )"
               R"("dep_move_type", "deleted") VALUES (950206, 950202, 0, 0, 30, 1, 200003, 0, 0, 0, 0))"),
             S(R"(INSERT INTO "communal_report_element" ("id", "communal_report_id", "wastecode_id", "mass", )"
               R"("manage_mass", "other_mass", "manage_type", "type", "evidence_kind", "commune_type", )"
               R"("department_id", "processing_type", "is_org", "dep_move_type", "deleted") VALUES )"
               R"((950207, %1, 4049, 20, 20, 0, 1, 1, 1, 0, 200003, 0, 0, 0, 0))")
                 .arg(Report)});
    StartIn(2021);
    TBdoCommunalReportFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    ClickRow(editor->EvidenceList()->BeanGrid, 0, true);
    auto *line = TopFrameAs<TBdoCommunalReportEvidenceFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->TitleLabel->text(), S("20 03 01"));
    ASSERT_EQ(Rows(line->EvidenceElementGrid), 2);
    EXPECT_EQ(Cell(line->EvidenceElementGrid, 0, 1), S("Odebrane do kontrahenta"));
    EXPECT_EQ(Cell(line->EvidenceElementGrid, 1, 1), S("Przetworzone"));
    // 100 collected less the contractor's 50; the own item still counts as 0 although the register
    // has 30 for it.
    EXPECT_EQ(line->FBalanceL->text(), S("50,0000"));
    Retype(line->FStoredMass, S("10"));
    // A double click on the register's 30 takes it as the report's mass.
    const QModelIndex registered = line->EvidenceElementGrid->Model->index(1, 6);
    // visualRect answers in coordinates of the viewport, so the clicks below have to be sent to
    // the viewport and not to the view.
    const QPoint at = line->EvidenceElementGrid->View->visualRect(registered).center();
    // A plain click comes first, as it does when a user double-clicks; the double click after it
    // is the one expected to copy the 30 into the mass.
    QTest::mouseClick(line->EvidenceElementGrid->View->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(line->EvidenceElementGrid->View->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(line->MassEdit(1)->value(), 30);
    // Nothing beyond the row's mass comes from stock.
    Retype(line->FromStoreEdit(1), S("50"));
    // The limit is the row's mass of 30: "5" fits, "50" does not, so the second digit is refused
    // and 5 remains.
    EXPECT_EQ(line->FromStoreEdit(1)->value(), 5);
    // What comes from stock was not collected in this period and is not charged: 100 - 10 stored -
    // 50 - (30 - 5) = 15.
    EXPECT_EQ(line->FBalanceL->text(), S("15,0000"));
    // "Nie" keeps the editor open with nothing taken.
    answers << mrNo;
    // The reply is queued before the click because the question is asked and answered while the
    // click is still being handled.
    line->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(),
              S("Zapisanie zmian spowoduje usunięcie informacji o gospodarowaniu tym kodem z pozostałych zakładek"));
    // The same frame must still be on top, not a new one, so the typed masses are there for the
    // second attempt.
    ASSERT_EQ(TopFrameAs<TBdoCommunalReportEvidenceFrame>(), line);
    answers << mrYes;
    line->SaveBeanBtn->click();
    // After "Tak" the line editor closes and the grid of the report shows the new balance, but the
    // database is unchanged until the report's own save below.
    ASSERT_EQ(TopFrameAs<TBdoCommunalReportFrame>(), editor);
    EXPECT_EQ(Cell(editor->EvidenceList()->BeanGrid, 0, 6), S("15,0000"));
    ClickTab(editor, S("2. Gospoda-\nrowanie"));
    ASSERT_NE(editor->ManageFrame(), nullptr);
    // Only element 950205 of 20 03 07 is left; 950207 belonged to the edited code and was
    // withdrawn with the answer.
    EXPECT_EQ(Rows(editor->ManageFrame()->ReportElementGrid), 1);
    editor->SaveBeanBtn->click();
    // Reads stored mass, then mass/from stock of each item in order of id, then the flag of the
    // withdrawn element: 10, the contractor's 50/0, the own 30/5 and -1.
    EXPECT_EQ(Stored(S(R"(SELECT CAST("stored_mass" AS INTEGER) || '|' || (SELECT LIST(CAST("mass" AS INTEGER) )"
                       R"(|| '/' || CAST("from_store_mass" AS INTEGER), ' ') FROM (SELECT "mass", "from_store_mass" )"
                       R"(FROM "communal_report_evidence_elem" WHERE "communal_report_ev_id"=950202 ORDER BY "id")) )"
                       R"(|| '|' || (SELECT "deleted" FROM "communal_report_element" WHERE "id"=950207) FROM )"
                       R"("communal_report_evidence" WHERE "id"=950202 AND "communal_report_id"=%1)")),
              S("10|50/0 30/5|-1"));
}

} // namespace

namespace {

// "Usuń" takes a line only without items; a code outside the list made by
// hand joins the live line of its code (a new one for a deleted line's
// code), with the user's own item: the own department, or the contractor's
// BDO firm and place, whose place must be synchronised.
TEST_F(BdoCommunalReport, HandMadeLinesJoinTheirCodeAndOnlyLinesWithoutItemsAreDeleted)
{
    // The place is tied to its firm by the shared text in "company_id", not by the number in "id".
    // The numbers 950210 and 950211 are what the new item is expected to store.
    Execute({S(R"(INSERT INTO "bdo_company" ("id", "company_id", "name", "deleted") VALUES )"
               R"((950210, '8b2c3d4e-0000-4000-8000-000000000001', 'MPO Poznań', 0))"),
             S(R"(INSERT INTO "bdo_department" ("id", "company_id", "name", "eup_id", "deleted") VALUES )"
               R"((950211, '8b2c3d4e-0000-4000-8000-000000000001', 'Baza Gajowa', )"
               R"('8b2c3d4e-0000-4000-8000-000000000011', 0))")});
    StartIn(2021);
    TBdoCommunalReportFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    TBdoCommunalReportEvidenceListFrame *list = editor->EvidenceList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Rows(list->BeanGrid), 2);
    ClickRow(list->BeanGrid, 0);
    answers << mrYes;
    Click(list->DeleteBeanBtn);
    // Row 0 is 20 03 01 with item 950203, so the line is refused and both lines remain.
    EXPECT_EQ(LastMessage(), S("Należy najpierw usunąć dane o gospodarowaniu dla danego kodu"));
    ASSERT_EQ(Rows(list->BeanGrid), 2);
    ClickRow(list->BeanGrid, 1);
    answers << mrYes;
    Click(list->DeleteBeanBtn);
    // Row 1 is 20 03 07. Its mass is described by an element but it has no item, and items are
    // what the deletion looks at.
    ASSERT_EQ(Rows(list->BeanGrid), 1);

    // Returns the editor of the new item, or nullptr when the chooser or the editor did not come
    // up. It hands the result back instead of asserting, because the ASSERT macros work only in
    // functions that return nothing.
    const auto addCode = [this, list](const QString &code) -> TBdoCommunalReportEvidenceAddFrame * {
        Click(list->AddBeanBtn);
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        if (!chooser)
            return nullptr;
        // The mask puts the blanks between the digits; the filter of the last choice is typed over.
        chooser->WasteCodeFilter->selectAll();
        // Only the digits are typed: "20 03 07" goes in as 200307.
        QTest::keyClicks(chooser->WasteCodeFilter, QString(code).remove(QLatin1Char(' ')));
        Click(chooser->SelectWasteCodeButton);
        return TopFrameAs<TBdoCommunalReportEvidenceAddFrame>();
    };
    // The deleted line's code comes back as a new line, handed to the own department.
    TBdoCommunalReportEvidenceAddFrame *added = addCode(S("20 03 07"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->TitleLabel->text(), S("20 03 07"));
    // Button 1 is the own department as receiver, so the first thing missing on saving is the
    // department, and the mass is asked for only after that.
    added->FReceiverType->button(1)->click();
    Click(added->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać oddział"));
    ChooseInCombo(added->FDepartment, S("Sortownia Swarzędz"));
    Click(added->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy podać masę"));
    Retype(added->FMass, S("3"));
    Click(added->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TBdoCommunalReportFrame>(), editor);
    // The deleted line is not revived: the grid has two lines again, and the second is a new one
    // with 3 Mg handed on.
    ASSERT_EQ(Rows(list->BeanGrid), 2);
    EXPECT_EQ(Cell(list->BeanGrid, 1, 1), S("20 03 07"));
    EXPECT_EQ(Cell(list->BeanGrid, 1, 4), S("3,0000"));

    // 20 03 01 is listed: the contractor's item joins its line.
    added = addCode(S("20 03 01"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->TitleLabel->text(), S("20 03 01"));
    // The mass starts at 0 although the line already has an item of 5: a separate item is being
    // entered, not the existing one changed.
    EXPECT_EQ(added->FMass->value(), 0);
    Click(added->ChooseContrahentBtn);
    auto *contractors = TopFrameAs<TContrahentListFrame>();
    ASSERT_NE(contractors, nullptr);
    ASSERT_TRUE(ClickRowOf(*contractors, 300010));
    Click(contractors->ChoseContrahentBtn);
    ASSERT_EQ(TopFrameAs<TBdoCommunalReportEvidenceAddFrame>(), added);
    Retype(added->FMass, S("2"));
    Click(added->SaveBeanBtn);
    // A contractor alone is not enough; the item needs one of its places, and this is asked for
    // although the mass is already typed.
    EXPECT_EQ(LastMessage(), S("Należy wybrać oddział kontrahenta"));
    ChooseContaining(added->FReceiverContrahentDepartment, S("ZZO Suchy Las"));
    Click(added->SaveBeanBtn);
    // This place has no counterpart in BDO, so there would be nothing to store as
    // "bdo_department_id".
    EXPECT_EQ(LastMessage(), S("Oddział kontrahenta musi być zsynchronizowany z BDO"));
    ChooseContaining(added->FReceiverContrahentDepartment, S("Baza Gajowa"));
    Click(added->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TBdoCommunalReportFrame>(), editor);
    ASSERT_EQ(Rows(list->BeanGrid), 2);
    // The contractor's 5 from SetUp and the 2 just added appear as one sum, because both items
    // hang on the same line.
    EXPECT_EQ(Cell(list->BeanGrid, 0, 4), S("7,0000"));

    Click(editor->SaveBeanBtn);
    EXPECT_FALSE(editor->HasChanges());
    // Each line reads code:deleted:items, and each item kind/mass/department/BDO firm/BDO place,
    // with 0 for an empty reference and "-" for a line without items. 20 03 07 comes twice: the
    // deleted line keeps its row, and the new one holds the 3 Mg for department 200003. Items made
    // by hand have kind 6, the one from SetUp kind 3.
    EXPECT_EQ(
        Stored(S(R"(SELECT LIST(W."code" || ':' || E."deleted" || ':' || COALESCE((SELECT LIST(L."evidence_kind" )"
                 R"(|| '/' || CAST(L."mass" AS INTEGER) || '/' || COALESCE(L."department_id", 0) || '/' || )"
                 R"(COALESCE(L."bdo_company_id", 0) || '/' || COALESCE(L."bdo_department_id", 0), ' ') FROM )"
                 R"((SELECT * FROM "communal_report_evidence_elem" WHERE "communal_report_ev_id"=E."id" )"
                 R"(ORDER BY "id") L), '-'), ' ') FROM (SELECT * FROM "communal_report_evidence" WHERE )"
                 R"("communal_report_id"=%1 ORDER BY "id") E JOIN "wastecode" W ON W."id"=E."wastecode_id")")),
        S("20 03 01:0:3/5/0/0/0 6/2/0/950210/950211 20 03 07:-1:- 20 03 07:0:6/3/200003/0/0"));

    // Opened again, the management names the contractor's BDO firm and place.
    form->Navigator().CloseChildFrame();
    // The first editor was closed, so the pointer is taken anew; `list` and `added` belong to the
    // closed frame and must not be used from here on.
    editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor, S("2. Gospoda-\nrowanie"));
    ASSERT_NE(editor->ManageFrame(), nullptr);
    TBeanGrid *items = editor->ManageFrame()->EvidenceElementGrid;
    QStringList parties;
    // Firm and place of every row are gathered and searched, so the check does not depend on the
    // order of the items.
    for (int row = 0; row < Rows(items); ++row)
        parties << Cell(items, row, 1) + S("/") + Cell(items, row, 2);
    EXPECT_TRUE(parties.contains(S("MPO Poznań/Baza Gajowa"))) << parties.join(S(" ")).toStdString();
}

} // namespace

namespace {

// The own installation's item of 10 Mg of 20 03 01 has 4 Mg described: 6 are
// left, it cannot be dropped, "»" proposes the 6 in the element editor, whose
// checks come in order; with 6 more it leaves the left grid, and "«" on the
// element of 4 brings 4 back.
TEST_F(BdoCommunalReport, TheManagementDescribesWhatTheItemsLeave)
{
    // Element 950207 matches item 950206 in code, kind and department, and is therefore counted
    // against its 10 Mg.
    Execute({S(R"(INSERT INTO "communal_report_evidence_elem" ("id", "communal_report_ev_id", "mass", )"
               R"("from_store_mass", "max_mass", "evidence_kind", "department_id", "processing_type", "is_org", )"
               R"("dep_move_type", "deleted") VALUES (950206, 950202, 10, 0, 10, 1, 200003, 0, 0, 0, 0))"),
             S(R"(INSERT INTO "communal_report_element" ("id", "communal_report_id", "wastecode_id", "mass", )"
               R"("manage_mass", "other_mass", "manage_type", "type", "evidence_kind", "commune_type", )"
               R"("department_id", "processing_type", "is_org", "dep_move_type", "deleted") VALUES )"
               R"((950207, %1, 4049, 4, 0, 0, 1, 1, 1, 0, 200003, 0, 0, 0, 0))")
                 .arg(Report)});
    StartIn(2021);
    TBdoCommunalReportFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor, S("2. Gospoda-\nrowanie"));
    TBdoCommunalReportManageFrame *manage = editor->ManageFrame();
    ASSERT_NE(manage, nullptr);
    TBeanGrid *items = manage->EvidenceElementGrid;
    TBeanGrid *elements = manage->ReportElementGrid;
    // Rows are found by id because the grid moves them as items come and go. A negative answer
    // means the item is not shown, which the test relies on further down.
    const int own = items->Model->ShownRowOfId(950206);
    ASSERT_GE(own, 0);
    EXPECT_EQ(Cell(items, own, 2), S("Sortownia Swarzędz"));
    EXPECT_EQ(Cell(items, own, 3), S("20 03 01"));
    EXPECT_EQ(Cell(items, own, 4), S("6,0000"));
    // Element 950205 of SetUp and 950207 of this test.
    EXPECT_EQ(Rows(elements), 2);

    ClickRow(items, own);
    Click(manage->DeleteBeanBtn);
    EXPECT_EQ(LastMessage(), S("Nie można usuwać pozycji, która ma już gospodarowanie.<br>Masa przekazana: "
                               "10,0000 zagospodarowana 4,0000"));
    Click(manage->AddToReportBtn);
    auto *element = TopFrameAs<TBdoCommunalReportElementFrame>();
    ASSERT_NE(element, nullptr);
    // The editor opens with what is still undescribed, 10 - 4 = 6, and not with the whole mass of
    // the item.
    EXPECT_EQ(element->FMass->value(), 6);
    Retype(element->FManageMass, S("7"));
    Click(element->SaveBeanBtn);
    // Seven recycled out of six managed is refused. Each save reports one fault at a time, so
    // correcting it brings the next: the recovery method, then the processing details of 20 03 01.
    EXPECT_EQ(LastMessage(), S("Masa recyklingu nie może być większa od masy gospodarowanych odpadów"));
    Retype(element->FManageMass, S("2"));
    Click(element->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać metodę odzysku"));
    ChooseContaining(element->FRecyclingMethod, S("R3"));
    Click(element->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać dodatkowe informacje o przetwarzaniu kodu 20 03 01"));
    ChooseInCombo(element->FProcessingInfo, S("Sortowanie"));
    // The blanks around the name are typed on purpose: the last query of this test expects the
    // name stored without them.
    ScreenTest::Retype(element->FBdoPlantName, S("  Sortownia Koziegłowy "));
    Click(element->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TBdoCommunalReportFrame>(), editor);
    // 4 and the new 6 use up the 10 Mg, and an item with nothing left is no longer offered on the
    // left.
    EXPECT_LT(items->Model->ShownRowOfId(950206), 0);
    ASSERT_EQ(Rows(elements), 3);

    const int described = elements->Model->ShownRowOfId(950207);
    ASSERT_GE(described, 0);
    ClickRow(elements, described);
    answers << mrYes;
    Click(manage->RemoveFromReportBtn);
    EXPECT_EQ(Rows(elements), 2);
    ASSERT_GE(items->Model->ShownRowOfId(950206), 0);
    // With the element of 4 gone only the new one of 6 counts, so the item returns with 10 - 6 =
    // 4.
    EXPECT_EQ(Cell(items, items->Model->ShownRowOfId(950206), 4), S("4,0000"));

    Click(editor->SaveBeanBtn);
    // The limit on the id leaves out the element made in this test, whose number is given by the
    // program; the next query picks it with the opposite condition.
    EXPECT_EQ(Stored(S(R"(SELECT LIST("id" || ':' || "deleted", ' ') FROM (SELECT "id", "deleted" FROM )"
                       R"("communal_report_element" WHERE "communal_report_id"=%1 AND "id"<=950207 ORDER BY "id"))")),
              S("950205:0 950207:-1"));
    // The user typed the masses, the method, the details and the name; kind 1 and department
    // 200003 were never typed and equal those of the item the element was made from.
    EXPECT_EQ(Stored(S(R"(SELECT CAST("mass" AS INTEGER) || '|' || CAST("manage_mass" AS INTEGER) || '|' || )"
                       R"("processing_info" || '|' || "evidence_kind" || '|' || "department_id" || '|' || )"
                       R"("manage_type" || '|' || "type" || '|' || R."symbol" || '|' || "plant_name" FROM )"
                       R"("communal_report_element" E JOIN "recycling_method" R ON R."id"=E."recycling_method_id" )"
                       R"(WHERE "communal_report_id"=%1 AND E."id">950207)")),
              S("6|2|4|1|200003|1|1|R3|Sortownia Koziegłowy"));
}

// Waste disposed of or burnt for energy (R1) is not recycled: the line editor
// offers no recycled mass for it, and a line saved so keeps none.
TEST_F(BdoCommunalReport, OnlyARecoveryOtherThanEnergyTakesARecycledMass)
{
    // Nothing of these 10 Mg is described yet, so the element editor proposes all of them and the
    // test leaves that mass as it is.
    Execute({S(R"(INSERT INTO "communal_report_evidence_elem" ("id", "communal_report_ev_id", "mass", )"
               R"("from_store_mass", "max_mass", "evidence_kind", "department_id", "processing_type", "is_org", )"
               R"("dep_move_type", "deleted") VALUES (950206, 950202, 10, 0, 10, 1, 200003, 0, 0, 0, 0))")});
    StartIn(2021);
    TBdoCommunalReportFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor, S("2. Gospoda-\nrowanie"));
    TBdoCommunalReportManageFrame *manage = editor->ManageFrame();
    ASSERT_NE(manage, nullptr);
    ClickRow(manage->EvidenceElementGrid, manage->EvidenceElementGrid->Model->ShownRowOfId(950206));
    Click(manage->AddToReportBtn);
    auto *element = TopFrameAs<TBdoCommunalReportElementFrame>();
    ASSERT_NE(element, nullptr);
    // Typed before the method is chosen, so that a real value is there to be dropped when the
    // field disappears.
    Retype(element->FManageMass, S("4"));
    const struct
    {
        const char *method;
        bool offered;
    } methods[] = {{"R1", false}, {"R3", true}};
    // R1 comes first and R3 second, which shows that the hidden field returns once the method
    // allows it.
    for (const auto &m : methods) {
        ChooseContaining(element->FRecyclingMethod, S(m.method));
        // ChooseContaining finds the text anywhere in an item, so the choice is confirmed to begin
        // with the symbol before the field is judged.
        ASSERT_TRUE(element->FRecyclingMethod->currentText().startsWith(S(m.method))) << m.method;
        EXPECT_EQ(element->FManageMass->isVisibleTo(element), m.offered) << m.method;
    }
    // Button 1 switches from recovery to disposal; the field goes although R3, which allowed it,
    // was the last method chosen.
    ClickMark(element->FProcessingType->button(1));
    EXPECT_FALSE(element->FManageMass->isVisibleTo(element));
    ChooseContaining(element->FDisposalMethod, S("D5"));
    ChooseInCombo(element->FProcessingInfo, S("Składowanie"));
    Click(element->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TBdoCommunalReportFrame>(), editor);
    Click(editor->SaveBeanBtn);
    // The limit on the id skips element 950205 and leaves the new one. The 4 typed earlier must
    // not survive behind the hidden field: 0 is stored beside the full 10.
    EXPECT_EQ(Stored(S(R"(SELECT CAST("mass" AS INTEGER) || '|' || CAST("manage_mass" AS INTEGER) || '|' || )"
                       R"(D."symbol" FROM "communal_report_element" E JOIN "disposal_method" D ON )"
                       R"(D."id"=E."disposal_method_id" WHERE "communal_report_id"=%1 AND E."id">950205)")),
              S("10|0|D5"));
}

} // namespace

namespace {

// Residues: 20 03 01 is refused; 19 05 99 comes from mixed waste whatever
// the user wants; the contractor's installations outside its places are not
// offered; 12 and 8 of the fractions of 19 12 12 make 20; a landfill text of
// 600 characters keeps 500; a stored residue deleted is flagged.
TEST_F(BdoCommunalReport, ResiduesTakeTheAllowedCodesTheirSourceAndTheirFractions)
{
    // The first row is an installation with no place of the contractor, there to be left out of
    // the choice; the second is a stored residue of 3 Mg, there to be deleted at the end.
    Execute({S(R"(INSERT INTO "contrahent_plant" ("id", "contrahent_id", "contrahent_dep_id", "name", "deleted") )"
               R"(VALUES (950220, 300010, NULL, 'Hala bez oddziału', 0))"),
             S(R"(INSERT INTO "communal_report_sorting_rest" ("id", "communal_report_id", "wastecode_id", )"
               R"("source_type", "selective_mass", "mixed_mass", "selective_small", "selective_big", "mixed_small", )"
               R"("mixed_big", "rate_small", "rate_big", "at4", "not_bio_mass", "contrahent_plant_id", "deleted") )"
               R"(VALUES (950230, %1, 3988, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 300030, 0))")
                 .arg(Report)});
    StartIn(2021);
    TBdoCommunalReportFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor, S("3. Składowanie pozos-\ntałości z sortowania"));
    TBdoCommunalReportSortingRestListFrame *list = editor->SortingRestList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Rows(list->BeanGrid), 1);
    // Works on the chooser already on top, so the caller opens it first. A failed ASSERT leaves
    // only this lambda, and the test goes on to the caller's next check.
    const auto choose = [this](const QString &digits) {
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        chooser->WasteCodeFilter->selectAll();
        QTest::keyClicks(chooser->WasteCodeFilter, digits);
        Click(chooser->SelectWasteCodeButton);
    };
    // Chooses the contractor's kind of installation, then contractor 300010, and only then looks
    // at the combo, since its content depends on the contractor.
    const auto takeContractorPlant = [this](TBdoCommunalReportSortingRestFrame *rest, const QString &plant) {
        ClickMark(rest->PlantKind->button(1));
        Click(rest->ChooseContrahentBtn);
        auto *contractors = TopFrameAs<TContrahentListFrame>();
        ASSERT_NE(contractors, nullptr);
        ASSERT_TRUE(ClickRowOf(*contractors, 300010));
        Click(contractors->ChoseContrahentBtn);
        // findText gives -1 when the text is absent: this installation belongs to the contractor,
        // but its "contrahent_dep_id" is NULL.
        EXPECT_EQ(rest->FContrahentPlant->findText(S("Hala bez oddziału")), -1);
        ChooseContaining(rest->FContrahentPlant, plant);
    };

    Click(list->AddBeanBtn);
    choose(S("200301"));
    EXPECT_EQ(LastMessage(), S("Można wybierać tylko odpady o kodach: 19 12 01, 19 12 07, 19 12 08, 19 12 12, "
                               "19 05 03, 19 05 99, 19 06 04"));
    // The refusal left the chooser open, so the next code is typed into the same one.
    choose(S("190599"));
    auto *rest = TopFrameAs<TBdoCommunalReportSortingRestFrame>();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->TitleLabel->text(), S("19 05 99"));
    // For this code the source is set and locked. Button 1 is stored as "source_type" 2, as the
    // query at the end shows, so the ids of the buttons are not the stored values.
    EXPECT_EQ(rest->FSourceType->checkedId(), 1);
    EXPECT_FALSE(RadioGroupBox(rest->FSourceType)->isEnabled());
    Click(rest->SaveBeanBtn);
    // The kind of installation is asked for first; once it is marked, the same button asks for the
    // installation itself.
    EXPECT_EQ(LastMessage(), S("Należy wybrać rodzaj instalacji"));
    ClickMark(rest->PlantKind->button(1));
    Click(rest->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać instalację"));
    takeContractorPlant(rest, S("Sortownia odpadów zmieszanych"));
    Retype(rest->FMixedMass, S("5"));
    rest->FLandfill->setFocus();
    // Typed key by key, so the limit of the field applies to it as to a user; the length is
    // checked in the database.
    QTest::keyClicks(rest->FLandfill, QString(600, QLatin1Char('x')));
    Click(rest->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TBdoCommunalReportFrame>(), editor);
    ASSERT_EQ(Rows(list->BeanGrid), 2);
    EXPECT_EQ(Cell(list->BeanGrid, 1, 2), S("Sortownia odpadów zmieszanych"));
    EXPECT_EQ(Cell(list->BeanGrid, 1, 4), S("5,0000"));

    Click(list->AddBeanBtn);
    choose(S("191212"));
    rest = TopFrameAs<TBdoCommunalReportSortingRestFrame>();
    ASSERT_NE(rest, nullptr);
    // 19 12 12 may come from either source, so the choice is open again.
    EXPECT_TRUE(RadioGroupBox(rest->FSourceType)->isEnabled());
    // The two rates are filled in without typing and left as they are.
    EXPECT_DOUBLE_EQ(rest->FRateBig->value(), 0.4);
    EXPECT_DOUBLE_EQ(rest->FRateSmall->value(), 0.59);
    Retype(rest->FSelectiveBig, S("12"));
    Retype(rest->FSelectiveSmall, S("8"));
    // The total follows from the fractions: 12 + 8 = 20, with nothing typed in the total itself.
    EXPECT_DOUBLE_EQ(rest->FSelectiveMass->value(), 20);
    takeContractorPlant(rest, S("Kompostownia"));
    Click(rest->SaveBeanBtn);
    ASSERT_EQ(Rows(list->BeanGrid), 3) << LastMessage().toStdString();

    // Row 0 is the residue stored before the test. It has a row in the database, so the save has
    // to flag it instead of just forgetting it.
    ClickRow(list->BeanGrid, 0);
    answers << mrYes;
    Click(list->DeleteBeanBtn);
    ASSERT_EQ(Rows(list->BeanGrid), 2);
    Click(editor->SaveBeanBtn);
    // Each residue reads code:source:total/big/small:mixed:length of the landfill
    // text:installation:deleted. An empty text counts as length 0 through COALESCE; without it one
    // NULL would turn the whole entry into NULL and LIST would skip it.
    EXPECT_EQ(Stored(S(R"(SELECT LIST(W."code" || ':' || R."source_type" || ':' || CAST(R."selective_mass" AS )"
                       R"(INTEGER) || '/' || CAST(R."selective_big" AS INTEGER) || '/' || CAST(R."selective_small" )"
                       R"(AS INTEGER) || ':' || CAST(R."mixed_mass" AS INTEGER) || ':' || )"
                       R"(CHAR_LENGTH(COALESCE(R."landfill", '')) || ':' || R."contrahent_plant_id" || ':' || )"
                       R"(R."deleted", ' ') FROM (SELECT * FROM "communal_report_sorting_rest" WHERE )"
                       R"("communal_report_id"=%1 ORDER BY "id") R JOIN "wastecode" W ON W."id"=R."wastecode_id")")),
              S("19 12 01:1:3/0/0:0:0:300030:-1 19 05 99:2:0/0/0:5:500:300030:0 "
                "19 12 12:1:20/12/8:0:0:300031:0"));
}

} // namespace

namespace {

// Page 4 of a report of 2021: a line sorted out of 20 03 01 added with the
// code chooser (a code the recycling levels do not count refused), its mass
// typed, changed with "Edytuj", another removed with "Usuń", and stored with
// the report.
TEST_F(BdoCommunalReport, SortedOutLinesAreAddedEditedAndRemovedOnPageFour)
{
    StartIn(2021);
    TBdoCommunalReportFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor, S("4. Wysortowane\nz 20 03 01"));
    ASSERT_TRUE(editor->AddSortingBtn->isVisible());
    // Adds a line from the button to the saved mass. An empty `mass` means that the code is
    // expected to be refused: the lambda stops after the choice and leaves the chooser open for
    // the caller.
    const auto add = [&](const QString &digits, const QString &mass) {
        Click(editor->AddSortingBtn);
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        chooser->WasteCodeFilter->selectAll();
        QTest::keyClicks(chooser->WasteCodeFilter, digits);
        // Cleared just before the choice, so that the message read afterwards can only come from
        // this code.
        messages.clear();
        Click(chooser->SelectWasteCodeButton);
        if (mass.isEmpty())
            return;
        auto *line = TopFrameAs<TCommunalReportSortingFrame>();
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->FMass->isVisibleTo(line));
        Retype(line->FMass, mass);
        Click(line->SaveBeanBtn);
        ASSERT_EQ(TopFrameAs<TBdoCommunalReportFrame>(), editor);
    };
    // 20 03 07 is not paper, metals, plastics or glass: the chooser stays.
    add(S("200307"), QString());
    EXPECT_EQ(LastMessage(), S("Można wybierać tylko kody dostępne do obliczania poziomów recyklingu."));
    auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    // Leaves the chooser without a code; it would otherwise stay on top and the next add could not
    // reach the report.
    Click(chooser->BackButton);
    ASSERT_EQ(TopFrameAs<TBdoCommunalReportFrame>(), editor);

    // The masses are typed with the decimal comma of the Polish locale.
    add(S("150101"), S("2,5"));
    add(S("191202"), S("1,5"));
    ASSERT_EQ(Rows(editor->SortingGrid), 2);
    EXPECT_EQ(Cell(editor->SortingGrid, 0, 1), S("15 01 01"));
    EXPECT_TRUE(editor->HasChanges());

    messages.clear();
    // Takes away any selection left by adding the lines, so that "Edytuj" has nothing to work on
    // and has to say so.
    editor->SortingGrid->Model->SetSelectedId(-1);
    Click(editor->EditSortingBtn);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć pozycję na liście"));
    ClickRow(editor->SortingGrid, 0);
    Click(editor->EditSortingBtn);
    auto *line = TopFrameAs<TCommunalReportSortingFrame>();
    ASSERT_NE(line, nullptr);
    Retype(line->FMass, S("3"));
    Click(line->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TBdoCommunalReportFrame>(), editor);

    ClickRow(editor->SortingGrid, 1);
    // Assigned rather than appended, so no reply left over from before can answer the question.
    answers = {mrYes};
    Click(editor->DeleteSortingBtn);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć?"));
    // The line of 19 12 02 is gone from the grid, and 15 01 01 remains.
    ASSERT_EQ(Rows(editor->SortingGrid), 1);

    Click(editor->SaveBeanBtn);
    // Asks for live rows alone, so the removed line is absent whether or not a row of it was
    // written. 15 01 01 carries the 3 of the edit in place of the first 2,5; the cast gives four
    // decimals.
    EXPECT_EQ(Stored(S(R"(SELECT LIST(w."code" || ':' || CAST(s."mass" AS NUMERIC(9, 4)), ';') AS "v" )"
                       R"(FROM "communal_report_sorting" s JOIN "wastecode" w ON w."id"=s."wastecode_id" )"
                       R"(WHERE s."communal_report_id"=%1 AND s."deleted"=0)")),
              S("15 01 01:3.0000"));
    EXPECT_FALSE(editor->HasChanges());
}

} // namespace

namespace {

// "Załącznik" of the annual report asks for the annex of the whole year.
TEST_F(BdoCommunalReport, TheAnnexCoversTheYear)
{
    // Starts at a value the check does not accept, so a button that never reaches the routine
    // fails the test.
    int part = -1;
    const auto keep = PrintRoutines().OOKZ;
    // Notes the part of the period that the annex was asked for. It writes to a local variable by
    // reference, so it may stay installed only while this test runs.
    PrintRoutines().OOKZ = [&part](TOOKZReportParameter &p, IReportHost &) { part = p.PeriodPart; };
    StartIn(2021);
    TBdoCommunalReportFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor, S("5. Parametry\nraportu"));
    Click(editor->PrintOOKZButton);
    // Put back here because TearDown of the fixture restores BdoOOK and not this routine.
    PrintRoutines().OOKZ = keep;
    EXPECT_EQ(part, 6);
}

} // namespace
