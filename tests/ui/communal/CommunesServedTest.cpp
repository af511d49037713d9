// The communes a department serves (61): the list, deletion with the checks
// of the register, the carry-over to the next year through the progress
// panel, and the editor of one entry (144) with its agglomerations (582).
#include "CommunalScreenFixture.h"

#include "UserInput.h"

#include "AdministrativeSelevtionUnit.h"
#include "BaseProgressUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "CommuneInfoUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// Drives the list of served communes and the editor of one entry through their widgets, then reads
// the committed rows to see what was stored. A test seeds its rows with Execute if it needs them,
// calls StartIn for a year, opens the list and works on the frame that TopFrameAs finds on top.
// Refusals are read from the messages, confirmations from the toasts, and the reply to a question
// is queued in answers. The tests share the seeded entry 216011 of Swarzędz in department 200003,
// so queries for a newly added commune leave that id out. A year decides which fields and pages
// the editor shows.
class CommunesServed : public CommunalScreenTest
{
protected:
    // Picks the first entry whose text holds `part`, as the user does in the list.
    static void ChooseContaining(QComboBox *combo, const QString &part)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // With a regular expression, indexOf wants the whole item to match, hence the trailing
        // ".*". The item found is the first one that begins with the part: "Swarzędz" also finds
        // an item with more text after the name. The escape keeps brackets and dots in the part
        // literal.
        const int index = int(items.indexOf(QRegularExpression(QRegularExpression::escape(part) + S(".*"))));
        // A fatal assertion leaves only this helper, not the test that called it; the test goes on
        // with the box unchanged. The message lists the items that were on offer.
        ASSERT_GE(index, 0) << items.join(S(", ")).toStdString();
        combo->setCurrentIndex(index);
        // Setting the index in code does not emit activated, which Qt keeps for a choice made by
        // the user, so the signal is sent by hand for slots that listen to it.
        Q_EMIT combo->activated(index);
    }
    // Returns null when the list does not open or the row is not found, so callers assert the
    // result before using it. The row is clicked first because the edit button works on the chosen
    // row.
    TCommuneInfoFrame *EditSwarzedz()
    {
        TCommuneInfoListFrame *list = OpenCommunes();
        if (!list || !ClickRowOf(*list, Swarzedz))
            return nullptr;
        list->EditBeanBtn->click();
        return TopFrameAs<TCommuneInfoFrame>();
    }
    static void ClickElementRow(TElementGrid &grid, int row, bool twice)
    {
        // The view's rectangles are in viewport coordinates and the viewport is what receives the
        // mouse, so the events go there and not to the view. A double click comes after a plain
        // click on the same cell.
        QTableView *view = grid.Grid->View;
        const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // Kórnik, a second commune of the poviat, served in 2018 and already in 2019.
    static constexpr int Kornik = 950001;
    void AddKornik()
    {
        // Both rows name commune 2784 and differ in their period. The row of period 1000002 is the
        // one the carry-over runs into. Tests call this before StartIn, so the rows exist when the
        // list is read.
        Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
                   R"("period_id", "commune_type", "household_nr", "deleted") VALUES (950001, 7, 443, 2784, 200003, )"
                   R"(1000001, 2, 40, 0))"),
                 S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
                   R"("period_id", "deleted") VALUES (950002, 7, 443, 2784, 200003, 1000002, 0))")});
    }
};

