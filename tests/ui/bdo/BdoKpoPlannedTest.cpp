/*
 * Plans, approves, confirms, revises and withdraws waste transfer cards through the editor's
 * widgets and compares the sandbox that plays BDO, the program's own database and what the editor
 * shows. A typical test starts the program, opens a card with NewCard, fills it with FillValidKpo,
 * changes something and presses a button. The fixture gathers what the program did: messages,
 * toasts, requests the sandbox received, and the counters listSaves and listDrops. These run on
 * through a test, so messages or toasts are cleared before a step that is to be looked at alone.
 * SQL changes go in before the program starts, while sandbox faults and prepared answers are set
 * ahead of the action they are meant for.
 */
#include "BdoCardMenuFixture.h"

#include "BdoKpoPlannedUnit.h"
#include "BdoKpoReviseUnit.h"
#include "BdoKpoWithdrawnUnit.h"
#include "DepartmentListUnit.h"
#include "DialogCodes.h"
#include "MainPeriphery.h"
#include "TutorialPanel.h"
#include "UserClicks.h"
#include "UserInput.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Statuses are plain numbers, the same in the database row, the bean and the sandbox's card: 1
// planned, 2 approved, 3 withdrawn, 5 confirmed, 6 rejected. The tests compare them across all
// three places, so a change of the numbering would have to be made in each.
class KpoPlanned : public BdoCardMenuTest
{
protected:
    // The parties the rules refuse: an own department and a contractor's
    // place not linked with BDO, a contractor not linked whose one place is.
    void SetUp() override
    {
        // The base fixture goes first, since the added rows hang on its firm 199998 and contractor
        // 300011. In "bdo_synchronized" 0 means not linked and -1 linked: the department gets 0,
        // the contractor's place gets -1, so that the contractor itself is what the rules find
        // unlinked.
        BdoCardMenuTest::SetUp();
        Execute({S(R"(INSERT INTO "department" ("id", "company_id", "name", "longname", "default", "deleted", )"
                   R"("bdo_synchronized") VALUES (700020, 199998, 'Punkt Luboń', 'Punkt zbiórki w Luboniu', 0, 0, 0))"),
                 S(R"(INSERT INTO "contrah_dep" ("id", "contrahent_id", "name", "longname", "city", "deleted", )"
                   R"("bdo_synchronized", "bdo_id") VALUES (700021, 300011, 'Suchy Las', 'Zakład w Suchym Lesie', )"
                   R"('Suchy Las', 0, -1, 'e0000000-0000-4000-8000-000000000001'))")});
    }

    // "Dodaj" of the sender's planned list.
    TBdoKpoPlannedFrame *NewCard()
    {
        // Frames left open by an earlier card are closed first, so a loop can call this again and
        // again within one test. A missing menu or list gives null instead of a crash, and the
        // callers assert on the result before they use it.
        form->CloseAllChildFrames();
        TBdoKpoMenuFrame *menu = OpenKpoMenu();
        auto *list = menu ? ListOf<TBdoKpoPlannedListFrame>(*menu, S("Planowane"), 0) : nullptr;
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        return TopFrameAs<TBdoKpoPlannedFrame>();
    }
    // Counts the rows without a filter on status or deletion, so it suits a comparison of before
    // and after: an equal count means no card was stored in between.
    qint64 Cards() { return Number(S(R"(SELECT COUNT(*) FROM "bdo_kpo")")); }
    // isHidden() looks at the widget's own flag, while isVisible() also needs all its parents on
    // screen. A button on a page that is not in front therefore still counts as shown here.
    static bool Shows(const QWidget *widget) { return !widget->isHidden(); }
    // The status menu's items offered.
    static QStringList StatusItems(const TBdoPlannedCardFrame &editor)
    {
        QStringList items;
        // The order of this array is the order of the result, so an expected list has to name
        // approval first, then approval with confirmation, confirmation, withdrawal and revision,
        // whatever the order in the menu itself.
        for (QAction *item : {editor.ApproveKpoMenu, editor.AproveConfirmKpoMenu, editor.ConfirmKpoMenu,
                              editor.WithdrawnKpoMenu, editor.ReviseKpoMenu})
            if (item->isVisible())
                items << item->text();
        return items;
    }
};

// ================================================================ the life of a card

