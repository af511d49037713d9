/*
 * Drives the views of single KPO and KPOK cards the way a user would and checks what they show,
 * store and send. A test puts a card into the database, and for the exchanges with BDO the same
 * card into the sandbox under the same BDO id. OpenView then clicks from the menu through the list
 * to the card. The checks read the widgets, the view's bean, the database row and the sandbox's
 * requests, so the sides can be compared. Message and toast lists are cleared just before an
 * action where an exact result is expected.
 */
#include "BdoCardMenuFixture.h"

#include "BdoKpoEvidenceElementListUnit.h"
#include "BdoKpoEvidenceKeoElementUnit.h"
#include "BdoKpoViewUnits.h"
#include "BdoKpokViewUnits.h"
#include "BdoReceiptDialogsUnit.h"
#include "DialogCodes.h"
#include "SampleRows.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>

namespace {

// The pages of a list by the status of its cards.
QString PageOfStatus(int status)
{
    // Status 7 has no case of its own: it takes the default page, like any status not listed. A
    // new status with its own page needs a case here, or OpenView will look for its card on the
    // wrong page.
    switch (status) {
    case 2:
        return S("Zatwierdzone");
    case 3:
        return S("Wycofane");
    case 4:
        return S("Potwierdzony transport");
    case 5:
        return S("Potwierdzenie wygenerowane");
    case 6:
        return S("Odrzucone");
    default:
        return S("Zrealizowane przejęcie");
    }
}

// Reads a page's visibility by its caption. Captions may be broken over two lines, so a line break
// counts as a blank. An unknown caption is a test failure as well as false; otherwise a check that
// a page is hidden would pass on a misspelt name.
bool TabShown(QTabWidget *pager, const QString &caption)
{
    for (int i = 0; i < pager->count(); ++i)
        if (pager->tabText(i).replace('\n', ' ') == caption)
            return pager->isTabVisible(i);
    // ADD_FAILURE marks the test as failed but lets it run on, so a value must still be returned.
    ADD_FAILURE() << "no page " << caption.toStdString();
    return false;
}

// A card as BDO's details hold it: every member the program reads.
QJsonObject FullKpoCard(const QString &kpoId, int status, const QString &sender, const QString &senderEup,
                        const QString &carrier, const QString &receiver, const QString &receiverEup)
{
    // One timestamp, the moment of the call in local time, serves as both the planned and the real
    // transport time.
    const QString planned = QDateTime::currentDateTime().toString(S("yyyy-MM-ddTHH:mm:ss"));
    // The card number takes the last six characters of the BDO id: an id ending in 000000701201
    // gives KPO/BDO/701201. Sender, carrier and receiver are passed in because BDO's answer
    // depends on which of them the company is.
    return {{"kpoId", kpoId},
            {"cardStatusId", status},
            {"cardNumber", S("KPO/BDO/") + kpoId.right(6)},
            {"year", QDate::currentDate().year()},
            {"senderCompanyId", sender},
            {"senderEupId", senderEup},
            {"carrierCompanyId", carrier},
            {"receiverCompanyId", receiver},
            {"receiverEupId", receiverEup},
            {"wasteCodeId", BdoCardRows::SandboxCode("15 01 01")},
            {"vehicleRegNumber", "PO 7788M"},
            {"plannedTransportTime", planned},
            {"realTransportTime", planned},
            {"wasteMass", 1.5},
            {"additionalInfo", ""},
            {"wasteCodeExtended", false},
            {"wasteCodeExtendedDescription", ""},
            {"hazardousWasteReclassification", false},
            {"hazardousWasteReclassificationDescription", ""},
            {"wasteProcessId", QJsonValue()},
            {"certificateNumberAndBoxNumbers", ""},
            {"isWasteGenerating", false}};
}

// Adds card rows and the way to open them to the menu fixture. OpenView fills list_ as a side
// effect, so a test that checks the list after an action must open its card through OpenView
// first.
class CardViews : public BdoCardMenuTest
{
protected:
    // A KPOK card of the role in the year's period, MPO its other party.
    void InsertKpok(int id, int role, int mode, int status, const QString &bdoId, int communeId = 0,
                    int year = QDate::currentDate().year())
    {
        // Each arg() fills the lowest placeholder left, so the chain must keep the order id, role,
        // mode, BDO id, status, date, commune, year. A commune of 0 is written as NULL without
        // quotes. The period's id comes from the SELECT, so a year without a period inserts no
        // row, and the test fails later when the card is looked for.
        Execute({S(R"(INSERT INTO "bdo_kpok" ("id", "company_id", "department_id", "period_id", "role", "mode", )"
                   R"("number", "bdo_id", "status", "version", "wastecode_id", "mass", "corrected_mass", )"
                   R"("planned_date", "transport_date", "receiver_type", "contrahent_id", "contrahent_department_id", )"
                   R"("sender_type", "sender_id", "transport_type", "car_number", "commune_id", "commune_area", )"
                   R"("commited", "deleted") SELECT %1, 199998, 199999, "id", %2, %3, 'KPOK/%1', '%4', %5, 2, 4049, )"
                   R"(4.5, 4.5, '%6', '%6', 0, 300010, 300020, 0, 300010, 0, 'PO 7788M', %7, 'zamieszkały', 0, 0 )"
                   R"(FROM "period" WHERE "period_name"='%8')")
                     .arg(id)
                     .arg(role)
                     .arg(mode)
                     .arg(bdoId)
                     .arg(status)
                     .arg(DaysFromNow(-1))
                     .arg(communeId ? QString::number(communeId) : S("NULL"))
                     .arg(year)});
    }
    // The view as the user opens it: the menu, the role's list of the
    // status, the card chosen, "Edytuj".
    template <class V> V *OpenView(bool kpok, int role, int status, int id, int mode = 0)
    {
        // Frames of an earlier opening are closed first, so TopFrameAs below can meet only what
        // this call opens. A view returned by an earlier call must therefore not be used after the
        // next one.
        form->CloseAllChildFrames();
        // Both branches are cast to the common base because the conditional operator needs one
        // type.
        TBdoCardMenuFrame *menu =
            kpok ? static_cast<TBdoCardMenuFrame *>(OpenKpokMenu()) : static_cast<TBdoCardMenuFrame *>(OpenKpoMenu());
        if (!menu)
            return nullptr;
        auto *list = ListOf<TBeanListFrame>(*menu, PageOfStatus(status), role, mode);
        // EXPECT and a return are used instead of ASSERT, which works only in functions returning
        // void. Callers check the returned view with their own ASSERT.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        list_ = list;
        Select(*list, id);
        list->EditBeanBtn->click();
        auto *view = TopFrameAs<V>();
        EXPECT_NE(view, nullptr) << Shown().join('\n').toStdString();
        return view;
    }
    // A card MPO sent to the company's Poznań place, its confirmation
    // generated in BDO, stored as the receiver's.
    void ReceivedKpo(int id, const QString &bdoId, const QString &receiverEup = BdoCardRows::PoznanEup)
    {
        // The sandbox card and the local row share bdoId, and that ties them together. receiverEup
        // goes to the sandbox card alone, so a test can let BDO hold another receiving place than
        // the program expects. MPO is both sender and carrier, which leaves the company only the
        // receiver's part.
        sandbox.AddKpoCard(FullKpoCard(bdoId, 5, BdoCardRows::MpoId, BdoCardRows::MpoEup, BdoCardRows::MpoId,
                                       BdoCardRows::CompanyId, receiverEup));
        InsertKpo(id, 2, 5, bdoId, DaysFromNow(-1), 2.0, S("KPO/R/%1").arg(id));
    }
    // The list from which OpenView last opened a card. It stays open under the view, so a test can
    // see whether the card left it after a change of status.
    TBeanListFrame *list_ = nullptr;
};

// ================================================================ status rules

struct TRuleCase
{
    // Goes into SCOPED_TRACE, so a failure inside the loop names its case.
    const char *Name;
    bool Kpok;
    // 0 is the sender and 2 the receiver; the carrier, 1, has its own test below.
    int Role;
    int Status;
    // Used for KPOK alone: it is stored in the row and also picks the list. 0 is a receive card
    // and 1 a transfer card. The KPO branch does not pass it on.
    int Mode;
    bool Evidence;     // "Ewidencja" and "Dane programu" shown
    bool Rejection;    // the rejection page shown
    bool ChangeStatus; // "Zmień status" shown
    bool Save;         // "Zapisz" enabled
};

// Each case gets its own card, so no case depends on what an earlier one left behind. The EXPECT
// checks let the remaining cases run, but a view that does not open ends the whole test.
TEST_F(CardViews, EachViewShowsPagesAndActionsByTheCardsStatus)
{
    // The table shows the rule by status: 4 and 7 open the evidence pages and saving, 5 offers the
    // change of status, and 6 shows the rejection page. In these cases Evidence and Save go
    // together.
    const QList<TRuleCase> cases{
        {"KPO receiver, confirmation generated", false, 2, 5, 0, false, false, true, false},
        {"KPO receiver, receipt confirmed", false, 2, 7, 0, true, false, false, true},
        {"KPO receiver, transport confirmed", false, 2, 4, 0, true, false, false, true},
        {"KPO receiver, rejected", false, 2, 6, 0, false, true, false, false},
        {"KPO sender, receipt confirmed", false, 0, 7, 0, true, false, false, true},
        {"KPO sender, transport confirmed", false, 0, 4, 0, true, false, false, true},
        {"KPOK receiver, confirmation generated", true, 2, 5, 1, false, false, true, false},
        {"KPOK receiver, receipt confirmed", true, 2, 7, 0, true, false, false, true},
        {"KPOK receiver, rejected", true, 2, 6, 1, false, true, false, false},
        {"KPOK sender, transport confirmed", true, 0, 4, 1, true, false, false, true},
    };
    StartAsAdmin();
    // Raised before use, so the ten cards get the ids 701101 to 701110.
    int id = 701100;
    for (const TRuleCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ++id;
        if (c.Kpok)
            InsertKpok(id, c.Role, c.Mode, c.Status, S("view-%1").arg(id));
        else
            InsertKpo(id, c.Role, c.Status, S("view-%1").arg(id), DaysFromNow(-1), 1.5, S("KPO/V/%1").arg(id));
        // The two view classes share the base TBdoCardViewFrame, and the members checked below are
        // reached through it.
        TBdoCardViewFrame *view =
            c.Kpok
                ? static_cast<TBdoCardViewFrame *>(OpenView<TBdoKpokRoleViewFrame>(true, c.Role, c.Status, id, c.Mode))
                : OpenView<TBdoKpoRoleViewFrame>(false, c.Role, c.Status, id);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->FCaption->text(), c.Kpok ? S("KPOK/%1").arg(id) : S("KPO/V/%1").arg(id));
        EXPECT_EQ(TabShown(view->CardPager, S("Ewidencja")), c.Evidence);
        EXPECT_EQ(TabShown(view->CardPager, S("Dane programu")), c.Evidence);
        // The rejection page and the box for another mass are asked about in the receiver's views
        // alone, because TabShown reports a failure for a page that a view does not have.
        if (c.Role == 2) {
            const QString rejection = c.Kpok ? S("Informacja o odrzuceniu") : S("Odrzucenie");
            EXPECT_EQ(TabShown(view->CardPager, rejection), c.Rejection);
            // isHidden() tells whether the widget itself was hidden. isVisible() would also be
            // false just because its page is not the current one.
            EXPECT_EQ(view->FixedMassGB->isHidden(), !c.Evidence);
        }
        // For a sender the && stops before TabShown, so the page is not looked up at all. For a
        // receiver the page must exist and be hidden.
        if (!c.Kpok)
            EXPECT_EQ(c.Role == 2 && TabShown(view->CardPager, S("Korekta")), false) << "never shown";
        EXPECT_EQ(!view->ChangeStatusBtn->isHidden(), c.ChangeStatus);
        EXPECT_EQ(view->SaveBeanBtn->isEnabled(), c.Save);
        EXPECT_EQ(!view->GetDocumentsBtn->isHidden(), c.Role == 0) << "the sender's printout";
    }
}

