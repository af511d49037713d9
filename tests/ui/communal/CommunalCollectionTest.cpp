// Communal waste collected from properties (341), opened from the communal
// card of "Sortownia Swarzędz" as a user does: the entry with the transfer
// card it issues, its number from the first save, the commune's numbering
// pattern, the warehouse line and the data-entry lock.
#include "CommunalEntryFixture.h"

#include "KeoCommunalCollectedUnit.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "UserInput.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Fills the editor of collected communal waste through its widgets, saves, and then reads the
// database to see what was stored. A test starts the session, saves a collection card, opens the
// editor from it and calls Save, which hands back the message shown, or an empty string when the
// entry was accepted. Results are read as single strings joined with '|', so that one comparison
// covers several columns at once. An id of 0 in the editor's bean means that nothing is stored
// yet. The tests for 2015 derive from this class and reach another editor through the same button,
// so they call NewEntry directly.
class CommunalCollectionTest : public CommunalEntryTest
{
protected:
    // Fits sessions of the years that open the 2017 editor, such as 2018. In 2015 the same button
    // opens TKeoCommunalCollectedFrame, for which this return type would be wrong.
    TKeoCommunalCollected2017Frame *NewCollection(TCommunalKeoFrame &card)
    {
        return NewEntry<TKeoCommunalCollected2017Frame>(card, cebCommunity);
    }
    // The entry with its transfer card as stored.
    QString Stored(int id)
    {
        // The left join keeps the row of an entry without a transfer card. In SQL, joining text
        // with a NULL gives NULL, so each column that may be missing has a substitute: '-' for the
        // number, -1 for the card's type and origin, 0 for ids and mass. Without them one missing
        // value would blank the whole string.
        return Row(
            S(R"(SELECT e."type" || '|' || CAST(e."community_mass" AS NUMERIC(9, 4)) || '|' || )"
              R"(e."commune_type" || '|' || e."commune_kind" || '|' || COALESCE(e."contrahent_id", 0) || '|' || )"
              R"(COALESCE(e."received_card", '') || '|' || COALESCE(k."number", '-') || '|' || )"
              R"(COALESCE(k."kpo_type", -1) || '|' || COALESCE(k."kpo_origin", -1) || '|' || )"
              R"(COALESCE(k."commune_info_id", 0) || '|' || COALESCE(CAST(k."mass" AS NUMERIC(9, 4)), 0) )"
              R"(FROM "keo_element" e LEFT JOIN "kpo" k ON k."id"=e."kpo_id" WHERE e."id"=%1)")
                .arg(id));
    }
};

