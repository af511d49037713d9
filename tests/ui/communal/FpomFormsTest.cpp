// The metal receipt forms of 2018: the list (11), a form (125) and its items
// (126), opened from the register menu and filled as a user does.
#include "CommunalScreenFixture.h"

#include "BeanElementsUnit.h"
#include "CommunalFields.h"
#include "FpomUnit.h"
#include "GridUtils.h"
#include "LookupEditUnit.h"
#include "UserInput.h"
#include "WarningDialogUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

namespace {

// Fills receipt forms through the register menu and compares what the editors show with the
// committed rows of the form and its entries. NewForm leads from the menu to an empty form,
// AddItem puts one confirmed item on it, and Form reads columns of the latest stored form. Two
// editors are in play: TFpomFrame opens for forms with a contractor and TFPom13Frame for forms of
// 2013 without one. In the tests that start with NewForm a local variable form hides the fixture's
// member of that name, which is the main window.
class FpomForms : public CommunalScreenTest
{
protected:
    TFpomFrame *NewForm()
    {
        TBaseFrame *opened = OpenFromMenu(S("Ewidencja"), S("Skup surowców od ludności"));
        // The notice of the unit of mass comes first; "Wróć" goes on to the list.
        if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
            Click(notice->Back);
            // The notice gave way to another frame, so the top one is asked for again; the old
            // pointer still means the notice.
            opened = form->Navigator().TopFrame();
        }
        auto *list = dynamic_cast<TFpomListFrame *>(opened);
        if (!list) {
            // A fatal assertion cannot be used in a function that returns a value, so the failure
            // is recorded and null returned; callers assert on it. The text gives the class of the
            // frame that did open and the messages so far.
            ADD_FAILURE() << (opened ? typeid(*opened).name() : "none") << " " << messages.join(S("; ")).toStdString();
            return nullptr;
        }
        Click(list->AddBeanBtn);
        return TopFrameAs<TFpomFrame>();
    }
    // An item of the code found by `typed`: its mass in kg, its unit price,
    // scrap or another raw material; confirmed.
    void AddItem(TFpomFrame &form, const QString &typed, const QString &kg, const QString &price, bool scrap,
                 const QString &card = {})
    {
        Click(form.WasteGrid->AddBtn);
        auto *item = TopFrameAs<TFpomKeoElementFrame>();
        // A fatal assertion here ends this helper only; the calling test runs on, so its later
        // checks may fail as a result.
        ASSERT_NE(item, nullptr) << LastMessage().toStdString();
        ChooseInLookup(item->FSearchWastecode, typed, typed, TListChoice::Mouse);
        // The card is compared only when the caller names one; with the default empty text it is
        // left unchecked.
        if (!card.isEmpty())
            EXPECT_EQ(item->FKeo->currentText(), card);
        Retype(item->FReceivedMass, kg);
        Retype(item->FUnitPrice, price);
        // A radio button takes a click on its mark.
        QAbstractButton *kind = item->FMaterial->button(scrap ? 0 : 1);
        QTest::mouseClick(kind, Qt::LeftButton, {}, QPoint(6, kind->height() / 2));
        EXPECT_EQ(item->FMaterial->checkedId(), scrap ? 0 : 1);
        Click(item->SaveBeanBtn);
        // A refused item would leave its own frame on top, so the same form must be there again;
        // the last message tells why if it is not.
        ASSERT_EQ(TopFrameAs<TFpomFrame>(), &form) << LastMessage().toStdString();
    }
    QString Form(const QString &columns)
    {
        // The columns are put into the query as text, so a caller may pass any SQL expression,
        // casts and joined values included. Sorting by id downwards and taking one row gives the
        // form added last among those not deleted.
        return CommittedText(S(R"(SELECT %1 FROM "fpom" WHERE "department_id"=200003 AND "deleted"=0 )"
                               R"(ORDER BY "id" DESC ROWS 1)")
                                 .arg(columns));
    }
};

