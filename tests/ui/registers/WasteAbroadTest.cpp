// The entries of waste sent abroad (404, 546) and brought from abroad (403,
// 547) on the pages "Przekazanie" and "Przyjęcie" of "Załącznik VII".
#include "ShipmentFixture.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoCardListUnit.h"
#include "BdoDictionaryUnit.h"
#include "BdoRestKeoUnit.h"
#include "BeansBdo.h"
#include "BusinessServices.h"
#include "KeoBFUnit.h"
#include "SpreadsheetReader.h"
#include "bdo/BdoCardRows.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class AbroadEntries : public ShipmentTest
{
protected:
    void SetUp() override
    {
        ShipmentTest::SetUp();
        // The sender is shared by the whole process, so the one found here is kept for TearDown to
        // put back.
        m_sender = AbroadEntrySender();
        // BDO's answer as the entry service gives it: the entry stored with
        // its state, the message when BDO refused it.
        AbroadEntrySender() = [this](const TNewKeoElementPtr &entry) {
            // This keeps the pointer and not a copy, so sent shows the entry as it is when the
            // test looks, with the state set below.
            sent << entry;
            // State 2 is an entry BDO took and 3 one it refused; the tests against the sandbox
            // expect the same two numbers from the real service.
            entry->entry_status = bdoAnswer.Success ? 2 : 3;
            entry->bdo_synchronized = bdoAnswer.Success;
            // The entry is stored after a refusal too, so a failed sending does not lose what the
            // user typed.
            ServiceInstance<TKeoBF>()->StoreKeoElement(entry);
            return bdoAnswer;
        };
    }
    void TearDown() override
    {
        AbroadEntrySender() = m_sender;
        ShipmentTest::TearDown();
    }

    // Page 0 holds the exports and page 1 the imports; both use the same frame class, which tells
    // them apart by Exports.
    TWasteAbroadListFrame *ExportList() { return ListOnPage<TWasteAbroadListFrame>(0); }
    TWasteAbroadListFrame *ImportList() { return ListOnPage<TWasteAbroadListFrame>(1); }
    TWasteAbroadEntryFrame *NewExport()
    {
        TWasteAbroadListFrame *list = ExportList();
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        // "Dodaj" opens the editor over the list, so the new top frame is the editor.
        list->AddBeanBtn->click();
        return TopFrameAs<TWasteAbroadEntryFrame>();
    }
    // What a new export needs but its card (and, when told, its country).
    static void FillExport(TWasteAbroadEntryFrame &editor, bool country = true)
    {
        editor.FMass->setValue(2.5);
        // Without the country the form lacks just that one field, which is what the "no country"
        // check needs.
        if (country)
            Search(editor.FSearchCountry, S("Niemcy"));
        editor.FCity->setText(S("Hamburg"));
        // The method is found by its code, so the position of R4 in the combo may change.
        Pick(editor.FRecycledMethod, MethodIndex(editor.FRecycledMethod, "R4"));
    }
    // The local save is an action and not a plain button, so it is triggered instead of clicked.
    static void SaveLocally(TWasteAbroadEntryFrame &editor) { editor.SaveLocalBtn->trigger(); }
    QString EntryColumns(int id, const QString &columns)
    {
        return Committed(S(R"(SELECT %1 FROM "keo_element" WHERE "id"=%2)").arg(columns).arg(id));
    }

    // BDO accepts by default, without a message or other data; a test of a refusal replaces this
    // before it saves.
    TActionResult bdoAnswer{true, {}, {}};
    QList<TNewKeoElementPtr> sent;

private:
    std::function<TActionResult(const TNewKeoElementPtr &)> m_sender;
};