TEST_F(CommunalCollectionTest, ACollectionIssuesItsTransferCardWithANumberFromTheFirstSave)
{
    StartUrbanRural();
    TCommunalKeoFrame *card = SavedCollectionCard();
    // On failure this prints the messages collected so far, since a null card alone does not say
    // which step was refused.
    ASSERT_NE(card, nullptr) << messages.join(S(" | ")).toStdString();
    TKeoCommunalCollected2017Frame *editor = NewCollection(*card);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Odebrane odpady komunalne"));
    EXPECT_TRUE(editor->FCommuneType->button(0)->isVisibleTo(editor)) << "20 03 01 of an urban-rural commune";
    EXPECT_TRUE(editor->ShowKpo->isVisibleTo(editor));
    EXPECT_FALSE(editor->KpoGB->isVisibleTo(editor));
    EXPECT_FALSE(editor->PrintBtn->isEnabled());

    // Saved with nothing filled in, the editor names the mass first. The missing number can be
    // tested only after a mass is entered and the card is ticked.
    EXPECT_EQ(Save(*editor), S("Masa musi być większa niż 0"));
    Retype(editor->FCommunityMass, S("4,2"));
    // Button 1 is the choice read back as the third value, commune_type, in the stored string
    // below.
    Click(editor->FCommuneType, 1);
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO"), TListChoice::DownReturn);
    EXPECT_EQ(editor->Contrahent->NameLabel->text().left(3), S("MPO"));
    Tick(editor->ShowKpo);
    ASSERT_TRUE(editor->KpoGB->isVisibleTo(editor));
    // A card is not stored without its number (the next save would refuse it).
    EXPECT_EQ(Save(*editor), S("Należy wpisać numer KPO"));
    // A number of spaces counts as empty. The field still holds them afterwards, so it is cleared
    // before the real number is typed; keyClicks adds to the text already there.
    QTest::keyClicks(editor->FNumber, S("   "));
    EXPECT_EQ(Save(*editor), S("Należy wpisać numer KPO"));
    editor->FNumber->clear();
    QTest::keyClicks(editor->FNumber, S("KPO/7/2018"));
    Tick(editor->FMonthly);
    EXPECT_EQ(Save(*editor), QString());
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // A monthly card: the month of its date and one line of the whole mass.
    EXPECT_EQ(Row(S(R"(SELECT k."monthly" || '|' || (CASE WHEN k."month" <> '' THEN 'month' ELSE '' END) || '|' || )"
                    R"(k."print_sum" || '|' || (SELECT LIST(CAST(l."mass" AS NUMERIC(9, 4))) FROM "kpo_element" l )"
                    R"(WHERE l."kpo_id"=k."id") FROM "keo_element" e JOIN "kpo" k ON )"
                    R"(k."id"=e."kpo_id" WHERE e."id"=%1)")
                      .arg(id)),
              S("-1|month|-1|4.2000"));
    // Read in the order of Stored: type 10, mass 4.2, commune type 1 from the clicked button, kind
    // 0 left as it was, contractor 300010 found by "MPO". The number appears twice because the
    // entry keeps a copy in received_card beside the card's own. The last two values tie the card
    // to the commune's row and give it the entry's mass.
    EXPECT_EQ(Stored(id), S("10|4.2000|1|0|300010|KPO/7/2018|KPO/7/2018|1|7|%1|4.2000").arg(Swarzedz));
    EXPECT_FALSE(editor->ShowKpo->isVisibleTo(editor)) << "a card once issued stays";
    EXPECT_TRUE(editor->KpoGB->isVisibleTo(editor));
    EXPECT_TRUE(editor->PrintBtn->isEnabled());
    EXPECT_FALSE(editor->HasChanges());

    // Saved again: the same card, its mass following the entry's.
    const QString kpo = Row(S(R"(SELECT "kpo_id" FROM "keo_element" WHERE "id"=%1)").arg(id));
    Retype(editor->FCommunityMass, S("5"));
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_EQ(Save(*editor), QString());
    // An unchanged id shows that the second save updated the card in place instead of issuing
    // another one.
    EXPECT_EQ(Row(S(R"(SELECT "kpo_id" FROM "keo_element" WHERE "id"=%1)").arg(id)), kpo);
    EXPECT_EQ(Row(S(R"(SELECT CAST("mass" AS NUMERIC(9, 4)) FROM "kpo" WHERE "id"=%1)").arg(kpo)), S("5.0000"));
    EXPECT_EQ(Row(S(R"(SELECT LIST(CAST("mass" AS NUMERIC(9, 4))) FROM "kpo_element" WHERE "kpo_id"=%1)").arg(kpo)),
              S("5.0000"));
    // No longer monthly: its line goes.
    Tick(editor->FMonthly);
    EXPECT_EQ(Save(*editor), QString());
    // The count has no condition on a deleted flag, so a line merely marked as deleted would fail
    // here.
    EXPECT_EQ(Row(S(R"(SELECT COUNT(*) FROM "kpo_element" WHERE "kpo_id"=%1)").arg(kpo)), S("0"));

    // The card lists the entry.
    MainServices().CloseChildFrame();
    ASSERT_EQ(TopFrameAs<TCommunalKeoFrame>(), card);
    EXPECT_NE(BeanWithId(card->Card->entries, id), nullptr);
}