TEST_F(KpoPlanned, ACardIsPlannedApprovedConfirmedRevisedAndWithdrawnWithTheEditorFollowingBdo)
{
    // The card goes through the statuses 1, 2, 5, 6, 5 and 3. The steps build on one another: the
    // same BDO id is followed throughout, and the menu items offered after a step are the ones the
    // next step may trigger.
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FCaption->text(), S("nie został nadany"));
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zaplanuj w BDO"));
    EXPECT_EQ(StatusItems(*editor), (QStringList{S("Zatwierdź"), S("Zatwierdź i wygeneruj potwierdzenie")}));
    EXPECT_FALSE(Shows(editor->GetDocumentsBtn));
    EXPECT_FALSE(editor->KpoPager->isTabVisible(4)) << "no waste parts from 2022";

    FillValidKpo(*editor);
    editor->SaveBeanBtn->click();
    // The bean is taken after the save, when it holds the row's id and BDO's id. The id serves the
    // SQL checks below, and kpoId asks the sandbox for its own copy of the card.
    const TBdoKpoPtr card = editor->Bean();
    ASSERT_GT(card->Id, 0) << Shown().join('\n').toStdString();
    const QString kpoId = card->bdo_id;
    QJsonObject bdo = BdoKpo(kpoId);
    EXPECT_EQ(BdoStatus(bdo), 1);
    EXPECT_EQ(bdo.value(S("receiverEupId")).toString(), BdoCardRows::MpoEup);
    EXPECT_EQ(bdo.value(S("carrierCompanyId")).toString(), BdoCardRows::CompanyId);
    EXPECT_EQ(bdo.value(S("vehicleRegNumber")).toString(), S("PO 7788M"));
    EXPECT_DOUBLE_EQ(bdo.value(S("wasteMass")).toDouble(), 2.5);
    EXPECT_EQ(toasts, QStringList{S("Dane zostały zapisane")});
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zapisz w BDO"));
    EXPECT_EQ(Number(S(R"(SELECT "status" FROM "bdo_kpo" WHERE "id"=%1)").arg(card->Id)), 1);
    EXPECT_FALSE(editor->HasChanges()) << "the editor shows what was stored";

    editor->ApproveKpoMenu->trigger();
    bdo = BdoKpo(kpoId);
    EXPECT_EQ(BdoStatus(bdo), 2);
    EXPECT_EQ(toasts.last(), S("Karta została zatwierdzona"));
    // The caption said that no number was given while the card was just planned. Approval is where
    // BDO's card number appears, and the caption has to be the very text the sandbox holds.
    EXPECT_EQ(editor->FCaption->text(), bdo.value(S("cardNumber")).toString());
    EXPECT_EQ(Number(S(R"(SELECT "status" FROM "bdo_kpo" WHERE "id"=%1)").arg(card->Id)), 2);
    EXPECT_EQ(StatusItems(*editor), (QStringList{S("Wygeneruj potwierdzenie"), S("Wycofaj")}));
    EXPECT_TRUE(Shows(editor->GetDocumentsBtn));
    EXPECT_FALSE(editor->GetConfirmationPdf->isVisible());
    EXPECT_FALSE(editor->ReceiverGB->isEnabled()) << "the receiver is fixed once approved";
    EXPECT_TRUE(editor->WastecodeGB->isEnabled());
    EXPECT_TRUE(editor->SaveBeanBtn->isEnabled());
    // The double click is built by hand and delivered with sendEvent, which returns after the
    // caption has handled it. The clipboard and the toast can thus be checked on the next lines
    // without running the event loop.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    QCoreApplication::sendEvent(editor->FCaption, &doubleClick);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), editor->FCaption->text());
    EXPECT_EQ(toasts.last(), S("Skopiowano do schowka"));

    editor->ConfirmKpoMenu->trigger();
    EXPECT_EQ(BdoStatus(BdoKpo(kpoId)), 5);
    EXPECT_EQ(toasts.last(), S("Potwierdzenie zostało wygenerowane"));
    EXPECT_EQ(StatusItems(*editor), QStringList{S("Wycofaj")});
    EXPECT_TRUE(editor->GetConfirmationPdf->isVisible());
    EXPECT_FALSE(editor->SaveBeanBtn->isEnabled());
    EXPECT_FALSE(editor->WastecodeGB->isEnabled());

    // MPO refuses the waste in BDO; the list's synchronisation brings the card in.
    TBdoRestKpo rest;
    // Rejecting is the receiver's act, so the call goes out with MPO's token and not with the
    // sender's. The assert matters: without a rejection in the sandbox the refresh below would
    // bring back a confirmed card and the rest of the test would fail for the wrong reason.
    ASSERT_EQ(rest.RejectCard(kpoId, S("Masa niezgodna z ważeniem"), MpoToken()).Status, bsDone);
    BdoApiKpoBFInstance().RefreshKpoFromBdo(StoredKpo(card->Id), 6);
    // This object plays the part of the card held by the list. It is kept in a variable so that
    // the test can see, after the revision, that the new status reached the list's card as well as
    // the editor's.
    const TBdoKpoPtr rejected = StoredKpo(card->Id);
    editor = OpenWithCard<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, rejected);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(StatusItems(*editor), QStringList{S("Skoryguj")});
    EXPECT_TRUE(editor->KpoPager->isTabVisible(3));
    EXPECT_FALSE(editor->KpoPager->isTabVisible(2));
    EXPECT_EQ(editor->FRejectionComment->text(), S("Masa niezgodna z ważeniem"));

    editor->ReviseKpoMenu->trigger();
    auto *revise = TopFrameAs<TBdoKpoReviseFrame>();
    ASSERT_NE(revise, nullptr);
    EXPECT_EQ(MemoEditText(revise->FComment), S("Masa niezgodna z ważeniem"));
    EXPECT_EQ(revise->SaveBeanBtn->text(), S("Koryguj"));
    // The save button's style tells whether there is something to save: 1 on a panel just opened,
    // although the comment is already filled in from the rejection, and 2 once the mass is typed.
    EXPECT_EQ(revise->SaveButtonStyle(), 1);
    TypeNumber(revise->FMass, S("2,4"));
    EXPECT_EQ(revise->SaveButtonStyle(), 2);
    revise->SaveBeanBtn->click();
    bdo = BdoKpo(kpoId);
    EXPECT_EQ(BdoStatus(bdo), 5);
    // The corrected mass goes into a field of its own in BDO's card, so 2,4 is looked for in
    // "revisedWasteMass" and not in the "wasteMass" that was sent with the plan.
    EXPECT_DOUBLE_EQ(bdo.value(S("revisedWasteMass")).toDouble(), 2.4);
    EXPECT_EQ(toasts.last(), S("Karta została skorygowana"));
    EXPECT_EQ(TopFrameAs<TBdoKpoPlannedFrame>(), editor) << "the revision panel closed";
    EXPECT_EQ(editor->Bean()->status, 5);
    EXPECT_EQ(rejected->status, 5) << "the list's card follows";
    EXPECT_EQ(listDrops, 1) << "the card left the list of rejected cards";
    EXPECT_FALSE(editor->KpoPager->isTabVisible(3));
    EXPECT_EQ(StatusItems(*editor), QStringList{S("Wycofaj")});

    editor->WithdrawnKpoMenu->trigger();
    auto *withdraw = TopFrameAs<TBdoKpoWithdrawnFrame>();
    ASSERT_NE(withdraw, nullptr);
    EXPECT_EQ(withdraw->SaveBeanBtn->text(), S("Wycofaj"));
    withdraw->FComment->setFocus();
    TypeText(withdraw->FComment, S("Zmiana terminu odbioru"));
    EXPECT_EQ(withdraw->SaveButtonStyle(), 2);
    withdraw->SaveBeanBtn->click();
    bdo = BdoKpo(kpoId);
    EXPECT_EQ(BdoStatus(bdo), 3);
    EXPECT_EQ(bdo.value(S("remarks")).toString(), S("Zmiana terminu odbioru"));
    EXPECT_EQ(toasts.last(), S("Karta została wycofana"));
    EXPECT_EQ(Number(S(R"(SELECT "status" FROM "bdo_kpo" WHERE "id"=%1)").arg(card->Id)), 3);
    EXPECT_FALSE(Shows(editor->ChangeStatusBtn)) << "a withdrawn card has no status to change";
    EXPECT_TRUE(editor->KpoPager->isTabVisible(2));
    EXPECT_EQ(editor->FWithdrawnComment->text(), S("Zmiana terminu odbioru"));
    // A dash stands in the label while there is no date, so anything else shows that the
    // withdrawal's date was filled in. The exact time is left out of the check because it depends
    // on the clock.
    EXPECT_NE(editor->FWithdrawnDate->text(), S("-"));
    EXPECT_FALSE(editor->SaveBeanBtn->isEnabled());
}

// One menu item on an unsaved card has to save, approve and confirm in this order. The test never
// presses the save button, so an id above 0 proves that the action did the planning itself, and
// status 5 that it went on to the confirmation.
TEST_F(KpoPlanned, ANewCardIsPlannedApprovedAndConfirmedInOneGo)
{
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    editor->AproveConfirmKpoMenu->trigger();
    const TBdoKpoPtr card = editor->Bean();
    ASSERT_GT(card->Id, 0) << Shown().join('\n').toStdString();
    EXPECT_EQ(BdoStatus(BdoKpo(card->bdo_id)), 5);
    EXPECT_EQ(card->status, 5);
    EXPECT_EQ(toasts, QStringList{S("Potwierdzenie zostało wygenerowane")}) << "the plan's save is a silent one";
}

TEST_F(KpoPlanned, ServiceWasteAndItsProcessGoToBdoWithTheCard)
{
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    Look(editor->FSearchMethod, S("R3"));
    EXPECT_FALSE(editor->ClearMethod->isHidden());
    EXPECT_FALSE(editor->FCommune->isEnabled()) << "the place is asked only for service waste";
    editor->FServiceProduced->click();
    EXPECT_TRUE(editor->FCommune->isEnabled());
    // Items are matched by their beginning and without regard to case, so the caller need not know
    // the rest of the text, such as the kind of commune in brackets; the first match wins. With no
    // match the failure is recorded but the test runs on, and the checks on the request then fail
    // too.
    const auto choose = [](QComboBox *combo, const QString &text) {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
                ChooseInCombo(combo, combo->itemText(i));
                return;
            }
        ADD_FAILURE() << text.toStdString();
    };
    // Chosen from the widest area to the narrowest. The last choice decides what is sent and
    // stored: TERYT code 3064011 in the request, and id 2860 in the database.
    choose(editor->FVoivodship, S("wielkopolskie"));
    choose(editor->FPoviat, S("Poznań"));
    choose(editor->FCommune, S("Poznań"));
    editor->FServiceComment->setFocus();
    TypeText(editor->FServiceComment, S("Serwis klimatyzacji u klienta"));
    editor->SaveBeanBtn->click();
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0) << Shown().join('\n').toStdString();
    // The recorded request is read instead of the sandbox's card, so the check covers exactly what
    // the program sent. The process has two ids: BDO's own goes into the request, while the
    // database row keeps the catalogue's 4103.
    const QJsonObject sent = sandbox.Requests(kKpoPath + S("create/plannedcard")).first().Json();
    EXPECT_TRUE(sent.value(S("isWasteGenerating")).toBool());
    EXPECT_EQ(sent.value(S("wasteGeneratedTerytPk")).toString(), S("3064011"));
    EXPECT_EQ(sent.value(S("wasteGeneratingAdditionalInfo")).toString(), S("Serwis klimatyzacji u klienta"));
    EXPECT_EQ(sent.value(S("wasteProcessId")).toInt(), TBdoSandbox::WasteProcessId(S("R3"))) << "BDO's id of R3";
    // Three columns are joined into one text so that a single comparison covers them. The flag is
    // stored as -1 for true, which gives "-1|2860|4103". A NULL in one of them would make the
    // whole text NULL and the comparison fail.
    EXPECT_EQ(Text(S(R"(SELECT "service_produced" || '|' || "commune_id" || '|' || "recycling_method_id" )"
                     R"(FROM "bdo_kpo" WHERE "id"=%1)")
                       .arg(id)),
              S("-1|2860|4103"));
    EXPECT_FALSE(editor->HasChanges());
    // Taking the process away is a change like another: the button hides itself, as there is
    // nothing left to clear, and the editor that matched the stored card a moment ago has
    // something to save again.
    editor->ClearMethod->click();
    EXPECT_TRUE(editor->ClearMethod->isHidden());
    EXPECT_TRUE(editor->HasChanges());
}

