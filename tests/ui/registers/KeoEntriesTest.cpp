// The entries of a KEO card: the buttons by waste code and year, the editor
// of each kind, what the editors report back, the order by date, record
// navigation and deletion.
#include "KeoScreenFixture.h"

#include "BaseKeoElementUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FramesUtils.h"
#include "KeoElementCarUnit.h"
#include "KeoElementCommunityUnit.h"
#include "KeoElementFpom2Unit.h"
#include "KeoElementProducedUnit.h"
#include "NavigationUnit.h"
#include "UserInput.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace {

// An entry editor of a later screen: stores the entry as the real ones do
// and keeps what it was shown.
class TRecordingEditor : public TBaseKeoElementFrame
{
public:
    // Number is the frame number the editor was created for. All recording editors are of this one
    // class, so it is what tells a test which editor a button or an entry has opened.
    explicit TRecordingEditor(int number) : Number(number)
    {
        SetDirectSave(true);
        // The editor stays on the stack after a save: AddProduced still reads the id from it, and
        // the navigation test goes on with the same frame. Both close it themselves with
        // CloseChildFrame.
        KeepOpen = true;
    }
    const int Number;
    // The ids passed to ShowBean in their order, -1 for no entry. Record navigation shows another
    // entry in the same frame, so last() tells which one the editor has come to.
    QList<int> Shown;

    void ShowBean(const TBeanPtr &bean) override
    {
        Shown << (bean ? bean->Id : -1);
        TBaseKeoElementFrame::ShowBean(bean);
    }

protected:
    // StoreKeoElement is given a shared pointer, while bean is a plain reference, so a copy is
    // stored. The id has to be carried back from it: without the last line a new entry would keep
    // Id 0, and AddProduced would have no id to return.
    void StoreBean(TKeoElement &bean) override
    {
        auto stored = std::make_shared<TKeoElement>(bean);
        stored->Loaded = true;
        DataDao()->StoreKeoElement(stored);
        bean.Id = stored->Id;
    }
};

// The frames that UseRecordingEditors replaces. 255, the vehicle view, is not among them, so it
// opens as the real frame even in tests with recording editors.
const int kEditorFrames[] = {129, 130, 131, 133, 134, 137, 138, 139, 140, 141, 142, 160, 269, 343};

