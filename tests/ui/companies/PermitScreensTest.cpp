/*
 * Plays an officer's work with permits through the real windows: opening them from the list,
 * filling editors, choosing waste codes, saving and deleting. Control goes down a stack of frames,
 * from list to permit, code and line or limit, and each save or close returns to the frame below,
 * which the tests check through the top frame. Questions take their replies from the answers
 * queued beforehand, and their texts gather in the messages. Inner editors change just the permit
 * in memory; the permit's own save, or an explicit store for a contractor, brings it to the
 * database, which is then queried.
 */
#include "ScreenFixture.h"

#include "ContextSelectorsUnit.h"
#include "MainPeriphery.h"
#include "TutorialPanel.h"
#include "UserInput.h"

#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansUtils.h"
#include "CompanyScreenHelpers.h"
#include "ContrahentDecisionUnit.h"
#include "DataUtils.h"
#include "DecisionBFUnit.h"
#include "DecisionUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Chooses the first entry whose caption holds the text, as a user picks by name.
void ChooseContaining(QComboBox *combo, const QString &text)
{
    // Entries are compared by part of their text, so a caption may carry more than the name; with
    // several matches the first one wins.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).contains(text)) {
            combo->setCurrentIndex(i);
            return;
        }
    // This failure doesn't stop the test: the combo keeps its entry and the test runs on to its
    // next check.
    ADD_FAILURE() << "no entry holding " << text.toStdString();
}

class PermitScreens : public ScreenTest
{
protected:
    // In the waste-code chooser on top: the code's digits typed into "Kod"
    // as the user types them, then "Wybierz".
    void ChooseWasteCode(const QString &digits)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so callers check for
        // themselves which frame is on top afterwards.
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        ASSERT_NE(chooser, nullptr) << "no waste-code chooser";
        // The chooser may still hold an earlier code when a refused choice left it open; without
        // clearing, the new digits would be added to the old ones.
        chooser->WasteCodeFilter->clear();
        chooser->WasteCodeFilter->setCursorPosition(0);
        for (const QChar digit : digits) {
            // Qt's digit keys are numbered in sequence, so '5' gives Qt::Key_0 + 5, which is
            // Qt::Key_5. The text argument is what a line edit inserts. The argument must hold
            // digits alone: digitValue() is -1 for other characters, and the blanks of a code such
            // as "15 01 02" are not to be passed.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, QString(digit));
            QCoreApplication::sendEvent(chooser->WasteCodeFilter, &press);
        }
        chooser->SelectWasteCodeButton->click();
    }
    // "Firma", "Decyzje", the permit's row and "Edytuj".
    TDecisionFrame *EditPermit(int id)
    {
        // Null stands for a missing list, a missing row or an editor that didn't open, so tests
        // assert the result before using it.
        auto *list =
            dynamic_cast<TDecisionListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Decyzje")));
        if (!list || !ClickRowOf(*list, id))
            return nullptr;
        list->EditBeanBtn->click();
        return TopFrameAs<TDecisionFrame>();
    }
    // The captions of the pager's tabs the user sees.
    static QStringList ShownTabs(const QTabWidget *pager)
    {
        // Hidden tabs are left out of the captions but keep their index in the pager. A page's
        // index for setCurrentIndex is therefore not its place in this list.
        QStringList tabs;
        for (int i = 0; i < pager->count(); ++i)
            if (pager->isTabVisible(i))
                tabs << pager->tabText(i);
        return tabs;
    }
    // The toasts the window shows now.
    QStringList Toasts() const
    {
        // Toasts are separate labels in the window and don't go into the recorded messages, so
        // they are looked up by object name at any depth.
        QStringList texts;
        for (QLabel *toast : form->findChildren<QLabel *>(QStringLiteral("ToastLabel")))
            texts << toast->text();
        return texts;
    }
    TDecisionFrame *OpenNewPermit()
    {
        auto *list =
            dynamic_cast<TDecisionListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Decyzje")));
        // ASSERT can't be used in a function that returns a value, so the failure is recorded here
        // and the null returned for the caller to stop on.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        return TopFrameAs<TDecisionFrame>();
    }
};

} // namespace

// The right is checked twice, by the disabled buttons and again inside their handlers. The
// handlers are called directly because a disabled button would swallow the click.
TEST_F(PermitScreens, AUserWithoutTheCompanyRightCannotAddOrSavePermits)
{
    // The last argument sets a column of the user's row; here it takes away the company right from
    // a user who is no administrator.
    AddUser(6102, QStringLiteral("jan"), QStringLiteral("Jan!2024"), false,
            QStringLiteral(R"("company_permission"=0)"));
    StartAs(QStringLiteral("jan"), QStringLiteral("Jan!2024"));
    auto *list = dynamic_cast<TDecisionListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Decyzje")));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->AddBeanBtn->isEnabled());
    // Called anyway, the action refuses.
    list->AddBeanBtnClick();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Nie masz uprawnień aby dodawać decyzje.")))
        << messages.last().toStdString();
    EXPECT_EQ(TopFrameAs<TDecisionFrame>(), nullptr);
    // Nor may the user delete one.
    EXPECT_FALSE(list->DeleteBeanBtn->isEnabled());
    // A permit is selected first, so the refusal that follows can't come from an empty selection.
    list->SelectedId = 205020;
    list->DeleteBeanBtnClick();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Nie masz uprawnień aby usuwać decyzje.")))
        << messages.last().toStdString();
    Stop();
    // 0 means the permit is still there. A deleted one keeps its row with -1 in this column, as
    // the next test shows.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "deleted" FROM "decision" WHERE "id"=205020)")), 0);
}

// Deleting takes the permit out of the list but leaves its row in the table, marked as deleted.
TEST_F(PermitScreens, APermitIsDeletedFromTheListAfterTheQuestion)
{
    AddUser(6107, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    auto *list = dynamic_cast<TDecisionListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Decyzje")));
    ASSERT_NE(list, nullptr);
    list->SelectedId = 205020;
    // The reply must be queued before the call, because the question is asked and answered inside
    // it.
    answers << mrYes;
    list->DeleteBeanBtnClick();
    EXPECT_TRUE(
        messages.last().endsWith(QStringLiteral("Czy na pewno usunąć decyzję: <sel>DOŚ-II.7244.15.2023.ZM</sel>?")))
        << messages.last().toStdString();
    // The list itself has dropped the permit, without being opened again.
    EXPECT_EQ(BeanWithId(list->Beans, 205020), nullptr);
    Stop();
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "deleted" FROM "decision" WHERE "id"=205020)")), -1);
}