TEST_F(CommunesServed, CarriesTheTickedCommunesOverAndGoesOnPastOneTheNextYearHas)
{
    AddKornik();
    // Type, count and name are all set so that the copy can show the difference: the type and the
    // count go over to the next year, the name does not.
    Execute({S(R"(UPDATE "commune_info" SET "commune_type"=2, "household_nr"=120, "name"='Urząd Gminy' )"
               R"(WHERE "id"=216011)")});
    StartIn(2018);
    TCommuneInfoListFrame *list = OpenCommunes();
    ASSERT_NE(list, nullptr);
    // The comparison covers the order too: Kórnik comes first, which is why the next check reads
    // Swarzędz in row 1.
    EXPECT_EQ(ShownIds(*list), (QList<int>{Kornik, Swarzedz}));
    EXPECT_EQ(list->BeanGrid->Model->CellText(1, 2), S("Swarzędz (miejsko-wiejska)"));

    // With nothing ticked the button answers with a message; the progress panel opens only at the
    // second click, after Tick.
    list->MoveKeoToNextYearBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć gminy na liście"));
    Tick(*list, {Kornik, Swarzedz});
    list->MoveKeoToNextYearBtn->click();
    auto *progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->LCaption->text(), S("Przenieś gminę na kolejny rok"));
    // The work runs on this button, not on opening the panel. The log names the commune that was
    // skipped and then the end of the task; the one carried over gets no line.
    progress->SaveBeanBtn->click();
    EXPECT_EQ(progress->LogLines(), (QStringList{S("Nie przeniesiono gminy Kórnik (miejsko-wiejska) - już "
                                                   "istnieje"),
                                                 S("Zadanie zostało zakończone")}));
    // NULLIF and COALESCE turn both an empty and a NULL name into "-". Without them a NULL would
    // make the whole joined text NULL, as || does in SQL. The result "120|2|-" also proves that
    // Swarzędz was carried although Kórnik before it was refused.
    EXPECT_EQ(CommittedText(S(R"(SELECT "household_nr" || '|' || "commune_type" || '|' || COALESCE(NULLIF("name", )"
                              R"(''), '-') FROM "commune_info" WHERE "commune_id"=2791 AND "period_id"=1000002 AND )"
                              R"("department_id"=200003)")),
              S("120|2|-"));
}

TEST_F(CommunesServed, DeletionIsRefusedWhileTheRegisterUsesTheCommune)
{
    AddKornik();
    // A card of Kórnik's waste in another department.
    Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "communal", "commune_id", )"
               R"("deleted") SELECT 950010, 'KEO-K', 199999, 1000001, -1, "commune_id", 0 FROM "commune_info" )"
               R"(WHERE "id"=950001)")});
    StartIn(2018);
    TCommuneInfoListFrame *list = OpenCommunes();
    ASSERT_NE(list, nullptr);
    // No row is chosen yet, so the request stops at the first check.
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć gminę na liście"));
    ASSERT_TRUE(ClickRowOf(*list, Kornik));
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Nie można usunąć gminy, dla której jest prowadzona ewidencja"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "commune_info" WHERE "id"=950001)")), S("0"));

    // The card is marked as deleted while the list stays open with the same row chosen. The next
    // click gets through, so the use of the commune is looked up at each attempt and deleted cards
    // do not count.
    Execute({S(R"(UPDATE "keo" SET "deleted"=-1 WHERE "id"=950010)")});
    // Queued before the click, because the question is asked while the click is being handled.
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć gminę <sel>Kórnik (miejsko-wiejska)</sel>?"));
    // The row stays in the table with its flag at -1; had it been removed, this query would find
    // nothing. The list leaves it out all the same.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "commune_info" WHERE "id"=950001)")), S("-1"));
    EXPECT_TRUE(Toasts().contains(S("Gmina została usunięta")));
    EXPECT_EQ(ShownIds(*list), QList<int>{Swarzedz});
}