// Tests that ask which editor opens and what it is given call UseRecordingEditors; the others work
// with the real editors. KeoReceiptEntries below builds on this class as well.
class KeoEntries : public KeoScreenTest
{
protected:
    // Called after StartIn, on the running form, and before the card opens its first editor, since
    // a new creator can only affect frames made after it is set.
    void UseRecordingEditors()
    {
        // The number is captured by value, because the creators run after the loop variable is
        // gone.
        for (int number : kEditorFrames)
            form->Frames().SetCreator(number, [number] { return new TRecordingEditor(number); });
    }
    // Null when the top frame is something else, such as the card itself or a real view, so
    // callers check it before use.
    TRecordingEditor *Editor() const { return dynamic_cast<TRecordingEditor *>(form->Navigator().TopFrame()); }
    // Gives the captions from left to right as the user sees them. EntryButtons is indexed by the
    // kind of button, not by place, so the shown ones are sorted by x. isHidden() asks for the
    // button's own state and does not depend on whether the card around it is on the screen.
    static QStringList OfferedButtons(const TKeoFrame &card)
    {
        std::vector<QPushButton *> shown;
        for (QPushButton *button : card.EntryButtons)
            if (!button->isHidden())
                shown.push_back(button);
        std::sort(shown.begin(), shown.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
        QStringList captions;
        for (QPushButton *button : shown)
            captions << button->text();
        return captions;
    }
    // A new entry through a button, stored at the date with the mass.
    int AddProduced(TKeoFrame &card, const QDateTime &date, double mass)
    {
        card.EntryButtons[kebProduce]->click();
        TRecordingEditor *editor = Editor();
        // An ASSERT cannot stand in a function that returns a value, so the failure is recorded
        // here and the null case leaves with 0.
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return 0;
        // TRecordingEditor adds no input fields, so the values go straight into the entry that the
        // save button then stores.
        editor->Bean()->date = date;
        editor->Bean()->produced_mass = mass;
        // With this type the mass counts in the kecProducedInPlant column, whose sum is checked in
        // the test of the order by date.
        editor->Bean()->produced_type = 1;
        editor->SaveBeanBtn->click();
        // Read before the frame is closed, since the editor must not be used after that.
        const int id = editor->Bean()->Id;
        MainServices().CloseChildFrame();
        return id;
    }
};

TEST_F(KeoEntries, TheButtonsFollowTheWasteCodeAndTheYear)
{
    StartIn(2017);
    // The five buttons of a card without special rules, and the base the other rows vary: 207121
    // has two of the captions changed for batteries, 207122 gains two buttons for ZSEiE, 207123
    // and 207130 gain one each.
    const QStringList always{"Wytworzenie", "Przyjęcie", "Przetworzenie", "Przekazanie", "Przesunięcie do oddziału"};
    struct TCase
    {
        int year;
        int card;
        QStringList offered;
        // Entries of the type filter that go with the extra buttons: item 5, items 7 and 8
        // together, and item 9, in this order.
        bool kpoOrgItem, zseieItems, communalItem;
    };
    const TCase cases[] = {
        {2017, 207120, always, false, false, false},
        {2017,
         207121,
         {"Wytworzenie", "Przyjęcie baterii", "Przetworzenie", "Przekazanie baterii", "Przesunięcie do oddziału"},
         false,
         false,
         false},
        {2017,
         207122,
         {"Wytworzenie", "Przyjęcie", "Przyjęcie ZSEiE", "Przetworzenie", "Przekazanie", "Przekazanie ZSEiE",
          "Przesunięcie do oddziału"},
         false,
         true,
         false},
        // A code with a transfer to natural persons listed for the year.
        {2017,
         207123,
         {"Wytworzenie", "Przyjęcie", "Przetworzenie", "Przekazanie", "Przekazanie osobie fiz.",
          "Przesunięcie do oddziału"},
         true,
         false,
         false},
        {2012,
         207130,
         {"Wytworzenie", "Przyjęcie", "Odbiór komunalnych", "Przetworzenie", "Przekazanie", "Przesunięcie do oddziału"},
         false,
         false,
         true},
        {2013, 207131, always, false, false, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " card " << c.card);
        // Each card belongs to the year in its row, so the year is switched before the card is
        // opened.
        PickYear(c.year);
        TKeoFrame *card = OpenCard(c.card);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(OfferedButtons(*card), c.offered);
        EXPECT_EQ(card->TypeFilterItems[5]->isVisible(), c.kpoOrgItem);
        EXPECT_EQ(card->TypeFilterItems[7]->isVisible(), c.zseieItems);
        EXPECT_EQ(card->TypeFilterItems[8]->isVisible(), c.zseieItems);
        EXPECT_EQ(card->TypeFilterItems[9]->isVisible(), c.communalItem);
        EXPECT_TRUE(card->TypeFilterItems[0]->isVisible());
    }
}

TEST_F(KeoEntries, EachKindOpensItsEditorAndTheCardHearsOfTheSavesItShould)
{
    StartIn(2017);
    UseRecordingEditors();
    TKeoFrame *card = OpenCard(207120);
    ASSERT_NE(card, nullptr);
    // A contractor another workstation added is known to the first editor the card opens.
    Execute({S(R"(INSERT INTO "contrahent" ("id", "short_name", "company_id", "deleted") )"
               R"(VALUES (208601, 'NOWY ODBIORCA', 199998, 0))")});
    // The insert went past the program, so the cached list does not know the contractor yet.
    // Finding it once an editor is open therefore shows that the list was read again in between.
    EXPECT_EQ(BeanWithId(CachedList<TContrahent>(clkContrahents), 208601), nullptr);
    struct TCase
    {
        int entry;
        int kind;
        int frame;  // -1: nothing opens
        bool heard; // the card sets the editor's saved routine
    };
    // Kinds can share a frame: 2 and 6 open 142, 3 and 4 open 131, 11 and 12 open 138, 18 and 21
    // open 269. Kinds 5, 16, 19 and 22 open nothing. Whether the card hears of a save depends on
    // the kind and not on the frame: with 142 it does for kind 2 and does not for kind 6.
    const TCase cases[] = {
        {207401, 1, 129, true},   {207403, 2, 142, true},   {207404, 3, 131, true},   {207405, 4, 131, true},
        {207406, 5, -1, false},   {207407, 6, 142, false},  {207408, 7, 133, true},   {207409, 8, 134, true},
        {207410, 9, 130, true},   {207411, 10, 137, false}, {207412, 11, 138, true},  {207413, 12, 138, true},
        {207414, 13, 139, true},  {207415, 14, 140, true},  {207416, 15, 141, false}, {207417, 16, -1, false},
        {207418, 17, 255, false}, {207419, 18, 269, false}, {207420, 19, -1, false},  {207421, 20, 343, false},
        {207422, 21, 269, false}, {207423, 22, -1, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        ClickEntry(*card, c.entry);
        card->EditKeoElementBtn->click();
        // Nothing was put on top of the card, so the row ends here: CloseChildFrame further down
        // is meant for an opened editor and has none to close.
        if (c.frame < 0) {
            EXPECT_EQ(form->Navigator().TopFrame(), card);
            continue;
        }
        if (c.frame == 255) {
            // Shown only; an entry without its vehicle shows dashes.
            auto *view = dynamic_cast<TKeoElementCarFrame *>(form->Navigator().TopFrame());
            ASSERT_NE(view, nullptr);
            EXPECT_FALSE(view->SaveBeanBtn->isVisible());
            EXPECT_EQ(view->FMass->text(), S("0,8000"));
            for (QLabel *label : {view->FRegNumber, view->FMark, view->FModel, view->FVin})
                EXPECT_EQ(label->text(), S("-"));
        } else {
            TRecordingEditor *editor = Editor();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->Number, c.frame);
            EXPECT_EQ(bool(editor->OnSaved), c.heard);
            EXPECT_EQ(editor->Shown.last(), c.entry);
            EXPECT_TRUE(editor->Bean()->Loaded) << "the entry is read whole before it is shown";
            // Holds from the first row on, although the card itself was opened before the
            // contractor was inserted.
            EXPECT_NE(BeanWithId(CachedList<TContrahent>(clkContrahents), 208601), nullptr);
        }
        MainServices().CloseChildFrame();
        // The next row clicks in the card's grid, so going on makes sense only with the card back
        // on top.
        ASSERT_EQ(form->Navigator().TopFrame(), card);
    }
    // Without a selection.
    card->KeoElementListGrid->Model->SetSelectedId(-1);
    card->SelectedEntry.reset();
    card->EditKeoElementBtn->click();
    EXPECT_EQ(LastMessage(), "Należy zaznaczyć element na liście");
    card->DeleteKeoElementBtn->click();
    EXPECT_EQ(LastMessage(), "Należy zaznaczyć pozycję na liście");
}

TEST_F(KeoEntries, AnAcceptedVehicleIsShownWithItsMassAndData)
{
    // Entry 207418 is the one shown with dashes when no vehicle belongs to it. With car 263041
    // pointing to it, the view has a registration number, mark, model and VIN to show.
    Execute({S(R"(UPDATE "keo_element" SET "received_mass"=1234.5 WHERE "id"=207418)"),
             S(R"(UPDATE "car" SET "keo_element_id"=207418, "kep_collected_id"=NULL WHERE "id"=263041)")});
    StartIn(2017);
    TKeoFrame *card = OpenCard(207120);
    ASSERT_NE(card, nullptr);
    ClickEntry(*card, 207418);
    QTest::mouseClick(card->EditKeoElementBtn, Qt::LeftButton);
    auto *view = dynamic_cast<TKeoElementCarFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CaptionLabel->text(), S("Przyjęcie pojazdu"));
    // 1234.5 is shown with four decimals, a decimal comma and a no-break space between the
    // thousands; an ordinary blank in the expected text would not match. The six labels are
    // compared as one list, so a failure prints them together.
    EXPECT_EQ(QStringList({view->FDate->text(), view->FMass->text(), view->FRegNumber->text(), view->FMark->text(),
                           view->FModel->text(), view->FVin->text()}),
              QStringList({S("01.06.2017"), QString::fromUtf8("1\u00a0234,5000"), S("PO 12345"), S("Fiat"), S("Punto"),
                           S("ZFA18800000123456")}));
    QTest::mouseClick(view->CloseBeanBtn, Qt::LeftButton);
    EXPECT_EQ(form->Navigator().TopFrame(), card);
}

