/*
 * Drives the KPO and KPOK card lists through their own widgets, over a local database and a
 * sandbox that plays BDO, and checks both sides after each step. Rows inserted with InsertKpo or
 * Execute go in before StartAsAdmin; a test then opens a menu, takes the list of a tab and role
 * with ListOf, and works its buttons. Replies to questions are put in `answers` before the click
 * that asks, and Shown() gives the messages told so far, which is why many checks go by position.
 * Actions run through a progress panel start only with that panel's SaveBeanBtn. Sent() counts
 * requests by path, so tests can prove that nothing was sent, or nothing twice.
 */
#include "BdoCardMenuFixture.h"

#include "BdoKpoPlannedUnit.h"
#include "BdoKpokPlannedUnit.h"
#include "DialogCodes.h"
#include "FilterValueUnit.h"
#include "SettingsClicks.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

class KpoLists : public BdoCardMenuTest
{
protected:
    // "Planowane" of the KPO menu, its "Dodaj" and a valid card typed into
    // the editor; the list in `shownIn`. Nil when a step failed (reported).
    TBdoKpoPlannedFrame *NewValidPlannedKpo(TBdoKpoPlannedListFrame **shownIn = nullptr)
    {
        TBdoKpoMenuFrame *menu = OpenKpoMenu();
        auto *list = menu ? ListOf<TBdoKpoPlannedListFrame>(*menu, S("Planowane"), 0) : nullptr;
        if (!list) {
            // ADD_FAILURE with a return stands in for ASSERT_*, which GoogleTest allows only in
            // functions returning void. Callers therefore have to check the result for nil
            // themselves.
            ADD_FAILURE() << "no list of planned cards";
            return nullptr;
        }
        list->AddBeanBtn->click();
        auto *editor = TopFrameAs<TBdoKpoPlannedFrame>();
        if (!editor) {
            ADD_FAILURE() << "no editor";
            return nullptr;
        }
        FillValidKpo(*editor);
        // Written only on success, so a caller should start its pointer at nullptr.
        if (shownIn)
            *shownIn = list;
        return editor;
    }
};

// ================================================================ columns and editors

struct TListCase
{
    // The tab's label, used both to find the tab and to name the case in the failure trace.
    const char *Page;
    // For KPOK role 2 in mode 1 is entry 5; the KPO table has only the first three entries.
    QList<QList<int>> Hidden; // by role (KPOK: role + 3 * mode)
    // Not split by mode: both KPOK modes of a role expect the same editor.
    QList<int> Editors;       // by role; -1 none
};

// Walks every tab with every role and compares the hidden columns, the editor number and the
// visible buttons with a table. Tabs that a role does not have must yield no list at all.
TEST_F(KpoLists, EachListLeavesOutItsColumnsAndOpensTheEditorOfTheRole)
{
    const QList<QList<int>> base{{6, 12, 13, 22}, {6, 16, 22}, {6, 14, 15, 22}};
    // Builds the three role entries of a tab from `base`: adds `more`, drops `less`, sorts. For
    // example plus({3, 4, 11}, {22}) turns role 0's {6, 12, 13, 22} into {3, 4, 6, 11, 12, 13}.
    const auto plus = [&](const QList<int> &more, const QList<int> &less = {}) {
        QList<QList<int>> all;
        // Iterates by value on purpose: each tab's changes go into a copy, and `base` stays the
        // same for the next call.
        for (QList<int> hidden : base) {
            hidden << more;
            for (int column : less)
                hidden.removeAll(column);
            std::sort(hidden.begin(), hidden.end());
            all << hidden;
        }
        return all;
    };
    // The planned tab does not build on `base`. Its entry for role 2 also serves below to
    // recognise the tab, so no other row may have this same set there.
    const QList<int> planned{3, 4, 5, 7, 11, 12, 13, 22};
    const QList<TListCase> cases{
        {"Planowane", {planned, planned, planned}, {460, 460, 460}},
        {"Zatwierdzone", plus({3, 4, 7, 11}), {460, 472, -1}},
        {"Potwierdzenie wygenerowane", plus({3, 4, 11}), {460, 472, 478}},
        {"Zrealizowane przejęcie", plus({}), {470, 472, 478}},
        {"Potwierdzony transport", plus({}), {470, 472, 478}},
        {"Odrzucone", plus({3, 4, 11}, {22}), {460, 472, 478}},
        {"Wycofane", plus({3, 4, 7, 11}, {22}), {460, 472, 478}},
        {"Wszystkie statusy", plus({}, {6}), {-1, -1, -1}},
    };
    StartAsAdmin();
    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    ASSERT_NE(menu, nullptr);
    // The last pass is "Wszystkie statusy" with role 2, and the pager check after the loop relies
    // on the menu being left in that state.
    for (const TListCase &c : cases)
        for (int role = 0; role < 3; ++role) {
            SCOPED_TRACE(std::string(c.Page) + " role " + std::to_string(role));
            auto *list = ListOf<TBdoKpoBaseListFrame>(*menu, S(c.Page), role);
            // Role 0 has all eight tabs, role 1 lacks "Planowane", and role 2 lacks both
            // "Planowane" and "Zatwierdzone".
            const bool offered = !((role == 2 && (c.Hidden[2] == planned || QString(c.Page) == S("Zatwierdzone"))) ||
                                   (role != 0 && QString(c.Page) == S("Planowane")));
            if (!offered) {
                EXPECT_EQ(list, nullptr) << "the tab is not offered to the role";
                continue;
            }
            ASSERT_NE(list, nullptr);
            QList<int> hidden = HiddenColumns(*list);
            // Both sides are sorted, so the check is about which columns are hidden and not about
            // the order in which they are reported.
            std::sort(hidden.begin(), hidden.end());
            QList<int> expected = c.Hidden[role];
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(hidden, expected);
            // -1 is the value expected of a list that opens no editor.
            EXPECT_EQ(list->EditorKind, c.Editors[role]);
            EXPECT_EQ(!list->CopyKpoBtn->isHidden(), role == 0) << "only the sender copies a card";
            EXPECT_EQ(!list->EditBeanBtn->isHidden(), QString(c.Page) != S("Wszystkie statusy"));
        }
    // The receiver's menu moved off the tabs it does not have.
    EXPECT_EQ(menu->MenuPager->tabText(menu->MenuPager->currentIndex()).replace('\n', ' '), S("Wszystkie statusy"));
    // Only the sender has "Planowane", so the role is switched back before that tab can be shown.
    // The receiver has neither tab 0 nor tab 1, so changing the role from there has to land on
    // index 2, the first tab left.
    ChooseInCombo(menu->FRole, S("Przekazujący"));
    ShowPage(*menu, S("Planowane"));
    ChooseInCombo(menu->FRole, S("Przejmujący"));
    EXPECT_EQ(menu->MenuPager->currentIndex(), 2) << "Potwierdzenie wygenerowane";
}