// ================================================================ receiver's answers

TEST_F(CardViews, AConfirmedReceiptShowsItsTimeAndPagesAndReloadsTheList)
{
    // Confirming moves the card from status 5 to 7. The test follows that change through the
    // database row, the view's bean, the pages and buttons, and the list underneath.
    StartAsAdmin();
    ReceivedKpo(701201, S("c0de0000-0000-4000-8000-000000701201"));
    auto *view = OpenView<TBdoKpoReceiverConfirmedFrame>(false, 2, 5, 701201);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(list_, nullptr);
    // Checked before the action, since the card's absence from the list at the end proves nothing
    // unless it was there to begin with.
    EXPECT_TRUE(ShownIds(*list_).contains(701201));
    view->ConfirmMenu->trigger();
    auto *dialog = TopFrameAs<TBdoKpoAcceptFrame>();
    ASSERT_NE(dialog, nullptr);
    dialog->SaveBeanBtn->click();
    // Comparing pointers shows that the dialog is gone and that the view opened before is on top
    // again, brought up to date rather than opened anew.
    ASSERT_EQ(TopFrameAs<TBdoKpoReceiverConfirmedFrame>(), view) << Shown().join('\n').toStdString();
    EXPECT_EQ(Number(S(R"(SELECT "status" FROM "bdo_kpo" WHERE "id"=701201)")), 7);
    EXPECT_EQ(view->Bean()->status, 7);
    EXPECT_TRUE(TabShown(view->CardPager, S("Ewidencja")));
    EXPECT_TRUE(TabShown(view->CardPager, S("Dane programu")));
    EXPECT_FALSE(view->FAcceptedDate->isHidden());
    // The stored time may carry seconds and milliseconds, while the fields are compared to the
    // minute. The lambda cuts them off: 14:05:37 becomes 14:05:00. Without that the check would
    // fail at most times of day.
    EXPECT_EQ(QDateTime(view->FAcceptedDate->date(), view->FAcceptedTime->time()), [&] {
        QDateTime accepted = view->Bean()->accepted_date;
        accepted.setTime(QTime(accepted.time().hour(), accepted.time().minute()));
        return accepted;
    }());
    EXPECT_TRUE(view->ChangeStatusBtn->isHidden());
    EXPECT_FALSE(ShownIds(*list_).contains(701201)) << "the list of status 5 reloaded";
}

