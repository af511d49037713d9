// Paper KPO and KPOK cards on the "Papierowe" pages of the KPO and KPOK
// screens: numbering, the role's checks, the recorded-card locks, printing,
// and the list's export and import, each against its own workbook layout.
#include "BdoCardMenuFixture.h"

#include "BdoIssuedCardUnits.h"
#include "BdoIssuedListUnits.h"
#include "BdoKpoEvidenceSaveUnit.h"
#include "BdoKpokEvidenceSaveUnit.h"
#include "BdoListExportUnit.h"
#include "BdoSheetImportUnit.h"
#include "BusyNumberingStore.h"
#include "ContrahentListUnit.h"
#include "DialogCodes.h"
#include "PrintReportUnit.h"
#include "ReportEngine.h"
#include "ReportParameterUnit.h"
#include "ReportPreview.h"
#include "SpreadsheetReader.h"
#include "WasteCodeChoiseUnit.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>

namespace {

// Read once, before any test runs. It ends the expected automatic numbers and also finds the
// period row by its name, so the INSERT ... SELECT statements below add no card at all if there is
// no period of the current year.
const QString kYear = QString::number(QDate::currentDate().year());

} // namespace

// The list helpers close all child frames before opening the menu, so a list or editor pointer
// taken earlier must not be used after KpoList, KpokList or NewKpo. The tests assign their pointer
// anew after each such call.
class PaperCards : public BdoCardMenuTest
{
protected:
    void TearDown() override
    {
        // Repeated here although a test may restore the numbering itself: a failed ASSERT leaves
        // the test body at once and would skip its own call.
        RestoreProgramNumbering();
        PrintRoutines().BdoKpo = m_print;
        SheetRowsReader() = m_reader;
        BdoCardMenuTest::TearDown();
    }
    // Printouts are recorded: the number of cards of each.
    void RecordPrints()
    {
        // Both routines are saved before either is replaced, so a test that swaps SheetRowsReader
        // has to call this first. Call it once per test: a second call would save the recorder
        // itself as the routine to put back.
        m_print = PrintRoutines().BdoKpo;
        m_reader = SheetRowsReader();
        // One entry is added per printout, with its card numbers joined by commas. P/1 and P/2 in
        // one printout give the single entry "P/1,P/2", while two separate printouts give two
        // entries.
        PrintRoutines().BdoKpo = [this](TBdoKpoReportParameter &parameter, IReportHost &) {
            QStringList numbers;
            for (const auto &card : parameter.BdoKpos)
                numbers << card->number.text();
            printed << numbers.join(',');
        };
    }
    // Role 0 is the sender's list and role 2 the receiver's. The result is null when the menu did
    // not open, so callers check it before use.
    TBdoKpoIssuedListFrame *KpoList(int role)
    {
        form->CloseAllChildFrames();
        TBdoKpoMenuFrame *menu = OpenKpoMenu();
        return menu ? ListOf<TBdoKpoIssuedListFrame>(*menu, S("Papierowe"), role) : nullptr;
    }
    // The mode picks the kind of card as well as the columns: with role 2, "Dodaj" opens
    // TBdoKpokIssuedReceivedFrame in mode 0 and TBdoKpokIssuedTransferFrame in mode 1.
    TBdoKpokIssuedListFrame *KpokList(int role, int mode)
    {
        form->CloseAllChildFrames();
        TBdoKpokMenuFrame *menu = OpenKpokMenu();
        return menu ? ListOf<TBdoKpokIssuedListFrame>(*menu, S("Papierowe"), role, mode) : nullptr;
    }
    // "Dodaj" on the sender's list.
    TBdoKpoIssuedFrame *NewKpo(int role = 0)
    {
        TBdoKpoIssuedListFrame *list = KpoList(role);
        if (!list)
            return nullptr;
        list->AddBeanBtn->click();
        auto *editor = TopFrameAs<TBdoKpoIssuedFrame>();
        // ASSERT cannot be used in a function that returns a value, so this only records the
        // failure along with the messages shown. The caller still gets the null and has to stop on
        // it.
        EXPECT_NE(editor, nullptr) << Shown().join('\n').toStdString();
        return editor;
    }
    void ChooseCode(TBdoIssuedCardFrame &editor, const QString &code)
    {
        editor.ChooseWasteCodeBtn->click();
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        // This ASSERT leaves only the helper, not the test. The test goes on with a card that has
        // no code, so expect further failures after this one.
        ASSERT_NE(chooser, nullptr);
        chooser->WasteCodeFilter->setText(code);
        chooser->SelectWasteCodeButton->click();
    }
    // The sender's card to MPO's "Baza Gajowa", carried by the company.
    void FillToMpo(TBdoIssuedCardFrame &editor)
    {
        // The choices run from the waste code to the kind of receiver, the contractor and then its
        // department. The tests rely on them ending in contrahent_department_id 300020 and in the
        // company's own transport.
        ChooseCode(editor, S("15 01 01"));
        ClickRadio(editor.FReceiverType, 0);
        Look(editor.FSearchContrahentReceiver, S("MPO Poznań"));
        ChooseInCombo(editor.FReceiverContrahentDepartment, S("Baza Gajowa"));
        ClickRadio(editor.FTransportType, 0);
    }
    QString Saved(TBdoIssuedCardFrame &editor)
    {
        // Old messages are dropped first, so the result holds just what this save reported. An
        // empty string means the save raised no message; the note of success goes to toasts
        // instead. Messages are joined by line breaks, so comparing with one text also proves that
        // nothing else was shown.
        messages.clear();
        editor.SaveBeanBtn->click();
        return Shown().join('\n');
    }
    QString KpoColumn(int id, const char *column)
    {
        return Text(S(R"(SELECT "%1" FROM "bdo_kpo" WHERE "id"=%2)").arg(QLatin1String(column)).arg(id));
    }

