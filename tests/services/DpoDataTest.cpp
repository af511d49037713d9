/*
 * Exercises storing, reading and deleting DPO/DPR documents through one facade, together with the
 * questions asked about cards: which are still on offer, how much of a card is confirmed, and
 * which quarters still need a document. Cards are written by SQL and documents are built in
 * memory, then stored; results are read back through the facade or directly from the tables. The
 * shared setting KpoMassOnDpo steers most outcomes: 1 lets several documents split a card, 0
 * allows one document per card. The current department and period come from the shared context, so
 * a test that needs another year switches it before creating cards. A second fixture repeats the
 * questions for BDO cards and replaces the contractor.
 */
#include "../data/BasicsFixture.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "DocumentServicesUnit.h"
#include "DpoBFUnit.h"
#include "TestText.h"

#include <map>

namespace {

// DPO/DPR documents of the sample department in 2024 and the transfer cards
// they confirm: received cards of one contractor in March and April.
class DpoData : public BasicsTest
{
protected:
    // The contractor has to be known before the cards are made, because Card writes it into the
    // row.
    DpoData()
    {
        Dao().GetWasteCodes(CachedWasteCodeList());
        code = CachedWasteCodeList().back();
        // Takes an existing contractor, the one with the lowest id that isn't deleted.
        contractor = int(db.Scalar(S(R"(SELECT MIN("id") FROM "contrahent" WHERE "deleted"=0)")));
        march = Card(S("2024-03-12"), 5);
        april = Card(S("2024-04-01"), 2);
        // Tests start with split cards allowed; those about one document per card switch to 0
        // themselves.
        CreateSettings().KpoMassOnDpo = 1;
    }
    // The setting outlives the fixture object, so it is created again here without the flag the
    // test chose.
    ~DpoData() override { CreateSettings(); }

    // Insert returns the new id and puts it in place of {id}, so a card's number is "KPO/" plus
    // its id. Line relies on that to rebuild the number. The card joins whichever period is
    // current at the call.
    int Card(const QString &date, double mass)
    {
        return Insert(S(R"(INSERT INTO "kpo" ("id", "number", "date", "contrahent_id", "department_id", "period_id", )"
                        R"("kpo_type", "receipt", "mass", "deleted") VALUES ({id}, 'KPO/{id}', '%1', %2, %3, %4, 1, )"
                        R"(-1, %5, 0))")
                          .arg(date)
                          .arg(contractor)
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(mass));
    }
    // The card, like the recycling method, is a bare object holding just an id, which is what ties
    // the line to the stored card. The unit of the mass depends on the document's version: 2000
    // stands for 2 Mg on an older form, 0.5 for half a Mg on a newer one.
    TDpoElementPtr Line(int card, double received)
    {
        auto line = std::make_shared<TDpoElement>();
        line->wastecode = code;
        line->recycling_method = std::make_shared<TRecyclingMethod>();
        line->recycling_method->Id = 4103;
        line->received_mass = received;
        line->recycled_mass = received;
        line->kpo_number = S("KPO/%1").arg(card);
        line->kpo = std::make_shared<TKpo>();
        line->kpo->Id = card;
        return line;
    }
    // The document is left without an id, department or period. Storing it supplies all three, the
    // last two from the current context.
    TDpoPtr Document(const QString &number, std::initializer_list<TDpoElementPtr> lines)
    {
        auto document = std::make_shared<TDpo>();
        document->dpo_number = number;
        document->contrahent = std::make_shared<TContrahent>();
        document->contrahent->Id = contractor;
        // Quarters count from 0, so this is January to March, although the document itself is
        // dated in April.
        document->quarter = 0;
        document->date = QDate(2024, 4, 10);
        document->elements = lines;
        return document;
    }
    // documentId names the document being edited, whose own lines don't block a card; 0 stands for
    // a document not stored yet.
    std::vector<int> OfferedIds(int documentId, int quarter)
    {
        std::vector<int> ids;
        for (const TKpoPtr &card : Facade().ListUncoveredQuarterKpo(contractor, documentId, quarter))
            ids.push_back(card->Id);
        return ids;
    }
    TDpoBF &Facade() { return *DpoBFInstance(); }

