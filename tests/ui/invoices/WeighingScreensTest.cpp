// The weighings list (54) and the weighing (227) in the running program on
// the weighings of tests/fixtures/screens/82-weighings.sql: the month chosen,
// the rows' texts, deleting, what the weighing offers, turning it into a
// register entry, releasing it, and the list as the chooser of the VAT
// invoice editor.
#include "../registers/KeoScreenFixture.h"
#include "InvoiceRows.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "CommunalFields.h"
#include "FpomUnit.h"
#include "InvoiceVatListUnit.h"
#include "InvoiceVatUnit.h"
#include "KeoElementProducedUnit.h"
#include "KeoElementReceivedBaseUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "UserInput.h"
#include "WeightListUnit.h"
#include "WeightUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// Drives the program as a user would: a test changes rows with Execute, starts the program, opens
// the list and a weighing, and reads the outcome from the frames and from the committed rows.
// Answers to the program's questions are queued in answers before the click that asks them.
class WeighingScreens : public KeoScreenTest
{
protected:
    void SetUp() override
    {
        // The base's set-up comes first; the statements below change the weighings it has
        // prepared.
        KeoScreenTest::SetUp();
        // A weighing of a product without a waste code.
        Execute({S(R"(INSERT INTO "product" ("id", "name", "company_id", "product_type", "is_hidden", "deleted") )"
                   R"(VALUES (219811, 'Usługa ważenia', 199998, 1, 0, 0))"),
                 S(R"(UPDATE "weights" SET "product_id"=219811 WHERE "id"=219805)")});
    }
    // The program with a GS weighbridge, in the department and the year.
    void StartWithWeighbridge(int year)
    {
        // The settings are written before Start, so that the program comes up with the firm,
        // department, period and weighbridge already chosen.
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n[Options]\r\nWeightKind=3\r\n")
                          .arg(Company)
                          .arg(Department)
                          .arg(PeriodId(year)));
        Start();
    }
    // The list from the menu with the month picked by typing its first letters.
    TWeightListFrame *OpenWeighings(const QString &month)
    {
        auto *list = dynamic_cast<TWeightListFrame *>(OpenFromMenu(S("Waga"), S("Ważenia")));
        // A gtest ASSERT cannot stand in a function that returns a value, so the failure is
        // recorded here and null returned for the caller to check.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        // Qt joins letters typed within the input interval into one search. Waiting it out makes
        // the month a search of its own: "gru" typed right after "mar" would be sought as
        // "margru".
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(list->FMonth, month);
        // Lets posted events be handled before the caller reads the grid.
        QCoreApplication::processEvents();
        return list;
    }
    // The ids come in the order of the grid, so the comparisons with it check the sorting as well
    // as the content.
    static QList<int> ShownIds(const TBeanListFrame &list)
    {
        QList<int> ids;
        for (int row = 0; row < list.BeanGrid->Model->ShownCount(); ++row)
            ids << list.BeanGrid->Model->ShownId(row);
        return ids;
    }
    static QString Cell(const TBeanListFrame &list, int id, int column)
    {
        // GridRowOfId counts from 1 and the model from 0: grid row 1 is model row 0.
        return list.BeanGrid->Model->CellText(GridRowOfId(*list.BeanGrid, id) - 1, column);
    }
    TWeightFrame *OpenWeighing(TWeightListFrame &list, int id)
    {
        // The row is selected first, as the edit button works on the selected weighing. The tests
        // check the frame returned for null.
        ClickRowOf(list, id);
        QTest::mouseClick(list.EditBeanBtn, Qt::LeftButton);
        return TopFrameAs<TWeightFrame>();
    }
    // The captions keep the order of the button group, and the tests compare that order too.
    static QStringList OfferedActions(const TWeightFrame &frame)
    {
        QStringList captions;
        for (QAbstractButton *button : frame.ActionsRG->buttons())
            captions << button->text();
        return captions;
    }
    static void ChooseAction(TWeightFrame &frame, const QString &caption)
    {
        for (QAbstractButton *button : frame.ActionsRG->buttons())
            if (button->text() == caption) {
                // A radio button reacts on its circle and text, not on the empty rest of its
                // width. The click goes 8 pixels from the left edge, at half the height, where the
                // centre of a wide button could miss.
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
                // The groups shown are laid out as the window system would before the next click.
                QCoreApplication::processEvents();
                return;
            }
        // Records the failure without stopping the test, so the checks that follow may fail for
        // the same reason.
        ADD_FAILURE() << "no action " << caption.toStdString();
    }
    // BUDMEX's March weighing of concrete made "wytworzenie" through "Dalej":
    // the entry's editor on top.
    TBeanEditFrame *ProducedEntryOfTheConcrete(TWeightListFrame *&list, TWeightFrame *&frame)
    {
        // The list and the weighing's frame are handed back through the references, set before the
        // first return, so the tests can go on with them after the entry's editor closes.
        StartWithWeighbridge(2021);
        list = OpenWeighings(S("mar"));
        frame = list ? OpenWeighing(*list, 219801) : nullptr;
        if (!frame)
            return nullptr;
        ChooseAction(*frame, S("wytworzenie"));
        QTest::mouseClick(frame->AddNewKpoBtn, Qt::LeftButton);
        auto *editor = TopFrameAs<TBeanEditFrame>();
        // The weighing's own frame may pass as an edit frame too. If "Dalej" opened nothing, that
        // frame is still on top, and it is returned as null and not taken for the entry's editor.
        return static_cast<TBaseFrame *>(editor) == frame ? nullptr : editor;
    }
    // The text after the first ": " of the last message, up to its end. A later ": " stays in, as
    // in "X: a: b", which gives "a: b"; the refusal of too large an amount needs this. A message
    // without ": " gives an empty string.
    QString LastMessage() const { return messages.isEmpty() ? QString() : messages.last().section(S(": "), 1); }
    // The form's item of the row opened, its warehouse line given "Magazyn główny", confirmed.
    void StoreItemInTheWarehouse(TFpomFrame &fpom, int row)
    {
        // The row counts from 0, as in the view's model. Selecting it by a click comes before the
        // edit button, which opens the selected item.
        QTableView *view = fpom.WasteGrid->Grid->View;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 1)).center());
        QTest::mouseClick(fpom.WasteGrid->EditBtn, Qt::LeftButton);
        auto *item = TopFrameAs<TFpomKeoElementFrame>();
        // An ASSERT here leaves this function and not the test that called it, so the caller goes
        // on after the failure.
        ASSERT_NE(item, nullptr) << LastMessage().toStdString();
        ChooseInCombo(item->Stock->FWarehouse, S("Magazyn główny"));
        QTest::mouseClick(item->SaveBeanBtn, Qt::LeftButton);
        // The item's editor must have closed and the same form be on top again. If saving was
        // refused, the message says why.
        ASSERT_EQ(TopFrameAs<TFpomFrame>(), &fpom) << LastMessage().toStdString();
    }
};

