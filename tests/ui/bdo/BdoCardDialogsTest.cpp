/*
 * Drives the dialogs and lists of BDO waste cards (KPO and KPOK) in the running program against a
 * sandbox that answers for BDO, and checks both ends: the requests the sandbox received and the
 * rows, messages and toasts the program leaves behind. A card is first put into the sandbox and
 * the database under one BDO id, then opened, edited and sent by clicks, and its status is read
 * back. The download tests plan their cards through the program's own BDO calls and then look at
 * the stored update time. Recorded requests, messages, toasts and listSaves pile up within a test,
 * so counts hold only from the last reset.
 */
#include "BdoCardMenuFixture.h"

#include "BdoKpokTransportUnit.h"
#include "BdoReceiptDialogsUnit.h"
#include "DialogCodes.h"
#include "SynchronizeCardsWithBdoUnit.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>

namespace {

// The base fixture brings the menus, the sandbox and the recorders; this class adds a card ready
// to be confirmed or rejected, and a way to open a dialog on it.
class CardDialogs : public BdoCardMenuTest
{
protected:
    // A card MPO sent to the company's Poznań place, its confirmation
    // generated, held by BDO and stored as the receiver's (role 2).
    void ReceivedCard(bool kpok, int id, const QString &bdoId, int mode, double mass)
    {
        // The sandbox's card and the database row below must agree in BDO id, status 5 and mass:
        // the dialog opens from the row, while the confirmation is judged on the sandbox's card.
        QJsonObject card{{"cardStatusId", 5},
                         {"senderEupId", BdoCardRows::MpoEup},
                         {"senderCompanyId", BdoCardRows::MpoId},
                         {"carrierCompanyId", BdoCardRows::MpoId},
                         {"receiverEupId", BdoCardRows::PoznanEup},
                         {"receiverCompanyId", BdoCardRows::CompanyId},
                         {"wasteMass", mass}};
        // Mode matters only for a KPOK, where 0 makes a RECEIVE card and any other value a
        // TRANSFER one; a KPO ignores it. The KPOK row takes its period from the "period" row
        // named after the current year, so without such a row the INSERT adds nothing and raises
        // no error.
        if (kpok) {
            card.insert("kpokId", bdoId);
            card.insert("cardSubtype", mode == 0 ? "RECEIVE" : "TRANSFER");
            sandbox.AddKpokCard(card);
            Execute(
                {S(R"(INSERT INTO "bdo_kpok" ("id", "company_id", "department_id", "period_id", "role", "mode", )"
                   R"("number", "bdo_id", "status", "version", "wastecode_id", "mass", "planned_date", "commited", )"
                   R"("deleted") SELECT %1, 199998, 199999, "id", 2, %2, 'KPOK/9', '%3', 5, 2, 4049, %4, )"
                   R"('%5-06-01 10:00:00', 0, 0 FROM "period" WHERE "period_name"='%5')")
                     .arg(id)
                     .arg(mode)
                     .arg(bdoId)
                     .arg(mass)
                     .arg(QDate::currentDate().year())});
        } else {
            card.insert("kpoId", bdoId);
            sandbox.AddKpoCard(card);
            InsertKpo(id, 2, 5, bdoId, DaysFromNow(-1), mass, S("KPO/9"));
        }
    }
    // Opens the dialog F for a stored card; the callers check the result for null before using it.
    template <class F> F *Dialog(int frame, const TBeanPtr &card)
    {
        // Zeroed for each dialog, so a later check of listSaves counts the saves of this dialog
        // and not those of one opened earlier in the same test.
        listSaves = 0;
        return OpenWithCard<F>(frame, card);
    }
};

// One receipt confirmation: the card's kind and mode, what is typed, and the outcome expected.
// There are three outcomes: refused by the program (Refusal set), sent but refused by BDO (Taken
// false), and sent and accepted.
struct TConfirmCase
{
    const char *Name;
    bool Kpok;
    int Mode;
    // Text and not a number, because it is typed into the box with a decimal comma and a refused
    // value is compared as typed.
    const char *Mass;
    const char *Comment;
    // A key and not the message itself: "mass", "zero" or "negative", turned into the full text by
    // the refusal lambda of the test.
    const char *Refusal; // none: sent
    bool Taken = true;   // BDO takes it
};

// Each case runs on a fresh card of mass 10. A changed mass needs a comment on a KPO and on a KPOK
// transfer card but not on a receive card; blanks count as no comment, and a KPOK of mass 0 is
// refused even with one.
TEST_F(CardDialogs, TheReceiptConfirmationRulesByKindAndMode)
{
    const QString massComment = S("W przypadku zmiany masy należy uzupełnić pole \"Uwagi\"");
    const QList<TConfirmCase> cases{
        {"KPO, the declared mass, no comment", false, 0, "10", "", nullptr},
        {"KPO, another mass, blanks as comment", false, 0, "10,5", "   ", "mass"},
        {"KPO, another mass with a comment", false, 0, "10,5", "Ważenie", nullptr},
        {"KPO, mass 0 with a comment", false, 0, "0", "Nic nie dotarło", nullptr, false},
        {"KPOK receive card, another mass, no comment", true, 0, "10,5", "", nullptr},
        {"KPOK transfer card, another mass, no comment", true, 1, "10,5", "", "mass"},
        {"KPOK transfer card, another mass with a comment", true, 1, "10,5", "Ważenie", nullptr},
        {"KPOK, mass 0", true, 0, "0", "Pusto", "zero"},
        // Typed below 0 it stays as typed (it used to become 0, which a comment let through).
        {"KPO, a negative mass with a comment", false, 0, "-1,5", "Ważenie", "negative"},
        {"KPOK transfer card, a negative mass with a comment", true, 1, "-0,5", "Ważenie", "negative"},
    };
    const auto refusal = [&](const TConfirmCase &c) {
        const QString kind = S(c.Refusal);
        if (kind == S("mass"))
            return massComment;
        if (kind == S("zero"))
            return S("Należy podać masę");
        // What is left is "negative", whose message quotes the typed text: "-1,5" must come back
        // as „-1,5”, not rounded or reformatted.
        return S("Wartości „%1” nie można tu wpisać: najmniejsza dopuszczalna wartość to 0,0000.").arg(S(c.Mass));
    };
    StartAsAdmin();
    int id = 700700;
    for (const TConfirmCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new id for each case, 700701 for the first, so no case meets a card that an earlier
        // one has already confirmed.
        ++id;
        const QString bdoId = S("c0de0000-0000-4000-8000-000000000%1").arg(id);
        ReceivedCard(c.Kpok, id, bdoId, c.Mode, 10.0);
        const QString endpoint = (c.Kpok ? kKpokPath : kKpoPath) + S("assign/receiveconfirmation");
        // Without these resets the exact counts below would include the requests, messages and
        // toasts of the cases before.
        sandbox.ClearRequests();
        messages.clear();
        toasts.clear();
        // The KPO and KPOK dialogs are separate classes with fields of the same names; these
        // pointers let one set of checks serve both.
        TBeanEditFrame *dialog = nullptr;
        QDoubleSpinBox *mass = nullptr;
        QPlainTextEdit *comment = nullptr;
        if (c.Kpok) {
            auto *kpok = Dialog<TBdoKpokAcceptFrame>(fnBdoKpokAcceptFrame, StoredKpok(id, c.Mode));
            ASSERT_NE(kpok, nullptr);
            dialog = kpok;
            mass = kpok->FCorrectedMass;
            comment = kpok->FComment;
        } else {
            auto *kpo = Dialog<TBdoKpoAcceptFrame>(fnBdoKpoAcceptFrame, StoredKpo(id));
            ASSERT_NE(kpo, nullptr);
            dialog = kpo;
            mass = kpo->FCorrectedMass;
            comment = kpo->FComment;
        }
        EXPECT_EQ(dialog->SaveBeanBtn->text(), S("Potwierdź przejęcie"));
        // The box starts from the declared mass, so typing "10" leaves it unchanged and needs no
        // comment, while "10,5" is a change.
        EXPECT_DOUBLE_EQ(mass->value(), 10.0);
        TypeNumber(mass, S(c.Mass));
        comment->setPlainText(S(c.Comment));
        dialog->SaveBeanBtn->click();
        if (c.Refusal) {
            EXPECT_EQ(Sent(endpoint), 0);
            EXPECT_EQ(Shown(), QStringList{refusal(c)});
            EXPECT_EQ(TopFrameAs<TBeanEditFrame>(), dialog) << "the dialog stays with the input";
            if (S(c.Refusal) == S("negative"))
                EXPECT_EQ(mass->text(), S(c.Mass)) << "a refused mass stays as typed";
            EXPECT_EQ(listSaves, 0);
            // The refused dialog is still open; it is closed here so that the next case does not
            // start on top of it.
            form->CloseAllChildFrames();
            continue;
        }
        ASSERT_EQ(Sent(endpoint), 1) << Shown().join('\n').toStdString();
        const QJsonObject body = sandbox.Requests(endpoint).first().Json();
        // The comment goes out with the blanks at its ends cut off.
        EXPECT_EQ(body.value("remarks").toString(), S(c.Comment).trimmed());
        // Mass 0 on a KPO passes the program's own rules and is turned down by BDO: one request
        // has gone out, yet no save may reach the card view.
        if (!c.Taken) {
            // BDO's refusal is shown and the dialog stays.
            EXPECT_EQ(Shown().size(), 1);
            EXPECT_EQ(listSaves, 0);
            form->CloseAllChildFrames();
            continue;
        }
        // Status 7 is read from the sandbox's card, so the confirmation must have taken effect
        // there and not just in the program.
        EXPECT_EQ(BdoStatus(c.Kpok ? BdoKpok(bdoId) : BdoKpo(bdoId)), 7);
        EXPECT_EQ(toasts, QStringList{S("Karta została potwierdzona")});
        EXPECT_EQ(listSaves, 1) << "the card view hears of it";
    }
}

// One KPO dialog goes through three clicks: a blank reason stops it before sending, BDO's 403
// leaves it open with the row unchanged, and the repeated click succeeds. The KPOK dialog then
// shows the same success for the other kind.
TEST_F(CardDialogs, ARejectionNeedsAReasonAndAFailureStoresNothing)
{
    StartAsAdmin();
    ReceivedCard(false, 700801, S("c0de0000-0000-4000-8000-000000000801"), 0, 3.0);
    ReceivedCard(true, 700802, S("c0de0000-0000-4000-8000-000000000802"), 1, 3.0);
    auto *kpo = Dialog<TBdoKpoRejectFrame>(fnBdoKpoRejectFrame, StoredKpo(700801));
    ASSERT_NE(kpo, nullptr);
    EXPECT_EQ(kpo->SaveBeanBtn->text(), S("Odrzuć"));
    kpo->FComment->setPlainText(S("   "));
    kpo->SaveBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy uzupełnić powód odrzucenia karty")});
    EXPECT_EQ(Sent(kKpoPath + S("reject")), 0);
    // BDO refuses: the message, the card kept as it was.
    TSandboxReply refused;
    refused.status = 403;
    refused.body = "{\"message\":\"Brak uprawnień\"}";
    // The script covers a single request: the next click gets the sandbox's usual answer without
    // the script being cleared.
    sandbox.Script(kKpoPath + S("reject"), refused);
    kpo->FComment->setPlainText(S("  Masa niezgodna  "));
    kpo->SaveBeanBtn->click();
    // Two, because the message about the missing reason is still counted along with BDO's refusal.
    EXPECT_EQ(Shown().size(), 2);
    EXPECT_EQ(TopFrameAs<TBdoKpoRejectFrame>(), kpo);
    EXPECT_EQ(Number(S(R"(SELECT "status" FROM "bdo_kpo" WHERE "id"=700801)")), 5);
    // Nothing is typed again: the dialog has to keep the reason through the refusal for this click
    // to send it.
    kpo->SaveBeanBtn->click();
    EXPECT_EQ(sandbox.Requests(kKpoPath + S("reject")).last().Json().value("remarks").toString(), S("Masa niezgodna"));
    EXPECT_EQ(BdoStatus(BdoKpo(S("c0de0000-0000-4000-8000-000000000801"))), 6);
    EXPECT_EQ(toasts.last(), S("Karta została odrzucona"));

    auto *kpok = Dialog<TBdoKpokRejectFrame>(fnBdoKpokRejectFrame, StoredKpok(700802, 1));
    ASSERT_NE(kpok, nullptr);
    kpok->FComment->setPlainText(S("Odpady zmieszane"));
    kpok->SaveBeanBtn->click();
    EXPECT_EQ(BdoStatus(BdoKpok(S("c0de0000-0000-4000-8000-000000000802"))), 6);
    // Opening the KPOK dialog reset the count, so this one save belongs to the KPOK rejection
    // alone.
    EXPECT_EQ(listSaves, 1);
}

// ================================================================ the carrier's KPOK transport

TEST_F(CardDialogs, TheCarrierConfirmsReceiveCardsWithTheEndOfTheReceipt)
{
    // Two receive cards MPO carried and the receiver confirmed, held as the company's (carrier).
    StartAsAdmin();
    // Both rows get yesterday as planned and transport date through the shared '%4'; the transport
    // date is the start that the end of the receipt is compared with.
    for (int i = 0; i < 2; ++i) {
        const QString bdoId = S("c0de0000-0000-4000-8000-00000000090%1").arg(i);
        sandbox.AddKpokCard({{"kpokId", bdoId},
                             {"cardSubtype", "RECEIVE"},
                             {"cardStatusId", 7},
                             {"senderEupId", BdoCardRows::MpoEup},
                             {"carrierCompanyId", BdoCardRows::CompanyId},
                             {"receiverEupId", BdoCardRows::MpoEup}});
        Execute(
            {S(R"(INSERT INTO "bdo_kpok" ("id", "company_id", "department_id", "period_id", "role", "mode", )"
               R"("number", "bdo_id", "status", "version", "wastecode_id", "mass", "planned_date", "transport_date", )"
               R"("commited", "deleted") SELECT %1, 199998, 199999, "id", 1, 0, 'KPOK/T/%2', '%3', 7, 2, 4049, 0, )"
               R"('%4', '%4', 0, 0 FROM "period" WHERE "period_name"='%5')")
                 .arg(700900 + i)
                 .arg(i)
                 .arg(bdoId, DaysFromNow(-1))
                 .arg(QDate::currentDate().year())});
    }
    TBdoKpokMenuFrame *menu = OpenKpokMenu();
    auto *list = ListOf<TBdoKpokAcceptedListFrame>(*menu, S("Zrealizowane przejęcie"), 1, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->ConfirmTransportBtn->isHidden());
    Tick(*list, {700900, 700901});
    list->ConfirmTransportBtn->click();
    EXPECT_TRUE(Shown().isEmpty()) << "receive cards ask nothing";
    auto *panel = TopFrameAs<TBdoKpokTransportFrame>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->SaveBeanBtn->text(), S("Potwierdź transport"));
    // An end before the start of a receipt: nothing is sent.
    const QDateTime start = StoredKpok(700900, 0)->transport_date;
    panel->FTransportDate->setDate(start.date());
    // One minute before the start of the first card. The message names that card, and the count of
    // 0 requests shows that the second ticked card is not sent either.
    panel->FTransportTime->setTime(start.time().addSecs(-60));
    panel->SaveBeanBtn->click();
    EXPECT_EQ(Shown().value(0), S("Data zakończenia odbioru musi być późniejsza niż rozpoczęcia: KPOK/T/0"));
    EXPECT_EQ(Sent(kKpokPath + S("status/transportconfirmation")), 0);
    panel->FTransportDate->setDate(QDate::currentDate());
    // Cut to whole minutes: 14:37:52 is entered as 14:37:00, which is not ahead of the clock.
    panel->FTransportTime->setTime(QTime(QTime::currentTime().hour(), QTime::currentTime().minute()));
    panel->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Operacja zakończona"));
    // One request for each ticked card, and the progress bar ends on the same number.
    EXPECT_EQ(Sent(kKpokPath + S("status/transportconfirmation")), 2);
    EXPECT_EQ(panel->ProgressBar->value(), 2);
    panel->CloseBeanBtn->click();
    EXPECT_TRUE(ShownIds(*list).isEmpty()) << "the list reloaded once the panel closed";
}