// A refreshed card keeps its process where BDO names it by an id the
// catalogue does not hold; a card BDO holds without a process loses it.
TEST_F(KpoPlanned, ARefreshedCardKeepsItsProcessWhereBdosIdIsUnknown)
{
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    Look(editor->FSearchMethod, S("R3"));
    editor->SaveBeanBtn->click();
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0) << Shown().join('\n').toStdString();
    const QString bdoId = StoredKpo(id)->bdo_id;
    // This holds the query's text, not its result: Number() runs it anew after each refresh.
    // COALESCE gives 0 for a card without a process, which is the value the last case expects.
    const QString process = S(R"(SELECT COALESCE("recycling_method_id", 0) FROM "bdo_kpo" WHERE "id"=%1)").arg(id);
    ASSERT_EQ(Number(process), 4103);

    // The unknown id is tried as a number and as text, since both forms must leave 4103 in place.
    // The null case has to stay last: it empties the process, and a case after it that expects
    // 4103 would then fail.
    const struct
    {
        QJsonValue processId;
        int kept;
    } cases[] = {{999999, 4103}, {S("999998"), 4103}, {QJsonValue::Null, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.processId.toVariant().toString().toStdString());
        // The card is altered in the sandbox, as if BDO had changed it behind the program's back.
        // The refresh then reads it through the program's ordinary path, with the card loaded anew
        // from the database for each case.
        ASSERT_TRUE(sandbox.ChangeKpoCard(bdoId, {{S("wasteProcessId"), c.processId}}));
        ASSERT_TRUE(BdoApiKpoBFInstance().RefreshKpoFromBdo(StoredKpo(id), 1));
        EXPECT_EQ(Number(process), c.kept);
    }
}

TEST_F(KpoPlanned, ACopyOfACardIsANewPlannedCardThatTellsItsListNothing)
{
    StartAsAdmin();
    // The withdrawn sample card to MPO's "Baza Gajowa", 1,25 Mg of 15 01 01.
    TBdoKpoPlannedFrame *editor = OpenKpoCopy(StoredKpo(700102), 0);
    ASSERT_NE(editor, nullptr);
    // The pointer is taken before the save and used after it. The editor fills in this same bean,
    // so copy->Id goes from 0 to the new row's id without asking the editor again.
    const TBdoKpoPtr copy = editor->Bean();
    EXPECT_EQ(copy->Id, 0);
    EXPECT_TRUE(copy->number.text().isEmpty());
    EXPECT_EQ(copy->status, 1);
    EXPECT_FALSE(copy->transport_date.isValid());
    EXPECT_EQ(editor->ListStatus, 3) << "the list of withdrawn cards";
    EXPECT_EQ(editor->FCaption->text(), S("nie został nadany"));
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zaplanuj w BDO"));
    EXPECT_DOUBLE_EQ(editor->FMass->value(), 1.25);
    EXPECT_TRUE(editor->FWastecodeL->text().startsWith(S("15 01 01")));
    EXPECT_EQ(editor->FReceiverMpd->text(), S("Baza sprzętu i sortownia przy ul. Gajowej"));
    EXPECT_EQ(editor->FOwnCarNumber->currentText(), S("PO 7788M"));
    // The clock runs on between the opening of the editor and this check, so the planned time is
    // allowed to lie up to two minutes back. A date carried over from the source card would fall
    // outside that.
    EXPECT_GE(editor->PlannedDateTime(), QDateTime::currentDateTime().addSecs(-120)) << "dated now";

    editor->SaveBeanBtn->click();
    ASSERT_GT(copy->Id, 0) << Shown().join('\n').toStdString();
    EXPECT_NE(copy->Id, 700102);
    EXPECT_EQ(BdoStatus(BdoKpo(copy->bdo_id)), 1);
    EXPECT_EQ(Number(S(R"(SELECT "status" FROM "bdo_kpo" WHERE "id"=700102)")), 3) << "the source stays";
}

// ================================================================ the input rules

TEST_F(KpoPlanned, TheFirstBrokenRuleIsShownAndNothingIsSent)
{
    // Each case starts from a valid card, breaks it with "change" and names the message the save
    // must end with. The first case breaks two rules at once, the code and the date, and expects
    // the message about the code: the order of the checks is part of what is tested.
    struct TCase
    {
        const char *name;
        std::function<void(TBdoKpoPlannedFrame &)> change;
        const char *message;
    };
    const QDate today = QDate::currentDate();
    const std::vector<TCase> cases = {
        {"no waste code, and a past date",
         [&](TBdoKpoPlannedFrame &e) {
             e.SetWasteCode(nullptr);
             e.FPlannedDate->setDate(today.addDays(-2));
         },
         "Należy wybrać kod odpadu"},
        {"ex without its kind", [](TBdoKpoPlannedFrame &e) { e.FIsEx->click(); }, "Należy wprowadzić rodzaj kodu ex"},
        {"a negative mass", [](TBdoKpoPlannedFrame &e) { TypeNumber(e.FMass, S("-3")); },
         "Wartości „-3” nie można tu wpisać: najmniejsza dopuszczalna wartość to 0,0000."},
        {"no mass", [](TBdoKpoPlannedFrame &e) { TypeNumber(e.FMass, S("0")); }, "Należy podać masę"},
        {"two days back", [&](TBdoKpoPlannedFrame &e) { e.FPlannedDate->setDate(today.addDays(-2)); },
         "Wprowadzono przeszłą datę"},
        {"own firm without a department", [](TBdoKpoPlannedFrame &e) { ClickRadio(e.FReceiverType, 1); },
         "Należy wybrać oddział firmy"},
        {"a contractor without a place",
         [this](TBdoKpoPlannedFrame &e) {
             // Choosing this contractor already shows a message of its own. It has to be checked
             // here, inside the change, because the loop clears the messages before it presses the
             // save button.
             messages.clear();
             Look(e.FSearchContrahentReceiver, S("TRANS-POL"));
             EXPECT_EQ(Shown(), QStringList{S("Wybrany kontrahent nie posiada MPD.<br>Należy przejść do synchronizacji "
                                              "kontrahenta i pobrać listę MPD.")});
         },
         "Należy wybrać kontrahenta i oddział"},
        {"an outside carrier not chosen", [](TBdoKpoPlannedFrame &e) { ClickRadio(e.FTransportType, 2); },
         "Należy wybrać firmę transportową"},
        {"own firm carried by the receiver",
         [](TBdoKpoPlannedFrame &e) {
             // A card copied from one with these kinds: the editor shows them as they are.
             TBdoKpoPtr card = NewPlannedKpo(0);
             card->receiver_type = 1;
             card->transport_type = 1;
             e.ShowBean(card);
             // ShowBean has put another card into the editor, so what FillValidKpo entered is
             // gone. Code, mass, department and vehicle are entered again; otherwise a missing one
             // could be reported in place of the rule about the transport.
             Look(e.FSearchWastecode, S("150101"));
             TypeNumber(e.FMass, S("1"));
             Look(e.FSearchDestinationDepartment, S("Sortownia Swarzędz"));
             e.FContrahentCarNumber->setEditText(S("PO 1234A"));
         },
         "Dla transportu między oddziałami należy wybrać transport własny lub zewnętrzny"},
        {"own department not in BDO",
         [](TBdoKpoPlannedFrame &e) {
             ClickRadio(e.FReceiverType, 1);
             Look(e.FSearchDestinationDepartment, S("Punkt Luboń"));
         },
         "Wybrany oddział nie jest zsynchronizowany z BDO"},
        {"contractor not in BDO", [](TBdoKpoPlannedFrame &e) { Look(e.FSearchContrahentReceiver, S("EKO-SORT")); },
         "Wybrany kontrahent nie jest zsynchronizowany z BDO"},
        {"contractor's place not in BDO",
         [](TBdoKpoPlannedFrame &e) { Look(e.FSearchReceiverMpd, S("ZZO Suchy Las")); },
         "Wybrany oddział kontrahenta nie jest zsynchronizowany z BDO"},
        {"carrier not in BDO",
         [](TBdoKpoPlannedFrame &e) {
             ClickRadio(e.FTransportType, 2);
             Look(e.FSearchTransport, S("TRANS-POL"));
             // The vehicle number is given so that its absence cannot take the place of the
             // message about the carrier.
             e.FForeignCarNumber->setEditText(S("PO 4521K"));
         },
         "Firma transportowa nie jest zsynchronizowana z BDO"},
        {"no vehicle number", [](TBdoKpoPlannedFrame &e) { e.FOwnCarNumber->setEditText(S("   ")); },
         "Należy wprowadzić numer rejestracyjny"},
        {"service waste without its commune", [](TBdoKpoPlannedFrame &e) { e.FServiceProduced->click(); },
         "Należy wybrać gminę, w której wytworzono odpady"},
    };
    StartAsAdmin();
    const qint64 before = Cards();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TBdoKpoPlannedFrame *editor = NewCard();
        ASSERT_NE(editor, nullptr);
        FillValidKpo(*editor);
        c.change(*editor);
        messages.clear();
        editor->SaveBeanBtn->click();
        // Compares the last message shown. value() gives an empty string for an index out of
        // range, so a save that shows nothing asks for index -1 and fails the comparison instead
        // of ending the run.
        EXPECT_EQ(Shown().value(Shown().size() - 1), S(c.message));
        EXPECT_EQ(editor->Bean()->Id, 0);
        EXPECT_NE(editor->ErrorControl(), nullptr) << "the field is marked";
    }
    // Counted after the loop, these checks cover all the cases together: not one of the refused
    // saves may have reached BDO, added a row or announced a success.
    EXPECT_EQ(Sent(kKpoPath + S("create/plannedcard")), 0);
    EXPECT_EQ(Cards(), before);
    EXPECT_TRUE(toasts.isEmpty());
}