    TWasteCodePtr code;
    int contractor = 0, march = 0, april = 0;
};

TEST_F(DpoData, ADocumentIsStoredWithItsTotalsAndLinesAndUpdatedInPlace)
{
    TDpoPtr document = Document(S("DPO/1/2024"), {Line(march, 2000), Line(april, 500)});
    // The 81 totals form a 9 by 9 grid, row by row: the index is (row - 1) * 9 + (column - 1). For
    // "v_24" that is 9 + 3 = 12, and for "v_99" it is 72 + 8 = 80. First, last and an inner cell
    // together would reveal a shifted or swapped mapping.
    document->summary[0] = 1.5;   // "v_11"
    document->summary[80] = 7;    // "v_99"
    document->summary[12] = 3.25; // row 2, column 4: "v_24"
    Facade().StoreDpo(document);
    // Storing writes the new id back into the object, and all later queries depend on it.
    ASSERT_GT(document->Id, 0);
    EXPECT_EQ(db.ScalarText(S(R"(SELECT "department_id" || '|' || "period_id" || '|' || "dpo_number" FROM "dpo" )"
                              R"(WHERE "id"=%1)")
                                .arg(document->Id)),
              S("%1|%2|DPO/1/2024").arg(DepartmentId).arg(Context().CurrentPeriod->Id));
    // Casting to two decimals fixes the text form, so the comparison doesn't depend on how the
    // database prints a floating number.
    EXPECT_EQ(db.ScalarText(S(R"(SELECT CAST("v_11" AS NUMERIC(9,2)) || '|' || CAST("v_24" AS NUMERIC(9,2)) || '|' )"
                              R"(|| CAST("v_99" AS NUMERIC(9,2)) FROM "dpo_summary" WHERE "dpo_id"=%1)")
                                .arg(document->Id)),
              S("1.50|3.25|7.00"));

    // Read back whole; then one line removed, the other changed, a third added.
    auto read = std::make_shared<TDpo>();
    // Loading needs only the id and fills in the rest.
    read->Id = document->Id;
    Facade().LoadDpo(*read);
    ASSERT_EQ(read->elements.size(), 2u);
    EXPECT_DOUBLE_EQ(read->summary[12], 3.25);
    EXPECT_EQ(read->elements[0]->kpo_number.text(), S("KPO/%1").arg(march));
    // Kept now, because the store takes deleted lines out of the list.
    const int removed = read->elements[1]->Id;
    read->elements[1]->Deleted = true;
    read->elements[0]->received_mass = 1800;
    read->elements.push_back(Line(april, 400));
    // An id of -1 marks the line as not stored yet, so it is inserted rather than updated.
    read->elements.back()->Id = -1;
    read->summary[0] = 9;
    read->dpo_type = 1; // fixed once stored
    Facade().StoreDpo(read);
    // A removed line's row really disappears; it isn't merely flagged.
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpo_element" WHERE "id"=%1)").arg(removed)), 0);
    // The inner query sorts by id, so the kept line comes before the added one: 2000 became 1800,
    // 500 is gone and 400 is new.
    EXPECT_EQ(db.ScalarText(S(R"(SELECT LIST(CAST("received_mass" AS INTEGER), ' ') FROM (SELECT * FROM )"
                              R"("dpo_element" WHERE "dpo_id"=%1 ORDER BY "id"))")
                                .arg(document->Id)),
              S("1800 400"));
    // The totals are updated in their existing row; a second insert would give 2 here.
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpo_summary" WHERE "dpo_id"=%1)").arg(document->Id)), 1);
    EXPECT_EQ(db.Scalar(S(R"(SELECT CAST("v_11" AS INTEGER) FROM "dpo_summary" WHERE "dpo_id"=%1)").arg(document->Id)),
              9);
    EXPECT_EQ(db.Scalar(S(R"(SELECT "dpo_type" FROM "dpo" WHERE "id"=%1)").arg(document->Id)), 0);
    // Three lines were in memory before the store; the deleted one has been dropped from the list
    // as well.
    EXPECT_EQ(read->elements.size(), 2u);

    Facade().DeleteDpo(document->Id);
    EXPECT_TRUE(Facade().ListDpos(*Context().CurrentDepartment, *Context().CurrentPeriod).empty());
    // Deleting a document hides it from the list but leaves its two line rows in the table, so
    // sums over lines have to look at the document's state too.
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpo_element" WHERE "dpo_id"=%1)").arg(document->Id)), 2);
}