// The same walk for KPOK, where the hidden columns depend on the mode as well, giving six
// combinations for each tab.
TEST_F(KpoLists, KpokListsLeaveOutTheirColumnsByRoleAndMode)
{
    // Entries 0 to 2 are the roles in mode 0, entries 3 to 5 the same roles in mode 1. The second
    // half equals the first without column 10.
    const QList<QList<int>> base{{6, 10, 14, 15}, {6, 10, 18}, {6, 10, 16, 17}, {6, 14, 15}, {6, 18}, {6, 16, 17}};
    const auto plus = [&](const QList<int> &receive, const QList<int> &transfer, const QList<int> &less = {}) {
        QList<QList<int>> all;
        for (int i = 0; i < 6; ++i) {
            // The first three entries take the `receive` additions, the last three the `transfer`
            // ones.
            QList<int> hidden = base[i] + (i < 3 ? receive : transfer);
            for (int column : less)
                hidden.removeAll(column);
            std::sort(hidden.begin(), hidden.end());
            // An addition may repeat a column of the base: {6, 10, 14, 15} plus {10} holds 10
            // twice. std::unique drops only equal neighbours, so the sort has to come first.
            hidden.erase(std::unique(hidden.begin(), hidden.end()), hidden.end());
            all << hidden;
        }
        return all;
    };
    const QList<TListCase> cases{
        {"Planowane", plus({3, 4, 5, 7, 10, 11}, {3, 4, 5, 7, 11}), {465, 465, 465}},
        {"Zatwierdzone", plus({3, 4, 7, 10, 11}, {3, 4, 7, 11}), {465, 465, 465}},
        {"Potwierdzenie wygenerowane", plus({3, 4, 10, 11}, {3, 4, 11}), {465, -1, 288}},
        {"Zrealizowane przejęcie", plus({10}, {}), {536, -1, 288}},
        {"Potwierdzony transport", plus({10}, {}), {536, -1, 288}},
        {"Odrzucone", plus({11}, {}), {-1, -1, -1}},
        {"Wycofane", plus({11}, {}), {465, -1, 288}},
        {"Wszystkie statusy", plus({}, {}, {6}), {-1, -1, -1}},
    };
    StartAsAdmin();
    TBdoKpokMenuFrame *menu = OpenKpokMenu();
    ASSERT_NE(menu, nullptr);
    for (const TListCase &c : cases)
        for (int mode = 0; mode < 2; ++mode)
            for (int role = 0; role < 3; ++role) {
                SCOPED_TRACE(std::string(c.Page) + " role " + std::to_string(role) + " mode " + std::to_string(mode));
                auto *list = ListOf<TBdoKpokBaseListFrame>(*menu, S(c.Page), role, mode);
                // The same tabs are missing as in the KPO menu, in both modes.
                if ((role != 0 && QString(c.Page) == S("Planowane")) ||
                    (role == 2 && QString(c.Page) == S("Zatwierdzone"))) {
                    EXPECT_EQ(list, nullptr);
                    continue;
                }
                ASSERT_NE(list, nullptr);
                QList<int> hidden = HiddenColumns(*list);
                std::sort(hidden.begin(), hidden.end());
                // The index follows the layout of `base`: role 1 in mode 1 reads entry 4.
                EXPECT_EQ(hidden, c.Hidden[role + 3 * mode]);
                EXPECT_EQ(list->EditorKind, c.Editors[role]);
                // Unlike in the KPO menu, the edit button shows on the planned tab alone.
                EXPECT_EQ(!list->EditBeanBtn->isHidden(), QString(c.Page) == S("Planowane"))
                    << "the others edit on a double click";
            }
}

