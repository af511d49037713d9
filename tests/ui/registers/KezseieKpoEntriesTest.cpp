// The entries of a local KEZSEiE card that travel on a transfer card, opened
// from the card as the user opens them: equipment received (237) and
// transferred (238) with their ZSEiE lines, waste transferred (243); on
// tests/fixtures/screens/74-kezseie-cards.sql.
#include "KezseieScreenFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DocumentNumberUnit.h"
#include "FrameNumbers.h"
#include "KezseieKpoEntryUnits.h"
#include "KpoCarriersPart.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "UserInput.h"
#include "ZseieChoiseUnit.h"
#include "ZseieEditUnit.h"
#include "ZseieLinesPart.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Drives the entry editors through real clicks and key presses and checks each result twice: in
// the widgets, and in the database through committed SQL. The helpers return or assert on the
// frame that is on top, so a test must use them in the order in which the frames open.
class KezseieKpoEntries : public KezseieScreenTest
{
protected:
    // These ids must match rows of the SQL fixture. ReceivedKpo and TransferredKpo are entries of
    // the KEZSEiE card, while their transfer cards are separate "kpo" rows, 264201 and 264202,
    // which the tests below query directly.
    static constexpr int ReceivedKpo = 264302;    // kind 2, KPO/P/2 from EKO-SORT
    static constexpr int TransferredKpo = 264303; // kind 3, KPO/T/3 to MPO Poznań
    static constexpr int WasteTransfer = 264606;  // kind 10, KPO/W/6, no method

    // The settings outlive a single test, so each one that a test here may switch on is put back
    // to false. Otherwise a later test could get automatic numbers or a waived number check that
    // it did not ask for.
    void TearDown() override
    {
        Settings().KpoForeignNumber = false;
        Settings().KpoEmptyNumber = false;
        Settings().KpoZeroMass = false;
        Settings().KpoPrintSignatureDate = false;
        KezseieScreenTest::TearDown();
    }