// A line's card is the period's cached one: a card missing from the cache is
// looked for again in the period's cards read anew (one added at another
// workstation is found), and a card deleted since is read as none, its number
// kept.
TEST_F(DpoData, ALinesCardIsTheCachedOneAndADeletedCardIsReadAsNone)
{
    AttachDocumentListLoaders(Dao());
    // A shared_ptr runs its deleter even when it holds null, so the loaders are detached when the
    // test ends, including after a failed ASSERT.
    const std::shared_ptr<void> detach(nullptr, [](void *) { DetachDocumentListLoaders(); });
    // Three cards for three situations: March stays cached, April is deleted in the database, and
    // May is only missing from the cache.
    const int may = Card(S("2024-05-02"), 1);
    TDpoPtr document = Document(S("DPO/3/2024"), {Line(march, 2000), Line(april, 500), Line(may, 100)});
    Facade().StoreDpo(document);
    ReloadCachedList(clkKpos);
    TKpoList &cached = CachedList<TKpo>(clkKpos);
    // Kept from before the load, to check afterwards that the line points at this very object and
    // not at a copy.
    const TKpoPtr marchCard = LookupCachedBean<TKpo>(clkKpos, march);
    ASSERT_NE(marchCard, nullptr);
    // Takes April and May out of the cache only, as if this workstation hadn't seen them. The
    // statement after it then deletes April in the database, while May can still be found there.
    std::erase_if(cached, [&](const TKpoPtr &card) { return card->Id == april || card->Id == may; });
    db.Execute(S(R"(UPDATE "kpo" SET "deleted"=1 WHERE "id"=%1)").arg(april));

    TDpo read;
    read.Id = document->Id;
    Facade().LoadDpo(read);
    ASSERT_EQ(read.elements.size(), 3u);
    // Keyed by number so the checks don't depend on the order of lines. It also proves that
    // April's number survives, since at() throws for a missing key.
    std::map<QString, TKpoPtr> cards;
    for (const TDpoElementPtr &line : read.elements)
        cards[line->kpo_number.text()] = line->kpo;
    EXPECT_EQ(cards.at(S("KPO/%1").arg(march)), marchCard);
    EXPECT_EQ(cards.at(S("KPO/%1").arg(april)), nullptr);
    ASSERT_NE(cards.at(S("KPO/%1").arg(may)), nullptr);
    EXPECT_EQ(cards.at(S("KPO/%1").arg(may))->Id, may);
    // The card read anew has joined the cache, and line and cache share one object.
    EXPECT_EQ(cards.at(S("KPO/%1").arg(may)), LookupCachedBean<TKpo>(clkKpos, may));
}