TEST_F(KpoLists, EditingRefusalsOfTheKpokListsAndTheRejectedCardsOwnRole)
{
    // A rejected card of each role.
    Execute({S(R"(UPDATE "bdo_kpok" SET "status"=6, "mode"=1 WHERE "id"=700111)")});
    StartAsAdmin();
    TBdoKpokMenuFrame *menu = OpenKpokMenu();
    ASSERT_NE(menu, nullptr);
    auto *approved = ListOf<TBdoKpokBaseListFrame>(*menu, S("Zatwierdzone"), 1);
    ASSERT_NE(approved, nullptr);
    // The handler is called directly, as the edit button is hidden on this tab. No card has been
    // selected here, and the refusal is expected all the same.
    approved->EditBeanBtnClick();
    EXPECT_EQ(Shown().value(0), S("Podgląd i edycja jest dostępna tylko dla roli przekazującego"));
    auto *confirmed = ListOf<TBdoKpokBaseListFrame>(*menu, S("Potwierdzenie wygenerowane"), 1);
    ASSERT_NE(confirmed, nullptr);
    // Messages pile up over the test, so this second refusal is looked for at position 1.
    confirmed->EditBeanBtnClick();
    EXPECT_EQ(Shown().value(1), S("Podgląd i edycja nie jest dostępna dla roli transportującego"));

    // Role 0 and mode 1 match the row changed above, which must be the only card in the list.
    auto *rejected = ListOf<TBdoKpokRejectedListFrame>(*menu, S("Odrzucone"), 0, 1);
    ASSERT_NE(rejected, nullptr);
    ASSERT_EQ(ShownIds(*rejected), QList<int>{700111});
    Select(*rejected, 700111);
    // The tab's EditorKind is -1, yet the rejected list still opens an editor for the sender's
    // card.
    rejected->EditBeanBtnClick();
    auto *editor = TopFrameAs<TBdoKpokPlannedFrame>();
    ASSERT_NE(editor, nullptr) << "the sender's rejected card opens the planned editor";
    EXPECT_EQ(editor->Bean()->Id, 700111);
}

// ================================================================ the planned lists

TEST_F(KpoLists, ThePlannedListAddsAndEditsCardsInThePlannedEditor)
{
    // Takes the three ways into the planned editor in turn: a new card, an existing one and a
    // copy. Bean()->Id tells them apart, being 0 until the card has been saved.
    StartAsAdmin();
    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    ASSERT_NE(menu, nullptr);
    auto *list = ListOf<TBdoKpoPlannedListFrame>(*menu, S("Planowane"), 0);
    ASSERT_NE(list, nullptr);
    // The only planned card of the sample data; the edit and copy steps below build on it.
    EXPECT_EQ(ShownIds(*list), QList<int>{700101});
    EXPECT_TRUE(list->GetKpoPdfBtn->isHidden());
    EXPECT_EQ(list->CaptionLabel->text(), S("Aktualizacja: -"));
    EXPECT_TRUE(list->RefreshKpoBtn->isHidden());

    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TBdoKpoPlannedFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Bean()->Id, 0);
    EXPECT_EQ(editor->Bean()->status, 1);
    FillValidKpo(*editor);
    editor->SaveBeanBtn->click();
    const int added = editor->Bean()->Id;
    // The messages told so far are printed on failure, since they carry the reason why the save
    // was refused.
    ASSERT_GT(added, 0) << Shown().join('\n').toStdString();
    EXPECT_TRUE(ShownIds(*list).contains(added)) << "the list shows the card planned";
    // Saving leaves the editor open. It is closed so that the next TopFrameAs finds the editor of
    // the other card and not this one.
    editor->CloseBeanBtn->click();

    Select(*list, 700101);
    list->EditBeanBtn->click();
    editor = TopFrameAs<TBdoKpoPlannedFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Bean()->Id, 700101);
    editor->CloseBeanBtn->click();

    // "Powiel": the copy starts planned, without number and dates of its own.
    Select(*list, 700101);
    list->CopyKpoBtn->click();
    editor = TopFrameAs<TBdoKpoPlannedFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Bean()->Id, 0);
    // The mass comes from 700101, which together with the Id of 0 shows a filled but unsaved card.
    EXPECT_DOUBLE_EQ(editor->Bean()->mass, 2.5);
}

