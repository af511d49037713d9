// The report menu from 2016 (68), the list of commune reports (290) and the
// scope of a new report (291; the annual one from 2020, 558), which opens the
// editor of the report's form.
#include "CommunalScreenFixture.h"

#include "BdoCommunalReportSections.h"
#include "BdoCommunalReportUnit.h"
#include "CommunalReportEditUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "ContextSelectorsUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <tuple>

namespace {

// Walks the report screens from the menu over the list and the scope of a new report to its
// editor, then reads what was committed to the database. The year chosen decides the path: 2018
// leads to the half-year scope and one of two editors, 2021 and 2023 lead to the annual scope and
// its single editor. Rows are added before StartIn, so the program finds them when it opens. The
// tests share the path to the list through OpenReports, and those of 2021 also share the register
// made by AddRegisterOf2021.
class CommunalReports : public CommunalScreenTest
{
protected:
    TCommunalReportListFrame *OpenReports()
    {
        // The list is page 0 of the menu frame. The check is an EXPECT because a fatal assertion
        // cannot stand in a function that returns a value; callers assert the null result
        // themselves.
        auto *menu = dynamic_cast<TCommunalReportMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Sprawozdania")));
        EXPECT_NE(menu, nullptr);
        return menu ? dynamic_cast<TCommunalReportListFrame *>(menu->MadePageFrame(0)) : nullptr;
    }
    // 2021: Swarzędz (and a second commune) served; the register holds 7.5 Mg
    // of 20 03 01 collected on contracts with the commune and 3 Mg on
    // contracts with firms.
    void AddRegisterOf2021(bool secondCommune)
    {
        const int period = PeriodId(2021);
        Execute(
            {S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
               R"("period_id", "citizens_count", "villagers_count", "recycling_type_2016", "recycling_kpg_2016", )"
               R"("recycling_fee_2016", "deleted") VALUES (950301, 7, 443, 2791, 200003, %1, 2500, 500, 0, 2, 0, 0))")
                 .arg(period),
             S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("communal_keo_type", "commune_id", "is_ex", "deleted") VALUES (950303, 'K/1', 200003, %1, 4049, )"
               R"(-1, 2, 2791, 0, 0))")
                 .arg(period)});
        // This entry carries no counts or settings, as it serves just to give the scope two
        // communes to choose from. With one commune the scope would choose it at once and the
        // refusal for a missing commune could not be reached.
        if (secondCommune)
            Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", )"
                       R"("department_id", "period_id", "deleted") VALUES (950302, 7, 455, 2860, 200003, %1, 0))")
                         .arg(period)});
        // A pass stores a chain of three rows whose ids follow from the first: 950310 for the
        // card, 950311 for its element and 950312 for the register entry pointing back to 950311.
        // The step of 10 between passes keeps the ids apart. The mass travels as text, so 7.5
        // reaches the statement with its decimal point.
        for (const auto &[id, kind, mass] : {std::tuple{950310, 1, QStringLiteral("7.5")}, {950320, 2, S("3")}})
            Execute(
                {S(R"(INSERT INTO "bdo_kpok" ("id", "company_id", "department_id", "period_id", "role", "mode", )"
                   R"("contract_kind") VALUES (%1, 199998, 200003, %2, 0, 0, %3))")
                     .arg(id)
                     .arg(period)
                     .arg(kind),
                 S(R"(INSERT INTO "bdo_keok_element" ("id", "bdo_kpok_id") VALUES (%1, %2))").arg(id + 1).arg(id),
                 S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "connected_type", "community_mass", )"
                   R"("bdo_keok_element_id", "deleted") VALUES (%1, 950303, 10, '2021-05-10', 0, %2, %3, 0))")
                     .arg(id + 2)
                     .arg(mass)
                     .arg(id + 1)});
    }
    // The text of the panel shown on top when its screen is not built yet.
    QString UnavailableText() const
    {
        // Empty text means that no frame is open or that the top one has no such label, so a
        // failed assertion can print it either way.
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
        // The second half-year is chosen first and the first one after it, so the box of the zero
        // report is seen both hidden and shown again. isVisibleTo asks about the state within the
        // scope and does not depend on the window being on screen.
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
            // Version 0 belongs to the form of the first half-year and version 1 to that of the
            // second, while both passes start from the same scope with the same commune.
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
        // The editor is closed before the next pass, which starts again from the list's button.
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
    // Refused without a question, so no answer is queued for this click; the row must still be
    // undeleted afterwards.
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(),
              S("Nie można usunąć sprawozdania z 1. półrocza, które zostało wybrane w sprawozdaniu rocznym"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "communal_report" WHERE "id"=950101)")), S("0"));

    ASSERT_TRUE(ClickRowOf(*list, 950102));
    // The answer is queued before the click because the question is asked, and answered, while the
    // click is still being handled.
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć sprawozdanie?"));
    // Deleting marks the row with -1 and keeps it in the table, which is why the test can still
    // read it by its id.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "communal_report" WHERE "id"=950102)")), S("-1"));
    // The same row that was refused above can go now, because the annual report that had taken it
    // over is deleted. The order of the deletions is the point of the test.
    ASSERT_TRUE(ClickRowOf(*list, 950101));
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "communal_report" WHERE "id"=950101)")), S("-1"));
    EXPECT_TRUE(ShownIds(*list).isEmpty());
}

