// "Kopiuj z okresu..." of the technological emission installations: the
// installations of the year chosen in the period dialog join the current year
// and the message counts them; a second copy skips and names those there.
#include "FeeScreenFixture.h"

#include "FeeMenuUnits.h"
#include "FeePlantListUnit.h"
#include "MoveFeePlaceUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

namespace {

// Seeds two installations in 2024, opens the list of 2025 through the menu and drives the copy
// dialog with simulated clicks and keys. The outcome is checked three ways: by the message, by the
// rows on screen and by the rows in the database. Both copies run in one test, because the second
// needs the rows that the first left in 2025.
class PlantCopy : public FeeScreenTest
{
};

TEST_F(PlantCopy, InstallationsOfTheChosenYearAreCopiedAndCounted)
{
    QStringList rows;
    // The id also goes into the name, as %1 stands twice in the statement. The names become
    // Lakiernia 964001 and Lakiernia 964002, which the skip message quotes.
    for (int i = 0; i < 2; ++i)
        rows << S(R"(INSERT INTO "fee_emission_tech_plant" ("id", "name", "company_id", "department_id", )"
                  R"("period_id", "semester", "kind", "decision_required", "entity", "mass", )"
                  R"("mass_no_decision", "use_type", "deleted") VALUES (%1, 'Lakiernia %1', %2, %3, %4, 0, 0, 0, )"
                  R"('kg', 0, 0, 1, 0))")
                    .arg(964001 + i)
                    .arg(Company)
                    .arg(Department)
                    .arg(PeriodId(2024));
    Execute(rows);
    StartIn(2025);
    auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Emisja technologiczna")));
    ASSERT_NE(menu, nullptr);
    ClickTab(menu->MenuPager, S("Instalacja/\ndziałalność"));
    auto *list = dynamic_cast<TFeePlantListFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    ASSERT_NE(list, nullptr);
    // Later counts are compared with this one, so installations already present in 2025 do not
    // matter.
    const int before = int(Rows(*list).size());
    ASSERT_NE(list->MoveFromPreviousBtn, nullptr);
    QTest::mouseClick(list->MoveFromPreviousBtn, Qt::LeftButton);
    auto *dialog = TopFrameAs<TMoveFeePlaceFrame>();
    ASSERT_NE(dialog, nullptr);
    dialog->PeriodComboBox->setFocus();
    // A combo box joins keys typed in quick succession into one search text. Waiting past that
    // interval makes "2024" start a fresh search.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(dialog->PeriodComboBox, S("2024"));
    // Stops here if another year got selected, since saving would then copy the wrong period.
    ASSERT_EQ(dialog->PeriodComboBox->currentText(), S("2024"));
    QTest::mouseClick(dialog->SaveElement, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Przeniesiono 2 instalacje"));
    EXPECT_EQ(int(Rows(*list).size()), before + 2);
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "fee_emission_tech_plant" WHERE "company_id"=%1 AND "period_id"=%2 )"
                       R"(AND "kind"=0 AND "deleted"=0 AND "name" STARTING WITH 'Lakiernia')")
                         .arg(Company)
                         .arg(PeriodId(2025))),
              2);

    // The same year copied again adds nothing twice and names what it skipped.
    QTest::mouseClick(list->MoveFromPreviousBtn, Qt::LeftButton);
    // Looked up again, because the frame of the first round need not be the one now on top.
    dialog = TopFrameAs<TMoveFeePlaceFrame>();
    ASSERT_NE(dialog, nullptr);
    dialog->PeriodComboBox->setFocus();
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(dialog->PeriodComboBox, S("2024"));
    QTest::mouseClick(dialog->SaveElement, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Przeniesiono 0 instalacji. Pominięto, bo są już w tym okresie: "
                               "<sel>Lakiernia 964001, Lakiernia 964002</sel>"));
    EXPECT_EQ(int(Rows(*list).size()), before + 2);
}

} // namespace
