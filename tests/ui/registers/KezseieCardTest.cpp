// The local KEZSEiE cards (waste electrical and electronic equipment, periods
// before 2020): the list (panel 277), the card (208) with its three pages,
// the views of the entries made elsewhere (240, 268, 241, 409 and the
// vehicle card's 408), the print options (80) and the ZSEiE reports (56);
// driven in the running program on tests/fixtures/screens/74-kezseie-cards.sql.
#include "KezseieScreenFixture.h"

#include "../BusyNumberingStore.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansStatistics.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "DataDao.h"
#include "DocumentNumberUnit.h"
#include "ExcelExportUnit.h"
#include "FrameNumbers.h"
#include "KeoGridExport.h"
#include "KepEntryUnits.h"
#include "KepUnit.h"
#include "KezseieEntryViewsUnit.h"
#include "KezseieListUnit.h"
#include "KezseieUnit.h"
#include "MoveEvidenceUnit.h"
#include "PrintKezseieUnit.h"
#include "PrintReportUnit.h"
#include "ReportParameterUnit.h"
#include "WasteMovingBFUnit.h"
#include "WorkbookModel.h"
#include "ZpzseieReportUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <optional>

namespace {

// Adds to the shared screen fixture a few helpers that tick kind filters, run the copy dialog,
// insert card rows and count them. The tests work through the program's widgets, read the answer
// with LastMessage, and then check the database by SQL, so a screen that only looks right still
// fails.
class KezseieCards : public KezseieScreenTest
{
protected:
    // Finds the menu entry by its shown text and triggers it without opening the menu. A text that
    // matches no entry changes nothing and reports nothing, so a mistyped name shows up only in
    // the row counts and sums checked afterwards.
    static void Tick(const TKezseieKindFilter &filter, const QString &item)
    {
        // Triggering toggles the entry. Ticks add up until Clear is clicked, so a second Tick
        // widens the filter instead of replacing the first one.
        for (const auto &[action, kinds] : filter.Items)
            if (action->text() == item)
                action->trigger();
    }
    // "Kopiuj z okresu...": the year picked in the dialog and "Kopiuj".
    void CopyFrom(TKezseieListFrame &list, int year)
    {
        QTest::mouseClick(list.MoveKezseieFromOtherPeriodBtn, Qt::LeftButton);
        // The assertions in this helper end only the helper. The calling test runs on, and a
        // missing dialog or year is then seen again as a wrong message or count.
        auto *dialog = TopFrameAs<TMoveEvidenceFrame>();
        ASSERT_NE(dialog, nullptr);
        const int index = dialog->PeriodComboBox->findText(QString::number(year));
        ASSERT_GE(index, 0);
        dialog->PeriodComboBox->setCurrentIndex(index);
        // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand to reach the handlers of a real choice.
        Q_EMIT dialog->PeriodComboBox->activated(index);
        QTest::mouseClick(dialog->SaveElement, Qt::LeftButton);
    }
    // Writes a card row straight into the database, past the numbering and the checks of the
    // screens. The waste code id is looked up by the INSERT itself: a code that is not in the
    // table inserts no row, although an id is still returned.
    int Card(int year, const QString &number, const QString &code)
    {
        // The ids run 264150, 264151 and so on. The counter lives in the fixture object, which
        // Google Test makes anew for each test, and within one test an id is not used twice, even
        // after the rows were removed.
        const int id = 264150 + m_next++;
        Execute({S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                   R"("deleted") SELECT %1, '%2', %3, %4, "id", 0 FROM "wastecode" WHERE "code"='%5')")
                     .arg(id)
                     .arg(number)
                     .arg(Gniezno)
                     .arg(PeriodId(year))
                     .arg(code)});
        return id;
    }
    // Counts the department's cards of a year as the database has them, without those flagged as
    // deleted. It is compared with the grid's own count to tell a missing row from a list that was
    // not refilled.
    qint64 Cards(int year)
    {
        return Number(S(R"(SELECT COUNT(*) FROM "kezseie" WHERE "department_id"=%1 AND "period_id"=%2 AND )"
                        R"("deleted"=0)")
                          .arg(Gniezno)
                          .arg(PeriodId(year)));
    }

private:
    // Offset of the next id handed out by Card; it only grows.
    int m_next = 0;
};

// ================================================================ the list and the header