// Two communes served in 2021: the new report of contracts with the commune
// takes the register's 7.5 Mg only.
TEST_F(CommunalReports, TheAnnualScopeMakesTheReportFromTheRegisterAndOpensItsEditor)
{
    AddRegisterOf2021(true);
    StartIn(2021);
    TCommunalReportListFrame *list = OpenReports();
    ASSERT_NE(list, nullptr);
    Click(list->AddBeanBtn);
    auto *scope = TopFrameAs<TBdoCommunalReportAddFrame>();
    ASSERT_NE(scope, nullptr) << UnavailableText().toStdString();
    EXPECT_EQ(scope->CaptionLabel->text(), S("Zakres danych"));
    // Two communes: none chosen at first; neither is a kind of contract.
    EXPECT_EQ(scope->FCommune->currentIndex(), -1);
    EXPECT_EQ(scope->FContractKind->checkedId(), -1);
    // Pairs a refusal with the action that cures it, in the order in which the scope checks its
    // fields. With both fields empty the commune is asked for; once it is typed in, the next click
    // asks for the kind of contract.
    const struct
    {
        const char *refusal;
        std::function<void()> mend;
    } steps[] = {
        {"Należy wybrać gminę", [&] { TypeIntoCombo(scope->FCommune, S("Swa")); }},
        {"Należy wybrać rodzaj umowy",
         [&] {
             // On the box's round mark: the wide button takes clicks on its mark and text only.
             QAbstractButton *withCommune = scope->FContractKind->button(0);
             QTest::mouseClick(withCommune, Qt::LeftButton, {}, QPoint(8, withCommune->height() / 2));
         }},
    };
    for (const auto &step : steps) {
        Click(scope->NextBtn);
        EXPECT_EQ(LastMessage(), S(step.refusal));
        // The later steps work on this frame, so the test stops if a refused click has left the
        // scope.
        ASSERT_EQ(TopFrameAs<TBdoCommunalReportAddFrame>(), scope);
        // The lower bound 950301 takes in the entries of both communes, 950301 and 950302, so a
        // report stored for either would be counted.
        EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "communal_report" WHERE "commune_info_id">=950301)")),
                  S("0"));
        step.mend();
    }
    EXPECT_EQ(scope->FCommune->currentText(), S("Swarzędz (miejsko-wiejska)"));
    EXPECT_EQ(scope->FContractKind->checkedId(), 0);
    // The style is 2 once both fields are filled; the test with one commune finds 1 while the kind
    // of contract is still missing.
    EXPECT_EQ(scope->NextBtn->property("buttonStyle").toInt(), 2);
    Click(scope->NextBtn);

    auto *editor = TopFrameAs<TBdoCommunalReportFrame>();
    ASSERT_NE(editor, nullptr);
    // Id 0 marks a report that is open in the editor but not yet stored.
    EXPECT_EQ(editor->Bean()->Id, 0);
    EXPECT_TRUE(editor->TitleLabel->text().endsWith(S("Umowa z gminą "))) << editor->TitleLabel->text().toStdString();
    EXPECT_EQ(editor->Pager->currentIndex(), 0);
    // The scope fills no lines; the recount does, from the register.
    ASSERT_NE(editor->EvidenceList(), nullptr);
    TBeanGrid *lines = editor->EvidenceList()->BeanGrid;
    EXPECT_EQ(Rows(lines), 0);
    // The register holds 7.5 Mg on contracts with the commune and 3 Mg on contracts with firms.
    // One line of 7,5000 therefore shows that the kind was applied; without it the mass would be
    // 10.5.
    Click(editor->EvidenceList()->RecountBtn);
    ASSERT_EQ(Rows(lines), 1);
    EXPECT_EQ(Cell(lines, 0, 1), S("20 03 01"));
    EXPECT_EQ(Cell(lines, 0, 2), S("7,5000"));
    // The recount alone must count as a change, otherwise the editor could be left without the new
    // lines being kept.
    EXPECT_TRUE(editor->HasChanges());
    Click(editor->SaveBeanBtn);
    EXPECT_FALSE(editor->HasChanges());

    const QString report = CommittedText(S(R"(SELECT "id" FROM "communal_report" WHERE "commune_info_id">=950301)"));
    ASSERT_FALSE(report.isEmpty());
    // One text compares eleven columns at once. COALESCE is needed for the person, since joining a
    // null would make the whole text null. In the expected value the contract kind is 1 although
    // the button has id 0, and 2500, 500 and 2 are the counts and the recycling setting copied
    // from the commune entry.
    EXPECT_EQ(CommittedText(S(R"(SELECT "commune_info_id" || '|' || "contract_kind" || '|' || "report_version" || )"
                              R"('|' || "commune_kind" || '|' || "semester" || '|' || "report_type" || '|' || )"
                              R"("citizens_count" || '|' || "villagers_count" || '|' || "recycling_kpg" || '|' || )"
                              R"(COALESCE("person_id", 0) || '|' || "department_id" FROM "communal_report" )"
                              R"(WHERE "id"=%1)")
                                .arg(report)),
              S("950301|1|3|255|1|0|2500|500|2|0|200003"));
    // The mass is multiplied by 10 before the cast, so 7.5 is compared as the whole number 75 and
    // no decimal format matters.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("wastecode_id" || ':' || CAST("collected_mass" * 10 AS INTEGER)) FROM )"
                              R"("communal_report_evidence" WHERE "communal_report_id"=%1 AND "deleted"=0)")
                                .arg(report)),
              S("4049:75"));
    // The new report is listed with its kind of contract.
    form->Navigator().CloseChildFrame();
    EXPECT_TRUE(ShownIds(*list).contains(report.toInt()));
}

