// "Firma" -> "Schematy przetwarzania" of "Sortownia Swarzędz" in 2018: a
// scheme typed in, checked in order, stored with its outputs, opened again
// and changed; the scheme types' rules; the rights and the use check of
// "Usuń" (tests/fixtures/screens/72-processing.sql holds two schemes of
// 15 01 01).
#include "ScreenFixture.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "DialogCodes.h"
#include "GridUtils.h"
#include "ProcessingSchemeUnit.h"
#include "TestText.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the processing scheme screens by mouse and keyboard and compares what they show with what
// is committed to the database. A test calls StartWith first, since settings and user must exist
// before the program starts, then OpenList, and goes on to an editor by the add button or
// OpenScheme. The typing and picking helpers fill the editors, while Stored and Outputs read the
// rows back as one line of text. Messages of the program gather in messages, and answers must hold
// the reply before the click that raises a question.
class ProcessingSchemeScreen : public ScreenTest
{
protected:
    // These ids are also written out as numbers in the SQL texts of the tests below, so a change
    // here must be made there too.
    static constexpr int kGranulation = 216111;
    static constexpr int kBaling = 216114;

    // The department's defaults; `rights` makes a user who logs in, else the program starts without a login.
    void StartWith(const QString &rights = {})
    {
        const QString defaults = S("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=1000001\r\n");
        // isNull, not isEmpty: only a call that leaves the argument out starts without a login.
        if (rights.isNull()) {
            WriteSettings(defaults);
            Start();
            return;
        }
        // The user is added before StartAs, which logs in with the same name and password.
        AddUser(6101, S("referent"), S("Odpady1!"), false, rights);
        WriteSettings(defaults);
        StartAs(S("referent"), S("Odpady1!"));
    }
    TProcessingSchemeListFrame *OpenList()
    {
        return dynamic_cast<TProcessingSchemeListFrame *>(OpenFromMenu(S("Firma"), S("Schematy przetwarzania")));
    }
    // Selects the row of the scheme by its id, then presses the edit button. The result is null
    // when the frame on top is not a scheme editor, so callers check it. A missing row is reported
    // but does not stop the helper.
    TProcessingSchemeFrame *OpenScheme(TProcessingSchemeListFrame &list, int id)
    {
        const int row = GridRowOfId(*list.BeanGrid, id);
        EXPECT_GT(row, 0) << id;
        list.BeanGridClickCell(row, 1);
        QTest::mouseClick(list.EditBeanBtn, Qt::LeftButton);
        return TopFrameAs<TProcessingSchemeFrame>();
    }
    // Keeps what follows the first ": ", so "A: b: c" gives "b: c"; a message without that
    // separator gives an empty text.
    QString LastMessage() const { return messages.isEmpty() ? QString() : messages.last().section(S(": "), 1); }
    static void Type(QLineEdit *edit, const QString &text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        // With the old text selected, the first key replaces it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void TypeNumber(QDoubleSpinBox *spin, const QString &text)
    {
        QTest::mouseClick(spin, Qt::LeftButton);
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }
    // The method whose symbol the item starts with, picked as the user does.
    static void PickMethod(QComboBox *combo, const QString &symbol)
    {
        // The blank after the symbol keeps R1 from matching an item that starts with R10.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(symbol + QLatin1Char(' '))) {
                combo->setCurrentIndex(i);
                // Qt emits activated only for a choice made by the user, not for setCurrentIndex,
                // so it is emitted by hand for slots that listen to it.
                Q_EMIT combo->activated(i);
                return;
            }
        ADD_FAILURE() << "no method " << symbol.toStdString();
    }
    static void ClickRadio(QButtonGroup *group, int index)
    {
        // The index is the place in the order in which the buttons were added to the group, not an
        // id of the group.
        QAbstractButton *button = group->buttons().at(index);
        // The click lands 8 pixels from the left edge, on the round mark, because the middle of a
        // wide button may lie beyond its label.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The code typed into the open waste-code chooser and taken.
    void PickCode(const QString &digits)
    {
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        // A failed ASSERT leaves only this helper, not the test that called it; callers therefore
        // check the frame on top afterwards.
        ASSERT_NE(chooser, nullptr);
        QTest::mouseClick(chooser->WasteCodeFilter, Qt::LeftButton);
        chooser->WasteCodeFilter->selectAll();
        QTest::keyClick(chooser->WasteCodeFilter, Qt::Key_Delete);
        // The filter is emptied and the cursor put at its start, so the digits are entered from
        // the first place.
        chooser->WasteCodeFilter->home(false);
        QTest::keyClicks(chooser->WasteCodeFilter, digits);
        // The filter is applied and the code taken by direct calls, so the step does not depend on
        // where the chooser's button or row lies.
        chooser->ApplyFilter();
        chooser->SelectWasteCodeButtonClick();
    }
    // An output added in the open scheme editor: its code and share.
    void AddOutput(TProcessingSchemeFrame &editor, const QString &digits, const QString &percent,
                   const QString &dryPercent = {})
    {
        // Goes through three frames: the scheme editor opens the output editor, which opens the
        // code chooser. The two checks of the top frame make sure that each step came back to the
        // frame it started from.
        QTest::mouseClick(editor.Outputs->AddBtn, Qt::LeftButton);
        auto *output = TopFrameAs<TProcessingSchemeElementFrame>();
        ASSERT_NE(output, nullptr);
        QTest::mouseClick(output->ChooseWasteCodeBtn, Qt::LeftButton);
        PickCode(digits);
        ASSERT_EQ(TopFrameAs<TProcessingSchemeElementFrame>(), output);
        TypeNumber(output->FPercent, percent);
        // A dry share can be typed only for a code marked dry_mass, as 19 08 05 is; the box must
        // then be visible.
        if (!dryPercent.isEmpty()) {
            ASSERT_NE(output->ChosenCode, nullptr);
            EXPECT_TRUE(output->ChosenCode->dry_mass) << output->ChosenCode->code.text().toStdString();
            EXPECT_TRUE(output->FDryPercent->isVisibleTo(output));
            TypeNumber(output->FDryPercent, dryPercent);
        }
        QTest::mouseClick(output->SaveBeanBtn, Qt::LeftButton);
        ASSERT_EQ(TopFrameAs<TProcessingSchemeFrame>(), &editor);
    }
    QString Stored(int id)
    {
        // COALESCE turns an unset method or plant into 0; joined to a NULL, the whole line would
        // become NULL.
        return CommittedText(
            S(R"(SELECT s."name" || '|' || s."scheme_type" || '|' || s."processing_type" || '|' || s."method_type" )"
              R"(|| '|' || w."code" || '|' || COALESCE(s."recycling_method_id", 0) || '|' || )"
              R"(COALESCE(s."plant_id", 0) || '|' || s."company_id" FROM "processing_scheme" s JOIN "wastecode" w )"
              R"(ON w."id" = s."wastecode_id" WHERE s."id"=%1)")
                .arg(id));
    }
    QString Outputs(int id)
    {
        // Gives code:share:dry share:deleted for each output, parted by blanks. The inner query
        // sorts by id so that the list has a fixed order, and flagged rows are kept so that a
        // removal can be seen.
        return CommittedText(
            S(R"(SELECT LIST(w."code" || ':' || CAST(e."percent" AS NUMERIC(9,2)) || ':' || )"
              R"(CAST(e."dry_percent" AS NUMERIC(9,2)) || ':' || e."deleted", ' ') FROM (SELECT * FROM )"
              R"("processing_scheme_element" WHERE "scheme_id"=%1 ORDER BY "id") e JOIN "wastecode" w ON )"
              R"(w."id" = e."wastecode_id")")
                .arg(id));
    }
};

} // namespace