    QStringList printed;

private:
    TPrintRoutine<TBdoKpoReportParameter> m_print;
    TSheetRowsReader m_reader;
};

TEST_F(PaperCards, AnEmptyNumberTakesTheNextOfKindOneOrTheFreshOneATypedNumberStays)
{
    StartAsAdmin();
    TBdoKpoIssuedFrame *editor = NewKpo();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FCaption->text(), S("Przekazanie"));
    EXPECT_EQ(editor->FNumber->placeholderText(), S("{automatyczne}"));
    EXPECT_TRUE(editor->SenderGB->isHidden()) << "the sender's own card";
    FillToMpo(*editor);
    ASSERT_EQ(Saved(*editor), QString());
    const int first = editor->Bean()->Id;
    ASSERT_GT(first, 0);
    EXPECT_EQ(editor->FNumber->text(), S("1/150101/") + kYear);
    // The fields are glued into one text so that a single comparison covers them: number, status 0
    // (a paper card), role 0 (the sender) and the contractor's department.
    EXPECT_EQ(Text(S(R"(SELECT "number" || '|' || "status" || '|' || "role" || '|' || "contrahent_department_id" )"
                     R"(FROM "bdo_kpo" WHERE "id"=%1)")
                       .arg(first)),
              S("1/150101/") + kYear + S("|0|0|300020"));
    EXPECT_EQ(toasts.last(), S("KPO została zapisana"));

    // From here until RestoreProgramNumbering a simulated second workstation gets in first,
    // writing through this callback. The first card holds number 1, the other station takes 2, and
    // this save must move on to 3 instead of failing or storing a duplicate.
    AnotherWorkstationNumbersFirstIn([this](const QStringList &sql) { Execute(sql); });
    editor = NewKpo();
    ASSERT_NE(editor, nullptr);
    FillToMpo(*editor);
    ASSERT_EQ(Saved(*editor), QString());
    EXPECT_EQ(KpoColumn(editor->Bean()->Id, "number"), S("3/150101/") + kYear) << "number 2 was taken meanwhile";

    // The simulated workstation has to be gone before the counter is read, or it could raise the
    // counter during the next save and hide whether the typed number took one.
    RestoreProgramNumbering();
    const QString counter = S(R"(SELECT MAX("actual_number") FROM "card_number" WHERE "card_type"=1)");
    const qint64 taken = Number(counter);
    editor = NewKpo();
    ASSERT_NE(editor, nullptr);
    FillToMpo(*editor);
    editor->FNumber->setText(S("PAP/7"));
    ASSERT_EQ(Saved(*editor), QString());
    EXPECT_EQ(KpoColumn(editor->Bean()->Id, "number"), S("PAP/7"));
    EXPECT_EQ(Number(counter), taken) << "a typed number takes none";
}

TEST_F(PaperCards, APeriodBefore2020RefusesAdding)
{
    StartAsAdmin(2019);
    TBdoKpoIssuedListFrame *list = KpoList(0);
    ASSERT_NE(list, nullptr);
    messages.clear();
    list->AddBeanBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Kartę można wystawiać od 2020 roku")});
    // The refusal comes from the list itself, so no editor may have been opened behind the
    // message.
    EXPECT_EQ(TopFrameAs<TBdoKpoIssuedFrame>(), nullptr);
}

