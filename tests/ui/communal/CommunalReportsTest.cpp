// The report menu from 2016 (68), the list of commune reports (290) and the
// scope of a new report (291), which opens the editor of the report's form.
#include "CommunalScreenFixture.h"

#include "CommunalReportEditUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

class CommunalReports : public CommunalScreenTest
{
protected:
    TCommunalReportListFrame *OpenReports()
    {
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Sprawozdania")));
        EXPECT_NE(menu, nullptr);
        return menu ? dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0)) : nullptr;
    }
    // The text of the panel shown on top when its screen is not built yet.
    QString UnavailableText() const
    {
        const auto *label = form->Navigator().TopFrame()
                                ? form->Navigator().TopFrame()->findChild<QLabel *>(S("UnavailableLabel"))
                                : nullptr;
        return label ? label->text() : QString();
    }
};

TEST_F(CommunalReports, TheScopeOfANewReportOpensTheEditorOfItsForm)
{
    StartIn(2018);
    TCommunalReportListFrame *list = OpenReports();
    ASSERT_NE(list, nullptr);
    for (const bool firstHalf : {true, false}) {
        list->AddBeanBtn->click();
        auto *scope = TopFrameAs<TCommunalReportAddFrame>();
        ASSERT_NE(scope, nullptr);
        // The department's one commune is chosen at once.
        EXPECT_EQ(scope->FCommune->currentText(), S("Swarzędz (miejsko-wiejska)"));
        scope->NextBtn->click();
        EXPECT_EQ(LastMessage(), S("Należy wybrać teren"));
        scope->FSemester->button(1)->click();
        EXPECT_FALSE(scope->FZeroReport->isVisibleTo(scope));
        scope->FSemester->button(0)->click();
        EXPECT_TRUE(scope->FZeroReport->isVisibleTo(scope));
        scope->FSemester->button(firstHalf ? 0 : 1)->click();
        scope->FCommuneKind->button(2)->click();
        scope->NextBtn->click();
        // 2018: the first half-year is filed on the 2016 form, the second on the 2018 one.
        if (firstHalf) {
            auto *editor = TopFrameAs<TCommunalReportEditFrame>();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->Bean()->report_version, 0);
            EXPECT_EQ(editor->Bean()->commune_kind, 2);
            EXPECT_EQ(editor->TitleLabel->text(),
                      S("Swarzędz (miejsko-wiejska)    Nieruchomości: wszystkie    Półrocze: I"));
        } else {
            auto *editor = TopFrameAs<TCommunalReport2018EditFrame>();
            ASSERT_NE(editor, nullptr) << UnavailableText().toStdString();
            EXPECT_EQ(editor->Bean()->report_version, 1);
            EXPECT_EQ(editor->TitleLabel->text(),
                      S("Swarzędz (miejsko-wiejska)    Nieruchomości: wszystkie    Półrocze: II"));
        }
        form->Navigator().CloseChildFrame();
    }
}

TEST_F(CommunalReports, AFirstHalfYearTakenOverCannotBeDeleted)
{
    AddReportsOf2018();
    StartIn(2018);
    TCommunalReportListFrame *list = OpenReports();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ShownIds(*list), (QList<int>{950101, 950102}));
    EXPECT_EQ(list->BeanGrid->Model->CellText(0, 2), S("I"));
    EXPECT_EQ(list->BeanGrid->Model->CellText(1, 3), S("wszystkie"));

    ASSERT_TRUE(ClickRowOf(*list, 950101));
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(),
              S("Nie można usunąć sprawozdania z 1. półrocza, które zostało wybrane w sprawozdaniu rocznym"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "communal_report" WHERE "id"=950101)")), S("0"));

    ASSERT_TRUE(ClickRowOf(*list, 950102));
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć sprawozdanie?"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "communal_report" WHERE "id"=950102)")), S("-1"));
    ASSERT_TRUE(ClickRowOf(*list, 950101));
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "communal_report" WHERE "id"=950101)")), S("-1"));
    EXPECT_TRUE(ShownIds(*list).isEmpty());
}

} // namespace