    // Gives null when the frame on top is not a T, for instance when the click was refused with a
    // message, so callers assert the pointer before using it.
    template <class T> T *NewEntry(TKezseieEditFrame &card, QPushButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        return TopFrameAs<T>();
    }
    // The row has to be clicked first, because the edit button opens the entry that is selected on
    // the card.
    template <class T> T *OpenEquipment(TKezseieEditFrame &card, int id)
    {
        ClickEquipment(card, id);
        QTest::mouseClick(card.EditEntryBtn, Qt::LeftButton);
        return TopFrameAs<T>();
    }
    // Waste entries sit on page 1 of the card, so that page is shown before the row can be
    // clicked. The same edit button then opens a different kind of editor.
    template <class T> T *OpenWaste(TKezseieEditFrame &card, int id)
    {
        ShowPage(card, 1);
        ClickWaste(card, id);
        QTest::mouseClick(card.EditEntryBtn, Qt::LeftButton);
        return TopFrameAs<T>();
    }
    // Clicks the middle of the tab instead of setting the index, so the page changes the way a
    // user changes it. ASSERT_EQ leaves only this helper on failure; the calling test goes on.
    static void ShowTab(TBeanEditFrame &editor, int page)
    {
        QTabBar *tabs = editor.Pager->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        ASSERT_EQ(editor.Pager->currentIndex(), page);
    }
    // "Zapisz" clicked: the message it showed (empty: none).
    QString Save(TBeanEditFrame &editor)
    {
        // Without the clearing, a save that shows nothing would return the message of an earlier
        // refusal, and an expected empty text could not stand for success.
        messages.clear();
        QTest::mouseClick(editor.SaveBeanBtn, Qt::LeftButton);
        return LastMessage();
    }
    // Takes the digits as day, month and year without separators: "15052018" gives 15 May 2018,
    // the edit moving to the next section as each one fills up.
    static void TypeDate(QDateEdit *date, const QString &digits)
    {
        QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(8, date->height() / 2));
        // The click may land in some other section, so the day section is chosen explicitly before
        // the first digit is typed.
        date->setCurrentSectionIndex(0);
        QTest::keyClicks(date, digits);
    }
    // A check box clicked on its box (a row's box stretches past its text).
    static void Tick(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // The Delete key matters for an empty text: typing nothing sends no keys, so without it
    // TypeInto(edit, QString()) would leave the old text selected but still there.
    static void TypeInto(QLineEdit *edit, const QString &text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // The first key replaces the selected text, so no Delete is sent; an empty text would
    // therefore keep the old mass. The decimal sign is a comma, as in "0,25".
    static void TypeMassInto(QDoubleSpinBox *mass, const QString &text)
    {
        QTest::mouseClick(mass, Qt::LeftButton);
        mass->selectAll();
        QTest::keyClicks(mass, text);
    }
    // A line of the group (its symbol's start) and mass confirmed in panel 95.
    void AddLine(TZseieLinesPanel &lines, const QString &group, const QString &mass)
    {
        // Three frames are involved: the entry's editor, the line editor over it and the group
        // chooser over that. Each is asserted before it is used, and a refused click shows its
        // message in the failure.
        QTest::mouseClick(lines.AddZseieElementBtn, Qt::LeftButton);
        auto *editor = TopFrameAs<TZseieEditFrame>();
        ASSERT_NE(editor, nullptr) << LastMessage().toStdString();
        QTest::mouseClick(editor->ChooseZseieBtn, Qt::LeftButton);
        auto *chooser = TopFrameAs<TZseieChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        QTreeWidgetItem *found = nullptr;
        // Stops at the first item in tree order whose first column starts with the given text, so
        // a short prefix such as "1" relies on the wanted group coming before other matches.
        for (QTreeWidgetItemIterator it(chooser->ZseieTree); *it && !found; ++it)
            if ((*it)->text(0).startsWith(group))
                found = *it;
        ASSERT_NE(found, nullptr) << group.toStdString();
        chooser->ZseieTree->setCurrentItem(found);
        QTest::mouseClick(chooser->SelectZseieButton, Qt::LeftButton);
        // The chooser must have closed and uncovered the same line editor, or the mass would be
        // typed into a frame that is no longer the one in use.
        ASSERT_EQ(TopFrameAs<TZseieEditFrame>(), editor);
        TypeMassInto(editor->FMass, mass);
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        // The line editor closing is the sign that the line was accepted; if it stays on top, the
        // message it showed explains why.
        ASSERT_EQ(TopFrameAs<TZseieEditFrame>(), nullptr) << LastMessage().toStdString();
    }
    QString Committed(const QString &sql) { return CommittedText(sql); }
    QString KpoRow(int id, const QString &columns)
    {
        // The columns are joined into one text by the caller. In SQL a single NULL makes the whole
        // joined text NULL, hence the COALESCE around columns that may be empty. The columns must
        // hold no place marker such as %1, because the second arg() would fill that one instead of
        // the id.
        return Committed(S(R"(SELECT %1 FROM "kpo" WHERE "id"=%2)").arg(columns).arg(id));
    }
};

// ================================================================ 237: equipment received

TEST_F(KezseieKpoEntries, AReceiptIsNumberedOfKind10AndStoredWithItsCardAndLinesInOneWrite)
{
    // The year decides how many groups a receipt may hold: in 2018 two lines of different groups
    // are accepted, while the 2024 test below gets a refusal for the second.
    StartAt(2018);
    Settings().KpoForeignNumber = true;
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    auto *editor = NewEntry<TKezseieReceivedZseieFrame>(*card, card->ReceivedZseieBtn);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Przyjęcie ZSEiE"));
    EXPECT_EQ(editor->FNumber->placeholderText(), S("{automatyczne}"));
    EXPECT_EQ(editor->FDest->toPlainText(), S("Kłeckoska 12\n62-200 Gniezno")) << "the own address for a new entry";

    // "Zwolniony " puts "Z" into an empty number and takes only that "Z" away again.
    Tick(editor->FNoObligation);
    EXPECT_EQ(editor->FNumber->text(), S("Z"));
    Tick(editor->FNoObligation);
    EXPECT_EQ(editor->FNumber->text(), QString());
    TypeInto(editor->FNumber, S("KPO/9"));
    Tick(editor->FNoObligation);
    Tick(editor->FNoObligation);
    EXPECT_EQ(editor->FNumber->text(), S("KPO/9")) << "a number typed stays";
    // The number is emptied again so that the save has to assign the automatic one.
    TypeInto(editor->FNumber, QString());

    EXPECT_EQ(Save(*editor), S("Masa musi być większa od 0"));
    ShowTab(*editor, 2);
    // The entry's mass is the sum of its lines: 0,4 and 0,1 give 0,5000, and removing the second
    // line below brings it back to 0,4000.
    AddLine(*editor->Lines, S("2."), S("0,4"));
    AddLine(*editor->Lines, S("3."), S("0,1"));
    EXPECT_EQ(editor->Lines->Rows(), (QStringList{S("2.|0,4000"), S("3.|0,1000")})) << "two groups before 2020";
    EXPECT_EQ(editor->FMass->text(), S("0,5000"));
    EXPECT_EQ(editor->FZSEiEBilans->text(), S("0,5000 Mg"));
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // grid. Row 1 is the line of group "3.".
    QTest::mouseClick(editor->Lines->ZseieGrid->viewport(), Qt::LeftButton, {},
                      editor->Lines->ZseieGrid->visualItemRect(editor->Lines->ZseieGrid->item(1, 1)).center());
    // The answer to the confirmation has to be queued before the click, since the question is
    // asked while the click is being handled.
    answers << mrYes;
    QTest::mouseClick(editor->Lines->DeleteZseieElementBtn, Qt::LeftButton);
    EXPECT_EQ(editor->FZSEiEBilans->text(), S("0,4000 Mg")) << "a line never stored leaves at once";
    ShowTab(*editor, 0);
    QTest::mouseClick(editor->ZseieTypeRadioGroup->button(1), Qt::LeftButton);

    // Worked out before the save, from the same waste code and date that the editor holds, because
    // the save takes this number. The contractor is null as none was chosen: a receipt is stored
    // without one, unlike a transfer.
    const QString expected =
        ProposeDocumentNumber(dkKpoReceipt, card->Card->wastecode, nullptr, QString(), DateEditValue(editor->FDate));
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_EQ(editor->FNumber->text(), expected);
    const int id = editor->EquipmentEntry->Id;
    ASSERT_GT(id, 0);
    // The entry's "received_card" holds only the first 20 characters of the number, hence
    // left(20); the full number is checked on the "kpo" row below. The last 1 is the type chosen
    // with radio button 1.
    EXPECT_EQ(
        Committed(
            S(R"(SELECT "type" || '|' || CAST("mass" AS DECIMAL(18, 4)) || '|' || "received_card" || '|' || "zseie_type" )"
              R"(FROM "kezseie_collected" WHERE "id"=%1)")
                .arg(id)),
        S("2|0.4000|%1|1").arg(expected.left(20)));
    // The entry points to its card through "kpo_id". Had no card been stored, toInt() would give 0
    // and the next check would find no row.
    const int kpo = Committed(S(R"(SELECT "kpo_id" FROM "kezseie_collected" WHERE "id"=%1)").arg(id)).toInt();
    // After four ticks of the exemption box it is off again, so "no_obligation" is 0. A receipt's
    // card gets origin 9, where the transfer below gets 10.
    EXPECT_EQ(
        KpoRow(
            kpo,
            S(R"("number" || '|' || CAST("mass" AS DECIMAL(18, 4)) || '|' || "kpo_origin" || '|' || "no_obligation")")),
        S("%1|0.4000|9|0").arg(expected));
    // Only the line of group "2." reaches the database; the one deleted before the save leaves no
    // row.
    EXPECT_EQ(Committed(S(R"(SELECT COUNT(*) FROM "zseie_element" WHERE "kezseie_collected_id"=%1)").arg(id)), S("1"));
    EXPECT_TRUE(Toasts().contains(S("Pozycja została zapisana")));
    EXPECT_EQ(Cell(*card->EquipmentGrid, id, kzcUserCard), expected) << "the card lists the new entry";
    EXPECT_FALSE(editor->HasChanges()) << "the editor shows what was stored";
}

// No entry here has lines, so no save can succeed. The number is checked before the mass, which
// makes the mass message the proof that the number check let the case through.
TEST_F(KezseieKpoEntries, AReceiptsNumberIsRequiredUnlessTheSettingsOrTheExemptionWaiveIt)
{
    StartAt(2018);
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    struct TCase
    {
        const char *name;
        bool foreignNumber;
        bool emptyNumber;
        bool exempt;
        const char *number;
        const char *message;
    };
    const TCase cases[] = {
        {"empty, no automatic numbering", false, false, false, "", "Należy wprowadzić numer karty"},
        {"blanks are no number", true, false, false, "   ", "Należy wprowadzić numer karty"},
        {"a number may be empty by the setting", false, true, false, "", "Masa musi być większa od 0"},
        {"an exempt sender needs none", false, false, true, "", "Masa musi być większa od 0"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are written for every case, so none carries over from the case before.
        Settings().KpoForeignNumber = c.foreignNumber;
        Settings().KpoEmptyNumber = c.emptyNumber;
        auto *editor = NewEntry<TKezseieReceivedZseieFrame>(*card, card->ReceivedZseieBtn);
        ASSERT_NE(editor, nullptr);
        // Ticking the box puts "Z" into the empty number, so the field is cleared afterwards;
        // otherwise the case would test a number that is filled in.
        if (c.exempt) {
            Tick(editor->FNoObligation);
            TypeInto(editor->FNumber, QString());
        }
        if (*c.number)
            QTest::keyClicks(editor->FNumber, S(c.number));
        EXPECT_EQ(Save(*editor), S(c.message));
        // The refused input was never stored. Its mark is cleared before the frame is closed, and
        // the next case starts from the card with a fresh editor.
        editor->Modified = false;
        MainServices().CloseChildFrame();
    }
}

TEST_F(KezseieKpoEntries, AStoredReceiptShowsItsWholeCardNumberAndIsUnchangedUntilEdited)
{
    StartAt(2018);
    // A card number longer than the entry's 20 characters.
    Execute({S(R"(UPDATE "kpo" SET "number"='KPO/2018/ODBIÓR/000002/A' WHERE "id"=264201)")});
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    // The grid shows the number from the transfer card and not the entry's own shortened copy.
    EXPECT_EQ(Cell(*card->EquipmentGrid, ReceivedKpo, kzcUserCard), S("KPO/2018/ODBIÓR/000002/A"));
    auto *editor = OpenEquipment<TKezseieReceivedZseieFrame>(*card, ReceivedKpo);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FNumber->text(), S("KPO/2018/ODBIÓR/000002/A"));
    EXPECT_EQ(editor->Contrahent->NameLabel->text(), S("EKO-SORT"));
    EXPECT_TRUE(editor->ZseieTypeRadioGroup->button(1)->isChecked());
    EXPECT_EQ(editor->FMass->text(), S("0,7500"));
    // Changes are judged against the stored values and not by whether a widget was touched:
    // ticking a box twice ends with no changes. The button style follows, 1 for unchanged and 2
    // for changed.
    EXPECT_FALSE(editor->HasChanges());
    EXPECT_EQ(editor->SaveButtonStyle(), 1);
    Tick(editor->FPrintComment);
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_EQ(editor->SaveButtonStyle(), 2);
    Tick(editor->FPrintComment);
    EXPECT_FALSE(editor->HasChanges()) << "a change undone is no change";

    // A save keeps the whole number on the card.
    Tick(editor->FPrintComment);
    EXPECT_EQ(Save(*editor), QString());
    // A ticked box is stored as -1, as in the other flag columns checked here.
    EXPECT_EQ(KpoRow(264201, S(R"("number" || '|' || COALESCE("print_comment", 0))")),
              S("KPO/2018/ODBIÓR/000002/A|-1"));
    // The 24 characters of the card's number are cut to 20 for the entry, which drops "02/A" and
    // leaves "KPO/2018/ODBIÓR/0000".
    EXPECT_EQ(Committed(S(R"(SELECT "received_card" FROM "kezseie_collected" WHERE "id"=%1)").arg(ReceivedKpo)),
              S("KPO/2018/ODBIÓR/0000"));
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane")));
}

TEST_F(KezseieKpoEntries, AReceiptMadeFromBdoCardPartsOpensWithEmptyPagesAndStoresNoCard)
{
    StartAt(2018);
    // The entry is inserted without a "kpo_id", so it has a number in "received_card" but no
    // transfer card behind it. Its line carries the same mass of 0.3 as the entry.
    Execute({S(R"(INSERT INTO "kezseie_collected" ("id", "kezseie_id", "type", "date", "mass", "zseie_type", )"
               R"("purpose", "received_card", "deleted") VALUES (264310, 264101, 2, '2018-08-01 10:00:00', 0.3, 0, )"
               R"(0, 'BDO/KPO/7', 0))"),
             S(R"(INSERT INTO "zseie_element" ("id", "kezseie_collected_id", "zseie_id", "zseie_type", "mass", )"
               R"("proceeding", "has_warehouse_document_element", "has_warehouse_document_elem_to") )"
               R"(VALUES (264410, 264310, 90116, 0, 0.3, 0, 0, 0))")});
    // Counted before the editor opens, to show at the end that the save did not create a card for
    // an entry that has none.
    const QString cards = Committed(S(R"(SELECT COUNT(*) FROM "kpo")"));
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    auto *editor = OpenEquipment<TKezseieReceivedZseieFrame>(*card, 264310);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FNumber->text(), S("BDO/KPO/7"));
    EXPECT_FALSE(editor->ContrahentGB->isEnabled());
    EXPECT_FALSE(editor->PrintElementButton->isEnabled());
    EXPECT_FALSE(editor->HasChanges());
    // The type belongs to the entry itself, so changing it from 0 to 1 gives the save something to
    // write without needing a card.
    QTest::mouseClick(editor->ZseieTypeRadioGroup->button(1), Qt::LeftButton);
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_EQ(Committed(S(R"(SELECT COALESCE("kpo_id", 0) || '|' || "zseie_type" FROM "kezseie_collected" )"
                          R"(WHERE "id"=264310)")),
              S("0|1"));
    EXPECT_EQ(Committed(S(R"(SELECT COUNT(*) FROM "kpo")")), cards);
}