// Fill runs on a new card, after the waste code is chosen in all cases but the first. Message is
// the whole text expected from the save, not a part of it.
struct TCheckCase
{
    const char *Name;
    std::function<void(TBdoKpoIssuedFrame &)> Fill;
    const char *Message;
};

TEST_F(PaperCards, TheSendersChecksRefuseInTheirOrderAndStoreNothing)
{
    // Receiver type 1 is a department of the company itself. Taking the second entry by its
    // position keeps the cases independent of department names.
    const auto own = [](TBdoKpoIssuedFrame &e) {
        ClickRadio(e.FReceiverType, 1);
        ChooseInCombo(e.FDestinationDepartment, e.FDestinationDepartment->itemText(1));
    };
    // Each case meets the checks that come before its own and leaves one thing wrong, so its
    // message shows that the save got that far. The order is waste code, receiver, then transport.
    // The contractor case sets no receiver type and so relies on a new card starting with the
    // contractor kind.
    const QList<TCheckCase> cases{
        {"no waste code", [](TBdoKpoIssuedFrame &) {}, "Należy wybrać kod odpadu"},
        {"own department not chosen", [](TBdoKpoIssuedFrame &e) { ClickRadio(e.FReceiverType, 1); },
         "Należy wybrać oddział firmy"},
        {"contractor without its department",
         [](TBdoKpoIssuedFrame &e) { Look(e.FSearchContrahentReceiver, S("MPO Poznań")); },
         "Należy wybrać oddział kontrahenta i oddział"},
        {"external transport without carrier",
         [own](TBdoKpoIssuedFrame &e) {
             // The receiver must be complete here, otherwise the save would stop at the missing
             // department and never reach the check of the carrier.
             own(e);
             ClickRadio(e.FTransportType, 2);
         },
         "Należy wybrać firmę transportową"},
        {"between own departments carried by the receiver",
         [own](TBdoKpoIssuedFrame &e) {
             // Transport type 1 means carried by the receiver. It is refused here because the
             // receiver is one of the company's own departments; types 0 (own) and 2 (external)
             // remain.
             own(e);
             ClickRadio(e.FTransportType, 1);
         },
         "Dla transportu między oddziałami należy wybrać transport własny lub zewnętrzny"},
    };
    StartAsAdmin();
    const QString paperCards = S(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "status"=0)");
    // Counted once before the loop, so a card stored by mistake in one case keeps the count wrong
    // in the later ones too.
    const qint64 stored = Number(paperCards);
    for (const TCheckCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TBdoKpoIssuedFrame *editor = NewKpo();
        ASSERT_NE(editor, nullptr);
        // The case is recognised by its name. Renaming it in the list alone would give this card a
        // code, and the save would then stop at a different check.
        if (QString::fromUtf8(c.Name) != S("no waste code"))
            ChooseCode(*editor, S("15 01 01"));
        c.Fill(*editor);
        EXPECT_EQ(Saved(*editor), S(c.Message));
        EXPECT_EQ(Number(paperCards), stored);
    }
}

TEST_F(PaperCards, PrintingWithoutWasteCodeIsRefusedTickedCardsArePrinted)
{
    InsertKpo(707101, 0, 0, QString(), DaysFromNow(-1), 1.5, S("P/1"));
    StartAsAdmin();
    RecordPrints();
    TBdoKpoIssuedFrame *editor = NewKpo();
    ASSERT_NE(editor, nullptr);
    messages.clear();
    editor->PrintKpoBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy wybrać kod odpadu")});
    EXPECT_TRUE(printed.isEmpty());
    editor->CloseBeanBtn->click();
    answers << mrYes;

    TBdoKpoIssuedListFrame *list = KpoList(0);
    ASSERT_NE(list, nullptr);
    messages.clear();
    list->PrintSelectedBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy zaznaczyć KPO na liście.")});
    Tick(*list, {707101});
    list->PrintSelectedBtn->click();
    // A single entry also proves that the earlier click, made with nothing ticked, printed
    // nothing.
    EXPECT_EQ(printed, QStringList{S("P/1")});
    EXPECT_TRUE(list->PrintSelectedBtn->isEnabled());
}