TEST_F(AbroadEntries, TheListsShowTheirEntriesAndExportTheirGrids)
{
    StartIn(2022);
    TWasteAbroadListFrame *list = ExportList();
    ASSERT_NE(list, nullptr);
    // Entries cannot be deleted from this list, so its button has to stay hidden.
    EXPECT_TRUE(list->DeleteBeanBtn->isHidden());
    const TBeanGridModel &model = *list->BeanGrid->Model;
    ASSERT_EQ(model.ShownCount(), 3);
    // Cells are read by row and column index, so a column added or moved in the grid shifts the
    // numbers used here.
    EXPECT_EQ(model.CellText(0, 3), S("17/2022/KEO/0012345")) << "the BDO card's number";
    EXPECT_EQ(model.CellText(0, 5), S("Niemcy"));
    EXPECT_EQ(model.CellText(2, 6), S("Poznań (miejska)")) << "the commune of the KEOK card";
    EXPECT_EQ(model.CellText(0, 7), S("Kontener 40 stóp"));

    // A KEOK card's export is BDO's entry: it does not open here.
    ClickRowOf(*list, 229205);
    // The row must be selected first, as the button edits the current one.
    list->EditBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Podgląd danych jest niedostępny dla przekazania z KEOK."));
    // The menu frame with the lists is still on top, which shows that no editor was opened behind
    // the message.
    EXPECT_NE(dynamic_cast<TWasteMovingMenuFrame *>(form->Navigator().TopFrame()), nullptr);

    // "Export": the grid as one sheet, from the second row.
    const auto chooser = BdoListFileChooser();
    // The same steps run for both lists; shown->Exports picks the file name and the expected
    // values.
    for (TWasteAbroadListFrame *shown : {list, ImportList()}) {
        ASSERT_NE(shown, nullptr);
        const QString file = folder.Path(shown->Exports ? S("wywoz.xlsx") : S("przywoz.xlsx"));
        BdoListFileChooser() = [&](const QString &) { return file; };
        shown->ExcellExportBtn->click();
        const auto sheet = OpenSpreadsheet(file);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->SheetName(1), S("Export odpadów"));
        // The mass is one column further to the right in the exports, 5 against 4 in the imports.
        const int massColumn = shown->Exports ? 5 : 4;
        EXPECT_EQ(sheet->CellText(2, 2), shown->Exports ? S("15.03.2022") : S("21.02.2022"));
        // The same cell is read as text and as a date: the sheet must hold a real date that is
        // shown as 15.03.2022, not a mere string.
        EXPECT_EQ(sheet->CellDate(2, 2), shown->Exports ? QDate(2022, 3, 15) : QDate(2022, 2, 21));
        EXPECT_EQ(sheet->CellNumber(2, massColumn), shown->Exports ? 4.2 : 3.1);
    }
    // The chooser belongs to the whole process, so the one kept before the loop goes back for the
    // tests that follow.
    BdoListFileChooser() = chooser;
}

TEST_F(AbroadEntries, TheChecksOfANewExportAndItsCard)
{
    StartIn(2022);
    TWasteAbroadEntryFrame *editor = NewExport();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Wywóz poza RP"));
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zapisz w BDO"));
    // Until a waste code is chosen there are no cards to offer, and the combo holds its prompt
    // alone.
    EXPECT_EQ(ComboEntries(editor->FKeo), QStringList{S("Wybierz kod odpadu")});
    // One row spoils one thing in a form filled by FillExport and names the message expected for
    // it. The country has its own flag, because it is left out while filling and not removed
    // afterwards; the other rows rely on the default true.
    struct TCheck
    {
        const char *name;
        std::function<void(TWasteAbroadEntryFrame &)> change;
        const char *message;
        bool country = true;
    };
    // FillExport picks neither a code nor a card, so the first five rows also show that a missing
    // mass, country, town or method is reported ahead of the missing card. A town of two blanks
    // counts as empty, and the R4 picked for recovery does not serve as a method of disposal.
    const std::vector<TCheck> checks = {
        {"no mass", [](TWasteAbroadEntryFrame &e) { e.FMass->setValue(0); }, "Masa musi być większa od 0"},
        {"no country", [](TWasteAbroadEntryFrame &) {}, "Należy wybrać kraj", false},
        {"no town", [](TWasteAbroadEntryFrame &e) { e.FCity->setText(S("  ")); }, "Należy podać miejscowość"},
        {"recovery without its method", [](TWasteAbroadEntryFrame &e) { Pick(e.FRecycledMethod, -1); },
         "Należy wybrać metodę odzysku"},
        {"disposal without its method", [](TWasteAbroadEntryFrame &e) { Choose(e.FProcessingType, 1); },
         "Należy wybrać metodę unieszkodliwiania"},
        {"a code without a card", [](TWasteAbroadEntryFrame &e) { Search(e.FSearchWastecode, S("191202")); },
         "Należy wybrać KEO"},
    };
    for (const TCheck &c : checks) {
        SCOPED_TRACE(c.name);
        // The new entry shown again, as "Dodaj" gave it.
        editor->ShowBean(std::make_shared<TNewKeoElement>(*editor->Bean()));
        // The form is filled before the change, since the change undoes a part of it; the other
        // way round the filling would repair what the row spoils.
        FillExport(*editor, c.country);
        c.change(*editor);
        EXPECT_EQ(SaveMessage(*editor), S(c.message));
        // A failed check has to stop the save before the sender is called.
        EXPECT_TRUE(sent.isEmpty());
    }
    // The code without a card offers to make one, which is no card to book on.
    EXPECT_EQ(ComboEntries(editor->FKeo), QStringList{S("Nowa karta")});
    // An id of 0 means the entry was not stored by one of the failed saves either.
    EXPECT_EQ(editor->Bean()->Id, 0);
    // Clearing the flag lets the editor be closed without the leave question.
    editor->Modified = false;
}