TEST_F(KezseieKpoEntries, From2020AReceiptHoldsOneGroupAndAMonthlyOneTakesItsMonthsDates)
{
    Execute({S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "wastecode_id", "deleted") )"
               R"(SELECT 264120, '1/2024/ZS', %1, %2, "id", 0 FROM "wastecode" WHERE "code"='16 02 14')")
                 .arg(Gniezno)
                 .arg(PeriodId(2024))});
    StartAt(2024);
    // Switched on in both tests that read the date of issue; TearDown switches it off again.
    Settings().KpoPrintSignatureDate = true;
    MainServices().OpenMainPanel(fnKezseieListFrame);
    auto *list = TopFrameAs<TKezseieListFrame>();
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, 264120);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *card = TopFrameAs<TKezseieEditFrame>();
    ASSERT_NE(card, nullptr);
    auto *editor = NewEntry<TKezseieReceivedZseieFrame>(*card, card->ReceivedZseieBtn);
    ASSERT_NE(editor, nullptr);
    ShowTab(*editor, 2);
    AddLine(*editor->Lines, S("1"), S("0,2"));
    // This click does not go through Save, so the old messages are cleared by hand to be sure the
    // one read next comes from it.
    messages.clear();
    QTest::mouseClick(editor->Lines->AddZseieElementBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Można dodać tylko jedną grupę ZSEiE"));
    EXPECT_EQ(TopFrameAs<TKezseieReceivedZseieFrame>(), editor) << "no line editor";
    QTableWidget *grid = editor->Lines->ZseieGrid;
    // The limit counts the lines present now, so once the only line is deleted another group can
    // be added in its place.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 1)).center());
    answers << mrYes;
    QTest::mouseClick(editor->Lines->DeleteZseieElementBtn, Qt::LeftButton);
    AddLine(*editor->Lines, S("2"), S("0,3"));
    EXPECT_EQ(editor->Lines->ZseieGrid->rowCount(), 1) << "the group replaced";

    // March of the 2024 period: its first day, its name, the date of issue its last day.
    ShowTab(*editor, 0);
    // A number is typed because automatic numbering of receipts is not switched on in this test,
    // and an empty number would be refused.
    TypeInto(editor->FNumber, S("KPO/24/3"));
    Tick(editor->FMonthly);
    ChooseInCombo(editor->FMonth, S("marzec"));
    EXPECT_EQ(DateEditValue(editor->FDate), QDate(2024, 3, 1));
    EXPECT_EQ(DateEditValue(editor->FSignatureDate), QDate(2024, 3, 31));
    EXPECT_EQ(Save(*editor), QString());
    const int id = editor->EquipmentEntry->Id;
    ASSERT_GT(id, 0);
    EXPECT_EQ(Committed(S(R"(SELECT CAST("date" AS DATE) || '|' || "month" || '|' || CAST("mass" AS DECIMAL(18, 4)) )"
                          R"(FROM "kezseie_collected" WHERE "id"=%1)")
                            .arg(id)),
              S("2024-03-01|marzec|0.3000"));
    // The month and its first day are stored on both rows, the entry and its card, while the date
    // of issue is checked on the card alone.
    const int kpo = Committed(S(R"(SELECT "kpo_id" FROM "kezseie_collected" WHERE "id"=%1)").arg(id)).toInt();
    EXPECT_EQ(KpoRow(kpo, S(R"(CAST("date" AS DATE) || '|' || CAST("signature_date" AS DATE) || '|' || "month" || )"
                            R"('|' || "monthly")")),
              S("2024-03-01|2024-03-31|marzec|-1"));
}

