// The collection point's reports (299): a new one of the chosen commune opens
// the editor of its year's form, filled from the collection point's cards.
#include "CommunalScreenFixture.h"

#include "CommunalReportEditUnit.h"
#include "CommunalReportMenuUnit.h"
#include "PrintReportUnit.h"
#include "PszokReportListUnit.h"
#include "ReportParameterUnit.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

class PszokReports : public CommunalScreenTest
{
protected:
    TPszokReportListFrame *OpenList()
    {
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Sprawozdania")));
        if (!menu)
            return nullptr;
        menu->MenuPager->setCurrentIndex(1);
        return dynamic_cast<TPszokReportListFrame *>(menu->MadePageFrame(1));
    }
};

TEST_F(PszokReports, A2017ReportOpensThe2016FormAndA2018OneThe2018Form)
{
    // A collection point card of paper in 2017, when the department serves Swarzędz.
    Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("communal_keo_type", "commune_id", "is_ex", "deleted") SELECT 950402, 'PSZOK-1', 200003, 108, )"
               R"(MIN("id"), -1, 1, 2791, 0, 0 FROM "wastecode" WHERE "code" = '20 01 01')"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "connected_type", "community_mass", )"
               R"("commune_type", "commune_kind", "deleted") VALUES (950403, 950402, 10, '2017-05-10 12:00:00', 0, )"
               R"(2.5, 0, 0, 0))")});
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
    EXPECT_EQ(editor->Bean()->report_version, 0);
    ASSERT_EQ(editor->EvidenceGrid->rowCount(), 1);
    EXPECT_EQ(editor->EvidenceGrid->item(0, 2)->text(), S("2,5000"));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "communal_report" WHERE "report_type"=1 AND "period_id"=108 )"
                              R"(AND "deleted"=0)")),
              S("1"));
    // Nothing was handed over: only the company's person was needed.
    editor->PrintReportBtn->click();
    EXPECT_GT(printedId, 0);
    PrintRoutines().Pszok16 = saved;
    form->Navigator().CloseChildFrame();
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 1);

    form.reset();
    StartIn(2018);
    list = OpenList();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    scope = TopFrameAs<TPszokReportAddFrame>();
    ASSERT_NE(scope, nullptr);
    scope->NextBtn->click();
    const auto *label = form->Navigator().TopFrame()->findChild<QLabel *>(S("UnavailableLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().startsWith(S("Ekran nr 402")));
}

} // namespace
