// The annual waste report's list (490) and editor (491) in the running
// program against the sandbox: the list on its menu page, a new report made
// in BDO with every answer BDO may give, one report per voivodship, the
// delete by where the report stands, the download of the year's reports and
// a report BDO no longer holds.
#include "BdoWasteReportFixture.h"

#include "BaseProgressUnit.h"
#include "PrintReportUnit.h"
#include "ReportEngine.h"
#include "ReportPreview.h"

#include <QKeyEvent>

namespace {

// Sent gives 0 for a path nobody calls, so a mistyped path would let the checks for 0 requests
// pass. The check for 1 request in AReportSavedLocallyIsMadeInBdoLater guards against that.
const QString kNewReportPath = QStringLiteral("Reporting/v1/Auth/generateNewReportAccessToken");

// Adds what the list tests share: reports written straight into the database, the new report's
// form filled in, and two queries that read an outcome from the table instead of the screen.
class BdoWasteReportList : public BdoWasteReportTest
{
protected:
    // A report of the current year stored here; `bdoId` empty: never sent.
    void LocalReport(int id, int office, const QString &bdoId, int status = 0)
    {
        // Needs only the period id from SetUp, so it may run before the login. The number is built
        // from the id, 720106 giving SP/720106, and the BDO id arrives either as NULL or already
        // in quotes, which is why %3 has none.
        Execute({S(R"(INSERT INTO "bdo_waste_report" ("id", "company_id", "period_id", "bdo_id", "number", "email", )"
                   R"("phone", "administration_id", "status", "entry_status", "deleted") VALUES (%1, 199998, %2, %3, )"
                   R"('SP/%1', 'biuro@eko-trans.pl', '61 852 40 10', %4, %5, 2, 0))")
                     .arg(id)
                     .arg(period)
                     .arg(bdoId.isEmpty() ? S("NULL") : S("'%1'").arg(bdoId))
                     .arg(office)
                     .arg(status)});
    }

    // "Dodaj", the new report's header filled in and "Zapisz w BDO".
    TBdoWasteReportFrame *FillNewReport(const QString &voivodship, const QString &email = S("biuro@eko-trans.pl"),
                                        const QString &phone = S("61 852 40 10"))
    {
        // Stops before any save: the caller presses the button it is testing, as one test saves
        // locally first and in BDO afterwards.
        TBdoWasteReportListFrame *list = OpenReportList();
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        auto *editor = TopFrameAs<TBdoWasteReportFrame>();
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        // An empty name leaves the combo as the form opened it, for the case in which no
        // voivodship is chosen.
        if (!voivodship.isEmpty())
            ChooseInCombo(editor->FVoivodship, voivodship);
        Retype(editor->FEmail, email);
        Retype(editor->FPhone, phone);
        return editor;
    }

    // The sample rows hold one report, so 1 means that nothing was added. The filter is needed
    // because a deleted report stays in the table, only marked.
    qint64 Reports() { return Number(S(R"(SELECT COUNT(*) FROM "bdo_waste_report" WHERE "deleted"=0)")); }
    // Gives the mark itself: 0 for a report still in use, -1 for one deleted in the program.
    qint64 Deleted(int id) { return Number(S(R"(SELECT "deleted" FROM "bdo_waste_report" WHERE "id"=%1)").arg(id)); }
};

// Follows the sample report from its row in the list, through the editor opened by keyboard, to
// the text of the printed page, with no message shown on the way.
TEST_F(BdoWasteReportList, TheListStandsOnTheReportMenusBdoPageWithTheYearsReports)
{
    StartAsAdmin();
    TBdoWasteReportListFrame *list = OpenReportList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Lista sprawozdań"));
    ASSERT_EQ(list->BeanGrid->Model->ShownCount(), 1);
    const QStringList row{list->BeanGrid->Model->CellText(0, 1), list->BeanGrid->Model->CellText(0, 2),
                          list->BeanGrid->Model->CellText(0, 3), list->BeanGrid->Model->CellText(0, 4)};
    // The third text is the time of filing, empty for a draft; the download test below shows it
    // filled in.
    EXPECT_EQ(row, (QStringList{BdoWasteReportRows::ReportNumber, S("wielkopolskie"), QString(), S("Robocze")}));

    // Opened with Enter, the editor shows its header and asked BDO for the report's token.
    ChooseRow(*list, kReport);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key press before it returns, so the editor can be looked for on the
    // next line.
    QCoreApplication::sendEvent(list->BeanGrid->View, &enter);
    auto *editor = TopFrameAs<TBdoWasteReportFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FNumber->text(), BdoWasteReportRows::ReportNumber);
    EXPECT_EQ(editor->FBdoId->text(), BdoWasteReportRows::ReportId);
    EXPECT_EQ(editor->FStatus->text(), S("Robocze"));
    EXPECT_EQ(editor->FVoivodship->currentText(), S("wielkopolskie"));
    // The voivodship is settled once BDO holds the report. The new-report test expects the same
    // lock right after a successful save.
    EXPECT_FALSE(editor->FVoivodship->isEnabled());
    EXPECT_TRUE(editor->FEmail->isReadOnly());
    EXPECT_FALSE(editor->Bean()->report_access_token.isEmpty());
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zapisz w BDO"));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();

