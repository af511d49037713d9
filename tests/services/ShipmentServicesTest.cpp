// A shipment's save books its lines on the register cards of the department
// and period: the entry kind, masses and date of an export or an import, and
// one new card for the lines of a code that has none.
#include "../data/BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataServicesUnit.h"
#include "KeoServicesUnit.h"
#include "MainServicesUnit.h"
#include "TestText.h"
#include "WasteMovingBFUnit.h"

namespace {

class ShipmentServices : public BasicsTest
{
protected:
    ShipmentServices()
    {
        AttachDataServices(Dao());
        InstallKeoServices();
        MainServices().DBIsConnected = [] { return true; };
        CachedPeriodList().push_back(Context().CurrentPeriod);
        for (const char *code : {"16 01 04*", "17 04 05"}) {
            auto bean = std::make_shared<TWasteCode>();
            bean->Id = int(
                db.Scalar(S(R"(SELECT MIN("id") FROM "wastecode" WHERE "code"='%1')").arg(QLatin1StringView(code))));
            bean->code = QLatin1StringView(code);
            bean->level = 3;
            CachedWasteCodeList().push_back(bean);
            codes.push_back(bean);
        }
        // The card of the second code is there already.
        card = std::make_shared<TKeo>();
        card->Id = Insert(S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                            R"("communal", "is_ex", "deleted") VALUES ({id}, 'K/1', %1, %2, %3, 0, 0, 0))")
                              .arg(DepartmentId)
                              .arg(Context().CurrentPeriod->Id)
                              .arg(codes[1]->Id));
        card->wastecode = codes[1];
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        CachedList<TKeo>(clkKeoCards).push_back(card);
        warehouse = std::make_shared<TWarehouse>();
        warehouse->Id = Insert(S(R"(INSERT INTO "warehouse" ("id", "department_id", "name", "is_hidden", )"
                                 R"("deleted") VALUES ({id}, %1, 'Plac', 0, 0))")
                                   .arg(DepartmentId));
        product = std::make_shared<TProduct>();
        product->Id =
            Insert(S(R"(INSERT INTO "product" ("id", "name", "company_id", "deleted") VALUES ({id}, 'Złom', %1, 0))")
                       .arg(CompanyId));
    }
    ~ShipmentServices() override
    {
        ResetMainServices();
        UninstallKeoServices();
    }

    // A line as the element editor confirms it: its entry of kind 18 on the
    // card, or waiting for a new one.
    TWasteMovingElementPtr Line(const TWasteCodePtr &code, double mass, const TKeoPtr &on)
    {
        auto entry = std::make_shared<TKeoElement>();
        entry->type = 18;
        entry->keo = on;
        entry->NeedsNewCard = !on;
        entry->given_mass = mass;
        auto line = std::make_shared<TWasteMovingElement>();
        line->Id = -int(lines.size()) - 1;
        line->wastecode = code;
        line->mass = mass;
        line->volume = mass * 2;
        line->keo_element = entry;
        lines.push_back(line);
        return line;
    }
    TWasteMovingPtr Shipment(int movementType)
    {
        auto moving = std::make_shared<TWasteMoving>();
        moving->department = Context().CurrentDepartment;
        moving->period = Context().CurrentPeriod;
        moving->element_type = movementType;
        // One number names one shipment.
        moving->number = S("Z/1/%1").arg(++m_shipments);
        moving->date = QDate(2024, 9, 16);
        return moving;
    }
    QString Entry(const TWasteMovingElement &line)
    {
        return db.ScalarText(
            S(R"(SELECT "keo_id" || '|' || "type" || '|' || "purpose" || '|' || CAST("given_mass" AS NUMERIC(9, 1)) )"
              R"(|| '|' || CAST("received_mass" AS NUMERIC(9, 1)) || '|' || CAST("date" AS DATE) || '|' || "deleted" )"
              R"(FROM "keo_element" WHERE "id"=%1)")
                .arg(line.keo_element->Id));
    }

    TWasteCodeList codes;
    TKeoPtr card;
    TWarehousePtr warehouse;
    TProductPtr product;
    TWasteMovingElementList lines;
    TTestLoader<TWarehouse> warehouses{clkWarehouses, [this] { return TWarehouseList{warehouse}; }};
    TTestLoader<TProduct> products{clkProducts, [this] { return TProductList{product}; }};
    int m_shipments = 0;
};