TEST_F(KpoLists, ASaveAfterTheConnectionBrokeTakesTheCardBdoPlannedInsteadOfASecondOne)
{
    StartAsAdmin();
    TBdoKpoPlannedListFrame *list = nullptr;
    TBdoKpoPlannedFrame *editor = NewValidPlannedKpo(&list);
    ASSERT_NE(editor, nullptr);
    // Cards and create requests are counted separately: the first shows what BDO holds, the second
    // what the program asked for.
    const qsizetype before = sandbox.KpoCards().size();
    const QString create = S("WasteRegister/WasteTransferCard/v1/Kpo/create/plannedcard");
    const int createsBefore = Sent(create);
    // BDO plans the card, then the connection closes before its answer.
    sandbox.Fault(create, TSandboxFault::LostAfterWrite);
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Shown().value(0),
              S("Połączenie z BDO zostało przerwane po wysłaniu karty KPO - BDO mogło ją zaplanować. Zapisz kartę "
                "ponownie: program sprawdzi wtedy, czy karta jest już w BDO, i nie zaplanuje jej drugi raz."));
    // The two sides now disagree: BDO holds one card more, while the local card has no Id yet. The
    // second save has to settle this.
    EXPECT_EQ(editor->Bean()->Id, 0);
    EXPECT_EQ(sandbox.KpoCards().size(), before + 1);

    editor->SaveBeanBtn->click();
    const int added = editor->Bean()->Id;
    ASSERT_GT(added, 0) << Shown().join('\n').toStdString();
    // The one create request counted is the lost one. The second save sent no other, so it must
    // have found the card that BDO already held.
    EXPECT_EQ(Sent(create), createsBefore + 1);
    EXPECT_EQ(sandbox.KpoCards().size(), before + 1);
    // The saved card carries the bdo_id of a card that really exists in the sandbox.
    EXPECT_FALSE(BdoKpo(editor->Bean()->bdo_id).isEmpty());
    EXPECT_TRUE(ShownIds(*list).contains(added)) << "the list shows the card BDO planned";
}

// After a lost reply the next save links the card BDO planned, but BDO
// refuses the changes made since: the card is stored and linked all the
// same, and the list shows it at once, not after a restart.
TEST_F(KpoLists, ACardLinkedAfterALostReplyIsListedAtOnceThoughItsChangesWereRefused)
{
    StartAsAdmin();
    TBdoKpoPlannedListFrame *list = nullptr;
    TBdoKpoPlannedFrame *editor = NewValidPlannedKpo(&list);
    ASSERT_NE(editor, nullptr);
    sandbox.Fault(S("WasteRegister/WasteTransferCard/v1/Kpo/create/plannedcard"), TSandboxFault::LostAfterWrite);
    editor->SaveBeanBtn->click();
    // The card must still be unsaved here, otherwise the next save would not go through the
    // linking at all.
    ASSERT_EQ(editor->Bean()->Id, 0);

    // Failing the update path, and not the create path, lets the second save find and link the
    // card but makes the sending of its changes fail.
    sandbox.Fault(S("WasteRegister/WasteTransferCard/v1/Kpo/update/plannedcard"), TSandboxFault::Http500);
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(Shown().last().startsWith(S("Karta KPO była już zaplanowana w BDO i została z nią połączona")))
        << Shown().last().toStdString();
    // A positive Id after the refused update shows that the link was stored locally despite the
    // error.
    const int linked = editor->Bean()->Id;
    ASSERT_GT(linked, 0);
    EXPECT_TRUE(ShownIds(*list).contains(linked)) << "the list shows the linked card";
}

// The settings' "OK" leaves a modified card: the question says that "Tak"
// sends it to BDO; "Nie" sends nothing.
TEST_F(KpoLists, LeavingAModifiedCardAsksWhetherToPlanItInBdo)
{
    StartAsAdmin();
    const QString create = S("WasteRegister/WasteTransferCard/v1/Kpo/create/plannedcard");
    const int createsBefore = Sent(create);
    const QString question = S("Zmiany karty KPO nie zostały zapisane. Czy zaplanować kartę w BDO?\n\n„Tak” wysyła "
                               "kartę do BDO, „Nie” zamyka ją bez zapisu, „Anuluj” wraca do karty.");
    // "Nie" goes first because `createsBefore` is taken once, before the loop. The expected counts
    // are then 0 and 1 above it; in the other order the "Nie" round would already find one
    // request.
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrNo ? "Nie" : "Tak");
        ASSERT_NE(NewValidPlannedKpo(), nullptr);
        // Cleared once the editor is open, so the question found below belongs to this round's
        // leaving.
        messages.clear();
        answers = {answer};
        SettingsOk(*form);
        EXPECT_TRUE(Shown().contains(question)) << Shown().join('\n').toStdString();
        EXPECT_EQ(Sent(create), createsBefore + (answer == mrYes ? 1 : 0));
    }
}