// "Drukuj zaznaczone" prints the ticked cards, one page each, in the preview.
TEST_F(PaperCards, TickedCardsPrintInThePreview)
{
    InsertKpo(707111, 0, 0, QString(), DaysFromNow(-1), 1.5, S("P/11"));
    InsertKpo(707112, 0, 0, QString(), DaysFromNow(-1), 2.5, S("P/12"));
    StartAsAdmin();
    QStringList pages;
    // The page texts are gathered while the preview has the prepared report at hand. The lambda
    // holds a reference to pages, so it may run only while this test does.
    ReportPreviewHook = [&pages](TReport &report) {
        for (int page = 0; page < report.Prepared().PageCount(); ++page)
            pages << report.Prepared().PageText(page);
    };
    TBdoKpoIssuedListFrame *list = KpoList(0);
    ASSERT_NE(list, nullptr);
    Tick(*list, {707111, 707112});
    messages.clear();
    list->PrintSelectedBtn->click();
    ReportPreviewHook = nullptr;
    // Checked before the page count, so that a printout that is not available is told apart from
    // one with the wrong number of pages.
    EXPECT_FALSE(Shown().contains(PrintoutNotAvailableText)) << Shown().join('\n').toStdString();
    ASSERT_EQ(pages.size(), 2) << Shown().join('\n').toStdString();
    for (const QString &page : pages)
        EXPECT_TRUE(page.contains(S("KARTA PRZEKAZANIA ODPADÓW"))) << page.toStdString();
    // Comparing the two results with != works as an exclusive or: P/11 must stand on exactly one
    // of the two pages, whichever comes first. A page repeated twice, or both cards on each page,
    // would fail.
    EXPECT_TRUE(pages[0].contains(S("P/11")) != pages[1].contains(S("P/11")));
}

TEST_F(PaperCards, ACardOnAKeoCardKeepsItsCodeAndIsRefusedByPuttingOnKeo)
{
    InsertKpo(707201, 0, 0, QString(), DaysFromNow(-1), 1.5, S("P/1"));
    InsertKpo(707202, 0, 0, QString(), DaysFromNow(-1), 2.0, S("P/2"));
    const QString date = DaysFromNow(-1);
    // The rows form a chain: register card 707210 has entry 707212 with mass 1, which points
    // through 707211 to KPO 707201. KPO 707202 gets no entry and serves as the contrast. The
    // entry's date must fall between transport and receipt, hence the update of accepted_date.
    Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("deleted") SELECT 707210, 'K/1', 199999, "id", 3722, 0, 0 FROM "period" WHERE "period_name"='%1')")
                 .arg(kYear),
             S(R"(INSERT INTO "bdo_keo_element" ("id", "bdo_kpo_id", "element_type", "date") )"
               R"(VALUES (707211, 707201, 1, '%1'))")
                 .arg(date.left(10)),
             // Received: the sums look at entries between transport and receipt.
             S(R"(UPDATE "bdo_kpo" SET "accepted_date"="transport_date" + 1 WHERE "id" IN (707201, 707202))"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", )"
               R"("bdo_keo_element_id", "deleted") VALUES (707212, 707210, 7, 0, '%1', 1, 707211, 0))")
                 .arg(date.left(10))});
    StartAsAdmin();
    TBdoKpoIssuedListFrame *list = KpoList(0);
    ASSERT_NE(list, nullptr);
    const TBeanGridModel &model = *list->BeanGrid->Model;
    // Column 22 is the share of the card's mass already on the register, in whole percent: 1 of
    // 1.5 is 66.67, shown as 67. The card without an entry shows 0.
    EXPECT_EQ(model.CellText(model.ShownRowOfId(707201), 22), S("67"));
    EXPECT_EQ(model.CellText(model.ShownRowOfId(707202), 22), S("0"));
    EXPECT_FALSE(list->KpoReceivedBtn->isVisible()) << "the receiver's button";

    Select(*list, 707201);
    list->EditBeanBtn->click();
    auto *editor = TopFrameAs<TBdoKpoIssuedFrame>();
    ASSERT_NE(editor, nullptr);
    // The register card belongs to one waste code, so a KPO with an entry on it may no longer
    // change its own.
    EXPECT_FALSE(editor->ChooseWasteCodeBtn->isEnabled());
    editor->CloseBeanBtn->click();

    list = KpoList(0);
    ASSERT_NE(list, nullptr);
    messages.clear();
    list->KpoGivenBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Należy zaznaczyć karty KPO")});
    // The free card is ticked together with the recorded one. One recorded card is enough to stop
    // the whole batch, and the message names that card, P/1.
    Tick(*list, {707202, 707201});
    messages.clear();
    list->KpoGivenBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Karta KPO P/1 ma już uzupełnioną ewidencję.")});
    EXPECT_EQ(TopFrameAs<TBdoKpoMenuFrame>() != nullptr, true) << "no register frame opened";
}