// ================================================================ 238: equipment transferred

TEST_F(KezseieKpoEntries, ATransferNeedsItsReceiverAndTakesAMonthlyCardsDatesAndAKind1Number)
{
    // The refusals below appear one at a time, in the order of the checks: a missing mass hides
    // the missing receiver, a blank number is reported before the receiver, and the conflict of
    // dates shows up last.
    StartAt(2018);
    Settings().KpoPrintSignatureDate = true;
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    auto *editor = NewEntry<TKezseieKpoZseieFrame>(*card, card->TransferredZseieBtn);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FNumber->placeholderText(), S("{automatyczne}"));
    EXPECT_TRUE(editor->Transport->FTransport->button(0)->isChecked()) << "own transport to start with";

    // The date of issue follows the date while the two are the same day.
    TypeDate(editor->FDate, S("15052018"));
    EXPECT_EQ(DateEditValue(editor->FSignatureDate), QDate(2018, 5, 15));
    TypeDate(editor->FSignatureDate, S("20052018"));
    TypeDate(editor->FDate, S("16052018"));
    EXPECT_EQ(DateEditValue(editor->FSignatureDate), QDate(2018, 5, 20)) << "a date of issue set by hand stays";
    // Puts the date one day after the date of issue, 21 May against 20 May. The conflict is
    // reported only at the fourth save, when the mass, the number and the receiver are in order.
    TypeDate(editor->FDate, S("21052018"));
    EXPECT_EQ(Save(*editor), S("Masa musi być większa od 0"));
    ShowTab(*editor, 2);
    AddLine(*editor->Lines, S("2."), S("0,25"));
    EXPECT_EQ(Save(*editor), S("Należy wybrać kontrahenta"));
    // An empty number is replaced by an automatic one, but blanks count as typed input and are
    // refused.
    TypeInto(editor->FNumber, S("   "));
    EXPECT_EQ(Save(*editor), S("Należy wprowadzić numer karty"));
    TypeInto(editor->FNumber, QString());
    ShowTab(*editor, 1);
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    EXPECT_EQ(Save(*editor), S("Data wystawienia nie może być wcześniejsza od daty przekazania"));

    // A monthly card: the month's first day, its name, the date of issue its last day.
    ShowTab(*editor, 0);
    // The month replaces both dates, so 1 March and 31 March also settle the conflict left by 21
    // and 20 May, with no date typed again.
    Tick(editor->FMonthly);
    ASSERT_TRUE(editor->FMonth->isVisible());
    ChooseInCombo(editor->FMonth, S("marzec"));
    EXPECT_EQ(DateEditValue(editor->FSignatureDate), QDate(2018, 3, 31));
    // The proposal needs the chosen receiver and the month's first day, since those are the values
    // the save will work with.
    const QString expected = ProposeDocumentNumber(dkKpo, card->Card->wastecode, editor->Contrahent->Contrahent,
                                                   QString(), QDate(2018, 3, 1));
    EXPECT_EQ(Save(*editor), QString());
    const int id = editor->EquipmentEntry->Id;
    ASSERT_GT(id, 0);
    EXPECT_EQ(
        Committed(
            S(R"(SELECT CAST("date" AS DATE) || '|' || "monthly" || '|' || "month" || '|' )"
              R"(|| CAST("mass" AS DECIMAL(18, 4)) || '|' || "received_card" FROM "kezseie_collected" WHERE "id"=%1)")
                .arg(id)),
        S("2018-03-01|-1|marzec|0.2500|%1").arg(expected.left(20)));
    const int kpo = Committed(S(R"(SELECT "kpo_id" FROM "kezseie_collected" WHERE "id"=%1)").arg(id)).toInt();
    EXPECT_EQ(KpoRow(kpo, S(R"(CAST("date" AS DATE) || '|' || CAST("signature_date" AS DATE) || '|' || "month" )"
                            R"(|| '|' || "contrahent_id" || '|' || "number" || '|' || "kpo_origin")")),
              S("2018-03-01|2018-03-31|marzec|300010|%1|10").arg(expected));
    EXPECT_TRUE(editor->PrintElementButton->isEnabled()) << "the stored card prints at once";
}

