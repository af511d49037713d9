/*
 * Checks the money rounding of form items, the sharing of new cards among them, and the storing of
 * a form with its cards and items as one write. The rounding test needs no database; the others
 * build unsaved objects through the fixture's helpers around one card that is really stored. A
 * form is prepared in memory first, by SumFpomItems and ShareNewFpomCards, and the list of cards
 * the latter returns goes to StoreFpom together with the form.
 */
#include "../data/BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "FpomBFUnit.h"
#include "TestText.h"

namespace {

TEST(FpomItems, ValueAndUnitPriceGoToTheEvenGroszOnAnExactHalf)
{
    struct TCase
    {
        double massKg, price, value;
    };
    // 2.5 x 0.01 = 0.025 goes down to 0.02 and 1.5 x 0.01 = 0.015 up to 0.02; 12.5 x 0.37 = 4.625
    // gives 4.62, while 13.5 x 0.37 = 4.995 gives 5.00.
    const TCase values[] = {{2.5, 0.01, 0.02}, {1.5, 0.01, 0.02},   {12.5, 0.37, 4.62},
                            {13.5, 0.37, 5.0}, {100, 1.234, 123.4}, {0, 5, 0}};
    for (const TCase &c : values)
        EXPECT_DOUBLE_EQ(FpomItemValue(c.massKg, c.price), c.value) << c.massKg << " kg at " << c.price;
    struct TPriceCase
    {
        double value, massKg, price;
    };
    // 1.25 / 10 = 0.125 gives 0.12 and 1.35 / 10 = 0.135 gives 0.14; a mass of zero gives a price
    // of 0 instead of a division by zero.
    const TPriceCase prices[] = {{1.25, 10, 0.12}, {1.35, 10, 0.14}, {10, 3, 3.33}, {7, 0, 0}};
    for (const TPriceCase &c : prices)
        EXPECT_DOUBLE_EQ(FpomItemUnitPrice(c.value, c.massKg), c.price) << c.value << " zł for " << c.massKg;
}

// Forms of the sample department in 2024, stored as the form editor does.
class FpomForms : public BasicsTest
{
protected:
    FpomForms()
    {
        Dao().GetWasteCodes(CachedWasteCodeList());
        // The tests need two different codes, so the list must hold at least two.
        code = CachedWasteCodeList().front();
        other = CachedWasteCodeList().back();
        card = Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                        R"("is_ex", "deleted") VALUES ({id}, 'K/{id}', %1, %2, %3, 0, 0))")
                          .arg(DepartmentId)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(code->Id));
    }

    TWasteCodePtr code, other;
    int card = 0;

    // The item points to the stored card by Id alone; a test that wants a new card clears keo and
    // sets NeedsNewCard.
    TKeoElementPtr Item(double massMg, double value, int type = 6)
    {
        auto item = std::make_shared<TKeoElement>();
        item->type = type;
        item->entry_status = 1;
        item->date = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        item->received_mass = massMg;
        item->waste_value = value;
        item->keo = std::make_shared<TKeo>();
        item->keo->Id = card;
        item->WasteCode = code;
        return item;
    }
    TFpomPtr NewForm(const QString &number)
    {
        auto form = std::make_shared<TFpom>();
        form->number = number;
        form->date = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        form->department = Context().CurrentDepartment;
        form->period = Context().CurrentPeriod;
        return form;
    }
    TKeoPtr NewCard(const TWasteCodePtr &wasteCode)
    {
        auto made = std::make_shared<TKeo>();
        made->department = Context().CurrentDepartment;
        made->period = Context().CurrentPeriod;
        made->wastecode = wasteCode;
        made->number = S("N/%1").arg(++madeCards);
        return made;
    }
    // Numbers the cards made within one test; each test gets its own fixture object, so it starts
    // from 0 again.
    int madeCards = 0;
};