TEST_F(KeoEntries, NewEntriesTakeTheirDefaultsAndAnUnsavedCardRefusesThem)
{
    StartIn(2017);
    UseRecordingEditors();
    TKeoFrame *card = OpenCard(207123);
    ASSERT_NE(card, nullptr);
    struct TCase
    {
        TKeoEntryButton button;
        int frame;
        // Checks of one button's defaults, run after those common to all rows. An ASSERT inside
        // leaves only this function, so the loop goes on and still closes the editor.
        std::function<void(const TKeoElement &)> check;
    };
    const TCase cases[] = {
        {kebProduce, 129,
         [](const TKeoElement &e) {
             EXPECT_EQ(e.type, 1);
             EXPECT_EQ(e.method_type, 1);
             // Produced waste has no transfer card, unlike the entries made through kebReceived
             // and kebKpoOrg, which must come with a kpo already filled in.
             EXPECT_EQ(e.kpo, nullptr);
         }},
        {kebReceived, 130,
         [](const TKeoElement &e) {
             EXPECT_EQ(e.type, 9);
             EXPECT_EQ(e.purpose, -1);
             ASSERT_NE(e.kpo, nullptr);
             EXPECT_EQ(e.kpo->kpo_type, 1);
             EXPECT_EQ(e.kpo->kpo_origin, 1);
             EXPECT_EQ(e.kpo->transport_type, -1);
             // The new transfer card starts with the entry's own date, so the two agree before the
             // user has touched either.
             EXPECT_EQ(e.kpo->signature_date, e.date);
             ASSERT_NE(e.kpo->wastecode, nullptr);
             EXPECT_EQ(e.kpo->wastecode->code, "17 01 01");
         }},
        {kebKpoOrg, 134,
         [](const TKeoElement &e) {
             EXPECT_EQ(e.type, 8);
             ASSERT_NE(e.kpo, nullptr);
             EXPECT_EQ(e.kpo->kpo_type, 0);
             EXPECT_EQ(e.kpo->kpo_origin, 4);
             EXPECT_TRUE(e.kpo->no_obligation);
             EXPECT_EQ(e.kpo->number, "Z");
         }},
        {kebProcessing, 131,
         [](const TKeoElement &e) {
             EXPECT_EQ(e.type, 4);
             // 0 for processing, while produced waste and the move to a department start with 1:
             // the default belongs to the kind of entry.
             EXPECT_EQ(e.method_type, 0);
             ASSERT_NE(e.part_nr, nullptr);
             EXPECT_EQ(e.part_nr->name, "Partia 001");
         }},
        {kebDepMove, 140,
         [](const TKeoElement &e) {
             EXPECT_EQ(e.type, 14);
             EXPECT_EQ(e.method_type, 1);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.frame);
        card->EntryButtons[c.button]->click();
        TRecordingEditor *editor = Editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Number, c.frame);
        // Nothing is saved in this loop, so the entry has no id and each row finds the card as the
        // one before did.
        const TKeoElement &entry = *editor->Bean();
        EXPECT_EQ(entry.Id, 0);
        // The period is over: its first day.
        EXPECT_EQ(entry.date.date(), QDate(2017, 1, 1));
        // Compares pointers, not ids: the entry must refer to the very card object that is open,
        // not to a copy of it.
        EXPECT_EQ(entry.keo.get(), card->Card.get());
        c.check(entry);
        EXPECT_FALSE(editor->EditExisting) << "no record navigation for a new entry";
        MainServices().CloseChildFrame();
    }

    // A new card takes no entries before it is saved.
    card = NewCard(S("20 03 01"));
    ASSERT_NE(card, nullptr);
    card->EntryButtons[kebProduce]->click();
    EXPECT_EQ(LastMessage(), "Przed dodaniem wpisu w ewidencji należy zapisać KEO");
    // The refusal comes instead of the editor, so there is no frame to close.
    EXPECT_EQ(form->Navigator().TopFrame(), card);
}