TEST_F(KezseieCards, ACardIsMadeForAnEquipmentCodeAndNumberedAtItsSave)
{
    StartAt(2018);
    TKezseieListFrame *list = OpenKezseieList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), "Karty ewidencji ZSEiE");
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 2);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    // The stored 2018 data already has a card of this code. Both refusals leave the chooser open,
    // so the second ChooseCode works in the same chooser as the first.
    ChooseCode(S("16 02 14"));
    EXPECT_EQ(LastMessage(), "Karta z wybranym kodem już istnieje");
    ChooseCode(S("15 01 01"));
    EXPECT_EQ(LastMessage(), "Należy wybrać kod dostępny dla ZSEiE");
    ASSERT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr) << "the chooser stays";

    // With "MultiKeo" a second card of a code is made.
    Settings().MultiKeo = true;
    // The chooser left over from the two refusals is closed first, and the next one is opened with
    // the setting already on.
    MainServices().CloseChildFrame();
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    ChooseCode(S("16 02 14"));
    // Switched back before the assertions below, since a failed one ends the test at once and
    // would leave the setting on.
    Settings().MultiKeo = false;
    TKezseieEditFrame *card = TopFrameAs<TKezseieEditFrame>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FCaption->text(), "16 02 14");
    EXPECT_EQ(card->FNumber->placeholderText(), "{automatyczne}");
    EXPECT_EQ(card->SaveButtonStyle(), 2) << "a new card is something to save";
    // An entry needs the id of a stored card, which this one does not have yet, so the button is
    // answered with a message.
    QTest::mouseClick(card->ReceivedZseieBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Przed dodaniem wpisu w ewidencji należy zapisać kartę ewidencji ZSEiE");

    // Blanks and another card's number are refused; an empty number is the
    // next of kind 6, the fresh one when another workstation took it meanwhile.
    QTest::keyClicks(card->FNumber, S("   "));
    // The number field was empty and showed its placeholder. Three typed blanks are not the same
    // as an empty field: blanks are refused, while an empty field on a new card asks for automatic
    // numbering.
    QTest::mouseClick(card->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Należy wprowadzić numer karty");
    card->FNumber->selectAll();
    QTest::keyClicks(card->FNumber, S("4/2018/ZS"));
    QTest::mouseClick(card->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Karta z podanym numerem już istnieje");
    // Asked for before the other workstation takes its number, so that there is something to
    // compare the saved number with. Asked for later, it could already be the fresh one and the
    // comparison would prove nothing.
    const QString proposed = ProposeDocumentNumber(dkKezseie, card->Card->wastecode, nullptr);
    // The lambda lends the fixture's Execute to the helper, which writes the competing number
    // through it.
    AnotherWorkstationNumbersFirstIn([this](const QStringList &sql) { Execute(sql); });
    card->FNumber->selectAll();
    QTest::keyClick(card->FNumber, Qt::Key_Delete);
    QTest::mouseClick(card->SaveBeanBtn, Qt::LeftButton);
    const int id = card->Card->Id;
    // An id above 0 shows that the card was stored in spite of the taken number. The field must
    // then show the number really written, not the earlier proposal.
    ASSERT_GT(id, 0);
    EXPECT_FALSE(card->FNumber->text().isEmpty());
    EXPECT_NE(card->FNumber->text(), proposed) << "the proposed number was taken meanwhile";
    EXPECT_EQ(Text(S(R"(SELECT "number" FROM "kezseie" WHERE "id"=%1)").arg(id)), card->FNumber->text());
    // A stored card's number cannot be cleared.
    card->FNumber->selectAll();
    // The same empty field that was filled automatically a moment ago is refused now, because the
    // card already has an id and a number.
    QTest::keyClick(card->FNumber, Qt::Key_Delete);
    QTest::mouseClick(card->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Należy wprowadzić numer karty");
    QTest::mouseClick(card->CancelKezseieBtn, Qt::LeftButton);
    // Cancelling brings the stored number back into the field, so the refused empty value does not
    // linger on the screen.
    EXPECT_EQ(card->FNumber->text(), Text(S(R"(SELECT "number" FROM "kezseie" WHERE "id"=%1)").arg(id)));

    // "Wróć" lists the new card.
    QTest::mouseClick(card->KezseieBackButton, Qt::LeftButton);
    list = TopFrameAs<TKezseieListFrame>();
    ASSERT_NE(list, nullptr);
    // Grid rows count from 1 here, and 0 stands for an id that is not in the grid.
    EXPECT_GT(GridRowOfId(*list->BeanGrid, id), 0);
}

// Runs the copy from 2018 to 2019 for several numbers of source cards, checking the message with
// its Polish word form, the rows in the database and the rows in the list. With one source card
// and the code already present in 2019, the result is 0 new cards and the 1 old one.
TEST_F(KezseieCards, CopyFromAnotherPeriodCountsTheCardsAndSkipsCodesPresent)
{
    struct Case
    {
        int copied;   // cards of 16 02 14 in 2018 with no card of the code in 2019
        bool present; // 2019 already has a card of the code
        const char *message;
    };
    // The source cards of a case share one code, yet 5 of them give 5 copies. A code therefore
    // counts as present only by the cards 2019 had before the copy: the first copy does not block
    // the next four.
    const Case cases[] = {{1, true, "Utworzono 0 kart ewidencji"},
                          {1, false, "Utworzono 1 kartę ewidencji"},
                          {2, false, "Utworzono 2 karty ewidencji"},
                          {5, false, "Utworzono 5 kart ewidencji"},
                          {22, false, "Utworzono 22 kart ewidencji"}};
    // The program is started once. The cards then change underneath it on every pass, which is why
    // the loop has to make the list read them again.
    StartAt(2019);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The rows are really removed, not flagged, in both years. This clears the stored cards as
        // well as those of the previous pass, so the counts below depend on this case alone.
        Execute({S(R"(DELETE FROM "kezseie" WHERE "department_id"=%1 AND "period_id" IN (%2, %3))")
                     .arg(Gniezno)
                     .arg(PeriodId(2018))
                     .arg(PeriodId(2019))});
        // Gives the source cards the numbers 1/2018/ZS, 2/2018/ZS and so on, up to 22/2018/ZS in
        // the last case.
        for (int i = 1; i <= c.copied; ++i)
            Card(2018, S("%1/2018/ZS").arg(i), S("16 02 14"));
        if (c.present)
            Card(2019, S("1/2019/ZS"), S("16 02 14"));
        // Another panel first: the list reads the cards again when it shows.
        OpenFromMenu(S("Zakład ZSEiE"), S("Sprawozdania"));
        // Opened after the rows were written, so the copy starts from a list that knows the
        // current cards.
        TKezseieListFrame *list = OpenKezseieList();
        ASSERT_NE(list, nullptr);
        CopyFrom(*list, 2018);
        EXPECT_EQ(LastMessage(), S(c.message));
        // With the code present only its one card remains; otherwise there is one card for each
        // source card. The grid must show the same number without being opened again.
        EXPECT_EQ(Cards(2019), c.present ? 1 : c.copied);
        EXPECT_EQ(list->BeanGrid->Model->ShownCount(), c.present ? 1 : c.copied);
    }
    // Looks at what the last pass left, where 3/2018/ZS was among the 22 sources. STARTING WITH
    // compares from the first character, so 13/2019/ZS does not match '3/' and the single row read
    // is the copy of the third card.
    EXPECT_EQ(Text(S(R"(SELECT FIRST 1 "number" FROM "kezseie" WHERE "department_id"=%1 AND "period_id"=%2 )"
                     R"(AND "number" STARTING WITH '3/' ORDER BY "id")")
                       .arg(Gniezno)
                       .arg(PeriodId(2019))),
              "3/2019/ZS");
}

// The list serves any year it is shown in: a card numbered with its year takes the new one.
TEST_F(KezseieCards, ACopiedCardTakesTheYearOfItsNewPeriodInItsNumber)
{
    // The two cards have different codes and different number styles. 3/2023 ends in the year of
    // its period and becomes 3/2024, while Z/7 holds no year and is copied as it stands.
    Card(2023, S("3/2023"), S("16 02 14"));
    Card(2023, S("Z/7"), S("16 02 13*"));
    StartAt(2024);
    // Opened directly by its frame name, since 2024 lies after the periods these local cards
    // belong to.
    MainServices().OpenMainPanel(fnKezseieListFrame);
    auto *list = TopFrameAs<TKezseieListFrame>();
    ASSERT_NE(list, nullptr);
    CopyFrom(*list, 2023);
    EXPECT_EQ(LastMessage(), "Utworzono 2 karty ewidencji");
    // LIST joins the numbers of the sorted inner query into one text, so a single comparison
    // checks the number of cards, their order and both numbers.
    EXPECT_EQ(Text(S(R"(SELECT LIST("number", ',') FROM (SELECT "number" FROM "kezseie" WHERE "department_id"=%1 )"
                     R"(AND "period_id"=%2 ORDER BY "number"))")
                       .arg(Gniezno)
                       .arg(PeriodId(2024))),
              "3/2024,Z/7");
}

// Goes through the four activity modes and checks which boxes the card shows as ticked. The
// permit, its line for the code, the card's entries and the card's own flags are given different
// contents, so a box taken from the wrong source is mostly caught by its value and otherwise by
// whether it can be edited.
TEST_F(KezseieCards, ActivityFlagsFollowTheSetting)
{
    // A permit of the department for 2018: producing and recovering ticked;
    // its line of 16 02 14 produces and disposes.
    Execute(
        {S(R"(INSERT INTO "decision" ("id", "department_id", "sign", "produce", "collect", "recycle", )"
           R"("dispose", "transport", "community", "kind", "deleted") VALUES (264011, %1, 'D/1', -1, 0, -1, 0, 0, )"
           R"(0, 0, 0))")
             .arg(Gniezno),
         S(R"(INSERT INTO "decision_to_period" ("decision_id", "period_id") VALUES (264011, %1))").arg(PeriodId(2018)),
         S(R"(INSERT INTO "decision_element" ("id", "decision_id", "wastecode_id", "pgo", "produced_count", )"
           R"("collect", "recycled_count", "disposed_count", "deleted") SELECT 264012, 264011, "id", -1, 0, 0, 0, )"
           R"(2, 0 FROM "wastecode" WHERE "code"='16 02 14')"),
         S(R"(UPDATE "kezseie" SET "produce"=-1, "collect"=0, "recycle"=0, "dispose"=-1 WHERE "id"=%1)").arg(FullCard),
         // The empty card holds one disposal.
         S(R"(INSERT INTO "kezseie_managed" ("id", "kezseie_id", "type", "date", "managed_mass", "deleted") )"
           R"(VALUES (264699, %1, 7, '2018-03-01', 0.1, 0))")
             .arg(EmptyCard)});
    // The program starts only after the permit and the flags are written, so it reads them with
    // its first load.
    StartAt(2018);
    struct Case
    {
        // As the expected values show, 0 takes the flags of the permit, 1 those of the permit's
        // line for the card's code, 2 the kinds of entries on the card, and 3 the flags stored
        // with the card.
        int mode;
        int card;
        bool produce, collect, recycle, dispose;
    };
    // Mode 2 takes the card's entries: received and moved-in equipment
    // collects, produced waste produces, processing and recovery recover,
    // disposal disposes.
    const Case cases[] = {{0, FullCard, true, false, true, false},
                          {1, FullCard, true, false, false, true},
                          {2, FullCard, true, true, true, true},
                          {2, EmptyCard, false, false, false, true},
                          {3, FullCard, true, false, false, true}};
    // Modes 1 and 3 expect the same ticks for the full card, produce and dispose. What tells them
    // apart is the last check of the loop, as the box can be changed only in mode 3.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " card " << c.card);
        // Set before the card is opened, because the boxes are filled for the mode in force at
        // that moment.
        DataDao()->SetKeoActivityMode(c.mode);
        TKezseieEditFrame *card = OpenKezseieCard(c.card);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->FProduce->isChecked(), c.produce);
        EXPECT_EQ(card->FCollect->isChecked(), c.collect);
        EXPECT_EQ(card->FRecycle->isChecked(), c.recycle);
        EXPECT_EQ(card->FDispose->isChecked(), c.dispose);
        EXPECT_EQ(card->FCollect->isEnabled(), c.mode == 3);
    }
    // In mode 3 the boxes are the card's own and stored with it; in another
    // mode a save leaves the stored flags alone.
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    // The loop ended in mode 3 and nothing has changed it since, so the box is enabled and the
    // click takes effect.
    QTest::mouseClick(card->FCollect, Qt::LeftButton);
    EXPECT_TRUE(card->FCollect->isChecked());
    QTest::mouseClick(card->SaveBeanBtn, Qt::LeftButton);
    // A ticked flag is stored as -1 and an unticked one as 0.
    EXPECT_EQ(Number(S(R"(SELECT "collect" FROM "kezseie" WHERE "id"=%1)").arg(FullCard)), -1);
    DataDao()->SetKeoActivityMode(0);
    card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    // The typed letter lands behind the number already in the field, so 3/2018/ZS becomes
    // 3/2018/ZSA. The change gives the save something to write besides the flags.
    QTest::keyClicks(card->FNumber, S("A"));
    QTest::mouseClick(card->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Text(S(R"(SELECT "number" FROM "kezseie" WHERE "id"=%1)").arg(FullCard)), "3/2018/ZSA");
    // In mode 0 the boxes show the permit, with collect unticked and recycle ticked. The stored
    // values are the opposite, -1 and 0, so they prove that the save did not write what the boxes
    // showed.
    EXPECT_EQ(Number(S(R"(SELECT "collect" FROM "kezseie" WHERE "id"=%1)").arg(FullCard)), -1);
    EXPECT_EQ(Number(S(R"(SELECT "recycle" FROM "kezseie" WHERE "id"=%1)").arg(FullCard)), 0);
}