// Walks one scheme through its whole life: refused saves, the first save, a change, and opening
// again from the menu. The editor pointer is the same until the frame is closed, after which list
// and editor are fetched anew.
TEST_F(ProcessingSchemeScreen, ASchemeIsCheckedInOrderStoredWithItsOutputsAndChangedAgain)
{
    StartWith();
    TProcessingSchemeListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->ListBeanWithId(kGranulation), nullptr);
    EXPECT_NE(list->ListBeanWithId(kBaling), nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TProcessingSchemeFrame>();
    ASSERT_NE(editor, nullptr);
    // Index -1 means that nothing is chosen yet, which the two refusals below rely on.
    EXPECT_EQ(editor->FSchemeType->currentIndex(), -1);

    // Outputs and the code need the scheme type first.
    QTest::mouseClick(editor->Outputs->AddBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Przed dodaniem wytworzonych odpadów należy wybrać schemat przetwarzania"));
    QTest::mouseClick(editor->ChooseWasteCodeBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Przed wybraniem kodu odpadu należy wybrać rodzaj schematu"));

    // The number of stored schemes is taken once; after a refused save it must still be the same.
    const QString schemes = CommittedText(S(R"(SELECT COUNT(*) FROM "processing_scheme")"));
    const auto saveExpecting = [&](const QString &message) {
        // Cleared first, so that a message left from an earlier step cannot pass for the answer to
        // this save.
        messages.clear();
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), message);
        EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "processing_scheme")")), schemes);
    };
    // The fields are asked for in the order name, type, code, method, plant. Between two saves
    // only the field just asked for is filled, so the next message shows which check comes after
    // it.
    saveExpecting(S("Należy wprowadzić nazwę schematu"));
    // The blanks around the name are typed on purpose: the stored name below has none.
    Type(editor->FName, S("  Sortowanie folii "));
    saveExpecting(S("Należy wybrać rodzaj schematu"));
    ChooseInCombo(editor->FSchemeType, S("Przetwarzanie odpadów"));
    saveExpecting(S("Należy wybrać kod odpadu"));
    QTest::mouseClick(editor->ChooseWasteCodeBtn, Qt::LeftButton);
    PickCode(S("150101"));
    ASSERT_EQ(TopFrameAs<TProcessingSchemeFrame>(), editor);
    EXPECT_EQ(editor->FWastecodeL->text(), S("15 01 01"));
    saveExpecting(S("Należy wybrać metodę odzysku"));
    PickMethod(editor->FRecyclingMethod, S("R3"));
    saveExpecting(S("Należy wybrać instalację"));
    ChooseInCombo(editor->FPlant, S("Granulator"));

    AddOutput(*editor, S("191204"), S("60"));
    AddOutput(*editor, S("190805"), S("30"), S("40"));
    // 60 and 30 make 90; the dry share of 40 is not part of the sum.
    EXPECT_EQ(editor->FProducedSumL->text(), S("90 %"));
    // With outputs the type is settled.
    EXPECT_FALSE(editor->FSchemeType->isEnabled());

    // Shares short of 100 are the user's business.
    messages.clear();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // The three zeros are scheme, processing and method type; 4103 is the R3 method picked, 216001
    // the plant "Granulator", and 199998 the company named in the settings of StartWith.
    EXPECT_EQ(Stored(id), S("Sortowanie folii|0|0|0|15 01 01|4103|216001|199998"));
    EXPECT_EQ(Outputs(id), S("19 12 04:60.00:0.00:0 19 08 05:30.00:40.00:0"));
    // A save must also reset the comparison, or the editor would still count as changed.
    EXPECT_FALSE(editor->HasChanges());

    // Saved again after a removal and an addition: the removed output is flagged, the new one gets its id.
    editor->Outputs->SelectElement(editor->Bean()->elements[0]);
    // The reply has to be waiting before the delete button is clicked.
    answers = {mrYes};
    QTest::mouseClick(editor->Outputs->DeleteBtn, Qt::LeftButton);
    // 90 less the removed 60 leaves 30, before anything is saved.
    EXPECT_EQ(editor->FProducedSumL->text(), S("30 %"));
    // The share is typed with a decimal comma, while the sum label further down shows a point.
    AddOutput(*editor, S("191212"), S("65,5"));
    EXPECT_TRUE(editor->HasChanges());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The removed output stays in the table with -1 in its last field, and still comes first
    // because its id is the lowest.
    EXPECT_EQ(Outputs(id), S("19 12 04:60.00:0.00:-1 19 08 05:30.00:40.00:0 19 12 12:65.50:0.00:0"));
    for (const auto &output : editor->Bean()->elements)
        EXPECT_GT(output->Id, 0);

    // Opened again from the menu: the code and the type are fixed.
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    list = OpenList();
    ASSERT_NE(list, nullptr);
    editor = OpenScheme(*list, id);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FName->text(), S("Sortowanie folii"));
    EXPECT_FALSE(editor->FSchemeType->isEnabled());
    EXPECT_FALSE(RadioGroupBox(editor->FProcessingType)->isEnabled());
    EXPECT_FALSE(editor->ChooseWasteCodeBtn->isEnabled());
    // 30 and 65.5 make 95.5; the flagged 60 does not come back into the sum when the scheme is
    // loaded.
    EXPECT_EQ(editor->FProducedSumL->text(), S("95.5 %"));
    EXPECT_FALSE(editor->HasChanges());
}

