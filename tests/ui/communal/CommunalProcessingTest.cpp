// Communal waste processed in an installation of the company (170), opened
// from the communal card of "Sortownia Swarzędz" in 2016 as a user does: a
// scheme applied, the produced masses by one formula, the entry with its
// processing sub-entry, what it produced and the new cards in one write, the
// checks in their order and the department's data-entry lock.
#include "CommunalEntryFixture.h"

#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "KeoCommunalProcessingElementUnit.h"
#include "KeoCommunalProcessingUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The tests prepare a commune, its installation and a processing scheme in the database, start the
// program on them and work the editor through its widgets. A save is judged by the rows it leaves:
// the processing entry leads through "communal_managed_id" to its sub-entry, and the batch number
// of that sub-entry leads on to the produced entries. The year decides much of the form, since the
// quarterly report's fields are shown for 2015 and hidden for 2016. Setup rows must be inserted
// before the start, and Holdings must be read after the collection card and before the save under
// test.
class CommunalProcessingTest : public CommunalEntryTest
{
protected:
    // The installation shown in the combo as "Granulator". The setup ties both the commune and the
    // scheme to this id, and the stored rows are checked against it.
    static constexpr int Granulator = 216001;

    // Swarzędz served in 2016 as an urban-rural commune, the granulator of the
    // own department serving it with a scheme for 20 03 01: 60 % of 19 12 12
    // holding 80 % dry mass, 40 % of 19 12 04.
    void StartIn2016(const QString &lock = {}) { StartInYear(2016, lock); }
    // Parents are inserted before the rows that refer to them: the commune before its link to the
    // installation, the scheme before its two elements. The fixed ids 950601 to 950605 make those
    // references possible without reading anything back.
    void StartInYear(int year, const QString &lock = {})
    {
        // A subselect used as a value inside the INSERT statements, so that no waste code id is
        // written here. Its own %1 is filled before it is passed to the outer arg, so no stray
        // marker is left for the arg calls that follow.
        const QString code = S(R"((SELECT "id" FROM "wastecode" WHERE "code"='%1'))");
        Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
                   R"("period_id", "commune_type", "deleted") VALUES (950601, 7, 443, 2791, %1, %2, 2, 0))")
                     .arg(Department)
                     .arg(PeriodId(year)),
                 S(R"(INSERT INTO "commune_info_to_plant" ("id", "commune_info_id", "plant_id", "deleted") )"
                   R"(VALUES (950602, 950601, %1, 0))")
                     .arg(Granulator),
                 S(R"(INSERT INTO "processing_scheme" ("id", "company_id", "name", "wastecode_id", "scheme_type", )"
                   R"("method_type", "processing_type", "recycling_method_id", "plant_id", "deleted") )"
                   R"(VALUES (950603, %1, 'Sortowanie zmieszanych', %2, 0, 0, 0, 4103, %3, 0))")
                     .arg(Company)
                     .arg(code.arg(S("20 03 01")))
                     .arg(Granulator),
                 S(R"(INSERT INTO "processing_scheme_element" ("id", "scheme_id", "wastecode_id", "percent", )"
                   R"("dry_percent", "deleted") VALUES (950604, 950603, %1, 60, 80, 0))")
                     .arg(code.arg(S("19 12 12"))),
                 S(R"(INSERT INTO "processing_scheme_element" ("id", "scheme_id", "wastecode_id", "percent", )"
                   R"("dry_percent", "deleted") VALUES (950605, 950603, %1, 40, 0, 0))")
                     .arg(code.arg(S("19 12 04")))});
        // Comes last, so that the program starts with the commune, the installation and the scheme
        // already in place.
        StartUrbanRural(lock, {}, year);
    }
    // "Przetwarzanie" on the card: the editor of a new processing.
    TKeoCommunalProcessingFrame *NewProcessing(TCommunalKeoFrame &card)
    {
        return NewEntry<TKeoCommunalProcessingFrame>(card, cebProcessing);
    }
    // The scheme chosen with the keys and applied with a click.
    static void ApplyScheme(TKeoCommunalProcessingFrame &editor)
    {
        // Choosing the scheme and applying it are two steps, as for a user. Applying sets the
        // installation, the recovery method and the produced lines, which is why tests that use it
        // choose none of these by hand.
        PickByKeys(editor.FScheme, S("Sortowanie zmieszanych"));
        QTest::mouseClick(editor.UseSchemeBtn, Qt::LeftButton);
    }
    // The produced entries in the grid: "code mass dry" each.
    static QStringList Produced(const TKeoCommunalProcessingFrame &editor)
    {
        // Four decimals match the NUMERIC(9, 4) of the queries, so the grid and the database can
        // be compared with the same numbers. An entry without a waste code gives an empty code and
        // does not crash the test.
        QStringList rows;
        for (const TKeoElementPtr &entry : editor.ProducedEntries())
            rows << S("%1 %2 %3")
                        .arg(entry->WasteCode ? entry->WasteCode->code.text() : QString())
                        .arg(entry->produced_mass, 0, 'f', 4)
                        .arg(entry->dry_produced_mass, 0, 'f', 4);
        return rows;
    }
    // Every card, entry and batch number of the company's departments.
    QString Holdings()
    {
        // Whole tables are counted without any filter, deleted rows included, so even a leftover
        // marked as deleted would change the string.
        return Row(S(R"(SELECT (SELECT COUNT(*) FROM "keo") || '|' || (SELECT COUNT(*) FROM "keo_element") || '|' || )"
                     R"((SELECT COUNT(*) FROM "part_nr") || '|' || (SELECT COUNT(*) FROM "communal_element") )"
                     R"(FROM RDB$DATABASE)"));
    }
};