// A mass the card cannot carry stays as typed, marked with the reason where
// it was typed; neither the plan nor a status action sends the card with the
// mass the box held before (the box used to put 0 in place of a negative one).
TEST_F(KpoPlanned, AMassTheBoxCannotTakeStaysAsTypedAndNothingGoesToBdo)
{
    const QString cannot = S("Wartości „%1” nie można tu wpisać: %2");
    // The cases cover the edges of the box: a plain negative, the smallest step below zero at four
    // decimals, a number with an exponent and one with five decimals. Typed text and reason are
    // put into "cannot", so "2,00005" must be refused with its own text quoted and the rule of
    // four decimals after it.
    const struct
    {
        const char *typed;
        const char *reason;
    } cases[] = {
        {"-1,5", "najmniejsza dopuszczalna wartość to 0,0000."},
        {"-0,0001", "najmniejsza dopuszczalna wartość to 0,0000."},
        {"1e3", "wpisz liczbę samymi cyframi, z przecinkiem przed częścią ułamkową (np. 12,5)."},
        {"2,00005", "dopuszczalne jest najwyżej 4 miejsca po przecinku."},
    };
    StartAsAdmin();
    const qint64 before = Cards();
    // One editor serves all the cases: a refused text stays in the box until the next one is typed
    // over it. This also shows that a refusal does not block the box for further typing.
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString message = cannot.arg(S(c.typed), S(c.reason));
        TypeOverNumber(editor->FMass, S(c.typed));
        EXPECT_EQ(editor->FMass->text(), S(c.typed));
        EXPECT_EQ(editor->FMass->toolTip(), message);
        messages.clear();
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(Shown(), QStringList{message});
        EXPECT_EQ(editor->Bean()->Id, 0);
        EXPECT_EQ(editor->FMass->text(), S(c.typed)) << "the refusal changes nothing typed";
    }
    EXPECT_EQ(Sent(kKpoPath + S("create/plannedcard")), 0);
    EXPECT_EQ(Cards(), before);

    // A planned card approved while its box holds a refused mass: the card
    // is unchanged, so without the check it went to BDO with 2,5 Mg.
    TypeOverNumber(editor->FMass, S("2,5"));
    EXPECT_TRUE(editor->FMass->toolTip().isEmpty()) << "a mass it takes clears the mark";
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    const TBdoKpoPtr card = editor->Bean();
    ASSERT_GT(card->Id, 0) << Shown().join('\n').toStdString();
    TypeOverNumber(editor->FMass, S("-1,5"));
    messages.clear();
    editor->ApproveKpoMenu->trigger();
    EXPECT_EQ(Shown(), QStringList{cannot.arg(S("-1,5"), S(cases[0].reason))});
    // Approval saves unsaved changes before it approves, so there are two requests that could slip
    // out. Both are counted, and the card must still be merely planned in BDO.
    EXPECT_EQ(Sent(kKpoPath + S("update/plannedcard")), 0);
    EXPECT_EQ(Sent(kKpoPath + S("approve")), 0);
    EXPECT_EQ(BdoStatus(BdoKpo(card->bdo_id)), 1);
    EXPECT_EQ(editor->FMass->text(), S("-1,5"));
}

TEST_F(KpoPlanned, APastDateIsRefusedByTheStatusActionsToo)
{
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    editor->FPlannedDate->setDate(QDate::currentDate().addDays(-2));
    // The card is new, so approving it would mean planning it first. The date has to be checked
    // before either step, which is why the list of requests is expected to be wholly empty and not
    // just free of an approval.
    editor->ApproveKpoMenu->trigger();
    EXPECT_EQ(Shown(), QStringList{S("Wprowadzono przeszłą datę")});
    EXPECT_TRUE(sandbox.Requests().isEmpty()) << "neither planned nor approved";
}

// In both button groups the number is the kind. For the receiver 0 is a contractor and 1 an own
// department; for the transport 0 is the own one, 1 the receiver's and 2 an outside carrier. A
// transport by the receiver makes no sense between own departments, so the choice falls back from
// 1 to 0 and its button is disabled until a contractor is the receiver again.
TEST_F(KpoPlanned, ChoosingTheOwnFirmAsReceiverTakesTheReceiversTransportAway)
{
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    ClickRadio(editor->FTransportType, 1);
    EXPECT_FALSE(editor->TransportReceiverPnl->isHidden());
    ClickRadio(editor->FReceiverType, 1);
    EXPECT_EQ(RadioGroupValue(editor->FTransportType), 0);
    EXPECT_FALSE(editor->FTransportType->button(1)->isEnabled());
    EXPECT_FALSE(editor->TransportOwnPnl->isHidden());
    EXPECT_FALSE(editor->ReceiverDepartmentPnl->isHidden());
    EXPECT_TRUE(editor->ReceiverContrahentPnl->isHidden());
    ClickRadio(editor->FReceiverType, 0);
    EXPECT_TRUE(editor->FTransportType->button(1)->isEnabled());
}

// The receiver's and the transport's kinds show panels of different rows:
// choosing one leaves every box below where the mouse found it.
TEST_F(KpoPlanned, ChoosingAReceiverOrTransportKindMovesNothingBelowIt)
{
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    // Gives the box's top left corner in the editor's coordinates, so the place of the window on
    // the screen plays no part in the comparison.
    const auto place = [editor](const QWidget *box) { return box->mapTo(editor, QPoint(0, 0)); };
    const QPoint transport = place(editor->FTransportType->button(0));
    const QPoint wasteCode = place(editor->FSearchWastecode);
    // The order matters: the receiver is set back to 0 before the transport kinds are tried,
    // because kind 1 of the transport is disabled while the own firm is the receiver. Positions
    // are compared with those of the untouched card after every click, so small shifts cannot add
    // up unnoticed.
    const struct
    {
        QButtonGroup *group;
        int kind;
    } clicks[] = {{editor->FReceiverType, 1},
                  {editor->FReceiverType, 0},
                  {editor->FTransportType, 2},
                  {editor->FTransportType, 1},
                  {editor->FTransportType, 0}};
    for (const auto &click : clicks) {
        SCOPED_TRACE(click.group->button(click.kind)->text().toStdString());
        ClickRadio(click.group, click.kind);
        // Qt lays out again from an event posted when panels are shown or hidden. Without running
        // the queue the positions would still be the old ones, and the test would pass even if the
        // boxes moved.
        QApplication::processEvents();
        EXPECT_EQ(place(editor->FTransportType->button(0)), transport);
        EXPECT_EQ(place(editor->FSearchWastecode), wasteCode);
    }
}

