// The company's fee permits ("Opłaty (powietrze)" › "Decyzje"): the list with
// its editor as the main panel, and the same list as the permit chooser of
// the fee editors ("Wybierz", "Wróć").
#include "FeeScreenFixture.h"

#include "FeeDecisionListUnit.h"
#include "FeeDecisionUnit.h"
#include "FeeRows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QTest>

namespace {

// Drives the permit screens through their real widgets and compares what they show with what is
// committed to the database. Each test starts from the two permits inserted in SetUp, whose fixed
// ids let later queries tell them apart from a permit added through the editor. One test goes
// through the main list: refused entries, a saved permit, then a deletion. The other opens the
// same list as a chooser and follows the picked permit into the callback given by the caller.
constexpr int Integrated = 950001; // expires, linked to the paint shop
constexpr int WaterLaw = 950002;   // no expiry

class FeeDecisions : public FeeScreenTest
{
protected:
    // The order matters: the plants must exist before the last statement links Paintshop to a
    // permit, and that permit must exist before the link names it. StartIn follows the inserts, so
    // the rows are there before any screen is opened.
    void SetUp() override
    {
        FeeScreenTest::SetUp();
        Execute(FeeRows::PlantsAndUses(PeriodId(2025), Company, Department));
        // Chained arg calls fill the lowest marker first, so the permit id goes to %1 and the
        // company to %2. The two rows use kinds 0 and 2, and the saving test adds kind 1.
        Execute({S(R"(INSERT INTO "fee_decision" ("id", "company_id", "sign", "organization", "create_date", )"
                   R"("from_date", "expire_date", "kind") VALUES (%1, %2, 'PZ-1/2020', 'Starosta Poznański', )"
                   R"('2020-05-04 10:00:00', '2020-06-01 00:00:00', '2030-12-31 00:00:00', 0))")
                     .arg(Integrated)
                     .arg(Company),
                 S(R"(INSERT INTO "fee_decision" ("id", "company_id", "sign", "organization", "create_date", )"
                   R"("from_date", "expire_date", "kind") VALUES (%1, %2, 'PW-7/2024', 'Wody Polskie', )"
                   R"('2024-02-12 00:00:00', '2024-03-01 00:00:00', NULL, 2))")
                     .arg(WaterLaw)
                     .arg(Company),
                 S(R"(INSERT INTO "fee_emission_tech_plant_to_dec" ("plant_id", "decision_id") VALUES (%1, %2))")
                     .arg(FeeRows::Paintshop)
                     .arg(Integrated)});
        StartIn(2025);
    }
    TFeeDecisionListFrame *OpenList()
    {
        // The cast gives null when the menu opens some other frame, so callers must assert the
        // result before using it.
        return dynamic_cast<TFeeDecisionListFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Decyzje")));
    }
    // A whole date typed into the box, as the program's typing rules take it.
    static void TypeDate(QDateEdit *box, const QString &digits)
    {
        // The window active, so the box gets the focus as on a desktop.
        QApplication::setActiveWindow(box->window());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        // The click may land in any section of the date, and digits go to the current one.
        // Starting at section 0 makes "01032025" read as day 01, month 03, year 2025.
        box->setCurrentSectionIndex(0);

        QTest::keyClicks(box, digits);
    }
    // A click on the radio button's mark.
    static void ClickRadio(QAbstractButton *radio)
    {
        // A radio button stretched by its layout is wider than its clickable part, so a click at
        // the widget's centre could miss. Six pixels from the left hits the mark.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
};

// One editor instance serves all the refused cases and then the successful save, so values typed
// in one step carry over into the next.
TEST_F(FeeDecisions, TheMainListManagesPermitsAndItsEditorRefusesWhatCannotBeStored)
{
    TFeeDecisionListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Decyzje - emisje"));
    EXPECT_TRUE(list->ChoseFeeDecisionBtn->isHidden());
    EXPECT_TRUE(list->BackBtn->isHidden());
    EXPECT_FALSE(list->DeleteBeanBtn->isHidden());
    // The lists are compared in order, so this also fixes the sorting of the rows, not just which
    // ones are present.
    EXPECT_EQ(Rows(*list), QList<int>({Integrated, WaterLaw}));
    // Column 2 shows the creation day, 04.05.2020, without its 10:00 time; the starting day would
    // have been 01.06.2020.
    EXPECT_EQ(Cell(*list, Integrated, 2), S("04.05.2020"));
    EXPECT_EQ(Cell(*list, Integrated, 3), S("31.12.2030"));
    EXPECT_EQ(Cell(*list, WaterLaw, 3), QString()); // no expiry

    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeDecisionFrame>();
    ASSERT_NE(editor, nullptr);
    struct TCase
    {
        const char *sign;
        const char *from;
        const char *expires;
        int kind; // -1: none chosen
        const char *message;
    };
    // Each entry breaks one rule and is otherwise valid: no kind, no number, then an expiry of
    // 28.02.2025, one day before the start on 01.03.2025. The entry without a kind has to stay
    // first, because once a radio button is chosen the later entries cannot bring back the state
    // with none chosen.
    const TCase refused[] = {
        {"PP-3/2025", "01032025", "31122029", -1, "Należy wybrać rodzaj decyzji"},
        {"", "01032025", "31122029", 1, "Należy wprowadzić pole <sel>Numer decyzji</sel>"},
        {"PP-3/2025", "01032025", "28022025", 1,
         "Data ważności nie może być wcześniejsza niż data, od której decyzja obowiązuje"},
    };
    for (const TCase &c : refused) {
        Type(editor->FSign, S(c.sign));
        TypeDate(editor->FFromDate, S(c.from));
        TypeDate(editor->FExpireDate, S(c.expires));
        // With -1 the group is left untouched; there is no button to fetch for that id.
        if (c.kind >= 0)
            ClickRadio(editor->FKind->button(c.kind));
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(c.message)) << c.sign << " " << c.expires;
        // The same editor still being on top shows that the refusal did not close it.
        EXPECT_EQ(TopFrameAs<TFeeDecisionFrame>(), editor);
    }
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "fee_decision" WHERE "company_id"=%1)").arg(Company)), S("2"));