// ================================================================ grids, balance, statistics, export

TEST_F(KezseieCards, EachEntryKindFillsItsOwnColumns)
{
    // Reads every cell of the entry columns in both grids. An entry must fill the columns of its
    // kind and leave the rest empty, so a mass that also turned up under another kind would fail.
    StartAt(2018);
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    const TBeanGrid &equipment = *card->EquipmentGrid;
    ASSERT_EQ(equipment.Model->ShownCount(), 5);
    struct Row
    {
        int id;
        std::map<int, const char *> cells; // the filled columns from 2 on; the others are empty
    };
    // In order: a receipt from a collector, one from a user, a transfer, a processing and a move
    // in from another department. The move in shares the user columns but shows the name of the
    // department where a receipt shows its transfer card. Masses are shown with a decimal comma
    // and four places.
    const Row equipmentRows[] = {
        {264301, {{kzcCollectorCard, "KPO/Z/1"}, {kzcCollectorMass, "1,5000"}}},
        {264302, {{kzcUserCard, "KPO/P/2"}, {kzcUserMass, "0,7500"}}},
        {264303, {{kzcTransferCard, "KPO/T/3"}, {kzcTransferMass, "0,5000"}}},
        {264304, {{kzcProcessedMass, "0,6000"}}},
        {264305, {{kzcUserCard, "Sortownia Swarzędz"}, {kzcUserMass, "0,2500"}}},
    };
    for (const Row &row : equipmentRows)
        for (int column = kzcCollectorCard; column < kzcCount; ++column)
            EXPECT_EQ(Cell(equipment, row.id, column), row.cells.contains(column) ? S(row.cells.at(column)) : QString())
                << row.id << " column " << column;
    // The date is not among the columns the loop goes over, so it is checked on its own.
    EXPECT_EQ(Cell(equipment, 264301, kzcDate), "05.02.2018");

    const TBeanGrid &waste = *card->WasteGrid;
    ASSERT_EQ(waste.Model->ShownCount(), 6);
    // Recovery and disposal share the mass column and differ only in where the method stands, R4
    // in one column and D1 in the other. The two entries for reuse carry a mass but no waste code.
    const Row wasteRows[] = {
        {264601, {{kzwWasteCode, "19 12 02"}, {kzwProducedMass, "0,4000"}}},
        {264602, {{kzwReusedEquipment, "0,0500"}}},
        {264603, {{kzwReusedParts, "0,0200"}}},
        {264604, {{kzwWasteCode, "19 12 02"}, {kzwManagedMass, "0,3000"}, {kzwRecoveryMethod, "R4"}}},
        {264605, {{kzwWasteCode, "19 12 02"}, {kzwManagedMass, "0,1000"}, {kzwDisposalMethod, "D1"}}},
        {264606, {{kzwWasteCode, "19 12 02"}, {kzwTransferMass, "0,2000"}, {kzwTransferCard, "KPO/W/6"}}},
    };
    for (const Row &row : wasteRows)
        for (int column = kzwWasteCode; column < kzwCount; ++column)
            EXPECT_EQ(Cell(waste, row.id, column), row.cells.contains(column) ? S(row.cells.at(column)) : QString())
                << row.id << " column " << column;

    // A card without entries has no rows and no sums.
    card = OpenKezseieCard(EmptyCard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->EquipmentGrid->Model->ShownCount(), 0);
    // With nothing to add up the sum cell is empty; it does not show a zero.
    EXPECT_EQ(Sum(*card->EquipmentGrid, kzcCollectorMass), QString());
}