// Checks the March list opened from the menu: its ids in order, its texts by column, and that
// neither adding nor choosing for an invoice is offered there.
TEST_F(WeighingScreens, TheMonthListShowsTheFreeAndTheCompanysWeighingsWithTheirTexts)
{
    StartWithWeighbridge(2021);
    TWeightListFrame *list = OpenWeighings(S("mar"));
    ASSERT_NE(list, nullptr);
    // Three letters are needed, since "ma" also begins "maj".
    EXPECT_EQ(list->FMonth->currentText(), S("marzec"));
    EXPECT_FALSE(list->AddBeanBtn->isVisible());
    EXPECT_FALSE(list->ChoseWeightsBtn->isVisible());
    // The product given to 219805 in SetUp does not take it off the list. 219806 is missing here
    // because it belongs to December.
    EXPECT_EQ(ShownIds(*list), (QList<int>{219801, 219802, 219803, 219804, 219805}));
    struct Row
    {
        int id;
        const char *date, *mass, *contractor, *product, *action;
    };
    // The texts are compared exactly, down to the space at the end of "KPO przekazanie ". Weighing
    // 219805 is not among these rows; its product is checked in the weighing's own frame.
    const Row rows[] = {
        // A local contractor's short name; the weighbridge customer's without one.
        {219801, "04.03.2021 09:40", "2,5000", "BUDMEX", "Kruszywo betonowe", "Nieobsłużone"},
        {219802, "10.03.2021 11:30", "1,2500", "EKO-TRANS", "Folia stretch", "Nieobsłużone"},
        {219803, "12.03.2021 07:20", "0,7500", "BUDMEX", "Folia stretch", "KPO przekazanie "},
        {219804, "15.03.2021 13:10", "3,1000", "EKO-TRANS", "brak", "Nieobsłużone"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        // Only the beginning is compared, so the cell may go on after the minutes.
        EXPECT_TRUE(Cell(*list, row.id, 1).startsWith(S(row.date))) << Cell(*list, row.id, 1).toStdString();
        // The list writes the mass with four decimals, "2,5000", while the weighing's frame shows
        // the same mass as "2,5 Mg".
        EXPECT_EQ(Cell(*list, row.id, 2), S(row.mass));
        EXPECT_EQ(Cell(*list, row.id, 4), S(row.contractor));
        EXPECT_EQ(Cell(*list, row.id, 6), S(row.product));
        EXPECT_EQ(Cell(*list, row.id, 7), S(row.action));
    }
    EXPECT_EQ(Cell(*list, 219801, 8), S("Kórnik"));

    // December: the weighing weighed out in the next year.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // The month is changed in the list already open, so this also checks that the rows follow a
    // new choice.
    QTest::keyClicks(list->FMonth, S("gru"));
    EXPECT_EQ(ShownIds(*list), (QList<int>{219806}));
}

// Goes through four cases in turn: no row selected, a weighing in use, one taken into use behind
// the program's back, and a free one with the question answered no and then yes.
TEST_F(WeighingScreens, OnlyAFreeWeighingIsDeletedAndAfterTheQuestion)
{
    StartWithWeighbridge(2021);
    TWeightListFrame *list = OpenWeighings(S("mar"));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    // The list opens with no row selected, so the button has nothing to delete and says so.
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć ważenie na liście"));

    ClickRowOf(*list, 219803);
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Aby usunąć ważenie, najpierw należy usunąć powiązanie z ewidencją odpadów"));
    // In these tables "deleted" is 0 for a live row and -1 for a deleted one. The refusal must
    // leave the 0.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "weights" WHERE "id"=219803)")), S("0"));

    // Used meanwhile on another workstation: refused, and the list shows it used.
    Execute({S(R"(UPDATE "weights" SET "action"=7, "company_id"=199998 WHERE "id"=219802)")});
    // The grid was filled before the change, so the refusal can come only from reading the
    // weighing again. Stored code 7 is that of waProduced, hence the text "Wytworzenie" below.
    ClickRowOf(*list, 219802);
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Aby usunąć ważenie, najpierw należy usunąć powiązanie z ewidencją odpadów"));
    EXPECT_EQ(Cell(*list, 219802, 7), S("Wytworzenie"));

    ClickRowOf(*list, 219805);
    // The answer is queued before the click, as the question comes up while the click is being
    // handled.
    answers << mrNo;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć ważenie?"));
    EXPECT_TRUE(ShownIds(*list).contains(219805));
    answers << mrYes;
    // The row is not clicked again: it has to stay selected after the answer no.
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_FALSE(ShownIds(*list).contains(219805));
    // Deleting marks the row with -1 and leaves it in the table; the list no longer shows it.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "weights" WHERE "id"=219805)")), S("-1"));
}

// Opens a weighing for each reason why actions may be missing, then follows what the choice of an
// action shows for a plain waste code and for a communal one.
TEST_F(WeighingScreens, AWeighingOffersActionsOnlyWithAWasteCodeInTheActivePeriod)
{
    StartWithWeighbridge(2021);
    struct Case
    {
        const char *month;
        int id;
        const char *product;
        const char *notice;
        bool actions;
    };
    // The first case has a code and a date in 2021. The second has a product the program does not
    // know, shown as "brak" in the list. The third has the product without a code from SetUp. The
    // fourth runs into the next year, outside the active period.
    const Case cases[] = {
        {"mar", 219801, "Kruszywo betonowe", "", true},
        {"mar", 219804, "Brak w bazie, synchronizuj", "", false},
        {"mar", 219805, "Usługa ważenia", "Towar <sel>Usługa ważenia</sel> nie ma ustawionego kodu odpadu.", false},
        {"gru", 219806, "Kruszywo betonowe",
         "Data ważenia musi zawierać się w aktywnym okresie. Proszę wybrać właściwy rok w prawym górnym rogu.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // The list is opened from the menu and the month typed in each round, as the cases lie in
        // different months.
        TWeightListFrame *list = OpenWeighings(S(c.month));
        ASSERT_NE(list, nullptr);
        TWeightFrame *frame = OpenWeighing(*list, c.id);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->FProduct->text(), S(c.product));
        EXPECT_EQ(frame->FNotice->text(), S(c.notice));
        EXPECT_EQ(frame->ActionsGB->isVisible(), c.actions);
        EXPECT_EQ(frame->FStatus->text(), S("Nieobsłużone"));
        // None of these weighings is bound to an entry yet, so there is nothing to release.
        EXPECT_FALSE(frame->DeleteActionBtn->isVisible());
        EXPECT_FALSE(frame->SaveBeanBtn->isVisible());
        QTest::mouseClick(frame->CloseBeanBtn, Qt::LeftButton);
    }
    TWeightListFrame *list = OpenWeighings(S("mar"));
    TWeightFrame *frame = OpenWeighing(*list, 219801);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->FMass->text(), S("2,5 Mg"));
    EXPECT_EQ(frame->FContrahent->text(), S("BUDMEX"));
    EXPECT_EQ(frame->FWasteCode->text(), S("17 01 01"));
    EXPECT_EQ(frame->FProperty->text(), S("zamieszkałe"));
    // 17 01 01 is on the list of wastes a natural person may take.
    EXPECT_EQ(OfferedActions(*frame),
              (QStringList{S("przyjęcie KPO"), S("formularz przyjęcia odpadów metali"), S("przekazanie KPO"),
                           S("przekazanie osobie fizycznej"), S("wytworzenie")}));
    // Nothing chosen yet: no way on.
    EXPECT_FALSE(frame->AddNewGB->isVisible());
    // A transfer can start a new KPO or join one that exists, so both groups appear.
    ChooseAction(*frame, S("przekazanie KPO"));
    EXPECT_TRUE(frame->AddNewGB->isVisible());
    EXPECT_TRUE(frame->AddToKpoGB->isVisible());
    // Producing has no KPO to join: the table of actions gives waProduced 0 as its adding case,
    // and only the new entry remains.
    ChooseAction(*frame, S("wytworzenie"));
    EXPECT_TRUE(frame->AddNewGB->isVisible());
    EXPECT_FALSE(frame->AddToKpoGB->isVisible());
    // The department has no card of 17 01 01 in 2021: a new one is offered.
    EXPECT_EQ(frame->FKeo->currentText(), S("Nowa karta"));

    // A communal code offers the communal receipts too.
    QTest::mouseClick(frame->CloseBeanBtn, Qt::LeftButton);
    // A frame of another weighing, so the action chosen in the one before does not carry over.
    frame = OpenWeighing(*list, 219802);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(OfferedActions(*frame),
              (QStringList{S("przyjęcie KPO"), S("formularz przyjęcia odpadów metali"), S("odbiór komunalnych"),
                           S("przyjęcie na PSZOK"), S("przekazanie KPO"), S("wytworzenie")}));
    // This action waits for a commune, and none is chosen here, so neither way on is shown.
    ChooseAction(*frame, S("przyjęcie na PSZOK"));
    EXPECT_FALSE(frame->AddNewGB->isVisible());
    EXPECT_FALSE(frame->AddToKpoGB->isVisible());
    // Choosing another action fills the cards anew. The department has a card for this code, so
    // that one is preselected and not "Nowa karta".
    ChooseAction(*frame, S("przekazanie KPO"));
    EXPECT_EQ(frame->FKeo->currentText(), S("1/2021/KEO"));
}

