// The report of the 2016 form (292) opened from the list: the management
// pages turn what was handed over into management lines, the parameters
// page computes the demographic factor, the print checks run in order and
// the report is stored whole, once per line.
#include "CommunalScreenFixture.h"

#include "ContrahentListUnit.h"

#include "BeansCatalogues.h"
#include "CommunalReportEditUnit.h"
#include "CommunalReportElementUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "CommunalReportSortingUnit.h"
#include "DataUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "UserInput.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the report editor through its real frames, from the menu and the list down to the line
// editors, and checks three things: grid cells, the last message shown and the committed rows.
// Each test first inserts report 950302 with AddReport, then calls StartIn(2017), then opens the
// report, because OpenReport looks for that row in the list. Editors open on top of one another,
// so TopFrameAs tells whether a save was accepted (the report editor is on top again) or refused
// (the same editor stays). Printing is replaced by a recorder, so a test sees which report got
// past the checks without producing a document.
class CommunalReportEdit : public CommunalScreenTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the print routine is then saved and replaced by a
        // recorder that notes the report's id, or 0 when the parameter carries no report.
        CommunalScreenTest::SetUp();
        m_print = PrintRoutines().OOK16;
        PrintRoutines().OOK16 = [this](TOOK16ReportParameter &p, IReportHost &) {
            printed << (p.CommunalReport ? p.CommunalReport->Id : 0);
        };
    }
    void TearDown() override
    {
        // Restored before the base teardown: the recorder captures this fixture, so leaving it in
        // the shared routine table would leave a call into a destroyed object for a later test.
        PrintRoutines().OOK16 = m_print;
        CommunalScreenTest::TearDown();
    }
    // A second-half report of 2017 on Swarzędz: 20 01 01 received, 10 Mg of
    // it handed to a contractor, 4 Mg of those from storage.
    void AddReport()
    {
        Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", )"
                   R"("department_id", "period_id", "commune_type", "deleted") VALUES (950301, 7, 443, 2791, 200003, )"
                   R"(108, 2, 0))"),
                 S(R"(INSERT INTO "communal_report" ("id", "department_id", "period_id", "commune_info_id", )"
                   R"("semester", "commune_kind", "report_type", "report_version", "zero_report", "contract_kind", )"
                   R"("date", "deleted") VALUES (950302, 200003, 108, 950301, 1, 2, 0, 0, 0, 0, )"
                   R"('2017-12-20 00:00:00', 0))"),
                 S(R"(INSERT INTO "communal_report_evidence" ("id", "communal_report_id", "wastecode_id", )"
                   R"("collected_mass", "stored_mass", "construction_mass", "commune_type", "deleted") SELECT 950303, )"
                   R"(950302, MIN("id"), 12, 0, 0, 0, 0 FROM "wastecode" WHERE "code" = '20 01 01')"),
                 S(R"(INSERT INTO "communal_report_evidence_elem" ("id", "communal_report_ev_id", "contrahent_id", )"
                   R"("mass", "from_store_mass", "processing_type", "is_org", "dep_move_type", "deleted") VALUES )"
                   R"((950304, 950303, 300010, 10, 4, 0, 0, 0, 0))")});
    }
    TCommunalReportEditFrame *OpenReport()
    {
        // A failed step gives nullptr instead of an assertion, because ASSERT macros cannot be
        // used in a function that returns a value. Callers therefore check the result before using
        // it.
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Sprawozdania")));
        auto *list = menu ? dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0)) : nullptr;
        if (!list || !ClickRowOf(*list, 950302))
            return nullptr;
        // The list edits the row that is current, so the click on row 950302 has to come first.
        list->EditBeanBtn->click();
        return TopFrameAs<TCommunalReportEditFrame>();
    }
    // The report of 2017 opened, its contractor with a second installation.
    TCommunalReportEditFrame *OpenReportOfPlant()
    {
        AddReport();
        // The installation belongs to contractor 300010, the recipient in AddReport, so it can be
        // chosen for a management line as well as for a sorting rest.
        Execute({S(R"(INSERT INTO "contrahent_plant" ("id", "contrahent_id", "name", "deleted") )"
                   R"(VALUES (950305, 300010, 'Sortownia Koziegłowy', 0))")});
        StartIn(2017);
        return OpenReport();
    }
    // The management line's editor confirmed with the way it was handed over
    // (and, for waste from storage, the half-year and year it was received).
    void ConfirmLine(const QString &way, const QString &semester = {}, const QString &year = {})
    {
        auto *line = TopFrameAs<TCommunalReportElementFrame>();
        // A failure here leaves this helper only and the calling test runs on, so a caller that
        // depends on the line being accepted checks the top frame or the grid afterwards.
        ASSERT_NE(line, nullptr);
        ChooseInCombo(line->FManageType, way);
        if (!semester.isEmpty()) {
            ChooseInCombo(line->FStoredSemester, semester);
            ChooseInCombo(line->FStoredPeriod, year);
        }
        line->SaveBeanBtn->click();
    }

    // Ids of the reports that reached the print routine, in call order; empty as long as the
    // checks refuse.
    QList<int> printed;