// The year changed while the program runs: a new report is of the commune
// entry of the year chosen, not of the one the program started in.
TEST_F(CommunalReports, ANewReportAfterAChangeOfYearTakesThatYearsCommune)
{
    // Swarzędz served in 2023 and, carried over, in 2024.
    for (const auto &[id, year] : {std::pair{950401, 2023}, {950402, 2024}})
        Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", )"
                   R"("department_id", "period_id", "deleted") VALUES (%1, 7, 443, 2791, 200003, %2, 0))")
                     .arg(id)
                     .arg(PeriodId(year))});
    StartIn(2024);
    TCommunalReportListFrame *list = OpenReports();
    ASSERT_NE(list, nullptr);
    // The list shown again for the year chosen.
    TContextComboBox *periods = form->Selectors()->PeriodComboBox;
    // The program was started in 2024, so the year changes while the list is already open; the
    // same list object is used afterwards.
    periods->Pick(periods->findText(S("2023")));
    ASSERT_TRUE(list->isVisible());
    Click(list->AddBeanBtn);
    auto *scope = TopFrameAs<TBdoCommunalReportAddFrame>();
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->FCommune->currentText(), S("Swarzędz (miejsko-wiejska)"));
    QAbstractButton *withCommune = scope->FContractKind->button(0);
    QTest::mouseClick(withCommune, Qt::LeftButton, {}, QPoint(8, withCommune->height() / 2));
    Click(scope->NextBtn);
    auto *editor = TopFrameAs<TBdoCommunalReportFrame>();
    ASSERT_NE(editor, nullptr);
    Click(editor->SaveBeanBtn);
    // The query covers the entries of both years. A report made for the entry of 2024 would show
    // 950402, and one with the wrong period a different number after the colon.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("commune_info_id" || ':' || "period_id") FROM "communal_report" )"
                              R"(WHERE "commune_info_id" IN (950401, 950402))")),
              S("950401:%1").arg(PeriodId(2023)));
}

