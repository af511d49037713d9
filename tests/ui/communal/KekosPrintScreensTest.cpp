// The output of the sewage-sludge cards of "Sortownia Swarzędz" in 2018: the
// print options of a card from the list and the editor, the yearly statement
// and the statistics, opened from the menu and used as a user does.
#include "CommunalScreenFixture.h"

#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "KekosPrintUnit.h"
#include "KekosUnit.h"
#include "PreviewTexts.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Replaces the two print routines with recorders, so that a click on a print button leaves a line
// in printed instead of producing a printout. SampleCards inserts rows whose sums can be worked
// out by hand, and the tests that need them call it before StartIn. From there a test opens a page
// from the menu, clicks and types in it, and compares messages, recorded lines or grid cells. The
// last test puts the saved routines back to follow the same buttons as far as the preview text.
class KekosPrintScreens : public CommunalScreenTest
{
protected:
    // The routines in place are copied before they are overwritten; in the other order the copies
    // would hold the recorders and TearDown could not bring the real ones back.
    void SetUp() override
    {
        CommunalScreenTest::SetUp();
        m_kekos = PrintRoutines().Kekos;
        m_zkekos = PrintRoutines().ZKekos;
        // Writes card id, first day, last day and the month option in that order, such as "kekos
        // 960001 01.03.2018 30.06.2018 1". The dates go in through one arg call, which fills %2
        // and %3 together.
        PrintRoutines().Kekos = [this](TKekosReportParameter &p, IReportHost &) {
            printed << S("kekos %1 %2 %3 %4")
                           .arg(p.KekosId)
                           .arg(p.DateFrom.toString(S("dd.MM.yyyy")), p.DateTo.toString(S("dd.MM.yyyy")))
                           .arg(p.MonthSum);
        };
        // A null Contrahent is recorded as -1 to keep it apart from the id 0, which is what
        // "Pozostali" hands over.
        PrintRoutines().ZKekos = [this](TZKekosReportParameter &p, IReportHost &) {
            printed << S("zkekos %1 %2").arg(p.DepartmentId).arg(p.Contrahent ? p.Contrahent->Id : -1);
        };
    }
    // The recorders capture this fixture, so they have to be gone before it is destroyed; a later
    // call would otherwise write to a dead printed list.
    void TearDown() override
    {
        PrintRoutines().Kekos = m_kekos;
        PrintRoutines().ZKekos = m_zkekos;
        CommunalScreenTest::TearDown();
    }
    // A card of 2018 with sludge produced and applied for every purpose by
    // three farmers; two of them reclaim or adjust land (purposes 4 and 5 from 2015).
    void SampleCards()
    {
        // Contractors and cards stand in the list ahead of the entries that refer to them by id.
        // The second card is marked deleted and exists to show that its sludge is left out of the
        // sums.
        QStringList rows{
            S(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "kind", "deleted") )"
              R"(VALUES (960101, 199998, 'Rolnik Nowak', 'Jan Nowak', 0, 0))"),
            S(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "kind", "deleted") )"
              R"(VALUES (960102, 199998, 'Rolnik Lis', 'Ewa Lis', 0, 0))"),
            S(R"(INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "kind", "deleted") )"
              R"(VALUES (960103, 199998, 'Rolnik Wróbel', 'Adam Wróbel', 0, 0))"),
            S(R"(INSERT INTO "kekos" ("id", "number", "department_id", "period_id", "deleted") )"
              R"(VALUES (960001, 'KOS/1/2018', %1, %2, 0))")
                .arg(Department)
                .arg(PeriodId(2018)),
            S(R"(INSERT INTO "kekos" ("id", "number", "department_id", "period_id", "deleted") )"
              R"(VALUES (960002, 'KOS/2/2018', %1, %2, 1))")
                .arg(Department)
                .arg(PeriodId(2018))};
        // Type 1 rows carry a produced mass and type 2 rows a managed one. Masses are passed as
        // SQL text and the database works out the dry mass as a tenth, so "0.4" is stored with
        // 0.04. A firm of 0 becomes NULL, meaning an entry without a contractor.
        const auto entry = [&](int id, int card, int type, const char *produced, const char *managed, int purpose,
                               int reclamation, int firm) {
            rows << S(R"(INSERT INTO "kekos_element" ("id", "kekos_id", "type", "date", "produced_mass", )"
                      R"("dry_produced_mass", "manage_mass", "dry_manage_mass", "purpose", "reclamation", )"
                      R"("contrahent_id", "deleted") VALUES (%1, %2, %3, '2018-05-02', %4, %4 * 0.1, %5, %5 * 0.1, )"
                      R"(%6, %7, %8, 0))")
                        .arg(id)
                        .arg(card)
                        .arg(type)
                        .arg(QLatin1String(produced), QLatin1String(managed))
                        .arg(purpose)
                        .arg(reclamation)
                        .arg(firm ? QString::number(firm) : S("NULL"));
        };
        // The two produced masses add up to 0.4 + 2 = 2.4, dry 0.24.
        entry(960011, 960001, 1, "0.4", "0", 0, 0, 0);
        entry(960012, 960001, 1, "2", "0", 0, 0, 0);
        // The managed masses 1 to 6 all differ, so a figure in the statistics points to one entry.
        // With the 0.5 further down they make 21.5, dry 2.15.
        entry(960013, 960001, 2, "0", "1", 1, 0, 960102);
        // Purpose 2 comes twice, with the reclamation flag off and on, because the statistics show
        // the two as separate rows: 2 and 3.
        entry(960014, 960001, 2, "0", "2", 2, 0, 960102);
        entry(960015, 960001, 2, "0", "3", 2, 1, 960102);
        entry(960016, 960001, 2, "0", "4", 3, 0, 960102);
        // Contractors 960103 and 960101 are the ones the statement offers by name; 960102 has no
        // entry of purpose 4 or 5 and is not listed there.
        entry(960017, 960001, 2, "0", "5", 4, 0, 960103);
        entry(960018, 960001, 2, "0", "6", 5, 0, 960101);
        entry(960019, 960001, 2, "0", "0.5", 0, 0, 960102); // no purpose: only in the total
        // A mass of 99 cannot go unnoticed: counted by mistake, it would turn the produced 2.4
        // into 101.4.
        entry(960020, 960002, 1, "99", "0", 0, 0, 0);       // a deleted card
        Execute(rows);
    }
    // Typed digits go to the current section, so the day is selected first. The edit moves on by
    // itself when a section is full, which is why "01032018" needs no dots to become 1 March 2018.
    static void TypeDate(QDateEdit *edit, const QString &digits)
    {
        edit->setFocus();
        edit->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(edit, digits);
    }

    // Recorded lines in the order of the calls, so a test can also check that a refused click
    // added nothing.
    QStringList printed;
    // The real routine, kept for TearDown and for the preview test, which puts it back earlier.
    TPrintRoutine<TKekosReportParameter> m_kekos;
    TPrintRoutine<TZKekosReportParameter> m_zkekos;
};

