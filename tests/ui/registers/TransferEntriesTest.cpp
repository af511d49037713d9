// The received (130) and handed-over (133, 134) entry editors: their checks
// in order, numbers, requests by year and the save of the entry with its card.
#include "TransferEntryFixture.h"

#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "MainServicesUnit.h"
#include "UserClicks.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Adds table-driven checks to the shared entry fixture. RunChecks takes each row from fresh
// settings to an editor, makes one change, saves and compares the message shown. The tests below
// it either feed it a table or run their own loop of the same shape. Settings and the test's
// database are shared by the rows: the settings are reset for each row, while entries saved by one
// row stay for the next, so stored numbers depend on the order of rows.
class TransferEntries : public TransferEntryTest
{
protected:
    // Settings() hands out shared state, so a flag raised for one row would carry over to the next
    // without this reset. KpoOrgNumber is the one flag whose baseline is true: natural persons'
    // cards are numbered unless a case turns it off.
    static void ClearKpoSettings()
    {
        TSettings &s = Settings();
        s.KpoZeroMass = s.KpoForeignNumber = s.KpoEmptyNumber = s.KpoShowOwnNumber = s.KpoPrintSignatureDate = false;
        s.KpoOrgNumber = true;
    }
    // Qt emits activated only when the user chooses an item, not on setCurrentIndex, so the signal
    // is sent by hand for the slots that listen to it. It is also sent when the index was already
    // current.
    static void Pick(QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    // "Wytworzone w ramach usług" with its voivodship and first poviat, no commune.
    static void ServicePlaceWithoutCommune(TKeoElementWithKpoFrame &editor)
    {
        // The commune stays unchosen on purpose: the receipts' and the transfers' tables both
        // expect the save to be refused for it.
        editor.FNazwaDoWymysleniaCB->click();
        ChooseInCombo(editor.FPGOVoivodship, S("wielkopolskie"));
        Pick(editor.FPGOPoviat, 0);
    }
    // A monthly card of May with one delivery on the date.
    void MonthlyWithDelivery(TKeoElementWithKpoFrame &editor, const QDate &date)
    {
        editor.FMonthly->click();
        // Month indexes count from 0, so 4 is May. The date passed in may lie outside May: 28
        // April and 2 June are used to provoke the refusal when the entry is saved.
        editor.FMonth->setCurrentIndex(4);
        TKpoEditMassFrame *transfer = AddTransfer(editor, date, 0.25);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
        // on to its own save.
        ASSERT_NE(transfer, nullptr);
        // This saves the delivery in its own frame. The entry editor must then be on top again; a
        // delivery that was refused would still cover it, and the caller's save would not be
        // testing the entry.
        transfer->SaveBeanBtn->click();
        ASSERT_EQ(TopFrameAs<TKeoElementWithKpoFrame>(), &editor);
    }

    // One row of a check table. A null settings function means the baseline settings, and an empty
    // message means that the save must succeed.
    struct TCheck
    {
        const char *name;
        std::function<void()> settings;
        int card;
        int entry; // a stored entry opened, 0: a new one
        std::function<void(TKeoElementWithKpoFrame &)> change;
        const char *message; // "" when it is saved
        // The default lets rows leave this out. It is false where the valid input would hide the
        // check being tested, as with a missing receiver.
        bool filled = true;  // a new entry gets the valid input first
    };
    // Editor is the concrete type opened, while each change works on the common base, so both
    // tables can share changes. The button matters only for new entries, as a stored one is opened
    // by its id. A failed ASSERT ends the whole table, but a failed EXPECT lets the remaining rows
    // run.
    template <class Editor>
    void RunChecks(const std::vector<TCheck> &checks, TKeoEntryButton button, const std::function<void(Editor &)> &fill)
    {
        for (const TCheck &c : checks) {
            SCOPED_TRACE(c.name);
            ClearKpoSettings();
            // An empty std::function tests false, and calling one would throw. The row's settings
            // come before the editor is opened, so the editor is built under them.
            if (c.settings)
                c.settings();
            Editor *editor = c.entry ? OpenEntry<Editor>(c.card, c.entry) : NewEntry<Editor>(c.card, button);
            ASSERT_NE(editor, nullptr);
            // Stored entries are never filled: their own data is the valid input, and the row's
            // change is the only difference.
            if (!c.entry && c.filled)
                fill(*editor);
            c.change(*editor);
            const QString message = SaveMessage(*editor);
            EXPECT_EQ(message, S(c.message));
            // The first character tells the two outcomes apart. A refused save must leave the same
            // editor on top, and a successful one must have given the entry a positive id.
            if (*c.message)
                EXPECT_EQ(TopFrameAs<Editor>(), editor) << "the editor stays with its input";
            else
                EXPECT_GT(editor->Bean()->Id, 0);
            // A refused row ends with unsaved input, so the modified mark is dropped before the
            // close and no editor is left over for the next row.
            editor->Modified = false;
            MainServices().CloseChildFrame();
        }
    }
};

TEST_F(TransferEntries, TheReceiptsChecksComeInTheirOrder)
{
    StartIn(2017);
    const auto none = [](TKeoElementWithKpoFrame &) {};
    const auto noMass = [](TKeoElementWithKpoFrame &e) { e.FMass->setValue(0); };
    const auto noNumber = [](TKeoElementWithKpoFrame &e) { e.FNumber->clear(); };
    // Each row spoils one thing in an otherwise valid entry. The same cleared number is refused at
    // the baseline, accepted empty with KpoEmptyNumber and accepted with KpoForeignNumber because
    // the program then supplies one. That last way holds for new entries only: stored entry 207410
    // is refused under KpoForeignNumber. That refusal leaves it unsaved, so the next row can open
    // it again.
    const std::vector<TCheck> checks = {
        {"valid", nullptr, Card2017, 0, none, ""},
        {"mass 0", nullptr, Card2017, 0, noMass, "Masa musi być większa niż 0"},
        {"mass 0 allowed", [] { Settings().KpoZeroMass = true; }, Card2017, 0, noMass, ""},
        {"no number", nullptr, Card2017, 0, noNumber, "Należy wpisać numer karty"},
        {"no number allowed", [] { Settings().KpoEmptyNumber = true; }, Card2017, 0, noNumber, ""},
        {"no number proposed", [] { Settings().KpoForeignNumber = true; }, Card2017, 0, noNumber, ""},
        {"blanks are no number", [] { Settings().KpoForeignNumber = true; }, Card2017, 0,
         [](TKeoElementWithKpoFrame &e) { e.FNumber->setText(S("  ")); }, "Należy wpisać numer karty"},
        {"exempt", nullptr, Card2017, 0,
         [](TKeoElementWithKpoFrame &e) {
             // The baseline settings refuse an empty number, so it is the exemption ticked next
             // that lets this row be saved.
             e.FNumber->clear();
             e.FNoObligation->click();
         },
         ""},
        {"stored, number cleared", [] { Settings().KpoForeignNumber = true; }, Card2017, 207410, noNumber,
         "Należy wpisać numer karty"},
        {"stored, number cleared allowed", [] { Settings().KpoEmptyNumber = true; }, Card2017, 207410, noNumber, ""},
        {"a delivery of another month", nullptr, Card2017, 0,
         [this](TKeoElementWithKpoFrame &e) { MonthlyWithDelivery(e, QDate(2017, 4, 28)); },
         "Daty na KPO muszą być z tego samego miesiąca"},
        {"service place without its commune", nullptr, Card2017, 0, ServicePlaceWithoutCommune,
         "Należy wybrać gminę wytworzenia"},
        {"issued before it was received", [] { Settings().KpoPrintSignatureDate = true; }, Card2017, 0,
         [](TKeoElementWithKpoFrame &e) {
             // The signature falls one day before the receipt, 9 March against 10 March, with
             // KpoPrintSignatureDate switched on for the row.
             e.FDate->setDate(QDate(2017, 3, 10));
             e.FSignatureDate->setDate(QDate(2017, 3, 9));
         },
         "Data wystawienia nie może być wcześniejsza od daty przyjęcia"},
        {"a product without a warehouse", nullptr, Card2017, 0,
         [](TKeoElementWithKpoFrame &e) { Search(e.FSearchProduct, S("Folia")); }, "Należy wybrać magazyn"},
        {"bag closed two months before", nullptr, Medical2016, 0,
         [](TKeoElementWithKpoFrame &e) {
             // The change receives the common base, but the bag and collector fields belong to
             // receipts. The cast is unchecked and holds because this table is run with the
             // receipt editor only; such a row must not be moved to the transfers' table.
             auto &r = static_cast<TKeoElementReceivedBaseFrame &>(e);
             r.FDpuReceipt->click();
             r.FDate->setDate(QDate(2016, 4, 15));
             // The limit goes by calendar month, not by days. For a receipt of 15 April, 29
             // February is refused although it is just one day before 1 March, which the next row
             // shows to be accepted.
             r.FBagDate->setDate(QDate(2016, 2, 29));
         },
         "Data zamknięcia worka jest poza dopuszczalnym terminem. Musi być z miesiąca przyjęcia odpadów lub go "
         "poprzedzającego."},
        {"bag closed the month before", nullptr, Medical2016, 0,
         [](TKeoElementWithKpoFrame &e) {
             auto &r = static_cast<TKeoElementReceivedBaseFrame &>(e);
             r.FDpuReceipt->click();
             r.FDate->setDate(QDate(2016, 4, 15));
             // The first day of the preceding month is the earliest date that passes for an April
             // receipt.
             r.FBagDate->setDate(QDate(2016, 3, 1));
         },
         ""},
        {"a delivery from a collector without its producer", nullptr, Medical2016, 0,
         [this](TKeoElementWithKpoFrame &e) {
             auto &r = static_cast<TKeoElementReceivedBaseFrame &>(e);
             r.FDpuReceipt->click();
             r.FReceivedFromDpuCollector->click();
             // The delivery is dated in May, the month the helper selects, so the check for a
             // single month passes and the missing producer is what gets reported. The message
             // names the delivery by its date.
             MonthlyWithDelivery(e, QDate(2016, 5, 6));
         },
         "Należy wybrać wytwórcę odpadów dla przekazania z dnia <sel>06.05.2016</sel>"},
        {"a collector's receipt without its producer", nullptr, Medical2016, 0,
         [](TKeoElementWithKpoFrame &e) {
             auto &r = static_cast<TKeoElementReceivedBaseFrame &>(e);
             r.FDpuReceipt->click();
             // Without monthly deliveries the producer is asked for on the entry itself, so this
             // message carries no date.
             r.FReceivedFromDpuCollector->click();
         },
         "Należy wybrać wytwórcę odpadów"},
        {"no purpose", nullptr, Card2017, 0,
         [](TKeoElementWithKpoFrame &e) {
             // Index -1 leaves no purpose checked.
             SetCheckedIndex(static_cast<TKeoElementReceivedBaseFrame &>(e).FPurpose, -1);
         },
         "Należy zaznaczyć pole przyjęte do"},
    };
    RunChecks<TKeoElementReceivedFrame>(checks, kebReceived, [](TKeoElementReceivedFrame &e) { FillReceipt(e); });
}

TEST_F(TransferEntries, TheTransfersChecksComeInTheirOrder)
{
    StartIn(2017);
    const auto none = [](TKeoElementWithKpoFrame &) {};
    const auto noNumber = [](TKeoElementWithKpoFrame &e) { e.FNumber->clear(); };
    const auto overStock = [](TKeoElementWithKpoFrame &e) { e.FMass->setValue(1000); };
    // Transfers treat numbers differently from receipts. A cleared number on a new transfer is
    // filled with the next one at the baseline settings, yet a stored transfer with its number
    // cleared is refused even with KpoEmptyNumber on. Typed blanks count as input, so they are
    // refused instead of being replaced. A mass of 1000 exceeds the stock, which stops the save on
    // the 2017 card but not on those of 2013 and 2021.
    const std::vector<TCheck> checks = {
        {"valid", nullptr, Card2017, 0, none, ""},
        {"mass 0", nullptr, Card2017, 0, [](TKeoElementWithKpoFrame &e) { e.FMass->setValue(0); },
         "Masa musi być większa niż 0"},
        {"no receiver", nullptr, Card2017, 0,
         [](TKeoElementWithKpoFrame &e) {
             // The row skips the valid input and gives just the number and the mass, so the
             // receiver is what the save finds missing.
             e.FNumber->setText(S("PT/2"));
             e.FMass->setValue(1);
         },
         "Należy wybrać kontrahenta", false},
        {"no number: the next one", nullptr, Card2017, 0, noNumber, ""},
        {"blanks are no number", nullptr, Card2017, 0, [](TKeoElementWithKpoFrame &e) { e.FNumber->setText(S("  ")); },
         "Należy wpisać numer karty"},
        {"stored, number cleared", [] { Settings().KpoEmptyNumber = true; }, Card2017, 207408, noNumber,
         "Należy wpisać numer karty"},
        {"a delivery of another month", nullptr, Card2017, 0,
         [this](TKeoElementWithKpoFrame &e) { MonthlyWithDelivery(e, QDate(2017, 6, 2)); },
         "Daty na KPO muszą być z tego samego miesiąca"},
        {"service place without its commune", nullptr, Card2017, 0, ServicePlaceWithoutCommune,
         "Należy wybrać gminę wytworzenia"},
        {"issued before it was handed over", [] { Settings().KpoPrintSignatureDate = true; }, Card2017, 0,
         [](TKeoElementWithKpoFrame &e) {
             // This mirrors the receipts' date row, but the message speaks of handing over instead
             // of receiving.
             e.FDate->setDate(QDate(2017, 3, 10));
             e.FSignatureDate->setDate(QDate(2017, 3, 9));
         },
         "Data wystawienia nie może być wcześniejsza od daty przekazania"},
        {"a product without a warehouse", nullptr, Card2017, 0,
         [](TKeoElementWithKpoFrame &e) { Search(e.FSearchProduct, S("Folia")); }, "Należy wybrać magazyn"},
        {"more than the stock in 2017", nullptr, Card2017, 0, overStock,
         "Nie można przekazać odpadu, którego nie ma na stanie magazynowym."},
        {"more than the stock in 2013", nullptr, Card2013, 0, overStock, ""},
        {"more than the stock in 2021", nullptr, Card2021, 0, overStock, ""},
    };
    RunChecks<TKeoElementKpoFrame>(checks, kebKpo, [](TKeoElementKpoFrame &e) { FillTransfer(e); });
}

TEST_F(TransferEntries, NumbersAreTakenByKindAndSetting)
{
    // Concrete on stock for the transfers to natural persons.
    Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", )"
               R"("deleted") VALUES (219501, 207123, 9, 0, '2017-01-02 10:00:00', 50, 0))")});
    StartIn(2017);
    const auto none = [](TKeoElementWithKpoFrame &) {};
    const auto noNumber = [](TKeoElementWithKpoFrame &e) { e.FNumber->clear(); };
    // A natural person's card is exempt ("Z") until the user says otherwise.
    const auto notExempt = [](TKeoElementWithKpoFrame &e) { e.FNoObligation->click(); };
    // The two expected numbers are compared with the database only in rows with an empty message,
    // since a refused card has nothing stored to read.
    struct TCase
    {
        const char *name;
        std::function<void()> settings;
        int card;
        TKeoEntryButton button;
        std::function<void(TKeoElementWithKpoFrame &)> change;
        const char *number, *ownNumber, *message;
    };
    // The order of rows is part of the test, because each saved number moves the series on. The
    // first receipt takes 1, the transfer takes 2, the exempt one stores "Z" and uses up no
    // number, and the natural person's card gets 3 although its waste code is 170101. The last row
    // is refused, which leaves 4 free for the step after the loop. Adding or moving a numbered row
    // shifts the numbers expected after it.
    const TCase cases[] = {
        {"a receipt numbered by the program", [] { Settings().KpoForeignNumber = true; }, Card2017, kebReceived,
         noNumber, "1/150101/2017", "", ""},
        {"a receipt keeps the number typed", [] { Settings().KpoForeignNumber = true; }, Card2017, kebReceived, none,
         "PR/1", "", ""},
        {"a receipt left without a number", [] { Settings().KpoEmptyNumber = true; }, Card2017, kebReceived, noNumber,
         "", "", ""},
        {"a receipt's own number", [] { Settings().KpoShowOwnNumber = true; }, Card2017, kebReceived, none, "PR/1",
         "1/150101/2017", ""},
        // The internal number is the department's own: the one above, typed again, is refused (the
        // sender's number "PR/1" may come twice).
        {"an own number another card carries", [] { Settings().KpoShowOwnNumber = true; }, Card2017, kebReceived,
         [](TKeoElementWithKpoFrame &e) {
             // The number is typed with real clicks and keys, and with a trailing blank. The
             // message expected has no second blank after the number, so the blank must be dropped
             // before the number is compared and shown.
             QTest::mouseClick(e.FOwnNumber, Qt::LeftButton);
             QTest::keyClicks(e.FOwnNumber, S("1/150101/2017 "));
         },
         "PR/1", "",
         "Numer 1/150101/2017 ma już inny dokument tego rodzaju. Numer dokumentu musi być niepowtarzalny: podaj "
         "inny."},
        // Issued and received cards keep their numbers in one column, one series: 1/150101/2017 is the
        // first receipt's, so the transfer's counter passes over it.
        {"a transfer", nullptr, Card2017, kebKpo, noNumber, "2/150101/2017", "", ""},
        {"an exempt transfer", nullptr, Card2017, kebKpo,
         [](TKeoElementWithKpoFrame &e) {
             // The number is cleared and the exemption ticked, after which "Z" is stored where a
             // number would have been.
             e.FNumber->clear();
             e.FNoObligation->click();
         },
         "Z", "", ""},
        // The transfers' counter stands at 3 after the one above.
        {"a natural person's card numbered", nullptr, Concrete2017, kebKpoOrg, notExempt, "3/170101/2017", "", ""},
        {"a natural person's card not numbered", [] { Settings().KpoOrgNumber = false; }, Concrete2017, kebKpoOrg,
         notExempt, "", "", "Należy wpisać numer karty"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        ClearKpoSettings();
        // The settings must be in place before the editor opens, as the visibility of the own
        // number is checked against them before anything is saved.
        if (c.settings)
            c.settings();
        // The cases mix receipts, transfers and natural persons' cards, so the editor is held by
        // its common base and its kind is sorted out below.
        auto *editor = NewEntry<TKeoElementWithKpoFrame>(c.card, c.button);
        ASSERT_NE(editor, nullptr);
        // Receipts are recognised by their type and transfers by the button. What remains is the
        // natural person's editor, for which a mass is enough.
        if (auto *receipt = dynamic_cast<TKeoElementReceivedFrame *>(editor))
            FillReceipt(*receipt);
        else if (c.button == kebKpo)
            FillTransfer(*static_cast<TKeoElementKpoBaseFrame *>(editor));
        else
            editor->FMass->setValue(1);
        EXPECT_EQ(editor->FOwnNumber->isHidden(), !Settings().KpoShowOwnNumber);
        c.change(*editor);
        EXPECT_EQ(SaveMessage(*editor), S(c.message));
        if (!*c.message) {
            ASSERT_GT(editor->Bean()->Id, 0);
            // Joining text with NULL gives NULL in SQL, so a card without an own number would lose
            // its number too. COALESCE turns the gap into an empty string: a transfer reads
            // "2/150101/2017|", and the receipt with both numbers reads "PR/1|1/150101/2017".
            EXPECT_EQ(
                KpoText(editor->Bean()->kpo->Id, S(R"(COALESCE("number", '') || '|' || COALESCE("own_number", ''))")),
                S(c.number) + S("|") + S(c.ownNumber));
            // The editor must also show the number that was stored, including one given during the
            // save.
            EXPECT_EQ(editor->FNumber->text(), S(c.number));
        }
        editor->Modified = false;
        MainServices().CloseChildFrame();
    }

    // Another workstation took the number proposed: the next one is stored.
    ClearKpoSettings();
    // The loop ended with 3 as the last number used, so 4 is the one both sides would take. The
    // save has to pass over the number already gone and go on to 5 without a message.
    AnotherWorkstationNumbersFirst();
    TKeoElementKpoFrame *editor = NewTransfer(Card2017);
    ASSERT_NE(editor, nullptr);
    FillTransfer(*editor);
    editor->FNumber->clear();
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(editor->FNumber->text(), S("5/150101/2017")) << "4 went to the other workstation";
}

