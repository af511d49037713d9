/*
 * Drives bean editors the way a user does, by filling fields and clicking buttons, and checks what
 * is stored, shown and closed. BeanEditTest joins a sample editor to recorded main services; its
 * Store callback stands in for the database and can be made to fail. Further tests cover error
 * routing of button handlers, document numbering, stepping through a list's rows, hiding form rows
 * and the limits of integer fields. Settings, the numbering store and the working context are
 * global, so the tests that change them restore them at the end.
 */
#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "AssertUtils.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "SampleScreens.h"
#include "TestText.h"

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {
// One counter per kind; `taken` numbers go to another workstation between
// the proposal and the commit.
class TCounterStore : public TNumberingStore
{
public:
    TCardTemplatePtr GetCardTemplate(const TDepartment &, int kind) override
    {
        // With the period named 2024 this pattern turns counter value 1 into "1/2024".
        auto pattern = std::make_shared<TCardTemplate>();
        pattern->card_type = kind;
        pattern->pattern = S("[L]/[R]");
        return pattern;
    }
    TCardNumberPtr GetCardNumber(const TDepartment &, const TPeriod &, bool, const QDate &, int kind) override
    {
        auto number = std::make_shared<TCardNumber>();
        number->Id = 1;
        number->card_type = kind;
        number->actual_number = value;
        // Moves the counter only after the proposal was copied out, which imitates another
        // workstation taking numbers in between. Resetting taken limits this to a single proposal.
        value += taken;
        taken = 0;
        return number;
    }
    // The commit hands out the current value and moves on, so two commits never get the same
    // number.
    std::optional<int> TakeCardNumber(int) override { return value++; }
    int value = 1;
    int taken = 0;
};

class BeanEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetupFrame(editor);
        editor.Store = [this](TSampleBean &bean) {
            // Throws before anything is written down, so stored lists only the saves that went
            // through.
            if (storeFails)
                throw EAppError(S("Błąd zapisu danych: brak połączenia 0"));
            stored << bean.name.text();
            if (bean.Id == 0)
                bean.Id = 50;
        };
        editor.OnSaved = [this] { ++savedCalls; };
        // Marks the editor as the open child frame, which the closing checks rely on; the call
        // this records is then dropped so that each test starts with an empty list.
        MainServices().OpenChildFrame(0);
        services.calls.clear();
    }
    // The settings are global, and a value left at true would make editors in later tests close on
    // saving.
    void TearDown() override { Settings().CloseOnSave = false; }

    TSampleEditFrame editor;
    // Takes the editor's address, so it is declared after the editor; members are destroyed in
    // reverse order, so it also goes first.
    TRecordedServices services{&editor};
    QStringList stored;
    bool storeFails = false;
    int savedCalls = 0;
};
} // namespace