TEST_F(KpoPlanned, ALookUpTakesTheEntryChosenInItsListAndEmptiesItself)
{
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    TBdoLookupEdit *search = editor->FSearchContrahentReceiver;
    search->setFocus();
    TypeText(search, S("7820011223"));
    QCompleter *completer = search->completer();
    ASSERT_EQ(completer->completionCount(), 1) << "MPO Poznań by its NIP";
    // The index is taken from the completer's own completion model, the filtered one its list
    // shows, and handed to activated() as a choice in that list would do. A row of the unfiltered
    // source model would not be the same index.
    const QModelIndex entry = completer->completionModel()->index(0, 0);
    Q_EMIT completer->activated(entry);
    ASSERT_NE(editor->ChosenContrahent, nullptr);
    EXPECT_EQ(editor->ChosenContrahent->Id, 300010);
    EXPECT_EQ(editor->FReceiverNip->text(), S("7820011223"));
    // The queue is run before the text is looked at, since the box may be emptied after the signal
    // has returned. The chosen contractor is checked above without this, as it must be set at
    // once.
    QCoreApplication::processEvents();
    EXPECT_TRUE(search->text().isEmpty()) << "ready for the next search";
    EXPECT_TRUE(editor->ChooseReceiverMpdBtn->isEnabled());
    EXPECT_EQ(editor->FSearchReceiverMpd->Beans().size(), 2u) << "its two places";
}

// As an officer plans: typing into the search boxes and choosing from their lists with the
// mouse or with Down and Return, working in a past year and in the current one.
TEST_F(KpoPlanned, AKpoToAnOwnPlaceOrAContractorIsPlannedThroughTheSearchBoxesInAPastAndTheCurrentYear)
{
    // Department 200003 has to be linked with BDO before the program starts; an own department
    // that is not linked is refused as a receiver, and the runs to an own place would never get as
    // far as a plan.
    Execute({S(R"(UPDATE "department" SET "bdo_synchronized"=-1 WHERE "id"=200003)")});
    const int thisYear = QDate::currentDate().year();
    struct Case
    {
        int year;
        bool ownPlace;
        TListChoice how;
    };
    // Four runs cover two years and two kinds of receiver. The way of choosing is swapped between
    // the years, so that an own place and a contractor are each chosen once with the mouse and
    // once with the keys.
    const Case cases[] = {{2024, true, TListChoice::Mouse},
                          {2024, false, TListChoice::DownReturn},
                          {thisYear, true, TListChoice::DownReturn},
                          {thisYear, false, TListChoice::Mouse}};
    StartAsAdmin();
    TContextComboBox *periods = form->Selectors()->PeriodComboBox;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << (c.ownPlace ? " own place" : " contractor")
                                        << (c.how == TListChoice::Mouse ? " mouse" : " keys"));
        if (periods->currentText() != QString::number(c.year))
            periods->Pick(periods->findText(QString::number(c.year)));
        TBdoKpoPlannedFrame *editor = NewCard();
        ASSERT_NE(editor, nullptr);
        EXPECT_GE(editor->PlannedDateTime(), QDateTime::currentDateTime().addSecs(-60)) << "no default in the past";
        EXPECT_TRUE(editor->FSearchWastecode->text().isEmpty());
        ChooseInLookup(editor->FSearchWastecode, S("150101"), S("150101"), c.how);
        EXPECT_TRUE(editor->FWastecodeL->text().startsWith(S("15 01 01"))) << editor->FWastecodeL->text().toStdString();
        EXPECT_TRUE(editor->FSearchWastecode->text().isEmpty()) << "ready for the next search";
        TypeNumber(editor->FMass, S("1,5"));
        // Remembers BDO's id of the chosen place, so that one check after the save serves both
        // branches.
        QString place;
        if (c.ownPlace) {
            ClickRadio(editor->FReceiverType, 1);
            ChooseInLookup(editor->FSearchDestinationDepartment, S("swarz"), S("Sortownia Swarzędz"), c.how);
            EXPECT_EQ(editor->FDestinationDepartment->text(), S("Sortownia Swarzędz"));
            EXPECT_FALSE(editor->FDestinationAddress->text().isEmpty());
            place = BdoCardRows::SwarzedzEup;
        } else {
            ClickRadio(editor->FReceiverType, 0);
            ChooseInLookup(editor->FSearchContrahentReceiver, S("MPO"), S("MPO"), c.how);
            ChooseInLookup(editor->FSearchReceiverMpd, S("gaj"), QString(), c.how);
            EXPECT_FALSE(editor->FReceiverMpdAddress->text().isEmpty());
            place = BdoCardRows::MpoEup;
        }
        ClickRadio(editor->FTransportType, 0);
        QTest::mouseClick(editor->FOwnCarNumber->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(editor->FOwnCarNumber->lineEdit(), S("PO 7788M"));
        messages.clear();
        editor->SaveBeanBtn->click();
        const TBdoKpoPtr card = editor->Bean();
        ASSERT_GT(card->Id, 0) << Shown().join('\n').toStdString();
        const QJsonObject bdo = BdoKpo(card->bdo_id);
        EXPECT_EQ(BdoStatus(bdo), 1);
        EXPECT_EQ(bdo.value(S("receiverEupId")).toString(), place);
        // The period comes from the planned date and not from the year chosen in the selector. In
        // the runs of 2024 the editor still proposes the present time, so the card lands in the
        // current year's period although the user works in 2024.
        EXPECT_EQ(Text(S(R"(SELECT p."period_name" FROM "bdo_kpo" k JOIN "period" p ON p."id"=k."period_id" )"
                         R"(WHERE k."id"=%1)")
                           .arg(card->Id)),
                  QString::number(card->planned_date.date().year()))
            << "the plan belongs to its transport's year";
    }
}

// ================================================================ BDO's ids of the waste code

// The new officer's plan: 15 01 01 typed in the search box and chosen with
// the keys, to the own place
// in Swarzędz. The card reaches BDO with BDO's own id of 15 01 01 (not 0, not
// the catalogue's) and comes back from BDO as 15 01 01.
class KpoPlannedCodes : public KpoPlanned
{
protected:
    // A card to Swarzędz of the waste code typed and chosen with the keys.
    TBdoKpoPlannedFrame *TypedCard()
    {
        // Returns the card filled but not saved, or null when no editor opened, so the tests
        // decide when the save is pressed. The department is chosen after the receiver's kind is
        // set to 1, the kind that shows the box for it. An own department must also be linked with
        // BDO, which the tests arrange by SQL before the start.
        TBdoKpoPlannedFrame *editor = NewCard();
        if (!editor)
            return nullptr;
        // The search offers the codes without their blanks.
        ChooseInLookup(editor->FSearchWastecode, S("150101"), S("150101"), TListChoice::DownReturn);
        TypeNumber(editor->FMass, S("1,5"));
        ClickRadio(editor->FReceiverType, 1);
        ChooseInLookup(editor->FSearchDestinationDepartment, S("swarz"), S("Sortownia Swarzędz"),
                       TListChoice::DownReturn);
        ClickRadio(editor->FTransportType, 0);
        QTest::mouseClick(editor->FOwnCarNumber->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(editor->FOwnCarNumber->lineEdit(), S("PO 7788M"));
        return editor;
    }
    static const QString &Create()
    {
        // Built once, on the first call, and handed out by reference afterwards.
        static const QString path = S("WasteRegister/WasteTransferCard/v1/Kpo/create/plannedcard");
        return path;
    }
};

TEST_F(KpoPlannedCodes, APlanOf150101ReachesBdoWithBdosIdAndComesBackAs150101)
{
    Execute({S(R"(UPDATE "department" SET "bdo_synchronized"=-1 WHERE "id"=200003)")});
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = TypedCard();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FWastecodeL->text().startsWith(S("15 01 01"))) << editor->FWastecodeL->text().toStdString();
    editor->SaveBeanBtn->click();
    const TBdoKpoPtr card = editor->Bean();
    ASSERT_GT(card->Id, 0) << Shown().join('\n').toStdString();
    ASSERT_EQ(Sent(Create()), 1);
    const QJsonObject sent = sandbox.Requests(Create()).first().Json();
    // The request carries the id as text: toString() gives an empty string for a JSON number, so a
    // change of type would fail here. The sandbox's card gives it back as a number, hence toInt()
    // below.
    EXPECT_EQ(sent.value(S("wasteCodeId")).toString(), QString::number(BdoCardRows::SandboxCode("15 01 01")));
    EXPECT_NE(sent.value(S("wasteCodeId")).toString(), S("0"));
    EXPECT_EQ(BdoKpo(card->bdo_id).value(S("wasteCodeId")).toInt(), BdoCardRows::SandboxCode("15 01 01"));