TEST_F(TransferEntries, RequestsAndBatteryFlagsFollowTheYearAndTheCode)
{
    // A stored transfer of 2021 that asked for both documents, and stock of batteries in 2017.
    Execute({S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "kpo_type", "kpo_origin", )"
               R"("contrahent_id", "mass", "date", "transport_type", "receipt", "dpu_receipt", "deleted") )"
               R"(VALUES (219511, 'KPO/1/2021', 200003, 1000004, 0, 0, 300010, 1, '2021-03-01', 0, -1, -1, 0))"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", )"
               R"("kpo_id", "deleted") VALUES (219512, 219122, 7, 0, '2021-03-01 10:00:00', 1, 219511, 0))"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", )"
               R"("deleted") VALUES (219513, 207121, 9, 0, '2017-01-02 10:00:00', 50, 0))")});
    // Both tables below share this row: the first holds what a transfer offers, the second what a
    // receipt offers for the same cards. They differ for Card2016, where only the receipt offers
    // FReceipt, and for Medical2021, where only the receipt offers FDpuReceipt.
    struct TCase
    {
        int card;
        bool receiptOffered, dpuOffered;
    };
    const TCase transfers[] = {
        {Card2013, true, false}, {Card2016, false, false}, {Medical2016, false, true}, {Medical2021, false, false}};
    for (const TCase &c : transfers) {
        SCOPED_TRACE(c.card);
        TKeoElementKpoFrame *editor = NewTransfer(c.card);
        ASSERT_NE(editor, nullptr);
        // isHidden reports whether the widget itself was hidden. isVisible would also be false
        // when one of its parents is not shown.
        EXPECT_EQ(!editor->FReceipt->isHidden(), c.receiptOffered);
        EXPECT_EQ(!editor->FDpuReceipt->isHidden(), c.dpuOffered);
        editor->Modified = false;
        MainServices().CloseChildFrame();
    }
    const TCase receipts[] = {
        {Card2013, true, false}, {Card2016, true, false}, {Medical2016, false, true}, {Medical2021, false, true}};
    for (const TCase &c : receipts) {
        SCOPED_TRACE(c.card);
        TKeoElementReceivedFrame *editor = NewReceived(c.card);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(!editor->FReceipt->isHidden(), c.receiptOffered);
        EXPECT_EQ(!editor->FDpuReceipt->isHidden(), c.dpuOffered);
        editor->Modified = false;
        MainServices().CloseChildFrame();
    }
    // From 2020 neither is asked for: both are stored false.
    auto *stored = OpenEntry<TKeoElementKpoFrame>(Medical2021, 219512);
    ASSERT_NE(stored, nullptr);
    // The card was inserted with both flags at -1, which stands for true here. Nothing is changed
    // in the editor, so the save alone must turn them into 0.
    EXPECT_EQ(SaveMessage(*stored), QString());
    EXPECT_EQ(KpoText(219511, S(R"("receipt" || '|' || "dpu_receipt")")), S("0|0"));

    // A car battery is no battery of the collected-batteries report; a monthly card stores neither.
    TKeoElementKpoFrame *battery = NewTransfer(Battery2017);
    ASSERT_NE(battery, nullptr);
    FillTransfer(*battery);
    ASSERT_FALSE(battery->FCarBattery->isHidden());
    ASSERT_FALSE(battery->FBatteryFromOwner->isHidden());
    // The owner's box is ticked first, so that ticking the car battery has something to clear. In
    // the opposite order the click would land on a disabled box, which ignores it, and the
    // clearing would go untested.
    battery->FBatteryFromOwner->click();
    battery->FCarBattery->click();
    EXPECT_FALSE(battery->FBatteryFromOwner->isChecked());
    EXPECT_FALSE(battery->FBatteryFromOwner->isEnabled());
    EXPECT_EQ(SaveMessage(*battery), QString());
    // The id is kept because the same editor saves the same card a second time below.
    const int card = battery->Bean()->kpo->Id;
    EXPECT_EQ(KpoText(card, S(R"("car_battery" || '|' || "battery_from_owner")")), S("-1|0"));
    // The car battery is unticked first, since the owner's box is disabled while it is ticked. The
    // owner's box is then ticked before the card becomes monthly, so the final 0 proves that a
    // hidden flag is not stored with its old value.
    battery->FCarBattery->click();
    battery->FBatteryFromOwner->click();
    MonthlyWithDelivery(*battery, QDate(2017, 5, 3));
    EXPECT_TRUE(battery->FCarBattery->isHidden());
    EXPECT_TRUE(battery->FBatteryFromOwner->isHidden());
    EXPECT_EQ(SaveMessage(*battery), QString());
    EXPECT_EQ(KpoText(card, S(R"("car_battery" || '|' || "battery_from_owner")")), S("0|0"));
}