TEST_F(KpoLists, PlanningIsRefusedBefore2022AndApprovalOfACardInThePastApprovesNothing)
{
    // This card exists only in the local database, dated two days back, and is there to block the
    // approval.
    InsertKpo(700301, 0, 1, S("c0de0000-0000-4000-8000-000000000301"), DaysFromNow(-2));
    StartAsAdmin();
    // A card planned in BDO for tomorrow beside the one two days old.
    TBdoKpoPtr fresh = NewPlannedKpo(0);
    FillCard(*fresh, 3722, 1.0);
    // Planned through the API so that the sandbox holds the card too and can approve it later.
    ASSERT_TRUE(BdoApiKpoBFInstance().PlanKpoInBdo(fresh).Success);
    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    ASSERT_NE(menu, nullptr);
    auto *list = ListOf<TBdoKpoPlannedListFrame>(*menu, S("Planowane"), 0);
    ASSERT_NE(list, nullptr);

    list->ApproveBtn->click();
    EXPECT_EQ(Shown().value(0), S("Należy zaznaczyć karty KPO do zatwierdzenia"));
    Tick(*list, {700301, fresh->Id});
    list->ApproveBtn->click();
    // One card with a past date stops the whole selection: the fresh card ticked beside it is not
    // approved either.
    EXPECT_EQ(Shown().value(1), S("Nie można zatwierdzać kart z przeszłą datą"));
    EXPECT_EQ(Progress(), nullptr) << "nothing is started";
    EXPECT_EQ(Sent(kKpoPath + S("approve")), 0);

    // Without the old card the other is approved; closing the panel reloads the list.
    Tick(*list, {700301});
    // Ticking 700301 a second time took its mark off, so the fresh card alone is left for
    // approval.
    list->ApproveBtn->click();
    TBaseProgressFrame *progress = Progress();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->LCaption->text(), S("Zatwierdź KPO"));
    // Opening the panel only prepares the work; this click sends the approval.
    progress->SaveBeanBtn->click();
    EXPECT_EQ(BdoStatus(BdoKpo(fresh->bdo_id)), 2);
    progress->CloseBeanBtn->click();
    EXPECT_EQ(ShownIds(*list).contains(fresh->Id), false);
    // The approval has to reach the local row as well as the sandbox.
    EXPECT_EQ(Number(S(R"(SELECT "status" FROM "bdo_kpo" WHERE "id"=%1)").arg(fresh->Id)), 2);

    // A period before 2022 plans nothing.
    TContextComboBox *periods = form->Selectors()->PeriodComboBox;
    periods->Pick(periods->findText(S("2021")));
    // The menu and the list are fetched again after the change of period, in place of the pointers
    // taken under the old one.
    menu = OpenKpoMenu();
    ASSERT_NE(menu, nullptr);
    list = ListOf<TBdoKpoPlannedListFrame>(*menu, S("Planowane"), 0);
    ASSERT_NE(list, nullptr);
    // With every child frame closed first, finding no editor at the end proves that the click
    // opened none.
    form->CloseAllChildFrames();
    list->AddBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("KPO można planować w 2022 roku."));
    EXPECT_EQ(TopFrameAs<TBdoKpoPlannedFrame>(), nullptr);
}