TEST_F(KezseieKpoEntries, OutsideCarriersOfATransferAreListedAndStoredWithItsCard)
{
    StartAt(2018);
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    auto *editor = OpenEquipment<TKezseieKpoZseieFrame>(*card, TransferredKpo);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Contrahent->NameLabel->text(), S("MPO Poznań"));
    EXPECT_FALSE(editor->HasChanges());
    ShowTab(*editor, 1);
    TKpoTransportChoice &transport = *editor->Transport;
    // The index of the button is also the stored "transport_type", so choosing button 2 is
    // expected to be read back as 2.
    QTest::mouseClick(transport.FTransport->button(2), Qt::LeftButton);
    EXPECT_TRUE(transport.ForeignTransportPanel->isVisible());
    ChooseInLookup(transport.FSearchTransport, S("TRANS"), S("TRANS-POL"), TListChoice::DownReturn);
    // Ticked before the second carrier is picked, so that the pick adds to the list and TRANS-POL
    // stays in it.
    Tick(transport.FMoreTransport);
    EXPECT_TRUE(transport.TransportGridPanel->isVisible());
    ChooseInLookup(transport.FSearchTransport, S("BUD"), S("BUDMEX"), TListChoice::Mouse);
    EXPECT_EQ(transport.CarrierRows(), (QStringList{S("TRANS-POL|"), S("BUDMEX|")}));
    EXPECT_TRUE(transport.FMoreTransport->isChecked());
    EXPECT_FALSE(transport.FMoreTransport->isEnabled()) << "two carriers are a list";
    EXPECT_EQ(Save(*editor), QString());
    // The inner query sorts by id before LIST joins the rows, so the expected text does not depend
    // on the order in which the carriers were added.
    EXPECT_EQ(Committed(S(R"(SELECT LIST("contrahent_id", ',') FROM (SELECT "contrahent_id" FROM "contrah_to_kpo" )"
                          R"(WHERE "kpo_id"=264202 ORDER BY "contrahent_id"))")),
              S("207050,300012"));
    EXPECT_EQ(KpoRow(264202, S(R"("transport_type")")), S("2"));

    QTableWidget *grid = transport.TransportGrid;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 1)).center());
    answers << mrYes;
    // With one carrier left the box can be changed again. The removal is not saved, so the editor
    // reports changes.
    QTest::mouseClick(transport.DeleteTransportBtn, Qt::LeftButton);
    EXPECT_EQ(transport.CarrierRows(), QStringList{S("BUDMEX|")});
    EXPECT_TRUE(transport.FMoreTransport->isEnabled());
    EXPECT_TRUE(editor->HasChanges());
}