TEST_F(DpoData, QuartersOfferTheCardsNoOtherDocumentConfirms)
{
    // 12 March counts for the first quarter, 1 April for the second.
    EXPECT_EQ(OfferedIds(0, 0), std::vector<int>{march});
    EXPECT_EQ(OfferedIds(0, 1), std::vector<int>{april});

    TDpoPtr first = Document(S("DPO/1/2024"), {Line(march, 2000)});
    Facade().StoreDpo(first);
    // Document A still offers its own card; any other document does not.
    EXPECT_EQ(OfferedIds(first->Id, 0), std::vector<int>{march});
    EXPECT_TRUE(OfferedIds(0, 0).empty());

    // The confirmed mass ignores deleted lines and the lines of deleted documents.
    TDpoPtr second = Document(S("DPO/2/2024"), {Line(march, 3000), Line(march, 700)});
    Facade().StoreDpo(second);
    // All three lines count when no document is left out: 2000 + 3000 + 700 = 5700.
    EXPECT_DOUBLE_EQ(Facade().SumKpoMassOnOtherDpos(march, 0), 5700);
    second->elements[1]->Deleted = true;
    Facade().StoreDpo(second);
    // Leaving out the first document removes its 2000, and the deleted line removes 700, so 3000
    // remains.
    EXPECT_DOUBLE_EQ(Facade().SumKpoMassOnOtherDpos(march, first->Id), 3000);
    Facade().DeleteDpo(second->Id);
    // With the second document deleted, only the first one's 2000 is left.
    EXPECT_DOUBLE_EQ(Facade().SumKpoMassOnOtherDpos(march, 0), 2000);

    // All cards with what the others confirm when a card may be split.
    const TKpoForDpoDOList offered = Facade().OfferedQuarterKpo(contractor, 0, 0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]->Id, march);
    EXPECT_TRUE(offered[0]->available);
    // A card already confirmed in part stays on offer, along with the mass that other documents
    // confirm.
    EXPECT_DOUBLE_EQ(offered[0]->confirmed_mass, 2000);
    CreateSettings().KpoMassOnDpo = 0;
    // The same data with splitting off: the first document takes the card, so nothing is offered.
    EXPECT_TRUE(Facade().OfferedQuarterKpo(contractor, 0, 0).empty());
}

TEST_F(DpoData, WithOneDocumentPerCardASecondDocumentOfTheCardIsRefusedWhole)
{
    CreateSettings().KpoMassOnDpo = 0;
    // Takes the March card, which the second document will then ask for as well.
    Facade().StoreDpo(Document(S("DPO/1/2024"), {Line(march, 2000)}));
    const qint64 documents = db.Scalar(S(R"(SELECT COUNT(*) FROM "dpo")"));
    // The free April card comes first and the taken March card second, so a store that wrote lines
    // before checking them would leave an April row behind.
    TDpoPtr second = Document(S("DPO/2/2024"), {Line(april, 500), Line(march, 3000)});
    // Caught by hand instead of with EXPECT_THROW, because the message must name the card that is
    // already taken.
    try {
        Facade().StoreDpo(second);
        ADD_FAILURE() << "stored";
    } catch (const EAppError &error) {
        EXPECT_TRUE(error.Message().contains(S("KPO/%1").arg(march))) << error.Message().toStdString();
    }
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpo")")), documents);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpo_element" WHERE "kpo_id"=%1)").arg(april)), 0);
    // With split cards allowed the same document is stored.
    CreateSettings().KpoMassOnDpo = 1;
    // Resets the id so that, whatever the refused attempt left in it, the document is stored as a
    // new one.
    second->Id = 0;
    Facade().StoreDpo(second);
    EXPECT_GT(second->Id, 0);
}