// ================================================================ the download from BDO

TEST_F(CardDialogs, TheUpdateTimeIsStoredOnlyForACompleteFullOrQuickRun)
{
    struct TRow
    {
        int Mode;
        bool Stopped;
        bool Aborted;
        bool Success;
        bool Stored;
    };
    // The first two rows store the time. Each of the next four differs from one of them in a
    // single value (mode 2, stopped, aborted, no success), so a failure points at the condition
    // that broke; the last row sets all three flags against storing.
    for (const TRow &row :
         {TRow{0, false, false, true, true}, TRow{1, false, false, true, true}, TRow{2, false, false, true, false},
          TRow{0, true, false, true, false}, TRow{1, false, true, true, false}, TRow{0, false, false, false, false},
          TRow{1, true, true, false, false}})
        EXPECT_EQ(SyncRunStoresUpdateTime(row.Mode, row.Stopped, row.Aborted, row.Success), row.Stored)
            << row.Mode << row.Stopped << row.Aborted << row.Success;
}

// Adds the download screen, opened from the KPO menu, and the update time it stores.
class CardDownload : public CardDialogs
{
protected:
    // Null when the menu does not open or another frame ends up on top, so the tests assert the
    // result before touching the screen.
    TSynchronizeKpoWithBdoFrame *OpenDownload()
    {
        TBdoKpoMenuFrame *menu = OpenKpoMenu();
        if (!menu)
            return nullptr;
        ListOf<TBdoKpoBaseListFrame>(*menu, S("Planowane"), 0);
        menu->RefreshBdoKpoBtn->click();
        return TopFrameAs<TSynchronizeKpoWithBdoFrame>();
    }
    QString StoredTime()
    {
        // The tests take an empty text to mean that no run has stored its time for this role and
        // department.
        return Text(S(R"(SELECT "date" FROM "bdo_kpo_update_time" WHERE "role"=0 AND "department_id"=199999)"));
    }
    TBdoKpoPtr PlannedInBdo(double mass)
    {
        // Goes through the program's own planning call, so the card exists in the database and in
        // BDO, and the returned bean carries the Id and bdo_id used to find it again. A failed
        // call is reported, but the card is still returned.
        TBdoKpoPtr card = NewPlannedKpo(0);
        FillCard(*card, 3722, mass);
        EXPECT_TRUE(BdoApiKpoBFInstance().PlanKpoInBdo(card).Success);
        return card;
    }
};