// The KPO page's postal code typed with the keys: a code of one town sets
// the town and picks the voivodship, poviat and commune of the code.
TEST_F(CommunesServed, ThePostalCodeFillsTheTownAndTheCommune)
{
    // A code of exactly one town in a commune not served yet.
    const QString row = CommittedText(
        S(R"(SELECT FIRST 1 p."postal_code" || '|' || p."city" || '|' || p."commune_id" || '|' || c."name" )"
          R"(FROM "adm_pna" p JOIN "adm_commune" c ON c."id"=p."commune_id" WHERE p."commune_id" <> 2791 AND )"
          R"((SELECT COUNT(*) FROM "adm_pna" q WHERE q."postal_code"=p."postal_code")=1 ORDER BY p."postal_code")"));
    // The parts are postal code, town, commune id and commune name. An empty result would split
    // into a single part, so the size check stops the test before a missing part is read.
    const QStringList parts = row.split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 4) << row.toStdString();
    StartIn(2018);
    TCommuneInfoListFrame *list = OpenCommunes();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TCommuneInfoFrame>();
    ASSERT_NE(editor, nullptr);
    // The page is brought to the front first, since a field on a hidden page cannot take the keys.
    editor->Pager->setCurrentIndex(editor->PageIndex(S("KPO")));
    editor->FPostalCode->setFocus();
    editor->FPostalCode->home(false);
    // Only the digits are typed and the field supplies the hyphen: for a code such as 62-020 the
    // keys are 62020. The cursor was moved to the start so that the digits fill the field from its
    // first place.
    QTest::keyClicks(editor->FPostalCode, QString(parts[0]).remove(QLatin1Char('-')));
    EXPECT_EQ(editor->FPostalCode->text(), parts[0]);
    EXPECT_EQ(editor->FCity->text(), parts[1]);
    EXPECT_TRUE(editor->Area->CommuneCombo->currentText().startsWith(parts[3]))
        << editor->Area->CommuneCombo->currentText().toStdString();
    EXPECT_FALSE(editor->FTeryt->text().isEmpty());
    editor->SaveBeanBtn->click();
    // Leaving out 216011 leaves just the entry added here. The columns are asked in another order
    // than the parts were, hence parts 2, 0 and 1.
    EXPECT_EQ(CommittedText(S(R"(SELECT "commune_id" || '|' || "postal_code" || '|' || "city" FROM "commune_info" )"
                              R"(WHERE "department_id"=200003 AND "period_id"=1000001 AND "deleted"=0 AND )"
                              R"("id" <> 216011)")),
              parts[2] + S("|") + parts[0] + S("|") + parts[1]);
}

TEST_F(CommunesServed, NewCommuneWithItsOwnPatternsIsStored)
{
    StartIn(2018);
    TCommuneInfoListFrame *list = OpenCommunes();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TCommuneInfoFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowa gmina"));

    // Nothing is chosen yet, so the missing commune is the first thing refused.
    editor->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Musisz wybrać gminę"));
    // Chosen from the widest unit down to the narrowest; each choice is signalled before the next
    // box is searched.
    ChooseContaining(editor->Area->VoivodshipCombo, S("wielkopolskie"));
    ChooseContaining(editor->Area->PoviatCombo, S("poznański"));
    // Swarzędz is served in 2018 by the seeded entry, so this choice is a duplicate. Choosing
    // another commune in the same editor is enough to go on.
    ChooseContaining(editor->Area->CommuneCombo, S("Swarzędz"));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Wybrana gmina jest już na liście"));
    ChooseContaining(editor->Area->CommuneCombo, S("Kórnik"));
    EXPECT_FALSE(editor->FTeryt->text().isEmpty());
    editor->FCommuneType->button(2)->click();

    editor->Pager->setCurrentIndex(editor->PageIndex(S("Numeracja dokumentów")));
    editor->FCustomKpoPatterns->click();
    ChooseInCombo(editor->FCardType, S("Przekazane z nieruchomości"));
    // The box at index 1 belongs to the card type just chosen; its text ends up in
    // pattern_communal_given.
    QLineEdit *given = editor->FPatterns[1];
    // TypeInto adds to the text already there, so the present pattern is cleared first.
    given->selectAll();
    given->del();
    TypeInto(given, S("[L]/[K]/[R]"));
    // The example follows the typing without a save. Each mark in brackets is replaced by a value,
    // [R] by the year the program was started in.
    EXPECT_EQ(editor->FExampleL->text(), S("17/200301/2018"));
    // The pattern has 11 characters and 41 more are typed; of these 52 the field takes 50, so the
    // last two, "89", are dropped.
    TypeInto(given, S("/0123456789012345678901234567890123456789"));
    EXPECT_EQ(given->text().size(), 50);

    editor->SaveBeanBtn->click();
    // The expected text is written with all 52 characters and cut to 55: five for "2|-1|" and the
    // 50 the field kept. The -1 is the ticked box for own patterns.
    EXPECT_EQ(CommittedText(S(R"(SELECT "commune_type" || '|' || "custom_kpo_patterns" || '|' || )"
                              R"("pattern_communal_given" FROM "commune_info" WHERE "department_id"=200003 AND )"
                              R"("period_id"=1000001 AND "deleted"=0 AND "id" <> 216011)")),
              S("2|-1|[L]/[K]/[R]/0123456789012345678901234567890123456789").left(55));
    EXPECT_NE(editor->TitleLabel->text(), S("Nowa gmina")) << "saved, the editor names the commune";
    EXPECT_TRUE(editor->TitleLabel->text().contains(S("Kórnik"))) << editor->TitleLabel->text().toStdString();
}