// The entry service's answer without a text of BDO's (no token: the token
// service told the user) still says the entry was not sent.
TEST_F(AbroadEntries, ARefusalWithoutWordsStillSaysTheEntryWasNotSent)
{
    StartIn(2022);
    TWasteAbroadListFrame *list = ExportList();
    ASSERT_NE(list, nullptr);
    auto *editor = EditRow<TWasteAbroadEntryFrame>(*list, 229203);
    ASSERT_NE(editor, nullptr);
    // Refused, with both texts empty: the editor has to supply the words itself.
    bdoAnswer = {false, {}, {}};
    editor->FMass->setValue(3.5);
    // Toasts pile up during a test, so the list is compared with its state before the click: a
    // refused sending must not add one about a save.
    const QStringList toastsBefore = Toasts();
    editor->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Wpis nie został wysłany do BDO."));
    EXPECT_EQ(Toasts(), toastsBefore);
}

TEST_F(AbroadEntries, TheCountryAloneIsAChangeAndTheCardOfAStoredEntryStays)
{
    StartIn(2022);
    TWasteAbroadListFrame *list = ExportList();
    ASSERT_NE(list, nullptr);
    auto *editor = EditRow<TWasteAbroadEntryFrame>(*list, 229202);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FBdoId->text(), S("c0de0000-0000-4000-8000-000000229251"));
    EXPECT_EQ(editor->FCountryL->text(), S("Niemcy"));
    EXPECT_EQ(editor->FRecycledMethod->currentText().left(2), S("R4"));
    EXPECT_TRUE(editor->FRecycling->isChecked());
    // A stored entry stays on its card, so neither the waste code nor the card can be chosen
    // again.
    EXPECT_FALSE(editor->WastecodeGB->isEnabled());
    EXPECT_FALSE(editor->FKeo->isEnabled());
    // Filling the fields from the stored entry must not count as a change; otherwise the checks
    // below would pass without an edit.
    EXPECT_FALSE(editor->HasChanges());

    Search(editor->FSearchCountry, S("Czechy"));
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_EQ(editor->SaveButtonStyle(), 2);
    SaveLocally(*editor);
    EXPECT_TRUE(sent.isEmpty());
    // The two values are joined into one text, so "3575:1" reads as the newly chosen country and
    // state 1, an entry saved here and not sent.
    EXPECT_EQ(Committed(S(R"(SELECT "a"."bdo_country_id" || ':' || "e"."entry_status" FROM "keo_element" "e" JOIN )"
                          R"("keo_element_abroad" "a" ON "a"."id"="e"."keo_element_abroad_id" WHERE "e"."id"=229202)")),
              S("3575:1"));
    // Saved here only, its BDO copy stays as BDO has it.
    EXPECT_EQ(Committed(S(R"(SELECT "bdo_country_id" FROM "bdo_keo_element_abroad" WHERE "id"=229451)")), S("3679"));
    // The save makes the stored values the new base for comparison, so the click on "Recykling"
    // below is a change of its own.
    EXPECT_FALSE(editor->HasChanges());

    // "Recykling" counts too.
    editor->FRecycling->click();
    EXPECT_TRUE(editor->HasChanges());
    editor->Modified = false;
}