// The runs follow in this order on one screen because the first two must leave the time empty;
// once the full run has stored it, that could no longer be checked.
TEST_F(CardDownload, AFailedPageOrCardOrADateRangeStoresNoTimeAndAFullRunStoresItsStart)
{
    StartAsAdmin();
    PlannedInBdo(1.0);
    PlannedInBdo(2.0);
    TSynchronizeKpoWithBdoFrame *screen = OpenDownload();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->QuickItem->isEnabled()) << "no run stored yet";
    EXPECT_EQ(screen->CaptionLabel->text(), S("Pobieranie KPO z BDO"));

    // A search page that keeps failing.
    TSandboxReply failed;
    failed.status = 500;
    failed.body = "{\"message\":\"Awaria\"}";
    // With -1 the failure repeats until ClearScripts, so asking for the page again does not help
    // the run.
    sandbox.Script(kKpoPath + S("sender/search"), failed, -1);
    screen->SynchronizeBtn->click();
    EXPECT_TRUE(StoredTime().isEmpty());
    EXPECT_TRUE(screen->FLog->toPlainText().contains(S("Nie udało się pobrać z BDO strony")))
        << screen->FLog->toPlainText().toStdString();
    EXPECT_TRUE(screen->FLog->toPlainText().contains(S("Czas ostatniej aktualizacji nie został zmieniony")));
    // The lines lie inside the progress box under its title, above its bars.
    QWidget *stack = screen->ProgressGB->parentWidget();
    // Mapped to the parent of the progress box, since the geometry of the box is given in that
    // parent's coordinates; otherwise the two tops could not be compared.
    const QRect lines(screen->FLog->mapTo(stack, QPoint(0, 0)), screen->FLog->size());
    EXPECT_GT(screen->ProgressGB->contentsMargins().top(), 0);
    EXPECT_GE(lines.top(), screen->ProgressGB->geometry().top() + screen->ProgressGB->contentsMargins().top());
    QWidget *onTop = stack->childAt(lines.center());
    // childAt answers the innermost widget, which for a text box is usually its viewport, so a
    // child of FLog counts as FLog.
    EXPECT_TRUE(onTop == screen->FLog || screen->FLog->isAncestorOf(onTop));
    sandbox.ClearScripts();

    // A date range run never stores the time.
    screen->RangeItem->click();
    EXPECT_TRUE(screen->FDateFrom->isEnabled());
    screen->SynchronizeBtn->click();
    EXPECT_TRUE(StoredTime().isEmpty()) << screen->FLog->toPlainText().toStdString();

    // A full run that went through stores the time it started.
    screen->FullItem->click();
    // The stored time is compared in whole seconds: a run started at 12:00:05.700 reads as
    // 12:00:05, which would lie before the true start. The second taken off here allows for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The run takes a while: the details of its cards come late, all of
    // them (a single late reply could be one the run asked for ahead and
    // never waits for).
    TSandboxReply late;
    late.normal = true;
    // More than the second that the check of the start below allows: a run begun at 12:00:05 ends
    // at 12:00:06.500 or later, so its start lies before the end less one second, while a stored
    // end would not.
    late.delayMs = 1500;
    sandbox.Script(kKpoPath + S("planned/card"), late, -1);
    screen->SynchronizeBtn->click();
    const QDateTime after = QDateTime::currentDateTime();
    // The first 19 characters are exactly "dd.MM.yyyy HH:mm:ss"; anything after them would make
    // the parsing fail.
    const QDateTime stored = QDateTime::fromString(StoredTime().left(19), S("dd.MM.yyyy HH:mm:ss"));
    ASSERT_TRUE(stored.isValid()) << StoredTime().toStdString() << screen->FLog->toPlainText().toStdString();
    EXPECT_GE(stored, before);
    sandbox.ClearScripts();
    EXPECT_LT(stored, after.addSecs(-1)) << "the start of the run, not its end";
    const QStringList log = screen->FLog->toPlainText().split('\n');
    EXPECT_TRUE(log.contains(S("Wyszukiwanie zwróciło 2 KPO"))) << log.join('\n').toStdString();
    EXPECT_TRUE(screen->QuickItem->isEnabled());
}