// The dates a new permit starts with never stop its first save.
TEST_F(PermitScreens, ANewPermitIsSavedWithTheDatesItStartsWith)
{
    AddUser(6101, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    TDecisionFrame *editor = OpenNewPermit();
    ASSERT_NE(editor, nullptr);
    // The working year is 2017: its first day, not today.
    EXPECT_EQ(DateEditValue(editor->FromDateEdit), QDate(2017, 1, 1));
    SetTextEditText(editor->SignEdit, QStringLiteral("OŚ-IV.6233.9.2026"));
    // Messages from starting up and opening the editor are dropped, so that an empty list below
    // means the save itself had nothing to say.
    messages.clear();
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // A permit that isn't stored has the id 0; a positive one shows that the save went through.
    EXPECT_GT(editor->Bean()->Id, 0);
    // Both dates are stored as 1 January 2017 although the test typed neither.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "decision" WHERE "sign"='OŚ-IV.6233.9.2026' AND )"
                                    R"("from_date"='2017-01-01' AND "create_date"='2017-01-01')")),
              1);
}

// A new permit in 2019 proposes its dates in 2019, not today's. A date typed into a box is taken
// as typed, an impossible one refused with its reason and the box keeps its date; "Ważne do" once
// typed is emptied again with its button, and the permit is stored open-ended.
TEST_F(PermitScreens, ANewPermitOf2019ProposesDatesOf2019TakesTypedDatesAndClearsItsEnd)
{
    AddUser(6101, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    // The mouse clicks below need a window of known size with the boxes really laid out in it.
    form->showNormal();
    form->resize(1366, 768);
    // The tutorial panel floats over the window and could take clicks meant for the editor under
    // it, so it is closed first.
    ClickWhereShown(form->Periphery()->Tutorial->CloseXBtn);
    TContextComboBox *periods = form->Selectors()->PeriodComboBox;
    // The year has to be picked before the editor opens, since a new permit takes its proposed
    // dates at that moment.
    periods->Pick(periods->findText(QStringLiteral("2019")));
    TDecisionFrame *editor = OpenNewPermit();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(DateEditValue(editor->CreateDateEdit), QDate(2019, 1, 1));
    EXPECT_EQ(DateEditValue(editor->FromDateEdit), QDate(2019, 1, 1));
    // The end has no proposal: a new permit starts open-ended.
    EXPECT_FALSE(DateEditValue(editor->ExpireDateEdit).isValid());

    // The day of each box clicked, the date typed over it.
    const auto typeDate = [](QDateEdit *box, const char *typed) {
        // A QDateEdit holds its text in an inner line edit. The click 6 pixels from its left edge
        // puts the cursor into the day, so the digits that follow run from day to month to year.
        QLineEdit *text = box->findChild<QLineEdit *>();
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(6, text->height() / 2));
        QTest::keyClicks(box, QString::fromLatin1(typed));
    };
    messages.clear();
    // Day 31 and month 02 are enough for a refusal; no year is typed. That is why the message
    // allows February 29 days, whatever the year in the box.
    typeDate(editor->CreateDateEdit, "3102");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages.last().endsWith(QStringLiteral("Nie ma daty 31.02: luty ma najwyżej 29 dni. Wpisz datę jeszcze raz.")))
        << messages.last().toStdString();
    // Both the value and the text shown are checked, since a refused entry could leave its digits
    // on the screen while the value stayed right.
    EXPECT_EQ(DateEditValue(editor->CreateDateEdit), QDate(2019, 1, 1));
    EXPECT_EQ(editor->CreateDateEdit->findChild<QLineEdit *>()->text(), QStringLiteral("01.01.2019"));
    // "28022019" fills the three parts in one go: 28, then 02, then 2019. The refusal before has
    // left the box ready for a new entry.
    typeDate(editor->CreateDateEdit, "28022019");
    EXPECT_EQ(DateEditValue(editor->CreateDateEdit), QDate(2019, 2, 28));
    // The start is moved after the decision's date, 1 March against 28 February, and each box
    // keeps its own value.
    typeDate(editor->FromDateEdit, "01032019");
    EXPECT_EQ(DateEditValue(editor->FromDateEdit), QDate(2019, 3, 1));

    // The end typed, then taken back.
    typeDate(editor->ExpireDateEdit, "31122025");
    EXPECT_EQ(DateEditValue(editor->ExpireDateEdit), QDate(2025, 12, 31));
    // The button shows just while there is an end to clear. It is asserted because the next step
    // clicks it.
    ASSERT_TRUE(editor->ClearExpireDate->isVisibleTo(editor));
    ClickWhereShown(editor->ClearExpireDate);
    EXPECT_FALSE(DateEditValue(editor->ExpireDateEdit).isValid());
    EXPECT_FALSE(editor->ClearExpireDate->isVisibleTo(editor));

    // Clicking into the sign also takes the focus out of the date boxes, as it would for a user
    // going on to the next field.
    QTest::mouseClick(editor->SignEdit, Qt::LeftButton);
    QTest::keyClicks(editor->SignEdit, QStringLiteral("OS-IV.6233.4.2019"));
    messages.clear();
    ClickWhereShown(editor->SaveBeanBtn);
    EXPECT_EQ(messages, QStringList()) << messages.join('\n').toStdString();
    // The id goes into the query below, so the test stops here if the save failed.
    ASSERT_GT(editor->Bean()->Id, 0);
    // An open end is stored as 25 August 2091.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "create_date" || ' ' || "from_date" || ' ' || "expire_date" )"
                                  R"(FROM "decision" WHERE "id"=%1)")
                       .arg(editor->Bean()->Id)),
              QStringLiteral("2019-02-28 2019-03-01 2091-08-25"));
}

