// The processing editor (131) with its produced wastes (132) and products
// (271): kinds and places of processing, schemes with their scaling, the
// checks in order, communal processing, and the save of the batch in one
// write with the cards it makes.
#include "ProcessingFixture.h"

#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "ProductChooserUnit.h"
#include "ProductListUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The helpers below check a batch from two sides. Some read committed rows back as short delimited
// strings, so that one comparison covers several columns, and Dry reads what the open editor
// holds. A difference between the two sides before a save is expected, because the editor writes
// nothing until then.
class ProcessingEntries : public ProcessingTest
{
protected:
    // "type|method_type|plant|R|D|decree" of the stored entry.
    QString Processing(int entry)
    {
        // In SQL a null joined with || makes the whole string null, so the columns that may be
        // empty go through COALESCE. A recovery outside installations thus reads
        // "4|1||4103||216031": the plant and the D method are empty, yet the separators keep the
        // other values in place. The type is 4 for recovery and 3 for disposal; the method type is
        // 0 in an installation and 1 outside.
        return EntryText(entry, S(R"("type" || '|' || "method_type" || '|' || COALESCE("plant_id", '') || '|' || )"
                                  R"(COALESCE("recycling_method_id", '') || '|' || COALESCE("disposal_method_id", '') )"
                                  R"(|| '|' || COALESCE("decree_id", ''))"));
    }
    // Counts live cards of the code in the department and period of the 2018 cards. Zero after a
    // failed save shows that no card was left behind by it.
    qint64 CardsOfCode(const QString &code)
    {
        // Cards marked as deleted are left out, so a card that was made and then dropped does not
        // count.
        return CommittedText(S(R"(SELECT COUNT(*) FROM "keo" k JOIN "wastecode" w ON w."id"=k."wastecode_id" )"
                               R"(WHERE w."code"='%1' AND k."period_id"=1000001 AND k."department_id"=200003 AND )"
                               R"(k."deleted"=0)")
                                 .arg(code))
            .toLongLong();
    }
    // The live entries of the batch's part number made by it: "card code mass", in id order.
    QStringList StoredProduced(int processing)
    {
        // The batch and its wastes share a part number, so the subquery goes from the processing
        // entry to the number and back to the entries that carry it. The condition on type 1 keeps
        // the processing itself, stored as type 3 or 4, out of the result. The cast fixes four
        // decimals, which gives texts such as "3 19 12 04 3.3330", and SkipEmptyParts turns an
        // empty result into an empty list instead of a list with one blank text.
        return CommittedText(S(R"(SELECT LIST(e."produced_type" || ' ' || w."code" || ' ' || )"
                               R"(CAST(e."produced_mass" AS NUMERIC(9, 4)), ', ') FROM "keo_element" e JOIN "keo" k )"
                               R"(ON k."id"=e."keo_id" JOIN "wastecode" w ON w."id"=k."wastecode_id" WHERE )"
                               R"(e."part_nr_id"=(SELECT "part_nr_id" FROM "keo_element" WHERE "id"=%1) AND )"
                               R"(e."type"=1 AND e."deleted"=0)")
                                 .arg(processing))
            .split(S(", "), Qt::SkipEmptyParts);
    }
    // The numbers of the live cards of the code in 2018.
    QString CardNumbers(const QString &code)
    {
        // Joins the numbers of the matching cards into one text, so a comparison with a single
        // number also proves that there is no second card of the code.
        return CommittedText(S(R"(SELECT LIST(k."number", ', ') FROM "keo" k JOIN "wastecode" w ON )"
                               R"(w."id"=k."wastecode_id" WHERE w."code"='%1' AND k."period_id"=1000001 AND )"
                               R"(k."deleted"=0)")
                                 .arg(code));
    }
    // Gives the dry mass of the first produced entry with this code, as the editor holds it and
    // not as it is stored. A second waste of the same code would go unnoticed.
    static QString Dry(TKeoElementProcessingFrame &editor, const QString &code)
    {
        // An entry may have no waste code, so the pointer is tested before its code is read.
        for (const TKeoElementPtr &entry : editor.ProducedEntries())
            if (entry->WasteCode && entry->WasteCode->code == code)
                return QString::number(entry->dry_produced_mass, 'f', 4);
        // An empty text means that no such entry exists, which a comparison tells apart from a dry
        // mass of "0.0000".
        return {};
    }
};