TEST_F(KekosPrintScreens, TheCardsPrintOptionsFromTheListAndTheEditor)
{
    SampleCards();
    StartIn(2018);
    auto *list = dynamic_cast<TKekosListFrame *>(OpenFromMenu(S("Oczyszczalnia"), S("Karty ewidencji KOŚ")));
    ASSERT_NE(list, nullptr);
    // With no row selected the button answers with a message and no options frame opens.
    QTest::mouseClick(list->PrintKekosBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć kartę KOŚ na liście"));
    EXPECT_EQ(TopFrameAs<TPrintKekosFrame>(), nullptr);
    ASSERT_TRUE(ClickRowOf(*list, 960001));
    QTest::mouseClick(list->PrintKekosBtn, Qt::LeftButton);
    auto *options = TopFrameAs<TPrintKekosFrame>();
    ASSERT_NE(options, nullptr);
    // the whole year until "Od:" is ticked
    EXPECT_FALSE(options->FDateFrom->isEnabled());
    // The fields hold the whole year even while disabled, and these are the dates a print without
    // the tick hands over.
    EXPECT_EQ(options->FDateFrom->date(), QDate(2018, 1, 1));
    EXPECT_EQ(options->FDateTo->date(), QDate(2018, 12, 31));
    QTest::mouseClick(options->DateCheckBox, Qt::LeftButton);
    ASSERT_TRUE(options->FDateFrom->isEnabled());
    TypeDate(options->FDateFrom, S("01032018"));
    TypeDate(options->FDateTo, S("30062018"));
    QTest::mouseClick(options->MonthSum, Qt::LeftButton);
    QTest::mouseClick(options->PrintKeoButton, Qt::LeftButton);
    EXPECT_EQ(printed, QStringList{S("kekos 960001 01.03.2018 30.06.2018 1")});
    // Printing closes the options, which leaves the list free for the next click.
    EXPECT_EQ(TopFrameAs<TPrintKekosFrame>(), nullptr);

    // clearing "Od:" goes back to the whole year; the editor prints its own card
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TKekosFrame>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->PrintKekosBtn, Qt::LeftButton);
    options = TopFrameAs<TPrintKekosFrame>();
    ASSERT_NE(options, nullptr);
    // the boxes stay as the user left them, the dates start again from the whole year
    ASSERT_TRUE(options->DateCheckBox->isChecked());
    EXPECT_EQ(options->FDateFrom->date(), QDate(2018, 1, 1));
    // The date is moved away from 1 January first; otherwise clearing the box below would have
    // nothing visible to undo.
    TypeDate(options->FDateFrom, S("01032018"));
    EXPECT_EQ(options->FDateFrom->date(), QDate(2018, 3, 1));
    QTest::mouseClick(options->DateCheckBox, Qt::LeftButton);
    EXPECT_FALSE(options->FDateFrom->isEnabled());
    EXPECT_EQ(options->FDateFrom->date(), QDate(2018, 1, 1));
    // MonthSum is not clicked this time, yet the line ends in 1, because its tick was kept from
    // the first print.
    QTest::mouseClick(options->PrintKeoButton, Qt::LeftButton);
    // value(1) gives an empty string when nothing was recorded, so a missing print fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(printed.value(1), S("kekos 960001 01.01.2018 31.12.2018 1"));
}