TEST_F(CommunalProcessingTest, AProcessingByItsSchemeIsStoredWithWhatItProducedOnNewCards)
{
    StartIn2016();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr) << messages.join(S(" | ")).toStdString();
    TKeoCommunalProcessingFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Przetworzenie odpadów"));
    // The mass is checked before the method. The second message appears once the mass is in, and
    // applying the scheme then supplies the missing method.
    EXPECT_EQ(Save(*editor), S("Masa musi być większa od 0"));
    Retype(editor->FMass, S("1,2345"));
    EXPECT_EQ(Save(*editor), S("Należy wybrać metodę odzysku"));

    ApplyScheme(*editor);
    EXPECT_EQ(editor->FPlant->currentText(), S("Granulator")) << "the scheme's installation";
    EXPECT_FALSE(editor->FPlant->isEnabled()) << "its department holds the cards of what was produced";
    EXPECT_EQ(Items(editor->FKeo), QStringList{S("Nowa karta")}) << "its department keeps no card of 20 03 01";
    // 60 % of 1.2345 is 0.7407, and 80 % of that is 0.59256, shown as 0.5926. The other 40 % is
    // 0.4938, with no dry mass in the scheme. Together the lines give back 1.2345, hence the 100 %
    // below.
    EXPECT_EQ(Produced(*editor), (QStringList{S("19 12 12 0.7407 0.5926"), S("19 12 04 0.4938 0.0000")}));
    EXPECT_EQ(editor->FProducedSumL->text(), S("100,00 %"));
    // A new mass scales the lines; the dry mass follows the produced mass.
    Retype(editor->FMass, S("2"));
    // From 2 the shares become 1.2 and 0.8, and the dry mass 80 % of 1.2, which is 0.96. The
    // scheme is not applied a second time: typing the mass is enough.
    EXPECT_EQ(Produced(*editor), (QStringList{S("19 12 12 1.2000 0.9600"), S("19 12 04 0.8000 0.0000")}));
    editor->FPartNr->setFocus();
    // Selecting everything makes the typed batch number replace whatever the field holds.
    editor->FPartNr->selectAll();
    QTest::keyClicks(editor->FPartNr, S("P/16/1"));

    const QString saved = Save(*editor);
    EXPECT_EQ(saved, QString()) << messages.join(S(" | ")).toStdString();
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // The entry of type 16 is joined to its sub-entry of type 4, which lies on an ordinary card of
    // the own department. The batch number must appear twice, as text on the entry and as the
    // "part_nr" row of the sub-entry; 4103 is the method taken from the scheme.
    EXPECT_EQ(
        Row(S(R"(SELECT e."type" || '|' || CAST(e."manage_mass" AS NUMERIC(9, 4)) || '|' || e."plant_id" || '|' || )"
              R"(e."part" || '|' || m."type" || '|' || mk."department_id" || '|' || mk."communal" || '|' || )"
              R"(p."name" || '|' || e."recycling_method_id" FROM "keo_element" e JOIN "keo_element" m ON )"
              R"(m."id"=e."communal_managed_id" JOIN "keo" mk ON mk."id"=m."keo_id" JOIN "part_nr" p ON )"
              R"(p."id"=m."part_nr_id" WHERE e."id"=%1)")
                .arg(id)),
        S("16|2.0000|%1|P/16/1|4|%2|0|P/16/1|4103").arg(Granulator).arg(Department));
    // Nothing is looked up by waste code: the produced entries of type 1 are those sharing the
    // sub-entry's batch number. Ordering by id keeps LIST in the order in which they were stored.
    EXPECT_EQ(Row(S(R"(SELECT LIST(w."code" || ' ' || CAST(x."produced_mass" AS NUMERIC(9, 4)) || ' ' || )"
                    R"(CAST(x."dry_produced_mass" AS NUMERIC(9, 4)), ', ') FROM (SELECT * FROM "keo_element" x )"
                    R"(WHERE x."type"=1 AND x."part_nr_id"=(SELECT m."part_nr_id" FROM "keo_element" e JOIN )"
                    R"("keo_element" m ON m."id"=e."communal_managed_id" WHERE e."id"=%1) ORDER BY x."id") x JOIN )"
                    R"("keo" k ON k."id"=x."keo_id" JOIN "wastecode" w ON w."id"=k."wastecode_id")")
                      .arg(id)),
              S("19 12 12 1.2000 0.9600, 19 12 04 0.8000 0.0000"));
    EXPECT_FALSE(editor->FPlant->isEnabled()) << "the installation of a stored processing stays";
    // From 2016 the commune's report takes none of the quarterly report's fields.
    for (QWidget *field : std::initializer_list<QWidget *>{editor->FBio, editor->FLandfill, editor->FManageType,
                                                           editor->FPreviousQuarter, editor->FRecyclingMass,
                                                           editor->FReuseMass, editor->FOtherMass})
        EXPECT_FALSE(field->isVisibleTo(editor));

    // Saved again with another mass: the scheme's lines follow, on the same cards.
    const QString cards = Row(S(R"(SELECT COUNT(*) FROM "keo")"));
    Retype(editor->FMass, S("2,5"));
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_EQ(editor->Bean()->Id, id);
    EXPECT_EQ(Row(S(R"(SELECT COUNT(*) FROM "keo")")), cards);
    // From 2.5 the shares are 1.5 and 1.0, and the dry mass is 80 % of 1.5, which is 1.2. Lines
    // marked as deleted are left out, so the check holds for the live lines, of which there must
    // still be two.
    EXPECT_EQ(Row(S(R"(SELECT LIST(CAST(x."produced_mass" AS NUMERIC(9, 4)) || ' ' || )"
                    R"(CAST(x."dry_produced_mass" AS NUMERIC(9, 4)), ', ') FROM (SELECT * FROM "keo_element" x )"
                    R"(WHERE x."type"=1 AND x."deleted"=0 AND x."part_nr_id"=(SELECT m."part_nr_id" FROM )"
                    R"("keo_element" e JOIN "keo_element" m ON m."id"=e."communal_managed_id" WHERE e."id"=%1) )"
                    R"(ORDER BY x."id") x)")
                      .arg(id)),
              S("1.5000 1.2000, 1.0000 0.0000"));
}