private:
    // The routine found at SetUp, put back by TearDown.
    TPrintRoutine<TOOK16ReportParameter> m_print;
};

TEST_F(CommunalReportEdit, ManagementPagesParametersChecksAndTheStoredReport)
{
    // The print button is pressed again after each gap is filled, so every message shows that the
    // check before it has passed. The order of the steps therefore follows the order of the
    // checks.
    AddReport();
    StartIn(2017);
    TCommunalReportEditFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    // The balance: 12 received less 10 handed over, 4 of them from storage.
    EXPECT_EQ(Cell(editor->EvidenceGrid, 0, 6), S("6,0000"));
    // 10 Mg with 4 Mg from storage: 6 Mg to manage on page 2, 4 Mg on page 3.
    EXPECT_EQ(Cell(editor->EvidenceElementGrid[0], 0, 4), S("6,0000"));
    // In these grid and button arrays index 0 belongs to page 2 and index 1 to page 3.
    EXPECT_EQ(Cell(editor->EvidenceElementGrid[1], 0, 4), S("4,0000"));

    // Pages are found by their caption, line break included, so a changed caption has to be
    // changed here too.
    editor->Pager->setCurrentIndex(editor->PageIndex(S("2. Gospoda-\nrowanie")));
    // No row is selected yet, so the button must refuse and open no editor.
    editor->AddToReportBtn[0]->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć pozycję na liście"));
    ClickRow(editor->EvidenceElementGrid[0], 0);
    editor->AddToReportBtn[0]->click();
    // The mass is left as offered, so the whole 6 Mg moves to the right grid and the left one
    // becomes empty.
    ConfirmLine(S("zbierającemu"));
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);
    EXPECT_EQ(Rows(editor->EvidenceElementGrid[0]), 0);
    ASSERT_EQ(Rows(editor->ReportElementGrid[0]), 1);
    EXPECT_EQ(Cell(editor->ReportElementGrid[0], 0, 5), S("6,0000"));

    // Page 2 is fully managed now, but 4 Mg on page 3 are not, so this is the first check that
    // still fails.
    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy uzupełnić informację o odpadach przekazanych z magazynu"));
    editor->Pager->setCurrentIndex(editor->PageIndex(S("3. Przekazane\nz magazynu")));
    ClickRow(editor->EvidenceElementGrid[1], 0);
    editor->AddToReportBtn[1]->click();
    ConfirmLine(S("zbierającemu"), S("II półrocze"), S("2016"));
    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać osobę sporządzającą sprawozdanie"));

    editor->Pager->setCurrentIndex(editor->PageIndex(S("6. Parametry\nraportu")));
    ChooseInCombo(editor->FReportPerson, S("Katarzyna Nowicka"));
    // Ticked before the next print, which then asks for the 1995 population that the demographic
    // factor needs.
    editor->FCalculateRecycling->click();
    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("należy podać liczbę mieszkańców w 1995 r."));
    // The factor is the 1995 population divided by the present one, town and country together:
    // 10001 / (3000 + 4000), about 1.4287.
    Retype(editor->FInhabitantCount, S("10001"));
    Retype(editor->FCitizensCount, S("3000"));
    Retype(editor->FVillagersCount, S("4000"));
    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zapisać sprawozdanie"));
    // None of the four print attempts so far may have reached the routine, the last one included,
    // where only the save was lacking.
    EXPECT_TRUE(printed.isEmpty());

    editor->SaveBeanBtn->click();
    // The factor is multiplied by 1000 so that the integer cast keeps three decimals: about 1428.7
    // rounds to 1429. The ticked recycling box is stored as -1.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("demography" * 1000 AS INTEGER) || '|' || "inhabitant_count" || '|' || )"
                              R"("calculate_recycling" FROM "communal_report" WHERE "id"=950302)")),
              S("1429|10001|-1"));
    // Gives type:mass:way for each line not flagged as deleted. Type 1 is a line of page 2 and
    // type 2 one of page 3, so "1:6:0 2:4:0" reads as 6 Mg and 4 Mg, both handed to a collector
    // (way 0).
    const QString lines = S(R"(SELECT LIST("type" || ':' || CAST("mass" AS INTEGER) || ':' || "manage_type", ' ') )"
                            R"(FROM (SELECT * FROM "communal_report_element" WHERE "communal_report_id"=950302 AND )"
                            R"("deleted"=0 ORDER BY "type"))");
    EXPECT_EQ(CommittedText(lines), S("1:6:0 2:4:0"));
    // Saved again: nothing is written twice.
    editor->SaveBeanBtn->click();
    // A save that inserted the lines again instead of recognising them as stored would show
    // doubled entries here.
    EXPECT_EQ(CommittedText(lines), S("1:6:0 2:4:0"));

    editor->PrintReportBtn->click();
    // Exactly one call, with the id of the saved report.
    EXPECT_EQ(printed, QList<int>{950302});

    // A management line removed is deleted by flag with the next save.
    editor->Pager->setCurrentIndex(editor->PageIndex(S("2. Gospoda-\nrowanie")));
    ClickRow(editor->ReportElementGrid[0], 0);
    // The answer is queued before the click, since the question is asked while the click is being
    // handled.
    answers << mrYes;
    editor->RemoveFromReportBtn[0]->click();
    // The 6 Mg are back on the left at once, before any save; the table changes only with the save
    // below.
    EXPECT_EQ(Cell(editor->EvidenceElementGrid[0], 0, 4), S("6,0000"));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(CommittedText(lines), S("2:4:0"));
}