// A new entry starts on the choice of its commune; a count of households
// the box cannot take is refused with its reason, never saved altered.
TEST_F(CommunesServed, ANewEntryStartsOnItsCommuneAndRefusesACountItCannotTake)
{
    StartIn(2019);
    TCommuneInfoListFrame *list = OpenCommunes();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TCommuneInfoFrame>();
    ASSERT_NE(editor, nullptr);
    // The focus is checked before any choice is made, as the choices below could move it.
    EXPECT_EQ(QApplication::focusWidget(), editor->Area->VoivodshipCombo);
    ChooseContaining(editor->Area->VoivodshipCombo, S("wielkopolskie"));
    ChooseContaining(editor->Area->PoviatCombo, S("poznański"));
    ChooseContaining(editor->Area->CommuneCombo, S("Kórnik"));
    // "-5" is a readable number below the range, so its message names the limit 0. "1e308" and
    // "abc" are not plain digits and get the message on how to write a number.
    const struct
    {
        const char *typed, *refusal;
    } refused[] = {
        {"-5", "Wartości „-5” nie można tu wpisać: najmniejsza dopuszczalna wartość to 0."},
        {"1e308", "Wartości „1e308” nie można tu wpisać: wpisz liczbę samymi cyframi, z przecinkiem przed częścią "
                  "ułamkową (np. 12,5)."},
        {"abc", "Wartości „abc” nie można tu wpisać: wpisz liczbę samymi cyframi, z przecinkiem przed częścią "
                "ułamkową (np. 12,5)."},
    };
    const QString count = S(R"(SELECT COUNT(*) FROM "commune_info" WHERE "department_id"=200003 AND )"
                            R"("period_id"=%1 AND "deleted"=0)")
                              .arg(PeriodId(2019));
    // Counted before the first attempt, so the test does not depend on how many communes are
    // seeded for 2019.
    const QString before = CommittedText(count);
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        TypeOverNumber(editor->FHouseholds, S(r.typed));
        // Cleared after the typing and before the save, so the message checked next can only come
        // from this save and not from the round before.
        messages.clear();
        editor->SaveBeanBtn->click();
        EXPECT_EQ(LastMessage(), S(r.refusal));
        EXPECT_FALSE(Toasts().contains(S("Dane zostały zapisane")));
        EXPECT_EQ(CommittedText(count), before);
    }
    // The same editor takes a good count after three refusals, so a refused save leaves nothing
    // behind that blocks the next one.
    TypeOverNumber(editor->FHouseholds, S("1250"));
    editor->SaveBeanBtn->click();
    EXPECT_EQ(
        CommittedText(S(R"(SELECT LIST("household_nr") FROM "commune_info" WHERE "id"=%1)").arg(editor->Bean()->Id)),
        S("1250"));
}

// From 2020 the area is not asked and the collection point's register kind
// is; from 2021 the KPO page is gone.
TEST_F(CommunesServed, PagesAndFieldsFollowTheYear)
{
    // The years stand on the sides of both limits: 2018 has the area and the KPO page, 2020 has
    // lost the area but keeps the page, 2021 has lost both.
    for (int year : {2018, 2020, 2021}) {
        StartIn(year);
        TCommuneInfoListFrame *list = OpenCommunes();
        ASSERT_NE(list, nullptr);
        list->AddBeanBtn->click();
        auto *editor = TopFrameAs<TCommuneInfoFrame>();
        ASSERT_NE(editor, nullptr);
        SCOPED_TRACE(year);
        // isVisibleTo asks about the field within the editor, so the answer does not depend on
        // whether the window itself is on screen.
        EXPECT_EQ(editor->FCommuneType->button(0)->isVisibleTo(editor), year < 2020);
        EXPECT_EQ(editor->FPszokKeoType->button(0)->isVisibleTo(editor), year >= 2020);
        // A new entry from 2020 keeps KEOK cards at the collection point.
        EXPECT_EQ(editor->FPszokKeoType->checkedId(), year >= 2020 ? 1 : -1);
        EXPECT_EQ(editor->Pager->isTabVisible(editor->PageIndex(S("KPO"))), year <= 2020);
        if (year == 2020) {
            // The register kind alone is a change to save.
            editor->FPszokKeoType->button(0)->click();
            EXPECT_TRUE(editor->HasChanges());
        }
        // Drops the window of this year before StartIn opens the next; the list and editor
        // pointers of this round must not be used after it.
        form.reset();
    }
}