// The sums under the grid follow the rows left by the filters, while the balance is always that of
// the whole card. The steps build on one another: each filter stays in force until it is cleared.
TEST_F(KezseieCards, KindFiltersSumTheVisibleRowsAndTheBalanceIgnoresThem)
{
    StartAt(2018);
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    TBeanGrid &equipment = *card->EquipmentGrid;
    // 0,7500 from the user's receipt and 0,2500 moved in share this column and make 1,0000.
    EXPECT_EQ(Sum(equipment, kzcUserMass), "1,0000") << "from a user and moved in";
    EXPECT_EQ(Sum(equipment, kzcProcessedMass), "0,6000");
    // Received 1,5 + 0,75 + 0,25 (moved in), less 0,5 transferred and 0,6 processed.
    EXPECT_EQ(card->LBalance->text(), "1,4000 Mg");

    Tick(card->EquipmentKindFilter, S("Przetwarzanie ZSEiE"));
    EXPECT_EQ(equipment.Model->ShownCount(), 1);
    EXPECT_EQ(Sum(equipment, kzcProcessedMass), "0,6000");
    EXPECT_EQ(Sum(equipment, kzcCollectorMass), QString()) << "no visible row of the column";
    EXPECT_TRUE(card->EquipmentKindFilter.Clear->isVisibleTo(card));
    // Processing is still ticked, so two kinds show and two rows are left. The user column now
    // sums only the 0,2500 moved in, because the receipt of 0,7500 belongs to a kind that is not
    // ticked.
    Tick(card->EquipmentKindFilter, S("Przesunięcie między oddziałami"));
    EXPECT_EQ(equipment.Model->ShownCount(), 2);
    EXPECT_EQ(Sum(equipment, kzcUserMass), "0,2500");
    EXPECT_EQ(card->LBalance->text(), "1,4000 Mg");
    // Clearing brings back all five rows and hides the button again, as it shows only while a kind
    // is ticked.
    QTest::mouseClick(card->EquipmentKindFilter.Clear, Qt::LeftButton);
    EXPECT_EQ(equipment.Model->ShownCount(), 5);
    EXPECT_FALSE(card->EquipmentKindFilter.Clear->isVisibleTo(card));

    // A filter cell: the transfers from 0,15 Mg on in the waste grid.
    ShowPage(*card, 1);
    TBeanGrid &waste = *card->WasteGrid;
    // 0,3000 recovered and 0,1000 disposed of share this column. With only recovery ticked below,
    // 0,3000 remains.
    EXPECT_EQ(Sum(waste, kzwManagedMass), "0,4000");
    Tick(card->WasteKindFilter, S("Odzysk"));
    EXPECT_EQ(Sum(waste, kzwManagedMass), "0,3000");
    waste.SetFilterText(kzwWasteCode, S("19 12"));
    // The text is set by the program and not typed, so the signal that an edit would send is sent
    // here by hand.
    Q_EMIT waste.FilterEdited(kzwWasteCode, S("19 12"));
    // The code filter alone would match four entries, 264601, 264604, 264605 and 264606. Together
    // with the ticked recovery only 264604 passes, so the two filters narrow each other.
    EXPECT_EQ(waste.Model->ShownCount(), 1);
    // A stored entry edited elsewhere: the card's grid follows its refill.
    EXPECT_EQ(Cell(waste, 264604, kzwRecoveryMethod), "R4");
}

// First narrows the statistics to a part of the year and checks the lines, then exports the card
// with a kind filter on and inspects the workbook in memory.
TEST_F(KezseieCards, StatisticsFollowTheRangeAndTheExportWritesThreeSheets)
{
    StartAt(2018);
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    // The range starts as the whole year of the working period.
    EXPECT_EQ(card->FStatsFrom->date(), QDate(2018, 1, 1));
    EXPECT_EQ(card->FStatsTo->date(), QDate(2018, 12, 31));
    ShowPage(*card, 2);
    const TBeanGrid &stats = *card->StatsGrid;
    ASSERT_GE(stats.Model->ShownCount(), 1);
    // Up to March: the receipts of February and March only.
    card->FStatsTo->setFocus();
    // The new end date is applied with the button below; the lines are checked only after that
    // click.
    card->FStatsTo->setDate(QDate(2018, 3, 31));
    QTest::mouseClick(card->ApplyStatsBtn, Qt::LeftButton);
    // The groups of 2018 have no kinds: each is a line of its own, "Rodzaj sprzętu" empty.
    ASSERT_EQ(stats.Model->ShownCount(), 2);
    // CellText counts rows and columns from 0, unlike the row numbers used for clicking in the
    // grids.
    EXPECT_TRUE(stats.Model->CellText(0, 1).startsWith(S("2. Ekrany"))) << stats.Model->CellText(0, 1).toStdString();
    EXPECT_EQ(stats.Model->CellText(0, 2), QString());
    EXPECT_EQ(stats.Model->CellText(0, 3), S("1,5000")) << "from a collector";
    EXPECT_EQ(stats.Model->CellText(1, 1), S("3. Lampy"));
    EXPECT_EQ(stats.Model->CellText(1, 4), S("0,7500")) << "from a user";
    EXPECT_EQ(stats.Model->CellText(1, 3), QString()) << "nothing is shown as 0";
    // The sums run over the lines behind the grid, not their formatted texts. mass1 and mass2 give
    // the receipts, 1.5 + 0.75 = 2.25, and mass3 and mass4 must stay 0, as no processing falls
    // before the end of March.
    double received = 0, processed = 0;
    for (const TKezseieStatsPtr &line : card->Stats) {
        received += line->mass1 + line->mass2;
        processed += line->mass3 + line->mass4;
    }
    EXPECT_DOUBLE_EQ(received, 2.25);
    EXPECT_DOUBLE_EQ(processed, 0);
    EXPECT_EQ(card->FStatsTo->date(), QDate(2018, 3, 31)) << "the range stays after Zastosuj";

    // The export: the rows shown (a kind ticked), numbers as values, card numbers as text.
    ShowPage(*card, 0);
    // The filter is left on for the export, so the first sheet holds the two receipts and drops
    // the transfer, the processing and the move in.
    Tick(card->EquipmentKindFilter, S("Przyjęcie ZSEiE"));
    TWorkbookModel workbook;
    QString templateName;
    // The file chooser and the exporter are replaceable functions shared by the whole program, so
    // both are kept here to be put back after the click.
    const auto chooser = KeoExportFileChooser();
    const TKeoGridExporter exporter = KeoGridExport();
    // A fixed path stands in for the dialog, which would otherwise wait for a person to answer it.
    KeoExportFileChooser() = [] { return S("/tmp/kezseie.xls"); };
    // Builds the workbook from the same sheets the real exporter would get, but keeps it in
    // memory. The function holds references to local variables of this test and must not stay
    // installed after it ends.
    KeoGridExport() = [&](const std::vector<TExcelExportParameters> &sheets, const QString &, const QString &name,
                          bool) {
        templateName = name;
        workbook = BuildExportWorkbook(sheets, name);
    };
    QTest::mouseClick(card->ExportKezseieButton, Qt::LeftButton);
    // Both are put back right after the click and before the first assertion, which could end the
    // test early and leave the replacements behind for other tests.
    KeoExportFileChooser() = chooser;
    KeoGridExport() = exporter;
    EXPECT_EQ(templateName, S("kezseie.xls"));
    // All three grids are exported, although only the first page is shown.
    ASSERT_EQ(workbook.sheets.size(), 3u);
    QStringList names;
    for (const TSheetModel &sheet : workbook.sheets)
        names << sheet.name;
    EXPECT_EQ(names, (QStringList{S("Zbieranie"), S("Gospodarowanie"), S("Grupy i rodzaje ZSEiE")}));
    TSheetModel &sheet = workbook.sheets[0];
    // Row 3 the receipt from a collector, row 4 the one from a user, row 5 the sum row.
    EXPECT_EQ(sheet.At(3, kzcCollectorCard + 1).kind, TSheetCellKind::Text);
    // The sheet's columns count from 1 and the grid's from 0, hence the + 1 on each column.
    EXPECT_EQ(sheet.At(3, kzcCollectorCard + 1).text, S("KPO/Z/1"));
    EXPECT_EQ(sheet.At(3, kzcCollectorMass + 1).kind, TSheetCellKind::Number);
    EXPECT_DOUBLE_EQ(sheet.At(3, kzcCollectorMass + 1).number, 1.5);
    // The sum is 0.75 and not 1, the figure for the unfiltered grid, because the 0.25 moved in is
    // filtered out.
    EXPECT_DOUBLE_EQ(sheet.At(5, kzcUserMass + 1).number, 0.75);
    EXPECT_EQ(sheet.At(6, kzcUserMass + 1).text, QString()) << "the filtered rows are left out";
    TSheetModel &waste = workbook.sheets[1];
    // As text a code such as 19 12 02 keeps its blanks and its leading digits in a spreadsheet.
    EXPECT_EQ(waste.At(3, kzwWasteCode + 1).kind, TSheetCellKind::Text);
}