// BDO cards the department received, as the mirror holds them.
class DpoBdoData : public DpoData
{
protected:
    DpoBdoData()
    {
        contractor = Contractor();
        other = Contractor();
    }
    int Contractor()
    {
        return Insert(S(R"(INSERT INTO "contrahent" ("id", "company_id", "code", "deleted") VALUES ({id}, %1, 'K', 0))")
                          .arg(CompanyId));
    }
    // Filled by position, so a case spells out the values up to the one it changes. The defaults
    // describe a card that is offered: {"2024-02-06 10:00:00", 1, 2, 4, 0} differs only in
    // issueDpr.
    struct TBdoCardRow
    {
        const char *transport; // date and time
        double corrected;
        int role = 2;
        // 4 and 7 count as confirmed in these tests, while 5 does not.
        int status = 4;
        int issueDpr = -1;
        int deleted = 0;
    };
    // Marker %7 appears twice, so the mass and the corrected mass start out equal. Sender 0 means
    // the fixture's contractor. As with Card, the number is built from the id, here with the
    // prefix "KPO/B/".
    int BdoCard(const TBdoCardRow &row, int sender = 0)
    {
        return Insert(S(R"(INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "number", )"
                        R"("status", "wastecode_id", "mass", "corrected_mass", "transport_date", "sender_id", )"
                        R"("issue_dpr", "is_ex", "commited", "service_produced", "deleted") VALUES ({id}, %1, %2, %3, )"
                        R"(%4, 'KPO/B/{id}', %5, %6, %7, %7, '%8', %9, %10, 0, 0, 0, %11))")
                          .arg(CompanyId)
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(row.role)
                          .arg(row.status)
                          .arg(code->Id)
                          .arg(row.corrected)
                          .arg(QLatin1String(row.transport))
                          .arg(sender ? sender : contractor)
                          .arg(row.issueDpr)
                          .arg(row.deleted));
    }
    // Starts from an ordinary line, then drops its local card and overwrites the number, so the
    // line refers to a BDO card alone.
    TDpoElementPtr BdoLine(int card, double received)
    {
        TDpoElementPtr line = Line(0, received);
        line->kpo = nullptr;
        line->kpo_number = S("KPO/B/%1").arg(card);
        line->bdo_kpo = std::make_shared<TBdoKpo>();
        line->bdo_kpo->Id = card;
        return line;
    }
    std::vector<int> BdoOfferIds(int documentId, int quarter)
    {
        std::vector<int> ids;
        for (const TKpoForDpoDOPtr &offer : Facade().OfferedQuarterBdoKpo(contractor, documentId, quarter))
            ids.push_back(offer->Id);
        return ids;
    }
    // Call it before making cards or documents, since those take the id of the period that is
    // current at that moment.
    void UsePeriod(const QString &year)
    {
        TPeriodList periods;
        Dao().LoadPeriods(periods);
        for (const auto &period : periods)
            if (period->period_name == year)
                Context().CurrentPeriod = period;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(Context().CurrentPeriod->period_name, year);
    }
    // "quarter|contractor|count|kpo mass|dpo mass" a row, masses to the gram.
    QStringList ToBeIssued()
    {
        QStringList rows;
        for (const TDpoToBeSetPtr &row : Facade().FindDpoToBeIssued())
            rows << S("%1|%2|%3|%4|%5")
                        .arg(row->quarter)
                        .arg(row->contrahent ? row->contrahent->Id : 0)
                        .arg(row->kpo_count)
                        .arg(row->kpo_mass, 0, 'f', 3)
                        .arg(row->dpo_mass, 0, 'f', 3);
        return rows;
    }
    int other = 0;
};