    // Read back from BDO, the stored card shows 15 01 01.
    ASSERT_TRUE(BdoApiKpoBFInstance().RefreshKpoFromBdo(StoredKpo(card->Id), 1));
    // The code is read through the join on "wastecode", so this checks which catalogue row the
    // card points to after the refresh, and not just that some id is stored.
    EXPECT_EQ(Text(S(R"(SELECT w."code" FROM "bdo_kpo" k JOIN "wastecode" w ON w."id"=k."wastecode_id" )"
                     R"(WHERE k."id"=%1)")
                       .arg(card->Id)),
              S("15 01 01"));
    editor = OpenWithCard<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, StoredKpo(card->Id));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FWastecodeL->text().startsWith(S("15 01 01"))) << editor->FWastecodeL->text().toStdString();

    // A code BDO names by an id the catalogue does not hold (0 above all)
    // leaves the card's own: never the catalogue's first row "01".
    for (const int unknown : {0, 999999}) {
        ASSERT_TRUE(sandbox.ChangeKpoCard(card->bdo_id, {{S("wasteCodeId"), unknown}}));
        ASSERT_TRUE(BdoApiKpoBFInstance().RefreshKpoFromBdo(StoredKpo(card->Id), 1));
        EXPECT_EQ(Text(S(R"(SELECT w."code" FROM "bdo_kpo" k JOIN "wastecode" w ON w."id"=k."wastecode_id" )"
                         R"(WHERE k."id"=%1)")
                           .arg(card->Id)),
                  S("15 01 01"))
            << unknown;
    }
}

// Without BDO's dictionaries the program holds no id of 15 01 01: the plan is
// refused with the message, nothing goes to BDO, and the editor keeps what
// the user chose.
TEST_F(KpoPlannedCodes, WithoutTheDictionariesThePlanIsRefusedAndNothingIsSent)
{
    Execute({S(R"(UPDATE "department" SET "bdo_synchronized"=-1 WHERE "id"=200003)")});
    // Has to be set before the start, so that the program comes up without BDO's dictionaries. The
    // card can still be filled in, because the search works on the program's own catalogue; it is
    // the missing BDO id that stops the save.
    fetchDictionaries = false;
    StartAsAdmin();
    const qint64 cards = Cards();
    TBdoKpoPlannedFrame *editor = TypedCard();
    ASSERT_NE(editor, nullptr);
    // Requests made up to here are dropped, so that the count after the save tells of the save
    // alone.
    sandbox.ClearRequests();
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Sent(Create()), 0) << "nothing reached BDO";
    EXPECT_TRUE(sandbox.KpoCards().isEmpty());
    EXPECT_EQ(Cards(), cards);
    EXPECT_TRUE(Shown().join('\n').contains(
        S("Kod odpadu 15 01 01 nie ma identyfikatora BDO. Pobierz słowniki z BDO (Ustawienia, strona „BDO”, "
          "kliknij firmę na liście, potem przycisk „Pobierz słowniki z BDO”) i wyślij ponownie.")))
        << Shown().join('\n').toStdString();
    EXPECT_TRUE(editor->FWastecodeL->text().startsWith(S("15 01 01"))) << "the user's choice stays";

    // The dictionaries fetched, the same editor plans the card as it stands.
    FetchSandboxDictionaries();
    editor->SaveBeanBtn->click();
    ASSERT_GT(editor->Bean()->Id, 0) << Shown().join('\n').toStdString();
    EXPECT_EQ(BdoKpo(editor->Bean()->bdo_id).value(S("wasteCodeId")).toInt(), BdoCardRows::SandboxCode("15 01 01"));
}

// On a screen of 1366 x 768 the department list shows "Wróć" and "Wybierz" inside its panel, and
// the mouse reaches both.
TEST_F(KpoPlanned, TheOwnPlaceIsChosenFromTheDepartmentListAndADiscardedCardLeavesNoSearchText)
{
    Execute({S(R"(UPDATE "department" SET "bdo_synchronized"=-1 WHERE "id"=200003)")});
    StartAsAdmin();
    // The window is first brought to its normal state, since a maximised or full-screen window
    // would not take the size given to it.
    form->showNormal();
    form->resize(1366, 768);
    // The first steps float over the window until the user closes them.
    ClickWhereShown(form->Periphery()->Tutorial->CloseXBtn);
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    // Typed but not chosen from the list, so it never becomes the card's waste code. It is left
    // behind on purpose: the new card at the end has to open with an empty search box and a dash
    // for the code.
    QTest::keyClicks(editor->FSearchWastecode, S("1501"));
    ClickWhereShown(editor->FReceiverType->button(1));
    ClickWhereShown(editor->ChooseDestinationDepartmentBtn);
    auto *departments = TopFrameAs<TDepartmentChooseListFrame>();
    ASSERT_NE(departments, nullptr);
    Select(*departments, 200003);
    ClickWhereShown(departments->SelectDepartmentButton);
    EXPECT_EQ(TopFrameAs<TBdoKpoPlannedFrame>(), editor) << "the list closed";
    ASSERT_NE(editor->ChosenDepartment, nullptr);
    EXPECT_EQ(editor->ChosenDepartment->Id, 200003);
    // Choosing a place for the card must not switch the department the user works in: the editor
    // holds 200003 while the working context stays at 199999.
    EXPECT_EQ(WorkingContext().CurrentDepartment->Id, 199999) << "the current department stays";

    editor = NewCard();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FSearchWastecode->text().isEmpty()) << "the discarded card's search text";
    EXPECT_EQ(editor->FWastecodeL->text(), S("-"));
}

TEST_F(KpoPlanned, AFutureTransportIsPlannedIntoItsYearsPeriodOrRefusedWithoutOne)
{
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    // The date is reckoned from today, so the test does not go stale with the years. It needs a
    // period for the coming year in the database, as the join below looks the card's period up by
    // that name.
    const int next = QDate::currentDate().year() + 1;
    editor->FPlannedDate->setDate(QDate(next, 1, 10));
    editor->SaveBeanBtn->click();
    ASSERT_GT(editor->Bean()->Id, 0) << Shown().join('\n').toStdString();
    EXPECT_EQ(Text(S(R"(SELECT p."period_name" FROM "bdo_kpo" k JOIN "period" p ON p."id"=k."period_id" )"
                     R"(WHERE k."id"=%1)")
                       .arg(editor->Bean()->Id)),
              QString::number(next));

    // The last period has no next one.
    TContextComboBox *periods = form->Selectors()->PeriodComboBox;
    // The periods are named by their years, so the last name can be read as a number. Were the
    // last one 2030, the card would be dated 10 January 2031, and the message would have to name
    // 2031 as the year without a period.
    const QString last = periods->itemText(periods->count() - 1);
    periods->Pick(periods->count() - 1);
    editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    editor->FPlannedDate->setDate(QDate(last.toInt() + 1, 1, 10));
    messages.clear();
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Planowanie KPO na rok %1 nie jest jeszcze dostępne: w programie nie ma okresu "
                                     "tego roku.")
                                       .arg(last.toInt() + 1)});
    EXPECT_EQ(editor->Bean()->Id, 0);
}

// ================================================================ unsaved changes and failures

TEST_F(KpoPlanned, ApprovalSavesUnsavedChangesFirstAndIsNotSentWhenThatSaveFails)
{
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    editor->SaveBeanBtn->click();
    const TBdoKpoPtr card = editor->Bean();
    ASSERT_GT(card->Id, 0);
    // The toast of the first save is dropped, so the list compared at the end holds only what the
    // two approvals showed.
    toasts.clear();

    editor->FAdditionalInfo->setFocus();
    TypeText(editor->FAdditionalInfo, S("Wjazd bramą nr 2"));
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(editor->SaveButtonStyle(), 2);
    // The fault strikes one request and is then used up. The first approval fails at its save; the
    // second goes through without anything being reset, which is why two updates but a single
    // approval are counted in the end.
    sandbox.Fault(kKpoPath + S("update/plannedcard"), TSandboxFault::Http500);
    editor->ApproveKpoMenu->trigger();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].startsWith(S("Wystąpił błąd: 500"))) << Shown()[0].toStdString();
    EXPECT_EQ(Sent(kKpoPath + S("approve")), 0) << "not approved without the changes";
    EXPECT_EQ(BdoStatus(BdoKpo(card->bdo_id)), 1);
    // The local row must not run ahead of BDO: after the refused update the additional information
    // is still empty there. COALESCE makes NULL and an empty text count as the same.
    EXPECT_EQ(Text(S(R"(SELECT COALESCE("additional_info", '') FROM "bdo_kpo" WHERE "id"=%1)").arg(card->Id)),
              QString());
    EXPECT_EQ(editor->FAdditionalInfo->toPlainText(), S("Wjazd bramą nr 2")) << "the input stays";
    EXPECT_TRUE(editor->IsModified());

    editor->ApproveKpoMenu->trigger();
    const QJsonObject bdo = BdoKpo(card->bdo_id);
    EXPECT_EQ(Sent(kKpoPath + S("update/plannedcard")), 2);
    EXPECT_EQ(Sent(kKpoPath + S("approve")), 1);
    EXPECT_EQ(bdo.value(S("additionalInfo")).toString(), S("Wjazd bramą nr 2"));
    EXPECT_EQ(BdoStatus(bdo), 2);
    EXPECT_EQ(toasts, QStringList{S("Karta została zatwierdzona")}) << "the save before it is a silent one";
    EXPECT_FALSE(editor->IsModified());
}