// Walks the permit's rules by breaking one at a time, then stores it with a storage limit. The
// editor stays open after each refusal, so one field can be put right and the save tried again.
TEST_F(PermitScreens, APermitIsAddedFromTheListAndStoredWithItsStorageLimit)
{
    AddUser(6101, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    TDecisionFrame *editor = OpenNewPermit();
    ASSERT_NE(editor, nullptr);

    // The rules in their order: the sign first, then the start of validity.
    editor->SaveBeanBtn->click();
    // last() on an empty list is undefined, so the test makes sure that there was a message.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy wprowadzić znak decyzji")))
        << messages.last().toStdString();
    SetTextEditText(editor->SignEdit, QStringLiteral("OŚ-IV.6233.7.2024"));
    // An invalid QDate empties the box. The sign is filled in by now, so the missing start is the
    // next rule to fail.
    SetDateEditValue(editor->FromDateEdit, QDate());
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy wybrać datę początku obowiązywania decyzji")))
        << messages.last().toStdString();
    // The start is back, but the end of 10 January lies five days before 15 January, which breaks
    // the rule about their order.
    SetDateEditValue(editor->FromDateEdit, QDate(2024, 1, 15));
    SetDateEditValue(editor->ExpireDateEdit, QDate(2024, 1, 10));
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(
        QStringLiteral("Data końca ważności decyzji musi być późniejsza niż data początku ważności")))
        << messages.last().toStdString();
    // Refused: nothing stored (the database is read only after the last action).
    EXPECT_EQ(editor->Bean()->Id, 0);

    // With the end in 2034 the dates are in order; the save is left for later, after the limit has
    // been added.
    SetDateEditValue(editor->ExpireDateEdit, QDate(2034, 1, 14));
    // A storage limit of a warehouse; a second one for the same warehouse is refused.
    editor->HasWarehouseLimitEdit->click();
    editor->WarehouseGrid->AddBtn->click();
    auto *limit = TopFrameAs<TDecisionWarehouseFrame>();
    ASSERT_NE(limit, nullptr);
    // The new limit needs a warehouse; its name in the combo is part of a longer or equal caption,
    // so it is searched for by content.
    ChooseContaining(limit->WarehouseCombo, QStringLiteral("Plac magazynowy A"));
    limit->YearLimitEdit->setValue(800);
    limit->SaveBeanBtn->click();
    // The accepted limit has closed its editor. The same permit editor is on top again, not a new
    // one.
    ASSERT_EQ(TopFrameAs<TDecisionFrame>(), editor);
    editor->WarehouseGrid->AddBtn->click();
    limit = TopFrameAs<TDecisionWarehouseFrame>();
    ASSERT_NE(limit, nullptr);
    // The second limit names the same warehouse, and the warehouse alone makes it a duplicate: no
    // amount is entered for this one.
    ChooseContaining(limit->WarehouseCombo, QStringLiteral("Plac magazynowy A"));
    limit->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Dany magazyn został już wprowadzony")))
        << messages.last().toStdString();
    answers << mrNo; // leave the refused limit unsaved
    // Closing asks about the unsaved limit; without the reply queued above the way back to the
    // permit would depend on an unanswered question.
    limit->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDecisionFrame>(), editor);

    editor->SaveBeanBtn->click();
    // The new permit was given neither a department nor a kind here. It is stored for department
    // 199999 and with kind 0, the one a permit has unless the other button is chosen.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "decision" WHERE "sign"='OŚ-IV.6233.7.2024' AND )"
                                    R"("department_id"=199999 AND "from_date"='2024-01-15' AND "kind"=0)")),
              1);
    // The limit's start was not entered either: it is the permit's own, 15 January 2024. Counting
    // exactly one row also shows that the refused duplicate was not stored.
    EXPECT_EQ(
        Number(QStringLiteral(R"(SELECT COUNT(*) FROM "decision_warehouse" w JOIN "decision" d ON )"
                              R"(d."id"=w."decision_id" WHERE d."sign"='OŚ-IV.6233.7.2024' AND w."year_limit"=800 )"
                              R"(AND w."date_from"='2024-01-15')")),
        1);
}

// The contractor editor opens a contractor's permit by number; a group chosen
// in the code editor becomes the group's codes.
TEST_F(PermitScreens, AContractorPermitsGroupCodeBecomesEveryCodeOfTheGroup)
{
    AddUser(6103, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    // The test keeps this pointer, because the editor writes its changes into the same permit and
    // the test stores it at the end.
    auto decision = std::make_shared<TDecision>();
    // A contractor with just an id is enough: the permit is stored with a reference to 205030.
    decision->contrahent = std::make_shared<TContrahent>();
    decision->contrahent->Id = 205030;
    MainServices().OpenChildFrame(fnContrahentDecisionFrame);
    auto *permit = TopFrameAs<TContrahentDecisionFrame>();
    ASSERT_NE(permit, nullptr);
    permit->ShowBean(decision);
    SetTextEditText(permit->SignEdit, QStringLiteral("GO.6233.12.2022"));
    permit->CodeGrid->AddBtn->click();
    // Four digits name a group instead of a single code. The chooser accepts it with a notice, and
    // the element's editor takes its place with the title "15 01".
    ChooseWasteCode(QStringLiteral("1501"));
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("W decyzji dane zostaną zapisane dla całej grupy: 15 01")))
        << messages.last().toStdString();
    auto *code = TopFrameAs<TContrahentDecisionElementFrame>();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->TitleLabel->text(), QStringLiteral("15 01"));
    code->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy zaznaczyć rodzaj decyzji")))
        << messages.last().toStdString();
    // The first check box in the editor stands for collecting, which the query on "collect" at the
    // end confirms. Without a box ticked the save is refused, as just seen.
    code->findChildren<QCheckBox *>().value(0)->setChecked(true);
    code->SaveBeanBtn->click();
    // The single element edited for the group is back in the permit; the permit's editor is on top
    // again.
    ASSERT_EQ(TopFrameAs<TContrahentDecisionFrame>(), permit);
    permit->SaveBeanBtn->click();
    // The contractor's save stores the permit with its codes.
    RunInWriteTransaction([&] { TDecisionDB().StoreDecision(decision); });
    // The blank after 15 01 matters: it leaves out the group's own entry "15 01" and keeps codes
    // such as "15 01 01". The catalogue gives the expected number, so the test doesn't fix it.
    const qint64 group = Number(QStringLiteral(R"(SELECT COUNT(*) FROM "wastecode" w WHERE w."level"=2 AND )"
                                               R"(w."code" STARTING WITH '15 01 ')"));
    // With an empty catalogue the comparison below would hold as 0 = 0, so the group must have
    // some codes.
    EXPECT_GT(group, 5);
    // Flags are stored as -1 when set. One element with the flag is expected for each code of the
    // group.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "decision_element" e JOIN "decision" d ON )"
                                    R"(d."id"=e."decision_id" WHERE d."contrahent_id"=205030 AND e."collect"=-1)")),
              group);
}