TEST_F(DpoBdoData, TheQuarterOffersTheReceivedCardsWhoseSenderAskedForTheDocument)
{
    const int offered = BdoCard({"2024-02-03 10:00:00", 1.5});
    // An hour before the quarter ends and with the other accepted status, so it checks the date
    // limit and status 7 together.
    const int accepted = BdoCard({"2024-03-31 23:00:00", 0.75, 2, 7});
    const int later = BdoCard({"2024-04-02 08:00:00", 2});
    // Each of these differs from an offered card in one thing.
    BdoCard({"2024-02-04 10:00:00", 1, 0});            // sent, not received
    BdoCard({"2024-02-05 10:00:00", 1, 2, 5});         // not confirmed yet
    BdoCard({"2024-02-06 10:00:00", 1, 2, 4, 0});      // no DPO/DPR asked for
    BdoCard({"2024-02-07 10:00:00", 1, 2, 4, -1, -1}); // deleted
    BdoCard({"2024-02-08 10:00:00", 1}, other);        // another sender
    EXPECT_EQ(BdoOfferIds(0, 0), (std::vector<int>{offered, accepted}));
    EXPECT_EQ(BdoOfferIds(0, 1), std::vector<int>{later});

    // With one document a card, a card on a document leaves the other documents' offers.
    CreateSettings().KpoMassOnDpo = 0;
    TDpoPtr first = Document(S("DPO/1/2024"), {BdoLine(offered, 1)});
    // Version 3 carries masses in Mg, so the 1 on the line is compared with the card's 1.5 without
    // conversion.
    first->document_version = 3;
    Facade().StoreDpo(first);
    EXPECT_EQ(BdoOfferIds(0, 0), std::vector<int>{accepted});
    EXPECT_EQ(BdoOfferIds(first->Id, 0), (std::vector<int>{offered, accepted}));
    // With split cards every card stays, with what the others confirm (Mg, as stored).
    CreateSettings().KpoMassOnDpo = 1;
    const TKpoForDpoDOList all = Facade().OfferedQuarterBdoKpo(contractor, 0, 0);
    ASSERT_EQ(all.size(), 2u);
    // The offer keeps the card's full 1.5 and the confirmed 1 side by side; the remaining 0.5
    // isn't worked out here.
    EXPECT_DOUBLE_EQ(all[0]->confirmed_mass, 1);
    EXPECT_DOUBLE_EQ(all[0]->bdo_kpo->corrected_mass, 1.5);
    EXPECT_EQ(all[0]->bdo_kpo->number.text(), S("KPO/B/%1").arg(offered));
    EXPECT_EQ(all[0]->bdo_kpo->transport_date.date(), QDate(2024, 2, 3));
    ASSERT_NE(all[0]->bdo_kpo->wastecode, nullptr);
    EXPECT_EQ(all[0]->bdo_kpo->wastecode->Id, code->Id);
    // The only document naming the card is the one left out, so nothing remains to sum.
    EXPECT_DOUBLE_EQ(Facade().SumBdoKpoMassOnOtherDpos(offered, first->Id), 0);

    // A second document of that card is refused whole with one document a card.
    CreateSettings().KpoMassOnDpo = 0;
    // The free card comes first again, so the check that no row exists for it shows the refusal
    // covers the whole document.
    TDpoPtr second = Document(S("DPO/2/2024"), {BdoLine(later, 2), BdoLine(offered, 0.5)});
    const QString error = ErrorOf([&] { Facade().StoreDpo(second); });
    EXPECT_TRUE(error.contains(S("KPO/B/%1").arg(offered))) << error.toStdString();
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpo_element" WHERE "bdo_kpo_id"=%1)").arg(later)), 0);
}

TEST_F(DpoBdoData, YearsWithoutDocumentsToIssue)
{
    // In each year there is a local card and a BDO card that no document covers, yet none is
    // listed. The next test shows that in 2017 such a local card would be.
    for (const char *year : {"2014", "2020", "2021"}) {
        UsePeriod(QLatin1String(year));
        Card(S("%1-03-12").arg(QLatin1String(year)), 5);
        BdoCard({"2021-03-12 10:00:00", 5});
        EXPECT_TRUE(ToBeIssued().isEmpty()) << year;
    }
}

