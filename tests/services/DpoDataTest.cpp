#include "../data/BasicsFixture.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "DpoBFUnit.h"
#include "TestText.h"

namespace {

// DPO/DPR documents of the sample department in 2024 and the transfer cards
// they confirm: received cards of one contractor in March and April.
class DpoData : public BasicsTest
{
protected:
    DpoData()
    {
        Dao().GetWasteCodes(CachedWasteCodeList());
        code = CachedWasteCodeList().back();
        contractor = int(db.Scalar(S(R"(SELECT MIN("id") FROM "contrahent" WHERE "deleted"=0)")));
        march = Card(S("2024-03-12"), 5);
        april = Card(S("2024-04-01"), 2);
        CreateSettings().KpoMassOnDpo = 1;
    }
    ~DpoData() override { CreateSettings(); }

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
    TDpoPtr Document(const QString &number, std::initializer_list<TDpoElementPtr> lines)
    {
        auto document = std::make_shared<TDpo>();
        document->dpo_number = number;
        document->contrahent = std::make_shared<TContrahent>();
        document->contrahent->Id = contractor;
        document->quarter = 0;
        document->date = QDate(2024, 4, 10);
        document->elements = lines;
        return document;
    }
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
    document->summary[0] = 1.5;   // "v_11"
    document->summary[80] = 7;    // "v_99"
    document->summary[12] = 3.25; // row 2, column 4: "v_24"
    Facade().StoreDpo(document);
    ASSERT_GT(document->Id, 0);
    EXPECT_EQ(db.ScalarText(S(R"(SELECT "department_id" || '|' || "period_id" || '|' || "dpo_number" FROM "dpo" )"
                              R"(WHERE "id"=%1)")
                                .arg(document->Id)),
              S("%1|%2|DPO/1/2024").arg(DepartmentId).arg(Context().CurrentPeriod->Id));
    EXPECT_EQ(db.ScalarText(S(R"(SELECT CAST("v_11" AS NUMERIC(9,2)) || '|' || CAST("v_24" AS NUMERIC(9,2)) || '|' )"
                              R"(|| CAST("v_99" AS NUMERIC(9,2)) FROM "dpo_summary" WHERE "dpo_id"=%1)")
                                .arg(document->Id)),
              S("1.50|3.25|7.00"));

    // Read back whole; then one line removed, the other changed, a third added.
    auto read = std::make_shared<TDpo>();
    read->Id = document->Id;
    Facade().LoadDpo(*read);
    ASSERT_EQ(read->elements.size(), 2u);
    EXPECT_DOUBLE_EQ(read->summary[12], 3.25);
    EXPECT_EQ(read->elements[0]->kpo_number.text(), S("KPO/%1").arg(march));
    const int removed = read->elements[1]->Id;
    read->elements[1]->Deleted = true;
    read->elements[0]->received_mass = 1800;
    read->elements.push_back(Line(april, 400));
    read->elements.back()->Id = -1;
    read->summary[0] = 9;
    read->dpo_type = 1; // fixed once stored
    Facade().StoreDpo(read);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpo_element" WHERE "id"=%1)").arg(removed)), 0);
    EXPECT_EQ(db.ScalarText(S(R"(SELECT LIST(CAST("received_mass" AS INTEGER), ' ') FROM (SELECT * FROM )"
                              R"("dpo_element" WHERE "dpo_id"=%1 ORDER BY "id"))")
                                .arg(document->Id)),
              S("1800 400"));
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpo_summary" WHERE "dpo_id"=%1)").arg(document->Id)), 1);
    EXPECT_EQ(db.Scalar(S(R"(SELECT CAST("v_11" AS INTEGER) FROM "dpo_summary" WHERE "dpo_id"=%1)").arg(document->Id)),
              9);
    EXPECT_EQ(db.Scalar(S(R"(SELECT "dpo_type" FROM "dpo" WHERE "id"=%1)").arg(document->Id)), 0);
    EXPECT_EQ(read->elements.size(), 2u);

    Facade().DeleteDpo(document->Id);
    EXPECT_TRUE(Facade().ListDpos(*Context().CurrentDepartment, *Context().CurrentPeriod).empty());
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "dpo_element" WHERE "dpo_id"=%1)").arg(document->Id)), 2);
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
    EXPECT_DOUBLE_EQ(Facade().SumKpoMassOnOtherDpos(march, 0), 5700);
    second->elements[1]->Deleted = true;
    Facade().StoreDpo(second);
    EXPECT_DOUBLE_EQ(Facade().SumKpoMassOnOtherDpos(march, first->Id), 3000);
    Facade().DeleteDpo(second->Id);
    EXPECT_DOUBLE_EQ(Facade().SumKpoMassOnOtherDpos(march, 0), 2000);

    // All cards with what the others confirm when a card may be split.
    const TKpoForDpoDOList offered = Facade().OfferedQuarterKpo(contractor, 0, 0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]->Id, march);
    EXPECT_TRUE(offered[0]->available);
    EXPECT_DOUBLE_EQ(offered[0]->confirmed_mass, 2000);
    CreateSettings().KpoMassOnDpo = 0;
    EXPECT_TRUE(Facade().OfferedQuarterKpo(contractor, 0, 0).empty());
}

TEST_F(DpoData, WithOneDocumentPerCardASecondDocumentOfTheCardIsRefusedWhole)
{
    CreateSettings().KpoMassOnDpo = 0;
    Facade().StoreDpo(Document(S("DPO/1/2024"), {Line(march, 2000)}));
    const qint64 documents = db.Scalar(S(R"(SELECT COUNT(*) FROM "dpo")"));
    TDpoPtr second = Document(S("DPO/2/2024"), {Line(april, 500), Line(march, 3000)});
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
    second->Id = 0;
    Facade().StoreDpo(second);
    EXPECT_GT(second->Id, 0);
}

} // namespace

TEST_F(DpoData, ALineKeepsTheWholeNumbersOfItsCards)
{
    // Several cards' numbers on one line, longer than a single number.
    QStringList numbers;
    for (int i = 0; i < 11; ++i)
        numbers << S("KPO/%1/2024/000123456").arg(i);
    const QString joined = numbers.join(S(", "));
    ASSERT_GT(joined.size(), 200);
    ASSERT_LE(joined.size(), 255);
    TDpoElementPtr line = Line(march, 1);
    line->kpo_number = joined;
    TDpoPtr document = Document(S("DPO/7/2024"), {line});
    Facade().StoreDpo(document);
    TDpo read;
    read.Id = document->Id;
    Facade().LoadDpo(read);
    ASSERT_EQ(read.elements.size(), 1u);
    EXPECT_EQ(read.elements.front()->kpo_number.text(), joined);
}