TEST_F(AbroadEntries, AnImportKeepsItsReceivedMass)
{
    StartIn(2022);
    TWasteAbroadListFrame *list = ImportList();
    ASSERT_NE(list, nullptr);
    auto *editor = EditRow<TWasteAbroadEntryFrame>(*list, 229204);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Przywóz do RP"));
    // The import editor has no processing type and no recycling box, and both pointers are null;
    // code shared by the two kinds must check them before use.
    EXPECT_EQ(editor->FProcessingType, nullptr);
    EXPECT_EQ(editor->FRecycling, nullptr);
    EXPECT_DOUBLE_EQ(editor->FMass->value(), 3.1);
    EXPECT_EQ(editor->FCity->text(), S("Ostrava"));
    editor->FMass->setValue(3.4);
    // The line break and the blank at the end test how the comment is cleaned: the break is
    // dropped without a blank in its place, so "Folia" and "po" run together in the text expected
    // below.
    editor->FAdditionalInfo->setPlainText(S("Folia\npo sortowaniu "));
    editor->SaveBeanBtn->click();
    ASSERT_EQ(sent.size(), 1);
    // An import goes out as element type 3, whereas the export saved in the sandbox test has type
    // 1.
    EXPECT_EQ(sent[0]->bdo_keo_element->element_type, 3);
    EXPECT_DOUBLE_EQ(sent[0]->bdo_keo_element->mass, 3.4);
    // An import keeps its mass in received_mass, an export in given_mass. The cast to one decimal
    // place fixes the text form, so 3.4 is compared as "3.4".
    EXPECT_EQ(EntryColumns(229204, S(R"(CAST("received_mass" AS NUMERIC(9, 1)) || ':' || "comment")")),
              S("3.4:Foliapo sortowaniu"));
}

// The entries sent through the BDO KEO service to the sandbox, logged in as
// a user with EKO-TRANS's API key; BDO holds the KEO card of 17 04 05.
class AbroadEntriesInBdo : public ShipmentTest
{
protected:
    // The path by which the tests pick the creating requests out of the sandbox's log and script a
    // reply to them.
    static constexpr const char *Create = "WasteRegister/WasteRecordCard/v1/Keo/KeoForwarded/create";

    void SetUp() override
    {
        ShipmentTest::SetUp();
        // The sandbox has to run before its address is written to the settings below.
        ASSERT_TRUE(sandbox.Start());
        sandbox.LoadState(BdoCardRows::SandboxState());
        // The card carries the id under which the test expects the entry's card in the request, so
        // the sandbox can find it when an entry is created.
        sandbox.AddRegisterCard(S("keo"), {{S("keoId"), S("c0de0000-0000-4000-8000-000000229151")},
                                           {S("eupId"), BdoCardRows::SwarzedzEup},
                                           {S("year"), 2022},
                                           {S("cardNumber"), S("17/2022/KEO/0012345")},
                                           {S("wasteCodeId"), BdoCardRows::SandboxCode("17 04 05")},
                                           {S("wasteMass"), 0}});
        AddUser(6101, S("admin"), S("Adm1n!"), true);
        // The key is tied to user 6101 added above, so that user has to exist before the login and
        // the first request.
        Execute({S(R"(INSERT INTO "bdo_user_auth" ("id", "user_id", "company_id", "client_id", "client_secret", )"
                   R"("deleted") VALUES (700201, 6101, 199998, '%1', '%2', 0))")
                     .arg(BdoCardRows::ClientId, BdoCardRows::ClientSecret)});
        // The settings are written before StartAs, so the program starts with this company,
        // department and period and with the sandbox's address.
        WriteSettings(S("[DefaultCDP]\r\nCompany=%1\r\nDepartment=%2\r\nPeriod=%3\r\n[BDO]\r\nBdoApiAddress=%4\r\n")
                          .arg(Company)
                          .arg(Department)
                          .arg(PeriodId(2022))
                          .arg(sandbox.BaseAddress()));
        StartAs(S("admin"), S("Adm1n!"));
        // The program's BDO services, older than this test, at its sandbox.
        Settings().BdoApiAddress = sandbox.BaseAddress();
        for (TBdoRestBase *rest :
             std::initializer_list<TBdoRestBase *>{&BdoAuthBFInstance().Rest(), &BdoApiKeoBFInstance().Rest()}) {
            // Small limits keep a missing answer or a rate limit from holding up the run.
            rest->Client().ReceiveTimeout = 2000;
            rest->Client().RateLimitWait = 1;
        }
        // The services outlive a single test, and a token or user left from an earlier one would
        // be sent to a sandbox that did not issue it.
        BdoAuthBFInstance().GeneralToken = {};
        BdoAuthBFInstance().SampleCompanyToken = {};
        BdoAuthBFInstance().ForgetUser();
        // BDO's dictionaries, as "Pobierz słowniki z BDO" fetches them.
        const TBdoDictionaryOutcome fetched = FetchBdoDictionaries(BdoCardRows::ClientId, BdoCardRows::ClientSecret);
        // Without the dictionaries there would be no BDO ids to send for the country and the
        // method, so the test ends here when fetching fails.
        ASSERT_TRUE(fetched.done) << fetched.message.toStdString();
        BdoAuthBFInstance().ForgetUser();
        // The fetching has left requests of its own; the log is emptied so that a test counts just
        // what it caused.
        sandbox.ClearRequests();
    }