TEST_F(KpoLists, DeletionAsksByCountAndDeletesLocallyWhatBdoNoLongerHolds)
{
    // Cards never sent.
    for (int id = 700302; id <= 700305; ++id)
        InsertKpo(id, 0, 1, QString(), DaysFromNow(1));
    StartAsAdmin();
    // Two cards planned in BDO, one never sent, and 700101, which BDO does not know (404).
    TBdoKpoPtr first = NewPlannedKpo(0);
    FillCard(*first, 3722, 1.0);
    ASSERT_TRUE(BdoApiKpoBFInstance().PlanKpoInBdo(first).Success);
    TBdoKpoPtr second = NewPlannedKpo(0);
    FillCard(*second, 3722, 2.0);
    ASSERT_TRUE(BdoApiKpoBFInstance().PlanKpoInBdo(second).Success);
    TBdoKpoPtr refused = NewPlannedKpo(0);
    FillCard(*refused, 3722, 3.0);
    ASSERT_TRUE(BdoApiKpoBFInstance().PlanKpoInBdo(refused).Success);
    const QString deletes = kKpoPath + S("delete");

    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    ASSERT_NE(menu, nullptr);
    auto *list = ListOf<TBdoKpoPlannedListFrame>(*menu, S("Planowane"), 0);
    ASSERT_NE(list, nullptr);
    // 700101, the four unsent cards and the three planned in BDO make eight.
    ASSERT_EQ(ShownIds(*list).size(), 8);

    // Three cards, answered "Nie": nothing happens.
    Tick(*list, {700101, 700302, first->Id});
    answers = {mrNo};
    list->DeleteBeanBtn->click();
    // The wording follows Polish plural forms: "3 karty" here, "5 kart" and a single "kartę"
    // further on.
    EXPECT_EQ(Shown(), QStringList{S("Czy na pewno usunąć 3 karty?")});
    EXPECT_EQ(ShownIds(*list).size(), 8);
    EXPECT_EQ(Sent(deletes), 0);

    answers = {mrYes};
    // The ticks survive the "Nie", so the same three cards are deleted without being marked again.
    list->DeleteBeanBtn->click();
    EXPECT_EQ(Shown().size(), 2) << "no message after the question: " << Shown().join('\n').toStdString();
    // The requests are for 700101 and `first`. The 404 for 700101 counts as deleted, while 700302
    // has no BDO identifier and so needs no request.
    EXPECT_EQ(Sent(deletes), 2) << "the unsent card is deleted without a request";
    EXPECT_EQ(ShownIds(*list).size(), 5);
    EXPECT_TRUE(BdoKpo(first->bdo_id).isEmpty());
    // Deleting sets the "deleted" flag, so the check counts rows still at 0 and not rows that
    // exist.
    EXPECT_EQ(
        Number(
            S(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "deleted"=0 AND "id" IN (700101, 700302, %1))").arg(first->Id)),
        0);

    // Five cards: a refusal is told and its card kept.
    messages.clear();
    Tick(*list, {700303, 700304, 700305, second->Id, refused->Id});
    TSandboxReply forbidden;
    forbidden.status = 403;
    forbidden.body = "{\"message\":\"Operacja niedozwolona\"}";
    // Three of the five ticked cards were never sent, so only two delete requests go out, and one
    // of them gets this reply.
    sandbox.Script(deletes, forbidden);
    answers = {mrYes};
    list->DeleteBeanBtn->click();
    ASSERT_EQ(Shown().size(), 2) << Shown().join('\n').toStdString();
    EXPECT_EQ(Shown()[0], S("Czy na pewno usunąć 5 kart?"));
    EXPECT_EQ(Shown()[1], S("Wykonano niedozwoloną akcję. Prawdopodobnie karta zmieniła status w BDO.<br>"
                            "Należy pobrać KPO z BDO w celu aktualizacji danych."));
    // Of the five cards left, the three unsent and one planned in BDO are gone.
    EXPECT_EQ(ShownIds(*list).size(), 1) << "the refused card stays";
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "deleted"=0 AND "id" BETWEEN 700302 AND 700305)")), 0);
    // Either card may have met the scripted refusal, depending on the order of deletion, so the
    // query asks only that exactly one of the two is kept.
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "deleted"=0 AND "id" IN (%1, %2))")
                         .arg(second->Id)
                         .arg(refused->Id)),
              1);
}

TEST_F(KpoLists, AnErrorOtherThanRefusalIsToldAndTheCardKept)
{
    StartAsAdmin();
    TBdoKpoPtr card = NewPlannedKpo(0);
    FillCard(*card, 3722, 1.0);
    ASSERT_TRUE(BdoApiKpoBFInstance().PlanKpoInBdo(card).Success);
    TSandboxReply failed;
    failed.status = 500;
    failed.body = "{\"message\":\"Awaria serwera\"}";
    // A 500 and not a 403: the message must be the general one about an unknown error, and the
    // card must stay on both sides.
    sandbox.Script(kKpoPath + S("delete"), failed);
    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    auto *list = ListOf<TBdoKpoPlannedListFrame>(*menu, S("Planowane"), 0);
    ASSERT_NE(list, nullptr);
    Tick(*list, {card->Id});
    answers = {mrYes};
    list->DeleteBeanBtn->click();
    ASSERT_EQ(Shown().size(), 2) << Shown().join('\n').toStdString();
    EXPECT_EQ(Shown()[0], S("Czy na pewno usunąć kartę?"));
    EXPECT_TRUE(Shown()[1].startsWith(S("Wystąpił nieznany błąd: "))) << Shown()[1].toStdString();
    EXPECT_TRUE(ShownIds(*list).contains(card->Id));
    // Status 1 in the sandbox means the card is still planned there, just as the list still shows
    // it.
    EXPECT_EQ(BdoStatus(BdoKpo(card->bdo_id)), 1);
}

// Each confirmation fails because the sandbox knows none of the cards. Twelve cards are one more
// than the limit, so stopping at the limit can be told from running out of cards.
TEST_F(KpoLists, TransportConfirmationGoesOnAfterFailuresUntilTheEleventh)
{
    // The carrier's twelve received cards, none of which BDO knows.
    for (int i = 0; i < 12; ++i)
        InsertKpo(700400 + i, 1, 7, S("c0de0000-0000-4000-8000-0000000004%1").arg(i, 2, 10, QLatin1Char('0')),
                  DaysFromNow(-1), 1.0, S("KPO/1/%1").arg(i));
    StartAsAdmin();
    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    auto *list = ListOf<TBdoKpoAcceptedListFrame>(*menu, S("Zrealizowane przejęcie"), 1);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->ConfirmTransportBtn->isHidden());
    EXPECT_EQ(ShownIds(*list).size(), 12);
    QList<int> all;
    for (int i = 0; i < 12; ++i)
        all << 700400 + i;
    Tick(*list, all);
    answers = {mrYes};
    list->ConfirmTransportBtn->click();
    EXPECT_EQ(Shown().value(0), S("Potwierdzić transport dla zaznaczonych KPO?"));
    TBaseProgressFrame *progress = Progress();
    ASSERT_NE(progress, nullptr);
    progress->SaveBeanBtn->click();
    // Ten failures are tolerated and the eleventh ends the task, so the twelfth card is never
    // sent.
    EXPECT_EQ(Sent(kKpoPath + S("status/transportconfirmation")), 11);
    const QStringList log = progress->LogLines();
    EXPECT_EQ(log.last(), S("Zadanie zostało przerwane"));
}