TEST_F(KekosPrintScreens, TheStatementForAContractorOrTheOthers)
{
    SampleCards();
    StartIn(2018);
    auto *page = dynamic_cast<TZKekosReportFrame *>(OpenFromMenu(S("Oczyszczalnia"), S("Sprawozdanie")));
    ASSERT_NE(page, nullptr);
    // the farmers who reclaimed or adjusted land, then the others
    QStringList items;
    for (int i = 0; i < page->ContrahentComboBox->count(); ++i)
        items << page->ContrahentComboBox->itemText(i);
    // Nowak stands before Wróbel although Wróbel's entry was inserted first, so the order is not
    // that of the entries.
    EXPECT_EQ(items, (QStringList{S("Rolnik Nowak"), S("Rolnik Wróbel"), S("Pozostali")}));
    EXPECT_EQ(page->ContrahentComboBox->currentIndex(), -1);
    QTest::mouseClick(page->PrintZKekosButton, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Nie wybrałeś kontrahenta"));
    EXPECT_TRUE(printed.isEmpty());
    page->ContrahentComboBox->setFocus();
    // From index -1 one Down reaches Nowak at index 0; the two later ones go on to index 2,
    // "Pozostali".
    QTest::keyClick(page->ContrahentComboBox, Qt::Key_Down);
    QTest::mouseClick(page->PrintZKekosButton, Qt::LeftButton);
    QTest::keyClick(page->ContrahentComboBox, Qt::Key_Down);
    QTest::keyClick(page->ContrahentComboBox, Qt::Key_Down);
    QTest::mouseClick(page->PrintZKekosButton, Qt::LeftButton);
    EXPECT_EQ(printed, (QStringList{S("zkekos 200003 960101"), S("zkekos 200003 0")}));
    // The page stays usable after printing, as the second print from it also shows.
    EXPECT_TRUE(page->PrintZKekosButton->isEnabled());
}

TEST_F(KekosPrintScreens, TheStatisticsSumTheLiveCardsByPurpose)
{
    SampleCards();
    StartIn(2018);
    auto *stats = dynamic_cast<TKekosStatsFrame *>(OpenFromMenu(S("Oczyszczalnia"), S("Statystyki KOŚ")));
    ASSERT_NE(stats, nullptr);
    // Reads one column from top to bottom. A cell without an item becomes an empty string, so the
    // result has one text per row and a gap shows up in the comparison.
    const auto cells = [](QTableWidget *grid, int column) {
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            texts << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
        return texts;
    };
    EXPECT_EQ(cells(stats->KekosProducedStatsGrid, 1), QStringList{S("2,4000")});
    EXPECT_EQ(cells(stats->KekosProducedStatsGrid, 2), QStringList{S("0,2400")});
    // Matched with the masses in the next column, the rows follow purpose 1, purpose 2 without and
    // with reclamation, then purposes 3, 4 and 5, and the total.
    EXPECT_EQ(cells(stats->KekosManagedStatsGrid, 0),
              (QStringList{S("Uprawa płodów, produkcja pasz"), S("Rekultywacja na cele rolne"),
                           S("Rekultywacja na cele nierolne"), S("Dostosowanie gruntów"), S("Produkcja kompostu"),
                           S("Uprawa innych roślin"), S("Razem")}));
    // The rows add up to 21, the total to 21.5: the entry without a purpose has no row of its own.
    EXPECT_EQ(cells(stats->KekosManagedStatsGrid, 1), (QStringList{S("1,0000"), S("2,0000"), S("3,0000"), S("4,0000"),
                                                                   S("5,0000"), S("6,0000"), S("21,5000")}));
    EXPECT_EQ(cells(stats->KekosManagedStatsGrid, 2).last(), S("2,1500"));
}

// A department without cards shows the produced row of zeros and no applied sums.
TEST_F(KekosPrintScreens, TheStatisticsOfADepartmentWithoutCards)
{
    StartIn(2018);
    auto *stats = dynamic_cast<TKekosStatsFrame *>(OpenFromMenu(S("Oczyszczalnia"), S("Statystyki KOŚ")));
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->KekosProducedStatsGrid->item(0, 1)->text(), S("0,0000"));
    // Six purposes and the total. The cells have to exist even without sums, since item() is
    // dereferenced; they are empty, not "0,0000".
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(stats->KekosManagedStatsGrid->item(row, 1)->text(), QString()) << row;
}