// One commune is chosen at once; "Wróć" stores nothing, and the report of
// contracts with firms takes the register's 3 Mg.
TEST_F(CommunalReports, TheAnnualScopeChoosesTheOnlyCommuneAndTheKindOfContractsCounts)
{
    AddRegisterOf2021(false);
    StartIn(2021);
    TCommunalReportListFrame *list = OpenReports();
    ASSERT_NE(list, nullptr);
    // The first pass leaves the scope by its close button, the second goes on to the editor. Both
    // begin with no kind of contract chosen, so nothing is carried over from the pass given up.
    for (const bool back : {true, false}) {
        Click(list->AddBeanBtn);
        auto *scope = TopFrameAs<TBdoCommunalReportAddFrame>();
        ASSERT_NE(scope, nullptr);
        EXPECT_EQ(scope->FCommune->currentText(), S("Swarzędz (miejsko-wiejska)"));
        EXPECT_EQ(scope->FContractKind->checkedId(), -1);
        EXPECT_EQ(scope->NextBtn->property("buttonStyle").toInt(), 1);
        if (back) {
            Click(scope->CloseBeanBtn);
            // The cast gives null as soon as another frame is on top, which proves that the scope
            // was closed.
            EXPECT_EQ(TopFrameAs<TBdoCommunalReportAddFrame>(), nullptr);
            continue;
        }
        QAbstractButton *withFirms = scope->FContractKind->button(1);
        QTest::mouseClick(withFirms, Qt::LeftButton, {}, QPoint(8, withFirms->height() / 2));
        Click(scope->NextBtn);
        auto *editor = TopFrameAs<TBdoCommunalReportFrame>();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->TitleLabel->text().endsWith(S("Umowa z firmami")));
        ASSERT_NE(editor->EvidenceList(), nullptr);
        Click(editor->EvidenceList()->RecountBtn);
        ASSERT_EQ(Rows(editor->EvidenceList()->BeanGrid), 1);
        EXPECT_EQ(Cell(editor->EvidenceList()->BeanGrid, 0, 2), S("3,0000"));
        Click(editor->SaveBeanBtn);
    }
    // The join gives one entry for a stored line: kind 2 with 3 Mg. Button 1 is stored as kind 2,
    // and the 7.5 Mg of the commune's contracts must not appear.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST(r."contract_kind" || ':' || CAST(e."collected_mass" AS INTEGER)) FROM )"
                              R"("communal_report" r JOIN "communal_report_evidence" e ON )"
                              R"(e."communal_report_id"=r."id" WHERE r."commune_info_id"=950301)")),
              S("2:3"));
}

} // namespace