// Agglomerations are kept in memory and stored with the commune: a new one
// inserted, a renamed one updated, none ever deleted.
TEST_F(CommunesServed, AgglomerationsAreStoredWithTheCommune)
{
    // The inner query sorts by id, so the names are joined in the order they were added. With no
    // rows LIST gives NULL, which is read here as an empty text.
    const QString stored = S(R"(SELECT LIST("name", '|') FROM (SELECT "name" FROM "commune_agglomeration" WHERE )"
                             R"("commune_info_id"=216011 AND "deleted"=0 ORDER BY "id"))");
    StartIn(2018);
    TCommuneInfoFrame *editor = EditSwarzedz();
    ASSERT_NE(editor, nullptr);
    editor->Pager->setCurrentIndex(editor->PageIndex(S("Aglomeracje")));
    TElementGrid *agglomerations = editor->Agglomerations;
    EXPECT_FALSE(agglomerations->DeleteBtn->isVisibleTo(editor));
    agglomerations->EditBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć aglomerację na liście"));

    // an agglomeration needs its name
    agglomerations->AddBtn->click();
    auto *unnamed = TopFrameAs<TAgglomerationFrame>();
    ASSERT_NE(unnamed, nullptr);
    // Blanks alone do not count as a name. The frame must stay on top after the refusal, as the
    // assertion below checks.
    TypeInto(unnamed->FName, S("   "));
    messages.clear();
    unnamed->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wpisać nazwę aglomeracji"));
    ASSERT_EQ(TopFrameAs<TAgglomerationFrame>(), unnamed);
    unnamed->CloseBeanBtn->click();
    answers << mrNo;
    ASSERT_EQ(TopFrameAs<TCommuneInfoFrame>(), editor);

    // The first name has blanks around it to show that they are trimmed before the name is stored.
    for (const char *name : {"  Swarzędz  ", "Kobylnica"}) {
        agglomerations->AddBtn->click();
        auto *agglomeration = TopFrameAs<TAgglomerationFrame>();
        ASSERT_NE(agglomeration, nullptr);
        TypeInto(agglomeration->FName, S(name));
        agglomeration->SaveBeanBtn->click();
        ASSERT_EQ(TopFrameAs<TCommuneInfoFrame>(), editor);
    }
    EXPECT_TRUE(editor->HasChanges()) << "new agglomerations alone are a change to save";
    // Saving an agglomeration only hands it to the commune's editor; until that editor is saved,
    // the table has no row for it.
    EXPECT_EQ(CommittedText(stored), QString());
    editor->SaveBeanBtn->click();
    EXPECT_EQ(CommittedText(stored), S("Swarzędz|Kobylnica"));
    EXPECT_FALSE(editor->HasChanges());

    // Renamed by a double click; the save rewrites the name of the stored row.
    ClickElementRow(*agglomerations, 1, true);
    auto *agglomeration = TopFrameAs<TAgglomerationFrame>();
    ASSERT_NE(agglomeration, nullptr);
    // Rows count from 0, so row 1 is the second agglomeration.
    EXPECT_EQ(agglomeration->FName->text(), S("Kobylnica"));
    agglomeration->FName->selectAll();
    TypeInto(agglomeration->FName, S("Kobylnica-Uzarzewo"));
    agglomeration->SaveBeanBtn->click();
    // Two saves are needed: the one above changes the name in memory, this one writes it to the
    // table.
    editor->SaveBeanBtn->click();
    EXPECT_EQ(CommittedText(stored), S("Swarzędz|Kobylnica-Uzarzewo"));
    // Deleted rows are counted too. Two in all means the rename changed the row in place and did
    // not retire it for a new one.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "commune_agglomeration" WHERE "commune_info_id"=216011)")),
              S("2"));
}