TEST_F(CardDownload, AStoppedRunStoresNothingAndACardChangedDuringARunComesWithTheNextQuickRun)
{
    StartAsAdmin();
    PlannedInBdo(1.0);
    const TBdoKpoPtr changed = PlannedInBdo(2.0);
    TSynchronizeKpoWithBdoFrame *screen = OpenDownload();
    ASSERT_NE(screen, nullptr);

    // Leaving during the run asks; "Tak" stops it.
    QTimer::singleShot(0, screen, [&] {
        answers = {mrYes};
        screen->CloseBeanBtn->click();
    });
    screen->SynchronizeBtn->click();
    EXPECT_EQ(Shown().value(0), S("Czy przerwać synchronizację?"));
    EXPECT_TRUE(StoredTime().isEmpty());

    // A run during which MPO's side changes a card already read.
    screen = OpenDownload();
    ASSERT_NE(screen, nullptr);
    bool done = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, screen, [&] {
        // Progress above 0 means that reading has begun. The change is tried once, and done keeps
        // whether the sandbox accepted it.
        if (!done && screen->SyncProgress->value() > 0) {
            done = sandbox.ChangeKpoCard(changed->bdo_id, {{"vehicleRegNumber", "PO 1111X"}});
            watch.stop();
        }
    });
    watch.start();
    screen->SynchronizeBtn->click();
    watch.stop();
    ASSERT_FALSE(StoredTime().isEmpty()) << screen->FLog->toPlainText().toStdString();
    // The finished run still has the old number. Since the stored time is the start of the run,
    // the change is later than it and falls to the next quick run.
    EXPECT_EQ(Text(S(R"(SELECT "car_number" FROM "bdo_kpo" WHERE "id"=%1)").arg(changed->Id)), S("PO 7788M"));
    screen->CloseBeanBtn->click();

    // The list's refresh: a quick run, the list read again.
    TBdoKpoMenuFrame *menu = OpenKpoMenu();
    auto *list = ListOf<TBdoKpoPlannedListFrame>(*menu, S("Planowane"), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->CaptionLabel->text().startsWith(S("Aktualizacja: 2")));
    ASSERT_FALSE(list->RefreshKpoBtn->isHidden());
    // Without the change there is no new number to fetch; the check at the end then reports the
    // real cause instead of a misleading mismatch.
    if (done) {
        list->RefreshKpoBtn->click();
        EXPECT_EQ(Text(S(R"(SELECT "car_number" FROM "bdo_kpo" WHERE "id"=%1)").arg(changed->Id)), S("PO 1111X"));
    }
    EXPECT_TRUE(done) << "the card was changed during the run";
}

} // namespace
