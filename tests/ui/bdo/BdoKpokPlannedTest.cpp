/*
 * Drives the editor of planned KPOK cards through the form and compares what the user is shown,
 * what the sandbox received and what the database holds. The fixture opens a fresh editor from the
 * sender's list and fills it to a valid state, so that a test then only has to spoil or change one
 * thing. Mode 0 is a receive card, which needs a commune and hides its mass; mode 1 is a transfer
 * card, which needs a mass. Other tests begin with a stored or rejected card and follow it through
 * copying, revision and withdrawal, checking that a refused step leaves the status as it was.
 */
#include "BdoCardMenuFixture.h"

#include "BdoKpokPlannedUnit.h"
#include "BdoKpokReviseUnit.h"
#include "BdoKpokWithdrawnUnit.h"
#include "DialogCodes.h"

#include <QAction>
#include <QPushButton>

namespace {

// The base fixture brings the form, the sandbox and the records of toasts, messages and list
// drops; what is added here are the steps particular to a planned card.
class KpokPlanned : public BdoCardMenuTest
{
protected:
    // "Dodaj" of the sender's planned list of the mode.
    TBdoKpokPlannedFrame *NewCard(int mode)
    {
        // The table-driven test calls this once per case and leaves an unsaved editor behind each
        // time, so every call starts by clearing the frames away.
        form->CloseAllChildFrames();
        TBdoKpokMenuFrame *menu = OpenKpokMenu();
        auto *list = menu ? ListOf<TBdoKpokPlannedListFrame>(*menu, S("Planowane"), 0, mode) : nullptr;
        if (!list)
            return nullptr;
        // Null comes back when the menu, the list or the editor does not appear, so callers assert
        // on the result before they touch the editor.
        list->AddBeanBtn->click();
        return TopFrameAs<TBdoKpokPlannedFrame>();
    }
    // 20 03 01 from Poznań (receive cards), 4,5 Mg of it (transfer cards).
    static void FillValidKpok(TBdoKpokPlannedFrame &editor)
    {
        // The general filler goes first, so that the KPOK values entered after it are the ones
        // that stay.
        FillValidKpo(editor);
        Look(editor.FSearchWastecode, S("200301"));
        // Each mode has its own last required field: the cases further down show mode 0 refused
        // without a commune and mode 1 refused at mass 0. The mass is typed with a decimal comma,
        // and 4,5 reaches BDO as 4.5.
        if (editor.Bean()->mode == 0)
            ChooseInCombo(editor.FCommune, S("Poznań (miejska)"));
        else
            TypeNumber(editor.FMass, S("4,5"));
    }
    // Counts the rows whatever their state. It is only compared with an earlier count, so the
    // number of sample cards does not matter.
    qint64 Cards() { return Number(S(R"(SELECT COUNT(*) FROM "bdo_kpok")")); }
};

// The mass of a receive card is not known when it is planned, so the request must leave the field
// out altogether instead of sending a zero.
TEST_F(KpokPlanned, AReceiveCardNamesItsCommuneAndCarriesNoMass)
{
    StartAsAdmin();
    TBdoKpokPlannedFrame *editor = NewCard(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->LCaption->text(), S("Nr KPOK:"));
    EXPECT_EQ(editor->FCaption->text(), S("nie został nadany"));
    EXPECT_TRUE(editor->FMass->isHidden()) << "the mass is known once received";
    EXPECT_EQ(editor->FCommune->itemText(0), S("Brak"));
    EXPECT_FALSE(editor->KpoPager->isTabVisible(4));
    FillValidKpok(*editor);
    // The area is set as free text in an editable combo and has to arrive in the request
    // unchanged.
    editor->FCommuneArea->setEditText(S("zamieszkały"));
    editor->SaveBeanBtn->click();
    const TBdoKpokPtr card = editor->Bean();
    ASSERT_GT(card->Id, 0) << Shown().join('\n').toStdString();
    ASSERT_EQ(Sent(kKpokPath + S("create/plannedreceivecard")), 1);
    const QJsonObject sent = sandbox.Requests(kKpokPath + S("create/plannedreceivecard")).first().Json();
    EXPECT_EQ(sent.value(S("communeId")).toString(), S("3064011"));
    EXPECT_EQ(sent.value(S("communeArea")).toString(), S("zamieszkały"));
    EXPECT_FALSE(sent.contains(S("wasteMass")));
    EXPECT_EQ(BdoStatus(BdoKpok(card->bdo_id)), 1);
    // The same commune has two keys: BDO is sent the string 3064011, while the local row keeps the
    // id 2860.
    EXPECT_EQ(Number(S(R"(SELECT "commune_id" FROM "bdo_kpok" WHERE "id"=%1)").arg(card->Id)), 2860);
    EXPECT_EQ(toasts, QStringList{S("Dane zostały zapisane")});
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zapisz w BDO"));
}

TEST_F(KpokPlanned, ACopyTakesTheCommuneButNotTheMass)
{
    // The source gets a mass and a number first. Without them, a zero mass and an empty number in
    // the copy would not show that copying leaves them out.
    Execute({S(R"(UPDATE "bdo_kpok" SET "mass"=3.5, "number"='KPOK/00123456/2026/4' WHERE "id"=700111)")});
    StartAsAdmin();
    TBdoKpokPlannedFrame *editor = OpenKpokCopy(StoredKpok(700111, 0), 0, 0);
    ASSERT_NE(editor, nullptr);
    // The pointer is taken before the save and read again after it: the save writes the new Id
    // into this same bean, which turns from 0 to a positive number.
    const TBdoKpokPtr copy = editor->Bean();
    EXPECT_EQ(copy->Id, 0);
    EXPECT_DOUBLE_EQ(copy->mass, 0.0);
    EXPECT_TRUE(copy->number.text().isEmpty());
    EXPECT_EQ(copy->mode, 0);
    EXPECT_EQ(editor->FCommune->currentText(), S("Poznań (miejska)"));
    EXPECT_EQ(editor->FCommuneArea->currentText(), S("zamieszkały"));
    EXPECT_EQ(editor->ListStatus, 1);
    editor->SaveBeanBtn->click();
    ASSERT_GT(copy->Id, 0) << Shown().join('\n').toStdString();
    EXPECT_EQ(Sent(kKpokPath + S("create/plannedreceivecard")), 1);
}

TEST_F(KpokPlanned, TheFirstBrokenRuleIsShownAndNothingIsSent)
{
    // The change runs on a card that is already valid, so a case states only what it spoils. The
    // message is compared in full, not just by its beginning.
    struct TCase
    {
        const char *name;
        int mode;
        std::function<void(TBdoKpokPlannedFrame &)> change;
        const char *message;
    };
    // Read once and captured by reference in the date cases, so it has to outlive the table. On 10
    // March, for example, "two days back" enters 8 March, and "after the period" enters 5 January
    // of the next year.
    const QDate today = QDate::currentDate();
    const std::vector<TCase> cases = {
        {"no waste code", 0, [](TBdoKpokPlannedFrame &e) { e.SetWasteCode(nullptr); }, "Należy wybrać kod odpadu"},
        {"ex without its kind", 1, [](TBdoKpokPlannedFrame &e) { e.FIsEx->click(); },
         "Należy wprowadzić rodzaj kodu ex"},
        {"two days back", 0, [&](TBdoKpokPlannedFrame &e) { e.FPlannedDate->setDate(today.addDays(-2)); },
         "Wprowadzono przeszłą datę"},
        {"after the period", 1,
         [&](TBdoKpokPlannedFrame &e) { e.FPlannedDate->setDate(QDate(today.year() + 1, 1, 5)); },
         "Dla wskazanej daty należy zmienić aktywny rok"},
        {"a receive card without its commune", 0, [](TBdoKpokPlannedFrame &e) { ChooseInCombo(e.FCommune, S("Brak")); },
         "Należy wybrać gminę"},
        {"a transfer card of no mass", 1, [](TBdoKpokPlannedFrame &e) { TypeNumber(e.FMass, S("0")); },
         "Należy podać masę"},
        {"a transfer card's negative mass", 1, [](TBdoKpokPlannedFrame &e) { TypeNumber(e.FMass, S("-2")); },
         "Wartości „-2” nie można tu wpisać: najmniejsza dopuszczalna wartość to 0,0000."},
        {"own firm carried by the receiver", 1,
         [](TBdoKpokPlannedFrame &e) {
             // ShowBean replaces the filled card with a new one, so the waste code, mass,
             // destination and vehicle are entered again. Left empty, they could trip a different
             // rule before the pairing of receiver type 1 with transport type 1 is reached.
             TBdoKpokPtr card = NewPlannedKpok(0, 1);
             card->receiver_type = 1;
             card->transport_type = 1;
             e.ShowBean(card);
             Look(e.FSearchWastecode, S("200301"));
             TypeNumber(e.FMass, S("1"));
             Look(e.FSearchDestinationDepartment, S("Sortownia Swarzędz"));
             e.FContrahentCarNumber->setEditText(S("PO 1234A"));
         },
         "Dla transportu między oddziałami należy wybrać transport własny lub zewnętrzny"},
        {"carrier not in BDO", 0,
         [](TBdoKpokPlannedFrame &e) {
             ClickRadio(e.FTransportType, 2);
             Look(e.FSearchTransport, S("TRANS-POL"));
         },
         "Firma transportowa nie jest zsynchronizowana z BDO"},
        {"no vehicle number", 0, [](TBdoKpokPlannedFrame &e) { e.FOwnCarNumber->setEditText(QString()); },
         "Należy wprowadzić numer rejestracyjny"},
    };
    StartAsAdmin();
    const qint64 before = Cards();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TBdoKpokPlannedFrame *editor = NewCard(c.mode);
        ASSERT_NE(editor, nullptr);
        FillValidKpok(*editor);
        c.change(*editor);
        // Drops whatever opening and filling have shown. As this comes after the change, even the
        // refusal of the typed -2 has to appear at the save itself.
        messages.clear();
        editor->SaveBeanBtn->click();
        // With nothing shown the index is -1, for which value() gives an empty string. The
        // comparison then fails in the ordinary way, where last() on an empty list would be
        // undefined.
        EXPECT_EQ(Shown().value(Shown().size() - 1), S(c.message));
        EXPECT_EQ(editor->Bean()->Id, 0);
    }
    // Checked once for the whole table: a request from a single case, in either mode, makes the
    // sum differ from 0.
    EXPECT_EQ(Sent(kKpokPath + S("create/plannedreceivecard")) + Sent(kKpokPath + S("create/plannedtransfercard")), 0);
    EXPECT_EQ(Cards(), before);
}