// The role decides which button puts the card on the register and which type of entry has to come
// out of it.
struct TPutCase
{
    const char *Name;
    int Role;
    int EntryType; // handed over (7) or received (9)
};

TEST_F(PaperCards, APaperCardGoesOnKeoOnlyLocallyAndOnceEvenWithoutItsDates)
{
    const QList<TPutCase> cases{{"sender", 0, 7}, {"receiver", 2, 9}};
    // The cards as the editor leaves them with the dates of transport and
    // receipt unticked.
    InsertKpo(707301, 0, 0, QString(), DaysFromNow(-1), 1.5, S("P/31"));
    InsertKpo(707302, 2, 0, QString(), DaysFromNow(-1), 1.5, S("P/32"));
    // With both dates empty there is no span between transport and receipt to look in, yet the
    // entry must still count towards the share checked below.
    Execute({S(R"(UPDATE "bdo_kpo" SET "transport_date"=NULL, "accepted_date"=NULL WHERE "id" IN (707301, 707302))"),
             S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("deleted") SELECT 707310, 'K/31', 199999, "id", 3722, 0, 0 FROM "period" WHERE "period_name"='%1')")
                 .arg(kYear)});
    StartAsAdmin();
    // Raised before it is used, so the sender's case meets 707301 (P/31) and the receiver's 707302
    // (P/32). The order of the cases has to match the order of the inserts.
    int id = 707300;
    for (const TPutCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ++id;
        TBdoKpoIssuedListFrame *list = KpoList(c.Role);
        ASSERT_NE(list, nullptr);
        QPushButton *put = c.Role == 0 ? list->KpoGivenBtn : list->KpoReceivedBtn;
        ASSERT_TRUE(put->isVisible());
        Tick(*list, {id});
        put->click();
        auto *frame = TopFrameAs<TBdoKpoEvidenceTransferFrame>();
        ASSERT_NE(frame, nullptr) << Shown().join('\n').toStdString();
        EXPECT_EQ(frame->FKpoCountL->text(), S("1"));
        const QString entries = S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=707310 AND "deleted"=0)");
        // Both cases write to the same register card, so the count is taken anew in each: the
        // receiver's case already finds the sender's entry there.
        const qint64 before = Number(entries);
        // A paper card never goes to BDO.
        sandbox.ClearRequests();
        messages.clear();
        frame->SaveBeanBtn->click();
        EXPECT_EQ(Shown(), QStringList{S("KPO papierowe można zapisać tylko lokalnie")});
        EXPECT_EQ(Number(entries), before);
        // The local save is a QAction, not a button, so it is triggered rather than clicked. The
        // messages are not cleared after the refusal, which is why only the last one is compared
        // next.
        frame->SaveLocalBtn->trigger();
        EXPECT_EQ(Shown().last(), S("Dane zostały zapisane"));
        // The mass may stand in the given or the received column depending on the role, so both
        // are added. COALESCE is needed because one NULL would turn the whole text into NULL. The
        // sender's case gives "7|1.500000000000000|707301"; the zeros come from the precision of
        // the column, so a change of its scale would change this text.
        EXPECT_EQ(Text(S(R"(SELECT e."type" || '|' || (COALESCE(e."given_mass", 0) + COALESCE(e."received_mass", 0)) )"
                         R"(|| '|' || b."bdo_kpo_id" FROM "keo_element" e JOIN "bdo_keo_element" b ON )"
                         R"(b."id"=e."bdo_keo_element_id" WHERE e."keo_id"=707310 AND b."bdo_kpo_id"=%1)")
                           .arg(id)),
                  S("%1|1.500000000000000|%2").arg(c.EntryType).arg(id));
        EXPECT_TRUE(sandbox.Requests().isEmpty());
        // Read while the register frame is still on top, which shows that the save refreshed the
        // list without waiting for the frame to close: 1.5 of 1.5 is 100 percent.
        const TBeanGridModel &behind = *list->BeanGrid->Model;
        EXPECT_EQ(behind.CellText(behind.ShownRowOfId(id), 22), S("100")) << "the grid behind refreshed";

        frame->CloseBeanBtn->click();
        auto *menu = TopFrameAs<TBdoKpoMenuFrame>();
        ASSERT_NE(menu, nullptr);
        // Closing the frame must bring back the same list object, not a new one.
        EXPECT_EQ(ListShown<TBdoKpoIssuedListFrame>(*menu), list);

        // Read again (another page and back), the list counts the card as
        // recorded and puts it no more.
        ASSERT_TRUE(ShowPage(*menu, S("Zrealizowane przejęcie")));
        ASSERT_TRUE(ShowPage(*menu, S("Papierowe")));
        // Going to another page and back reads the list again, so the old pointer is replaced
        // before anything is asked of it.
        list = ListShown<TBdoKpoIssuedListFrame>(*menu);
        ASSERT_NE(list, nullptr);
        const TBeanGridModel &model = *list->BeanGrid->Model;
        EXPECT_EQ(model.CellText(model.ShownRowOfId(id), 22), S("100"));
        // Ticks do not outlive the reading, so the card has to be ticked again for the second
        // attempt.
        EXPECT_TRUE(list->TickedCards().empty());
        Tick(*list, {id});
        messages.clear();
        (c.Role == 0 ? list->KpoGivenBtn : list->KpoReceivedBtn)->click();
        // The card's number is derived from its id: 707301 - 707270 is 31, hence P/31, and 707302
        // gives P/32.
        EXPECT_EQ(Shown(), QStringList{S("Karta KPO P/%1 ma już uzupełnioną ewidencję.").arg(id - 707270)});
        EXPECT_EQ(TopFrameAs<TBdoKpoEvidenceTransferFrame>(), nullptr);
    }
}