// Follows a scheme's wastes through changes of the batch mass. The expected numbers come from
// shares of 33.33 % for 19 12 04 and 20 % for 19 08 05, with a dry share of 40 % for the latter.
TEST_F(ProcessingEntries, ASchemeScalesTheBatchToFourDecimalsAndFollowsItsMass)
{
    TKeoElementProcessingFrame *editor = NewProcessing(Card2018);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FPartNr->text(), S("Partia 001"));
    // A mass with four decimals makes the rounding visible: 12.3456 x 0.3333 = 4.11478848 becomes
    // 4.1148, and 12.3456 x 0.2 = 2.46912 becomes 2.4691.
    editor->FMass->setValue(12.3456);
    editor->FDryMass->setValue(5);
    ChooseScheme(*editor, S("Granulacja folii"));
    EXPECT_EQ(GlowStyle(editor->UseSchemeBtn), 2) << "a scheme picked waits for \"Zastosuj\"";
    editor->UseSchemeBtn->click();
    EXPECT_EQ(GlowStyle(editor->UseSchemeBtn), 1);
    // The scheme brings its process, installation and method.
    EXPECT_EQ(editor->Kind(), 0);
    // Method 0 is processing in an installation and 1 is processing outside one; the same numbers
    // are the ids of the buttons in FMethodType.
    EXPECT_EQ(editor->Method(), 0);
    EXPECT_EQ(editor->FPlant->currentText(), S("Granulator"));
    EXPECT_TRUE(editor->FRecycledMethod->currentText().startsWith(S("R3 ")))
        << editor->FRecycledMethod->currentText().toStdString();
    EXPECT_EQ(ProducedList(*editor), (QStringList{S("19 12 04 4.1148"), S("19 08 05 2.4691")}));
    // The scheme takes the dry mass from the 5 typed for the batch: 5 x 0.4 = 2.0000. It is not
    // taken from the 2.4691 of the waste, which would give 0.9876.
    EXPECT_EQ(Dry(*editor, S("19 08 05")), S("2.0000")) << "the dry mass of the batch at the dry share";
    EXPECT_EQ(editor->FProducedSumL->text(), S("53,33 %"));

    // A mass typed by hand no longer follows the batch.
    AddProduced(*editor, S("19 12 12"), 1);
    // The scheme's wastes are scaled again as soon as the mass changes, with no second click on
    // the button: 10 x 0.3333 = 3.3330 and 10 x 0.2 = 2.0000. The waste typed by hand stays at
    // 1.0000, so the sum is 6.3330 of 10, or 63,33 %.
    editor->FMass->setValue(10);
    EXPECT_EQ(ProducedList(*editor), (QStringList{S("19 12 04 3.3330"), S("19 08 05 2.0000"), S("19 12 12 1.0000")}));
    // After a change of mass the dry mass is counted from the waste itself, 2.0000 x 0.4 = 0.8000,
    // and no longer from the dry mass of the batch.
    EXPECT_EQ(Dry(*editor, S("19 08 05")), S("0.8000")) << "the new mass at the dry share";
    EXPECT_EQ(editor->FProducedSumL->text(), S("63,33 %"));
    // A share of a zero mass would be a division by zero, so the sum and the shares show a dash.
    editor->FMass->setValue(0);
    EXPECT_EQ(editor->FProducedSumL->text(), S("-"));
    EXPECT_EQ(editor->ShareText(1), S("-"));

    // An exact half goes to the even neighbour.
    const struct
    {
        double mass;
        // This scheme gives half of the batch, so the products before rounding are 0.00005,
        // 0.00015 and 0.00025. Rounding halves up would give 0.0001, 0.0002 and 0.0003, so the
        // first and the third row are the ones that tell the two rules apart.
        const char *produced;
    } ties[] = {{0.0001, "19 12 12 0.0000"}, {0.0003, "19 12 12 0.0002"}, {0.0005, "19 12 12 0.0002"}};
    for (const auto &t : ties) {
        SCOPED_TRACE(t.mass);
        editor->FMass->setValue(t.mass);
        ChooseScheme(*editor, S("Belowanie poza instalacją"));
        // The list already holds wastes here, so applying the scheme asks whether to overwrite
        // them. The answer has to be queued before the click that brings up the question.
        answers << mrYes;
        editor->UseSchemeBtn->click();
        // A comparison with a list of one entry also shows that the wastes of the former scheme,
        // and the one added by hand, are gone.
        EXPECT_EQ(ProducedList(*editor), QStringList{S(t.produced)});
    }
    // Baled outside installations under the decree entry of the scheme.
    EXPECT_EQ(editor->Method(), 1);
    ASSERT_NE(editor->ChosenDecree(), nullptr);
    EXPECT_EQ(editor->ChosenDecree()->Id, 216031);
}