// The first half fails the creation of a card, the second the change of a stored one. In both, the
// input stays in the editor while the stored data keep their old values, so the user can press
// save again.
TEST_F(KpoPlanned, AFailedSaveLeavesTheDatabaseAndTheListsCardAsTheyWere)
{
    StartAsAdmin();
    const qint64 before = Cards();
    sandbox.Fault(kKpoPath + S("create/plannedcard"), TSandboxFault::Http500);
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    editor->SaveBeanBtn->click();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].startsWith(S("Wystąpił błąd: 500"))) << Shown()[0].toStdString();
    EXPECT_EQ(Cards(), before);
    EXPECT_EQ(editor->Bean()->Id, 0);
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zaplanuj w BDO"));
    EXPECT_DOUBLE_EQ(editor->FMass->value(), 2.5) << "the input stays for the next try";

    editor->SaveBeanBtn->click();
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0) << Shown().join('\n').toStdString();
    // Stands for the card held by the list. It is checked after the failed save, because an editor
    // that wrote its input straight into this object would make the list show a mass of 3,75 that
    // neither BDO nor the database holds.
    const TBdoKpoPtr listed = StoredKpo(id);
    editor = OpenWithCard<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, listed);
    ASSERT_NE(editor, nullptr);
    TypeNumber(editor->FMass, S("3,75"));
    editor->FOwnCarNumber->setEditText(S("PO 9999X"));
    messages.clear();
    sandbox.Fault(kKpoPath + S("update/plannedcard"), TSandboxFault::Http403);
    editor->SaveBeanBtn->click();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].startsWith(S("Wykonano niedozwoloną akcję."))) << Shown()[0].toStdString();
    EXPECT_DOUBLE_EQ(listed->mass, 2.5) << "the list never shows what was not stored";
    EXPECT_EQ(listed->car_number, S("PO 7788M"));
    EXPECT_DOUBLE_EQ(editor->Bean()->mass, 2.5);
    // Compared as an integer to stay clear of the way decimals are printed: 2,5 times 100 is 250,
    // where a mass stored by mistake would give 375.
    EXPECT_EQ(Number(S(R"(SELECT CAST("mass" * 100 AS INTEGER) FROM "bdo_kpo" WHERE "id"=%1)").arg(id)), 250);
    EXPECT_EQ(Text(S(R"(SELECT "car_number" FROM "bdo_kpo" WHERE "id"=%1)").arg(id)), S("PO 7788M"));
    EXPECT_DOUBLE_EQ(editor->FMass->value(), 3.75);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(listSaves, 0);
    EXPECT_DOUBLE_EQ(BdoKpo(listed->bdo_id).value(S("wasteMass")).toDouble(), 2.5);
}

TEST_F(KpoPlanned, WithoutAnApiKeyTheUserIsToldOnceAndNothingIsPlanned)
{
    // The key goes before the program starts. The rest of the card is valid, so the missing key is
    // the one thing that can stop the save.
    Execute({S(R"(DELETE FROM "bdo_user_auth" WHERE "id"=700201)")});
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    messages.clear();
    editor->SaveBeanBtn->click();
    // Exactly one message is expected: the failure to get a token also ends the save, and the two
    // must not be reported one after the other.
    ASSERT_EQ(Shown().size(), 1) << Shown().join('\n').toStdString();
    EXPECT_FALSE(Shown()[0].isEmpty()) << "the token service's reason, and no empty box after it";
    EXPECT_EQ(editor->Bean()->Id, 0);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(Sent(kKpoPath + S("create/plannedcard")), 0);
}

TEST_F(KpoPlanned, LeavingWithChangesBdoRefusesKeepsTheUserInTheEditor)
{
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    editor->SaveBeanBtn->click();
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0) << Shown().join('\n').toStdString();
    TypeNumber(editor->FMass, S("3,5"));
    sandbox.Fault(kKpoPath + S("update/plannedcard"), TSandboxFault::Http500);
    messages.clear();
    // The yes answers the question whether to save the changes on leaving. The save that follows
    // is the one the fault makes fail, so the menu's switch to another page has to be called off.
    answers = {mrYes};
    OpenFromMenu(S("Firma"), S("Firmy"));
    ASSERT_EQ(Shown().size(), 2) << "the leave question, then why the save failed";
    EXPECT_TRUE(Shown()[1].startsWith(S("Wystąpił błąd: 500"))) << Shown()[1].toStdString();
    EXPECT_TRUE(reports.isEmpty()) << "no error report for a refusal";
    EXPECT_EQ(TopFrameAs<TBdoKpoPlannedFrame>(), editor);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_DOUBLE_EQ(editor->FMass->value(), 3.5);
    // The stored mass is still 2,5, read as 250, while the editor above shows the 3,5 not yet
    // saved.
    EXPECT_EQ(Number(S(R"(SELECT CAST("mass" * 100 AS INTEGER) FROM "bdo_kpo" WHERE "id"=%1)").arg(id)), 250);
}

// ================================================================ withdrawal and revision

TEST_F(KpoPlanned, ABlankReasonIsRefusedAndARevisionOfTheExDataAloneAsksFirst)
{
    StartAsAdmin();
    const TBdoKpoPtr card = RejectedKpo();
    TBdoKpoPlannedFrame *editor = OpenWithCard<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, card);
    ASSERT_NE(editor, nullptr);
    // Whatever was shown while the rejected card was made and opened is dropped, since the next
    // check compares the whole list of messages.
    messages.clear();

    editor->ReviseKpoMenu->trigger();
    auto *revise = TopFrameAs<TBdoKpoReviseFrame>();
    ASSERT_NE(revise, nullptr);
    // Only the ex mark and its description are changed; mass and code stay as they were. That is
    // the case in which the panel asks before it sends, while the revision with a new mass in the
    // life of a card went through without a question.
    revise->FIsEx->click();
    revise->FExDescription->setText(S("Opakowania po środkach ochrony roślin"));
    EXPECT_EQ(revise->SaveButtonStyle(), 2);
    // The same input is saved twice, first with no and then with yes. A no must send nothing and
    // leave the panel as it is, or the second click would have nothing to send.
    answers = {mrNo};
    revise->SaveBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Czy chcesz dokonać korekty bez zmiany masy i kodu odpadu?")});
    EXPECT_EQ(Sent(kKpoPath + S("revise")), 0);
    EXPECT_EQ(TopFrameAs<TBdoKpoReviseFrame>(), revise) << "the panel stays with the input";

    answers = {mrYes};
    revise->SaveBeanBtn->click();
    ASSERT_EQ(Sent(kKpoPath + S("revise")), 1);
    const QJsonObject sent = sandbox.Requests(kKpoPath + S("revise")).first().Json();
    EXPECT_TRUE(sent.value(S("wasteCodeExtended")).toBool());
    EXPECT_EQ(sent.value(S("wasteCodeExtendedDescription")).toString(), S("Opakowania po środkach ochrony roślin"));
    EXPECT_EQ(BdoStatus(BdoKpo(card->bdo_id)), 5);

    // The accepted revision has put the card back to status 5, from which it can be withdrawn, so
    // the refusal below comes from the blank reason and not from the card's status.
    editor->WithdrawnKpoMenu->trigger();
    auto *withdraw = TopFrameAs<TBdoKpoWithdrawnFrame>();
    ASSERT_NE(withdraw, nullptr);
    withdraw->FComment->setFocus();
    TypeText(withdraw->FComment, S("   "));
    messages.clear();
    withdraw->SaveBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy uzupełnić powód wycofania karty")});
    EXPECT_EQ(Sent(kKpoPath + S("withdrawn")), 0);
    EXPECT_EQ(TopFrameAs<TBdoKpoWithdrawnFrame>(), withdraw);
    EXPECT_EQ(BdoStatus(BdoKpo(card->bdo_id)), 5);
}