TEST_F(PaperCards, TheImportTakesXlsOnlyReadsItsLayoutFromRowThreeAndStoresAfterYes)
{
    StartAsAdmin();
    // Nothing is printed in this test. The call is needed because it saves the sheet reader that
    // is replaced below, so that TearDown can put it back.
    RecordPrints();
    TBdoKpoIssuedListFrame *list = KpoList(0);
    ASSERT_NE(list, nullptr);
    const auto chooser = BdoIssuedImportFileChooser();
    int reads = 0;
    // The sheet is made up here and no workbook is opened, so only the chosen file name decides
    // whether reading starts. The indexes count from zero: cells[1] is the second column. Cells
    // not filled in stay empty, as on a sparsely filled sheet.
    SheetRowsReader() = [&](const QString &, int firstRow, int columns) {
        ++reads;
        EXPECT_EQ(firstRow, 3);
        EXPECT_EQ(columns, 32);
        QStringList cells(columns);
        const QString day = QDate::currentDate().toString(S("yyyy-MM-dd"));
        cells[1] = S("IMP/1");
        cells[2] = S("15 01 01");
        // Masses use the decimal comma. The two values differ on purpose of the check below: the
        // stored mass must be 1.5000, so taking it from the next column would give 1.2500 and
        // fail.
        cells[3] = S("1,5");
        cells[4] = S("1,25");
        cells[5] = day;
        cells[6] = S("10:30");
        cells[9] = day;
        cells[10] = S("12:00");
        cells[19] = S("własny");
        cells[21] = S("PO 1234");
        cells[22] = S("Kontrahent");
        cells[23] = S("MPO Poznań");
        // Contractor and department are given by name, and the import has to resolve them to
        // department 300020.
        cells[24] = S("Baza Gajowa");
        return std::vector<TSheetRowTexts>{{3, cells}};
    };
    // Mixed case is refused although "karty.XLS" passes below, so a check that simply ignored case
    // would let two of these names through.
    for (const char *name : {"karty.Xls", "karty.xlsx", "karty.xLS"}) {
        SCOPED_TRACE(name);
        BdoIssuedImportFileChooser() = [&] { return folder.Path(S(name)); };
        messages.clear();
        list->ExcellImportBtn->click();
        EXPECT_EQ(Shown(), QStringList{S("Należy wybrać plik z rozszerzeniem xls")});
    }
    // The extension is judged before the file is touched, so the reader has not been called yet.
    EXPECT_EQ(reads, 0);

    BdoIssuedImportFileChooser() = [&] { return folder.Path(S("karty.XLS")); };
    messages.clear();
    // Queued before the click, since the question is asked and answered while the click is still
    // running.
    answers << mrNo;
    list->ExcellImportBtn->click();
    EXPECT_EQ(Shown(), QStringList{S("Plik wczytany poprawnie. Czy zapisać 1 KPO?")});
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "number"='IMP/1')")), 0);
    answers << mrYes;
    list->ExcellImportBtn->click();
    BdoIssuedImportFileChooser() = chooser;
    // The cast fixes the mass at four decimals, so the compared text does not depend on the scale
    // of the column.
    EXPECT_EQ(
        Text(S(
            R"(SELECT "status" || '|' || "role" || '|' || CAST("mass" AS NUMERIC(9, 4)) || '|' || "contrahent_department_id" )"
            R"(FROM "bdo_kpo" WHERE "number"='IMP/1')")),
        S("0|0|1.5000|300020"));
    // Each accepted file is read anew on each click: once for the answer "Nie" and once for "Tak".
    // Nothing is kept from the refused attempt.
    EXPECT_EQ(reads, 2);

    // The same sheet again: its card is stored already. "Nie" stores nothing,
    // "Tak" passes the card over; no second IMP/1 either way.
    BdoIssuedImportFileChooser() = [&] { return folder.Path(S("karty.XLS")); };
    messages.clear();
    // The two answers are used up in the order of the two clicks below, and both clicks must show
    // the same question.
    answers << mrNo << mrYes;
    list->ExcellImportBtn->click();
    list->ExcellImportBtn->click();
    BdoIssuedImportFileChooser() = chooser;
    EXPECT_EQ(Shown(), QStringList(2, S("Plik wczytany poprawnie, ale karty o numerach <sel>IMP/1</sel> są już "
                                        "zapisane lub powtarzają się w arkuszu. Czy pominąć je i zapisać pozostałe "
                                        "KPO? Wybierz „Nie”, aby nie zapisywać niczego.")));
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "number"='IMP/1' AND "deleted"=0)")), 1);
    EXPECT_EQ(reads, 4);
}