// The choice in the combo and the content of the list are separate things: after "No" the batch is
// stored with the id of the scheme just chosen, while its wastes still come from the scheme
// applied before.
TEST_F(ProcessingEntries, NoToTheSchemeQuestionKeepsTheListButTheSchemeIsStored)
{
    TKeoElementProcessingFrame *editor = NewProcessing(Card2018);
    ASSERT_NE(editor, nullptr);
    // With a batch of 10 the first scheme yields 3.3330 and 2.0000, and the second one 5.0000, so
    // the masses show which scheme filled the list.
    InGranulator(*editor, 10);
    ChooseScheme(*editor, S("Granulacja folii"));
    editor->UseSchemeBtn->click();
    EXPECT_TRUE(messages.isEmpty()) << "an empty list is not asked about";
    // Kept for comparison twice: after the refused question and again after the entry has been
    // reopened from the database.
    const QStringList made = ProducedList(*editor);
    ChooseScheme(*editor, S("Belowanie poza instalacją"));
    answers << mrNo;
    editor->UseSchemeBtn->click();
    EXPECT_EQ(LastMessage(), S("Zastosowanie schematu spowoduje nadpisanie listy wytworzonych odpadów. Kontynuować?"));
    EXPECT_EQ(ProducedList(*editor), made);
    EXPECT_EQ(editor->Method(), 0) << "nothing else changes";
    // The button still waits, because the chosen scheme differs from the one that was applied.
    EXPECT_EQ(GlowStyle(editor->UseSchemeBtn), 2);
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    EXPECT_EQ(EntryText(id, S(R"("scheme_id")")), S("216114"));
    // The leading 3 is the produced type of waste made in an installation. After the second scheme
    // is applied it becomes 4, for waste made outside installations.
    EXPECT_EQ(StoredProduced(id), (QStringList{S("3 19 12 04 3.3330"), S("3 19 08 05 2.0000")}));

    // "Tak": the stored wastes go with the save, the scheme's come.
    Close(*editor);
    // A fresh editor reads the entry from the database, so what follows works on stored wastes
    // rather than on those kept in memory since they were added.
    editor = OpenEntry<TKeoElementProcessingFrame>(Card2018, id);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->SaveButtonStyle(), 1) << "nothing to save";
    EXPECT_EQ(editor->FScheme->currentText(), S("Belowanie poza instalacją"));
    EXPECT_EQ(ProducedList(*editor), made);
    answers << mrYes;
    editor->UseSchemeBtn->click();
    EXPECT_EQ(ProducedList(*editor), QStringList{S("19 12 12 5.0000")});
    // Applying the scheme replaces the list in the editor only. The two old rows stay live until
    // the save, so closing without saving would leave the stored batch intact.
    EXPECT_EQ(StoredProduced(id).size(), 2) << "nothing written before the save";
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(StoredProduced(id), QStringList{S("4 19 12 12 5.0000")}) << "made outside installations";
    // The plant of the first save has been emptied and the decree entry filled in, so changing the
    // method also clears the field that belongs to the other one.
    EXPECT_EQ(Processing(id), S("4|1||4103||216031"));
    EXPECT_EQ(Toasts().last(), S("Zmiany zostały zapisane"));
}

// Stores a batch of each kind, compares the raw columns, then opens it again to see that the same
// kind and method are derived from them.
TEST_F(ProcessingEntries, RecoveryAndDisposalAreStoredAsTheirKindsAndReopenAsSuch)
{
    const struct
    {
        const char *name;
        int year;
        int card;
        // Fills in what sets the case apart on a new editor; the fields it leaves alone keep their
        // defaults, such as recovery and an installation.
        std::function<void(TKeoElementProcessingFrame &)> input;
        const char *stored;
        int kind, method;
    } cases[] = {
        {"recovery in the granulator", 2018, Card2018, [](TKeoElementProcessingFrame &e) { InGranulator(e, 3); },
         "4|0|216001|4103||", 0, 0},
        // The only decree entry of the year is chosen at once.
        {"recovery outside installations", 2018, Card2018,
         [](TKeoElementProcessingFrame &e) {
             // No decree entry is picked here, and yet 216031 is expected in the stored row, which
             // proves the automatic choice.
             e.FMass->setValue(3);
             Choose(e.FMethodType, 1);
         },
         "4|1||4103||216031", 0, 1},
        // In 2016 the disposal list of 15 01 01 is outdated but still offered.
        {"disposal outside installations", 2016, Card2016,
         [](TKeoElementProcessingFrame &e) {
             // The kind is chosen before the method, because whether processing outside
             // installations is offered depends on the kind.
             e.FMass->setValue(2);
             Choose(e.FProcessingType, 1);
             Choose(e.FMethodType, 1);
         },
         "3|1|||4210|216032", 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TKeoElementProcessingFrame *editor = NewProcessing(c.card);
        ASSERT_NE(editor, nullptr);
        c.input(*editor);
        EXPECT_EQ(SaveMessage(*editor), QString());
        const int id = editor->Bean()->Id;
        ASSERT_GT(id, 0);
        EXPECT_EQ(Processing(id), S(c.stored));
        Close(*editor);
        // Opening by id goes through the loading code, which must neither lose a field nor change
        // one; the save button would otherwise show a pending change.
        editor = OpenEntry<TKeoElementProcessingFrame>(c.card, id);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->FProcessingType->checkedId(), c.kind);
        EXPECT_EQ(editor->FMethodType->checkedId(), c.method);
        // The decree entry belongs to processing outside installations, so its field is shown for
        // method 1 and hidden for method 0.
        EXPECT_EQ(editor->FDecree->isHidden(), c.method == 0);
        EXPECT_EQ(editor->SaveButtonStyle(), 1) << "nothing to save";
        Close(*editor);
    }

    // Without a decree entry of the kind in the year only installations process.
    const struct
    {
        int card;
        int kind;
        bool outsideOffered;
    } offers[] = {{Card2018, 0, true}, {Card2018, 1, false}, {Concrete2018, 0, false}};
    for (const auto &o : offers) {
        // Multiplying by ten and adding the kind gives the two rows of Card2018 different labels
        // in a failure message.
        SCOPED_TRACE(o.card * 10 + o.kind);
        TKeoElementProcessingFrame *editor = NewProcessing(o.card);
        ASSERT_NE(editor, nullptr);
        Choose(editor->FProcessingType, o.kind);
        // Button 1 stands for processing outside installations. It is disabled, not hidden, where
        // the year has no decree entry for the kind, and the choice stays on 0.
        EXPECT_EQ(editor->FMethodType->button(1)->isEnabled(), o.outsideOffered);
        EXPECT_EQ(editor->FMethodType->checkedId(), 0);
        // The lists of R and D methods take turns: recovery shows the first, disposal the second.
        EXPECT_EQ(editor->FRecycledMethod->isHidden(), o.kind == 1);
        EXPECT_EQ(editor->FDisposedMethod->isHidden(), o.kind == 0);
        Close(*editor);
    }
}