// A stored permit's code: its lines and storage limits are refused twice
// for the same key, and the permit stores the new ones with itself.
TEST_F(PermitScreens, ACodesLinesAndLimitsAreRefusedTwiceForTheSameKey)
{
    AddUser(6104, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    auto *list = dynamic_cast<TDecisionListFrame *>(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Decyzje")));
    ASSERT_NE(list, nullptr);
    const TDecisionPtr stored = BeanWithId(list->Beans, 205010);
    ASSERT_NE(stored, nullptr);
    // The permit is opened through the list's own object; false is the same flag that the scenes
    // pass for an existing permit.
    list->OpenEditor(stored, false);
    auto *editor = TopFrameAs<TDecisionFrame>();
    ASSERT_NE(editor, nullptr);
    // The test works on element 0 and later queries code 205012, so it needs the sample's single
    // code.
    ASSERT_EQ(editor->CodeGrid->ShownElements().size(), 1u);
    editor->CodeGrid->SelectElement(editor->CodeGrid->ShownElements()[0]);
    editor->CodeGrid->EditBtn->click();
    auto *code = TopFrameAs<TDecisionCodeFrame>();
    ASSERT_NE(code, nullptr);

    // Production outside installations is already on the code.
    code->ProducedGrid->AddBtn->click();
    auto *produced = TopFrameAs<TDecisionCodeProducedFrame>();
    ASSERT_NE(produced, nullptr);
    // Button 1 is production outside an installation, button 0 production in one. The refusal
    // shows that the mass doesn't count towards the key: only the way of producing is compared.
    produced->MethodGroup->button(1)->click();
    produced->MassEdit->setValue(30);
    produced->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Wytwarzanie tego rodzaju zostało już wprowadzone")))
        << messages.last().toStdString();
    // In the installation it is new.
    produced->MethodGroup->button(0)->click();
    produced->SaveBeanBtn->click();
    // The refused line is changed in the same editor. Once it is in an installation, the
    // installation becomes part of what must be given.
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy wybrać instalację"))) << messages.last().toStdString();
    ChooseContaining(produced->PlantCombo, QStringLiteral("Sortownia"));
    produced->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDecisionCodeFrame>(), code);

    // Recovery R12 in the installation, twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Both passes enter the same line from the start. The first is accepted, the second is
        // refused for its key.
        code->ProcessingGrid->AddBtn->click();
        auto *processing = TopFrameAs<TDecisionCodeProcessingFrame>();
        ASSERT_NE(processing, nullptr);
        processing->KindGroup->button(0)->click();
        processing->MethodGroup->button(0)->click();
        ChooseContaining(processing->PlantCombo, QStringLiteral("Sortownia"));
        processing->SaveBeanBtn->click();
        // Kind, method and installation are set, so the missing recovery method is the rule that
        // fails, in the second pass too: it comes before the check for duplicates.
        EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy wybrać metodę odzysku")))
            << messages.last().toStdString();
        // findText compares the whole caption here, so the entry must be exactly "R12".
        processing->RecyclingCombo->setCurrentIndex(processing->RecyclingCombo->findText(QStringLiteral("R12")));
        processing->MassEdit->setValue(120);
        processing->SaveBeanBtn->click();
        if (attempt == 1) {
            EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Przetworzenie tego rodzaju zostało już wprowadzone")))
                << messages.last().toStdString();
            // The refused duplicate keeps its editor open. "Nie" to the question about saving is
            // needed to get back to the code.
            answers << mrNo;
            processing->CloseBeanBtn->click();
        }
        // In the first pass the save itself has closed the line's editor, in the second the close
        // button has.
        ASSERT_EQ(TopFrameAs<TDecisionCodeFrame>(), code);
    }

    // A storage limit of the permit's warehouse, twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The warehouse can be chosen for the code because the permit itself holds a limit for it;
        // the last but one rule below tests what happens otherwise.
        code->WarehouseGrid->AddBtn->click();
        auto *limit = TopFrameAs<TDecisionCodeWarehouseFrame>();
        ASSERT_NE(limit, nullptr);
        ChooseContaining(limit->WarehouseCombo, QStringLiteral("Plac magazynowy A"));
        limit->YearLimitEdit->setValue(90);
        limit->TemporaryLimitEdit->setValue(15);
        // The second pass repeats warehouse and amounts, and the warehouse is what gets it
        // refused.
        limit->SaveBeanBtn->click();
        if (attempt == 1) {
            EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Dany magazyn został już wprowadzony")))
                << messages.last().toStdString();
            answers << mrNo;
            limit->CloseBeanBtn->click();
        }
        ASSERT_EQ(TopFrameAs<TDecisionCodeFrame>(), code);
    }
    // The order is from the inside out: the code takes over its lines and limits, then the permit
    // takes the code and stores them together.
    code->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDecisionFrame>(), editor);
    editor->SaveBeanBtn->click();

    // The query ends with a blank so that the conditions added below join on as further AND parts.
    const QString lines = QStringLiteral(
        R"(SELECT COUNT(*) FROM "decision_code_element" WHERE "decision_code_id"=205012 AND "deleted"=0 )");
    // Type 0 counts production: the line the code already had, outside installations, and the new
    // one in the installation make 2. A stored duplicate would make it 3.
    EXPECT_EQ(Number(lines + QStringLiteral(R"(AND "element_type"=0)")), 2);
    // Type 1 counts processing. Two passes entered it, but just the first may be in the table.
    EXPECT_EQ(Number(lines + QStringLiteral(R"(AND "element_type"=1 AND "plant_id"=200102 AND "mass"=120)")), 1);
    // The temporary limit of 15 tells the new row apart; one row means that the second pass left
    // nothing behind.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "decision_warehouse" WHERE "decision_code_id"=205012 AND )"
                                    R"("warehouse_id"=200111 AND "temporary_limit"=15 AND "deleted"=0)")),
              1);
}