// Less taken from storage: the management line of the stored part no longer
// holds and goes after the question; the rest is to be managed again.
TEST_F(CommunalReportEdit, TheStorageEditorDropsTheManagementLinesItsChangeInvalidates)
{
    AddReport();
    StartIn(2017);
    TCommunalReportEditFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(editor->PageIndex(S("3. Przekazane\nz magazynu")));
    ClickRow(editor->EvidenceElementGrid[1], 0);
    editor->AddToReportBtn[1]->click();
    ConfirmLine(S("zbierającemu"), S("II półrocze"), S("2016"));
    // This line rests on 4 Mg from storage and is the one the change below has to invalidate.
    ASSERT_EQ(Rows(editor->ReportElementGrid[1]), 1);

    // The first page holds the evidence grid. As on page 2, the button refuses while no row is
    // chosen.
    editor->Pager->setCurrentIndex(0);
    editor->EditEvidenceBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć pozycję na liście"));
    ClickRow(editor->EvidenceGrid, 0);
    editor->EditEvidenceBtn->click();
    auto *storage = TopFrameAs<TCommunalReportEvidenceFrame>();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->FBalanceL->text(), S("6,0000"));
    QDoubleSpinBox *fromStore = storage->FromStoreEdit(0);
    ASSERT_NE(fromStore, nullptr);
    fromStore->setFocus();
    // Selecting everything makes the typed 3 replace the old 4 instead of being added to its
    // digits.
    fromStore->selectAll();
    TypeInto(fromStore, S("3"));
    // Makes the spin box take over the typed text now, without waiting for it to lose focus, so
    // that the balance can be read on the next line: 12 - 10 + 3 = 5.
    fromStore->interpretText();
    EXPECT_EQ(storage->FBalanceL->text(), S("5,0000"));
    // Yes lets the save go on; it has to be queued before the click that raises the question.
    answers << mrYes;
    storage->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(),
              S("Zapisanie zmian spowoduje usunięcie informacji o gospodarowaniu tym kodem z pozostałych zakładek"));
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);
    // The 10 Mg handed over are split anew: 3 Mg from storage go to page 3 and the other 7 Mg to
    // page 2. The old line of 4 Mg no longer fits and is gone from the right grid.
    EXPECT_EQ(Cell(editor->EvidenceGrid, 0, 5), S("3,0000"));
    EXPECT_EQ(Rows(editor->ReportElementGrid[1]), 0);
    EXPECT_EQ(Cell(editor->EvidenceElementGrid[1], 0, 4), S("3,0000"));
    EXPECT_EQ(Cell(editor->EvidenceElementGrid[0], 0, 4), S("7,0000"));

    editor->SaveBeanBtn->click();
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("from_store_mass" AS INTEGER) FROM "communal_report_evidence_elem" )"
                              R"(WHERE "id"=950304)")),
              S("3"));
    // Rows are counted without looking at the deleted flag: the dropped line had never been saved,
    // so it must leave no row at all, not even a flagged one.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "communal_report_element" WHERE "communal_report_id"=950302)")),
              S("0"));
}