TEST_F(FpomForms, AScrapFormIsNumberedOnItsFirstSaveAndItsNewItemsOfOneCodeShareOneCard)
{
    StartIn(2018);
    TFpomFrame *form = NewForm();
    ASSERT_NE(form, nullptr) << LastMessage().toStdString();
    // The number box is empty and only its placeholder says that a number will be given; it is
    // filled after the first save with scrap.
    EXPECT_EQ(form->FNumber->placeholderText(), S("{automatyczne}"));
    // With no items the mass is refused before the missing contractor is; that check is met only
    // after the items are in.
    Click(form->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Masa musi być większa niż 0"));

    // 12.5 kg at 0.37 zł is 4.625 zł: the half goes to the even grosz.
    AddItem(*form, S("170402"), S("12,5"), S("0,37"), true, S("Nowa karta"));
    // 13.5 kg at 0.37 zł is 4.995 zł, a half again, and the even side is 5.00. With 4.62 from the
    // first item the sum is 9.62; rounding halves up would give 4.63 and 9.63. The card is still
    // shown as new, since nothing has been saved yet.
    AddItem(*form, S("170402"), S("13,5"), S("0,37"), true, S("Nowa karta"));
    EXPECT_TRUE(form->FSumL->text().startsWith(S("26,00 kg"))) << form->FSumL->text().toStdString();
    EXPECT_TRUE(form->FSumL->text().endsWith(S("9,62 zł"))) << form->FSumL->text().toStdString();
    Click(form->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać kontrahenta"));
    ChooseInLookup(form->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    Click(form->SaveBeanBtn);
    ASSERT_TRUE(Toasts().contains(S("Pozycja została zapisana"))) << LastMessage().toStdString();
    EXPECT_FALSE(form->FNumber->text().isEmpty());
    const QString id = Form(S(R"("id")"));
    // The items are typed in kilograms and the form's mass is stored divided by 1000: 26 kg
    // becomes 0.0260. IIF compares the stored number with the one on screen, so the test need not
    // know which number was given.
    EXPECT_EQ(Form(S(R"(CAST("mass" AS NUMERIC(9, 4)) || '|' || CAST("waste_value" AS NUMERIC(9, 2)) || '|' || )"
                     R"(IIF("number" = '%1', 'tak', 'nie'))")
                       .arg(form->FNumber->text())),
              S("0.0260|9.62|tak"));
    // In order: two entries, one distinct card between them, entry type 6, and the value 9.62 as
    // on the form. Both items were put on a new card, yet one save made a single card for their
    // common code.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) || '|' || COUNT(DISTINCT "keo_id") || '|' || MIN("type") || '|' || )"
                              R"(CAST(SUM("waste_value") AS NUMERIC(9, 2)) FROM "keo_element" WHERE "fpom_id"=%1 )"
                              R"(AND "deleted"=0)")
                                .arg(id)),
              S("2|1|6|9.62"));
}