TEST_F(PaperCards, TheExportWritesTheGridFromRowTwoWithoutTheShares)
{
    InsertKpo(707301, 0, 0, QString(), DaysFromNow(-1), 1.5, S("P/1"));
    StartAsAdmin();
    TBdoKpoIssuedListFrame *list = KpoList(0);
    ASSERT_NE(list, nullptr);
    const auto chooser = BdoListFileChooser();
    const QString file = folder.Path(S("papierowe.xlsx"));
    BdoListFileChooser() = [&](const QString &) { return file; };
    list->ExcellExportBtn->click();
    BdoListFileChooser() = chooser;
    const auto reader = OpenSpreadsheet(file);
    ASSERT_NE(reader, nullptr);
    QStringList captions;
    for (int c = 1; c <= 30; ++c)
        captions << reader->CellText(1, c);
    // Columns are found by caption, so the order of the grid may change. indexOf gives -1 for a
    // missing caption, which becomes 0 here and is caught by the checks that follow, as
    // spreadsheet columns start at 1.
    const int number = int(captions.indexOf(S("Numer"))) + 1;
    const int mass = int(captions.indexOf(S("Masa dekl."))) + 1;
    ASSERT_GT(number, 0) << captions.join('|').toStdString();
    ASSERT_GT(mass, 0);
    EXPECT_FALSE(captions.contains(S("KEO [%]")));
    EXPECT_EQ(reader->CellText(2, number), S("P/1"));
    // Read as a number, so a mass written as text would not pass for it. 1.5 has an exact binary
    // form, which makes plain equality usable.
    EXPECT_EQ(reader->CellNumber(2, mass), 1.5) << "a typed mass";
}

// ================================================================ KPOK