// ================================================================ 243: waste transferred

TEST_F(KezseieKpoEntries, ATransferOfWasteToDisposalKeepsItsMethodWhenReopenedAndSavedAgain)
{
    StartAt(2018);
    // The card is inserted before the waste entry that refers to it. Only the disposal method is
    // filled in; the recycling method stays NULL and is read back as 0.
    Execute({S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "wastecode_id", "kpo_type", )"
               R"("kpo_origin", "zseie", "contrahent_id", "mass", "date", "signature_date", "transport_type", )"
               R"("deleted") SELECT 264210, 'KPO/W/7', 264001, 1000001, "id", 0, 11, -1, 300010, 0.15, )"
               R"('2018-07-02', '2018-07-02', 0, 0 FROM "wastecode" WHERE "code"='19 12 02')"),
             S(R"(INSERT INTO "kezseie_managed" ("id", "kezseie_id", "type", "date", "given_mass", "wastecode_id", )"
               R"("kpo_id", "disposal_method_id", "deleted") SELECT 264610, 264101, 10, '2018-07-02', 0.15, "id", )"
               R"(264210, 4201, 0 FROM "wastecode" WHERE "code"='19 12 02')")});
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    auto *editor = OpenWaste<TKezseieManagedKpoFrame>(*card, 264610);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FCaption->text(), S("19 12 02"));
    EXPECT_TRUE(editor->FProcessingType->button(1)->isChecked()) << "a disposal method tells disposal";
    // isHidden tells whether the field itself was hidden, whereas isVisible would also depend on
    // the widgets around it being shown.
    EXPECT_FALSE(editor->FDisposedMethod->isHidden());
    EXPECT_NE(editor->FDisposedMethod->currentIndex(), 0) << "its method, not \"Brak\"";
    EXPECT_FALSE(editor->HasChanges());
    // Changes something unrelated to the method, so that the save rewrites the entry and would
    // show it if the method got lost on the way.
    Tick(editor->FPrintComment);
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_EQ(Committed(S(R"(SELECT COALESCE("disposal_method_id", 0) || '|' || COALESCE("recycling_method_id", 0) )"
                          R"(FROM "kezseie_managed" WHERE "id"=264610)")),
              S("4201|0"));
    EXPECT_FALSE(editor->HasChanges());

    // The stored transfer without a method shows recovery with "Brak".
    editor->PreviousBtnClick();
    // Stepping to the previous entry may put another frame on top, so the pointer is fetched again
    // before it is used.
    editor = TopFrameAs<TKezseieManagedKpoFrame>();
    ASSERT_NE(editor, nullptr);
    // The card's selection has to move along with the editor; this also makes sure the checks
    // below look at the entry without a method.
    ASSERT_EQ(card->SelectedWaste->Id, WasteTransfer);
    EXPECT_TRUE(editor->FProcessingType->button(0)->isChecked());
    EXPECT_EQ(editor->FRecycledMethod->currentText(), S("Brak"));
    EXPECT_FALSE(editor->HasChanges());
}