TEST_F(FpomForms, AFormFirstSavedWithoutScrapStaysWithoutANumber)
{
    StartIn(2018);
    TFpomFrame *form = NewForm();
    ASSERT_NE(form, nullptr) << LastMessage().toStdString();
    AddItem(*form, S("150101"), S("10"), S("0,25"), false);
    ChooseInLookup(form->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    Click(form->SaveBeanBtn);
    ASSERT_TRUE(Toasts().contains(S("Pozycja została zapisana"))) << LastMessage().toStdString();
    // A missing number is NULL and would swallow the joined text; COALESCE makes it empty, so the
    // result starts with the bar. The value is 10 kg at 0.25 zł, 2.50.
    EXPECT_EQ(Form(S(R"(COALESCE("number", '') || '|' || CAST("waste_value" AS NUMERIC(9, 2)))")), S("|2.50"));

    // A scrap item added later numbers it no more.
    AddItem(*form, S("170405"), S("4"), S("1,5"), true);
    // The second save of the same form reports changes, not a new item, so its toast differs from
    // the first one.
    messages.clear();
    Click(form->SaveBeanBtn);
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane"))) << LastMessage().toStdString();
    // 4 kg at 1.50 zł adds 6.00 to 2.50, and 10 kg with 4 kg is stored as 0.0140. The part before
    // the bar is still empty although the form now holds scrap.
    EXPECT_EQ(Form(S(R"(COALESCE("number", '') || '|' || CAST("waste_value" AS NUMERIC(9, 2)) || '|' || )"
                     R"(CAST("mass" AS NUMERIC(9, 4)))")),
              S("|8.50|0.0140"));
}

// A number typed on a new form that a live form of the department and year
// carries already (in another letter case) is refused with the box marked.
TEST_F(FpomForms, ATypedNumberALiveFormCarriesIsRefused)
{
    // The period comes from PeriodId, so the seeded form falls in the same year the program is
    // started in.
    Execute({S(R"(INSERT INTO "fpom" ("id", "number", "surname", "date", "department_id", "period_id", "mass", )"
               R"("waste_value", "deleted") VALUES (950601, 'F/18/5', 'Nowak Anna', '2018-04-02', 200003, %1, 0.1, )"
               R"(0, 0))")
                 .arg(PeriodId(2018))});
    StartIn(2018);
    TFpomFrame *form = NewForm();
    ASSERT_NE(form, nullptr) << LastMessage().toStdString();
    AddItem(*form, S("150101"), S("10"), S("0,25"), false);
    ChooseInLookup(form->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    form->FNumber->selectAll();
    // Typed in small letters against the stored 'F/18/5': the comparison must ignore letter case,
    // while the message repeats the number as typed.
    QTest::keyClicks(form->FNumber, S("f/18/5"));
    Click(form->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Numer f/18/5 ma już inny dokument tego rodzaju. Numer dokumentu musi być "
                               "niepowtarzalny: podaj inny."));
    EXPECT_EQ(form->ErrorControl(), form->FNumber);
    // Deleted rows are counted too, so 1 means that only the seeded form exists and the refused
    // save left no trace.
    EXPECT_EQ(
        CommittedText(
            S(R"(SELECT COUNT(*) FROM "fpom" WHERE "department_id"=200003 AND "period_id"=%1)").arg(PeriodId(2018))),
        S("1"));
    form->FNumber->selectAll();
    QTest::keyClicks(form->FNumber, S("F/18/6"));
    // The same editor is used again, so a refused save keeps the item and the contractor. The
    // typed number is stored as it is and no automatic one takes its place.
    Click(form->SaveBeanBtn);
    ASSERT_TRUE(Toasts().contains(S("Pozycja została zapisana"))) << LastMessage().toStdString();
    EXPECT_EQ(Form(S(R"("number")")), S("F/18/6"));
}

// Forms of 2013 without a contractor open in the editor of 2013: a person of
// an earlier live form fills the name and four fields; the form's mass goes
// to its one entry; a form without an entry is stored alone.
TEST_F(FpomForms, AFormOf2013TakesAKnownPersonAndPassesItsMassToItsEntry)
{
    // Three forms of one period, each for its own case: 950501 has a full person and one entry on
    // card 950500, 950503 has a bare name and no entry, and 950504 is marked as deleted, so its
    // person must not be found. Form 950501 and its entry start with the same mass, 0.2.
    Execute(
        {S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "is_ex", )"
           R"("deleted") VALUES (950500, 'K/13', 200003, 104, 4049, 0, 0))"),
         S(R"(INSERT INTO "fpom" ("id", "number", "surname", "pesel", "document_number", "address1", )"
           R"("address2", "date", "department_id", "period_id", "mass", "waste_value", "deleted") VALUES )"
           R"((950501, 'F/13/1', 'Kowalski Jan', '80010112345', 'ABC123', 'ul. Polna 1', '62-020 Swarzędz', )"
           R"('2013-03-05', 200003, 104, 0.2, 0, 0))"),
         S(R"(INSERT INTO "keo_element" ("id", "keo_id", "fpom_id", "type", "connected_type", "date", "produced_type", )"
           R"("received_mass", "deleted") )"
           R"(VALUES (950502, 950500, 950501, 6, 0, '2013-03-05', 0, 0.2, 0))"),
         S(R"(INSERT INTO "fpom" ("id", "number", "surname", "date", "department_id", "period_id", "mass", )"
           R"("waste_value", "deleted") VALUES (950503, 'F/13/2', 'Nowak Anna', '2013-04-02', 200003, 104, 0.1, )"
           R"(0, 0))"),
         S(R"(INSERT INTO "fpom" ("id", "number", "surname", "pesel", "date", "department_id", "period_id", )"
           R"("mass", "waste_value", "deleted") VALUES (950504, 'F/13/3', 'Ukryty Adam', '70010112345', )"
           R"('2013-04-03', 200003, 104, 0.1, 0, -1))")});
    StartIn(2013);
    TBaseFrame *opened = OpenFromMenu(S("Ewidencja"), S("Skup surowców od ludności"));
    if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
        Click(notice->Back);
        opened = form->Navigator().TopFrame();
    }
    auto *list = dynamic_cast<TFpomListFrame *>(opened);
    ASSERT_NE(list, nullptr);
    // Form 950503 has no contractor, so the edit button leads to the editor of 2013.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 950503), 1);
    Click(list->EditBeanBtn);
    auto *editor = TopFrameAs<TFPom13Frame>();
    ASSERT_NE(editor, nullptr) << LastMessage().toStdString();
    EXPECT_EQ(editor->FSurname->text(), S("Nowak Anna"));
    // Renumbered onto another live form's number, the form is refused.
    editor->FNumber->selectAll();
    // This number belongs to form 950501 and differs only in letter case, which is enough for the
    // refusal.
    QTest::keyClicks(editor->FNumber, S("f/13/1"));
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Numer f/13/1 ma już inny dokument tego rodzaju. Numer dokumentu musi być "
                               "niepowtarzalny: podaj inny."));
    EXPECT_EQ(editor->ErrorControl(), editor->FNumber);
    editor->FNumber->selectAll();
    // The form gets its own number back and the save below succeeds, so the check does not count
    // the form being edited as a double.
    QTest::keyClicks(editor->FNumber, S("F/13/2"));

    // The person of a deleted form is not offered; a live form's person fills five fields.
    ChooseInLookup(editor->FSearchPerson, S("Kowal"), S("Kowalski Jan 80010112345"), TListChoice::DownReturn);
    EXPECT_EQ(editor->FSurname->text(), S("Kowalski Jan"));
    EXPECT_EQ(editor->FPesel->text(), S("80010112345"));
    EXPECT_EQ(editor->FDocNumber->text(), S("ABC123"));
    EXPECT_EQ(editor->FAddress2->text(), S("62-020 Swarzędz"));
    // Typing another surname after the choice does not empty the fields the person filled; the
    // identification number is still there at the save.
    ScreenTest::Retype(editor->FSurname, S("Nowak Anna"));
    QTest::keyClicks(editor->FPesel, S("x"));
    EXPECT_EQ(editor->FPesel->text(), S("80010112345")) << "digits only";
    Click(editor->SaveBeanBtn);
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane"))) << LastMessage().toStdString();
    // The form has no entry to pass its mass to, and its own data are stored all the same.
    EXPECT_EQ(CommittedText(S(R"(SELECT "pesel" FROM "fpom" WHERE "id"=950503)")), S("80010112345"));
    Click(editor->CloseBeanBtn);

    // Now the form that does have an entry. The list opened at the start is used again after the
    // first editor is closed.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 950501), 1);
    Click(list->EditBeanBtn);
    editor = TopFrameAs<TFPom13Frame>();
    ASSERT_NE(editor, nullptr) << LastMessage().toStdString();
    // The mass goes into the row unchanged here, 0,5 as 0.5000, unlike the items of 2018 that are
    // typed in kilograms.
    Retype(editor->FMass, S("0,5"));
    messages.clear();
    Click(editor->SaveBeanBtn);
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane"))) << LastMessage().toStdString();
    // Form and entry are read in one row through the join; an entry left behind would show as
    // "0.5000|0.2000".
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST(f."mass" AS NUMERIC(9, 4)) || '|' || CAST(e."received_mass" AS )"
                              R"(NUMERIC(9, 4)) FROM "fpom" f JOIN "keo_element" e ON e."fpom_id"=f."id" WHERE )"
                              R"(f."id"=950501)")),
              S("0.5000|0.5000"));
}