// A refusal must change nothing here: the dialog stays open with one message, and after it is
// closed the bean, the row, the button and the pages are as status 5 left them.
TEST_F(CardViews, ARejectionBdoRefusesLeavesTheCardAsItWas)
{
    StartAsAdmin();
    // BDO holds the card for another place: the company may not reject it.
    ReceivedKpo(701202, S("c0de0000-0000-4000-8000-000000701202"), BdoCardRows::MpoEup);
    auto *view = OpenView<TBdoKpoReceiverConfirmedFrame>(false, 2, 5, 701202);
    ASSERT_NE(view, nullptr);
    view->RejectMenu->trigger();
    auto *dialog = TopFrameAs<TBdoKpoRejectFrame>();
    ASSERT_NE(dialog, nullptr);
    dialog->FComment->setPlainText(S("Niezgodny kod"));
    // Cleared right before the click, so that the count of 1 stands for the refusal and nothing
    // shown while opening.
    messages.clear();
    dialog->SaveBeanBtn->click();
    EXPECT_EQ(Shown().size(), 1) << "BDO's refusal is shown";
    // The dialog must survive the refusal, so it has to be closed with its own button before the
    // view can be on top again.
    EXPECT_EQ(TopFrameAs<TBdoKpoRejectFrame>(), dialog);
    dialog->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TBdoKpoReceiverConfirmedFrame>(), view);
    EXPECT_EQ(view->Bean()->status, 5);
    EXPECT_EQ(Number(S(R"(SELECT "status" FROM "bdo_kpo" WHERE "id"=701202)")), 5);
    EXPECT_FALSE(view->ChangeStatusBtn->isHidden());
    EXPECT_FALSE(TabShown(view->CardPager, S("Dane programu")));
}