// Changes the scheme type in one open editor and checks what each type allows. The same code, 15
// 01 01, is tried under three types: the first takes it, the other two refuse it with messages of
// their own.
TEST_F(ProcessingSchemeScreen, TheSchemeTypeDecidesTheProcessingTypeAndTheCodesTaken)
{
    StartWith();
    TProcessingSchemeListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TProcessingSchemeFrame>();
    ASSERT_NE(editor, nullptr);
    ChooseInCombo(editor->FSchemeType, S("Przetwarzanie odpadów"));
    // Button 1 is disposal, so the disposal methods show in place of the recovery methods once a
    // code is chosen.
    ClickRadio(editor->FProcessingType, 1);
    QTest::mouseClick(editor->ChooseWasteCodeBtn, Qt::LeftButton);
    PickCode(S("150101"));
    ASSERT_EQ(TopFrameAs<TProcessingSchemeFrame>(), editor);
    EXPECT_TRUE(editor->FDisposalMethod->isVisibleTo(editor));
    EXPECT_FALSE(editor->FRecyclingMethod->isVisibleTo(editor));

    // Vehicles: recovery only, and 15 01 01 is no vehicle waste.
    ChooseInCombo(editor->FSchemeType, S("Demontaż pojazdów"));
    EXPECT_EQ(RadioGroupValue(editor->FProcessingType), 0);
    EXPECT_FALSE(RadioGroupBox(editor->FProcessingType)->isEnabled());
    // The code chosen under the former type is dropped, and with it the choice of the method type
    // is closed again.
    EXPECT_EQ(editor->ChosenCode, nullptr);
    EXPECT_FALSE(RadioGroupBox(editor->FMethodType)->isEnabled());
    QTest::mouseClick(editor->ChooseWasteCodeBtn, Qt::LeftButton);
    messages.clear();
    PickCode(S("150101"));
    EXPECT_EQ(LastMessage(), S("Należy wybrać odpad dostępny dla pojazdów"));
    // A refused code leaves the chooser open, so it is closed by hand before the editor is used
    // again.
    EXPECT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    form->Navigator().CloseChildFrame();

    // Equipment: its group box shows, and the group is asked for at the save.
    ChooseInCombo(editor->FSchemeType, S("Przetwarzanie ZSEiE"));
    EXPECT_TRUE(editor->ZseieGB->isVisibleTo(editor));
    QTest::mouseClick(editor->ChooseWasteCodeBtn, Qt::LeftButton);
    messages.clear();
    PickCode(S("150101"));
    EXPECT_EQ(LastMessage(), S("Należy wybrać odpad będący ZSEiE"));
}