TEST_F(CommunalCollectionTest, AnEmptyNumberTakesTheCommunesPatternAndTheOwnNumberItsNext)
{
    // The pattern is in place before the session starts, so the test does not depend on when the
    // program reads it. Flags in these tables are stored as -1 for true.
    Execute({S(R"(UPDATE "commune_info" SET "custom_kpo_patterns"=-1, "pattern_communal_received"='[L]/SW/[R]' )"
               R"(WHERE "id"=%1)")
                 .arg(Swarzedz)});
    StartUrbanRural({}, S("KpoForeignNumber=1\r\nKpoShowOwnNumber=1\r\n"));
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    TKeoCommunalCollected2017Frame *editor = NewCollection(*card);
    ASSERT_NE(editor, nullptr);
    Retype(editor->FCommunityMass, S("1,5"));
    PickByKeys(editor->Stock->FWarehouse, S("Magazyn główny"));
    Tick(editor->ShowKpo);
    // The placeholder announces that the number will be assigned. That is why the empty field is
    // accepted here, while the first test, without the pattern, has it refused.
    EXPECT_EQ(editor->FNumber->placeholderText(), S("{automatyczne}"));
    EXPECT_TRUE(editor->FOwnNumber->isVisibleTo(editor));
    EXPECT_EQ(Save(*editor), QString());
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // The pattern [L]/SW/[R] gives 1/SW/2018: [L] became 1, the first number, and [R] the year
    // 2018, with SW kept as written.
    EXPECT_EQ(
        Row(S(R"(SELECT k."number" FROM "keo_element" e JOIN "kpo" k ON k."id"=e."kpo_id" WHERE e."id"=%1)").arg(id)),
        S("1/SW/2018"));
    EXPECT_FALSE(Row(S(R"(SELECT k."own_number" FROM "keo_element" e JOIN "kpo" k ON k."id"=e."kpo_id" )"
                       R"(WHERE e."id"=%1)")
                         .arg(id))
                     .isEmpty());
    // The assigned number must also come back into the open editor, not just into the database.
    EXPECT_EQ(editor->FNumber->text(), S("1/SW/2018"));
    // The waste itself into the main warehouse: its line of collected waste.
    EXPECT_EQ(Row(S(R"(SELECT w."origin" || '|' || w."warehouse_id" || '|' || CAST(w."mass" AS NUMERIC(9, 4)) FROM )"
                    R"("warehouse_document_element" w WHERE w."keo_element_id"=%1 AND w."deleted"=0)")
                      .arg(id)),
              S("15|219011|1.5000"));

    // The internal number is the department's own: typed on the next card,
    // in another letter case, the first card's one is refused.
    const QString own = editor->FOwnNumber->text();
    // An empty own number would make the rest of the test meaningless, as there would be no
    // duplicate to type.
    ASSERT_FALSE(own.isEmpty());
    MainServices().CloseChildFrame();
    TKeoCommunalCollected2017Frame *next = NewCollection(*card);
    ASSERT_NE(next, nullptr);
    Retype(next->FCommunityMass, S("2"));
    PickByKeys(next->Stock->FWarehouse, S("Magazyn główny"));
    Tick(next->ShowKpo);
    QTest::mouseClick(next->FOwnNumber, Qt::LeftButton);
    // The added space must not make the number a different one either. The expected message quotes
    // the number as typed, in lower case, but without that space.
    QTest::keyClicks(next->FOwnNumber, own.toLower() + S(" "));
    EXPECT_EQ(Save(*next), S("Numer %1 ma już inny dokument tego rodzaju. Numer dokumentu musi być niepowtarzalny: "
                             "podaj inny.")
                               .arg(own.toLower()));
    // The editor also reports which field is at fault, here the own number and not the card's
    // number beside it.
    EXPECT_EQ(next->ErrorControl(), next->FOwnNumber);
    EXPECT_EQ(next->Bean()->Id, 0);
}

TEST_F(CommunalCollectionTest, AFailedSaveLeavesNeitherTheEntryNorItsCard)
{
    StartUrbanRural();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    // The database refuses the entry after its transfer card was written.
    Execute({S(R"(CREATE EXCEPTION "test_collection_refused" 'the collection is refused')"),
             S(R"(CREATE TRIGGER "test_refuse_collection" FOR "keo_element" BEFORE INSERT AS BEGIN )"
               R"(IF (NEW."type" = 10 AND NEW."community_mass" = 7) THEN EXCEPTION "test_collection_refused"; END)")});
    // Taken before the attempt, this count is the base for both later checks: equal after the
    // refused save, one more after the accepted one.
    const QString cards = Row(S(R"(SELECT COUNT(*) FROM "kpo")"));
    TKeoCommunalCollected2017Frame *editor = NewCollection(*card);
    ASSERT_NE(editor, nullptr);
    // Exactly 7 is the mass the trigger refuses. The later 7.5 passes, so the second attempt needs
    // no change to the database.
    Retype(editor->FCommunityMass, S("7"));
    PickByKeys(editor->Stock->FWarehouse, S("Magazyn główny"));
    Tick(editor->ShowKpo);
    QTest::keyClicks(editor->FNumber, S("KPO/9/2018"));
    const QString message = Save(*editor);
    EXPECT_TRUE(message.startsWith(S("Błąd zapisu danych: "))) << message.toStdString();
    EXPECT_EQ(Row(S(R"(SELECT COUNT(*) FROM "kpo")")), cards) << "no card without its entry";
    // The warehouse line of collected waste, origin 15, must be missing as well, so the write
    // covers the entry, its card and its stock line together.
    EXPECT_EQ(Row(S(R"(SELECT COUNT(*) FROM "warehouse_document_element" WHERE "origin"=15)")), S("0"));
    EXPECT_EQ(editor->Bean()->Id, 0);

    // The retry uses the same editor with its number and warehouse still filled in. It works only
    // if the failed save left the bean with id 0; an id kept from the refused insert would point
    // to a row that does not exist.
    Retype(editor->FCommunityMass, S("7,5"));
    EXPECT_EQ(Save(*editor), QString());
    ASSERT_GT(editor->Bean()->Id, 0);
    EXPECT_EQ(Row(S(R"(SELECT k."number" || '|' || CAST(k."mass" AS NUMERIC(9, 4)) FROM "keo_element" e JOIN "kpo" k )"
                    R"(ON k."id"=e."kpo_id" WHERE e."id"=%1)")
                      .arg(editor->Bean()->Id)),
              S("KPO/9/2018|7.5000"));
    EXPECT_EQ(Row(S(R"(SELECT COUNT(*) FROM "kpo")")), QString::number(cards.toInt() + 1));
}