// ================================================================ deletes

TEST_F(KezseieCards, DeletesTakeWhatHangsOnEachKindInOneWrite)
{
    // Deletes entry after entry from one open card and checks in the database what went along with
    // each; the card itself is deleted at the end from the list. The steps share their data, so
    // the order of the cases matters.
    StartAt(2018);
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    // Nothing has been selected since the card was opened, so the button only asks for a
    // selection.
    QTest::mouseClick(card->DeleteEntryBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Należy zaznaczyć element na liście");
    struct Case
    {
        int page;
        int entry;
        const char *message;
        int answer; // -1: no question
        // The value expected in the entry's own flag after the click: 0 for a kept entry, -1 for a
        // deleted one.
        int deleted;
    };
    // The refused deletions come first because they need their entries still in the grid: deleting
    // processing 264304 later takes 264601, 264602 and 264603 away. The move in 264305 is the one
    // case without any message. Transfer 264303 appears twice, kept after a No and deleted after a
    // Yes.
    const Case cases[] = {
        {0, 264305, "", -1, 0},
        {1, 264601, "Odpady wytworzone w wyniku przetwarzania można usuwać tylko w edycji przetwarzania", -1, 0},
        {1, 264602,
         "Sprzęt do ponownego użycia wytworzony w wyniku przetwarzania można usuwać tylko w edycji przetwarzania", -1,
         0},
        {1, 264603,
         "Części do ponownego użycia wytworzone w wyniku przetwarzania można usuwać tylko w edycji "
         "przetwarzania",
         -1, 0},
        {0, 264303, "Czy na pewno usunąć przekazanie ZSEiE?", mrNo, 0},
        {0, 264303, "Czy na pewno usunąć przekazanie ZSEiE?", mrYes, -1},
        {0, 264302, "Czy na pewno usunąć przyjęcie ZSEiE?", mrYes, -1},
        {0, 264304, "Czy na pewno usunąć przetwarzanie ZSEiE?", mrYes, -1},
        {1, 264604, "Czy na pewno usunąć odzysk?", mrYes, -1},
        {1, 264606, "Czy na pewno usunąć przekazanie?", mrYes, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // Emptied on every pass, so an expected empty text means that no message came in this case
        // and an old one cannot pass for a new one.
        messages.clear();
        ShowPage(*card, c.page);
        if (c.page == 0)
            ClickEquipment(*card, c.entry);
        else
            ClickWaste(*card, c.entry);
        // An answer is queued only when a question is expected. One queued for a case without a
        // question would wait and answer the next one instead.
        if (c.answer >= 0)
            answers << c.answer;
        QTest::mouseClick(card->DeleteEntryBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(c.message));
        // The page decides the table as well: the first page lists the collected entries and the
        // second the managed ones.
        EXPECT_EQ(Deleted(S(c.page == 0 ? "kezseie_collected" : "kezseie_managed"), c.entry), c.deleted);
    }
    // Transfers and receipts on a transfer card take it along.
    EXPECT_EQ(Deleted(S("kpo"), 264202), -1);
    // Three of the deleted entries stood on transfer cards: receipt 264302, transfer 264303 and
    // waste transfer 264606.
    EXPECT_EQ(Deleted(S("kpo"), 264201), -1);
    EXPECT_EQ(Deleted(S("kpo"), 264203), -1);
    // The processing takes its produced waste, equipment and parts for reuse
    // and the warehouse lines of its part number.
    for (int produced : {264601, 264602, 264603})
        EXPECT_EQ(Deleted(S("kezseie_managed"), produced), -1) << produced;
    EXPECT_EQ(Deleted(S("warehouse_document_element"), 264801), -1);
    // The recovery takes the KEO entry it produced.
    EXPECT_EQ(Deleted(S("keo_element"), 264902), -1);
    // Of five equipment rows 264302, 264303 and 264304 are gone, which leaves 264301 and 264305.
    EXPECT_EQ(card->EquipmentGrid->Model->ShownCount(), 2);
    // Of six waste rows three went with the processing and two were deleted one by one, so only
    // the disposal 264605 is left.
    EXPECT_EQ(card->WasteGrid->Model->ShownCount(), 1);

    // The card: the move in goes with the KEO entry it came from; the card last.
    TKezseieListFrame *list = OpenKezseieList();
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, FullCard);
    // A No must leave the card untouched; the same click is then repeated with a Yes.
    answers << mrNo;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Czy na pewno usunąć kartę?");
    EXPECT_EQ(Deleted(S("kezseie"), FullCard), 0);
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Deleted(S("kezseie"), FullCard), -1);
    // The move in could not be deleted from the card by itself, but it goes when the whole card
    // does.
    EXPECT_EQ(Deleted(S("kezseie_collected"), 264305), -1);
    EXPECT_EQ(Deleted(S("keo_element"), 264901), -1);
    // Row 0 means that the list no longer shows the card.
    EXPECT_EQ(GridRowOfId(*list->BeanGrid, FullCard), 0);
}