// Forms with and without a contractor open in different editors: a list
// holding both kinds offers no record navigation, a list of one kind does.
TEST_F(FpomForms, AListMixingBothKindsOffersNoRecordNavigation)
{
    // Both forms have a contractor, so at first the list holds a single kind; a form without one
    // is added halfway through the test.
    Execute({S(R"(INSERT INTO "fpom" ("id", "number", "date", "department_id", "period_id", "mass", "waste_value", )"
               R"("contrahent_id", "deleted") VALUES (950511, 'F/1', '2013-03-05', 200003, 104, 0.1, 0, 300010, 0))"),
             S(R"(INSERT INTO "fpom" ("id", "number", "date", "department_id", "period_id", "mass", "waste_value", )"
               R"("contrahent_id", "deleted") VALUES (950512, 'F/2', '2013-03-06', 200003, 104, 0.1, 0, 300010, 0))")});
    StartIn(2013);
    // Returns the plain base frame because the class of the editor depends on the form; the caller
    // casts it to the one expected. The list is opened from the menu at each call, so rows
    // inserted since the last one are in it.
    const auto openForm = [this](int id) -> TBaseFrame * {
        TBaseFrame *opened = OpenFromMenu(S("Ewidencja"), S("Skup surowców od ludności"));
        if (auto *notice = dynamic_cast<TWarningDialogFrame *>(opened)) {
            Click(notice->Back);
            opened = form->Navigator().TopFrame();
        }
        auto *list = dynamic_cast<TFpomListFrame *>(opened);
        if (!list)
            return nullptr;
        list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, id), 1);
        Click(list->EditBeanBtn);
        return form->Navigator().TopFrame();
    };
    auto *editor = dynamic_cast<TFpomFrame *>(openForm(950511));
    ASSERT_NE(editor, nullptr) << LastMessage().toStdString();
    EXPECT_TRUE(form->Navigator().NextBtn->isVisibleTo(form.get())) << "forms of one kind";
    // Page Down moves to the next record inside the same editor: the frame stays the same object
    // and only its number changes from F/1 to F/2.
    QTest::keyClick(form.get(), Qt::Key_PageDown);
    EXPECT_EQ(TopFrameAs<TFpomFrame>(), editor);
    EXPECT_EQ(editor->FNumber->text(), S("F/2"));
    Click(editor->CloseBeanBtn);

    // No contractor is given, so this form belongs in the other editor and the list now holds both
    // kinds.
    Execute({S(R"(INSERT INTO "fpom" ("id", "number", "surname", "date", "department_id", "period_id", "mass", )"
               R"("waste_value", "deleted") VALUES (950513, 'F/3', 'Nowak Anna', '2013-03-07', 200003, 104, 0.1, 0, )"
               R"(0))")});
    editor = dynamic_cast<TFpomFrame *>(openForm(950512));
    ASSERT_NE(editor, nullptr) << LastMessage().toStdString();
    EXPECT_FALSE(form->Navigator().NextBtn->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Navigator().PreviousBtn->isVisibleTo(form.get()));
    // The key is tried besides the hidden buttons, as it could still move on. F/2 is opened
    // because F/3, the form of a person, comes after it; the editor must stay on F/2.
    QTest::keyClick(form.get(), Qt::Key_PageDown);
    EXPECT_EQ(TopFrameAs<TFpomFrame>(), editor);
    EXPECT_EQ(editor->FNumber->text(), S("F/2")) << "the form of a person is not shown in this editor";
    Click(editor->CloseBeanBtn);
    auto *person = dynamic_cast<TFPom13Frame *>(openForm(950513));
    ASSERT_NE(person, nullptr);
    // The rule holds from the other side too: opened from the mixed list, the editor for a
    // person's form offers no next record either.
    EXPECT_FALSE(form->Navigator().NextBtn->isVisibleTo(form.get()));
}

} // namespace