// Compares the fixed table with the numbers written out here and does not start the program. The
// other tests meet the same numbers in the entries and rows that weighings are turned into.
TEST_F(WeighingScreens, TheActionsTableGivesEachActionItsEntryCardAndStoredCode)
{
    struct Row
    {
        TWeightAction action;
        int newCase, withCard, added, entryKind, kpoOrigin, element, line, stored;
    };
    // The three case numbers run from 1 to 19 without a repeat, with 0 where an action cannot be
    // added to an existing document. A KPO origin of -1 stands where the action has none. Entry
    // kind 9 serves both waKpoReceipt and waPszok, told apart by the origins 1 and 5.
    const Row rows[] = {
        {waKpoReceipt, 1, 2, 3, 9, 1, 5, 35, 1},
        {waKpoTransfer, 4, 5, 6, 7, 0, 7, 34, 4},
        {waCommunalCollected, 7, 8, 0, 10, -1, 15, 0, 6},
        {waPszok, 9, 10, 11, 9, 5, 16, 36, 3},
        {waProduced, 12, 13, 0, 1, -1, 2, 0, 7},
        {waPersonTransfer, 14, 15, 16, 8, 4, 32, 32, 8},
        {waFpom, 17, 18, 19, 6, -1, 1, 0, 2},
    };
    for (const Row &row : rows) {
        const TWeightActionCase &info = WeightActionCase(row.action);
        // The caption is kept as UTF-16, so it is converted before it can name the row in a
        // failure.
        SCOPED_TRACE(QString::fromUtf16(info.Caption).toStdString());
        EXPECT_EQ(info.NewCase, row.newCase);
        EXPECT_EQ(info.NewWithCardCase, row.withCard);
        EXPECT_EQ(info.AddCase, row.added);
        EXPECT_EQ(info.EntryType, row.entryKind);
        EXPECT_EQ(info.KpoOrigin, row.kpoOrigin);
        EXPECT_EQ(info.ElementKind, row.element);
        EXPECT_EQ(info.LineElementKind, row.line);
        // This is the number written to the "action" column of the weighings. It does not follow
        // the order of the rows (1, 4, 6, 3, 7, 8, 2), so a change here would make stored
        // weighings read as another action.
        EXPECT_EQ(info.StoredAction, row.stored);
        // The list looks its text up by the stored code, so a code without a text would leave the
        // cell empty.
        EXPECT_EQ(WeightActionListText(info.StoredAction).isEmpty(), false);
    }
}