TEST_F(BeanEditTest, SaveProtocolFollowsTheSettings)
{
    struct
    {
        const char *name;
        bool directSave;
        bool keepOpen;
        bool closeOnSave;
        bool closed;
    } cases[] = {
        {"stays open by default", true, false, false, false},
        {"closes with CloseOnSave", true, false, true, true},
        {"KeepOpen wins", true, true, true, false},
        {"an element is confirmed and closed", false, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stored.clear();
        services.calls.clear();
        savedCalls = 0;
        // The previous case may have closed the editor, so it is opened again, and the call this
        // records is cleared as well.
        MainServices().OpenChildFrame(0);
        services.calls.clear();
        editor.SetDirectSave(c.directSave);
        // The captions depend on the save mode, so they are refreshed after it changes: "Zapisz"
        // for direct saving, "Zatwierdź" and "Anuluj" otherwise.
        editor.UpdateButtonCaptions();
        editor.KeepOpen = c.keepOpen;
        Settings().CloseOnSave = c.closeOnSave;
        auto bean = SampleBean(7, S("Stara"));
        editor.ShowBean(bean);
        editor.NameEdit->setText(S("Nowa"));
        ASSERT_TRUE(editor.IsModified());

        editor.SaveBeanBtn->click();

        // The caller's own bean object carries the new name afterwards, in both modes.
        EXPECT_EQ(bean->name, S("Nowa"));
        EXPECT_EQ(savedCalls, 1);
        EXPECT_FALSE(editor.IsModified());
        EXPECT_EQ(services.EditorOpen(), !c.closed);
        if (c.directSave) {
            EXPECT_EQ(editor.SaveButtonStyle(), 1);
            EXPECT_EQ(stored, QStringList{S("Nowa")});
            EXPECT_TRUE(services.calls.contains(S("ShowToast Dane zostały zapisane")));
            // After a direct save the bean is in step with the store. In the other mode the flag
            // stays set, because the change has not been stored yet.
            EXPECT_FALSE(bean->Modified);
            EXPECT_EQ(editor.SaveBeanBtn->text(), S("Zapisz"));
        } else {
            // Its document stores it later.
            EXPECT_TRUE(stored.isEmpty());
            EXPECT_TRUE(bean->Modified);
            EXPECT_EQ(editor.SaveBeanBtn->text(), S("Zatwierdź"));
            EXPECT_EQ(editor.CloseBeanBtn->text(), S("Anuluj"));
        }
    }
}

TEST_F(BeanEditTest, SaveButtonShowsWhetherThereIsSomethingToSave)
{
    // A new bean shows button style 2 although nothing was changed, so the style does not simply
    // mirror IsModified.
    editor.ShowBean(std::make_shared<TSampleBean>());
    EXPECT_EQ(editor.SaveButtonStyle(), 2);
    EXPECT_FALSE(editor.IsModified());

    editor.ShowBean(SampleBean(3, S("Kabel"), S("K1"), 2.5));
    EXPECT_EQ(editor.SaveButtonStyle(), 1);
    EXPECT_EQ(editor.NameEdit->text(), S("Kabel"));
    // The state follows the values and not the act of editing: 2.5 to 3 switches to style 2, and
    // back to 2.5 returns to style 1.
    editor.MassEdit->setValue(3);
    EXPECT_EQ(editor.SaveButtonStyle(), 2);
    EXPECT_TRUE(editor.IsModified());
    // Typed back: nothing to save.
    editor.MassEdit->setValue(2.5);
    EXPECT_EQ(editor.SaveButtonStyle(), 1);
    EXPECT_FALSE(editor.IsModified());
}

TEST_F(BeanEditTest, FirstFailedRuleIsShownAndNothingIsStored)
{
    auto bean = SampleBean(3, S("Kabel"));
    editor.ShowBean(bean);
    // Breaks two rules at once: a name of spaces counts as empty, and the mass is negative. Only
    // the name is reported; the mass follows once the name is right.
    editor.NameEdit->setText(S("   "));
    editor.MassEdit->setValue(-1);
    editor.SaveBeanBtn->click();
    EXPECT_EQ(services.calls, QStringList{S("ShowInfo Należy wprowadzić pole <sel>Nazwa</sel>")});
    EXPECT_EQ(editor.ErrorControl(), editor.NameEdit);

    services.calls.clear();
    editor.NameEdit->setText(S("Kabel2"));
    editor.SaveBeanBtn->click();
    EXPECT_EQ(services.calls, QStringList{S("ShowInfo Masa nie może być ujemna")});
    EXPECT_EQ(editor.ErrorControl(), editor.MassEdit);
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_EQ(savedCalls, 0);
    // Typed values must not reach the list's bean while a rule fails.
    EXPECT_EQ(bean->name, S("Kabel"));
}

TEST_F(BeanEditTest, FailedStoreLeavesTheListsBeanAndKeepsTheEditorOpen)
{
    // Closing on save is switched on so that the editor staying open can only come from the
    // failure.
    Settings().CloseOnSave = true;
    storeFails = true;
    auto bean = SampleBean(3, S("Kabel"), {}, 2);
    editor.ShowBean(bean);
    editor.NameEdit->setText(S("Przewód"));
    editor.SaveBeanBtn->click();
    EXPECT_EQ(services.calls, QStringList{S("ShowInfo Błąd zapisu danych: brak połączenia 0")});
    // The bean shared with the list keeps its old name while the editor keeps the typed one, so
    // the user can try again without losing the input.
    EXPECT_EQ(bean->name, S("Kabel"));
    EXPECT_TRUE(editor.IsModified());
    EXPECT_EQ(editor.NameEdit->text(), S("Przewód"));
    EXPECT_EQ(savedCalls, 0);
    EXPECT_TRUE(services.EditorOpen());

    storeFails = false;
    // Saves again without retyping: the text still in the field is what gets stored, and now the
    // editor closes.
    editor.SaveBeanBtn->click();
    EXPECT_EQ(bean->name, S("Przewód"));
    EXPECT_FALSE(services.EditorOpen());
}

// Only the user's errors are for the information box; a lost connection, a
// programming check or any other exception goes on to the program's exception
// handling, while it is being handled.
TEST(ButtonHandler, ShowsUserErrorsAndHandsEverythingElseOn)
{
    TRecordedServices services;
    MainServices().HandleException = [&] {
        try {
            // Rethrows the exception being handled, which works only if the hook is called from
            // inside a catch block; with no active exception this would end the program.
            throw;
        } catch (const std::exception &e) {
            services.calls << S("HandleException ") + ErrorText(e);
        } catch (...) {
            services.calls << S("HandleException ...");
        }
    };
    // The third case has the same type as the first, yet it goes to HandleException: the text
    // about the lost connection decides, not the class. The last case throws an int and so covers
    // exceptions not derived from std::exception.
    const struct
    {
        std::function<void()> raise;
        QString call;
    } cases[] = {
        {[] { throw EAppError(S("Należy wybrać firmę")); }, S("ShowInfo Należy wybrać firmę")},
        {[] { throw EConvertError(S("Błędna data")); }, S("ShowInfo Błędna data")},
        {[] { throw EAppError(S("Błąd zapisu danych: Error reading data from the connection")); },
         S("HandleException Błąd zapisu danych: Error reading data from the connection")},
        {[] { throw EObjectNotAssigned(); }, S("HandleException Object not assigned")},
        {[] { throw std::runtime_error("vector::_M_range_check"); }, S("HandleException vector::_M_range_check")},
        {[] { throw 5; }, S("HandleException ...")},
    };
    for (const auto &c : cases) {
        services.calls.clear();
        RunButtonHandler(c.raise);
        EXPECT_EQ(services.calls, QStringList{c.call});
    }
}

TEST_F(BeanEditTest, NewDocumentTakesTheNextNumberWhenItsFieldIsEmpty)
{
    auto store = std::make_shared<TCounterStore>();
    // Numbering reads global state: the store, the current department and the current period. All
    // three are set before the first bean is shown.
    SetNumberingStore(store);
    WorkingContext().CurrentDepartment = std::make_shared<TDepartment>();
    WorkingContext().CurrentPeriod = std::make_shared<TPeriod>();
    WorkingContext().CurrentPeriod->period_name = S("2024");
    editor.NumberingKind = dkKeo;

    auto first = std::make_shared<TSampleBean>();
    editor.ShowBean(first);
    EXPECT_EQ(editor.NumberEdit->placeholderText(), S("{automatyczne}"));
    editor.NameEdit->setText(S("Pierwsza"));
    editor.SaveBeanBtnClick();
    EXPECT_EQ(first->number, S("1/2024"));

    // Another workstation took number 2 meanwhile: the next free one is used.
    store->taken = 1;
    auto second = std::make_shared<TSampleBean>();
    editor.ShowBean(second);
    editor.NameEdit->setText(S("Druga"));
    editor.SaveBeanBtnClick();
    // The proposal took 2 and the counter moved to 3; the commit then returned 3 and left 4. The
    // bean must hold the committed number, not the proposed one.
    EXPECT_EQ(second->number, S("3/2024"));

    // A number typed in stands.
    auto third = std::make_shared<TSampleBean>();
    editor.ShowBean(third);
    editor.NameEdit->setText(S("Trzecia"));
    editor.NumberEdit->setText(S("W/7"));
    editor.SaveBeanBtnClick();
    EXPECT_EQ(third->number, S("W/7"));
    // Still 4 after the third save, so a number typed by hand uses none from the counter.
    EXPECT_EQ(store->value, 4);

    // Puts the global store and context back, so that later tests do not number documents from
    // this counter.
    SetNumberingStore(nullptr);
    WorkingContext() = {};
}

TEST_F(BeanEditTest, LeavingAModifiedEditorAsks)
{
    editor.ShowBean(SampleBean(3, S("Kabel")));
    editor.CloseBeanBtn->click();
    EXPECT_EQ(services.calls, QStringList{S("CloseChildFrame")});

    // The unmodified editor really closed above, so it has to be opened again for the second half.
    MainServices().OpenChildFrame(0);
    services.calls.clear();
    editor.ShowBean(SampleBean(3, S("Kabel")));
    editor.NameEdit->setText(S("Kabel 2"));
    // With a changed field the close button only asks. The recorded service does not close
    // anything, so the editor stays open with its text intact.
    editor.IconCloseBtn->click();
    EXPECT_EQ(services.calls, QStringList{S("ConfirmLeaveEditor")});
    EXPECT_TRUE(services.EditorOpen());
    EXPECT_EQ(editor.NameEdit->text(), S("Kabel 2"));

    // What the main window's question uses: its own text only when the editor has one.
    IBeanEditor *asked = AsBeanEditor(&editor);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(asked->HasOwnLeaveQuestion());
    EXPECT_TRUE(asked->ValidateInput());
}

TEST_F(BeanEditTest, PreviousAndNextFollowTheListsRows)
{
    TSampleListFrame list;
    SetupFrame(list);
    // Builds new bean objects on each call, so the checks below compare ids and names and not
    // pointers.
    list.Source = [] {
        return TBeanListOf<TSampleBean>{SampleBean(1, S("A")), SampleBean(2, S("B")), SampleBean(3, S("C"))};
    };
    list.ResetFrame();
    // Rows count from 1 here: row 2 is the bean with id 2, and at the end id 1 is on row 1.
    list.BeanGridClickCell(2, 1);
    list.EditBeanBtnClick();
    // Next and Previous need this link to the list, so going on without it would make no sense.
    ASSERT_EQ(editor.ListFrame, &list);
    EXPECT_TRUE(editor.EditExisting);

    editor.NextBtnClick();
    EXPECT_EQ(editor.NameEdit->text(), S("C"));
    EXPECT_EQ(list.SelectedId, 3);
    // Past the last row: the last bean again.
    editor.NextBtnClick();
    EXPECT_EQ(editor.CurrentBean->Id, 3);
    // From id 3 the first two steps reach 2 and 1; the third has nowhere to go and must stay on 1.
    editor.PreviousBtnClick();
    editor.PreviousBtnClick();
    editor.PreviousBtnClick();
    EXPECT_EQ(editor.CurrentBean->Id, 1);
    EXPECT_EQ(list.SelectedRow, 1);
}

// Rows hidden after the form was measured, then shown again: each comes back at its place beside
// its caption, and nothing of a hidden row stays in the layout (Qt 6.4 wrote past its row table
// for such rows in a form with wrapped text: the ctest entry "FormRowsUnderValgrind" runs this).
TEST(FormRows, HiddenRowsComeBackAtTheirPlace)
{
    QWidget panel;
    auto *form = new QFormLayout(&panel);
    QList<QLabel *> captions;
    QList<QLabel *> fields;
    for (int row = 0; row < 6; ++row) {
        auto *field = NewValueLabel(&panel);
        // Odd rows wrap a long text and even ones stay on a single line, so rows of both kinds are
        // hidden and shown again.
        field->setWordWrap(row % 2 == 1);
        field->setText(row % 2 == 1 ? QString(S("Odpady przyjęte od osoby fizycznej ")).repeated(6) : S("12,5000"));
        captions << new QLabel(S("Pole %1").arg(row), &panel);
        fields << field;
        form->addRow(captions.last(), field);
    }
    // The form is given a size and measured before any row is hidden; that order is the case under
    // test.
    panel.resize(320, 700);
    (void)form->sizeHint();
    for (const int row : {0, 3, 4, 5})
        SetFormRowVisible(form, fields[row], false);
    panel.show();
    form->activate();
    for (const int row : {0, 3, 4, 5}) {
        EXPECT_FALSE(fields[row]->isVisible()) << row;
        EXPECT_FALSE(captions[row]->isVisible()) << row;
        EXPECT_TRUE(IsFormRowHidden(form, fields[row])) << row;
    }
    // Only rows 1 and 2 are left: hidden rows are taken out of the layout, not kept as empty ones.
    EXPECT_EQ(form->rowCount(), 2);
    EXPECT_LT(fields[1]->y(), fields[2]->y());

    // Shown in reverse order, so row 0 has to be inserted ahead of the others and not appended.
    SetFormRowVisible(form, fields[4], true);
    SetFormRowVisible(form, fields[0], true);
    // Showing a row that is already visible must not add it a second time.
    SetFormRowVisible(form, fields[0], true);
    form->activate();
    const QList<int> shown{0, 1, 2, 4};
    // The loop dereferences itemAt for each row, which gives null past the end, so a wrong count
    // has to stop the test.
    ASSERT_EQ(form->rowCount(), shown.size());
    for (int row = 0; row < shown.size(); ++row) {
        // The position in the layout differs from the number a row was built with: layout row 3
        // holds built row 4, because row 3 is still hidden.
        const int built = shown[row];
        EXPECT_EQ(form->itemAt(row, QFormLayout::FieldRole)->widget(), fields[built]) << row;
        EXPECT_EQ(form->itemAt(row, QFormLayout::LabelRole)->widget(), captions[built]) << row;
        EXPECT_TRUE(fields[built]->isVisible()) << built;
        EXPECT_TRUE(captions[built]->isVisible()) << built;
        if (row > 0)
            EXPECT_GT(fields[built]->y(), fields[shown[row - 1]]->y()) << built;
    }
    EXPECT_FALSE(fields[3]->isVisible());
}

namespace {

class TCountBean : public TBean
{
public:
    int copies = 0;
    int pages = 0;
};

// Whole numbers stored into a SMALLINT and an INTEGER column.
class TCountFrame : public TBeanEditFrameOf<TCountBean>
{
public:
    TCountFrame()
    {
        // Each field is bound to a bean member and to a column, and the column's type supplies the
        // upper limit: 32767 for SMALLINT and 2147483647 for INTEGER.
        CopiesEdit =
            AddIntegerField(QStringLiteral("Liczba kopii"), &TCountBean::copies, SmallintColumn("sample", "copies"));
        PagesEdit =
            AddIntegerField(QStringLiteral("Liczba stron"), &TCountBean::pages, IntegerColumn("sample", "pages"));
        // Without direct save the Store callback would not be called, and the last check needs it.
        SetDirectSave(true);
    }
    QSpinBox *CopiesEdit = nullptr;
    QSpinBox *PagesEdit = nullptr;
};

} // namespace

// A whole-number box takes every key typed and refuses at "Zapisz" what its
// column cannot hold, naming the limit of the column's type; nothing is
// stored. The limits themselves are stored.
TEST(IntegerFields, RefuseWhatTheirColumnCannotHoldWithItsLimit)
{
    TCountFrame editor;
    SetupFrame(editor);
    TRecordedServices services(&editor);
    QList<std::pair<int, int>> stored;
    editor.Store = [&](TCountBean &bean) { stored << std::pair(bean.copies, bean.pages); };
    MainServices().OpenChildFrame(0);
    editor.ShowBean(std::make_shared<TCountBean>());
    // Keys as the box receives them (Qt's key codes of ASCII are its upper case).
    const auto type = [](QSpinBox *box, const QString &text) {
        box->selectAll();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &release);
        }
    };
    const QString cannot = S("ShowInfo Wartości „%1” nie można tu wpisać: ");
    // Boxes are given as pointers to members, so the table does not depend on an editor object.
    // The first two values are one above their limits, and 2147483648 no longer fits an int. The
    // thousands in the expected messages are separated by non-breaking spaces.
    const struct
    {
        QSpinBox *TCountFrame::*box;
        const char *typed;
        const char *reason;
    } cases[] = {
        {&TCountFrame::CopiesEdit, "32768", "największa dopuszczalna wartość to 32\u00a0767."},
        {&TCountFrame::PagesEdit, "2147483648", "największa dopuszczalna wartość to 2\u00a0147\u00a0483\u00a0647."},
        {&TCountFrame::PagesEdit, "99999999999", "największa dopuszczalna wartość to 2\u00a0147\u00a0483\u00a0647."},
        {&TCountFrame::CopiesEdit, "-1", "najmniejsza dopuszczalna wartość to 0."},
        {&TCountFrame::PagesEdit, "12,5", "dopuszczalne są tylko liczby całkowite."},
        {&TCountFrame::PagesEdit, "1e3",
         "wpisz liczbę samymi cyframi, z przecinkiem przed częścią ułamkową (np. 12,5)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QSpinBox *box = editor.*c.box;
        type(box, S(c.typed));
        EXPECT_EQ(box->text(), S(c.typed)) << "no key is dropped";
        services.calls.clear();
        editor.SaveBeanBtn->click();
        EXPECT_EQ(services.calls, QStringList{cannot.arg(S(c.typed)) + S(c.reason)});
        EXPECT_EQ(editor.ErrorControl(), box);
        EXPECT_TRUE(stored.isEmpty());
        // Leaves a valid value behind; otherwise a bad number of copies would still be there to be
        // reported when a later case tests the pages.
        type(box, S("0"));
    }

    type(editor.CopiesEdit, S("32767"));
    type(editor.PagesEdit, S("2147483647"));
    editor.SaveBeanBtn->click();
    // One entry in the list proves two things: the limits themselves are accepted, and none of the
    // refused attempts stored anything.
    EXPECT_EQ(stored, (QList<std::pair<int, int>>{{32767, 2147483647}}));
}