// The date of a produced-waste entry typed with the keys after a click on its day: an impossible
// date is refused with its reason and the box keeps its date (it once became the month's last
// day); a date of another year than the card's is refused with the range; a real date is taken.
TEST_F(KeoEntries, TheEntryDateIsTakenAsTypedOrRefusedWithItsReason)
{
    StartIn(2017);
    TKeoFrame *card = OpenCard(207123);
    ASSERT_NE(card, nullptr);
    ClickWhereShown(card->EntryButtons[kebProduce]);
    // The recording editors are not set in this test, because it types into the date box of the
    // real one.
    auto *editor = dynamic_cast<TKeoElementProducedFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(editor, nullptr);
    // The line edit inside the date box: it is clicked and its text compared, while the keys are
    // sent to the box itself.
    QLineEdit *text = editor->FDate->findChild<QLineEdit *>();
    const auto typeDate = [&](const char *typed) {
        // A click 6 pixels from the left edge lands on the day, so each row types from the day on,
        // wherever the row before has left the cursor.
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(6, text->height() / 2));
        QTest::keyClicks(editor->FDate, QString::fromLatin1(typed));
    };
    // The digits are typed without dots. "3102" is refused after four of them, because February
    // has no 31st in any year, and so the message allows for 29 days. "29022017" can be judged
    // only with its year: 29.02 exists in leap years, and 2017 is not one.
    const struct
    {
        const char *typed;
        // 01.01.2017 is the date a new entry starts with here, so the refused rows also show that
        // no part of the typed date was taken over.
        QDate expected;
        QString message;
    } cases[] = {
        {"3102", QDate(2017, 1, 1), S("Nie ma daty 31.02: luty ma najwyżej 29 dni. Wpisz datę jeszcze raz.")},
        {"29022017", QDate(2017, 1, 1), S("Nie ma daty 29.02.2017: luty 2017 r. ma 28 dni. Wpisz datę jeszcze raz.")},
        {"15032016", QDate(2017, 1, 1), S("Data 15.03.2016 jest spoza zakresu od 01.01.2017 do 31.12.2017.")},
        {"28022017", QDate(2017, 2, 28), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        typeDate(c.typed);
        EXPECT_EQ(editor->FDate->date(), c.expected);
        // The shown text has to go back as well: a refused input must not stay in the box while
        // date() gives another day.
        EXPECT_EQ(text->text(), c.expected.toString(S("dd.MM.yyyy")));
        // A date that is taken raises no message. For a refused one only the end of the text is
        // compared, so what the recorded message has before the reason, such as the kind of
        // dialog, does not matter.
        if (c.message.isEmpty())
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        else
            EXPECT_TRUE(!messages.isEmpty() && messages.last().endsWith(c.message))
                << messages.join('\n').toStdString();
    }
}