// ================================================================ program data

TEST_F(CardViews, AnotherMassNeedsAValueAndUntickedIsStoredAsNone)
{
    StartAsAdmin();
    InsertKpo(701301, 2, 7, S("view-701301"), DaysFromNow(-1), 1.5, S("KPO/P/1"));
    // Written before the view opens, because the checks right after the opening expect the stored
    // tick and mass in the fields.
    Execute({S(R"(UPDATE "bdo_kpo" SET "use_fixed_mass"=1, "fixed_mass"=2.5 WHERE "id"=701301)")});
    auto *view = OpenView<TBdoKpoReceiverConfirmedFrame>(false, 2, 7, 701301);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->FUseFixedMass->isChecked());
    EXPECT_DOUBLE_EQ(view->FFixedMass->value(), 2.5);
    // Ticked with 0: refused, nothing stored.
    TypeNumber(view->FFixedMass, S("0"));
    // The click must stop at the check of the mass. The row still holding 2.5 shows that the
    // refused 0 was not written.
    view->SaveBeanBtn->click();
    // value(0) gives an empty text when nothing was shown, so a missing message is reported as a
    // mismatch instead of breaking the run.
    EXPECT_EQ(Shown().value(0), S("Należy podać inna masę do ewidencji"));
    EXPECT_EQ(Text(S(R"(SELECT "fixed_mass" FROM "bdo_kpo" WHERE "id"=701301)")).toDouble(), 2.5);
    // Unticked: the other mass stored is 0, with the note and the flags.
    TypeNumber(view->FFixedMass, S("3"));
    // The field holds 3 at this point. The 0 found in the row afterwards can therefore come only
    // from the box being unticked, not from the 0 typed earlier.
    view->FUseFixedMass->click();
    EXPECT_FALSE(view->FFixedMass->isEnabled());
    view->FCanceled->click();
    view->FIssueDpr->click();
    // 300 characters go in and 255 are expected in the row, so 45 are cut from the note and the
    // save still succeeds.
    view->FRemarks->setPlainText(QString(300, QLatin1Char('x')));
    EXPECT_TRUE(view->HasChanges());
    toasts.clear();
    view->SaveBeanBtn->click();
    EXPECT_EQ(toasts, QStringList{S("Dane zostały zapisane")});
    const auto column = [this](const char *name) {
        return Text(S(R"(SELECT "%1" FROM "bdo_kpo" WHERE "id"=701301)").arg(S(name)));
    };
    EXPECT_EQ(column("use_fixed_mass").toInt(), 0);
    EXPECT_EQ(column("fixed_mass").toDouble(), 0.0);
    // Compared with 0 rather than with 1, because the flag columns hold -1 as well as 1 for yes.
    EXPECT_NE(column("canceled").toInt(), 0);
    EXPECT_NE(column("issue_dpr").toInt(), 0);
    EXPECT_EQ(column("remarks").size(), 255) << "the note is cut to its column";
    // A successful save also resets what HasChanges() compares with. If it did not, the step below
    // would meet old changes and not the one it makes.
    EXPECT_FALSE(view->HasChanges());
    // A change is saved before the evidence page opens.
    view->FCanceled->click();
    messages.clear();
    // The tick just above is not saved, so the view shows the message and puts the pager back on
    // its first page, index 0.
    view->CardPager->setCurrentIndex(view->PageIndex(view->EvidencePage));
    EXPECT_EQ(Shown(), QStringList{S("Przed przejściem do ewidencji należy zapisać zmiany.")});
    EXPECT_EQ(view->CardPager->currentIndex(), 0);
}