TEST_F(TransferEntries, TheSmallEditorsDifferFromTheirBases)
{
    // Concrete on stock in 2016 for the transfers to natural persons.
    Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", )"
               R"("deleted") VALUES (219521, 219103, 9, 0, '2016-01-02 10:00:00', 50, 0))")});
    // One list-decree entry for 2017: chosen at once.
    auto *person = NewEntry<TKeoElementKpoOrgFrame>(Concrete2017, kebKpoOrg);
    ASSERT_NE(person, nullptr);
    // A null pointer means that no decree entry is chosen. It is asserted before the id is read,
    // as reading through it would crash the test.
    ASSERT_NE(person->ChosenDecree(), nullptr);
    EXPECT_EQ(person->ChosenDecree()->Id, 207200);
    EXPECT_TRUE(person->FDecreeHint->isHidden()) << "the hint is of 2016";
    person->Modified = false;
    MainServices().CloseChildFrame();
    // 2016 had two lists: none is chosen, and the save asks for one.
    person = NewEntry<TKeoElementKpoOrgFrame>(Concrete2016, kebKpoOrg);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->ChosenDecree(), nullptr);
    EXPECT_FALSE(person->FDecreeHint->isHidden());
    person->FMass->setValue(1);
    // The refusal keeps the editor and its mass, so choosing a decree entry is all the second save
    // needs.
    EXPECT_EQ(SaveMessage(*person), S("Należy wybrać metodę odzysku"));
    // The entry is found by part of its label and chosen by its full text, so the test does not
    // rely on its position. If no label matched, nothing would be chosen and the save below would
    // report the missing method again.
    for (int i = 0; i < person->FDecree->count(); ++i)
        if (person->FDecree->itemText(i).contains(S("Lp. 1")))
            ChooseInCombo(person->FDecree, person->FDecree->itemText(i));
    EXPECT_EQ(SaveMessage(*person), QString());
    EXPECT_EQ(EntryText(person->Bean()->Id, S(R"("decree_id")")), S("207200"));
    person->Modified = false;
    MainServices().CloseChildFrame();

    // The commune a communal code's receipt came from is asked from 2017.
    for (const auto &[card, offered] : {std::pair{Card2016, false}, std::pair{Card2017, true}}) {
        TKeoElementReceivedFrame *receipt = NewReceived(card);
        ASSERT_NE(receipt, nullptr);
        EXPECT_EQ(!receipt->FReceivedFromCommune->isHidden(), offered) << card;
        receipt->Modified = false;
        MainServices().CloseChildFrame();
    }

    // A shipment's entry shows what its shipment says.
    auto *shipment = OpenEntry<TKeoElementWasteMovingFrame>(Card2016, 219223);
    ASSERT_NE(shipment, nullptr);
    // The values are compared as displayed: day first in the date, and a decimal comma with four
    // places in the mass. The hidden save button shows that this entry is not edited here.
    EXPECT_EQ(shipment->FDate->text(), S("12.07.2016"));
    EXPECT_EQ(shipment->FMass->text(), S("0,9000"));
    EXPECT_EQ(shipment->FReceiver->text(), S("Remondis GmbH"));
    EXPECT_TRUE(shipment->SaveBeanBtn->isHidden());
}