TEST_F(KeoEntries, EntriesKeepTheirDayOrderAndTheEditorWalksTheRows)
{
    StartIn(2017);
    UseRecordingEditors();
    TKeoFrame *card = OpenCard(207123);
    ASSERT_NE(card, nullptr);
    // The first two have the same date and time, so only the order of adding tells them apart. The
    // third is added last but lies a month before them, so it has to go to the top.
    const int first = AddProduced(*card, QDateTime(QDate(2017, 3, 1), QTime(10, 0)), 1);
    const int second = AddProduced(*card, QDateTime(QDate(2017, 3, 1), QTime(10, 0)), 2);
    const int earlier = AddProduced(*card, QDateTime(QDate(2017, 2, 1), QTime(9, 0)), 3);
    EXPECT_EQ(RowIds(*card), (QList<int>{earlier, first, second})) << "two of one date keep their order";
    EXPECT_EQ(card->CellText(0, kecNumber), "1");
    // CellText counts rows from 0, so with three entries the sum stands in row 3: 1 + 2 + 3 = 6,
    // shown with four decimals.
    EXPECT_EQ(card->CellText(3, kecProducedInPlant), "6,0000") << "the sum row";

    // A changed date moves the entry.
    ClickEntry(*card, first);
    card->EditKeoElementBtn->click();
    TRecordingEditor *editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->EditExisting);
    // Later than both other entries, so this one goes from the middle row to the last.
    editor->Bean()->date = QDateTime(QDate(2017, 4, 1), QTime(8, 0));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(RowIds(*card), (QList<int>{earlier, second, first}));
    // The selection follows the entry to its new row instead of staying at the old place, and the
    // navigation below starts from there.
    EXPECT_EQ(card->SelectedEntry->Id, first);

    // ">>" on the last row stays there; "<<" shows the row before in the same panel.
    const int depth = int(form->Navigator().FrameStack().size());
    form->Navigator().NextBtn->click();
    EXPECT_EQ(Editor(), editor);
    EXPECT_EQ(editor->Shown.last(), first);
    EXPECT_EQ(card->SelectedEntry->Id, first) << "never the sum row";
    form->Navigator().PreviousBtn->click();
    EXPECT_EQ(Editor(), editor);
    EXPECT_EQ(editor->Shown.last(), second);
    EXPECT_EQ(int(form->Navigator().FrameStack().size()), depth) << "the editor is replaced, not covered";
    // First and last go by the rows of the grid, not by the order of adding: the entry added third
    // is the first because of its date.
    editor->FirstBtnClick();
    EXPECT_EQ(editor->Shown.last(), earlier);
    editor->LastBtnClick();
    EXPECT_EQ(editor->Shown.last(), first);
    MainServices().CloseChildFrame();
    EXPECT_EQ(form->Navigator().TopFrame(), card);

    // A notification about an entry of another card changes nothing here.
    auto stranger = std::make_shared<TKeoElement>();
    stranger->Id = 999;
    auto otherCard = std::make_shared<TKeo>();
    // The open card is 207123. NotifyEntryAdded is not called on a particular card, so the card
    // has to see from the entry's keo that the entry is not its own.
    otherCard->Id = 207120;
    stranger->keo = otherCard;
    TBaseKeoElementFrame::NotifyEntryAdded(stranger);
    EXPECT_EQ(RowIds(*card), (QList<int>{earlier, second, first}));
}

// One entry per rule on a card of its own: each refused with its message (or
// silently), nothing deleted.
TEST_F(KeoEntries, RefusedDeletionsChangeNothing)
{
    QStringList rows;
    // Adds the insert for one undeleted entry of card 207123. The extra columns and values are
    // appended straight after the fixed ones, so each text begins with its own comma and the two
    // must match in number.
    const auto entry = [&rows](int id, int type, const QString &columns = {}, const QString &values = {}) {
        rows << S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "connected_type", "deleted"%1) )"
                  R"(VALUES (%2, 207123, %3, '2017-05-05 10:00:00', 0, 0%4))")
                    .arg(columns)
                    .arg(id)
                    .arg(type)
                    .arg(values);
    };
    // These six are marked as connected with something else. The insert gives them connected_type
    // 0, and the updates below set the kind of connection.
    for (const auto &[id, type] : {std::pair{208001, 1}, std::pair{208002, 7}, std::pair{208003, 14},
                                   std::pair{208005, 4}, std::pair{208006, 3}, std::pair{208007, 4}})
        entry(id, type, S(R"(, "connected")"), S(", -1"));
    entry(208004, 1, S(R"(, "produced_type")"), S(", 3"));
    entry(208008, 6);
    // The receipt refers to 208010 as its processing, and that is what forbids its deletion.
    // 208010 is there just for this and is not deleted in the cases below.
    entry(208009, 9, S(R"(, "cfsg_processing_element_id")"), S(", 208010"));
    entry(208010, 4);
    entry(208011, 15);
    entry(208012, 18);
    entry(208013, 21);
    entry(208014, 20);
    // The refusal depends on the type and the connection together. Connection 3 gives types 1, 7
    // and 14 a message each, while two entries of type 4 differ: 208005 with connection 1 is
    // refused with a message, 208007 with connection 5 without one.
    rows << S(R"(UPDATE "keo_element" SET "connected_type"=3 WHERE "id" IN (208001, 208002, 208003))")
         << S(R"(UPDATE "keo_element" SET "connected_type"=1 WHERE "id"=208005)")
         << S(R"(UPDATE "keo_element" SET "connected_type"=2 WHERE "id"=208006)")
         << S(R"(UPDATE "keo_element" SET "connected_type"=5 WHERE "id"=208007)");
    // Written before StartIn, so the entries are in the table by the time the card is opened.
    Execute(rows);
    struct TCase
    {
        int id;
        const char *message; // empty: refused without a message
    };
    const TCase cases[] = {
        {208001, "Odpady wytworzone należy usuwać w edycji KPO zbiorowego."},
        {208002, "Odpady przekazane na zbiorowym KPO należy usuwać w edycji KPO zbiorowego."},
        {208003, "Odpady przekazane do innego oddziału należy usuwać w edycji KPO zbiorowego."},
        {208004, "Odpady wytworzone w wyniku przetwarzania należy usuwać w edycji przetwarzania."},
        {208005, "Przetworzone odpady komunalne należy usuwać na KEO gminy."},
        {208006, "Demontaż pojazdu należy usuwać w zakładce stacja demontażu."},
        {208007, ""},
        {208008, "Przyjęcie metali należy usuwać z listy formularzy przyjęcia metali."},
        {208009, "Nie można usunąć przyjęcia, dla którego jest przetworzenie"},
        {208011, "Odpady przesunięte z innego oddziału należy usuwać z KEO, na której dokonano przesunięcia."},
        {208012, "Odpady z załącznika nr 7 należy usuwać w edycji tego dokumentu."},
        {208013, "Odpady z załącznika nr 7 należy usuwać w edycji tego dokumentu."},
        {208014, "Odpady przesunięte do przetwarzania z należy usuwać z KEO gminy, na której dokonano przesunięcia."},
    };
    StartIn(2017);
    TKeoFrame *card = OpenCard(207123);
    ASSERT_NE(card, nullptr);
    const std::size_t listed = card->Card->entries.size();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.id);
        messages.clear();
        ClickEntry(*card, c.id);
        card->DeleteKeoElementBtn->click();
        // The whole list of messages is compared, not just the last one, so the refusal has to be
        // the only dialog: no question may come before it.
        if (*c.message)
            EXPECT_EQ(messages, QStringList{S("%1: %2").arg(DialogKindOk).arg(S(c.message))});
        else
            EXPECT_TRUE(messages.isEmpty()) << messages.join(S(" | ")).toStdString();
    }
    EXPECT_EQ(card->Card->entries.size(), listed);
    // Deleting sets a flag and leaves the row in the table, so the flag is counted here in
    // addition to the size of the card's own list.
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=207123 AND "deleted"<>0)")), 0);
}