// The same card is made for both years and both roles, so the year of the period is the only thing
// that can decide about the page.
TEST_F(CardViews, TheWastePartsPageIsShownBefore2022Only)
{
    StartAsAdmin(2021);
    for (const int year : {2021, 2022}) {
        SCOPED_TRACE(year);
        TContextComboBox *periods = form->Selectors()->PeriodComboBox;
        // The period is changed through the selector as a user would do it, and before the card is
        // opened, since the lists depend on the chosen period.
        periods->Pick(periods->findText(QString::number(year)));
        for (const int role : {0, 2}) {
            // % and * are worked from left to right: for 2021 and role 2 this is 701400 + 21 * 10
            // + 2 = 701612, and for 2022 it is 701622. The four ids are distinct.
            const int id = 701400 + year % 100 * 10 + role;
            // Written out here because the dates as well as the period must lie in the tested
            // year. %1 appears three times, which gives each card its own number and BDO id.
            Execute({S(R"(INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "number", )"
                       R"("bdo_id", "status", "version", "wastecode_id", "mass", "corrected_mass", "planned_date", )"
                       R"("transport_date", "receiver_type", "sender_type", "transport_type", "service_produced", )"
                       R"("commited", "deleted") SELECT %1, 199998, 199999, "id", %2, 'KPO/Y/%1', 'year-%1', 7, 2, )"
                       R"(3722, 1, 1, '%3-05-05 10:00:00', '%3-05-05 10:00:00', 255, 255, 0, 0, 0, 0 FROM "period" )"
                       R"(WHERE "period_name"='%3')")
                         .arg(id)
                         .arg(role)
                         .arg(year)});
            auto *view = OpenView<TBdoKpoRoleViewFrame>(false, role, 7, id);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(TabShown(view->CardPager, S("Partie odpadów")), year == 2021) << role;
        }
        // The year's frames are closed before the next round changes the period.
        form->CloseAllChildFrames();
    }
}

// ================================================================ register entries