// ================================================================ the common list

TEST_F(KpoLists, TickedCardsAreDownloadedAsPdfAndTheListIsExported)
{
    StartAsAdmin();
    // The rejected card has to be there before the menu opens, as the list is expected to show it
    // at once.
    const TBdoKpoPtr rejected = RejectedKpo();
    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    auto *list = ListOf<TBdoKpoRejectedListFrame>(*menu, S("Odrzucone"), 0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ShownIds(*list).contains(rejected->Id));
    // Triggered three times in all: with nothing ticked, with the folder choice cancelled, and
    // with a folder chosen.
    list->GetKpoMenu->trigger();
    EXPECT_EQ(Shown().value(0), S("Należy zaznaczyć KPO do pobrania"));
    Tick(*list, {rejected->Id});
    // Cancelled folder: nothing is asked of BDO.
    list->GetKpoMenu->trigger();
    EXPECT_EQ(folderTitles, QStringList{S("Wybierz katalog na pliki PDF")});
    EXPECT_EQ(Progress(), nullptr);
    // Until now `chosenFolder` was left unset, which is how the cancelled choice came about. The
    // folder is also created, since files are going to be written into it.
    chosenFolder = folder.Path(S("pdf"));
    QDir().mkpath(chosenFolder);
    list->GetKpoMenu->trigger();
    TBaseProgressFrame *progress = Progress();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->LCaption->text(), S("Pobierz KPO"));
    progress->SaveBeanBtn->click();
    EXPECT_EQ(progress->LogLines().last(), S("Zadanie zostało zakończone"))
        << progress->LogLines().join('\n').toStdString();
    // One ticked card gives one file.
    EXPECT_EQ(QDir(chosenFolder).entryList(QDir::Files).size(), 1);
    progress->CloseBeanBtn->click();

    // The grid as it shows the cards, without the selection column.
    const auto chooser = BdoListFileChooser();
    const QString file = folder.Path(S("lista.xlsx"));
    // BdoListFileChooser() gives access to a replaceable function, so assigning to it answers the
    // file dialog. The lambda refers to locals of the test, so the saved chooser must be put back
    // before they go out of scope.
    BdoListFileChooser() = [&](const QString &name) {
        EXPECT_EQ(name, S("lista_kpo.xlsx"));
        return file;
    };
    list->ExcellExportBtn->click();
    BdoListFileChooser() = chooser;
    EXPECT_EQ(toasts.last(), S("Eksport zakończony powodzeniem"));
    EXPECT_GT(QFileInfo(file).size(), 0);
}

TEST_F(KpoLists, TheSumRowFollowsFilterAndSort)
{
    // These three cards add 1.25 + 2.5 + 4.0 = 7.75 Mg to columns 10 and 11, giving 13.25 and
    // 13.15 together with the sample card.
    InsertKpo(700501, 0, 4, S("c0de0000-0000-4000-8000-000000000501"), DaysFromNow(-3), 1.25, S("KPO/A"));
    InsertKpo(700502, 0, 4, S("c0de0000-0000-4000-8000-000000000502"), DaysFromNow(-2), 2.5, S("KPO/B"));
    InsertKpo(700503, 0, 4, S("c0de0000-0000-4000-8000-000000000503"), DaysFromNow(-1), 4.0, S("KPO/C"));
    StartAsAdmin();
    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    auto *list = ListOf<TBdoKpoTransportedListFrame>(*menu, S("Potwierdzony transport"), 0);
    ASSERT_NE(list, nullptr);
    TBeanGridModel &model = *list->BeanGrid->Model;
    ASSERT_TRUE(model.HasSumRow());
    // With the samples' 5,5 Mg (5,4 Mg confirmed).
    EXPECT_EQ(model.SumText(10), FormatGridNumber(13.25, 4));
    EXPECT_EQ(model.SumText(11), FormatGridNumber(13.15, 4));
    // A click on the header sorts by mass. The sum row must not be sorted in among the cards, so
    // the sums and the count of four are checked again.
    list->BeanGridHeaderClickCell(10);
    EXPECT_EQ(model.SumText(10), FormatGridNumber(13.25, 4)) << "sorting keeps the sum under the cards";
    EXPECT_EQ(model.ShownCount(), 4);
    // The sample card holds 5.5 Mg, more than the 4.0 of the heaviest inserted one.
    EXPECT_EQ(model.ShownId(0), 700134) << "the largest mass first";
    // The text is put into the filter field and then applied in a separate call.
    list->BeanGrid->SetFilterText(5, S("KPO/B"));
    list->ApplyFilter(5, S("KPO/B"));
    EXPECT_EQ(model.ShownCount(), 1);
    // The sum covers only the cards shown: 2.5 of the former 13.25.
    EXPECT_EQ(model.SumText(10), FormatGridNumber(2.5, 4));
}