// A new mass typed into a stored transfer card does not mark it as modified. The approval
// therefore sends no update first, and BDO keeps 4.5 although the field shows 7.
TEST_F(KpokPlanned, AChangedMassAloneIsNoUnsavedChangeBeforeTheApproval)
{
    StartAsAdmin();
    TBdoKpokPlannedFrame *editor = NewCard(1);
    ASSERT_NE(editor, nullptr);
    FillValidKpok(*editor);
    editor->SaveBeanBtn->click();
    const TBdoKpokPtr card = editor->Bean();
    ASSERT_GT(card->Id, 0) << Shown().join('\n').toStdString();

    TypeNumber(editor->FMass, S("7"));
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(editor->SaveButtonStyle(), 1);
    editor->ApproveKpoMenu->trigger();
    const QJsonObject bdo = BdoKpok(card->bdo_id);
    EXPECT_EQ(Sent(kKpokPath + S("update/plannedtransfercard")), 0);
    EXPECT_EQ(Sent(kKpokPath + S("approve/card")), 1);
    EXPECT_EQ(BdoStatus(bdo), 2);
    EXPECT_DOUBLE_EQ(bdo.value(S("wasteMass")).toDouble(), 4.5) << "approved as stored";
    EXPECT_EQ(toasts.last(), S("Karta została zatwierdzona"));

    // A changed commune is one: saved first, then confirmed.
    ChooseInCombo(editor->FCommune, S("Swarzędz (miejsko-wiejska)"));
    EXPECT_TRUE(editor->IsModified());
    editor->ConfirmKpoMenu->trigger();
    // The card is already approved here, so the save before the confirmation uses the call for
    // approved cards, not the one for planned cards.
    EXPECT_EQ(Sent(kKpokPath + S("update/approvedtransfercard")), 1);
    EXPECT_EQ(BdoKpok(card->bdo_id).value(S("communeId")).toString(), S("3021163"));
    EXPECT_EQ(BdoStatus(BdoKpok(card->bdo_id)), 5);
    EXPECT_EQ(toasts.last(), S("Potwierdzenie zostało wygenerowane"));
    EXPECT_FALSE(editor->FCommune->isEnabled()) << "the commune is fixed once confirmed";
}