TEST_F(CardViews, TheEvidencePageListsTheCardsEntriesAndTheirChangeSumsTheCardAgain)
{
    // The sender's card KPO/00740000/2025/3 (2 Mg) with 1 Mg on the KEO card, kept locally.
    bool read = false;
    // The rows come from an SQL file, and read tells whether it could be read. It is checked
    // straight afterwards, so an unreadable file is reported as such and not as a wrong number of
    // entries.
    Execute(SqlFileStatements(QStringLiteral(TAVORIN_KPO_REGISTER_ROWS), &read));
    ASSERT_TRUE(read);
    Execute({S(R"(UPDATE "keo_element" SET "bdo_synchronized"=0, "entry_status"=1 WHERE "id"=740303)")});
    // The card belongs to 2025, so the program must start in that period or its list would not
    // hold it.
    StartAsAdmin(2025);
    auto *view = OpenView<TBdoKpoSenderAcceptedFrame>(false, 0, 4, 740103);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ListBean, nullptr);
    // A sum the list would show is stale until the entries change.
    view->ListBean->RecordedMass = -1;

    view->CardPager->setCurrentIndex(view->PageIndex(view->EvidencePage));
    // Nothing is unsaved here, so the pager stays on the evidence page, unlike in the test of the
    // program data.
    ASSERT_EQ(view->CardPager->currentIndex(), view->PageIndex(view->EvidencePage));
    TBdoKpoEvidenceElementListFrame *entries = view->Evidence;
    ASSERT_TRUE(entries->isVisible());
    // The reference is kept through the whole test: the counts below are read from this same model
    // after entries are added and deleted.
    const TBeanGridModel &model = *entries->BeanGrid->Model;
    ASSERT_EQ(model.ShownCount(), 1);
    EXPECT_EQ(model.CellText(0, 1), S("1,0000"));
    EXPECT_EQ(model.CellText(0, 3), S("1/2025/KEO"));

    // "Wpis na KEO" proposes the mass still to record; saved locally, the
    // card counts both entries and the list's card takes the sums.
    entries->AddKeoBtn->trigger();
    auto *editor = TopFrameAs<TBdoKpoEvidenceKeoElementFrame>();
    ASSERT_NE(editor, nullptr);
    // The card has 2 Mg and its one entry 1 Mg, which leaves 1 Mg to propose.
    EXPECT_DOUBLE_EQ(NumberEditValue(editor->FMass), 1.0);
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(toasts.last(), S("Pozycja została zapisana")) << Shown().join('\n').toStdString();
    editor->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TBdoKpoSenderAcceptedFrame>(), view);
    EXPECT_EQ(model.ShownCount(), 2);
    // 1 Mg from the file's entry and 1 Mg from the new one. The view's bean and the list's bean
    // are separate checks, because a sum updated in one of them would leave the other stale.
    EXPECT_DOUBLE_EQ(view->Bean()->RecordedMass, 2.0);
    EXPECT_DOUBLE_EQ(view->ListBean->RecordedMass, 2.0);

    // Both deleted: nothing recorded any more, not the last sum kept.
    for (int left = 2; left > 0; --left) {
        // The same cell is clicked in both rounds: once one entry is gone, the other has taken its
        // place.
        entries->BeanGridClickCell(1, 1);
        // The answer is queued before the click, because the question comes up and is answered
        // while click() is still running.
        answers << mrYes;
        entries->DeleteBeanBtn->click();
        EXPECT_EQ(model.ShownCount(), left - 1);
    }
    // With no entries left there are no masses to add, and this case must give 0 and not skip the
    // update.
    EXPECT_DOUBLE_EQ(view->Bean()->RecordedMass, 0.0);
    EXPECT_DOUBLE_EQ(view->ListBean->RecordedMass, 0.0);
}

// ================================================================ KPOK

TEST_F(CardViews, AKpokCommuneNotServedIsNamedAndTheReceiversChoiceIsStored)
{
    StartAsAdmin();
    // 2860 is served; 2791 too; a commune of another voivodship is not.
    const int unserved =
        Number(S(R"(SELECT FIRST 1 "id" FROM "adm_commune" WHERE "id" NOT IN (2860, 2791) ORDER BY "id")"));
    // The two cards differ in the commune alone: the first has one that is not served, the second
    // none, stored as NULL.
    InsertKpok(701501, 2, 1, 7, S("view-701501"), int(unserved));
    InsertKpok(701502, 2, 1, 7, S("view-701502"));
    messages.clear();
    auto *view = OpenView<TBdoKpokReceiverConfirmedFrame>(true, 2, 7, 701501, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->FCommune->isHidden());
    EXPECT_FALSE(view->FCommuneName->isHidden());
    // One message is expected, and it must contain the same name the view shows instead of the
    // combo box. Comparing the two avoids fixing the name in the test, since the query picks
    // whichever commune comes first.
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().first().contains(view->FCommuneName->text())) << Shown().first().toStdString();
    EXPECT_TRUE(Shown().first().endsWith(S("KPOK można umieścić tylko na KEOK innej gminy.")));

    messages.clear();
    // Opening the second card closes the first view, so the pointer is replaced and not kept
    // beside the old one.
    view = OpenView<TBdoKpokReceiverConfirmedFrame>(true, 2, 7, 701502, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Shown().isEmpty());
    // A card without a commune shows "Brak" and brings no message, and the receiver can still
    // choose.
    EXPECT_EQ(view->FCommune->currentText(), S("Brak"));
    EXPECT_TRUE(view->FCommune->isEnabled());
    // The receiver's commune and area are kept, without a toast.
    ChooseInCombo(view->FCommune, view->FCommune->itemText(1));
    // The row was inserted with "zamieszkały", so the other value found after saving must come
    // from this choice.
    ChooseInCombo(view->FCommuneArea, S("niezamieszkały"));
    EXPECT_TRUE(view->HasChanges());
    toasts.clear();
    view->SaveBeanBtn->click();
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_FALSE(view->HasChanges());
    // COALESCE turns a NULL into 0, so a commune that was not saved fails the check.
    EXPECT_NE(Number(S(R"(SELECT COALESCE("commune_id", 0) FROM "bdo_kpok" WHERE "id"=701502)")), 0);
    EXPECT_EQ(Text(S(R"(SELECT "commune_area" FROM "bdo_kpok" WHERE "id"=701502)")), S("niezamieszkały"));
}