// The parameter is the number of cards in the current year and whether the menu should then start
// on the current month.
class KpoMonth : public BdoCardMenuTest, public testing::WithParamInterface<std::pair<int, bool>>
{
};

TEST_P(KpoMonth, TheMenuStartsOnTheCurrentMonthAbove5000Cards)
{
    const auto [count, currentMonth] = GetParam();
    const int year = QDate::currentDate().year();
    // Counts the cards the sample data already has for the year, so that the insert can fill up to
    // exactly `count`.
    const int held = int(Number(S(R"(SELECT COUNT(*) FROM "bdo_kpo" "k" JOIN "period" "p" ON "p"."id"="k"."period_id" )"
                                  R"(WHERE "k"."department_id"=199999 AND "k"."deleted"=0 AND "p"."period_name"='%1')")
                                    .arg(year)));
    // "n" yields 0 to 99, and joining it with itself numbers the rows 0 to 9999 as a * 100 + b,
    // cut at the number still missing. One recursion could not count that far, as Firebird limits
    // its depth to 1024.
    Execute({S(R"(INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "status", )"
               R"("version", "mass", "planned_date", "commited", "deleted") )"
               R"(WITH RECURSIVE "n" AS (SELECT 0 AS "i" FROM RDB$DATABASE UNION ALL SELECT "i" + 1 FROM "n" )"
               R"(WHERE "i" < 99) SELECT 800000 + "a"."i" * 100 + "b"."i", 199998, 199999, "p"."id", 0, 3, 2, 1, )"
               R"('%1-01-10 10:00:00', 0, 0 FROM "n" "a" CROSS JOIN "n" "b" CROSS JOIN "period" "p" )"
               R"(WHERE "p"."period_name"='%1' AND "a"."i" * 100 + "b"."i" < %2)")
                 .arg(year)
                 .arg(count - held)});
    StartAsAdmin();
    // Confirms the total with the program's own count before the menu opens, as a total off by one
    // would fall on the wrong side of the limit.
    ASSERT_EQ(ServiceInstance<TBdoKpoBF>()->CountKpo(199999, WorkingContext().CurrentPeriod->Id), count);
    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    ASSERT_NE(menu, nullptr);
    // The combo box and the list's Month use the same numbers: 1 to 12 for the months, 0 when the
    // menu does not start on the current one.
    const int month = currentMonth ? QDate::currentDate().month() : 0;
    EXPECT_EQ(menu->FMonth->currentIndex(), month);
    // The lists read that month.
    auto *list = ListOf<TBdoKpoWithdrownListFrame>(*menu, S("Wycofane"), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Month, month);
}

// The two values on either side of the limit: 5000 cards still open without a month, 5001 start on
// the current one.
INSTANTIATE_TEST_SUITE_P(Cards, KpoMonth, testing::Values(std::pair{5000, false}, std::pair{5001, true}));

TEST_F(KpoLists, TheMonthlyExportOverAFileThatCannotBeWrittenKeepsIt)
{
    InsertKpo(700601, 0, 4, S("c0de0000-0000-4000-8000-000000000601"), DaysFromNow(-1), 2.0, S("KPO/M"));
    StartAsAdmin();
    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    auto *list = ListOf<TBdoKpoTransportedListFrame>(*menu, S("Potwierdzony transport"), 0);
    ASSERT_NE(list, nullptr);
    const QString file = folder.Path() + S("/miesiecznie.xlsx");
    {
        // The inner block closes the file, so its text is on disk before the permissions change.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stary plik");
    }
    // Read-only, so that the export fails on writing although the user agreed to overwrite.
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    const auto chooser = BdoListFileChooser();
    BdoListFileChooser() = [&](const QString &) { return file; };
    answers = {mrYes};
    list->ExportMonthBtn->click();
    EXPECT_EQ(Shown().value(0), S("Plik <sel>") + file + S("</sel> już istnieje, nadpisać?"));
    EXPECT_EQ(Shown().value(1),
              S("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie zostały zapisane."));
    // Made writable again for the second export; the content is read first to show that the failed
    // one left it alone.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("stary plik"));

    // Over a writable file the sheet is written.
    answers = {mrYes};
    // Cleared so that the question is again at position 0 and the result at position 1.
    messages.clear();
    list->ExportMonthBtn->click();
    EXPECT_EQ(Shown().value(1), S("Plik został zapisany."));
    // The replacement refers to the local `file`, so the former chooser is put back before the
    // test ends.
    BdoListFileChooser() = chooser;
}

} // namespace