// Adding takes the register right; saving and deleting the company right.
struct TSchemeRights
{
    // Column assignments in SQL form, handed to AddUser by StartWith; -1 grants a right and 0
    // withholds it.
    const char *rights;
    bool adds;
    bool saves;
    bool deletes;
};
const TSchemeRights kCompanyRightOnly{R"("company_permission"=-1, "keo_permission"=0)", false, true, true};
const TSchemeRights kRegisterRightOnly{R"("company_permission"=0, "keo_permission"=-1)", true, false, false};

// Runs one course of adding, opening, saving and deleting for a user with the given rights. Both
// tests use it, so a step added here must hold for either set of rights.
class ProcessingSchemeRights : public ProcessingSchemeScreen
{
protected:
    void Check(const TSchemeRights &c)
    {
        StartWith(QString::fromUtf8(c.rights));
        TProcessingSchemeListFrame *list = OpenList();
        ASSERT_NE(list, nullptr);
        messages.clear();
        QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
        auto *added = TopFrameAs<TProcessingSchemeFrame>();
        // Compared both ways: the editor must open for a user who may add and must not for one who
        // may not.
        EXPECT_EQ(added != nullptr, c.adds);
        if (added) {
            // Expects a closed save button whenever adding works. That fits the two cases here,
            // where nobody has both rights; a case with both would need c.saves in its place.
            EXPECT_FALSE(added->SaveBeanBtn->isEnabled());
            form->Navigator().CloseChildFrame();
        } else {
            EXPECT_EQ(LastMessage(), S("Nie masz uprawnień aby dodawać schematy przetwarzania."));
        }
        // The editor opens for either user; the company right decides only whether its save button
        // is enabled.
        TProcessingSchemeFrame *editor = OpenScheme(*list, kBaling);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->SaveBeanBtn->isEnabled(), c.saves);
        form->Navigator().CloseChildFrame();