// Follows one weighing all the way round: made into a produced entry, bound on saving, then
// released from its own frame.
TEST_F(WeighingScreens, AProducedEntryMadeOfAWeighingBindsIt)
{
    TWeightListFrame *list = nullptr;
    TWeightFrame *frame = nullptr;
    TBeanEditFrame *editor = ProducedEntryOfTheConcrete(list, frame);
    ASSERT_NE(editor, nullptr) << messages.join('\n').toStdString();
    const auto entry = std::dynamic_pointer_cast<TKeoElement>(editor->CurrentBean);
    ASSERT_NE(entry, nullptr);
    // Type 1 and the warehouse line's origin 2 are the entry kind and element of waProduced in the
    // table of actions; 2.5 is the weighing's 2,5000 Mg.
    EXPECT_EQ(entry->type, 1);
    EXPECT_DOUBLE_EQ(entry->produced_mass, 2.5);
    ASSERT_NE(entry->warehouse_element, nullptr);
    EXPECT_EQ(entry->warehouse_element->origin, 2);
    auto *produced = dynamic_cast<TKeoElementProducedFrame *>(editor);
    ASSERT_NE(produced, nullptr);
    // The weighing fills in the mass and the code, while the warehouse is left for the user to
    // choose before saving.
    ChooseInCombo(produced->Stock->FWarehouse, S("Magazyn główny"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The code of waProduced, read from what was committed. If saving was refused, the failure
    // prints the program's last message.
    EXPECT_EQ(CommittedText(S(R"(SELECT "action" FROM "weights" WHERE "id"=219801)")), S("7"))
        << LastMessage().toStdString();
    EXPECT_EQ(CommittedText(S(R"(SELECT "company_id" FROM "weights" WHERE "id"=219801)")), S("199998"));
    const QString entryId = CommittedText(S(R"(SELECT "keo_element_id" FROM "weights" WHERE "id"=219801)"));
    // The id is appended to the queries below, and an empty one would leave them without a value
    // to compare with.
    ASSERT_FALSE(entryId.isEmpty());
    EXPECT_EQ(CommittedText(S(R"(SELECT "type" FROM "keo_element" WHERE "id"=)") + entryId), S("1"));
    // A new card of 17 01 01 was made for it.
    EXPECT_EQ(CommittedText(S(R"(SELECT "w"."code" FROM "keo_element" "e" JOIN "keo" "k" ON "k"."id"="e"."keo_id" )"
                              R"(JOIN "wastecode" "w" ON "w"."id"="k"."wastecode_id" WHERE "e"."id"=)") +
                            entryId),
              S("17 01 01"));

    // Released: the entry goes, the weighing is free again.
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    // Closing the editor uncovers the very frame the entry was started from, which must already
    // show the new state.
    ASSERT_EQ(TopFrameAs<TWeightFrame>(), frame);
    EXPECT_EQ(frame->FStatus->text(), S("Wytworzenie"));
    ASSERT_TRUE(frame->DeleteActionBtn->isVisible());
    answers << mrYes;
    QTest::mouseClick(frame->DeleteActionBtn, Qt::LeftButton);
    // Sought among all the messages, since the last one is by now the confirmation that follows
    // the question.
    EXPECT_TRUE(
        messages.join('\n').contains(S("Czy chcesz usunąć dane o ewidencji odpadów powiązane z tym ważeniem?")));
    EXPECT_EQ(LastMessage(), S("Dane zostały usunięte"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "action" FROM "weights" WHERE "id"=219801)")), S("0"));
    // The entry is marked deleted and not removed, so its row can still be read by the id kept
    // from before.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "keo_element" WHERE "id"=)") + entryId), S("-1"));
    EXPECT_EQ(frame->FStatus->text(), S("Nieobsłużone"));
    EXPECT_FALSE(frame->DeleteActionBtn->isVisible());
    // The list beneath has to show the release as well, without being opened again.
    EXPECT_EQ(Cell(*list, 219801, 7), S("Nieobsłużone"));
}

// The weighing is free when the entry's editor opens and taken by the time it is saved. Nothing of
// the entry may stay, and the other workstation's use must stand.
TEST_F(WeighingScreens, AnEntryOfAWeighingUsedMeanwhileIsRemovedAgain)
{
    TWeightListFrame *list = nullptr;
    TWeightFrame *frame = nullptr;
    TBeanEditFrame *editor = ProducedEntryOfTheConcrete(list, frame);
    ASSERT_NE(editor, nullptr) << messages.join('\n').toStdString();
    auto *produced = dynamic_cast<TKeoElementProducedFrame *>(editor);
    ASSERT_NE(produced, nullptr);
    ChooseInCombo(produced->Stock->FWarehouse, S("Magazyn główny"));
    // Counts the live produced entries before saving. An entry that was written and then marked
    // deleted does not count, so an equal number afterwards means none was left behind.
    const QString before = CommittedText(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "type"=1 AND "deleted"=0)"));
    // Another workstation made the weighing into a transfer.
    Execute({S(R"(UPDATE "weights" SET "action"=4, "company_id"=199998 WHERE "id"=219801)")});
    // The program still holds the weighing as free; the change above is found only when the entry
    // is saved.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Ważenie zostało wykorzystane w tle. Zmiany NIE zostały zapisane"));
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "type"=1 AND "deleted"=0)")), before);
    // The 4 of the transfer must not be overwritten, neither with 7 for the entry nor with 0 for a
    // release.
    EXPECT_EQ(CommittedText(S(R"(SELECT "action" FROM "weights" WHERE "id"=219801)")), S("4"));
    EXPECT_EQ(TopFrameAs<TWeightFrame>(), frame);
}

// The metal receipt form: BUDMEX's March weighing of concrete made into a
// new form with the weighing's entry (no card of its code: the form's save
// makes one) and bound; released again; then a form of the contractor
// offered for it, to which its entry is added.
TEST_F(WeighingScreens, AMetalFormMadeOfAWeighingBindsItAndTakesItAgainLater)
{
    StartWithWeighbridge(2021);
    TWeightListFrame *list = OpenWeighings(S("mar"));
    TWeightFrame *frame = list ? OpenWeighing(*list, 219801) : nullptr;
    ASSERT_NE(frame, nullptr);
    ChooseAction(*frame, S("formularz przyjęcia odpadów metali"));
    EXPECT_EQ(frame->FKeo->currentText(), S("Nowa karta"));
    ASSERT_TRUE(frame->AddToFpomGB->isVisible());
    // Pressed with no form selected in the list: the program asks for one and stays on the
    // weighing.
    QTest::mouseClick(frame->AddToFpomBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Zaznacz FPOM na liście"));
    // The same button as for a produced entry; the action chosen decides what it opens, here the
    // metal form.
    QTest::mouseClick(frame->AddNewKpoBtn, Qt::LeftButton);
    auto *fpom = TopFrameAs<TFpomFrame>();
    ASSERT_NE(fpom, nullptr) << LastMessage().toStdString();
    // Kept for the whole test: it is compared with the form's contractor now and written back to
    // the weighing after the release.
    const QString contrahent = CommittedText(S(R"(SELECT "contrahent_id" FROM "weights" WHERE "id"=219801)"));
    ASSERT_NE(fpom->Contrahent->Chosen, nullptr);
    EXPECT_EQ(QString::number(fpom->Contrahent->Chosen->Id), contrahent);
    // The form adds up in kilograms: 2,5 Mg is 2500,00 kg.
    EXPECT_TRUE(fpom->FSumL->text().startsWith(S("2500,00 kg"))) << fpom->FSumL->text().toStdString();

    // The entry's warehouse line needs its warehouse: chosen in the item's editor.
    StoreItemInTheWarehouse(*fpom, 0);
    // A second item of the form, typed by the user: the form outlives the weighing's release.
    QTest::mouseClick(fpom->WasteGrid->AddBtn, Qt::LeftButton);
    auto *item = TopFrameAs<TFpomKeoElementFrame>();
    ASSERT_NE(item, nullptr) << LastMessage().toStdString();
    ChooseInLookup(item->FSearchWastecode, S("170405"), S("170405"), TListChoice::Mouse);
    item->FReceivedMass->setFocus();
    // The content is selected first, so the typed 100 replaces it and is not inserted into it.
    item->FReceivedMass->selectAll();
    QTest::keyClicks(item->FReceivedMass, S("100"));
    QTest::mouseClick(item->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFpomFrame>(), fpom) << LastMessage().toStdString();
    QTest::mouseClick(fpom->SaveBeanBtn, Qt::LeftButton);
    // Saving the form is what binds the weighing; 2 is the stored code of waFpom.
    EXPECT_EQ(CommittedText(S(R"(SELECT "action" FROM "weights" WHERE "id"=219801)")), S("2"))
        << LastMessage().toStdString();
    const QString entryId = CommittedText(S(R"(SELECT "keo_element_id" FROM "weights" WHERE "id"=219801)"));
    ASSERT_FALSE(entryId.isEmpty());
    // The casts give the masses four decimals, so they can be compared as text. The entry has
    // 2.5000 Mg; the form has 2.6000, which is 2.5 plus the 100 kg typed for the second item.
    EXPECT_EQ(CommittedText(S(R"(SELECT e."type" || '|' || CAST(e."received_mass" AS NUMERIC(9, 4)) || '|' || )"
                              R"(w."code" || '|' || CAST(f."mass" AS NUMERIC(9, 4)) || '|' || f."contrahent_id" )"
                              R"(FROM "keo_element" e JOIN "fpom" f ON f."id"=e."fpom_id" JOIN "keo" k ON )"
                              R"(k."id"=e."keo_id" JOIN "wastecode" w ON w."id"=k."wastecode_id" WHERE e."id"=)") +
                            entryId),
              S("6|2.5000|17 01 01|2.6000|") + contrahent);
    // Kept to prove at the end that the weighing went into this same form and not into a new one.
    const QString formId = CommittedText(S(R"(SELECT "fpom_id" FROM "keo_element" WHERE "id"=)") + entryId);

    // Released: the entry goes, the weighing is free again.
    QTest::mouseClick(fpom->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TWeightFrame>(), frame);
    EXPECT_EQ(frame->FStatus->text(), S("Formularz przyjęcia odpadów metali"));
    answers << mrYes;
    QTest::mouseClick(frame->DeleteActionBtn, Qt::LeftButton);
    // The release removes the weighing's entry; the form stays, as the count of forms offered
    // below shows.
    EXPECT_EQ(LastMessage(), S("Dane zostały usunięte"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "action" FROM "weights" WHERE "id"=219801)")), S("0"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "keo_element" WHERE "id"=)") + entryId), S("-1"));

    // Free again and of BUDMEX once more, the weighing is added to the contractor's form.
    Execute({S(R"(UPDATE "weights" SET "contrahent_id"=%1 WHERE "id"=219801)").arg(contrahent)});
    QTest::mouseClick(frame->CloseBeanBtn, Qt::LeftButton);
    // Opened anew, since the contractor was changed in the database while the old frame was open.
    frame = OpenWeighing(*list, 219801);
    ASSERT_NE(frame, nullptr);
    ChooseAction(*frame, S("formularz przyjęcia odpadów metali"));
    // The one form offered is the one saved above, kept alive by its second item.
    ASSERT_EQ(frame->FpomGrid->Model->ShownCount(), 1);
    frame->FpomGrid->setFocus();
    QTableView *forms = frame->FpomGrid->View;
    // Selects the form, which the button asked for when it was pressed without one earlier in this
    // test.
    QTest::mouseClick(forms->viewport(), Qt::LeftButton, {}, forms->visualRect(forms->model()->index(0, 1)).center());
    QTest::mouseClick(frame->AddToFpomBtn, Qt::LeftButton);
    fpom = TopFrameAs<TFpomFrame>();
    ASSERT_NE(fpom, nullptr) << LastMessage().toStdString();
    // The item typed by the user and the new one of the weighing; the entry deleted by the release
    // must not come back.
    ASSERT_EQ(fpom->WasteGrid->ShownElements().size(), 2u) << "the form's item and the weighing's";
    // The weighing's entry is the last.
    StoreItemInTheWarehouse(*fpom, 1);
    QTest::mouseClick(fpom->SaveBeanBtn, Qt::LeftButton);
    // Joined through the weighing's own link: stored code 2, the form saved before, and an entry
    // that is live, so not the one deleted earlier.
    EXPECT_EQ(CommittedText(S(R"(SELECT "action" || '|' || e."fpom_id" || '|' || e."deleted" FROM "weights" w JOIN )"
                              R"("keo_element" e ON e."id"=w."keo_element_id" WHERE w."id"=219801)")),
              S("2|%1|0").arg(formId))
        << LastMessage().toStdString();
}

// A form made of a weighing that another workstation used meanwhile is
// deleted again with its entry and new card's entry; the weighing keeps
// what the other workstation made of it.
TEST_F(WeighingScreens, AMetalFormOfAWeighingUsedMeanwhileIsDeletedAgain)
{
    StartWithWeighbridge(2021);
    TWeightListFrame *list = OpenWeighings(S("mar"));
    TWeightFrame *frame = list ? OpenWeighing(*list, 219801) : nullptr;
    ASSERT_NE(frame, nullptr);
    ChooseAction(*frame, S("formularz przyjęcia odpadów metali"));
    QTest::mouseClick(frame->AddNewKpoBtn, Qt::LeftButton);
    auto *fpom = TopFrameAs<TFpomFrame>();
    ASSERT_NE(fpom, nullptr) << LastMessage().toStdString();
    // The weighing's warehouse line has no warehouse yet: the item is named by its date.
    QTest::mouseClick(fpom->SaveBeanBtn, Qt::LeftButton);
    // Only the beginning is compared, as the date follows the tag. The refused save leaves the
    // form open, so the warehouse can be given next.
    EXPECT_TRUE(LastMessage().startsWith(S("Należy wybrać magazyn dla pozycji z dnia <sel>")))
        << LastMessage().toStdString();
    StoreItemInTheWarehouse(*fpom, 0);
    // Run before and after the save. It counts live forms, so one that was written and then marked
    // deleted does not show.
    const QString live = S(R"(SELECT COUNT(*) FROM "fpom" WHERE "deleted"=0)");
    const QString before = CommittedText(live);
    // Comes after the form was opened and before it is saved, so that the program works with a
    // weighing it believes free.
    Execute({S(R"(UPDATE "weights" SET "action"=4, "company_id"=199998 WHERE "id"=219801)")});
    QTest::mouseClick(fpom->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Ważenie zostało wykorzystane w tle. Zmiany NIE zostały zapisane"));
    EXPECT_EQ(CommittedText(live), before);
    // A deleted form must take its entries with it: this looks for a live entry that still points
    // to one.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "keo_element" e JOIN "fpom" f ON f."id"=e."fpom_id" )"
                              R"(WHERE e."deleted"=0 AND f."deleted"<>0)")),
              S("0"))
        << "no entry left of the deleted form";
    EXPECT_EQ(CommittedText(S(R"(SELECT "action" FROM "weights" WHERE "id"=219801)")), S("4"));
    // The form has closed although nothing was saved, and the weighing is on top again.
    EXPECT_EQ(TopFrameAs<TWeightFrame>(), frame);
}