TEST_F(KeoEntries, ADeletedEntryTakesWhatHangsOnItAndLeavesTheGrid)
{
    // A processing batch whose produced waste stands on the same card.
    Execute(
        {S(R"(INSERT INTO "part_nr" ("id", "name", "department_id", "period_id") )"
           R"(VALUES (208101, 'Partia 007', 200003, 108))"),
         S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "connected_type", "manage_mass", )"
           R"("part_nr_id", "deleted") VALUES (208102, 207123, 4, '2017-06-01 10:00:00', 0, 2, 208101, 0))"),
         S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "connected_type", "produced_type", )"
           R"("produced_mass", "part_nr_id", "deleted") VALUES (208103, 207123, 1, '2017-06-01 11:00:00', 0, 3, 1, )"
           R"(208101, 0))"),
         // A transfer whose card is gone for good: its deletion fails whole.
         S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "connected_type", "given_mass", )"
           R"("kpo_id", "deleted") VALUES (208104, 207123, 7, '2017-06-02 10:00:00', 0, 1, 999999, 0))")});
    StartIn(2017);
    TKeoFrame *card = OpenCard(207120);
    ASSERT_NE(card, nullptr);
    // Kept only for the failure text of the balance check below.
    const QString balance = card->LKeoBilans->text();

    // The question first; "Nie" keeps the transfer.
    ClickEntry(*card, 207408);
    // Queued before the click, because the question is asked while the click is being handled.
    answers << mrNo;
    card->DeleteKeoElementBtn->click();
    EXPECT_EQ(LastMessage(), "Czy na pewno usunąć KPO nr <sel>KPO/7/2017</sel>?");
    // Deleted reads the flag from the table: 0 for an entry in use, -1 once it is marked.
    EXPECT_EQ(Deleted(S("keo_element"), 207408), 0);
    answers << mrYes;
    // "Nie" changed nothing, so the same entry is still selected and the second click asks about
    // it again.
    card->DeleteKeoElementBtn->click();
    EXPECT_EQ(Deleted(S("keo_element"), 207408), -1);
    // The transfer card goes together with its entry, so both tables carry the mark.
    EXPECT_EQ(Deleted(S("kpo"), 207301), -1);
    EXPECT_EQ(GridRowOfId(*card->KeoElementListGrid, 207408), 0);
    EXPECT_EQ(card->LKeoBilans->text(), S("17,3500 Mg")) << "was " << balance.toStdString();
    // A receipt: its question names the transfer card.
    ClickEntry(*card, 207410);
    answers << mrYes;
    card->DeleteKeoElementBtn->click();
    EXPECT_EQ(LastMessage(), "Czy na pewno usunąć przyjęcie <sel>KPO/9/2017</sel>?");
    EXPECT_EQ(Deleted(S("kpo"), 207303), -1);

    card = OpenCard(207123);
    ASSERT_NE(card, nullptr);
    // 208102 is the processing and 208103 the waste produced in it. What they have in common is
    // the batch 208101, and only the processing is clicked.
    ClickEntry(*card, 208102);
    answers << mrYes;
    card->DeleteKeoElementBtn->click();
    EXPECT_EQ(LastMessage(), "Czy na pewno usunąć przetworzenie partii <sel>Partia 007</sel>?");
    EXPECT_EQ(Deleted(S("keo_element"), 208103), -1);
    EXPECT_EQ(GridRowOfId(*card->KeoElementListGrid, 208102), 0);
    EXPECT_EQ(GridRowOfId(*card->KeoElementListGrid, 208103), 0) << "its produced waste leaves the grid too";

    ClickEntry(*card, 208104);
    answers << mrYes;
    card->DeleteKeoElementBtn->click();
    EXPECT_TRUE(LastMessage().startsWith(S("Błąd zapisu danych: "))) << LastMessage().toStdString();
    EXPECT_EQ(Deleted(S("keo_element"), 208104), 0);
    // The row stays in the grid as the flag stays 0, so screen and table still agree after the
    // failed deletion.
    EXPECT_GT(GridRowOfId(*card->KeoElementListGrid, 208104), 0);
}

} // namespace