TEST_F(CommunalProcessingTest, AProcessingWhoseLastRowFailsLeavesNothingAndIsSavedOnceTheDatabaseTakesIt)
{
    StartIn2016();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    // The database refuses the processing entry itself, the last row of the write.
    Execute({S(R"(CREATE EXCEPTION "test_processing_refused" 'the processing is refused')"),
             S(R"(CREATE TRIGGER "test_refuse_processing" FOR "keo_element" BEFORE INSERT AS BEGIN )"
               R"(IF (NEW."type" = 16 AND NEW."manage_mass" = 3) THEN EXCEPTION "test_processing_refused"; END)")});
    // Taken after the collection card is saved and before the editor writes anything, so a
    // difference can come from the failed save alone.
    const QString before = Holdings();
    TKeoCommunalProcessingFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    Retype(editor->FMass, S("3"));
    ApplyScheme(*editor);
    const QString message = Save(*editor);
    EXPECT_TRUE(message.startsWith(S("Błąd zapisu danych: "))) << message.toStdString();
    EXPECT_EQ(Holdings(), before) << "no card, sub-entry, produced entry or batch number left";
    // An id kept from the undone write would make the retry look like a change to a stored entry.
    // The open editor keeps the applied scheme, so typing another mass is all the retry needs.
    EXPECT_EQ(editor->Bean()->Id, 0);
    EXPECT_EQ(TopFrameAs<TKeoCommunalProcessingFrame>(), editor);

    Retype(editor->FMass, S("3,5"));
    EXPECT_EQ(Save(*editor), QString());
    ASSERT_GT(editor->Bean()->Id, 0);
    // Exactly the scheme's two lines under the retry's batch number: the failed attempt must not
    // leave its own lines in the editor to be stored a second time.
    EXPECT_EQ(Row(S(R"(SELECT COUNT(*) FROM "keo_element" x JOIN "keo_element" m ON m."part_nr_id"=x."part_nr_id" )"
                    R"(JOIN "keo_element" e ON e."communal_managed_id"=m."id" WHERE e."id"=%1 AND x."type"=1)")
                      .arg(editor->Bean()->Id)),
              S("2"));
}