// The contractors offered while the sender is typed: a number the contractor
// has is named with a blank after its label, one it has not is left out.
TEST_F(TransferEntries, TheContractorsListNamesOnlyTheNumbersAContractorHas)
{
    // Unlike the tests above, this one walks the user's way from the list to the card and on to
    // the receipt, checking the top frame at each step because every click depends on the frame
    // before it.
    StartAsProgramIn(2017);
    TKeoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    ClickGridRow(*list->BeanGrid, Card2017);
    ClickButton(list->EditBeanBtn);
    auto *card = TopFrameAs<TKeoFrame>();
    ASSERT_NE(card, nullptr);
    ClickButton(card->EntryButtons[kebReceived]);
    auto *editor = TopFrameAs<TKeoElementReceivedFrame>();
    ASSERT_NE(editor, nullptr);
    // Types a search as a user would and returns the lines offered, or an empty list when no popup
    // appears. Key events are needed because a line edit's completer reacts to typing, not to
    // setText.
    const auto offered = [editor](const QString &typed) {
        QTest::mouseClick(editor->FSearchContrahent, Qt::LeftButton);
        // The field still holds the previous search, so it is emptied first; otherwise the new
        // text would be added to the old.
        editor->FSearchContrahent->selectAll();
        QTest::keyClick(editor->FSearchContrahent, Qt::Key_Backspace);
        QTest::keyClicks(editor->FSearchContrahent, typed);
        QStringList entries;
        QAbstractItemView *list = editor->FSearchContrahent->completer()->popup();
        // The visibility test keeps rows left in the model of a closed popup from being counted as
        // offers.
        for (int row = 0; list->isVisible() && row < list->model()->rowCount(); ++row)
            entries << list->model()->index(row, 0).data().toString();
        // Escape goes to the popup itself and closes it, so that the next search starts without an
        // open list.
        QTest::keyClick(list, Qt::Key_Escape);
        return entries;
    };
    EXPECT_EQ(offered(S("huta")), QStringList{S("Huta Szkła Gniezno NIP: 7840100200")});
    EXPECT_EQ(offered(S("mpo")), QStringList{S("MPO Poznań BDO: 000045671 NIP: 7820011223")});
    // The blanks are grouped unlike any stored form, yet the digits 7820011223 still find the
    // contractor, so blanks do not count in a search by number.
    EXPECT_EQ(offered(S("7820 011 223")), QStringList{S("MPO Poznań BDO: 000045671 NIP: 7820011223")});
    // A contractor with neither number is told apart by the address instead, and no empty label is
    // shown.
    EXPECT_EQ(offered(S("kowalski")), QStringList{S("Kowalski Jan Adres: Lipowa 15 62-051 Wiry")});
    editor->Modified = false;
}

} // namespace