// A changing permit: its rules in order, then its save rewrites the dates of
// the primary permit's code.
TEST_F(PermitScreens, AChangingPermitsSaveMovesTheEndOfThePrimarysCode)
{
    AddUser(6105, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    TDecisionFrame *editor = OpenNewPermit();
    ASSERT_NE(editor, nullptr);
    SetTextEditText(editor->SignEdit, QStringLiteral("DOŚ-II.7244.15.2024.ZM"));
    // Button 1 turns the new permit into a changing one. The primary permit's combo appears, and
    // the end of validity is locked because it comes from the primary.
    editor->KindGroup->button(1)->click();
    EXPECT_TRUE(editor->PrimaryCombo->isVisibleTo(editor));
    EXPECT_FALSE(editor->ExpireDateEdit->isEnabled());
    // The start is set too early on purpose. It doesn't matter yet, since the missing primary
    // permit is reported first.
    SetDateEditValue(editor->FromDateEdit, QDate(2020, 5, 1));
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy wybrać decyzję pierwotną")))
        << messages.last().toStdString();
    // The combo offers permits by their sign, and the whole sign has to match. Now that there is a
    // primary to compare with, the start of 1 May 2020 is refused.
    editor->PrimaryCombo->setCurrentIndex(editor->PrimaryCombo->findText(QStringLiteral("DOŚ-II.7244.15.2021")));
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(
        QStringLiteral("Data \"Ważne od\" decyzji musi być późniejsza niż data decyzji zmienianej")))
        << messages.last().toStdString();
    // 1 July 2024 lies after the primary's start, so the choice for the transition year is the
    // last rule left open.
    SetDateEditValue(editor->FromDateEdit, QDate(2024, 7, 1));
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Należy zadecydować o kontroli ewidencji w roku przejściowym")))
        << messages.last().toStdString();
    // After three refusals the permit still has no id, so nothing was stored on the way.
    EXPECT_EQ(editor->Bean()->Id, 0);
    // The first button is choice 0: the primary's code stays in force to the end of the year in
    // which the change begins.
    editor->TransitionGroup->button(0)->click();

    editor->CodeGrid->AddBtn->click();
    // 15 01 01 is the code that the primary lists as well. The change of dates below depends on
    // this match.
    ChooseWasteCode(QStringLiteral("150101"));
    auto *code = TopFrameAs<TDecisionCodeFrame>();
    ASSERT_NE(code, nullptr);
    code->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDecisionFrame>(), editor);
    editor->SaveBeanBtn->click();
    EXPECT_GT(editor->Bean()->Id, 0);

    // Transition year 0: the primary's code still governs 2024; the new one from 2025.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "date_to" FROM "decision_code" WHERE "id"=205012)")),
              QStringLiteral("31.12.2024"));
    // The permit starts on 1 July 2024, but its code starts on the first day of the next year, so
    // there is neither a gap nor an overlap with the primary's code, which ends on 31 December
    // 2024.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT dc."date_from" FROM "decision_code" dc JOIN "decision" d ON )"
                                  R"(d."id"=dc."decision_id" WHERE d."sign"='DOŚ-II.7244.15.2024.ZM')")),
              QStringLiteral("01.01.2025"));
    // Its end of validity is the primary's.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "expire_date" FROM "decision" WHERE "sign"='DOŚ-II.7244.15.2024.ZM')")),
              QStringLiteral("28.02.2031"));
}