TEST_F(CommunalProcessingTest, AProcessingDatedBeforeTheDepartmentsLockIsRefused)
{
    // The lock begins one day after 2016 ends, so a processing dated in 2016 comes before it.
    StartIn2016(S("2017-01-01"));
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    const QString before = Holdings();
    TKeoCommunalProcessingFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    Retype(editor->FMass, S("1"));
    // Mass, method and installation are complete now, which leaves the lock as the reason for the
    // refusal. The message ends in a date, so its beginning is compared.
    ApplyScheme(*editor);
    EXPECT_TRUE(Save(*editor).startsWith(S("Wprowadzanie danych w ewidencji jest dostępne od dnia ")));
    EXPECT_EQ(Holdings(), before);
    EXPECT_EQ(editor->Bean()->Id, 0);
}

TEST_F(CommunalProcessingTest, AWasteAddedByHandIsReportedToTheCommuneAsSortedUntilItsTickIsTakenBack)
{
    StartIn2016();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    TKeoCommunalProcessingFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    // A fixed processing date gives the produced waste's date below something to be measured
    // against.
    TypeDate(editor->FDate, S("30062016"));
    Retype(editor->FMass, S("2"));
    ClickTab(editor->Pager, 1);
    QTest::mouseClick(editor->ProducedGrid->AddBtn, Qt::LeftButton);
    // Without an installation there is no department whose cards could take the waste, so adding
    // is refused before any editor opens. The scheme applied next supplies the installation.
    EXPECT_EQ(LastMessage(), S("Przed dodaniem odpadów należy wybrać instalację"));
    ClickTab(editor->Pager, 0);
    ApplyScheme(*editor);

    // "Dodaj": the waste chosen with the chooser, on a card its department lacks.
    ClickTab(editor->Pager, 1);
    QTest::mouseClick(editor->ProducedGrid->AddBtn, Qt::LeftButton);
    auto *produced = TopFrameAs<TKeoCommunalProcessingElementFrame>();
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(produced->CaptionLabel->text(), S("Wytworzony odpad"));
    // Until a waste is chosen the combo holds a prompt in place of cards; after the chooser it
    // offers a new card.
    EXPECT_EQ(Items(produced->FKeo), QStringList{S("Wybierz produkt lub kod odpadu")});
    EXPECT_EQ(Save(*produced), S("Należy wprowadzić masę odpadu"));
    Retype(produced->FProducedMass, S("0,5"));
    QTest::mouseClick(produced->ChooseWasteCodeBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    // Typed characters go in at the cursor, so it is moved to the start before the digits of 15 01
    // 02 are typed.
    chooser->WasteCodeFilter->setCursorPosition(0);
    QTest::keyClicks(chooser->WasteCodeFilter, S("150102"));
    QTest::mouseClick(chooser->SelectWasteCodeButton, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TKeoCommunalProcessingElementFrame>(), produced);
    EXPECT_EQ(Items(produced->FKeo), QStringList{S("Nowa karta")});
    // Packaging sorted out of mixed communal waste may go to the commune's report.
    ASSERT_FALSE(produced->FIncludeInOOK->isHidden());
    EXPECT_TRUE(produced->FRecyclingMass->isHidden());
    // The tick opens the recycling and reuse masses; the third mass depends on the code as well
    // and stays hidden for packaging.
    Tick(produced->FIncludeInOOK);
    EXPECT_FALSE(produced->FRecyclingMass->isHidden());
    EXPECT_FALSE(produced->FReuseMass->isHidden());
    EXPECT_TRUE(produced->FOtherMass->isHidden()) << "packaging, no construction waste";
    Retype(produced->FRecyclingMass, S("0,3"));
    TypeDate(produced->FDate, S("01062016"));
    // 1 June lies before the processing of 30 June and is refused. The same day is accepted below,
    // so the limit itself is allowed.
    EXPECT_EQ(Save(*produced), S("Data wytworzenia odpadu nie może być wcześniejsza od daty przetwarzania"));
    TypeDate(produced->FDate, S("30062016"));
    EXPECT_EQ(Save(*produced), QString());
    ASSERT_EQ(TopFrameAs<TKeoCommunalProcessingFrame>(), editor);
    // The line added by hand goes after the scheme's two, which keep their masses.
    EXPECT_EQ(Produced(*editor),
              (QStringList{S("19 12 12 1.2000 0.9600"), S("19 12 04 0.8000 0.0000"), S("15 01 02 0.5000 0.0000")}));
    // 1.2 + 0.8 + 0.5 = 2.5 out of a processed mass of 2, which is 125 %. The sum is shown but
    // does not block the save that follows.
    EXPECT_EQ(editor->FProducedSumL->text(), S("125,00 %"));

    EXPECT_EQ(Save(*editor), QString()) << messages.join(S(" | ")).toStdString();
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // Starts at the report's row and follows it to the produced entry and that entry's card.
    // Without a "communal_sorting" row the query finds nothing, whatever the entry itself says.
    const QString sorted =
        S(R"(SELECT w."code" || '|' || CAST(s."mass" AS NUMERIC(9, 4)) || '|' || )"
          R"(CAST(s."recycling_mass" AS NUMERIC(9, 4)) || '|' || k."department_id" || '|' || )"
          R"(x."include_in_ook" || '|' || CAST(x."date" AS DATE) FROM "communal_sorting" s JOIN "keo_element" x ON )"
          R"(x."id"=s."produced_id" JOIN "keo" k ON k."id"=x."keo_id" JOIN "wastecode" w ON )"
          R"(w."id"=s."wastecode_id" WHERE s."keo_element_id"=%1)")
            .arg(id);
    // The mass 0.5 is the whole produced waste and 0.3 the part typed as recycled. The tick is
    // stored as -1, and the card lies in the installation's department.
    EXPECT_EQ(Row(sorted), S("15 01 02|0.5000|0.3000|%1|-1|2016-06-30").arg(Department));
    EXPECT_EQ(Row(S(R"(SELECT COUNT(*) FROM "keo_element" x WHERE x."type"=1 AND x."deleted"=0 AND )"
                    R"(x."part_nr_id"=(SELECT m."part_nr_id" FROM "keo_element" e )"
                    R"(JOIN "keo_element" m ON m."id"=e."communal_managed_id" WHERE e."id"=%1))")
                      .arg(id)),
              S("3"));

    // "Edytuj" on the line, the tick taken back: the report's row goes with the save.
    ClickElementRow(*editor->ProducedGrid, 2);
    QTest::mouseClick(editor->ProducedGrid->EditBtn, Qt::LeftButton);
    produced = TopFrameAs<TKeoCommunalProcessingElementFrame>();
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(produced->FWastecodeL->text().left(8), S("15 01 02"));
    EXPECT_TRUE(produced->FIncludeInOOK->isChecked());
    EXPECT_EQ(produced->FRecyclingMass->value(), 0.3);
    // Tick toggles the box, so the same call that set it before clears it now.
    Tick(produced->FIncludeInOOK);
    EXPECT_EQ(Save(*produced), QString());
    // Two saves are needed: the first hands the changed line back to the processing editor, the
    // second writes it to the database. The count below has no filter on "deleted", so the
    // report's row must really be gone.
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_EQ(Row(S(R"(SELECT COUNT(*) FROM "communal_sorting" WHERE "keo_element_id"=%1)").arg(id)), S("0"));
}

// The quarterly report's fields of 2015 by the card's code and the ticks.
TEST_F(CommunalProcessingTest, ThePackagingReportMassesOf2015FollowTheSortedTickAndAreStored)
{
    StartInYear(2015);
    // The card's own code decides which report fields appear, so this test asks for mixed
    // packaging in place of the mixed waste used above.
    TCommunalKeoFrame *card = SavedCollectionCard(S("15 01 06"));
    ASSERT_NE(card, nullptr) << messages.join(S(" | ")).toStdString();
    TKeoCommunalProcessingFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    Retype(editor->FMass, S("1"));
    // The prepared scheme is for 20 03 01, so installation and method are chosen by hand for this
    // code. Which method the Down key lands on does not matter, as long as one is chosen.
    PickByKeys(editor->FPlant, S("Granulator"));
    editor->FRecycledMethod->setFocus();
    QTest::keyClick(editor->FRecycledMethod, Qt::Key_Down);
    ClickTab(editor->Pager, 2);
    // Mixed packaging has a sorted part: "Ex" says which report section counts it.
    ASSERT_TRUE(editor->FIsEx->isVisibleTo(editor));
    // The hint joins the code to the report section it would be counted in; both ends are
    // compared, the wording between them is left free.
    EXPECT_TRUE(editor->ExHint->toolTip().startsWith(S("15 01 06 bio\n"))) << editor->ExHint->toolTip().toStdString();
    EXPECT_TRUE(editor->ExHint->toolTip().endsWith(S("w dziale V sprawozdania kwartalnego o odpadach komunalnych")));
    EXPECT_FALSE(editor->FBio->isVisibleTo(editor)) << "no biodegradable code";
    EXPECT_TRUE(editor->FPreviousQuarter->isVisibleTo(editor));
    EXPECT_FALSE(editor->FReuseMass->isVisibleTo(editor)) << "only its sorted part is reported";
    // Reuse was hidden a moment ago for the same code, so this tick alone brings it into view.
    Tick(editor->FIsEx);
    EXPECT_TRUE(editor->FRecyclingMass->isVisibleTo(editor));
    EXPECT_TRUE(editor->FReuseMass->isVisibleTo(editor));
    EXPECT_FALSE(editor->FOtherMass->isVisibleTo(editor)) << "no construction waste";
    Retype(editor->FRecyclingMass, S("0,4"));
    Retype(editor->FReuseMass, S("0,1"));
    Tick(editor->FPreviousQuarter);
    EXPECT_EQ(Save(*editor), QString()) << messages.join(S(" | ")).toStdString();
    ASSERT_GT(editor->Bean()->Id, 0);
    // Ticks are stored as -1 and cleared ones as 0. The 255 stands where the manage type was not
    // asked for: that field depends on the biodegradable tick, which this code does not have.
    EXPECT_EQ(Row(S(R"(SELECT "is_ex" || '|' || "bio" || '|' || "landfill" || '|' || "manage_type" || '|' || )"
                    R"(CAST("recycling_mass" AS NUMERIC(9, 4)) || '|' || CAST("reuse_mass" AS NUMERIC(9, 4)) || )"
                    R"('|' || "previous_quarter" FROM "communal_element" WHERE "keo_element_id"=%1)")
                      .arg(editor->Bean()->Id)),
              S("-1|0|0|255|0.4000|0.1000|-1"));
    // Unticked, the sorted part is no longer reported: its masses are not kept.
    Tick(editor->FIsEx);
    EXPECT_FALSE(editor->FReuseMass->isVisibleTo(editor));
    EXPECT_EQ(Save(*editor), QString());
    EXPECT_EQ(Row(S(R"(SELECT "is_ex" || '|' || CAST("reuse_mass" AS NUMERIC(9, 4)) FROM "communal_element" )"
                    R"(WHERE "keo_element_id"=%1)")
                      .arg(editor->Bean()->Id)),
              S("0|0.0000"));
}

TEST_F(CommunalProcessingTest, ABiodegradableWasteDisposedOfIn2015AsksWhetherItWentToALandfillAndElseHow)
{
    // Changed before the start, so the program already knows the code as biodegradable when the
    // new entry takes its flag over.
    Execute({S(R"(UPDATE "wastecode" SET "bio"=-1 WHERE "code"='20 02 01')")});
    StartInYear(2015);
    TCommunalKeoFrame *card = SavedCollectionCard(S("20 02 01"));
    ASSERT_NE(card, nullptr) << messages.join(S(" | ")).toStdString();
    TKeoCommunalProcessingFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    Retype(editor->FMass, S("1"));
    PickByKeys(editor->FPlant, S("Granulator"));
    // The second processing type is disposal, so the method is taken from FDisposedMethod and not
    // from FRecycledMethod as in the test before.
    Click(editor->FProcessingType, 1);
    editor->FDisposedMethod->setFocus();
    QTest::keyClick(editor->FDisposedMethod, Qt::Key_Down);
    ClickTab(editor->Pager, 2);
    EXPECT_FALSE(editor->FIsEx->isVisibleTo(editor));
    ASSERT_TRUE(editor->FBio->isVisibleTo(editor));
    // Gives the two answers as digits, landfill first and manage type second: "1 0" means the
    // landfill tick shows and the manage type does not. One string checks both fields after each
    // click.
    const auto shown = [editor] {
        return S("%1 %2").arg(editor->FLandfill->isVisibleTo(editor)).arg(editor->FManageType->isVisibleTo(editor));
    };
    EXPECT_TRUE(editor->FBio->isChecked()) << "a new entry takes the code's flag";
    EXPECT_EQ(shown(), S("1 1")) << "biodegradable, not landfilled: how else";
    // The fields form a chain: without the biodegradable tick neither question is asked, and with
    // it the manage type is asked unless the waste was landfilled.
    Tick(editor->FBio);
    EXPECT_EQ(shown(), S("0 0")) << "not biodegradable";
    Tick(editor->FBio);
    EXPECT_EQ(shown(), S("1 1"));
    PickByKeys(editor->FManageType, S("fermentacja"));
    EXPECT_EQ(Save(*editor), QString()) << messages.join(S(" | ")).toStdString();
    // The text can be used for both checks, because the second save changes the same entry and its
    // id stays.
    const QString stored = S(R"(SELECT "bio" || '|' || "landfill" || '|' || "manage_type" || '|' || "method_type" )"
                             R"(FROM "communal_element" WHERE "keo_element_id"=%1)")
                               .arg(editor->Bean()->Id);
    EXPECT_EQ(Row(stored), S("-1|0|2|1"));
    Tick(editor->FLandfill);
    EXPECT_EQ(shown(), S("1 0")) << "landfilled";
    EXPECT_EQ(Save(*editor), QString());
    // "fermentacja" was stored as 2 before. Once the waste is landfilled its field is hidden, and
    // the save must replace that choice by 255 and not carry it along.
    EXPECT_EQ(Row(stored), S("-1|-1|255|1"));
}

// From 2016 the biodegradable tick a new entry takes from its code is hidden
// and stored cleared: the saved entry shows no change left to save.
TEST_F(CommunalProcessingTest, ABiodegradableWasteOf2016IsSavedWithoutAChangeLeft)
{
    // Without this flag the new entry would start with a cleared tick, and the difference between
    // form and stored row could not arise.
    Execute({S(R"(UPDATE "wastecode" SET "bio"=-1 WHERE "code"='20 02 01')")});
    StartInYear(2016);
    TCommunalKeoFrame *card = SavedCollectionCard(S("20 02 01"));
    ASSERT_NE(card, nullptr) << messages.join(S(" | ")).toStdString();
    TKeoCommunalProcessingFrame *editor = NewProcessing(*card);
    ASSERT_NE(editor, nullptr);
    Retype(editor->FMass, S("1"));
    PickByKeys(editor->FPlant, S("Granulator"));
    editor->FRecycledMethod->setFocus();
    QTest::keyClick(editor->FRecycledMethod, Qt::Key_Down);
    // The field is hidden in 2016, so the user has no way to clear the tick; the save has to do
    // it.
    EXPECT_FALSE(editor->FBio->isVisibleTo(editor));
    EXPECT_EQ(Save(*editor), QString()) << messages.join(S(" | ")).toStdString();
    ASSERT_GT(editor->Bean()->Id, 0);
    EXPECT_EQ(Row(S(R"(SELECT "bio" FROM "communal_element" WHERE "keo_element_id"=%1)").arg(editor->Bean()->Id)),
              S("0"));
    // The form began with the tick set while the row now holds 0. If saving cleared the stored
    // value alone, the editor would still see a difference here and report unsaved changes right
    // after a successful save.
    EXPECT_FALSE(editor->HasChanges());
}

} // namespace