// Two wastes of a code without a card must end up on the same new card, and the save must also
// reach the cached card list and the card frame that is still open beneath the editor.
TEST_F(ProcessingEntries, WasteOfACodeWithoutACardGoesOntoOneNewCard)
{
    TKeoElementProcessingFrame *editor = NewProcessing(Card2018);
    ASSERT_NE(editor, nullptr);
    InGranulator(*editor, 10);
    TKeoElementProcessingElementFrame *produced = OpenNewProduced(*editor, S("19 12 04"));
    ASSERT_NE(produced, nullptr);
    // With no card of the code in the year, the new card is the sole choice. The frame is then
    // closed without saving, so this look adds no waste to the batch.
    EXPECT_EQ(produced->FKeo->count(), 1);
    EXPECT_EQ(produced->FKeo->currentText(), S("Nowa karta"));
    Close(*produced);
    AddProduced(*editor, S("19 12 04"), 1);
    AddProduced(*editor, S("19 12 04"), 2);
    // Its own code's card is the processing's.
    AddProduced(*editor, S("15 01 01"), 0.5);
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(Toasts().last(), S("Pozycja została zapisana"));
    const int id = editor->Bean()->Id;
    // The text would hold two numbers if each of the two wastes had made a card of its own.
    EXPECT_EQ(CardNumbers(S("19 12 04")), S("1/191204/2018")) << "one card with the first number of the year";
    EXPECT_EQ(StoredProduced(id),
              (QStringList{S("3 19 12 04 1.0000"), S("3 19 12 04 2.0000"), S("3 15 01 01 0.5000")}));
    const QString card = CommittedText(S(R"(SELECT k."id" FROM "keo" k JOIN "wastecode" w ON w."id"=k."wastecode_id" )"
                                         R"(WHERE w."code"='19 12 04' AND k."period_id"=1000001)"));
    // Looks in the list kept in memory, which other screens read; a row in the database alone
    // would not make the card appear there.
    EXPECT_NE(BeanWithId(CachedList<TKeo>(clkKeoCards), card.toInt()), nullptr) << "the new card is listed";
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=%1 AND "type"=1 AND )"
                              R"("plant_id"=216001)")
                                .arg(card)),
              S("2"));

    // The card shown hears of its own waste and of the batch.
    Close(*editor);
    // Closing the editor brings back the card from which the batch was started, and its grid has
    // to show the new rows without being reopened.
    TKeoFrame *shown = TopFrameAs<TKeoFrame>();
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(GridRowOfId(*shown->KeoElementListGrid, id), 0);
    const int own =
        int(CommittedText(S(R"(SELECT "id" FROM "keo_element" WHERE "keo_id"=%1 AND "type"=1)").arg(Card2018)).toInt());
    // GridRowOfId gives 0 when the id is not in the grid, so a value above 0 means that the row is
    // shown.
    EXPECT_GT(GridRowOfId(*shown->KeoElementListGrid, own), 0);
}