// Makes the last write of a card's deletion fail and checks that the earlier ones are undone too.
// The deletion has to run as one transaction, otherwise the card would remain without its transfer
// cards and entries.
TEST_F(KezseieCards, ACardDeletionThatFailsHalfWayLeavesEverythingAsItWas)
{
    StartAt(2018);
    TKezseieListFrame *list = OpenKezseieList();
    ASSERT_NE(list, nullptr);
    // The card's own row goes last; made unwritable, it fails the whole deletion.
    Execute({S(R"(CREATE EXCEPTION E_KEZSEIE_LOCKED 'zablokowana')"),
             S(R"(CREATE TRIGGER T_KEZSEIE_LOCKED FOR "kezseie" BEFORE UPDATE AS BEGIN )"
               R"(IF (NEW."deleted" <> 0) THEN EXCEPTION E_KEZSEIE_LOCKED; END)")});
    // The trigger lets ordinary changes through and raises its exception only when the row is
    // about to be flagged as deleted, so the failure comes after the dependent rows were handled.
    ClickRowOf(*list, FullCard);
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    // The text of the database exception must reach the user inside the message.
    EXPECT_TRUE(LastMessage().contains(S("zablokowana"))) << LastMessage().toStdString();
    EXPECT_EQ(Deleted(S("kezseie"), FullCard), 0);
    EXPECT_EQ(Deleted(S("kpo"), 264202), 0) << "the transfer card stays with its card";
    // The move in and, below, the KEO entry of the recovery stand for the rows written before the
    // failure.
    EXPECT_EQ(Deleted(S("kezseie_collected"), 264305), 0);
    EXPECT_EQ(Deleted(S("keo_element"), 264902), 0);
}

// ================================================================ entries made elsewhere

TEST_F(KezseieCards, EntriesMadeElsewhereAreShownAndNeverSaved)
{
    // Opens the entries that come from other screens. They have views without a save button, and
    // moving through them must not write anything. The order of the steps follows the waste list:
    // 264601, 264602, 264603 and back to 264602.
    StartAt(2018);
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    // The move in (268).
    ClickEquipment(*card, 264305);
    QTest::mouseClick(card->EditEntryBtn, Qt::LeftButton);
    auto *moved = TopFrameAs<TKezseieElementDepMoveInFrame>();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->FDepartment->text(), "Sortownia Swarzędz");
    EXPECT_EQ(moved->FPart->text(), "Partia 009");
    EXPECT_EQ(moved->FPurpose->text(), "tak");
    // The view lists the one piece of equipment behind the move, with the same mass as the card's
    // grid.
    EXPECT_EQ(moved->ZseieGrid->rowCount(), 1);
    EXPECT_EQ(moved->ZseieGrid->item(0, 2)->text(), "0,2500");
    EXPECT_FALSE(moved->SaveBeanBtn->isVisibleTo(moved));
    // Closes the view and returns to the card, whose next page is used below.
    MainServices().CloseChildFrame();

    // The produced waste (240), then parts for reuse (241) and ">>"/"<<" in the waste list.
    ShowPage(*card, 1);
    ClickWaste(*card, 264601);
    QTest::mouseClick(card->EditEntryBtn, Qt::LeftButton);
    auto *produced = TopFrameAs<TKezseieProducedFrame>();
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(produced->FWasteCode->text(), "19 12 02");
    EXPECT_EQ(produced->FPart->text(), "Partia 001");
    EXPECT_FALSE(produced->SaveBeanBtn->isVisibleTo(produced));
    // The step to the next entry puts another frame in place of this one, so the top frame has to
    // be fetched again after each move and the former pointer is not used any more.
    produced->NextBtnClick();
    auto *parts = TopFrameAs<TKezseieManagedPartsFrame>();
    ASSERT_NE(parts, nullptr) << "the next waste entry, in place of the view";
    EXPECT_EQ(parts->CaptionLabel->text(), "Zużyty sprzęt przeznaczony do ponownego użycia");
    // Entry 264602 is equipment from households and 264603 is parts from other users. One frame
    // shows both and differs in its caption and in the origin ticked.
    EXPECT_TRUE(parts->FromHouseholds->isChecked());
    parts->NextBtnClick();
    parts = TopFrameAs<TKezseieManagedPartsFrame>();
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->CaptionLabel->text(),
              "Części składowe pochodzące ze zużytego sprzętu, przeznaczone do ponownego użycia");
    EXPECT_TRUE(parts->FromOtherUsers->isChecked());
    EXPECT_EQ(parts->FMass->text(), "0,0200");
    parts->PreviousBtnClick();
    parts = TopFrameAs<TKezseieManagedPartsFrame>();
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->CaptionLabel->text(), "Zużyty sprzęt przeznaczony do ponownego użycia");
    // Two steps forward and one back end on 264602. The card's own selection moves with the view,
    // so the entry marked after closing is the one last seen.
    EXPECT_EQ(card->SelectedWaste->Id, 264602) << "the waste list moved, not the equipment list";
    QTest::mouseClick(parts->CloseBeanBtn, Qt::LeftButton);
    // Six entries as at the start: looking through the views has neither added a row nor deleted
    // one.
    EXPECT_EQ(
        Number(S(R"(SELECT COUNT(*) FROM "kezseie_managed" WHERE "kezseie_id"=%1 AND "deleted"=0)").arg(FullCard)), 6);

    // An entry with a transfer card opens its editor over the card.
    ShowPage(*card, 0);
    ClickEquipment(*card, 264302);
    QTest::mouseClick(card->EditEntryBtn, Qt::LeftButton);
    // It is enough here that some other frame lies over the card; which editor it is depends on
    // the kind of transfer card.
    EXPECT_NE(form->Navigator().TopFrame(), card);
}