// Before 2016 the reporting page asks how the properties and contracts are
// counted and whether and how the recycling levels are computed; only the
// share of the chosen source is stored.
TEST_F(CommunesServed, ReportingBasisOfThePeriodsBefore2016)
{
    // The other settings start at 0, while recycling_kpg_2016 holds 2, so the checks below can
    // show that both saves leave a value this page does not ask for as it was.
    Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
               R"("period_id", "commune_type", "ook_calculate_properties", "ozb_calculate_properties", )"
               R"("calculate_bio_mass", "calculate_recycling", "recycling_type", "recycling_kpg", "recycling_fee", )"
               R"("recycling_type_2016", "recycling_kpg_2016", "deleted") VALUES (950502, 7, 443, 2791, 200003, 106, )"
               R"(2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0))")});
    // The share is multiplied by 100 and read as a whole number, so the comparison does not hang
    // on how decimals are printed: 31.25 reads as 3125.
    const QString stored = S(
        R"(SELECT "ook_calculate_properties" || '|' || "ozb_calculate_properties" || '|' || )"
        R"("calculate_bio_mass" || '|' || "calculate_recycling" || '|' || "recycling_type" || '|' || )"
        R"("recycling_kpg" || '|' || CAST("recycling_fee" * 100 AS INTEGER) || '|' || "recycling_kpg_2016" FROM "commune_info" WHERE )"
        R"("id"=950502)");
    StartIn(2015);
    TCommuneInfoListFrame *list = OpenCommunes();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, 950502));
    list->EditBeanBtn->click();
    auto *editor = TopFrameAs<TCommuneInfoFrame>();
    ASSERT_NE(editor, nullptr);
    const int page = editor->PageIndex(S("Sprawozdawczość"));
    ASSERT_TRUE(editor->Pager->isTabVisible(page));
    // findChildren goes down through nested widgets, so boxes inside groups on the page are
    // counted as well.
    EXPECT_EQ(editor->Pager->widget(page)->findChildren<QCheckBox *>().size(), 2) << "the page of 2015";
    editor->Pager->setCurrentIndex(page);
    // The source of the share is asked only once the recycling levels are ticked, and this entry
    // starts with them off.
    EXPECT_FALSE(editor->FRecyclingType->button(0)->isVisibleTo(editor));

    editor->FOokCalculateProperties->button(1)->click();
    editor->FCalculateBioMass->click();
    editor->FCalculateRecycling->click();
    ASSERT_TRUE(editor->FRecyclingType->button(0)->isVisibleTo(editor));
    editor->FRecyclingType->button(0)->click();
    // An item of the plan is chosen on purpose before the source is switched, so that there is
    // something to drop at the save.
    editor->FRecyclingKpg->button(2)->click();
    EXPECT_FALSE(editor->FRecyclingFee->isVisibleTo(editor));
    // The municipality's own share: the national plan's item is not kept.
    editor->FRecyclingType->button(1)->click();
    EXPECT_FALSE(editor->FRecyclingKpg->button(0)->isVisibleTo(editor));
    editor->FRecyclingFee->selectAll();
    TypeInto(editor->FRecyclingFee, S("31,25"));
    editor->SaveBeanBtn->click();
    // In order: properties 1 as clicked, the second count untouched at 0, both ticks as -1, source
    // 1, the plan's item back at 0 although 2 was chosen, the share 31.25, and the 2016 item still
    // 2.
    EXPECT_EQ(CommittedText(stored), S("1|0|-1|-1|1|0|3125|2"));

    // Without the recycling levels nothing of their basis is kept.
    editor->FCalculateRecycling->click();
    EXPECT_FALSE(editor->FRecyclingFee->isVisibleTo(editor));
    editor->SaveBeanBtn->click();
    // The source and the share fall back to 0 together with the tick, while the properties, the
    // bio mass and the 2016 item keep their values.
    EXPECT_EQ(CommittedText(stored), S("1|0|-1|0|0|0|0|2"));
}

} // namespace