// Each case starts from a new batch of 10 in the granulator, spoils it in one way and expects one
// message. The unspoilt case comes first and saves, which shows that the later refusals are due to
// the change. A new check belongs in this table, and a case with two faults fixes which of them is
// reported first.
TEST_F(ProcessingEntries, TheChecksComeInTheirOrder)
{
    // 19 12 04 has two cards in 2018: a scheme's waste of it needs one chosen.
    Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("is_ex", "deleted") VALUES (216901, 'G/1/2018', 200003, 1000001, 3991, 0, 0, 0))"),
             S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("is_ex", "deleted") VALUES (216902, 'G/2/2018', 200003, 1000001, 3991, 0, 0, 0))")});
    const auto none = [](TKeoElementProcessingFrame &) {};
    const struct
    {
        const char *name;
        std::function<void(TKeoElementProcessingFrame &)> change;
        const char *message; // "" when it is saved
    } cases[] = {
        {"valid", none, ""},
        {"a scheme's waste of a code of two cards",
         [](TKeoElementProcessingFrame &e) {
             // Applying a scheme gives the user no moment to pick a card for its wastes. With two
             // cards of 19 12 04 there is no obvious one, so the save refuses and names the code.
             ChooseScheme(e, S("Granulacja folii"));
             e.UseSchemeBtn->click();
             InGranulator(e, 10);
         },
         "Należy wybrać kartę ewidencji dla odpadu o kodzie 19 12 04"},
        {"waste made before the processing",
         [this](TKeoElementProcessingFrame &e) {
             // The waste is added while the batch is dated the 10th, and the batch is then moved
             // to the 12th. The check in the waste's own editor has passed by then, so the save of
             // the batch has to compare the dates again.
             e.FDate->setDate(QDate(2018, 3, 10));
             AddProduced(e, S("19 12 12"), 1);
             e.FDate->setDate(QDate(2018, 3, 12));
         },
         "Data wytworzenia odpadu (<sel>10.03.2018</sel>) nie może być wcześniejsza od daty przetwarzania "
         "(<sel>12.03.2018</sel>)"},
        {"waste of nothing",
         [](TKeoElementProcessingFrame &e) {
             // Both the batch and its waste weigh nothing here, and the message is about the
             // waste, so the produced wastes are checked before the mass of the batch. The next
             // case has the same zero mass without a waste and gets the batch's own message.
             e.FMass->setValue(0);
             ChooseScheme(e, S("Belowanie poza instalacją"));
             e.UseSchemeBtn->click();
         },
         "Masa wytworzonych odpadów musi być większa od 0"},
        {"nothing processed", [](TKeoElementProcessingFrame &e) { e.FMass->setValue(0); },
         "Masa musi być większa od 0"},
        {"no R method", [](TKeoElementProcessingFrame &e) { e.FRecycledMethod->setCurrentIndex(-1); },
         "Należy wybrać metodę odzysku"},
        {"no decree entry outside",
         [](TKeoElementProcessingFrame &e) {
             // The decree entry stands in for the R method outside installations, so leaving it
             // empty gives the same message as a missing method.
             Choose(e.FMethodType, 1);
             e.FDecree->setCurrentIndex(-1);
         },
         "Należy wybrać metodę odzysku"},
        {"no D method", [](TKeoElementProcessingFrame &e) { Choose(e.FProcessingType, 1); },
         "Należy wybrać metodę unieszkodliwiania"},
        {"no installation", [](TKeoElementProcessingFrame &e) { e.FPlant->setCurrentIndex(-1); },
         "Należy wybrać instalację"},
        {"a product without its warehouse",
         [](TKeoElementProcessingFrame &e) { Search(e.Stock->FSearchProduct, S("Folia")); }, "Należy wybrać magazyn"},
        {"communal without the commune", [](TKeoElementProcessingFrame &e) { e.FCommunalProcessing->click(); },
         "Należy wybrać gminę"},
        {"beyond the permit", [](TKeoElementProcessingFrame &e) { e.FMass->setValue(1500); },
         "Nie można przetworzyć odpadu o kodzie <sel>15 01 01</sel> w instalacji <sel>Granulator</sel> metodą "
         "<sel>R3</sel> ze względu na brak limitu w decyzji.\r\nW celu zmiany decyzji należy skontaktować się z "
         "administratorem."},
        {"waste of a code no permit covers",
         [this](TKeoElementProcessingFrame &e) { AddProduced(e, S("20 01 01"), 1); },
         "Nie można utworzyć KEO dla kodu <sel>20 01 01</sel> ponieważ nie ma dla niego decyzji.\r\nW celu zmiany "
         "decyzji należy skontaktować się z administratorem.\r\nDecyzję obejmującą ten kod można dodać w menu "
         "„Firma”, pozycja „Decyzje”."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TKeoElementProcessingFrame *editor = NewProcessing(Card2018);
        ASSERT_NE(editor, nullptr);
        InGranulator(*editor, 10);
        c.change(*editor);
        EXPECT_EQ(SaveMessage(*editor), S(c.message));
        // Tests the first character, so an empty expected message means a successful save. The
        // entry must then have an id, whereas after a refusal the same editor must still be on
        // top.
        if (*c.message)
            EXPECT_EQ(TopFrameAs<TKeoElementProcessingFrame>(), editor) << "the editor stays with its input";
        else
            EXPECT_GT(editor->Bean()->Id, 0);
        Close(*editor);
    }
}

// Shows when the communal box is offered, then follows one communal batch through its save,
// reopening and the clearing of the box, checking the entry and its linked row each time.
TEST_F(ProcessingEntries, CommunalProcessingIsOfferedFrom2017ForCommunalCodesAndLeavesWithItsBox)
{
    const struct
    {
        int year;
        int card;
        bool offered;
    } offers[] = {{2016, Card2016, false}, {2018, Concrete2018, false}, {2018, Card2018, true}};
    for (const auto &o : offers) {
        SCOPED_TRACE(o.card);
        TKeoElementProcessingFrame *editor = NewProcessing(o.card);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(!editor->FCommunalProcessing->isHidden(), o.offered);
        // The box starts cleared, and the commune is not shown until it is ticked.
        EXPECT_TRUE(editor->FCommune->isHidden());
        Close(*editor);
    }

    TKeoElementProcessingFrame *editor = NewProcessing(Card2018);
    ASSERT_NE(editor, nullptr);
    InGranulator(*editor, 10);
    editor->FCommunalProcessing->click();
    EXPECT_FALSE(editor->FCommune->isHidden());
    // The communes the granulator serves.
    ChooseInCombo(editor->FCommune,
                  editor->FCommune->itemText(editor->FCommune->findText(S("Swarzędz"), Qt::MatchStartsWith)));
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int id = editor->Bean()->Id;
    EXPECT_EQ(EntryText(id, S(R"("commune_id")")), S("2791"));
    // Kept as a text because it is run twice: after the first save it must find one linked row
    // with the batch's mass, method type and R method, and after the box is cleared it must find
    // nothing.
    const QString line =
        S(R"(SELECT LIST(CAST("mass" AS NUMERIC(9, 4)) || '|' || "manage_type" || '|' || "method_type" )"
          R"(|| '|' || "recycling_method_id", ', ') FROM "communal_element" WHERE "keo_element_id"=%1)")
            .arg(id);
    EXPECT_EQ(CommittedText(line), S("10.0000|255|0|4103"));

    Close(*editor);
    editor = OpenEntry<TKeoElementProcessingFrame>(Card2018, id);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FCommunalProcessing->isChecked());
    EXPECT_TRUE(editor->FCommune->currentText().startsWith(S("Swarzędz")))
        << editor->FCommune->currentText().toStdString();
    EXPECT_EQ(editor->SaveButtonStyle(), 1) << "nothing to save";
    // Clearing the box counts as a change, so the save button goes from 1, nothing to save, to 2.
    editor->FCommunalProcessing->click();
    EXPECT_EQ(editor->SaveButtonStyle(), 2);
    EXPECT_EQ(SaveMessage(*editor), QString());
    // COALESCE turns an emptied column into 0, so the comparison does not depend on how a null is
    // turned into text.
    EXPECT_EQ(EntryText(id, S(R"(COALESCE("commune_id", 0))")), S("0"));
    EXPECT_EQ(CommittedText(line), QString());
}