TEST_F(ShipmentServices, LinesOfACodeWithoutACardShareOneNewCardAndTakeTheKindOfTheMovement)
{
    struct TCase
    {
        int movementType;
        const char *entry; // type|purpose|given|received of the entries
        int origin;        // of the warehouse line
    };
    for (const TCase &c : {TCase{0, "18|255|%1|0.0", 14}, TCase{1, "21|1|0.0|%1", 49}}) {
        SCOPED_TRACE(c.movementType);
        lines.clear();
        auto moving = Shipment(c.movementType);
        auto first = Line(codes[0], 1.5, nullptr);
        auto other = Line(codes[1], 0.5, card);
        auto second = Line(codes[0], 2, nullptr);
        auto removed = Line(codes[0], 7, nullptr);
        removed->Deleted = true;
        // The warehouse line the element editor made (of an export).
        second->keo_element->warehouse_element = std::make_shared<TWarehouseDocumentElement>();
        second->keo_element->warehouse_element->origin = 14;
        second->keo_element->warehouse_element->warehouse = warehouse;
        second->keo_element->warehouse_element->product = product;
        second->keo_element->warehouse_element->mass = 2;
        moving->elements = {first, other, second, removed};
        const std::size_t cards = CachedList<TKeo>(clkKeoCards).size();

        WasteMovingBF().StoreWasteMoving(moving);

        // One new card of the code, in the cached list, numbered and stored.
        ASSERT_EQ(CachedList<TKeo>(clkKeoCards).size(), cards + 1);
        const TKeoPtr made = CachedList<TKeo>(clkKeoCards).back();
        ASSERT_GT(made->Id, 0);
        EXPECT_EQ(made->wastecode, codes[0]);
        EXPECT_FALSE(made->number.text().isEmpty());
        EXPECT_EQ(db.ScalarText(S(R"(SELECT "department_id" || '|' || "period_id" || '|' || "wastecode_id" FROM )"
                                  R"("keo" WHERE "id"=%1)")
                                    .arg(made->Id)),
                  S("%1|%2|%3").arg(DepartmentId).arg(Context().CurrentPeriod->Id).arg(codes[0]->Id));
        const QString kind = QString::fromLatin1(c.entry);
        EXPECT_EQ(Entry(*first), S("%1|").arg(made->Id) + kind.arg(S("1.5")) + S("|2024-09-16|0"));
        EXPECT_EQ(Entry(*second), S("%1|").arg(made->Id) + kind.arg(S("2.0")) + S("|2024-09-16|0"));
        EXPECT_EQ(Entry(*other), S("%1|").arg(card->Id) + kind.arg(S("0.5")) + S("|2024-09-16|0"));
        EXPECT_FALSE(first->keo_element->NeedsNewCard);
        EXPECT_EQ(db.ScalarText(S(R"(SELECT "origin" || '|' || "keo_element_id" || '|' || "date" FROM )"
                                  R"("warehouse_document_element" WHERE "id"=%1)")
                                    .arg(second->keo_element->warehouse_element->Id)),
                  S("%1|%2|2024-09-16").arg(c.origin).arg(second->keo_element->Id));
        // The removed line never was: it counts in no sum and has no entry.
        EXPECT_DOUBLE_EQ(moving->mass, 4);
        EXPECT_DOUBLE_EQ(moving->volume, 8);
        EXPECT_LE(removed->keo_element->Id, 0);
        EXPECT_EQ(db.ScalarText(
                      S(R"(SELECT CAST("mass" AS NUMERIC(9, 1)) FROM "waste_moving" WHERE "id"=%1)").arg(moving->Id)),
                  S("4.0"));
    }
}

// The new card of a line is stored in the shipment's write: a save that
// fails leaves no card, and the lines wait for one at the next save.
TEST_F(ShipmentServices, AFailedSaveLeavesNoNewCard)
{
    const auto cardsOfCode = [&] {
        return db.Scalar(S(R"(SELECT COUNT(*) FROM "keo" WHERE "wastecode_id"=%1 AND "deleted"=0)").arg(codes[0]->Id));
    };
    auto moving = Shipment(0);
    // A character the database's code page cannot hold.
    moving->number = S("Z/☃");
    auto first = Line(codes[0], 1.5, nullptr);
    auto second = Line(codes[0], 2, nullptr);
    moving->elements = {first, second};
    const std::size_t cached = CachedList<TKeo>(clkKeoCards).size();

    EXPECT_FALSE(ErrorOf([&] { WasteMovingBF().StoreWasteMoving(moving); }).isEmpty());
    EXPECT_EQ(cardsOfCode(), 0);
    EXPECT_EQ(CachedList<TKeo>(clkKeoCards).size(), cached);
    for (const auto &line : {first, second}) {
        EXPECT_TRUE(line->keo_element->NeedsNewCard);
        EXPECT_FALSE(line->keo_element->keo);
    }

    moving->number = S("Z/2");
    WasteMovingBF().StoreWasteMoving(moving);
    EXPECT_EQ(cardsOfCode(), 1);
    EXPECT_EQ(CachedList<TKeo>(clkKeoCards).size(), cached + 1);
    EXPECT_EQ(Entry(*second), S("%1|18|255|2.0|0.0|2024-09-16|0").arg(CachedList<TKeo>(clkKeoCards).back()->Id));
}

} // namespace