namespace {

// An entry made from a metal receipt opens in its view (142), showing its
// document: a scrap document of a contractor, or a person-based form.
class KeoReceiptEntries : public KeoEntries
{
protected:
    // Stores both documents on each call, opens the entry asked for and returns its view, or null
    // after recording a failure, so callers check the result. Entry 207407 of kind 6 gets document
    // 208701, which has a contractor and no surname. Entry 207403 of kind 2 gets 208702, which has
    // a surname and no contractor. Both kinds open the same view.
    TKeoElementFpom2Frame *OpenReceiptEntry(int entry)
    {
        Execute({S(R"(INSERT INTO "fpom" ("id", "number", "date", "department_id", "period_id", "mass", )"
                   R"("waste_value", "source", "comment", "contrahent_id", "deleted") VALUES (208701, '3/2017/FPOM', )"
                   R"('2017-05-04', 200003, 108, 0.0125, 4.62, 'gospodarstwo domowe', 'odebrane z placu', 300010, 0))"),
                 S(R"(INSERT INTO "fpom" ("id", "number", "date", "department_id", "period_id", "mass", "surname", )"
                   R"("pesel", "document_number", "address1", "address2", "company_data", "source", "waste_origin", )"
                   R"("deleted") VALUES (208702, '4/2017/FPOM', '2017-05-06', 200003, 108, 0.2, 'Nowak Anna', )"
                   R"('80010112345', 'ABC123456', 'ul. Polna 1', '62-020 Swarzędz', 'Zakład Usług Rolnych', )"
                   R"('rozbiórka', 'stare rury', 0))"),
                 S(R"(UPDATE "keo_element" SET "fpom_id"=208701, "received_mass"=0.0125, "waste_value"=4.62, )"
                   R"("waste_origin"='puszki' WHERE "id"=207407)"),
                 S(R"(UPDATE "keo_element" SET "fpom_id"=208702, "received_mass"=0.2 WHERE "id"=207403)")});
        StartIn(2017);
        TKeoFrame *card = OpenCard(207120);
        EXPECT_NE(card, nullptr);
        if (!card)
            return nullptr;
        ClickEntry(*card, entry);
        card->EditKeoElementBtn->click();
        auto *view = TopFrameAs<TKeoElementFpom2Frame>();
        EXPECT_NE(view, nullptr);
        if (view) {
            EXPECT_EQ(view->CaptionLabel->text(), S("Przyjęcie odpadów metali"));
            // isVisibleTo asks whether the button would be seen if the view were, so the answer
            // does not depend on the view being on the screen.
            EXPECT_FALSE(view->SaveBeanBtn->isVisibleTo(view)) << "nothing is saved here";
            EXPECT_TRUE(view->PrintBtn->isEnabled());
        }
        return view;
    }
};

TEST_F(KeoReceiptEntries, AScrapDocumentOfAContractorShowsItsDataWithoutAWarehouseLine)
{
    TKeoElementFpom2Frame *view = OpenReceiptEntry(207407);
    ASSERT_NE(view, nullptr);
    // The contractor and the surname each stand for their half of the view: one is shown and the
    // other hidden, and the test of the person-based form expects the reverse.
    EXPECT_TRUE(view->FContrahent->isVisibleTo(view));
    EXPECT_FALSE(view->FSurname->isVisibleTo(view));
    EXPECT_EQ(view->FNumber->text(), S("3/2017/FPOM"));
    // Masses are shown with four decimals and values with two, so 0.0125 keeps all its digits and
    // 4.62 gets no zeros added.
    EXPECT_EQ(view->FMass->text(), S("0,0125"));
    EXPECT_EQ(view->FValue->text(), S("4,62"));
    EXPECT_TRUE(view->FContrahent->text().contains(S("MPO"))) << view->FContrahent->text().toStdString();
    EXPECT_EQ(view->FSource->text(), S("gospodarstwo domowe"));
    // Comes from the entry, since document 208701 is stored without a waste origin. For the
    // person-based form it is the other way round: the expected text is the one stored with
    // document 208702.
    EXPECT_EQ(view->FWasteOrigin->text(), S("puszki"));
    EXPECT_EQ(view->FComment->text(), S("odebrane z placu"));
    EXPECT_EQ(view->FWarehouse->text(), S("Brak")) << "no warehouse line";
    EXPECT_EQ(view->FProduct->text(), S("-"));
}

TEST_F(KeoReceiptEntries, APersonBasedFormShowsThePersonAndTheCompanyData)
{
    TKeoElementFpom2Frame *view = OpenReceiptEntry(207403);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->FContrahent->isVisibleTo(view));
    EXPECT_TRUE(view->FSurname->isVisibleTo(view));
    EXPECT_EQ(view->FPersonNumber->text(), S("4/2017/FPOM"));
    EXPECT_EQ(view->FPersonMass->text(), S("0,2000"));
    EXPECT_EQ(view->FSurname->text(), S("Nowak Anna"));
    EXPECT_EQ(view->FPesel->text(), S("80010112345"));
    EXPECT_EQ(view->FDocumentNumber->text(), S("ABC123456"));
    // The two address columns are shown in one label, with a line break between them.
    EXPECT_EQ(view->FAddress->text(), S("ul. Polna 1\n62-020 Swarzędz"));
    EXPECT_EQ(view->FCompanyData->text(), S("Zakład Usług Rolnych"));
    EXPECT_EQ(view->FPersonSource->text(), S("rozbiórka"));
    EXPECT_EQ(view->FPersonWasteOrigin->text(), S("stare rury"));
}

} // namespace