TEST_F(KezseieKpoEntries, ANewWasteTransferChecksInOrderAndAFailedWriteLeavesNothing)
{
    StartAt(2018);
    TKezseieEditFrame *card = OpenKezseieCard(FullCard);
    ASSERT_NE(card, nullptr);
    ShowPage(*card, 1);
    auto *editor = NewEntry<TKezseieManagedKpoFrame>(*card, card->WasteTransferBtn);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FCaption->text(), S("-"));
    EXPECT_TRUE(editor->FDryMass->isHidden()) << "no code, no dry mass";
    // The checks run in the order mass, receiver, waste code, and each save below gets one step
    // further.
    EXPECT_EQ(Save(*editor), S("Masa musi być większa niż 0"));
    TypeMassInto(editor->FMass, S("0,3"));
    EXPECT_EQ(Save(*editor), S("Należy wybrać kontrahenta"));
    ShowTab(*editor, 1);
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::DownReturn);
    EXPECT_EQ(Save(*editor), S("Wybierz kod odpadu lub produkt"));
    ShowTab(*editor, 0);
    QTest::mouseClick(editor->ChooseCodeBtn, Qt::LeftButton);
    ChooseCode(S("19 12 02"));
    ASSERT_EQ(TopFrameAs<TKezseieManagedKpoFrame>(), editor);
    QTest::mouseClick(editor->FProcessingType->button(1), Qt::LeftButton);
    // Item 0 is "Brak", so item 1 is the first real method.
    ChooseInCombo(editor->FDisposedMethod, editor->FDisposedMethod->itemText(1));

    // The entry's row refused: neither the card nor the entry is written.
    Execute({S(R"(CREATE EXCEPTION E_KEZSEIE_MANAGED_LOCKED 'zablokowana')"),
             S(R"(CREATE TRIGGER T_KEZSEIE_MANAGED_LOCKED FOR "kezseie_managed" BEFORE INSERT AS BEGIN )"
               R"(IF (NEW."given_mass" = 0.3) THEN EXCEPTION E_KEZSEIE_MANAGED_LOCKED; END)")});
    // Both the stored cards and the card's list in memory are counted beforehand, since a refused
    // write must leave neither of them longer.
    const QString cards = Committed(S(R"(SELECT COUNT(*) FROM "kpo")"));
    const std::size_t listed = card->Card->managed_entries.size();
    // The result is not used, because the database's text may be only one of several messages; the
    // whole list is searched for it.
    Save(*editor);
    EXPECT_TRUE(messages.join(S(" ")).contains(S("zablokowana"))) << messages.join(S(" ")).toStdString();
    EXPECT_EQ(Committed(S(R"(SELECT COUNT(*) FROM "kpo")")), cards);
    EXPECT_EQ(card->Card->managed_entries.size(), listed);
    EXPECT_TRUE(editor->HasChanges()) << "the input stays";

    // Saved again once the database takes it.
    TypeMassInto(editor->FMass, S("0,35"));
    EXPECT_EQ(Save(*editor), QString());
    const int id = editor->WasteEntry->Id;
    ASSERT_GT(id, 0);
    // Only the first two fields are compared: section() cuts "10|0.35|method|0" down to "10|0.35".
    // The method's id depends on what the combo box offers, so the next check only asks that it is
    // not 0.
    EXPECT_EQ(
        Committed(
            S(R"(SELECT "type" || '|' || CAST("given_mass" AS DECIMAL(18, 2)) || '|' || COALESCE("disposal_method_id", 0) )"
              R"(|| '|' || COALESCE("recycling_method_id", 0) FROM "kezseie_managed" WHERE "id"=%1)")
                .arg(id))
            .section(QLatin1Char('|'), 0, 1),
        S("10|0.35"));
    EXPECT_NE(Committed(S(R"(SELECT COALESCE("disposal_method_id", 0) FROM "kezseie_managed" WHERE "id"=%1)").arg(id)),
              S("0"));
    // Exactly one entry more after a refused and an accepted save: the failed attempt left no
    // duplicate behind.
    EXPECT_EQ(card->Card->managed_entries.size(), listed + 1);
}

} // namespace