TEST_F(FpomForms, NewItemsOfOneCodeShareOneNewCard)
{
    TFpomPtr form = NewForm(S("F/1"));
    form->elements = {Item(0.1, 1), Item(0.2, 2), Item(0.3, 3), Item(0.4, 4), Item(0.5, 5)};
    for (const auto &item : form->elements) {
        item->keo = nullptr;
        item->NeedsNewCard = true;
    }
    form->elements[1]->Deleted = true; // a removed item makes no card
    form->elements[2]->WasteCode = other;
    // Cards come back in the order their codes first appear among the live items: made[0] for
    // items 0, 3 and 4, made[1] for item 2.
    const TKeoList made = ShareNewFpomCards(*form, [this](const TWasteCodePtr &c) { return NewCard(c); });
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(TKeoPtr(form->elements[0]->keo), made[0]);
    EXPECT_EQ(TKeoPtr(form->elements[3]->keo), made[0]);
    EXPECT_EQ(TKeoPtr(form->elements[4]->keo), made[0]);
    EXPECT_EQ(TKeoPtr(form->elements[2]->keo), made[1]);
    // The flag is cleared on the removed item too, though it got no card.
    for (const auto &item : form->elements)
        EXPECT_FALSE(item->NeedsNewCard);
}

TEST_F(FpomForms, AFormAndItsItemsAreOneWriteWithTotalsOfTheLiveItems)
{
    const auto rows = [this] {
        // Packs three counts into one number, so a change in any table shows; the parts stay
        // readable while fewer than 10 cards and 100 items are added.
        return db.Scalar(S(R"(SELECT COUNT(*) FROM "fpom")")) * 1000 +
               db.Scalar(S(R"(SELECT COUNT(*) FROM "keo_element")")) * 10 +
               db.Scalar(S(R"(SELECT COUNT(*) FROM "keo")"));
    };
    const qint64 before = rows();
    TFpomPtr form = NewForm(S("F/2"));
    // The live items give 0.25 + 0.5 = 0.75 and 10.5 + 20.25 = 30.75, sums that a double holds
    // exactly.
    form->elements = {Item(0.25, 10.5), Item(0.5, 20.25, 2), Item(1, 99)};
    form->elements[2]->Deleted = true; // removed before it was ever stored
    form->elements[1]->keo = nullptr;
    form->elements[1]->NeedsNewCard = true;
    form->elements[1]->WasteCode = other;
    SumFpomItems(*form);
    EXPECT_DOUBLE_EQ(form->mass, 0.75);
    EXPECT_DOUBLE_EQ(form->waste_value, 30.75);
    const TKeoList made = ShareNewFpomCards(*form, [this](const TWasteCodePtr &c) { return NewCard(c); });

    db.Execute(S(R"(CREATE EXCEPTION "test_fpom_refused" 'refused')"));
    // Only the second item has type 2, so the first one passes the trigger and the refusal strikes
    // a form that is otherwise storable.
    db.Execute(S(R"(CREATE TRIGGER "test_refuse_fpom_item" FOR "keo_element" BEFORE INSERT AS BEGIN )"
                 R"(IF (NEW."type" = 2) THEN EXCEPTION "test_fpom_refused"; END)"));
    EXPECT_THROW(FpomBFInstance()->StoreFpom(form, made), EAppError);
    EXPECT_EQ(rows(), before) << "no form, card or item left of a refused item";
    // The same objects are stored again below, so a refused write must leave them with the Ids of
    // unsaved records.
    EXPECT_EQ(form->Id, 0);
    EXPECT_EQ(made[0]->Id, 0);

    db.Execute(S(R"(DROP TRIGGER "test_refuse_fpom_item")"));
    FpomBFInstance()->StoreFpom(form, made);
    ASSERT_GT(form->Id, 0);
    // One form, two items and one card: the item removed before storing gets no row.
    EXPECT_EQ(rows(), before + 1000 + 20 + 1);
    EXPECT_EQ(
        db.Scalar(S(R"(SELECT COUNT(*) FROM "fpom" f WHERE f."id"=%1 AND f."mass" = (SELECT SUM(e."received_mass") )"
                    R"(FROM "keo_element" e WHERE e."fpom_id"=f."id" AND e."deleted"=0) AND f."waste_value" = )"
                    R"((SELECT SUM(e."waste_value") FROM "keo_element" e WHERE e."fpom_id"=f."id" AND e."deleted"=0))")
                      .arg(form->Id)),
        1)
        << "the stored totals are the sums of the stored items";
}

} // namespace