namespace {

// An ordinary card of 2012 of a communal code (15 01 01) records communal
// waste collected in its own editor (137): "Odbiór komunalnych", the checks in
// their order, the commune served chosen with the keys, stored with the card
// and opened again from the card's grid.
TEST_F(KeoEntries, CommunalWasteCollectedOnACardOf2012)
{
    // Ties commune 2791 to the department and to the period of 2012. It is the commune the test
    // picks from the editor's list below, and the id it expects in the stored entry.
    Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
               R"("period_id", "deleted") VALUES (207190, 7, 443, 2791, %1, %2, 0))")
                 .arg(Department)
                 .arg(PeriodId(2012))});
    StartIn(2012);
    TKeoFrame *card = OpenCard(207130);
    ASSERT_NE(card, nullptr);
    QPushButton *collect = card->EntryButtons[kebCommunity];
    ASSERT_TRUE(collect->isVisible());
    QTest::mouseClick(collect, Qt::LeftButton);
    auto *editor = TopFrameAs<TKeoElementCommunityFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Odebrane odpady komunalne"));
    // The new entry is dated in the year of the card, not in the current one.
    EXPECT_EQ(editor->FDate->date().year(), 2012);

    // Presses the save button and returns the message this click has raised, or an empty text if
    // the entry was taken. Clearing first keeps an earlier refusal from being read again.
    const auto save = [&] {
        messages.clear();
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        return LastMessage();
    };
    // Neither the mass nor the commune is given yet, but only the mass is named: it is checked
    // first, and the commune is asked for once the mass is there.
    EXPECT_EQ(save(), S("Masa musi być większa niż 0"));
    editor->FMass->setFocus();
    // Selected so that the typed number replaces what the box holds instead of being added to it.
    editor->FMass->selectAll();
    QTest::keyClicks(editor->FMass, S("3,25"));
    EXPECT_EQ(save(), S("Należy wybrać gminę, w jakiej wytworzono odpady"));
    editor->FCommune->setFocus();
    // One step down leads from no choice to a commune, and the check that follows makes sure it is
    // the expected one before the test goes on.
    QTest::keyClick(editor->FCommune, Qt::Key_Down);
    ASSERT_TRUE(editor->FCommune->currentText().startsWith(S("Swarzędz")))
        << editor->FCommune->currentText().toStdString();
    QAbstractButton *others = editor->FCommuneType->button(1);
    // Clicked near the left edge, where the mark is: a radio button may be wider than its mark and
    // text, and a click beyond them does not select it.
    QTest::mouseClick(others, Qt::LeftButton, {}, QPoint(8, others->height() / 2));
    ASSERT_TRUE(others->isChecked());
    EXPECT_EQ(save(), QString());
    EXPECT_EQ(TopFrameAs<TKeoFrame>(), card) << "confirmed, the editor closes";

    // Joins type, mass, commune and its type with "|", and the rows with ";". Comparing the whole
    // text also shows that there is exactly one such entry, as a second would add ";10|" and its
    // values. The cast fixes the mass at four decimals, so 3.25 reads 3.2500.
    const QString stored = S(R"(SELECT LIST("type" || '|' || CAST("community_mass" AS NUMERIC(9, 4)) || '|' || )"
                             R"("commune_id" || '|' || "commune_type", ';') FROM "keo_element" WHERE "keo_id"=207130 )"
                             R"(AND "type"=10 AND "deleted"=0)");
    EXPECT_EQ(CommittedText(stored), S("10|3.2500|2791|1"));

    // Opened again from the grid: its own editor, nothing to save.
    const int id =
        CommittedText(S(R"(SELECT MAX("id") FROM "keo_element" WHERE "keo_id"=207130 AND "type"=10)")).toInt();
    // If there were no such entry, MAX would give null and toInt() 0, and the test would stop
    // here.
    ASSERT_GT(id, 0);
    ClickEntry(*card, id);
    QTest::mouseClick(card->EditKeoElementBtn, Qt::LeftButton);
    // Fetched anew, because the first editor was closed by its save and its pointer must not be
    // used again.
    editor = TopFrameAs<TKeoElementCommunityFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FCommune->currentText().startsWith(S("Swarzędz")));
    EXPECT_TRUE(editor->FCommuneType->button(1)->isChecked());
    // Filling the fields from the stored entry must not count as a change made by the user.
    EXPECT_FALSE(editor->HasChanges());
}

} // namespace