        // The list is looked up again as the top frame, which also proves that closing the editor
        // led back to it.
        list = TopFrameAs<TProcessingSchemeListFrame>();
        ASSERT_NE(list, nullptr);
        list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, kBaling), 1);
        // The Yes is supplied in both cases, so a refusal comes from the missing right and not
        // from the reply.
        answers = {mrYes};
        messages.clear();
        QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
        // Deleting flags the row with -1 and leaves it in the table, so the value can be read in
        // either case.
        EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "processing_scheme" WHERE "id"=216114)")),
                  c.deletes ? S("-1") : S("0"));
        if (!c.deletes)
            EXPECT_EQ(LastMessage(), S("Nie masz uprawnień aby usuwać schematy przetwarzania."));
    }
};

TEST_F(ProcessingSchemeRights, TheCompanyRightSavesAndDeletesButDoesNotAdd)
{
    Check(kCompanyRightOnly);
}

TEST_F(ProcessingSchemeRights, TheRegisterRightAddsButNeitherSavesNorDeletes)
{
    Check(kRegisterRightOnly);
}

TEST_F(ProcessingSchemeScreen, ASchemeAnEntryAppliedIsNotDeleted)
{
    // Ties the live entry with the lowest id to the scheme. Both the element and its card must be
    // undeleted, so that the scheme counts as used.
    Execute({S(R"(UPDATE "keo_element" SET "scheme_id"=216111 WHERE "id"=(SELECT MIN(el."id") FROM "keo_element" el )"
               R"(JOIN "keo" k ON k."id"=el."keo_id" WHERE el."deleted"=0 AND k."deleted"=0))")});
    StartWith();
    TProcessingSchemeListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, kGranulation), 1);
    answers = {mrYes};
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    // Messages are not cleared in this test, so the two are counted from the start, with the
    // refusal as the last.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(LastMessage(), S("Nie można usunąć. Schemat <sel>Granulacja folii</sel> został użyty w ewidencji."));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "processing_scheme" WHERE "id"=216111)")), S("0"));
    // The scheme must stay in the open list too, not just in the table.
    EXPECT_NE(list->ListBeanWithId(kGranulation), nullptr);
}