    // "Wydruk" shows the report's working copy in the preview.
    QString printed;
    // The hook receives the prepared report and copies the text of its first page. It refers to
    // the local variable printed, so it is set back to nullptr right after the click, before that
    // variable ends.
    ReportPreviewHook = [&printed](TReport &report) { printed = report.Prepared().PageText(0); };
    editor->PrintBtn->click();
    ReportPreviewHook = nullptr;
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
    EXPECT_TRUE(printed.contains(S("Sprawozdanie nr: ") + BdoWasteReportRows::ReportNumber)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(S("Dział XII - Zbieranie odpadów"))) << printed.toStdString();
}

// BDO's answer to a new report, by its operation code: made (stored with
// BDO's number and id) or refused with the code's text, nothing stored.
TEST_F(BdoWasteReportList, ANewReportIsMadeInBdoOrRefusedByBdosAnswer)
{
    StartAsAdmin();
    const QString endpoint = Endpoint(kNewReportPath);
    const struct
    {
        const char *name;
        // Run inside the loop and not while the table is built, so a fault meets the request of
        // its own case. The last case deletes the company's key and has to stay last, since the
        // others need the key to reach BDO at all.
        std::function<void()> arrange;
        QString shown;
    } cases[] = {
        {"bad request", [&] { sandbox.Fault(endpoint, TSandboxFault::Http400); },
         S("Niepoprawne żądanie wysłane do BDO: 400 Bad request")},
        {"forbidden", [&] { sandbox.Fault(endpoint, TSandboxFault::Http403); },
         S("Błąd uprawnień w BDO. Sprawdź poprawność kluczy API")},
        {"server error", [&] { sandbox.Fault(endpoint, TSandboxFault::Http500); },
         S("Wystąpił błąd: 500 Internal server error")},
        {"time-out", [&] { sandbox.Fault(endpoint, TSandboxFault::Delay, 1, 2500); },
         S("Przekroczono czas oczekiwania na odpowiedź.<br> Raport najprawdopodobniej został utworzony w BDO, proszę "
           "przejść do listy raportów i pobrać z BDO.")},
        {"no key of the company", [&] { Execute({S(R"(DELETE FROM "bdo_user_auth" WHERE "id"=720201)")}); },
         S("Należy uzupełnić dane dostępowe API i zsynchronizować firmę: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // messages carries over from one case to the next; emptied here, it holds just this case's
        // text when it is compared.
        messages.clear();
        c.arrange();
        TBdoWasteReportFrame *editor = FillNewReport(S("mazowieckie"));
        ASSERT_NE(editor, nullptr);
        editor->SaveBeanBtn->click();
        EXPECT_EQ(Shown(), QStringList{c.shown});
        // The one report counted is the sample.
        EXPECT_EQ(Reports(), 1) << "nothing stored";
        // The same pointer as before the save, so the editor was neither closed nor replaced, and
        // HasChanges below shows that the entered data still wait to be saved.
        EXPECT_EQ(TopFrameAs<TBdoWasteReportFrame>(), editor) << "the editor stays open";
        EXPECT_TRUE(editor->HasChanges());
        // The refused report is still open with its changes; closing it lets the next case start
        // again from the menu.
        form->CloseAllChildFrames();
    }

    // The last case removed the key, so the company gets one again, under a new id, for the save
    // that is to succeed.
    Execute({S(R"(INSERT INTO "bdo_user_auth" ("id", "user_id", "company_id", "client_id", "client_secret", )"
               R"("deleted") VALUES (720202, 6201, 199998, '%1', '%2', 0))")
                 .arg(BdoCardRows::ClientId, BdoCardRows::ClientSecret)});
    messages.clear();
    // The e-mail is typed with spaces around it. Both BDO's record and the stored row are expected
    // to hold it trimmed.
    TBdoWasteReportFrame *editor = FillNewReport(S("mazowieckie"), S("  biuro@eko-trans.pl "));
    ASSERT_NE(editor, nullptr);
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
    EXPECT_EQ(toasts, QStringList{S("Dane zostały zapisane")});
    const TBdoWasteReport &made = *editor->Bean();
    ASSERT_GT(made.Id, 0);
    // The id that BDO gave the report leads to the sandbox's own record, so the checks below
    // compare both sides of the save.
    const QJsonObject inBdo = sandbox.WasteReport(made.bdo_id);
    ASSERT_FALSE(inBdo.isEmpty()) << made.bdo_id.toStdString();
    // One choice, mazowieckie, is kept in two forms: BDO gets the office's own id, while the local
    // row stores 4245.
    EXPECT_EQ(inBdo.value("__unitId").toString(), BdoWasteReportRows::MazowieckieOffice);
    EXPECT_EQ(inBdo.value("__businessEmail").toString(), S("biuro@eko-trans.pl"));
    // The four columns are joined into one text, so a mismatch shows them together. In SQL a NULL
    // joined with || makes the whole result NULL, so a column left unset fails the check too.
    EXPECT_EQ(Text(S(R"(SELECT "number" || '|' || "bdo_id" || '|' || "administration_id" || '|' || "email" FROM )"
                     R"("bdo_waste_report" WHERE "id"=%1)")
                       .arg(made.Id)),
              inBdo.value("businessId").toString() + S("|") + made.bdo_id + S("|4245|biuro@eko-trans.pl"));
    EXPECT_EQ(editor->FNumber->text(), inBdo.value("businessId").toString());
    EXPECT_EQ(editor->FBdoId->text(), made.bdo_id);
    EXPECT_FALSE(editor->FVoivodship->isEnabled());
    // The counterpart of the refused cases, where HasChanges stays true: only a save that BDO
    // accepted clears it.
    EXPECT_FALSE(editor->HasChanges());
    // Closed, the list shows it beside the sample report.
    editor->CloseBeanBtn->click();
    TBdoWasteReportListFrame *list = OpenReportList();
    ASSERT_NE(list, nullptr);
    EXPECT_GT(GridRowOfId(*list->BeanGrid, made.Id), 0);
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), 2);
}