TEST_F(KpokPlanned, ACommuneTheFirmDoesNotServeIsShownButNotOffered)
{
    StartAsAdmin();
    const TBdoKpokPtr card = StoredKpok(700111, 0);
    // The commune is replaced in the stored row and the card is read again for the editor, so the
    // test sees what the database holds and not the bean changed in memory.
    card->commune = ServiceInstance<TBdoKpokBF>()->FindCommuneById(2857);
    ServiceInstance<TBdoKpokBF>()->StoreBdoKpok(card);
    auto *editor = OpenWithCard<TBdoKpokPlannedFrame>(fnBdoKpokPlannedFrame, StoredKpok(700111, 0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Shown(),
              QStringList{S("Gminy: <sel>Kalisz (miejska)</sel> nie ma na liście obsługiwanych gmin.<br>Nie ma "
                            "możliwości edycji gminy. KPOK nadal można umieścić na KEOK innej gminy.")});
    EXPECT_TRUE(editor->FCommune->isHidden());
    EXPECT_FALSE(editor->FCommuneL->isHidden());
    EXPECT_EQ(editor->FCommuneL->text(), S("Kalisz (miejska)"));
    // The hidden combo has no item for this commune. That difference must not count as an edit, or
    // a later save could replace the card's commune.
    EXPECT_FALSE(editor->HasChanges()) << "the commune stays the card's";
}

// Follows one transfer card through its statuses: 6 when rejected, 5 after the accepted revision
// and 3 once withdrawn.
TEST_F(KpokPlanned, ARevisionMustChangeCodeOrMassAndABlankReasonWithdrawsNothing)
{
    StartAsAdmin();
    const TBdoKpokPtr card = RejectedKpok(1);
    ASSERT_EQ(card->status, 6);
    TBdoKpokPlannedFrame *editor = OpenWithCard<TBdoKpokPlannedFrame>(fnBdoKpokPlannedFrame, card);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->ReviseKpoMenu->isVisible());
    EXPECT_EQ(editor->FRejectionComment->text(), S("Odpady segregowane"));
    messages.clear();

    editor->ReviseKpoMenu->trigger();
    auto *revise = TopFrameAs<TBdoKpokReviseFrame>();
    ASSERT_NE(revise, nullptr);
    EXPECT_TRUE(revise->FMass->isVisibleTo(revise));
    // The ex mark and its description alone do not make a revision. They stay in the panel,
    // though, and go out with the request once the mass is changed as well.
    revise->FIsEx->click();
    revise->FExDescription->setText(S("Odpady z targowiska"));
    revise->SaveBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy skorygować masę lub kod odpadu")});
    EXPECT_EQ(Sent(kKpokPath + S("revise")), 0);

    TypeNumber(revise->FMass, S("4,2"));
    revise->SaveBeanBtn->click();
    ASSERT_EQ(Sent(kKpokPath + S("revise")), 1) << Shown().join('\n').toStdString();
    const QJsonObject sent = sandbox.Requests(kKpokPath + S("revise")).first().Json();
    EXPECT_DOUBLE_EQ(sent.value(S("wasteMass")).toDouble(), 4.2);
    EXPECT_EQ(sent.value(S("wasteCodeExtendedDescription")).toString(), S("Odpady z targowiska"));
    EXPECT_EQ(BdoStatus(BdoKpok(card->bdo_id)), 5);
    // An accepted revision closes its panel and returns to the same editor object, whose bean
    // already carries the new status without being reopened.
    EXPECT_EQ(TopFrameAs<TBdoKpokPlannedFrame>(), editor);
    EXPECT_EQ(editor->Bean()->status, 5);
    EXPECT_EQ(toasts.last(), S("Karta została skorygowana"));
    EXPECT_EQ(listDrops, 1);

    editor->WithdrawnKpoMenu->trigger();
    auto *withdraw = TopFrameAs<TBdoKpokWithdrawnFrame>();
    ASSERT_NE(withdraw, nullptr);
    // The next check compares the whole list of messages, so earlier ones would make it fail.
    messages.clear();
    withdraw->SaveBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy uzupełnić powód wycofania karty")});
    EXPECT_EQ(Sent(kKpokPath + S("card/withdrawn")), 0);
    withdraw->FComment->setFocus();
    TypeText(withdraw->FComment, S("Odbiór odwołany"));
    withdraw->SaveBeanBtn->click();
    EXPECT_EQ(BdoStatus(BdoKpok(card->bdo_id)), 3);
    EXPECT_EQ(TopFrameAs<TBdoKpokPlannedFrame>(), editor);
    EXPECT_TRUE(editor->ChangeStatusBtn->isHidden());
    EXPECT_TRUE(editor->KpoPager->isTabVisible(2));
    EXPECT_EQ(editor->FWithdrawnComment->text(), S("Odbiór odwołany"));
    EXPECT_EQ(Number(S(R"(SELECT "status" FROM "bdo_kpok" WHERE "id"=%1)").arg(card->Id)), 3);
}