// The two cards differ in mode. The transfer card hides the settled status and shows the mass; the
// receive card does the reverse, and only the latter is saved here.
TEST_F(CardViews, TheKpokSenderKeepsSettledStatusAndContractOfReceiveCards)
{
    StartAsAdmin();
    InsertKpok(701601, 0, 0, 4, S("view-701601"));
    InsertKpok(701602, 0, 1, 4, S("view-701602"));
    auto *view = OpenView<TBdoKpokSenderAcceptedFrame>(true, 0, 4, 701602, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->SettledStatusGB->isHidden()) << "a transfer card";
    EXPECT_FALSE(view->FMass->isHidden());
    view = OpenView<TBdoKpokSenderAcceptedFrame>(true, 0, 4, 701601, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->SettledStatusGB->isHidden());
    EXPECT_TRUE(view->FMass->isHidden()) << "no declared mass on a receive card";
    // The sender cannot change the commune, whereas the receiver's view above leaves it open.
    EXPECT_FALSE(view->FCommune->isEnabled());
    ClickRadio(view->FSettledStatus, 2);
    ClickRadio(view->FContractKind, 1);
    toasts.clear();
    view->SaveBeanBtn->click();
    EXPECT_EQ(toasts, QStringList{S("Dane zostały zapisane")});
    // Both columns are joined into one text. In SQL a NULL in either would make the whole result
    // NULL, so "2/1" proves that both choices were stored.
    EXPECT_EQ(Text(S(R"(SELECT "settled_status" || '/' || "contract_kind" FROM "bdo_kpok" WHERE "id"=701601)")),
              S("2/1"));
}

// ================================================================ carrier

struct TCarrierDateCase
{
    const char *Name;
    // This and the next field are days added to today, so the cases stay valid on whatever day the
    // test runs.
    int PlannedFromToday;
    int ChosenFromToday;
    const char *Car;
    // Either a key, "one day" or "past", for one of the two long texts, or the expected message
    // itself. nullptr means that the confirmation must go out.
    const char *Refusal; // none: sent
};