// The header's checks come first, in order, and nothing goes to BDO while one fails.
TEST_F(BdoWasteReportList, ANewReportIsCheckedBeforeAnythingIsSent)
{
    StartAsAdmin();
    // A case breaks one check and fills in the rest correctly, so the single message can only come
    // from that check. An e-mail of three spaces counts as missing.
    const struct
    {
        QString voivodship, email, phone, shown;
    } cases[] = {
        {QString(), S("biuro@eko-trans.pl"), S("61 852 40 10"), S("Należy wybrać województwo.")},
        {S("mazowieckie"), S("   "), S("61 852 40 10"), S("Należy podać adres e-mail.")},
        {S("mazowieckie"), S("biuro@eko-trans.pl"), QString(), S("Należy podać nr telefonu.")},
        // The sample report is filed to wielkopolskie's office.
        {S("wielkopolskie"), S("biuro@eko-trans.pl"), S("61 852 40 10"),
         S("Dla wybranego województwa istnieje już sprawozdanie")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        messages.clear();
        TBdoWasteReportFrame *editor = FillNewReport(c.voivodship, c.email, c.phone);
        ASSERT_NE(editor, nullptr);
        editor->SaveBeanBtn->click();
        EXPECT_EQ(Shown(), QStringList{c.shown});
        form->CloseAllChildFrames();
    }
    // The log is not cleared between the cases, so one look after the loop covers the four of
    // them.
    EXPECT_EQ(Sent(kNewReportPath), 0);
    EXPECT_EQ(Reports(), 1);
}

// "Zapisz lokalnie" keeps a new report here only; "Zapisz w BDO" makes it there later.
TEST_F(BdoWasteReportList, AReportSavedLocallyIsMadeInBdoLater)
{
    StartAsAdmin();
    TBdoWasteReportFrame *editor = FillNewReport(S("mazowieckie"));
    ASSERT_NE(editor, nullptr);
    editor->SaveLocalMenu->trigger();
    EXPECT_EQ(Sent(kNewReportPath), 0);
    // The local save gives the bean its id. The later save in BDO has to update this same row,
    // which is why Reports gives 2 below, the sample and this one, and not 3.
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // NULLIF turns an empty bdo_id into NULL and COALESCE turns NULL into "-", so either way of
    // storing "not in BDO yet" passes as "-|4245".
    EXPECT_EQ(
        Text(S(R"(SELECT COALESCE(NULLIF("bdo_id", ''), '-') || '|' || "administration_id" FROM "bdo_waste_report" )"
               R"(WHERE "id"=%1)")
                 .arg(id)),
        S("-|4245"));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Sent(kNewReportPath), 1);
    EXPECT_FALSE(Text(S(R"(SELECT "bdo_id" FROM "bdo_waste_report" WHERE "id"=%1)").arg(id)).isEmpty());
    EXPECT_EQ(Reports(), 2);
    // Two equal notices, one for the local save and one for the save in BDO.
    EXPECT_EQ(toasts, QStringList(2, S("Dane zostały zapisane")));

    // Made in BDO, it has nothing more to save.
    editor->SaveBeanBtn->click();
    editor->SaveLocalMenu->trigger();
    // Still one request and two notices: neither of the two further saves sent or announced
    // anything.
    EXPECT_EQ(Sent(kNewReportPath), 1);
    EXPECT_EQ(toasts.size(), 2);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(S("\n")).toStdString();
}