TEST_F(DpoBdoData, LocalCardsToIssueCountTheOlderFormsInKilograms)
{
    UsePeriod(S("2017"));
    const int first = Card(S("2017-01-10"), 2);
    const int second = Card(S("2017-02-10"), 1.25);
    Card(S("2017-11-30"), 4);
    TDpoPtr kilograms = Document(S("DPO/1/2017"), {Line(first, 2000), Line(second, 250)});
    // Version 1 holds kilograms, so 2000 and 250 count as 2 and 0.25 Mg.
    kilograms->document_version = 1;
    Facade().StoreDpo(kilograms);
    // One form in Mg: its lines count as they stand.
    TDpoPtr tonnes = Document(S("DPO/2/2017"), {Line(second, 0.5)});
    tonnes->document_version = 3;
    Facade().StoreDpo(tonnes);
    const QString who = QString::number(contractor);
    // First quarter: cards 2 + 1.25 = 3.25, documents 2.25 + 0.5 = 2.75. The November card has
    // quarter number 3 and no document, so its confirmed mass is 0.
    EXPECT_EQ(ToBeIssued(), (QStringList{S("0|%1|2|3.250|2.750").arg(who), S("3|%1|1|4.000|0.000").arg(who)}));
    // With one document a card only the cards no document names count.
    CreateSettings().KpoMassOnDpo = 0;
    // Both cards of the first quarter are named by a document, so the whole quarter goes, even
    // though 0.5 Mg is unconfirmed.
    EXPECT_EQ(ToBeIssued(), QStringList{S("3|%1|1|4.000|0.000").arg(who)});
    // The last 0.5 Mg confirmed: the quarter is covered and leaves the list.
    CreateSettings().KpoMassOnDpo = 1;
    // Confirmed mass rises to 2.25 + 0.5 + 0.5 = 3.25, exactly the mass of the cards.
    tonnes->elements.push_back(Line(second, 0.5));
    tonnes->elements.back()->Id = -1;
    Facade().StoreDpo(tonnes);
    EXPECT_EQ(ToBeIssued(), QStringList{S("3|%1|1|4.000|0.000").arg(who)});
}

TEST_F(DpoBdoData, BdoCardsToIssueGoByTransportDateAndSender)
{
    const int covered = BdoCard({"2024-05-10 10:00:00", 1.2});
    // Late on the last day of June, so it still belongs to quarter number 1; the card transported
    // the next morning starts number 2.
    BdoCard({"2024-06-30 22:00:00", 0.8});
    BdoCard({"2024-07-01 06:00:00", 3});
    BdoCard({"2024-07-02 06:00:00", 3, 2, 5}); // not confirmed yet
    TDpoPtr document = Document(S("DPO/1/2024"), {BdoLine(covered, 0.7)});
    document->document_version = 3;
    Facade().StoreDpo(document);
    const QString who = QString::number(contractor);
    // Split cards: the quarter shows what is left; a deleted document frees its card.
    EXPECT_EQ(ToBeIssued(), (QStringList{S("1|%1|2|2.000|0.700").arg(who), S("2|%1|1|3.000|0.000").arg(who)}));
    CreateSettings().KpoMassOnDpo = 0;
    // With one document per card the partly confirmed 1.2 card leaves entirely, so only the 0.8
    // card is counted and the confirmed mass is 0.
    EXPECT_EQ(ToBeIssued(), (QStringList{S("1|%1|1|0.800|0.000").arg(who), S("2|%1|1|3.000|0.000").arg(who)}));
    Facade().DeleteDpo(document->Id);
    // Deleting the document brings the card back with its full mass and takes the 0.7 away.
    EXPECT_EQ(ToBeIssued(), (QStringList{S("1|%1|2|2.000|0.000").arg(who), S("2|%1|1|3.000|0.000").arg(who)}));
}

} // namespace

TEST_F(DpoData, ALineKeepsTheWholeNumbersOfItsCards)
{
    // Several cards' numbers on one line, longer than a single number.
    QStringList numbers;
    // Ten numbers of 20 characters, one of 21 and ten separators of two make 241 characters.
    for (int i = 0; i < 11; ++i)
        numbers << S("KPO/%1/2024/000123456").arg(i);
    const QString joined = numbers.join(S(", "));
    // These two guard the test data itself: the text must be longer than 200 to mean anything
    // here, and no longer than 255.
    ASSERT_GT(joined.size(), 200);
    ASSERT_LE(joined.size(), 255);
    TDpoElementPtr line = Line(march, 1);
    // Replaces the number Line derived from the card; the line still refers to the March card
    // alone.
    line->kpo_number = joined;
    TDpoPtr document = Document(S("DPO/7/2024"), {line});
    Facade().StoreDpo(document);
    TDpo read;
    read.Id = document->Id;
    Facade().LoadDpo(read);
    ASSERT_EQ(read.elements.size(), 1u);
    // Compares the full text after a store and a load, so a cut at either step would show.
    EXPECT_EQ(read.elements.front()->kpo_number.text(), joined);
}