// The mass field is hidden here, so the request has to take its mass from the card. BDO then
// refuses it, and both the panel and the statuses must stay as they were.
TEST_F(KpokPlanned, AReceiveCardsRevisionSendsItsOwnMassAndARefusalKeepsThePanelOpen)
{
    StartAsAdmin();
    const TBdoKpokPtr card = RejectedKpok(0);
    ASSERT_EQ(card->status, 6);
    TBdoKpokPlannedFrame *editor = OpenWithCard<TBdoKpokPlannedFrame>(fnBdoKpokPlannedFrame, card);
    ASSERT_NE(editor, nullptr);
    editor->ReviseKpoMenu->trigger();
    auto *revise = TopFrameAs<TBdoKpokReviseFrame>();
    ASSERT_NE(revise, nullptr);
    EXPECT_FALSE(revise->FMass->isVisibleTo(revise)) << "a receive card's mass stays unseen";
    Look(revise->FSearchWastecode, S("200302"));
    messages.clear();
    revise->SaveBeanBtn->click();
    // The request does go out once: the refusal comes from BDO and not from a check in the panel.
    ASSERT_EQ(Sent(kKpokPath + S("revise")), 1);
    const QJsonObject sent = sandbox.Requests(kKpokPath + S("revise")).first().Json();
    EXPECT_EQ(sent.value(S("wasteCodeId")).toInt(), BdoCardRows::SandboxCode("20 03 02"));
    EXPECT_DOUBLE_EQ(sent.value(S("wasteMass")).toDouble(), card->mass) << "the card's own mass";
    // BDO takes no revision without a mass: the panel stays with the choice.
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].contains(S("Niepoprawna liczba w BDO - należy podać inną masę")))
        << Shown()[0].toStdString();
    EXPECT_EQ(TopFrameAs<TBdoKpokReviseFrame>(), revise);
    EXPECT_TRUE(revise->FWastecodeL->text().startsWith(S("20 03 02")));
    EXPECT_EQ(BdoStatus(BdoKpok(card->bdo_id)), 6);
    EXPECT_EQ(Number(S(R"(SELECT "status" FROM "bdo_kpok" WHERE "id"=%1)").arg(card->Id)), 6);
    // The accepted revision of the transfer card counts one list drop; a refused one must leave
    // the count at 0.
    EXPECT_EQ(listDrops, 0);
}

} // namespace