// A shipment abroad booked with a line on a vehicle card and one on a
// KEZSEiE card: each card lists its entry and opens its view of the shipment.
TEST_F(KezseieCards, ShipmentLinesBookedOnVehicleAndEquipmentCardsAppearOnThem)
{
    // The vehicle card is written before the program starts. It exists only as the target of the
    // second shipment line.
    Execute({S(R"(INSERT INTO "kep" ("id", "number", "department_id", "period_id", "wastecode_id", "deleted") )"
               R"(SELECT 264120, 'KEP/1/2018', %1, %2, "id", 0 FROM "wastecode" WHERE "code"='16 01 04*')")
                 .arg(Gniezno)
                 .arg(PeriodId(2018))});
    StartAt(2018);
    // Takes the card object from the program's cached list, reloaded first, because the shipment
    // line needs the card with its waste code and not a bare id. If the card is missing, the
    // lambda returns null and the assertion below stops the test.
    const TKezseiePtr kezseie = [&] {
        ReloadCachedList(clkKezseieCards);
        for (const TKezseiePtr &c : CachedList<TKezseie>(clkKezseieCards))
            if (c->Id == FullCard)
                return c;
        return TKezseiePtr();
    }();
    ASSERT_NE(kezseie, nullptr);
    // The shipment is put together in memory and stored by the service that writes it, so the
    // entries on both cards come from the program's own code and not from SQL.
    auto moving = std::make_shared<TWasteMoving>();
    moving->department = WorkingContext().CurrentDepartment;
    moving->period = WorkingContext().CurrentPeriod;
    moving->date = QDate(2018, 9, 3);
    moving->number = S("ZAL/9/2018");
    moving->receiver = DataDao()->LookupContrahent(300014);
    ASSERT_NE(moving->receiver, nullptr);
    // A line for equipment has element type 1 and carries its own entry for the KEZSEiE card. The
    // mass is given twice, on the line and on the entry, and the card shows that of the entry.
    auto equipmentLine = std::make_shared<TWasteMovingElement>();
    equipmentLine->element_type = 1;
    equipmentLine->mass = 0.35;
    equipmentLine->wastecode = kezseie->wastecode;
    equipmentLine->kezseie_managed = std::make_shared<TKezseieManaged>();
    equipmentLine->kezseie_managed->kezseie = kezseie;
    equipmentLine->kezseie_managed->type = 12;
    equipmentLine->kezseie_managed->given_mass = 0.35;
    equipmentLine->kezseie_managed->wastecode = kezseie->wastecode;
    // A line for a vehicle card has element type 2 and hangs its entry on kep_managed. An object
    // with only the id filled is enough to name the card.
    auto vehicleLine = std::make_shared<TWasteMovingElement>();
    vehicleLine->element_type = 2;
    vehicleLine->mass = 1.1;
    vehicleLine->kep_managed = std::make_shared<TKepManaged>();
    auto kep = std::make_shared<TKep>();
    kep->Id = 264120;
    vehicleLine->kep_managed->kep = kep;
    vehicleLine->kep_managed->type = 10;
    vehicleLine->kep_managed->given_mass = 1.1;
    moving->elements = {equipmentLine, vehicleLine};
    ServiceInstance<TWasteMovingBF>()->StoreWasteMoving(moving);
    // Storing the shipment also stores the entry and writes the new id back into it; that id finds
    // the row in the grid below.
    ASSERT_GT(equipmentLine->kezseie_managed->Id, 0);

    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    ShowPage(*card, 1);
    const int shipped = equipmentLine->kezseie_managed->Id;
    EXPECT_EQ(Cell(*card->WasteGrid, shipped, kzwTransferMass), "0,3500");
    // There is no transfer card for a shipment abroad, so the column shows a fixed text in its
    // place.
    EXPECT_EQ(Cell(*card->WasteGrid, shipped, kzwTransferCard), "Wywóz poza RP");
    EXPECT_EQ(Cell(*card->WasteGrid, shipped, kzwDate), "03.09.2018");
    ClickWaste(*card, shipped);
    // The entry belongs to the shipment, so the card refuses to delete it and names the place
    // where that is done.
    QTest::mouseClick(card->DeleteEntryBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Odpady przekazane za granicę można usuwać tylko w edycji załącznika nr 7.");
    QTest::mouseClick(card->EditEntryBtn, Qt::LeftButton);
    auto *view = TopFrameAs<TKezseieWasteMovingFrame>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->FDate->text(), "03.09.2018");
    EXPECT_EQ(view->FMass->text(), "0,3500");
    EXPECT_FALSE(view->FReceiver->text().isEmpty());
    // Neither empty nor a dash: the view has to show a real receiver, looked up from the shipment.
    EXPECT_NE(view->FReceiver->text(), "-");
    EXPECT_FALSE(view->SaveBeanBtn->isVisibleTo(view));
    MainServices().CloseChildFrame();

    auto *kepList = dynamic_cast<TBeanListFrame *>(OpenFromMenu(S("Stacja dem."), S("Karty ewidencji pojazdów")));
    ASSERT_NE(kepList, nullptr);
    ClickRowOf(*kepList, 264120);
    QTest::mouseClick(kepList->EditBeanBtn, Qt::LeftButton);
    auto *kepCard = TopFrameAs<TKepFrame>();
    ASSERT_NE(kepCard, nullptr);
    // Clicks the middle of the second tab, as a user would, so the page changes through the tab
    // bar's own handling.
    QTest::mouseClick(kepCard->Pager->tabBar(), Qt::LeftButton, {}, kepCard->Pager->tabBar()->tabRect(1).center());
    ASSERT_EQ(kepCard->ManagedGrid->Model->ShownCount(), 1);
    // Rows count from 1 here, and the shipment's entry is the only one on this card.
    kepCard->SelectManagedRow(1);
    QTest::mouseClick(kepCard->EditEntryBtn, Qt::LeftButton);
    auto *kepView = TopFrameAs<TKepManagedWasteMovingFrame>();
    ASSERT_NE(kepView, nullptr);
    EXPECT_EQ(kepView->FMass->text(), "1,1000");
    EXPECT_EQ(kepView->FReceiver->text(), view->FReceiver->text());
    EXPECT_FALSE(kepView->SaveBeanBtn->isVisibleTo(kepView));
}

// ================================================================ printing and reports

TEST_F(KezseieCards, PrintOptionsTakeTheYearAndThePersonChosen)
{
    // Gives the department a person of its own, so that the box has two entries and a choice can
    // be made.
    Execute({S(R"(INSERT INTO "person" ("id", "department_id", "name", "surname", "deleted") )"
               R"(VALUES (264021, %1, 'Jan', 'Kowal', 0))")
                 .arg(Gniezno)});
    StartAt(2018);
    // Empty until the print routine is called, which lets the test tell a refused print from one
    // with wrong parameters.
    std::optional<TKeZseieReportParameter> printed;
    const auto saved = PrintRoutines().Kezseie;
    PrintRoutines().Kezseie = [&printed](TKeZseieReportParameter &p, IReportHost &) { printed = p; };
    // Puts the print routine back when the test ends in any way, including a failed assertion. A
    // shared_ptr given a deleter calls it even for a null pointer. It is declared after the
    // variable the routine writes to, so it is destroyed first.
    const std::shared_ptr<void> restore(nullptr, [saved](void *) { PrintRoutines().Kezseie = saved; });
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->PrintKezseieButton, Qt::LeftButton);
    auto *options = TopFrameAs<TPrintKezseieFrame>();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->PrintKinds->isVisibleTo(options));
    // The panel is 28 pixels higher than the one of 2014, where the box for the kinds is left out.
    EXPECT_EQ(options->height(), 228);
    EXPECT_FALSE(options->FDateFrom->isEnabled());
    QTest::mouseClick(options->DateCheckBox, Qt::LeftButton);
    options->FDateFrom->setDate(QDate(2018, 4, 1));
    // Taking the tick away must discard the April date set just before, since the range is printed
    // even when its fields are disabled.
    QTest::mouseClick(options->DateCheckBox, Qt::LeftButton);
    EXPECT_EQ(options->FDateFrom->date(), QDate(2018, 1, 1)) << "unticked: the whole year";
    EXPECT_EQ(options->FDateTo->date(), QDate(2018, 12, 31));
    // The person box: nothing chosen refuses; the second person is the department's.
    QTest::mouseClick(options->PrintPersonCB, Qt::LeftButton);
    ASSERT_TRUE(options->FPrintPerson->isVisibleTo(options));
    ASSERT_EQ(options->FPrintPerson->count(), 2);
    // An index of -1 leaves the box without a choice, which is what the print has to refuse.
    options->FPrintPerson->setCurrentIndex(-1);
    QTest::mouseClick(options->PrintKezseieButton, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), "Wybierz osobę sporządzającą");
    EXPECT_FALSE(printed);
    options->FPrintPerson->setFocus();
    // The End key moves to the last entry, the department's own person, by way of the same event a
    // user would cause.
    QTest::keyClick(options->FPrintPerson, Qt::Key_End);
    QTest::mouseClick(options->MonthSum, Qt::LeftButton);
    QTest::mouseClick(options->PrintKezseieButton, Qt::LeftButton);
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->KezseieId, FullCard);
    ASSERT_NE(printed->Person, nullptr);
    EXPECT_EQ(printed->Person->Id, 264021);
    // The range printed is the whole year, so the date set and then given up has not reached the
    // report.
    EXPECT_EQ(printed->DateFrom.date(), QDate(2018, 1, 1));
    EXPECT_EQ(printed->DateTo.date(), QDate(2018, 12, 31));
    EXPECT_TRUE(printed->MonthSum);
    // After a successful print the options close; after the refusal above they stayed open for
    // another try.
    EXPECT_EQ(TopFrameAs<TPrintKezseieFrame>(), nullptr);
}