TEST_F(CommunalCollectionTest, ACollectionDatedBeforeTheDepartmentsLockIsRefused)
{
    // The lock falls on the day after 2018 ends, so an entry dated in 2018 is before it. The card
    // itself can still be saved, which lets the test reach the entry.
    StartUrbanRural(S("2019-01-01"));
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    const QString before = Row(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=%1)").arg(card->Card->Id));
    TKeoCommunalCollected2017Frame *editor = NewCollection(*card);
    ASSERT_NE(editor, nullptr);
    Retype(editor->FCommunityMass, S("1"));
    // Just the start of the message is compared, because the date of the lock follows it.
    EXPECT_TRUE(Save(*editor).startsWith(S("Wprowadzanie danych w ewidencji jest dostępne od dnia ")));
    EXPECT_EQ(Row(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=%1)").arg(card->Card->Id)), before);
}

// Up to 2016 (168): no contractor's department, own number or monthly card;
// the stored flag; a card's contractor required; the lock checked as well.
class CommunalCollection2015Test : public CommunalCollectionTest
{
protected:
    // Swarzędz served in 2015 too.
    void StartIn2015(const QString &lock = {})
    {
        // The row must exist before the session starts in 2015, as it assigns the commune to the
        // department for that period. Columns not named here keep their defaults.
        Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
                   R"("period_id", "deleted") VALUES (950501, 7, 443, 2791, %1, %2, 0))")
                     .arg(Department)
                     .arg(PeriodId(2015))});
        StartUrbanRural(lock, {}, 2015);
    }
};

TEST_F(CommunalCollection2015Test, ACollectionOf2015AsksForTheContractorOfItsCard)
{
    StartIn2015();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr) << messages.join(S(" | ")).toStdString();
    // Opened without NewCollection, which expects the editor of the later years.
    auto *editor = NewEntry<TKeoCommunalCollectedFrame>(*card, cebCommunity);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FCommunalStored->isVisibleTo(editor));
    EXPECT_FALSE(editor->FCommuneType->button(0)->isVisibleTo(editor)) << "Swarzędz of 2015 is not urban-rural";
    EXPECT_FALSE(editor->Contrahent->Department->isVisibleTo(editor));
    Retype(editor->FCommunityMass, S("2"));
    Tick(editor->FCommunalStored);
    Tick(editor->ShowKpo);
    EXPECT_FALSE(editor->FOwnNumber->isVisibleTo(editor));
    EXPECT_FALSE(editor->FMonthly->isVisibleTo(editor));
    EXPECT_FALSE(editor->FDest->isVisibleTo(editor)) << "2015 names the holder, not the destination";
    QTest::keyClicks(editor->FNumber, S("K/15"));
    // The 2018 editor stores a card without a contractor, as the numbering test does. Here the
    // same omission is refused once the card is ticked.
    EXPECT_EQ(Save(*editor), S("Należy wybrać kontrahenta"));
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO"), TListChoice::Mouse);
    EXPECT_EQ(Save(*editor), QString());
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // The ticked stored flag comes back as -1, and monthly is 0 although its box was hidden and
    // never set.
    EXPECT_EQ(Row(S(R"(SELECT e."type" || '|' || e."communal_stored" || '|' || e."contrahent_id" || '|' || k."number" )"
                    R"(|| '|' || k."monthly" FROM "keo_element" e JOIN "kpo" k ON k."id"=e."kpo_id" WHERE e."id"=%1)")
                      .arg(id)),
              S("10|-1|300010|K/15|0"));
}

// The original editor of these years let entries before the lock through.
TEST_F(CommunalCollection2015Test, ACollectionDatedBeforeTheLockIsRefused)
{
    // The same rule as in 2018, one editor earlier: a lock on 1 January 2016 puts all of 2015
    // before it.
    StartIn2015(S("2016-01-01"));
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    auto *editor = NewEntry<TKeoCommunalCollectedFrame>(*card, cebCommunity);
    ASSERT_NE(editor, nullptr);
    Retype(editor->FCommunityMass, S("1"));
    EXPECT_TRUE(Save(*editor).startsWith(S("Wprowadzanie danych w ewidencji jest dostępne od dnia ")));
    EXPECT_EQ(editor->Bean()->Id, 0);
}

} // namespace