// The save writes several things in one go: a dropped waste, a new card and a new waste on it.
// When the last of these fails, the rows, the cached list and the open card must all look as
// before, and the user's input must stay, so that a corrected save can succeed.
TEST_F(ProcessingEntries, AFailedSaveLeavesTheDroppedWasteAndTheCardAsTheyWere)
{
    TKeoFrame *card = Card(Card2018);
    ASSERT_NE(card, nullptr);
    // The editor is opened from the card's own button so that the test keeps a pointer to the card
    // frame and can look into its grid while the editor is on top.
    card->EntryButtons[kebProcessing]->click();
    auto *editor = TopFrameAs<TKeoElementProcessingFrame>();
    ASSERT_NE(editor, nullptr);
    InGranulator(*editor, 10);
    AddProduced(*editor, S("15 01 01"), 0.5);
    AddProduced(*editor, S("19 12 12"), 1);
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int id = editor->Bean()->Id;
    // The waste of 15 01 01 lies on the same card as the processing, which makes it visible in
    // that card's grid and so a good witness of whether the card was told of the deletion.
    const int own =
        CommittedText(S(R"(SELECT "id" FROM "keo_element" WHERE "keo_id"=%1 AND "type"=1)").arg(Card2018)).toInt();
    ASSERT_GT(own, 0);
    EXPECT_GT(GridRowOfId(*card->KeoElementListGrid, own), 0);

    // The waste of the card's own code dropped, one whose comment the
    // database cannot hold added on a card the save would make.
    editor->ProducedGrid->SelectElement(BeanWithId(editor->ProducedGrid->Elements, own));
    // Deleting asks for confirmation, so the answer is queued before the click.
    answers << mrYes;
    editor->ProducedGrid->DeleteBtn->click();
    EXPECT_EQ(ProducedList(*editor), QStringList{S("19 12 12 1.0000")});
    AddProduced(*editor, S("19 12 04"), 2, S("Ж"));
    EXPECT_EQ(CardNumbers(S("19 12 12")), S("1/191212/2018"));
    // Taken before the failing save, because a card that was added to the cached list and not
    // taken out again would show up as a larger size.
    const std::size_t cards = CachedList<TKeo>(clkKeoCards).size();
    EXPECT_TRUE(SaveMessage(*editor).startsWith(S("Błąd zapisu danych: "))) << LastMessage().toStdString();
    // 0 marks a live row and -1 a deleted one. The deletion was part of the failed save, so the
    // mark must still be 0.
    EXPECT_EQ(Deleted(S("keo_element"), own), 0);
    EXPECT_GT(GridRowOfId(*card->KeoElementListGrid, own), 0) << "the card was told nothing";
    EXPECT_EQ(CardsOfCode(S("19 12 04")), 0);
    EXPECT_EQ(CachedList<TKeo>(clkKeoCards).size(), cards);
    EXPECT_EQ(TopFrameAs<TKeoElementProcessingFrame>(), editor);
    EXPECT_EQ(ProducedList(*editor), (QStringList{S("19 12 12 1.0000"), S("19 12 04 2.0000")})) << "the input kept";

    // Mended, the same save goes through.
    const TBeanList shown = editor->ProducedGrid->ShownElements();
    // The waste with the comment that cannot be stored was added last, so it is the last one
    // shown.
    editor->ProducedGrid->SelectElement(shown.back());
    editor->ProducedGrid->EditBtn->click();
    auto *produced = TopFrameAs<TKeoElementProcessingElementFrame>();
    ASSERT_NE(produced, nullptr);
    produced->FComment->setPlainText(S("Odsiew"));
    produced->SaveBeanBtn->click();
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(Deleted(S("keo_element"), own), -1);
    EXPECT_EQ(GridRowOfId(*card->KeoElementListGrid, own), 0);
    // The failed save leaves a gap in the numbering: rows and lists return to their former state,
    // but the number is not handed out again. There is still just one card of this code, although
    // its number does not begin with 1.
    EXPECT_EQ(CardNumbers(S("19 12 04")), S("3/191204/2018")) << "the number the failed save took stays taken";
    // The waste of 19 12 12 comes through unchanged, the dropped one is missing, and the corrected
    // one has its row.
    EXPECT_EQ(StoredProduced(id), (QStringList{S("3 19 12 12 1.0000"), S("3 19 12 04 2.0000")}));
}