// Before 2015 there are no kinds to print and the panel is shorter; the
// company's one person (the department has none) is preselected.
TEST_F(KezseieCards, PrintOptionsOf2014HaveNoKindsAndPreselectTheOnlyPerson)
{
    // Written before the program starts, as the only card the test adds for 2014.
    Card(2014, S("1/2014/ZS"), S("16 02 14"));
    StartAt(2014);
    TKezseieListFrame *list = OpenKezseieList();
    ASSERT_NE(list, nullptr);
    // Selects the first card row; the grid's rows count from 1 here.
    list->BeanGridClickCell(1, 1);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    TKezseieEditFrame *card = TopFrameAs<TKezseieEditFrame>();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->PrintKezseieButton, Qt::LeftButton);
    auto *options = TopFrameAs<TPrintKezseieFrame>();
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->PrintKinds->isVisibleTo(options));
    EXPECT_EQ(options->height(), 200);
    EXPECT_EQ(options->FPrintPerson->count(), 1);
    // With a single person there is nothing to choose, so the box starts on that entry and not on
    // an empty one.
    EXPECT_EQ(options->FPrintPerson->currentIndex(), 0);
}

// Changes the year in the running program and checks which panels the report screen offers and
// what each hands to its print routine. The routines are replaced by recorders, so no report is
// made.
TEST_F(KezseieCards, TheReportScreenOffersHalfYearsBefore2018AndTheYearFrom2018)
{
    StartAt(2017);
    struct Printed
    {
        int report; // 0 collected, 1 processed, 2 yearly
        int half;
        int person;
    };
    // One record for each report started. A refused report leaves the size unchanged, which is how
    // the refusal is checked.
    std::vector<Printed> printed;
    // Keeps all the print routines at once, since three of them are replaced here.
    const auto saved = PrintRoutines();
    PrintRoutines().CollectedZseie = [&](TZseieReportParameter &p, IReportHost &) {
        printed.push_back({0, p.PeriodChoice, p.PersonId});
    };
    PrintRoutines().ProcessedZseie = [&](TZseieReportParameter &p, IReportHost &) {
        printed.push_back({1, p.PeriodChoice, p.PersonId});
    };
    PrintRoutines().Zseie = [&](TZseieReportParameter &p, IReportHost &) {
        printed.push_back({2, p.PeriodChoice, p.PersonId});
    };
    // Puts the routines back at the end of the test, also after a failed assertion. The recorders
    // refer to local variables and must not outlive them.
    const std::shared_ptr<void> restore(nullptr, [saved](void *) { PrintRoutines() = saved; });
    struct Case
    {
        int year;
        bool halves;
    };
    for (const Case c : {Case{2017, true}, Case{2018, false}, Case{2019, false}}) {
        SCOPED_TRACE(c.year);
        // The screen is opened again after each change of year, so its panels are those of the new
        // period.
        PickYear(c.year);
        auto *screen = dynamic_cast<TZpzseieReportFrame *>(OpenFromMenu(S("Zakład ZSEiE"), S("Sprawozdania")));
        ASSERT_NE(screen, nullptr);
        using P = TZpzseieReportFrame;
        // The two half-year panels and the yearly one exclude each other: 2017 shows the first
        // two, 2018 and 2019 only the third.
        EXPECT_EQ(screen->Panels[P::kCollected].Frame->isVisibleTo(screen), c.halves);
        EXPECT_EQ(screen->Panels[P::kProcessed].Frame->isVisibleTo(screen), c.halves);
        EXPECT_EQ(screen->Panels[P::kYearly].Frame->isVisibleTo(screen), !c.halves);
        // Cleared with the messages on each pass, so that the counts below belong to one year.
        printed.clear();
        messages.clear();
        if (c.halves) {
            // The company's only person is preselected; the second half-year chosen by a click.
            P::TPanel &processed = screen->Panels[P::kProcessed];
            EXPECT_TRUE(processed.FirstHalf->isChecked());
            QTest::mouseClick(processed.SecondHalf, Qt::LeftButton);
            QTest::mouseClick(processed.Generate, Qt::LeftButton);
            ASSERT_EQ(printed.size(), 1u);
            EXPECT_EQ(printed[0].report, 1);
            // The half-years count from 0, so 1 is the second one, chosen by the click; without
            // the click it would be 0.
            EXPECT_EQ(printed[0].half, 1);
            EXPECT_EQ(printed[0].person, 200011);
            // Without a person: refused, nothing printed.
            P::TPanel &collected = screen->Panels[P::kCollected];
            collected.Person->setCurrentIndex(-1);
            QTest::mouseClick(collected.Generate, Qt::LeftButton);
            EXPECT_EQ(LastMessage(), "Należy wybrać osobę sporządzającą sprawozdanie");
            // Still the one record of the processing report: the refused one has not reached its
            // routine.
            EXPECT_EQ(printed.size(), 1u);
        } else {
            QTest::mouseClick(screen->Panels[P::kYearly].Generate, Qt::LeftButton);
            ASSERT_EQ(printed.size(), 1u);
            EXPECT_EQ(printed[0].report, 2);
            // A yearly report has no half-year, which is passed on as -1.
            EXPECT_EQ(printed[0].half, -1);
            // In 2018 there is one message. From 2019 on a notice about BDO comes before it and
            // makes two, so the last message is the same in both years and the first differs.
            ASSERT_EQ(messages.size(), c.year > 2018 ? 2 : 1);
            EXPECT_TRUE(messages.last().contains(S("\"Zakład przetwarzania ZSEiE\"")));
            if (c.year > 2018)
                EXPECT_TRUE(messages.first().contains(S("Właściwe sprawozdanie należy składać w BDO")));
        }
    }
}

} // namespace