// The management line's editor: the mass kept within what the processing line
// leaves, its checks in order, the installation and method stored with the
// report, and a lowered line giving its rest back to the left grid.
TEST_F(CommunalReportEdit, TheManagementLineEditorChecksAndStoresTheLine)
{
    TCommunalReportEditFrame *editor = OpenReportOfPlant();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(editor->PageIndex(S("2. Gospoda-\nrowanie")));
    ClickRow(editor->EvidenceElementGrid[0], 0);
    editor->AddToReportBtn[0]->click();
    auto *line = TopFrameAs<TCommunalReportElementFrame>();
    ASSERT_NE(line, nullptr);
    // The mass starts at all that is left to manage, which is also the upper limit.
    EXPECT_EQ(line->FMass->text(), S("6,0000"));
    // A contractor's line that is no natural person: collector or installation.
    const auto *ways = line->FManageType->model();
    // Ways that do not suit the recipient would be disabled in the combo's model, so the item
    // flags are read instead of the texts.
    EXPECT_TRUE(ways->flags(ways->index(0, 0)) & Qt::ItemIsEnabled);
    EXPECT_TRUE(ways->flags(ways->index(1, 0)) & Qt::ItemIsEnabled);
    // 7 exceeds the 6 Mg left, so the value stays at 6.
    Retype(line->FMass, S("7"));
    EXPECT_DOUBLE_EQ(line->FMass->value(), 6);

    ChooseInCombo(line->FManageType, S("do przetwarzania w instalacji"));
    // The installation is asked for only once this way is chosen, so the way comes before the
    // checks below.
    EXPECT_FALSE(line->FContrahentPlant->isHidden());
    const struct
    {
        const char *typedMass;
        const char *message;
    } checks[] = {
        {"0", "Masa nie może być równa zero"},
        {"6", "Należy wybrać metodę odzysku"},
    };
    // The checks run in order: a mass of 0 stops at the first one, while 6 passes it and stops at
    // the missing recovery method. The editor stays open after a refusal, so the same frame serves
    // both rounds.
    for (const auto &check : checks) {
        Retype(line->FMass, S(check.typedMass));
        line->SaveBeanBtn->click();
        EXPECT_EQ(LastMessage(), S(check.message)) << check.typedMass;
    }
    line->FRecyclingMethod->setFocus();
    // One Down key moves the empty choice to the first entry, so the test need not know any
    // method's text.
    QTest::keyClick(line->FRecyclingMethod, Qt::Key_Down);
    ASSERT_EQ(line->FRecyclingMethod->currentIndex(), 0);
    // The expected symbol is read from the cached list, whose first method must be the first entry
    // of the combo.
    const QString method = CachedRecyclingMethodList().front()->symbol;
    line->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać instalację"));
    ChooseInCombo(line->FContrahentPlant, S("Sortownia Koziegłowy"));
    line->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);
    ASSERT_EQ(Rows(editor->ReportElementGrid[0]), 1);
    EXPECT_EQ(Rows(editor->EvidenceElementGrid[0]), 0);

    // Edited by a double click: up to the line's own 6 Mg; lowered to 5 Mg,
    // 1 Mg is to be managed again.
    ClickRow(editor->ReportElementGrid[0], 0, true);
    line = TopFrameAs<TCommunalReportElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FManageType->currentText(), S("do przetwarzania w instalacji"));
    EXPECT_EQ(line->FContrahentPlant->currentText(), S("Sortownia Koziegłowy"));
    Retype(line->FMass, S("9"));
    EXPECT_DOUBLE_EQ(line->FMass->value(), 6);
    Retype(line->FMass, S("5"));
    line->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);
    EXPECT_EQ(Cell(editor->EvidenceElementGrid[0], 0, 4), S("1,0000"));
    EXPECT_EQ(Cell(editor->ReportElementGrid[0], 0, 5), S("5,0000"));

    // From storage: when it was received; the report's own year only for its
    // first half-year.
    editor->Pager->setCurrentIndex(editor->PageIndex(S("3. Przekazane\nz magazynu")));
    ClickRow(editor->EvidenceElementGrid[1], 0);
    editor->AddToReportBtn[1]->click();
    line = TopFrameAs<TCommunalReportElementFrame>();
    ASSERT_NE(line, nullptr);
    ChooseInCombo(line->FManageType, S("zbierającemu"));
    line->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać półrocze"));
    ChooseInCombo(line->FStoredSemester, S("II półrocze"));
    // findText gives -1 for a text that is not there. The report covers the second half of 2017,
    // so waste stored in that same half cannot be entered as received earlier.
    EXPECT_LT(line->FStoredPeriod->findText(S("2017")), 0);
    line->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać rok"));
    // Going back to the first half-year brings 2017 into the list, so the order of these two
    // choices matters.
    ChooseInCombo(line->FStoredSemester, S("I półrocze"));
    ChooseInCombo(line->FStoredPeriod, S("2017"));
    line->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);

    editor->SaveBeanBtn->click();
    // Each entry reads type:mass:way:installation:method:year:half-year. Page 2 gives 5 Mg to
    // installation 950305 with no storage period; page 3 gives 4 Mg to a collector, received in
    // the first half (0) of 2017. COALESCE is needed because one null would turn the whole
    // concatenated entry into null, and LIST would leave it out.
    EXPECT_EQ(
        CommittedText(S(R"(SELECT LIST(E."type" || ':' || CAST(E."mass" AS INTEGER) || ':' || )"
                        R"(E."manage_type" || ':' || COALESCE(E."contrahent_plant_id", 0) || ':' || )"
                        R"(COALESCE(R."symbol", '-') || ':' || COALESCE(P."period_name", '-') || ':' || )"
                        R"(E."stored_semester", ' ') FROM (SELECT * FROM "communal_report_element" )"
                        R"(WHERE "communal_report_id"=950302 ORDER BY "type") E LEFT JOIN "recycling_method" R )"
                        R"(ON R."id"=E."recycling_method_id" LEFT JOIN "period" P ON P."id"=E."stored_period_id")")),
        S("1:5:1:950305:") + method + S(":-:0 2:4:0:0:-:2017:0"));
}