// Mass, dry mass and dry share depend on each other, and the field in focus decides which of the
// others is recalculated. Enter therefore has to come before setValue, or the value would not
// count as typed by the user.
TEST_F(ProcessingEntries, AProducedWasteKeepsItsDryMassWithTheFieldInFocus)
{
    TKeoElementProcessingFrame *editor = NewProcessing(Card2018);
    ASSERT_NE(editor, nullptr);
    InGranulator(*editor, 10);
    editor->FDate->setDate(QDate(2018, 3, 10));
    // Nothing chosen yet: the card list asks for it.
    TKeoElementProcessingElementFrame *produced = OpenNewProduced(*editor, QString());
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(produced->FKeo->currentText(), S("Wybierz produkt lub kod odpadu"));
    EXPECT_TRUE(produced->FDryMassPercent->isHidden());
    produced->FProducedMass->setValue(2);
    produced->SaveBeanBtn->click();
    // The mass is already filled in, so the refusal is due to the missing code or product alone.
    EXPECT_EQ(LastMessage(), S("Należy wybrać kod odpadu lub produkt"));
    EXPECT_EQ(TopFrameAs<TKeoElementProcessingElementFrame>(), produced);

    produced->ChooseWasteCodeBtn->click();
    ChooseCode(S("19 08 05"));
    EXPECT_FALSE(produced->FDryMassPercent->isHidden()) << "a code kept in dry mass";
    // Typing the share sets the dry mass: 40 % of 2 is 0.8.
    Enter(produced->FDryMassPercent);
    produced->FDryMassPercent->setValue(40);
    EXPECT_DOUBLE_EQ(NumberEditValue(produced->FProducedDryMass), 0.8);
    // Now the dry mass leads and the share follows: 0.5 of 2 is 25 %. Typing 3 exceeds the whole
    // waste, so it is cut to 2 and the share becomes 100 %.
    Enter(produced->FProducedDryMass);
    produced->FProducedDryMass->setValue(0.5);
    EXPECT_DOUBLE_EQ(NumberEditValue(produced->FDryMassPercent), 25);
    produced->FProducedDryMass->setValue(3);
    EXPECT_DOUBLE_EQ(NumberEditValue(produced->FProducedDryMass), 2) << "no more than the waste";
    EXPECT_DOUBLE_EQ(NumberEditValue(produced->FDryMassPercent), 100);
    // When the total changes, the share is what stays: 100 % of 4 gives a dry mass of 4 instead of
    // the former 2.
    Enter(produced->FProducedMass);
    produced->FProducedMass->setValue(4);
    EXPECT_DOUBLE_EQ(NumberEditValue(produced->FProducedDryMass), 4) << "the share kept";

    // Not made before the processing.
    produced->FDate->setDate(editor->FDate->date().addDays(-1));
    // The waste is dated one day before the batch, so its own editor refuses it. The same day is
    // accepted right after, so the limit includes the day of processing.
    produced->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Data wytworzenia odpadu nie może być wcześniejsza od daty przetwarzania"));
    produced->FDate->setDate(editor->FDate->date());
    produced->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TKeoElementProcessingFrame>(), editor);
    EXPECT_EQ(Dry(*editor, S("19 08 05")), S("4.0000"));
}

// Choosing a product also decides the waste code, and through the code the card. Clearing the
// product afterwards must leave the code, the card and the chosen warehouse in place.
TEST_F(ProcessingEntries, AProducedWasteTakesTheCodeOfItsProduct)
{
    // Adds a product without a waste code, since such a product must be refused by the chooser.
    Execute({S(R"(INSERT INTO "product" ("id", "name", "company_id", "product_type", "is_hidden", "deleted") )"
               R"(VALUES (216931, 'Odpad nieokreślony', 199998, 1, 0, 0))")});
    TKeoElementProcessingFrame *editor = NewProcessing(Card2018);
    ASSERT_NE(editor, nullptr);
    TKeoElementProcessingElementFrame *produced = OpenNewProduced(*editor, QString());
    ASSERT_NE(produced, nullptr);
    produced->ChooseProductBtn->click();
    auto *chooser = TopFrameAs<TProductListFrame>();
    ASSERT_NE(chooser, nullptr);
    ClickRowOf(*chooser, 216931);
    chooser->ChoseProductBtn->click();
    EXPECT_EQ(LastMessage(), S("Wybierz produkt, dla którego określono kod odpadu"));
    // The chooser stays open after the refusal, so another product can be picked at once.
    EXPECT_EQ(TopFrameAs<TProductListFrame>(), chooser);
    ClickRowOf(*chooser, 216102);
    chooser->ChoseProductBtn->click();
    ASSERT_EQ(TopFrameAs<TKeoElementProcessingElementFrame>(), produced);
    EXPECT_EQ(produced->FProductL->text(), S("Złom stalowy"));
    EXPECT_EQ(produced->FWastecodeL->text(), S("17 04 05"));
    EXPECT_EQ(produced->FKeo->currentText(), S("6/2018/KEO")) << "the code's one card";
    // While a product is chosen the code follows from it, so the code cannot be cleared on its
    // own; the button comes back once the product is cleared.
    EXPECT_TRUE(produced->ClearWasteCode->isHidden());
    produced->FProducedMass->setValue(0.3);
    produced->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać magazyn")) << "a real product goes into a warehouse";
    ChooseInCombo(produced->FWarehouse, S("Plac składowy"));
    // The product cleared: the code stays with its own product.
    produced->ClearProduct->click();
    EXPECT_EQ(produced->FProductL->text(), S("-"));
    EXPECT_EQ(produced->FWastecodeL->text(), S("17 04 05"));
    EXPECT_FALSE(produced->ClearWasteCode->isHidden());
    // The warehouse was chosen before the product was cleared and is not chosen again, so the save
    // also shows that it has been kept.
    produced->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TKeoElementProcessingFrame>(), editor);
    const TKeoElementList list = editor->ProducedEntries();
    ASSERT_EQ(list.size(), 1u);
    ASSERT_NE(list[0]->warehouse_element, nullptr);
    EXPECT_EQ(list[0]->warehouse_element->origin, 3);
    EXPECT_EQ(list[0]->warehouse_element->warehouse->Id, 219012);
    // With the named product cleared, the warehouse entry refers to a hidden product that stands
    // for the waste code itself.
    EXPECT_TRUE(list[0]->warehouse_element->product->is_hidden);
    EXPECT_EQ(list[0]->keo->Id, Steel2018);
}