TEST_F(PaperCards, KpokCardsOpenTheirModesEditorAndCheckTheCollector)
{
    StartAsAdmin();
    TBdoKpokIssuedListFrame *list = KpokList(2, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(HiddenColumns(*list).contains(8), true) << "no declared mass on collection cards";
    EXPECT_TRUE(list->KpokCollectedBtn->isVisible());
    list->AddBeanBtn->click();
    auto *received = TopFrameAs<TBdoKpokIssuedReceivedFrame>();
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->SenderGB->title(), S("Odbierający"));
    // The collection card has no mass field at all, so code shared by both editors must allow for
    // a null FMass.
    EXPECT_EQ(received->FMass, nullptr);
    ChooseCode(*received, S("20 03 01"));
    EXPECT_EQ(Saved(*received), S("Należy wybrać kontrahenta"));
    Look(received->FSearchContrahentReceiver, S("MPO Poznań"));
    // The contractor chooser reports MPO.
    received->ChooseSenderBtn->click();
    ASSERT_NE(TopFrameAs<TBeanListFrame>(), nullptr);
    // The test plays the chooser's part: the chosen contractor is set first, then the waiting
    // handler is fetched and called, which is what the double brackets do. In the other order the
    // handler would run before the choice is there.
    ChosenContrahent() = Mpo();
    OnContrahentChosen()();
    // The same editor must be on top again, with the code chosen earlier still in it, as the save
    // below depends on it.
    ASSERT_EQ(TopFrameAs<TBdoKpokIssuedReceivedFrame>(), received);
    EXPECT_EQ(received->FSenderContrahentL->text(), S("Miejskie Przedsiębiorstwo Oczyszczania Sp. z o.o."));
    ASSERT_EQ(Saved(*received), QString());
    EXPECT_EQ(Text(S(R"(SELECT "mode" || '|' || "role" || '|' || "status" || '|' || "sender_id" || '|' || "number" )"
                     R"(FROM "bdo_kpok" WHERE "id"=%1)")
                       .arg(received->Bean()->Id)),
              S("0|2|0|300010|1/200301/") + kYear);
    received->CloseBeanBtn->click();

    list = KpokList(2, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(HiddenColumns(*list).contains(8), false);
    list->AddBeanBtn->click();
    auto *transfer = TopFrameAs<TBdoKpokIssuedTransferFrame>();
    ASSERT_NE(transfer, nullptr);
    EXPECT_NE(transfer->FMass, nullptr);
    ChooseCode(*transfer, S("20 03 01"));
    // A transfer card needs a department of the contractor, while the collection card above asked
    // just for the contractor, so the same empty choice gives a different message.
    EXPECT_EQ(Saved(*transfer), S("Należy wybrać oddział kontrahenta i oddział"));
}

TEST_F(PaperCards, APaperKpokIsPutOnItsCommunesKeokLocallyOnly)
{
    // A paper receive card of 20 03 01 from Poznań and the local KEOK card of that code and commune.
    Execute({S(R"(INSERT INTO "bdo_kpok" ("id", "company_id", "department_id", "period_id", "role", "mode", )"
               R"("number", "status", "version", "wastecode_id", "mass", "corrected_mass", "planned_date", )"
               R"("transport_date", "accepted_date", "receiver_type", "contrahent_id", "contrahent_department_id", )"
               R"("sender_type", "transport_type", "commune_id", "commune_area", "commited", "deleted") )"
               R"(SELECT 707401, 199998, 199999, "id", 0, 0, 'P/K/1', 0, 0, 4049, 1.25, 1.25, '%1', '%1', '%1', 0, )"
               R"(300010, 300020, 255, 0, 2860, 'zamieszkały', 0, 0 FROM "period" WHERE "period_name"='%2')")
                 .arg(DaysFromNow(-1), kYear),
             S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("communal_keo_type", "commune_id", "community", "bdo_synchronized", "is_ex", "deleted") )"
               R"(SELECT 707410, 'KK/41', 199999, "id", 4049, -1, 2, 2860, 0, 0, 0, 0 FROM "period" )"
               R"(WHERE "period_name"='%1')")
                 .arg(kYear)});
    StartAsAdmin();
    TBdoKpokIssuedListFrame *list = KpokList(0, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->KpokReceivedBtn->isVisible());
    Tick(*list, {707401});
    list->KpokReceivedBtn->click();
    auto *put = TopFrameAs<TBdoKpokEvidenceReceivedFrame>();
    ASSERT_NE(put, nullptr) << Shown().join('\n').toStdString();
    ASSERT_EQ(put->KpokList.size(), 1u);
    const QString entries = S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=707410 AND "deleted"=0)");
    sandbox.ClearRequests();
    messages.clear();
    put->SaveBeanBtn->click();
    // Zero is expected outright instead of a count from before, as this register card was inserted
    // by the test with no entries.
    EXPECT_EQ(Number(entries), 0) << "a paper card is put locally only";
    put->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Dane zostały zapisane"));
    // No filter on the KPOK is needed, since the local save is the only one to write to this
    // register card. The text reads entry type 10, element type 0 and the card's id.
    EXPECT_EQ(Text(S(R"(SELECT e."type" || '|' || b."element_type" || '|' || b."bdo_kpok_id" FROM "keo_element" e )"
                     R"(JOIN "bdo_keok_element" b ON b."id"=e."bdo_keok_element_id" WHERE e."keo_id"=707410)")),
              S("10|0|707401"));
    EXPECT_TRUE(sandbox.Requests().isEmpty());
}