// Pages 4 and 5 of a 2017 report: a sorting line only of a code the form
// counts, the biomass code with its biodegradable mass alone; a sorting rest
// of a contractor's installation whose totals follow the fractions, stored
// with the report, its landfill in one line.
TEST_F(CommunalReportEdit, SortingLinesAndRestsAreKeptWithTheReport)
{
    TCommunalReportEditFrame *editor = OpenReportOfPlant();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(editor->PageIndex(S("5. Powstałe\nz 20 03 01")));
    const struct
    {
        const char *code;
        const char *refusal; // empty: the line's editor opens
    } codes[] = {
        {"20 01 08", "Można wybierać tylko kody dostępne do obliczania poziomów recyklingu oraz kody do obliczania "
                     "poziomów składowania biomasy: 19 12 01, 19 12 07, 19 12 08"},
        {"19 12 01", ""},
    };
    for (const auto &code : codes) {
        // Here index 1 is page 5 and index 0 is page 4.
        editor->AddSortingBtn[1]->click();
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        chooser->WasteCodeFilter->setText(S(code.code));
        chooser->SelectWasteCodeButton->click();
        // A refused code leaves the chooser on top, so it is closed before the next round. The
        // accepted code has to come last, because its editor must be the top frame after the loop.
        if (*code.refusal) {
            EXPECT_EQ(LastMessage(), S(code.refusal)) << code.code;
            EXPECT_EQ(TopFrameAs<TWasteCodeChoiseFrame>(), chooser) << code.code;
            chooser->BackButton->click();
        }
    }
    auto *sorting = TopFrameAs<TCommunalReportSortingFrame>();
    ASSERT_NE(sorting, nullptr);
    // paper sorted out counts towards recycling and the landfilled biomass
    EXPECT_FALSE(sorting->FMass->isHidden());
    EXPECT_FALSE(sorting->FBioMass->isHidden());
    // Only the biodegradable mass is typed; the other mass keeps its starting value and the line
    // is still accepted.
    Retype(sorting->FBioMass, S("2,5"));
    sorting->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);
    ASSERT_EQ(Rows(editor->SortingGrid[1]), 1);
    EXPECT_EQ(Cell(editor->SortingGrid[1], 0, 1), S("19 12 01"));
    EXPECT_EQ(Cell(editor->SortingGrid[1], 0, 3), S("2,5000"));

    editor->Pager->setCurrentIndex(editor->PageIndex(S("4. Pozostałości\nz sortowania")));
    editor->AddSortingBtn[0]->click();
    auto *rest = TopFrameAs<TCommunalReportSortingRestFrame>();
    ASSERT_NE(rest, nullptr);
    // A new rest starts with these rates, before anything is typed.
    EXPECT_EQ(rest->FRateBig->text(), S("0,40"));
    EXPECT_EQ(rest->FRateSmall->text(), S("0,59"));
    rest->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać rodzaj instalacji"));
    // Button 1 stands for a contractor's installation; with it chosen, the next check asks which
    // installation.
    rest->PlantKind->button(1)->click();
    rest->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać instalację"));
    // Only part of the name is typed and the suggestion is taken with the keyboard; the
    // installations to choose from depend on the contractor found.
    ChooseInLookup(rest->FSearchContrahent, S("MPO Pozn"), S("MPO Poznań"), TListChoice::DownReturn);
    EXPECT_EQ(rest->FContrahentName->text(), S("MPO Poznań"));
    ChooseInCombo(rest->FContrahentPlant, S("Sortownia Koziegłowy"));
    // The total is computed from the two fractions, so it cannot be typed into.
    EXPECT_FALSE(rest->FSelectiveMass->isEnabled());
    // The field accepts a negative mass; it is the save that refuses it, and the editor stays open
    // with the entries kept.
    Retype(rest->FSelectiveBig, S("-5"));
    rest->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Masa nie może być ujemna"));
    ASSERT_EQ(TopFrameAs<TCommunalReportSortingRestFrame>(), rest);
    Retype(rest->FSelectiveBig, S("10"));
    Retype(rest->FSelectiveSmall, S("5"));
    Retype(rest->FMixedBig, S("1"));
    Retype(rest->FRateBig, S("1,5"));
    // The totals follow at once: 10 + 5 = 15 and 1 + 0 = 1. The rate of 1,5 is brought down to its
    // limit of 1,00.
    EXPECT_EQ(rest->FSelectiveMass->text(), S("15,0000"));
    EXPECT_EQ(rest->FMixedMass->text(), S("1,0000"));
    EXPECT_EQ(rest->FRateBig->text(), S("1,00"));
    rest->FLandfill->setFocus();
    TypeInto(rest->FLandfill, S("Składowisko\nw Suchym Lesie\nul. Polna 1"));
    rest->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);
    ASSERT_EQ(Rows(editor->SortingGrid[0]), 1);
    EXPECT_EQ(Cell(editor->SortingGrid[0], 0, 1), S("Sortownia Koziegłowy"));

    editor->SaveBeanBtn->click();
    const QString rests = S(R"(SELECT LIST(COALESCE("contrahent_plant_id", 0) || ':' || CAST("selective_mass" AS )"
                            R"(INTEGER) || ':' || CAST("mixed_mass" AS INTEGER) || ':' || CAST("rate_big" * 100 AS )"
                            R"(INTEGER) || ':' || "landfill" || ':' || "deleted", ' ') FROM )"
                            R"("communal_report_sorting_rest" WHERE "communal_report_id"=950302)");
    // Installation, selective total, mixed total, rate times 100, landfill, deleted flag. The
    // landfill was typed in three lines; the breaks are dropped and nothing is put in their place,
    // so the words on either side join.
    EXPECT_EQ(CommittedText(rests), S("950305:15:1:100:Składowiskow Suchym Lesieul. Polna 1:0"));
    // Multiplied by 10 so that the integer cast keeps the decimal: 2,5 becomes 25.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST(W."code" || ':' || CAST(S."bio_mass" * 10 AS INTEGER), ' ') FROM )"
                              R"("communal_report_sorting" S JOIN "wastecode" W ON W."id"=S."wastecode_id" WHERE )"
                              R"(S."communal_report_id"=950302)")),
              S("19 12 01:25"));

    // Deleted after the question: flagged with the next save.
    ClickRow(editor->SortingGrid[0], 0);
    answers << mrYes;
    editor->DeleteSortingBtn[0]->click();
    EXPECT_EQ(Rows(editor->SortingGrid[0]), 0);
    editor->SaveBeanBtn->click();
    // Counts only rows not flagged, since the deleted rest stays in the table with its flag set.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "communal_report_sorting_rest" WHERE )"
                              R"("communal_report_id"=950302 AND "deleted"=0)")),
              S("0"));
}