// Adds a second product to a stored batch, passing through the refusals of the product editor and
// of the product chooser on the way.
TEST_F(ProcessingEntries, AProductOfTheBatchIsAProductMadeNoEarlierThanTheBatch)
{
    TKeoElementProcessingFrame *editor = OpenEntry<TKeoElementProcessingFrame>(Mixed2018, Batch);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->SaveButtonStyle(), 1) << "the stored batch as it is";
    // The tab is hidden although the batch has one stored product, so the test switches to it by
    // index and not by a click.
    EXPECT_FALSE(editor->Pager->isTabVisible(editor->ProductsTab)) << "not offered";
    EXPECT_EQ(editor->ProducedProducts().size(), 1u);
    editor->Pager->setCurrentIndex(editor->ProductsTab);
    editor->ProducedProductsGrid->AddBtn->click();
    auto *product = TopFrameAs<TKeoElementProcessingProducedProductFrame>();
    ASSERT_NE(product, nullptr);
    // Unlike a table of independent cases, these steps work on one open product editor and build
    // on each other: the warehouse, the product and the mass set in one step are needed by the
    // next. Their order must not be changed.
    const struct
    {
        const char *name;
        std::function<void()> change;
        const char *message;
    } checks[] = {
        {"no warehouse", [] {}, "Należy wybrać magazyn"},
        {"no product", [product] { ChooseInCombo(product->FWarehouse, S("Magazyn główny")); }, "Należy wybrać towar"},
        {"made before the batch",
         [this, product] {
             product->ChooseProductBtn->click();
             auto *chooser = dynamic_cast<TProductListFrame *>(MainServices().TopFrame());
             ASSERT_NE(chooser, nullptr);
             ClickRowOf(*chooser, 216102);
             chooser->ChoseProductBtn->click();
             // Checked inside the step, because the save that follows adds a message of its own
             // and LastMessage would then give that one.
             EXPECT_EQ(LastMessage(), S("Wybierz towar, który jest produktem."));
             EXPECT_EQ(MainServices().TopFrame(), chooser) << "waste goods are no product";
             ClickRowOf(*chooser, 216105);
             chooser->ChoseProductBtn->click();
             product->FMass->setValue(1.5);
             product->FDate->setDate(QDate(2018, 3, 4));
         },
         "Data wytworzenia towaru (<sel>04.03.2018</sel>) nie może być wcześniejsza od daty przetwarzania "
         "(<sel>05.03.2018</sel>)"},
        {"made with the batch", [product] { product->FDate->setDate(QDate(2018, 3, 5)); }, ""},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(c.name);
        // Without this the last step, which expects no message, would still see the refusal of the
        // step before it.
        messages.clear();
        c.change();
        product->SaveBeanBtn->click();
        EXPECT_EQ(LastMessage(), S(c.message));
    }
    // The successful save has closed the product editor, so its pointer must not be used from here
    // on.
    ASSERT_EQ(TopFrameAs<TKeoElementProcessingFrame>(), editor);
    EXPECT_EQ(editor->ProducedProducts().size(), 2u);
    // The stored product of 2 and the new one of 1.5 make 3.5, which is 70 % of a batch of 5.
    EXPECT_EQ(editor->FProducedProductsSumL->text(), S("70,00 %"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    // Both products hang on the batch entry and carry its part number, the stored one unchanged
    // and the new one after it.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("product_id" || '|' || CAST("mass" AS NUMERIC(9, 4)), ', ') FROM )"
                              R"("warehouse_document_element" WHERE "keo_element_id"=%1 AND "origin"=9 AND )"
                              R"("part_nr_id"=216201 AND "deleted"=0)")
                                .arg(Batch)),
              S("216105|2.0000, 216105|1.5000"));
}

} // namespace