// A group chosen for a permit becomes the group's codes with its flags; a
// code's storage limit whose warehouse left the permit is refused at save,
// after the rule that failed before it.
TEST_F(PermitScreens, AGroupBecomesItsCodesAndACodeLimitNeedsAWarehouseOfThePermit)
{
    AddUser(6106, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    TDecisionFrame *editor = OpenNewPermit();
    ASSERT_NE(editor, nullptr);
    SetDateEditValue(editor->FromDateEdit, QDate(2024, 2, 1));
    // Without an end the permit is open-ended, so the rule about the order of the dates can't fail
    // in this test.
    SetDateEditValue(editor->ExpireDateEdit, QDate());

    editor->CodeGrid->AddBtn->click();
    ChooseWasteCode(QStringLiteral("1501"));
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("W decyzji dane zostaną zapisane dla całej grupy: 15 01")))
        << messages.last().toStdString();
    auto *code = TopFrameAs<TDecisionCodeFrame>();
    ASSERT_NE(code, nullptr);
    // The tick is set on the one editor for the group and must arrive in each of the codes made
    // from it.
    code->findChildren<QCheckBox *>().value(0)->setChecked(true); // "Zbieranie"
    code->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDecisionFrame>(), editor);
    // Unlike the contractor's permit, which is checked in the database, this one shows the single
    // codes in its grid as soon as the group is saved. The list is kept for the comparisons at the
    // end.
    const TBeanList codes = editor->CodeGrid->ShownElements();
    ASSERT_GT(codes.size(), 5u);
    for (const TBeanPtr &member : codes) {
        // The grid hands out its elements as the base type; the cast is valid because this grid
        // holds codes.
        const auto &listed = static_cast<const TDecisionCode &>(*member);
        EXPECT_TRUE(listed.wastecode->code.text().startsWith(QStringLiteral("15 01 ")));
        EXPECT_TRUE(listed.collect);
    }

    // No warehouse on the permit: a code cannot have a storage limit.
    editor->CodeGrid->SelectElement(codes[0]);
    // One code of the former group can be edited by itself from now on.
    editor->CodeGrid->EditBtn->click();
    code = TopFrameAs<TDecisionCodeFrame>();
    ASSERT_NE(code, nullptr);
    // The refusal comes before any limit editor opens, so the code's editor is still on top and
    // can be saved as it is.
    code->WarehouseGrid->AddBtn->click();
    EXPECT_TRUE(messages.last().endsWith(
        QStringLiteral("Przed dodaniem limitów magazynowych dla kodu należy wybrać magazyny w decyzji")))
        << messages.last().toStdString();
    code->SaveBeanBtn->click();

    // With the permit's warehouse the code's limit is taken; the warehouse
    // then leaves the permit.
    editor->HasWarehouseLimitEdit->click();
    // Ticking the box gives the permit its warehouse page; the warehouse must be there before the
    // code's limit can name it.
    editor->WarehouseGrid->AddBtn->click();
    auto *permitLimit = TopFrameAs<TDecisionWarehouseFrame>();
    ASSERT_NE(permitLimit, nullptr);
    ChooseContaining(permitLimit->WarehouseCombo, QStringLiteral("Plac magazynowy A"));
    permitLimit->SaveBeanBtn->click();
    // The elements are read again from the grid because the code has been saved since the first
    // reading.
    editor->CodeGrid->SelectElement(editor->CodeGrid->ShownElements()[0]);
    editor->CodeGrid->EditBtn->click();
    code = TopFrameAs<TDecisionCodeFrame>();
    ASSERT_NE(code, nullptr);
    code->WarehouseGrid->AddBtn->click();
    auto *codeLimit = TopFrameAs<TDecisionCodeWarehouseFrame>();
    ASSERT_NE(codeLimit, nullptr);
    ChooseContaining(codeLimit->WarehouseCombo, QStringLiteral("Plac magazynowy A"));
    codeLimit->YearLimitEdit->setValue(40);
    codeLimit->SaveBeanBtn->click();
    // The limit is taken into the code by its own save and into the permit by this one.
    code->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDecisionFrame>(), editor);
    editor->WarehouseGrid->SelectElement(editor->WarehouseGrid->ShownElements()[0]);
    // Removing the warehouse asks first. The code's limit is not removed with it, which leaves the
    // state that the next save must refuse.
    answers << mrYes;
    editor->WarehouseGrid->DeleteBtn->click();
    EXPECT_TRUE(editor->WarehouseGrid->ShownElements().empty());

    // Messages add up over the test, so their number is noted to tell those of the coming save.
    const int before = int(messages.size());
    editor->SaveBeanBtn->click();
    // One save reports two rules, the missing sign and then the limit, so a failed first rule
    // doesn't hide the second. The number is asserted because both entries are read below.
    ASSERT_EQ(int(messages.size()), before + 2);
    EXPECT_TRUE(messages[before].endsWith(QStringLiteral("Należy wprowadzić znak decyzji")));
    // The message names the code by the text it has in the grid, so the user can find the one with
    // the lost warehouse.
    EXPECT_TRUE(messages[before + 1].endsWith(QStringLiteral(" wskazany w kodzie ") +
                                              static_cast<const TDecisionCode &>(*codes[0]).wastecode->code.text() +
                                              QStringLiteral(" jest niedostępny w decyzji.")))
        << messages[before + 1].toStdString();
    EXPECT_TRUE(messages[before + 1].contains(QStringLiteral("Magazyn: Plac magazynowy A")) ||
                messages[before + 1].contains(QStringLiteral("Magazyn: Wiata na odpady niebezpieczne")))
        << messages[before + 1].toStdString();

    // Without the code's limit the permit is stored with the group's codes.
    editor->CodeGrid->SelectElement(editor->CodeGrid->ShownElements()[0]);
    editor->CodeGrid->EditBtn->click();
    code = TopFrameAs<TDecisionCodeFrame>();
    ASSERT_NE(code, nullptr);
    code->WarehouseGrid->SelectElement(code->WarehouseGrid->ShownElements()[0]);
    // The reply is queued for the question about deleting the limit, and the code must be saved
    // afterwards for the permit to lose it.
    answers << mrYes;
    code->WarehouseGrid->DeleteBtn->click();
    code->SaveBeanBtn->click();
    // The sign settles the other message, so nothing stands against the save now.
    SetTextEditText(editor->SignEdit, QStringLiteral("OŚ-IV.6233.9.2024"));
    editor->SaveBeanBtn->click();
    EXPECT_GT(editor->Bean()->Id, 0);
    // One row is expected for each code kept from the grid, with "collect" at -1 for set. Both the
    // number and the tick must survive the later edits of the first code.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "decision_code" dc JOIN "decision" d ON )"
                                    R"(d."id"=dc."decision_id" WHERE d."sign"='OŚ-IV.6233.9.2024' AND dc."collect"=-1 )"
                                    R"(AND dc."deleted"=0)")),
              qint64(codes.size()));
}