    QString EntryColumns(int id, const QString &columns)
    {
        return Committed(S(R"(SELECT %1 FROM "keo_element" WHERE "id"=%2)").arg(columns).arg(id));
    }

    TBdoSandbox sandbox;
};

TEST_F(AbroadEntriesInBdo, AnExportSavedLocallyIsListedAndThenSent)
{
    auto *list = ListOnPage<TWasteAbroadListFrame>(0);
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TWasteAbroadEntryFrame>();
    ASSERT_NE(editor, nullptr);
    // The code has a single card, which the combo then offers without the prompt. The test does
    // not pick it, yet the entry is stored on ScrapCard below, so it is chosen by itself.
    Search(editor->FSearchWastecode, S("170405"));
    EXPECT_EQ(ComboEntries(editor->FKeo), QStringList{S("17/2022/KEO/0012345")});
    editor->FMass->setValue(2.5);
    Search(editor->FSearchCountry, S("Niemcy"));
    // The receiver's address, typed as the user types it.
    for (const auto &[edit, text] : {std::pair{editor->FPostalCode, S("D-20457")},
                                     {editor->FCity, S("Hamburg")},
                                     {editor->FStreet, S("Am Sandtorkai")},
                                     {editor->FHouseNr, S("41")},
                                     {editor->FFlatNr, S("7")}}) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, text);
        // Tab moves the focus out of the field, so whatever the editor does at the end of typing
        // happens as it does for a user.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    Pick(editor->FRecycledMethod, MethodIndex(editor->FRecycledMethod, "R4"));
    editor->FRecycling->click();
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(LastMessage(), QString());
    // The save gives the id to the bean being shown, so the same editor goes on with the stored
    // entry.
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    EXPECT_TRUE(sandbox.Requests(S(Create)).isEmpty()) << "saved here only";
    EXPECT_TRUE(Toasts().contains(S("Pozycja została zapisana")));
    // The parts are the card, type 18, state 1 for an entry saved here but not sent, and the mass
    // 2.5.
    EXPECT_EQ(EntryColumns(id, S(R"("keo_id" || ':' || "type" || ':' || "entry_status" || ':' || )"
                                 R"(CAST("given_mass" AS NUMERIC(9, 1)))")),
              S("%1:18:1:2.5").arg(ScrapCard));
    // Its BDO copy, not sent, keeps it on the list.
    EXPECT_EQ(
        Committed(S(R"(SELECT COALESCE("b"."bdo_id", '') || ':' || "b"."element_type" || ':' || "b"."given_type" )"
                    R"(|| ':' || "b"."keo_id" || ':' || "a"."is_recycling" FROM "keo_element" "e" JOIN )"
                    R"("bdo_keo_element" "b" ON "b"."id"="e"."bdo_keo_element_id" JOIN )"
                    R"("bdo_keo_element_abroad" "a" ON "a"."id"="b"."bdo_keo_element_abroad_id" WHERE "e"."id"=%1)")
                      .arg(id)),
        S(":1:2:c0de0000-0000-4000-8000-000000229151:-1"));
    // The new entry now counts as a stored one, and its code and card are locked without opening
    // it again.
    EXPECT_FALSE(editor->WastecodeGB->isEnabled());
    EXPECT_FALSE(editor->FKeo->isEnabled());

    // "Zapisz w BDO" in the same showing sends it.
    editor->FMass->setValue(2.75);
    editor->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), QString());
    const QList<TSandboxRequest> creates = sandbox.Requests(S(Create));
    // Exactly one: the local save sent nothing, and this first sending creates the record although
    // the entry already has an id here.
    ASSERT_EQ(creates.size(), 1);
    const QJsonObject sent = creates.front().Json();
    EXPECT_EQ(sent.value(S("keoId")).toString(), S("c0de0000-0000-4000-8000-000000229151"));
    // The whole address reaches BDO, and BDO's record of the shipment holds it.
    const QJsonObject record = sandbox.RegisterEntry(editor->FBdoId->text());
    for (const auto &[member, typed] : {std::pair{"locality", "Hamburg"},
                                        {"street", "Am Sandtorkai"},
                                        {"buildingNumber", "41"},
                                        {"localNumber", "7"},
                                        {"postalCode", "D-20457"}}) {
        // Both ends are compared: the request shows what the program sent, the record what the
        // sandbox kept of it under the id shown in the editor.
        EXPECT_EQ(sent.value(QLatin1String(member)).toString(), QLatin1String(typed)) << member;
        EXPECT_EQ(record.value(QLatin1String(member)).toString(), QLatin1String(typed)) << member;
    }
    // Germany and R4 by BDO's own ids, not the catalogue's.
    EXPECT_EQ(sent.value(S("countryId")), QJsonValue(TBdoSandbox::CountryId(S("Niemcy"))));
    // The ids of the two sources must differ for Germany; if they were equal, the check above
    // could not tell which one was sent.
    EXPECT_NE(sent.value(S("countryId")),
              QJsonValue(Committed(S(R"(SELECT "id" FROM "bdo_country" WHERE "name"='Niemcy')")).toInt()));
    EXPECT_EQ(sent.value(S("wasteProcessId")), QJsonValue(TBdoSandbox::WasteProcessId(S("R4"))));
    // State 2 marks the entry as sent, and a true flag is stored as -1, so the text is "2:-1".
    EXPECT_EQ(EntryColumns(id, S(R"("entry_status" || ':' || "bdo_synchronized")")), S("2:-1"));
    EXPECT_FALSE(editor->FBdoId->text().isEmpty());
    // The id given by BDO must be in the BDO copy as well as in the editor, since a later showing
    // reads it from the database.
    EXPECT_EQ(Committed(S(R"(SELECT "b"."bdo_id" FROM "keo_element" "e" JOIN "bdo_keo_element" "b" ON )"
                          R"("b"."id"="e"."bdo_keo_element_id" WHERE "e"."id"=%1)")
                            .arg(id)),
              editor->FBdoId->text());
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane")));
    // The editor lies over the list and is closed first, so that the list can be reached and its
    // rows read.
    MainServices().CloseChildFrame();
    EXPECT_TRUE(RowIds(*ListOnPage<TWasteAbroadListFrame>(0)).contains(id));
}

