// The report of the 2016 form (292) opened from the list: the management
// pages turn what was handed over into management lines, the parameters
// page computes the demographic factor, the print checks run in order and
// the report is stored whole, once per line.
#include "CommunalScreenFixture.h"

#include "CommunalReportEditUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace {

class CommunalReportEdit : public CommunalScreenTest
{
protected:
    void SetUp() override
    {
        CommunalScreenTest::SetUp();
        m_print = PrintRoutines().OOK16;
        PrintRoutines().OOK16 = [this](TOOK16ReportParameter &p, IReportHost &) {
            printed << (p.CommunalReport ? p.CommunalReport->Id : 0);
        };
    }
    void TearDown() override
    {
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
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Sprawozdania")));
        auto *list = menu ? dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0)) : nullptr;
        if (!list || !ClickRowOf(*list, 950302))
            return nullptr;
        list->EditBeanBtn->click();
        return TopFrameAs<TCommunalReportEditFrame>();
    }
    static QString Cell(QTableWidget *grid, int row, int column)
    {
        return grid->item(row, column) ? grid->item(row, column)->text() : QString();
    }
    static void Retype(QSpinBox *spin, const QString &text)
    {
        spin->setFocus();
        spin->selectAll();
        TypeInto(spin, text);
        spin->interpretText();
    }

    QList<int> printed;

private:
    TPrintRoutine<TOOK16ReportParameter> m_print;
};

TEST_F(CommunalReportEdit, ManagementPagesParametersChecksAndTheStoredReport)
{
    AddReport();
    StartIn(2017);
    TCommunalReportEditFrame *editor = OpenReport();
    ASSERT_NE(editor, nullptr);
    // The balance: 12 received less 10 handed over, 4 of them from storage.
    EXPECT_EQ(Cell(editor->EvidenceGrid, 0, 6), S("6,0000"));
    // 10 Mg with 4 Mg from storage: 6 Mg to manage on page 2, 4 Mg on page 3.
    EXPECT_EQ(Cell(editor->EvidenceElementGrid[0], 0, 4), S("6,0000"));
    EXPECT_EQ(Cell(editor->EvidenceElementGrid[1], 0, 4), S("4,0000"));

    editor->Pager->setCurrentIndex(editor->PageIndex(S("2. Gospoda-\nrowanie")));
    editor->AddToReportBtn[0]->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć pozycję na liście"));
    editor->EvidenceElementGrid[0]->selectRow(0);
    editor->AddToReportBtn[0]->click();
    EXPECT_EQ(editor->EvidenceElementGrid[0]->rowCount(), 0);
    ASSERT_EQ(editor->ReportElementGrid[0]->rowCount(), 1);
    EXPECT_EQ(Cell(editor->ReportElementGrid[0], 0, 5), S("6,0000"));

    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy uzupełnić informację o odpadach przekazanych z magazynu"));
    editor->Pager->setCurrentIndex(editor->PageIndex(S("3. Przekazane\nz magazynu")));
    editor->EvidenceElementGrid[1]->selectRow(0);
    editor->AddToReportBtn[1]->click();
    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać osobę sporządzającą sprawozdanie"));

    editor->Pager->setCurrentIndex(editor->PageIndex(S("6. Parametry\nraportu")));
    ChooseInCombo(editor->FReportPerson, S("Katarzyna Nowicka"));
    editor->FCalculateRecycling->click();
    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("należy podać liczbę mieszkańców w 1995 r."));
    Retype(editor->FInhabitantCount, S("10001"));
    Retype(editor->FCitizensCount, S("3000"));
    Retype(editor->FVillagersCount, S("4000"));
    editor->PrintReportBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zapisać sprawozdanie"));
    EXPECT_TRUE(printed.isEmpty());

    editor->SaveBeanBtn->click();
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("demography" * 1000 AS INTEGER) || '|' || "inhabitant_count" || '|' || )"
                              R"("calculate_recycling" FROM "communal_report" WHERE "id"=950302)")),
              S("1429|10001|-1"));
    const QString lines = S(R"(SELECT LIST("type" || ':' || CAST("mass" AS INTEGER) || ':' || "manage_type", ' ') )"
                            R"(FROM (SELECT * FROM "communal_report_element" WHERE "communal_report_id"=950302 AND )"
                            R"("deleted"=0 ORDER BY "type"))");
    EXPECT_EQ(CommittedText(lines), S("1:6:1 2:4:1"));
    // Saved again: nothing is written twice.
    editor->SaveBeanBtn->click();
    EXPECT_EQ(CommittedText(lines), S("1:6:1 2:4:1"));

    editor->PrintReportBtn->click();
    EXPECT_EQ(printed, QList<int>{950302});

    // A management line removed is deleted by flag with the next save.
    editor->Pager->setCurrentIndex(editor->PageIndex(S("2. Gospoda-\nrowanie")));
    editor->ReportElementGrid[0]->selectRow(0);
    answers << mrYes;
    editor->RemoveFromReportBtn[0]->click();
    EXPECT_EQ(Cell(editor->EvidenceElementGrid[0], 0, 4), S("6,0000"));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(CommittedText(lines), S("2:4:1"));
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
    editor->EvidenceElementGrid[1]->selectRow(0);
    editor->AddToReportBtn[1]->click();
    ASSERT_EQ(editor->ReportElementGrid[1]->rowCount(), 1);

    editor->Pager->setCurrentIndex(0);
    editor->EditEvidenceBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć pozycję na liście"));
    editor->EvidenceGrid->selectRow(0);
    editor->EditEvidenceBtn->click();
    auto *storage = TopFrameAs<TCommunalReportEvidenceFrame>();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->FBalanceL->text(), S("6,0000"));
    auto *fromStore = dynamic_cast<QDoubleSpinBox *>(storage->EvidenceElementGrid->cellWidget(0, 4));
    ASSERT_NE(fromStore, nullptr);
    fromStore->setFocus();
    fromStore->selectAll();
    TypeInto(fromStore, S("3"));
    fromStore->interpretText();
    EXPECT_EQ(storage->FBalanceL->text(), S("5,0000"));
    answers << mrYes;
    storage->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(),
              S("Zapisanie zmian spowoduje usunięcie informacji o gospodarowaniu tym kodem z pozostałych zakładek"));
    ASSERT_EQ(TopFrameAs<TCommunalReportEditFrame>(), editor);
    EXPECT_EQ(Cell(editor->EvidenceGrid, 0, 5), S("3,0000"));
    EXPECT_EQ(editor->ReportElementGrid[1]->rowCount(), 0);
    EXPECT_EQ(Cell(editor->EvidenceElementGrid[1], 0, 4), S("3,0000"));
    EXPECT_EQ(Cell(editor->EvidenceElementGrid[0], 0, 4), S("7,0000"));

    editor->SaveBeanBtn->click();
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("from_store_mass" AS INTEGER) FROM "communal_report_evidence_elem" )"
                              R"(WHERE "id"=950304)")),
              S("3"));
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "communal_report_element" WHERE "communal_report_id"=950302)")),
              S("0"));
}

} // namespace