// "Dodaj" under "Kody odpadów" opens the waste catalogue: a code the permit
// lists is refused there, another one's editor takes the catalogue's place
// and "Anuluj" leads back to the permit; a group's editor has no lines.
TEST_F(PermitScreens, ACodeIsChosenInTheCatalogueAndItsEditorTakesTheCataloguesPlace)
{
    AddUser(6108, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    TDecisionFrame *editor = EditPermit(205010);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), QStringLiteral("Decyzja"));
    EXPECT_EQ(editor->TitleLabel->text(), QStringLiteral("DOŚ-II.7244.15.2021"));
    EXPECT_EQ(editor->ActivityGB->title(), QStringLiteral("Rodzaj działalności"));
    EXPECT_TRUE(editor->ActivityGB->toolTip().contains(QStringLiteral(
        "W - wytwarzanie\nZb - zbieranie\nOd - odzysk\nUn - unieszkodliwianie\nOk - odbiór komunalnych")))
        << editor->ActivityGB->toolTip().toStdString();
    // "Magazyny" while the permit holds storage limits.
    EXPECT_EQ(ShownTabs(editor->LowerPager), (QStringList{QStringLiteral("Magazyny"), QStringLiteral("Kody odpadów")}));
    // The first click takes the storage limits away, and with them their page. The codes' page
    // must then be the current one, since the hidden page can't stay in front.
    editor->HasWarehouseLimitEdit->click();
    EXPECT_EQ(ShownTabs(editor->LowerPager), QStringList{QStringLiteral("Kody odpadów")});
    EXPECT_EQ(editor->LowerPager->currentWidget(), editor->CodePage);
    // The second click brings the box back to its state, so the rest of the test runs on the
    // permit as it was.
    editor->HasWarehouseLimitEdit->click();

    editor->CodeGrid->AddBtn->click();
    // 15 01 01 is the one code that the sample permit has, so it is refused in the catalogue
    // before an editor opens.
    ChooseWasteCode(QStringLiteral("150101"));
    EXPECT_EQ(messages.last(), QStringLiteral("4: Wybrany kod jest już na liście"));
    ASSERT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr) << "the catalogue stays open";
    // The same chooser takes the second try, with its field cleared by the helper.
    ChooseWasteCode(QStringLiteral("150102"));
    auto *code = TopFrameAs<TDecisionCodeFrame>();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->CaptionLabel->text(), QStringLiteral("Kod odpadu"));
    EXPECT_EQ(code->TitleLabel->text(), QStringLiteral("15 01 02"));
    EXPECT_EQ(ShownTabs(code->Pager),
              (QStringList{QStringLiteral("Ogólne"), QStringLiteral("Wytwarzanie"), QStringLiteral("Przetwarzanie"),
                           QStringLiteral("Limity magazynowe")}));
    EXPECT_EQ(code->ValuesGB->title(), QStringLiteral("Dane z decyzji"));
    EXPECT_FALSE(code->PreviousValuesGB->isVisibleTo(code)) << "a primary permit has no previous one";
    code->Pager->setCurrentIndex(1);
    // Nothing is selected in the new code's empty list. Editing and deleting each answer with
    // their own message and open nothing.
    code->ProducedGrid->EditBtn->click();
    EXPECT_EQ(messages.last(), QStringLiteral("4: Należy zaznaczyć wytworzenie na liście"));
    code->ProducedGrid->DeleteBtn->click();
    EXPECT_EQ(messages.last(), QStringLiteral("4: Należy zaznaczyć dane na liście"));
    code->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDecisionFrame>(), editor) << "\"Anuluj\" goes back to the permit";
    // Still one code: the cancelled 15 01 02 was not added to the permit, though its editor had
    // been open.
    EXPECT_EQ(editor->CodeGrid->ShownElements().size(), 1u);

    editor->CodeGrid->AddBtn->click();
    ChooseWasteCode(QStringLiteral("1501"));
    EXPECT_EQ(messages.last(), QStringLiteral("4: W decyzji dane zostaną zapisane dla całej grupy: 15 01"));
    code = TopFrameAs<TDecisionCodeFrame>();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->TitleLabel->text(), QStringLiteral("15 01"));
    // Lines and limits belong to a single code, so a group is left with the general page alone.
    EXPECT_EQ(ShownTabs(code->Pager), QStringList{QStringLiteral("Ogólne")});
    code->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDecisionFrame>(), editor);
}

