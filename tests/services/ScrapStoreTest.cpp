// Scrap documents of the sample department in 2024, stored and read as the
// scrap screens do: the document and its items together.
#include "../data/BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ScrapBFUnit.h"
#include "TestText.h"

namespace {

// Two cards with different waste codes let the tests see that an item gets the code of its own
// card. The contractor is needed because a document without one is refused.
class ScrapDocuments : public BasicsTest
{
protected:
    ScrapDocuments()
    {
        // The list must be loaded before its ends are taken. The first and last codes are used so
        // that the two cards differ.
        Dao().GetWasteCodes(CachedWasteCodeList());
        code = CachedWasteCodeList().front();
        other = CachedWasteCodeList().back();
        card = CardOf(code);
        otherCard = CardOf(other);
        contrahent = Insert(
            S(R"(INSERT INTO "contrahent" ("id", "company_id", "code") VALUES ({id}, %1, 'KL'))").arg(CompanyId));
    }

    TWasteCodePtr code, other;
    int card = 0, otherCard = 0, contrahent = 0;

    // Adds a card for the given code in the sample department and the current period, and returns
    // its id.
    int CardOf(const TWasteCodePtr &wasteCode)
    {
        return Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                        R"("is_ex", "deleted") VALUES ({id}, 'K/{id}', %1, %2, %3, 0, 0))")
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(wasteCode->Id));
    }
    template <typename T> std::shared_ptr<T> Ref(int id)
    {
        auto bean = std::make_shared<T>();
        bean->Id = id;
        return bean;
    }
    // The exempt type is 2 unless a test asks for another; 3 is the one the trigger below refuses.
    // The value follows the mass, so 0.25 gives 25.
    TNewKeoElementPtr Item(double mass, int cardId, int exemptType = 2)
    {
        auto item = std::make_shared<TNewKeoElement>();
        item->type = 2;
        item->collected_exempt_type = exemptType;
        item->entry_status = 1;
        item->date = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        item->received_mass = mass;
        item->waste_value = mass * 100;
        item->keo = Ref<TKeo>(cardId);
        return item;
    }
    TScrapPtr NewScrap(const QString &number)
    {
        auto scrap = std::make_shared<TScrap>();
        scrap->number = number;
        scrap->date = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        scrap->contrahent = Ref<TContrahent>(contrahent);
        return scrap;
    }
    // Packs two counts into one number: documents in thousands, items in units. A document with
    // two items adds 1002, so one comparison shows whether either table changed.
    qint64 Rows()
    {
        return db.Scalar(S(R"(SELECT COUNT(*) FROM "fpom")")) * 1000 +
               db.Scalar(S(R"(SELECT COUNT(*) FROM "keo_element")"));
    }
};

TEST_F(ScrapDocuments, ADocumentAndItsItemsAreOneWrite)
{
    const qint64 before = Rows();
    TScrapPtr scrap = NewScrap(S("S/1"));
    // The refused item is second on purpose: by then the document and the first item have been
    // written and have to be taken back.
    scrap->elements = {Item(0.25, card), Item(0.5, otherCard, 3)};
    scrap->mass = 0.75;
    // The exception has to exist before the trigger that raises it. The refusal thus comes from
    // the database in the middle of the write, not from a check made beforehand.
    db.Execute(S(R"(CREATE EXCEPTION "test_scrap_refused" 'refused')"));
    db.Execute(S(R"(CREATE TRIGGER "test_refuse_scrap_item" FOR "keo_element" BEFORE INSERT AS BEGIN )"
                 R"(IF (NEW."collected_exempt_type" = 3) THEN EXCEPTION "test_scrap_refused"; END)"));
    EXPECT_THROW(ScrapBFInstance()->StoreScrap(scrap), EAppError);
    EXPECT_EQ(Rows(), before) << "no document or item left of a refused second item";
    // With the id back at 0 the same bean is inserted as a new document below, instead of being
    // taken for a stored one.
    EXPECT_EQ(scrap->Id, 0);

    db.Execute(S(R"(DROP TRIGGER "test_refuse_scrap_item")"));
    ScrapBFInstance()->StoreScrap(scrap);
    ASSERT_GT(scrap->Id, 0);
    // One document and two items, with nothing left over from the refused attempt.
    EXPECT_EQ(Rows(), before + 1000 + 2);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "fpom_id"=%1 AND "type"=2)").arg(scrap->Id)), 2);

    // Read back: each item has its own card's code, the row its values.
    TScrap read;
    // Loading starts from the id alone, so every value checked below comes from the database and
    // not from the bean that was stored.
    read.Id = scrap->Id;
    ScrapBFInstance()->LoadScrap(read);
    EXPECT_EQ(read.number.text(), S("S/1"));
    EXPECT_DOUBLE_EQ(read.mass, 0.75);
    EXPECT_EQ(IdOf(read.contrahent), contrahent);
    ASSERT_EQ(read.elements.size(), 2u);
    EXPECT_EQ(IdOf(read.elements[0]->WasteCode), code->Id);
    EXPECT_EQ(IdOf(read.elements[1]->WasteCode), other->Id);
    EXPECT_EQ(read.elements[1]->collected_exempt_type, 3);

    // An item flagged removed is deleted by flag with the document's write.
    read.elements[0]->Deleted = true;
    // The copy keeps the document's id and shares its item beans, so this write updates the stored
    // document and sees the flag just set on the first item.
    auto again = std::make_shared<TScrap>(read);
    ScrapBFInstance()->StoreScrap(again);
    EXPECT_EQ(db.Scalar(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "fpom_id"=%1 AND "deleted"=0)").arg(scrap->Id)),
              1);
}

TEST_F(ScrapDocuments, WithoutAContractorNothingIsStored)
{
    const qint64 before = Rows();
    TScrapPtr scrap = NewScrap(S("S/2"));
    scrap->contrahent = nullptr;
    scrap->elements = {Item(0.25, card)};
    // The row count must stay the same whether the refusal comes before the first insert or after
    // it.
    EXPECT_THROW(ScrapBFInstance()->StoreScrap(scrap), EAppError);
    EXPECT_EQ(Rows(), before);
}

TEST_F(ScrapDocuments, TheListHoldsTheLiveDocumentsOfTheDepartmentAndPeriod)
{
    TScrapPtr kept = NewScrap(S("S/3"));
    // A document without items can be stored too; the list needs only its header.
    ScrapBFInstance()->StoreScrap(kept);
    TScrapPtr deleted = NewScrap(S("S/4"));
    ScrapBFInstance()->StoreScrap(deleted);
    // This document differs from the kept one by its deleted flag alone, and the next one belongs
    // to another department in the same period. Each shows one condition of the list.
    db.Execute(S(R"(UPDATE "fpom" SET "deleted"=-1 WHERE "id"=%1)").arg(deleted->Id));
    const int elsewhere = DepartmentRow();
    Insert(S(R"(INSERT INTO "fpom" ("id", "department_id", "period_id", "number", "deleted") VALUES ({id}, %1, %2, )"
             R"('S/5', 0))")
               .arg(elsewhere)
               .arg(Context().CurrentPeriod->Id));
    const TScrapList listed = ScrapBFInstance()->ListScraps();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->Id, kept->Id);
    EXPECT_EQ(listed[0]->number.text(), S("S/3"));
    EXPECT_EQ(IdOf(listed[0]->contrahent), contrahent);
}

} // namespace