// The buttons reach the printouts themselves: the card and the statement in the preview.
TEST_F(KekosPrintScreens, TheButtonsPreviewThePrintouts)
{
    SampleCards();
    StartIn(2018);
    // SetUp has already installed the recorders, so the real routines go back before the first
    // click; TearDown assigning them again changes nothing.
    PrintRoutines().Kekos = m_kekos;
    PrintRoutines().ZKekos = m_zkekos;
    QStringList shown;
    // Held until the test ends. It is declared after shown and therefore destroyed before the list
    // that receives the texts.
    const std::shared_ptr<void> restore = CapturePreviewTexts(shown);
    auto *list = dynamic_cast<TKekosListFrame *>(OpenFromMenu(S("Oczyszczalnia"), S("Karty ewidencji KOŚ")));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, 960001));
    QTest::mouseClick(list->PrintKekosBtn, Qt::LeftButton);
    auto *options = TopFrameAs<TPrintKekosFrame>();
    ASSERT_NE(options, nullptr);
    QTest::mouseClick(options->MonthSum, Qt::LeftButton);
    QTest::mouseClick(options->PrintKeoButton, Qt::LeftButton);
    // The texts are read by index below, so the test stops here if no preview came, showing the
    // last message as a hint to the reason.
    ASSERT_EQ(shown.size(), 1) << LastMessage().toStdString();
    // "Maj" is the month of the entries, all dated 2 May, and "Jan Nowak" is the contractor's long
    // name, not the short one that the statement's combo box lists.
    for (const QString &expected :
         {S("KARTA EWIDENCJI KOMUNALNYCH OSADÓW ŚCIEKOWYCH"), S("KOS/1/2018"), S("Maj"), S("2,400"), S("Jan Nowak")})
        EXPECT_TRUE(shown[0].contains(expected)) << expected.toStdString() << "\n" << shown[0].toStdString();

    auto *page = dynamic_cast<TZKekosReportFrame *>(OpenFromMenu(S("Oczyszczalnia"), S("Sprawozdanie")));
    ASSERT_NE(page, nullptr);
    page->ContrahentComboBox->setFocus();
    // End jumps to the last item, "Pozostali", whatever the number of contractors before it.
    QTest::keyClick(page->ContrahentComboBox, Qt::Key_End);
    QTest::mouseClick(page->PrintZKekosButton, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 2) << LastMessage().toStdString();
    for (const QString &expected :
         {S("Zbiorcze zestawienie danych o komunalnych osadach ściekowych"), S("2018"), S("2,4000")})
        EXPECT_TRUE(shown[1].contains(expected)) << expected.toStdString() << "\n" << shown[1].toStdString();
}

} // namespace