// On a 1366 x 768 screen the maximised window leaves the permit's lists at
// least eight rows; a taller window gives them more.
TEST_F(PermitScreens, TheListsOfAPermitShowEightRowsOnASmallScreenAndGrowWithTheWindow)
{
    AddUser(6109, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    // Counts whole rows: the pending layout is processed first so that the height is current, and
    // the integer division drops a row that is cut off. A view of 215 pixels with rows of 25 gives
    // 8, for example.
    const auto rows = [](TElementGrid *grid) {
        QCoreApplication::processEvents();
        return grid->Grid->View->viewport()->height() / grid->Grid->RowHeight();
    };
    // The size of a window maximised under a title bar and a task bar.
    form->showNormal();
    // The size is set before the permit opens, so the editor is laid out for the small screen from
    // the start.
    form->resize(1366, 698);
    TDecisionFrame *editor = EditPermit(205010);
    ASSERT_NE(editor, nullptr);
    EXPECT_GE(rows(editor->WarehouseGrid), 8);
    // The codes' page is brought to the front before measuring, because a page behind it need not
    // have its final size.
    editor->LowerPager->tabBar()->setCurrentIndex(1);
    const int small = rows(editor->CodeGrid);
    EXPECT_GE(small, 8);
    // The geometry is in the parent's coordinates, so its bottom can be compared with the parent's
    // height directly. This catches lists that get their rows by pushing the editor out of the
    // window.
    EXPECT_LE(editor->geometry().bottom(), editor->parentWidget()->height()) << "the editor fits the window";
    editor->CloseBeanBtn->click();
    // A changing permit shows the permit it amends and the transition year too.
    editor = EditPermit(205020);
    ASSERT_NE(editor, nullptr);
    // The extra fields above take height from the lists, so the same minimum is the harder case
    // here.
    EXPECT_GE(rows(editor->CodeGrid), 8);
    editor->CloseBeanBtn->click();

    form->resize(1366, 1000);
    editor = EditPermit(205010);
    ASSERT_NE(editor, nullptr);
    editor->LowerPager->tabBar()->setCurrentIndex(1);
    // The window is 302 pixels taller than before, and at least eight more rows must come of it.
    // The extra height has to go to the list and not to the fields.
    EXPECT_GE(rows(editor->CodeGrid), small + 8);
}

// "Poprzednia decyzja" shows what the previous permit of the chain allowed,
// only where it allowed anything.
TEST_F(PermitScreens, ThePreviousPermitsValuesShowOnlyWhereThereAreAny)
{
    AddUser(6110, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    // The primary permit's storage limit has no previous one.
    TDecisionFrame *editor = EditPermit(205010);
    ASSERT_NE(editor, nullptr);
    editor->WarehouseGrid->SelectElement(editor->WarehouseGrid->ShownElements().at(0));
    editor->WarehouseGrid->EditBtn->click();
    auto *limit = TopFrameAs<TDecisionWarehouseFrame>();
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->CaptionLabel->text(), QStringLiteral("Dane magazynu"));
    EXPECT_EQ(limit->MassGB->title(), QStringLiteral("Dane z decyzji"));
    // The group is left out instead of showing zeros, since a primary permit has nothing before
    // it.
    EXPECT_FALSE(limit->PreviousMassGB->isVisibleTo(limit));
    limit->CloseBeanBtn->click();
    editor->CloseBeanBtn->click();

    // The changing permit: the primary's code and limit are its previous values.
    editor = EditPermit(205020);
    // Checked before the editor itself, so that an error reported while opening is named as the
    // cause.
    EXPECT_TRUE(reports.isEmpty()) << "a stored changing permit opens";
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ShownTabs(editor->LowerPager), QStringList{QStringLiteral("Kody odpadów")});
    editor->CodeGrid->AddBtn->click();
    // The primary lists 15 01 01 too, and that is where the previous values come from.
    ChooseWasteCode(QStringLiteral("150101"));
    auto *code = TopFrameAs<TDecisionCodeFrame>();
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->PreviousValuesGB->isVisibleTo(code));
    // The previous flags mirror the primary's code: collecting was allowed there, transport was
    // not.
    EXPECT_TRUE(code->PreviousCollect->isChecked());
    EXPECT_FALSE(code->PreviousTransport->isChecked());
    ASSERT_EQ(code->ProducedGrid->ShownElements().size(), 1u) << "the primary's line is taken over";
    code->Pager->setCurrentIndex(1);
    // The line was not entered in this test. It came over from the primary with the code, so it
    // can be edited and compared with its previous mass.
    code->ProducedGrid->SelectElement(code->ProducedGrid->ShownElements()[0]);
    code->ProducedGrid->EditBtn->click();
    auto *produced = TopFrameAs<TDecisionCodeProducedFrame>();
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(produced->CaptionLabel->text(), QStringLiteral("Dane wytwarzania"));
    EXPECT_TRUE(produced->PreviousMassGB->isVisibleTo(produced));
    // The mass is shown with a decimal comma and four places, so 250 reads "250,0000".
    EXPECT_EQ(produced->PreviousMass->text(), QStringLiteral("250,0000"));
    // In an installation the primary permit allowed nothing.
    produced->MethodGroup->button(0)->click();
    // The previous mass follows the way of producing now chosen, not the one the line was opened
    // with.
    EXPECT_FALSE(produced->PreviousMassGB->isVisibleTo(produced));
    // Switching the way of producing has changed the line, so closing asks; "Nie" drops the
    // change. Clearing the answers afterwards keeps a leftover reply from answering a later
    // question.
    answers = {mrNo};
    produced->CloseBeanBtn->click();
    answers.clear();
    ASSERT_EQ(TopFrameAs<TDecisionCodeFrame>(), code);
    code->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDecisionFrame>(), editor);

    // This permit has no storage limits yet, so one click adds the page that the primary had from
    // the start.
    editor->HasWarehouseLimitEdit->click();
    EXPECT_EQ(ShownTabs(editor->LowerPager), (QStringList{QStringLiteral("Magazyny"), QStringLiteral("Kody odpadów")}));
    editor->WarehouseGrid->AddBtn->click();
    limit = TopFrameAs<TDecisionWarehouseFrame>();
    ASSERT_NE(limit, nullptr);
    EXPECT_FALSE(limit->PreviousMassGB->isVisibleTo(limit)) << "no warehouse chosen yet";
    ChooseContaining(limit->WarehouseCombo, QStringLiteral("Plac magazynowy A"));
    // Choosing the warehouse is what brings up the previous limit, because it is looked up for
    // that warehouse in the primary.
    EXPECT_TRUE(limit->PreviousMassGB->isVisibleTo(limit));
    EXPECT_EQ(limit->PreviousYearLimit->text(), QStringLiteral("1200,0000"));
    EXPECT_EQ(limit->PreviousTemporaryLimit->text(), QStringLiteral("300,0000"));
}

// A contractor's permit: its two pages, and a code removed from it is told.
TEST_F(PermitScreens, AContractorPermitsRemovedCodeIsTold)
{
    AddUser(6111, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    MainServices().OpenChildFrame(fnContrahentDecisionFrame);
    auto *permit = TopFrameAs<TContrahentDecisionFrame>();
    ASSERT_NE(permit, nullptr);
    auto decision = std::make_shared<TDecision>();
    // With the id -1 the editor still treats the permit as a new one and titles it so.
    decision->Id = -1;
    permit->ShowBean(decision);
    EXPECT_EQ(permit->CaptionLabel->text(), QStringLiteral("Decyzja"));
    EXPECT_EQ(permit->TitleLabel->text(), QStringLiteral("Nowa decyzja"));
    // ShownTabs returns the captions as they are, with the line break that splits them over two
    // lines.
    EXPECT_EQ(ShownTabs(permit->Pager),
              (QStringList{QStringLiteral("Dane\npodstawowe"), QStringLiteral("Kody\nodpadów")}));
    EXPECT_EQ(permit->ActivityGB->title(), QStringLiteral("Rodzaj działalności"));
    permit->Pager->setCurrentIndex(1);
    permit->CodeGrid->AddBtn->click();
    ChooseWasteCode(QStringLiteral("150101"));
    auto *code = TopFrameAs<TContrahentDecisionElementFrame>();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->TitleLabel->text(), QStringLiteral("15 01 01"));
    // A kind has to be ticked, or the element's save would be refused and the permit would not
    // come back to the top.
    code->findChildren<QCheckBox *>().value(0)->setChecked(true);
    code->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TContrahentDecisionFrame>(), permit);
    ASSERT_EQ(permit->CodeGrid->ShownElements().size(), 1u);
    permit->CodeGrid->SelectElement(permit->CodeGrid->ShownElements()[0]);
    // The question about deleting is answered with yes; the code then leaves the list at once,
    // before any save of the permit.
    answers = {mrYes};
    permit->CodeGrid->DeleteBtn->click();
    EXPECT_EQ(messages.last(), QStringLiteral("3: Czy na pewno usunąć kod <sel>15 01 01</sel>?"));
    EXPECT_TRUE(permit->CodeGrid->ShownElements().empty());
    // The question goes into the messages, but the confirmation appears as a toast, so it is read
    // from the window itself.
    EXPECT_TRUE(Toasts().contains(QStringLiteral("Kod został usunięty"))) << Toasts().join('\n').toStdString();
}