// Two limits apply together: the chosen day may differ from the plan by at most one day, and it
// may not lie before today. A plan of +1 with a choice of +3 differs by two and is refused; a plan
// of today with a choice of -1 passes the first limit and fails the second; a plan of +1 with a
// choice of today is accepted.
TEST_F(CardViews, TheCarrierConfirmsTransportWithinADayOfThePlanAndNeverInThePast)
{
    const QString oneDay = S("Data transportu może różnić się od planowanej daty maksymalnie o jeden dzień.");
    const QString past = S("Data transportu nie może być datą przeszłą.");
    // In each refused case one thing alone is wrong. The first has matching dates, so just the
    // blank registration number can stop it.
    const QList<TCarrierDateCase> cases{
        {"registration number of blanks", 1, 1, "   ", "Należy wprowadzić nr rejestracyjny"},
        {"two days after the plan", 1, 3, "PO 1", "one day"},
        {"two days before the plan", 3, 1, "PO 1", "one day"},
        {"the day before today, within a day of the plan", 0, -1, "PO 1", "past"},
        {"the day before the plan", 1, 0, " PO 5511 ", nullptr},
        {"the day after the plan", 1, 2, "PO 5512", nullptr},
    };
    StartAsAdmin();
    // Gives the same BDO id for a card in both loops: 701701 becomes an id ending in 000000701701.
    const auto bdoIdOf = [](int id) { return S("c0de0000-0000-4000-8000-000000%1").arg(id); };
    int id = 701700;
    for (const TCarrierDateCase &c : cases) {
        ++id;
        // The company is the carrier and nothing else on these cards, so the carrier's view and
        // its request are what gets tested.
        sandbox.AddKpoCard(FullKpoCard(bdoIdOf(id), 2, BdoCardRows::MpoId, BdoCardRows::MpoEup, BdoCardRows::CompanyId,
                                       BdoCardRows::MpoId, BdoCardRows::MpoEup));
        InsertKpo(id, 1, 2, bdoIdOf(id), DaysFromNow(c.PlannedFromToday), 1.5, S("KPO/T/%1").arg(id));
    }
    // Starts again from the same number, so that the second loop pairs each case with the card
    // made for it in the first.
    id = 701700;
    for (const TCarrierDateCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ++id;
        const QString bdoId = bdoIdOf(id);
        auto *view = OpenView<TBdoKpoCarrierApprovedFrame>(false, 1, 2, id);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->SaveBeanBtn->isHidden());
        EXPECT_FALSE(view->ChangeStatusBtn->isHidden());
        EXPECT_FALSE(view->GetConfirmationPdf->isVisible());
        EXPECT_FALSE(view->Sender.Group->isEnabled());
        view->ConfirmMenu->trigger();
        auto *dialog = TopFrameAs<TBdoKpoConfirmCardFrame>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->SaveBeanBtn->text(), S("Wygeneruj potwierdzenie"));
        EXPECT_EQ(dialog->FCarNumber->currentText(), S("PO 7788M"));
        dialog->FCarNumber->setEditText(S(c.Car));
        dialog->FTransportDate->setDate(QDate::currentDate().addDays(c.ChosenFromToday));
        messages.clear();
        dialog->SaveBeanBtn->click();
        const QString endpoint = kKpoPath + S("carrier/update/approved/generateconfirmation");
        if (c.Refusal) {
            // The two keys are turned into their long texts; any other value is taken as the
            // message.
            const QString text = QString(c.Refusal) == S("one day") ? oneDay
                                 : QString(c.Refusal) == S("past")  ? past
                                                                    : S(c.Refusal);
            EXPECT_EQ(Shown(), QStringList{text});
            // The refusal must come before anything is sent, so the sandbox has seen no request,
            // and the dialog stays open for another try.
            EXPECT_EQ(Sent(endpoint), 0);
            EXPECT_EQ(TopFrameAs<TBdoKpoConfirmCardFrame>(), dialog);
            // The dialog is left open on purpose: the next OpenView begins by closing all child
            // frames.
            continue;
        }
        ASSERT_EQ(Sent(endpoint), 1) << Shown().join('\n').toStdString();
        const QJsonObject body = sandbox.Requests(endpoint).last().Json();
        // The blanks around PO 5511 must arrive in BDO unchanged, although a number made of blanks
        // alone is refused.
        EXPECT_EQ(body.value("vehicleRegNumber").toString(), S(c.Car)) << "sent as typed";
        // BDO's card and the program's bean are checked separately, because both must reach status
        // 5.
        EXPECT_EQ(BdoStatus(BdoKpo(bdoId)), 5);
        ASSERT_EQ(TopFrameAs<TBdoKpoCarrierApprovedFrame>(), view);
        EXPECT_EQ(view->Bean()->status, 5);
        EXPECT_TRUE(view->ChangeStatusBtn->isHidden());
        EXPECT_TRUE(view->GetConfirmationPdf->isVisible());
        EXPECT_FALSE(ShownIds(*list_).contains(id)) << "the list of approved cards reloaded";
        // Without this the second accepted case would count the first one's request too and find 2
        // instead of 1.
        sandbox.ClearRequests();
    }
}

// The number holds slashes, a backslash and "..", any of which could lead a path out of the chosen
// folder if it were used as it is.
TEST_F(CardViews, DocumentsGoIntoTheChosenFolderUnderTheCardsNumberMadeSafe)
{
    StartAsAdmin();
    // The folder and the documents in it are removed when this object goes out of scope at the end
    // of the test.
    QTemporaryDir folder;
    const QString bdoId = S("c0de0000-0000-4000-8000-000000701801");
    sandbox.AddKpoCard(FullKpoCard(bdoId, 7, BdoCardRows::CompanyId, BdoCardRows::PoznanEup, BdoCardRows::CompanyId,
                                   BdoCardRows::MpoId, BdoCardRows::MpoEup));
    InsertKpo(701801, 0, 7, bdoId, DaysFromNow(-1), 1.5, S("KPO/../x\\y"));
    auto *view = OpenView<TBdoKpoSenderAcceptedFrame>(false, 0, 7, 701801);
    ASSERT_NE(view, nullptr);
    // Cancelled: nothing is asked of BDO.
    chosenFolder.clear();
    // An empty chosenFolder plays the cancelled dialog: the question is asked, but no document is
    // opened.
    view->GetCardPdf->trigger();
    EXPECT_EQ(folderTitles.value(0), S("Wybierz katalog na potwierdzenia transportu"));
    EXPECT_TRUE(opened.isEmpty());
    chosenFolder = folder.path();
    view->GetCardPdf->trigger();
    ASSERT_EQ(opened.size(), 1) << Shown().join('\n').toStdString();
    const QFileInfo file(opened.first());
    // absolutePath() is the path without the file's name, so equality means that the document lies
    // directly in the chosen folder, neither above it nor in a subfolder.
    EXPECT_EQ(file.absolutePath(), QDir(folder.path()).absolutePath());
    // A slash in the name would already have shown up as another folder above. A backslash stays
    // part of the name on systems where it is no separator, so it is looked for here.
    EXPECT_FALSE(file.fileName().contains('/') || file.fileName().contains('\\'));
    EXPECT_TRUE(file.exists());
}

} // namespace