// "Usuń" by where the report stands: never sent, gone from BDO, filed, a draft in BDO.
TEST_F(BdoWasteReportList, AReportIsDeletedByWhereItStands)
{
    const QString filedId = S("d1e2f3a4-0000-4000-8000-000000000091");
    const QString draftId = S("d1e2f3a4-0000-4000-8000-000000000092");
    // The sandbox is given the filed report and the draft only. The BDO id of 720102 is missing
    // from it, which is how a report gone from BDO looks to the program.
    sandbox.AddWasteReport(BdoCardRows::ClientId, {{"reportId", filedId}, {"reportStatus", "Submitted"}});
    sandbox.AddWasteReport(BdoCardRows::ClientId, {{"reportId", draftId}, {"reportStatus", "Draft"}});
    // The four rows have four different offices, in keeping with the rule of one report per
    // voivodship.
    LocalReport(720101, 4245, {});
    LocalReport(720102, 4244, S("d1e2f3a4-0000-4000-8000-000000000090"));
    // Filed on both sides: status 1 here and Submitted in the sandbox.
    LocalReport(720103, 4243, filedId, 1);
    LocalReport(720104, 4246, draftId);
    StartAsAdmin();
    const struct
    {
        const char *name;
        int id;
        bool deletedHere;
        bool deletedInBdo;
    } cases[] = {
        {"never sent", 720101, true, false},
        {"no longer in BDO", 720102, true, false},
        {"filed: nothing happens, nothing is said", 720103, false, false},
        {"a draft in BDO", 720104, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        toasts.clear();
        TBdoWasteReportListFrame *list = OpenReportList();
        ASSERT_NE(list, nullptr);
        ChooseRow(*list, c.id);
        // "Nie" first: nothing.
        answers = {mrNo};
        list->DeleteBeanBtn->click();
        EXPECT_EQ(Deleted(c.id), 0);
        // The row is still chosen after "Nie", so the second click asks about the same report
        // without choosing it again.
        answers = {mrYes};
        list->DeleteBeanBtn->click();
        // One question per click. The filed report is asked about as well, and no further message
        // follows the answer.
        EXPECT_EQ(Shown(), QStringList(2, S("Czy na pewno usunąć sprawozdanie: SP/%1?").arg(c.id)));
        // Deleting marks the row with -1 and keeps it in the table, while the grid no longer shows
        // it.
        EXPECT_EQ(Deleted(c.id), c.deletedHere ? -1 : 0);
        EXPECT_EQ(GridRowOfId(*list->BeanGrid, c.id) == 0, c.deletedHere);
        EXPECT_EQ(toasts, c.deletedHere ? QStringList{S("Sprawozdanie zostało usunięte")} : QStringList());
        // Only the draft's case sets deletedInBdo, so its id can stand here directly.
        if (c.deletedInBdo)
            EXPECT_TRUE(sandbox.WasteReport(draftId).isEmpty());
    }
    // The filed report has to be in BDO still, after both clicks of its case.
    EXPECT_FALSE(sandbox.WasteReport(filedId).isEmpty());

    // Nothing chosen.
    messages.clear();
    TBdoWasteReportListFrame *list = OpenReportList();
    // Drops the choice, so the delete button has no report to work on and asks for one instead of
    // asking to confirm.
    list->ResetFrame();
    list->DeleteBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy zaznaczyć sprawozdanie na liście")});
}

// Checks both directions of the download: a report known only to BDO is added here, and one known
// only here is marked deleted, while the sample, held by both, stays.
TEST_F(BdoWasteReportList, TheYearsReportsAreDownloadedThroughTheProgressPanel)
{
    // The record names the office and no voivodship, so "mazowieckie" in the list has to be found
    // from the office's name.
    sandbox.AddWasteReport(BdoCardRows::ClientId,
                           {{"reportId", "d1e2f3a4-0000-4000-8000-000000000093"},
                            {"businessId", "SP/000123456/2026/K"},
                            {"reportStatus", "Submitted"},
                            {"submittedAt", "2026-03-02T09:15:00"},
                            {"publicAdministrationUnitName", "Urzad Marszalkowski Województwa Mazowieckiego"}});
    // Stored with a BDO id that the sandbox does not hold, so the download finds it gone.
    LocalReport(720105, 4244, S("d1e2f3a4-0000-4000-8000-000000000094"));
    StartAsAdmin();
    TBdoWasteReportListFrame *list = OpenReportList();
    ASSERT_NE(list, nullptr);
    list->GetReportsBtn->click();
    auto *progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->LCaption->text(), S("Pobierz sprawozdania z BDO"));
    progress->SaveBeanBtn->click();
    // The list pointer taken before the panel opened is read again below, so the list's frame has
    // to outlive the panel.
    progress->CloseBeanBtn->click();
    // BDO no longer holds the other one: gone here too.
    EXPECT_EQ(Deleted(720105), -1);
    QStringList rows;
    for (int row = 0; row < list->BeanGrid->Model->ShownCount(); ++row)
        rows << QStringList{list->BeanGrid->Model->CellText(row, 1), list->BeanGrid->Model->CellText(row, 2),
                            list->BeanGrid->Model->CellText(row, 3), list->BeanGrid->Model->CellText(row, 4)}
                    .join(S(" | "));
    // Sorting frees the check from the grid's own order. The sample comes first: after the shared
    // "SP/000123456/2026" it goes on with a space, which sorts before the "/" of the other number.
    rows.sort();
    // The filing time 2026-03-02T09:15:00 is shown as 02.03.2026 09:15 and the status Submitted as
    // "Złożone".
    EXPECT_EQ(rows, (QStringList{S("SP/000123456/2026 | wielkopolskie |  | Robocze"),
                                 S("SP/000123456/2026/K | mazowieckie | 02.03.2026 09:15 | Złożone")}));
}

// A report BDO no longer holds still opens, with the notice to delete it.
TEST_F(BdoWasteReportList, AReportDeletedInBdoOpensWithTheNotice)
{
    // The sandbox has no report with this id, so opening it brings the notice. The editor is still
    // expected to show the local row, whose number LocalReport built from the id.
    LocalReport(720106, 4244, S("d1e2f3a4-0000-4000-8000-000000000095"));
    StartAsAdmin();
    TBdoWasteReportFrame *editor = OpenReport(720106);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Shown(), QStringList{S("Raport został usunięty w BDO, należy go usunąć z programu.")});
    EXPECT_EQ(editor->FNumber->text(), S("SP/720106"));
}

} // namespace