    // The new permit as stored, with the days typed.
    Type(editor->FSign, S("PP-3/2025"));
    // The start date is not typed again. It is still 01.03.2025 from the last refused case, which
    // is where 2025-03-01 in the expected text comes from.
    TypeDate(editor->FExpireDate, S("28122029"));
    Type(editor->FOrganization, S("Starosta Gniezno"));
    ClickRadio(editor->FKind->button(1));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The new permit's id is not known here, so the query finds the row by leaving out the two
    // known ones. The casts drop the time of day, leaving only the days to compare.
    EXPECT_EQ(CommittedText(S(R"(SELECT "sign" || '|' || "organization" || '|' || CAST("from_date" AS DATE) || '|' )"
                              R"(|| CAST("expire_date" AS DATE) || '|' || "kind" FROM "fee_decision" WHERE )"
                              R"("company_id"=%1 AND "id" NOT IN (%2, %3))")
                                .arg(Company)
                                .arg(Integrated)
                                .arg(WaterLaw)),
              S("PP-3/2025|Starosta Gniezno|2025-03-01|2029-12-28|1"));
    // Saving leaves the editor open, so it is closed explicitly to get back to the list, which
    // must be the same instance as before.
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeeDecisionListFrame>(), list);
    EXPECT_EQ(Rows(*list).size(), 3);

    // Deleting asks with the number and takes the permit off the installation that named it.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, Integrated), 1);
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(messages.join('\n').contains(S("Czy na pewno usunąć decyzję: <sel>PZ-1/2020</sel>?")));
    EXPECT_FALSE(Rows(*list).contains(Integrated));
    // The link row from SetUp must be gone as well, or the installation would still name a deleted
    // permit.
    EXPECT_EQ(CommittedText(
                  S(R"(SELECT COUNT(*) FROM "fee_emission_tech_plant_to_dec" WHERE "decision_id"=%1)").arg(Integrated)),
              S("0"));
}

TEST_F(FeeDecisions, AsTheChooserTheListHandsThePermitPickedToItsOpener)
{
    TFeeDecisionPtr taken;
    // Both variables are captured by reference and must outlive the choosers. The counter reveals
    // a callback that runs twice or runs when it should not, which the pointer alone would not
    // show.
    int calls = 0;
    // The chooser is opened over a different screen on purpose. Over "Decyzje", a permit list
    // would remain on top after closing, and the checks for null below would fail.
    OpenFromMenu(S("Opłaty (powietrze)"), S("Emisja technologiczna"));
    OpenFeeDecisionChooser([&](const TFeeDecisionPtr &decision) {
        taken = decision;
        ++calls;
    });
    auto *chooser = TopFrameAs<TFeeDecisionListFrame>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->IsChooser());
    EXPECT_FALSE(chooser->ChoseFeeDecisionBtn->isHidden());
    EXPECT_FALSE(chooser->BackBtn->isHidden());
    EXPECT_TRUE(chooser->DeleteBeanBtn->isHidden());

    // Nothing is selected yet, so the click must produce the message, leave the callback uncalled
    // and keep the chooser open.
    QTest::mouseClick(chooser->ChoseFeeDecisionBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć pozwolenie na liście"));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(TopFrameAs<TFeeDecisionListFrame>(), chooser);

    chooser->BeanGridClickCell(GridRowOfId(*chooser->BeanGrid, WaterLaw), 1);
    QTest::mouseClick(chooser->ChoseFeeDecisionBtn, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Id, WaterLaw);
    EXPECT_EQ(TopFrameAs<TFeeDecisionListFrame>(), nullptr);

    // "Wróć" closes it without a choice.
    OpenFeeDecisionChooser([&](const TFeeDecisionPtr &) { ++calls; });
    // The first chooser has been closed, so the pointer is fetched afresh rather than reused.
    chooser = TopFrameAs<TFeeDecisionListFrame>();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->BackBtn, Qt::LeftButton);
    // The second callback raises the same counter, so a value still at 1 proves that going back
    // did not call it.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(TopFrameAs<TFeeDecisionListFrame>(), nullptr);
}

} // namespace