TEST_F(AbroadEntriesInBdo, ARefusalOfBdoStoresTheEntryAndSaysWhy)
{
    auto *list = ListOnPage<TWasteAbroadListFrame>(0);
    ASSERT_NE(list, nullptr);
    auto *editor = EditRow<TWasteAbroadEntryFrame>(*list, 229203);
    ASSERT_NE(editor, nullptr);
    TSandboxReply refusal;
    refusal.status = 400;
    refusal.body = S("Karta o podanym identyfikatorze nie istnieje.").toUtf8();
    // The reply is scripted before the click, and for the creating path alone; other requests get
    // the sandbox's usual answers.
    sandbox.Script(S(Create), refusal);
    editor->FMass->setValue(3);
    const QStringList toastsBefore = Toasts();
    editor->SaveBeanBtn->click();
    // The message is the status followed by the body, "400 " and then BDO's own sentence.
    EXPECT_EQ(LastMessage(), S("400 Karta o podanym identyfikatorze nie istnieje."));
    EXPECT_EQ(Toasts(), toastsBefore) << "no word of a save";
    // State 3 with the new mass 3.0: the refused entry was stored with the edit made just before.
    EXPECT_EQ(EntryColumns(229203, S(R"("entry_status" || ':' || CAST("given_mass" AS NUMERIC(9, 1)))")), S("3:3.0"));
    // What is shown equals what is stored, even though BDO refused it, so the editor has nothing
    // left to save here.
    EXPECT_FALSE(editor->HasChanges());
    // The same editor stays open, and the user can correct the entry and send it again.
    EXPECT_EQ(TopFrameAs<TWasteAbroadEntryFrame>(), editor);
}

} // namespace