// A code the register does not hold, handed over to an own department: its
// checks in order, then a line with nothing received and the whole mass
// handed over, stored with the report.
TEST_F(CommunalReportEdit, ACodeOutsideTheRegisterIsAddedWithItsRecipient)
{
    TCommunalReportEditFrame *editor = OpenReportOfPlant();
    ASSERT_NE(editor, nullptr);
    editor->AddEvidenceBtn->click();
    auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    chooser->WasteCodeFilter->setText(S("15 01 01"));
    chooser->SelectWasteCodeButton->click();
    auto *added = TopFrameAs<TCommunalReportEvidenceAddFrame>();
    ASSERT_NE(added, nullptr);
    added->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać kontrahenta"));
    // Switching the recipient to an own department also switches the check, which now asks for a
    // department instead of a contractor.
    added->FReceiverType->button(1)->click();
    added->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać oddział"));
    ChooseInCombo(added->FDepartment, S("Sortownia Swarzędz"));
    added->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy podać masę"));
    Retype(added->FMass, S("3"));
    added->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);
    ASSERT_EQ(Rows(editor->EvidenceGrid), 2);
    EXPECT_EQ(Cell(editor->EvidenceGrid, 1, 1), S("15 01 01"));
    // Column 2 is the mass received and column 4 the mass handed over: the code is not in the
    // register, so only the second is filled.
    EXPECT_EQ(Cell(editor->EvidenceGrid, 1, 2), S("0,0000"));
    EXPECT_EQ(Cell(editor->EvidenceGrid, 1, 4), S("3,0000"));

    editor->SaveBeanBtn->click();
    // Reads code:received:handed over:department and joins through the evidence row, so it also
    // proves that the recipient's line hangs on the new code.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST(W."code" || ':' || CAST(E."collected_mass" AS INTEGER) || ':' || )"
                              R"(CAST(L."mass" AS INTEGER) || ':' || COALESCE(L."department_id", 0), ' ') FROM )"
                              R"("communal_report_evidence" E JOIN "wastecode" W ON W."id"=E."wastecode_id" JOIN )"
                              R"("communal_report_evidence_elem" L ON L."communal_report_ev_id"=E."id" WHERE )"
                              R"(E."communal_report_id"=950302 AND W."code"='15 01 01')")),
              S("15 01 01:0:3:200003"));

    // The filter row narrows the lines as the code is typed; the line chosen
    // is the one shown, by the mouse or the arrow keys.
    TypeIntoFilter(editor->EvidenceGrid, 1, S("15"));
    ASSERT_EQ(Rows(editor->EvidenceGrid), 1);
    EXPECT_EQ(Cell(editor->EvidenceGrid, 0, 1), S("15 01 01"));
    ClickRow(editor->EvidenceGrid, 0);
    editor->EditEvidenceBtn->click();
    auto *storage = TopFrameAs<TCommunalReportEvidenceFrame>();
    ASSERT_NE(storage, nullptr);
    // Row 0 of the narrowed grid is row 1 of the full one. Were the row taken from the full list,
    // the editor would open 20 01 01 here.
    EXPECT_EQ(storage->TitleLabel->text(), S("15 01 01"));
    EXPECT_EQ(Cell(storage->EvidenceElementGrid, 0, 3), S("--"));
    storage->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);

    TypeIntoFilter(editor->EvidenceGrid, 1, QString());
    // Two presses, one for each character of the "15" typed above, so that both lines show again.
    QTest::keyClick(editor->EvidenceGrid->FilterRow->Editor(), Qt::Key_Backspace);
    QTest::keyClick(editor->EvidenceGrid->FilterRow->Editor(), Qt::Key_Backspace);
    ASSERT_EQ(Rows(editor->EvidenceGrid), 2);
    editor->EvidenceGrid->View->setFocus();
    // Up moves from the 15 01 01 line chosen under the filter to the line above it, and the editor
    // must follow the keyboard just as it followed the mouse.
    QTest::keyClick(editor->EvidenceGrid->View, Qt::Key_Up);
    editor->EditEvidenceBtn->click();
    storage = TopFrameAs<TCommunalReportEvidenceFrame>();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->TitleLabel->text(), S("20 01 01"));
}