// The communal actions: the commune the weighbridge names is chosen for the
// user, a new communal card of that commune made for "Nowa karta", the
// entry's mass and kinds from the weighing; on the PSZOK receipt nothing goes
// on until a commune is chosen, then the user picks one with the keys.
TEST_F(WeighingScreens, ACommunalWeighingGoesOnACardOfTheCommuneItNames)
{
    // Gives the department one commune, 2791, for 2021, and the weighing a commune's name and its
    // two kinds. Both go in before the program starts.
    Execute(
        {S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
           R"("period_id", "deleted") VALUES (219830, 7, 443, 2791, 200003, %1, 0))")
             .arg(PeriodId(2021)),
         S(R"(UPDATE "weights" SET "additional_parameter_1"='Swarzędz', "additional_parameter_2"='niezamieszkałe', )"
           R"("additional_parameter_3"='miejski' WHERE "id"=219802)")});
    StartWithWeighbridge(2021);
    TWeightListFrame *list = OpenWeighings(S("mar"));
    ASSERT_NE(list, nullptr);
    TWeightFrame *frame = OpenWeighing(*list, 219802);
    ASSERT_NE(frame, nullptr);
    ChooseAction(*frame, S("odbiór komunalnych"));
    // "Swarzędz" with the area's first letters names "Swarzędz (miejsko-wiejska)".
    EXPECT_TRUE(frame->FCommunity->isVisible());
    EXPECT_EQ(frame->FCommunity->currentText(), S("Swarzędz (miejsko-wiejska)"));
    EXPECT_EQ(frame->FKeo->currentText(), S("Nowa karta"));
    EXPECT_TRUE(frame->AddNewGB->isVisible());
    EXPECT_FALSE(frame->AddToKpoGB->isVisible());
    // Goes on with "Nowa karta" chosen, so a card is made before the entry's editor opens.
    QTest::mouseClick(frame->AddNewKpoBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TBeanEditFrame>();
    // The weighing's frame may pass as an edit frame as well, so the two are compared as base
    // frames to be sure another one has opened.
    ASSERT_NE(static_cast<TBaseFrame *>(editor), static_cast<TBaseFrame *>(frame)) << messages.join('\n').toStdString();
    auto entry = std::dynamic_pointer_cast<TKeoElement>(editor->CurrentBean);
    ASSERT_NE(entry, nullptr);
    // Type 10 and origin 15 are those of waCommunalCollected in the table of actions, and 1.25 is
    // the weighing's mass. The kind 1 and type 0 are what "niezamieszkałe" and "miejski" in the
    // weighing lead to.
    EXPECT_EQ(entry->type, 10);
    EXPECT_DOUBLE_EQ(entry->community_mass, 1.25);
    EXPECT_EQ(entry->commune_kind, 1);
    EXPECT_EQ(entry->commune_type, 0);
    ASSERT_NE(entry->warehouse_element, nullptr);
    EXPECT_EQ(entry->warehouse_element->origin, 15);
    // The new card stands in the commune's own list of collection cards.
    ASSERT_NE(entry->keo, nullptr);
    // The card can be read from the committed data although the entry is not saved: it is made on
    // the way to the editor and stays when the entry is given up.
    const QString card = QString::number(entry->keo->Id);
    EXPECT_EQ(CommittedText(S(R"(SELECT "communal" || '/' || "communal_keo_type" || '/' || "commune_id" )"
                              R"(FROM "keo" WHERE "id"=)") +
                            card),
              S("-1/0/2791"));
    answers << mrNo; // not saved: the weighing stays free
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    // After the answer no, the weighing's frame is back and the weighing is still free, so the
    // second half of the test can use it.
    ASSERT_EQ(TopFrameAs<TWeightFrame>(), frame) << messages.join('\n').toStdString();

    // The PSZOK receipt: a weighing naming no commune the department serves.
    Execute({S(R"(UPDATE "weights" SET "additional_parameter_1"='Kórnik' WHERE "id"=219802)")});
    QTest::mouseClick(frame->CloseBeanBtn, Qt::LeftButton);
    // Opened anew to read the commune's name changed above.
    frame = OpenWeighing(*list, 219802);
    ASSERT_NE(frame, nullptr);
    ChooseAction(*frame, S("przyjęcie na PSZOK"));
    EXPECT_TRUE(frame->FCommunity->isVisible());
    // The name matches no commune of the department, so none is preselected, not even the one
    // there is to choose from.
    EXPECT_EQ(frame->FCommunity->currentIndex(), -1);
    EXPECT_FALSE(frame->AddNewGB->isVisible());
    EXPECT_FALSE(frame->AddToKpoGB->isVisible());
    frame->FCommunity->setFocus();
    // From no choice the key moves to the first item, which is the commune added at the start of
    // the test.
    QTest::keyClick(frame->FCommunity, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->FCommunity->currentText(), S("Swarzędz (miejsko-wiejska)"));
    // Compared with the checks before the key: choosing the commune alone makes both ways on
    // appear.
    EXPECT_TRUE(frame->AddNewGB->isVisible());
    EXPECT_TRUE(frame->AddToKpoGB->isVisible());
    // The collection card made above is no PSZOK card.
    EXPECT_EQ(frame->FKeo->currentText(), S("Nowa karta"));
    // Starts a second new card, now for the PSZOK receipt.
    QTest::mouseClick(frame->AddNewKpoBtn, Qt::LeftButton);
    editor = TopFrameAs<TBeanEditFrame>();
    ASSERT_NE(static_cast<TBaseFrame *>(editor), static_cast<TBaseFrame *>(frame)) << messages.join('\n').toStdString();
    entry = std::dynamic_pointer_cast<TKeoElement>(editor->CurrentBean);
    ASSERT_NE(entry, nullptr);
    // The entry kind is shared with the plain KPO receipt; the origin 5 of its KPO marks it as a
    // PSZOK one.
    EXPECT_EQ(entry->type, 9);
    EXPECT_EQ(entry->commune_kind, 1);
    const TKpoPtr kpo = entry->kpo.Ptr();
    ASSERT_NE(kpo, nullptr);
    EXPECT_EQ(kpo->kpo_type, 1);
    EXPECT_EQ(kpo->kpo_origin, 5);
    EXPECT_DOUBLE_EQ(kpo->mass, 1.25);
    // The KPO's warehouse line bears 16 and that of its single element 36, the element and line
    // numbers of waPszok in the table of actions.
    ASSERT_NE(kpo->warehouse_element, nullptr);
    EXPECT_EQ(kpo->warehouse_element->origin, 16);
    ASSERT_EQ(kpo->elements.size(), 1u);
    EXPECT_EQ(kpo->elements.front()->warehouse_element->origin, 36);
    ASSERT_NE(entry->keo, nullptr);
    // The collection card of the same commune has type 0 and this one type 1, so the two are kept
    // apart.
    EXPECT_EQ(CommittedText(S(R"(SELECT "communal_keo_type" || '/' || "commune_id" FROM "keo" WHERE "id"=)") +
                            QString::number(entry->keo->Id)),
              S("1/2791"));
    auto *receipt = dynamic_cast<TKeoElementReceivedBaseFrame *>(editor);
    ASSERT_NE(receipt, nullptr);
    // The number and the warehouse are given by the user before saving; the rest came from the
    // weighing.
    QTest::keyClicks(receipt->FNumber, S("PSZOK/7/2021"));
    receipt->Stock->FWarehouse->setFocus();
    // Typed without a pause, so that the letters form one search and reach "Magazyn główny".
    QTest::keyClicks(receipt->Stock->FWarehouse, S("Magazyn g"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // 3 is the stored code of waPszok: the receipt was saved and the weighing is bound.
    EXPECT_EQ(CommittedText(S(R"(SELECT "action" FROM "weights" WHERE "id"=219802)")), S("3"))
        << messages.join('\n').toStdString();
}

// Opens the weighings from a new invoice, ticks two and checks the lines made of them, then tries
// one whose amount is too large.
TEST_F(WeighingScreens, TheChooserHandsTheCheckedWeighingsToTheInvoice)
{
    Execute(InvoiceRows::Sample2025());
    // The weighings of March 2021 move to March 2025, into the year of the sample invoices. The
    // two products get the article name, price and VAT rate their invoice lines need.
    Execute({S(R"(UPDATE "weights" SET "date"=DATEADD(4 YEAR TO "date"), "date_out"=DATEADD(4 YEAR TO "date_out"))"),
             S(R"(UPDATE "product" SET "article_name"='Kruszywo 17 01 01', "invoice_unit_price"=40, "price_type"=0, )"
               R"("vat_rate_id"=9005 WHERE "id"=219022)"),
             S(R"(UPDATE "product" SET "article_name"='Folia 15 01 01', "invoice_unit_price"=100, "price_type"=0, )"
               R"("vat_rate_id"=9005 WHERE "id"=219021)")});
    StartWithWeighbridge(2025);
    auto *invoices = dynamic_cast<TInvoiceVatListFrame *>(OpenFromMenu(S("Faktury"), S("Faktury VAT")));
    ASSERT_NE(invoices, nullptr);
    QTest::mouseClick(invoices->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TInvoiceVatFrame>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->AddWeightsBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TWeightListFrame>();
    ASSERT_NE(chooser, nullptr);
    // The same frame as the list from the menu with its buttons the other way round: choosing is
    // offered, while editing and deleting are hidden.
    EXPECT_TRUE(chooser->ChoseWeightsBtn->isVisible());
    EXPECT_FALSE(chooser->EditBeanBtn->isVisible());
    EXPECT_FALSE(chooser->DeleteBeanBtn->isVisible());
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(chooser->FMonth, S("mar"));
    // The column of ticks has to exist before its index is used for the clicks below.
    ASSERT_GE(chooser->SelectionColumn, 0);
    // Pressed with nothing ticked, it gives a message and the chooser stays open, as the clicks
    // that follow need it.
    QTest::mouseClick(chooser->ChoseWeightsBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć ważenia na liście"));
    for (int id : {219801, 219802})
        chooser->BeanGridClickCell(GridRowOfId(*chooser->BeanGrid, id), chooser->SelectionColumn);
    QTest::mouseClick(chooser->ChoseWeightsBtn, Qt::LeftButton);
    // The chooser has closed and the invoice it was opened from is on top, the same frame as
    // before.
    ASSERT_EQ(TopFrameAs<TInvoiceVatFrame>(), editor);
    // The names come from the products' article names set above, in the order of the weighings.
    QStringList names;
    for (const TBeanPtr &line : editor->Lines->ShownElements())
        names << std::static_pointer_cast<TInvoiceElement>(line)->article_name.text();
    EXPECT_EQ(names, (QStringList{S("Kruszywo 17 01 01"), S("Folia 15 01 01")}));

    // A weighing whose mass x price no invoice holds gives no line: 1,25 Mg
    // x 10 000 000 000 000,00 is refused with its figure, the lines kept.
    Execute({S(R"(UPDATE "product" SET "invoice_unit_price"=10000000000000 WHERE "id"=219021)")});
    QTest::mouseClick(editor->AddWeightsBtn, Qt::LeftButton);
    // The pointer is taken again, since the first chooser is gone, and the month has to be typed
    // once more in the new one.
    chooser = TopFrameAs<TWeightListFrame>();
    ASSERT_NE(chooser, nullptr);
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(chooser->FMonth, S("mar"));
    chooser->BeanGridClickCell(GridRowOfId(*chooser->BeanGrid, 219802), chooser->SelectionColumn);
    QTest::mouseClick(chooser->ChoseWeightsBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Wartość netto pozycji (12 500 000 000 000,00) przekracza największą kwotę, jaką może "
                               "mieć faktura: 9 999 999 999 999,99."));
    // The chooser closes even though its weighing was refused, so the check of the lines reads the
    // same invoice.
    ASSERT_EQ(TopFrameAs<TInvoiceVatFrame>(), editor);
    // The loop below appends, so the names of the first round are cleared first.
    names.clear();
    for (const TBeanPtr &line : editor->Lines->ShownElements())
        names << std::static_pointer_cast<TInvoiceElement>(line)->article_name.text();
    // The same two lines as before: the refused weighing added none and removed none.
    EXPECT_EQ(names, (QStringList{S("Kruszywo 17 01 01"), S("Folia 15 01 01")}));
}

} // namespace