TEST_F(KpoPlanned, ARefusedWithdrawalKeepsThePanelOpenWithItsReason)
{
    StartAsAdmin();
    const TBdoKpoPtr card = RejectedKpo();
    TBdoKpoPlannedFrame *editor = OpenWithCard<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, card);
    ASSERT_NE(editor, nullptr);
    // The rejected card cannot be withdrawn in BDO: the sandbox refuses it
    // with the API's text (the menu would not offer it).
    editor->WithdrawnKpoMenuClick();
    auto *withdraw = TopFrameAs<TBdoKpoWithdrawnFrame>();
    ASSERT_NE(withdraw, nullptr);
    withdraw->FComment->setFocus();
    TypeText(withdraw->FComment, S("Pomyłka"));
    messages.clear();
    withdraw->SaveBeanBtn->click();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_EQ(Shown()[0], S("Błąd uprawnień lub inny status KPO w BDO: 403 Operacja niedozwolona dla karty o "
                            "statusie: Odrzucona"));
    EXPECT_EQ(TopFrameAs<TBdoKpoWithdrawnFrame>(), withdraw);
    EXPECT_EQ(MemoEditText(withdraw->FComment), S("Pomyłka"));
    // The refusal must leave the rejected status 6 in the row and in the editor's bean. With
    // listDrops at 0, the list has not been told to take the card out either.
    EXPECT_EQ(Number(S(R"(SELECT "status" FROM "bdo_kpo" WHERE "id"=%1)").arg(card->Id)), 6);
    EXPECT_EQ(editor->Bean()->status, 6);
    EXPECT_EQ(listDrops, 0);
}

// ================================================================ documents and layout

TEST_F(KpoPlanned, ADocumentIsSavedUnderASanitisedNameAndACancelledFolderDownloadsNothing)
{
    StartAsAdmin();
    TBdoKpoPlannedFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillValidKpo(*editor);
    // Approving the unsaved card plans it on the way. A card number exists from the approval on,
    // and the document to be downloaded is named after that number.
    editor->ApproveKpoMenu->trigger();
    const TBdoKpoPtr card = editor->Bean();
    ASSERT_EQ(card->status, 2) << Shown().join('\n').toStdString();
    // A number BDO gives that no file could be named after as it stands.
    ASSERT_TRUE(sandbox.ChangeKpoCard(card->bdo_id, {{S("cardNumber"), S("../KPO:2026/7*")}}));
    // The odd number is so far in the sandbox alone. The refresh brings it into the database, and
    // the editor is opened again on the newly read card so that its caption and the file's name
    // come from it.
    BdoApiKpoBFInstance().RefreshKpoFromBdo(StoredKpo(card->Id));
    editor = OpenWithCard<TBdoKpoPlannedFrame>(fnBdoKpoPlannedFrame, StoredKpo(card->Id));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->FCaption->text(), S("../KPO:2026/7*"));

    QTemporaryDir parent;
    // The chosen folder lies one level below the temporary one. A file written through the "../"
    // of the number would land in the parent folder, where the check on its files finds it.
    chosenFolder = QDir(parent.path()).filePath(S("potwierdzenia"));
    QDir().mkpath(chosenFolder);
    editor->GetKpoPdf->trigger();
    EXPECT_EQ(folderTitles, QStringList{S("Wybierz katalog na potwierdzenia transportu")});
    // The number "../KPO:2026/7*" becomes "-KPO-2026-7-": the leading dots are dropped, and both
    // slashes, the colon and the star each turn into a dash.
    const QString expected = QDir(chosenFolder).filePath(S("-KPO-2026-7-.pdf"));
    ASSERT_EQ(opened, QStringList{expected}) << Shown().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(expected));
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::Files), QStringList()) << "nothing outside the folder";
    EXPECT_EQ(Settings().ConfirmationPath, chosenFolder);

    const qsizetype requests = sandbox.Requests().size();
    // An empty folder stands for a cancelled dialog. The dialog is asked for a second time, but
    // the counts of requests and of opened files have to stay where they were.
    chosenFolder.clear();
    editor->GetKpoPdf->trigger();
    EXPECT_EQ(folderTitles.size(), 2);
    EXPECT_EQ(sandbox.Requests().size(), requests) << "a cancelled dialog downloads nothing";
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(Settings().ConfirmationPath.isEmpty());
    EXPECT_TRUE(Shown().isEmpty());
}

// The code typed as it is written everywhere, or without its blanks, is
// found; the next new card opens at the top of its page, whatever the last
// one scrolled to.
TEST_F(KpoPlanned, TheCodeIsFoundAsWrittenAndTheNextNewCardOpensAtItsTop)
{
    StartAsProgramAsAdmin();
    // NewCard is not used here, as it closes all frames and opens the menu again. The list is
    // found once and its button pressed in each round, so the rounds follow one another as they do
    // for a user.
    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    ASSERT_NE(menu, nullptr);
    auto *list = ListOf<TBdoKpoPlannedListFrame>(*menu, S("Planowane"), 0);
    ASSERT_NE(list, nullptr);
    for (const QString &typed : {S("15 01 01"), S("150101"), S("15 01 01 opakowania z papieru")}) {
        SCOPED_TRACE(typed.toStdString());
        ClickButton(list->AddBeanBtn);
        auto *editor = TopFrameAs<TBdoKpoPlannedFrame>();
        ASSERT_NE(editor, nullptr);
        // In the first round this holds for a card opened for the first time. From the second
        // round on it is the real check, since the round before had scrolled down to the code's
        // box at the foot of the page.
        EXPECT_TRUE(WholeInView(editor->FMass));
        EXPECT_TRUE(WholeInView(editor->FReceiverType->button(0)));
        // From the mass down to the code's box, at the page's foot, with Tab.
        QTest::mouseClick(editor->FMass, Qt::LeftButton);
        ASSERT_TRUE(TabTo(editor->FSearchWastecode));
        EXPECT_TRUE(WholeInView(editor->FSearchWastecode));
        ChooseInLookup(editor->FSearchWastecode, typed, QString(), TListChoice::DownReturn);
        EXPECT_TRUE(editor->FWastecodeL->text().startsWith(S("15 01 01 ")))
            << editor->FWastecodeL->text().toStdString();
        // The code was chosen but not saved, so closing asks about the changes. The answer no
        // discards them, and the next round starts with a new card.
        answers = {mrNo};
        ClickButton(editor->CloseBeanBtn);
        ASSERT_NE(TopFrameAs<TBdoKpoPlannedFrame>(), editor) << "closed";
    }
}

TEST_F(KpoPlanned, TheAdditionalInformationStandsOnTheFirstPageOfATallScreen)
{
    // For a screen of the given height: the page that holds the additional information (0 basic
    // data, 1 additional data), the height of the editor and that of the text box. At 768 and 800
    // the values are the same; at 1080 the box moves to the first page, the editor grows from 520
    // to 645 and the box shrinks from 70 to 46.
    struct TCase
    {
        int screen;
        int page;
        int frame;
        int memo;
    };
    StartAsAdmin();
    for (const TCase &c : {TCase{768, 1, 520, 70}, TCase{800, 1, 520, 70}, TCase{1080, 0, 645, 46}}) {
        SCOPED_TRACE(c.screen);
        // Replaces the function that tells the editor the screen's height, so the test does not
        // depend on the real screen. It is set before NewCard, as the layout is expected to be
        // settled in the opened editor. The case is captured by value because the function stays
        // in place after the loop's variable is gone.
        BdoEditorScreenHeight() = [c] { return c.screen; };
        TBdoKpoPlannedFrame *editor = NewCard();
        ASSERT_NE(editor, nullptr);
        QWidget *page = c.page == 0 ? editor->BasicDataPage : editor->AdditionalDataPage;
        EXPECT_EQ(editor->AdditionalInfoGB->parentWidget(), page);
        EXPECT_EQ(editor->height(), c.frame);
        EXPECT_EQ(editor->FAdditionalInfo->height(), c.memo);
    }
}

} // namespace