// "Wybierz..." of a sorting rest and of a code outside the register opens the
// contractor chooser, which closes on a choice and hands the contractor over
// with its installations or departments.
TEST_F(CommunalReportEdit, TheContractorChooserHandsTheContractorOver)
{
    TCommunalReportEditFrame *editor = OpenReportOfPlant();
    ASSERT_NE(editor, nullptr);
    // Shared by both editors with a chooser button. The assertions inside leave only the lambda,
    // so the test checks after each call that the calling editor is on top again.
    const auto choose = [this](QPushButton *button) {
        button->click();
        auto *chooser = TopFrameAs<TContrahentListFrame>();
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(ClickRowOf(*chooser, 300010));
        chooser->ChoseContrahentBtn->click();
        EXPECT_EQ(TopFrameAs<TContrahentListFrame>(), nullptr);
    };

    editor->Pager->setCurrentIndex(editor->PageIndex(S("4. Pozostałości\nz sortowania")));
    editor->AddSortingBtn[0]->click();
    auto *rest = TopFrameAs<TCommunalReportSortingRestFrame>();
    ASSERT_NE(rest, nullptr);
    // The kind of installation is set before the contractor is chosen, as in the test above.
    rest->PlantKind->button(1)->click();
    choose(rest->ChooseContrahentBtn);
    ASSERT_EQ(TopFrameAs<TCommunalReportSortingRestFrame>(), rest);
    EXPECT_EQ(rest->FContrahentName->text(), S("MPO Poznań"));
    ChooseInCombo(rest->FContrahentPlant, S("Sortownia Koziegłowy"));
    Retype(rest->FSelectiveBig, S("2"));
    rest->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);

    editor->Pager->setCurrentIndex(0);
    editor->AddEvidenceBtn->click();
    auto *codes = TopFrameAs<TWasteCodeChoiseFrame>();
    ASSERT_NE(codes, nullptr);
    codes->WasteCodeFilter->setText(S("15 01 01"));
    codes->SelectWasteCodeButton->click();
    auto *added = TopFrameAs<TCommunalReportEvidenceAddFrame>();
    ASSERT_NE(added, nullptr);
    choose(added->ChooseContrahentBtn);
    ASSERT_EQ(TopFrameAs<TCommunalReportEvidenceAddFrame>(), added);
    EXPECT_EQ(added->FContrahentName->text(), S("MPO Poznań"));
    QComboBox *departments = added->FReceiverContrahentDepartment;
    int gajowa = -1;
    for (int i = 0; i < departments->count(); ++i)
        if (departments->itemText(i).contains(S("Baza Gajowa")))
            gajowa = i;
    // The department is looked for by part of its text. Above 0 means that it was found (-1 is not
    // found) and that it is not the first entry, so choosing it really changes the combo.
    ASSERT_GT(gajowa, 0);
    ChooseInCombo(departments, departments->itemText(gajowa));
    Retype(added->FMass, S("2"));
    added->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);

    editor->SaveBeanBtn->click();
    // The installation offered after the chooser closed was stored with the rest.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST(COALESCE("contrahent_plant_id", 0), ' ') FROM )"
                              R"("communal_report_sorting_rest" WHERE "communal_report_id"=950302)")),
              S("950305"));
    // Contractor and department of the new code's line: 300020 is the department chosen above,
    // stored along with contractor 300010.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST(L."contrahent_id" || ':' || COALESCE(L."contrahent_dep_id", 0), ' ') )"
                              R"(FROM "communal_report_evidence" E JOIN "wastecode" W ON W."id"=E."wastecode_id" JOIN )"
                              R"("communal_report_evidence_elem" L ON L."communal_report_ev_id"=E."id" WHERE )"
                              R"(E."communal_report_id"=950302 AND W."code"='15 01 01')")),
              S("300010:300020"));
}

} // namespace
