/*
 * Checks how the data access object finds, saves, reads and deletes warehouse document elements,
 * working against real rows of the test database. Tests insert rows through the fixture's SQL
 * helper or save beans through the object, then compare finder results, beans read back and raw
 * column values. Elements hang on the one warehouse row that the fixture inserts before a test
 * body runs. Product, department and warehouse objects come from shared caches, so some tests fill
 * these or install a counting loader before the call under test. In the tables a true flag is
 * stored as -1 and a false one as 0.
 */
#include "BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"

namespace {

// Warehouse document elements of the sample department's warehouse.
class WarehouseDocuments : public BasicsTest
{
protected:
    // The member initialiser inserts the row while the fixture is being constructed, so a test
    // body can already use its id. arg() fills %1 and leaves {id} alone, because that is not a
    // marker it knows.
    int warehouse = Insert(QStringLiteral("INSERT INTO \"warehouse\" (\"id\", \"department_id\", \"name\", "
                                          "\"is_hidden\", \"deleted\") VALUES ({id}, %1, 'Plac', 0, 0)")
                               .arg(DepartmentId));

    // An element of the owner column's record; the owner ids are free numbers
    // (the finders read only this table).
    int Element(const char *ownerColumn, int owner, int origin, int deleted = 0)
    {
        // Chained arg() calls replace the lowest marker still left, so the order of the calls must
        // follow the numbers: column name, warehouse, owner, origin, deleted. The column name is
        // spliced into the text because SQL cannot take an identifier as a bound value.
        return Insert(QStringLiteral("INSERT INTO \"warehouse_document_element\" (\"id\", \"warehouse_id\", \"%1\", "
                                     "\"origin\", \"mass\", \"deleted\") VALUES ({id}, %2, %3, %4, 1, %5)")
                          .arg(QLatin1StringView(ownerColumn))
                          .arg(warehouse)
                          .arg(owner)
                          .arg(origin)
                          .arg(deleted));
    }
};

TEST_F(WarehouseDocuments, ProcessingEntryOwnsAnOutputAndAnInputElement)
{
    const int entry = 910001;
    // Two live rows share the owner and differ by origin, so the second argument of the finder has
    // to tell them apart.
    const int output = Element("keo_element_id", entry, 3);
    const int input = Element("keo_element_id", entry, 4);
    Element("keo_element_id", entry, 2, -1); // deleted

    EXPECT_EQ(Dao().GetWarehouseElementIdsOfKeoElement(entry, 4), input);
    EXPECT_EQ(Dao().GetWarehouseElementIdsOfKeoElement(entry, 3), output);
    // Origin 0 asks for an element of whatever origin. Both live rows qualify and the test does
    // not fix which one wins, so it accepts either.
    const int any = Dao().GetWarehouseElementIdsOfKeoElement(entry, 0);
    EXPECT_TRUE(any == input || any == output) << any;
    // The one row with origin 2 is flagged deleted, so the finder answers 0, just as it does below
    // for an owner that has no rows.
    EXPECT_EQ(Dao().GetWarehouseElementIdsOfKeoElement(entry, 2), 0);
    EXPECT_EQ(Dao().GetWarehouseElementIdsOfKeoElement(910002, 0), 0);
}

TEST_F(WarehouseDocuments, ZseieLineMovedInOwnsTwoElements)
{
    const int line = 910011;
    // The same line owns an element of origin 6 and one of origin 13. The two finders split them:
    // the OtherOrigin one must return the first, the plain one the second.
    const int own = Element("zseie_element_id", line, 6);
    const int movedIn = Element("zseie_element_id", line, 13);
    EXPECT_EQ(Dao().GetWarehouseElementIdsOfZseieElementOtherOrigin(line), own);
    EXPECT_EQ(Dao().GetWarehouseElementIdsOfZseieElement(line), movedIn);

    const int onlyOwn = 910012;
    // With just an origin 8 element the plain finder returns 0. It does not fall back to the
    // line's own element, so a caller can take 0 to mean that nothing was moved in.
    Element("zseie_element_id", onlyOwn, 8);
    EXPECT_EQ(Dao().GetWarehouseElementIdsOfZseieElement(onlyOwn), 0);
}

TEST_F(WarehouseDocuments, EachOwnerFindsItsLiveElement)
{
    // Pairs an owner column with the finder that must read it. The finders listed share the
    // signature int(int), which lets one member pointer type hold them.
    struct TCase
    {
        const char *column;
        int (TDataDao::*find)(int);
    };
    const TCase cases[] = {
        {"kpo_id", &TDataDao::GetWarehouseElementIdsOfKpo},
        {"kpo_element_id", &TDataDao::GetWarehouseElementIdsOfKpoElement},
        {"communal_element_id", &TDataDao::GetWarehouseElementIdsOfCommunalElement},
        {"kep_managed_id", &TDataDao::GetWarehouseElementIdsOfKepManaged},
        {"kezseie_managed_id", &TDataDao::GetWarehouseElementIdsOfKezseieManaged},
        {"kezseie_collected_id", &TDataDao::GetWarehouseElementIdsOfKezseieCollected},
    };
    // Two numbers are used up per case: the first takes 920001 for the live owner and 920002 for
    // the deleted one, the sixth 920011 and 920012. No owner number is shared between cases.
    int owner = 920000;
    for (const TCase &c : cases) {
        const int live = ++owner, gone = ++owner;
        const int element = Element(c.column, live, 5);
        Element(c.column, gone, 5, -1);
        // Another owner column holding the same number is not this owner.
        Element("car_id", live, 31);
        // The parentheses around the member pointer expression are required, because a call binds
        // tighter than the .* operator.
        EXPECT_EQ((Dao().*c.find)(live), element) << c.column;
        EXPECT_EQ((Dao().*c.find)(gone), 0) << c.column;
    }
}

TEST_F(WarehouseDocuments, PickListsLeaveHiddenWarehousesOut)
{
    // Hidden but not deleted, while the next row is deleted but not hidden. Each is wrong in one
    // respect, so dropping either condition from the query would let one of them into the list.
    Insert(QStringLiteral("INSERT INTO \"warehouse\" (\"id\", \"department_id\", \"name\", \"is_hidden\", "
                          "\"deleted\") VALUES ({id}, %1, 'Ukryty', -1, 0)")
               .arg(DepartmentId));
    Insert(QStringLiteral("INSERT INTO \"warehouse\" (\"id\", \"department_id\", \"name\", \"is_hidden\", "
                          "\"deleted\") VALUES ({id}, %1, 'Usunięty', 0, -1)")
               .arg(DepartmentId));
    const TWarehouseList list = Dao().GetDepartmentWarehouses(Context().CurrentDepartment);
    // A fatal check, because the lines after it index list[0], which must not happen on an empty
    // list.
    ASSERT_EQ(IdsOf(list), std::vector<int>{warehouse});
    EXPECT_EQ(list[0]->name, QStringLiteral("Plac"));
    EXPECT_EQ(list[0]->department, Context().CurrentDepartment);
}

TEST_F(WarehouseDocuments, ProductsAreFoundInTheCataloguesFirst)
{
    auto code = std::make_shared<TWasteCode>();
    code->Id = 1;
    code->product = std::make_shared<TProduct>();
    code->product->Id = 930001;
    // The product is hidden on purpose: a lookup by id must still return it, unlike the warehouse
    // pick list, which drops hidden rows.
    code->product->is_hidden = true;
    CachedWasteCodeList().push_back(code);
    auto article = std::make_shared<TProduct>();
    article->Id = 930002;
    article->external_id = 15;
    // The loader stands in for the products query and counts its calls, which shows whether a
    // lookup was answered from memory. The lambda holds its own reference to the article.
    TTestLoader<TProduct> products(clkProducts, [article] { return TProductList{article}; });

    // Found through the cached waste code, so the products list is not loaded and the count stays
    // 0.
    EXPECT_EQ(Dao().LookupProduct(930001), code->product);
    EXPECT_EQ(products.Calls(), 0);
    // The catalogue does not have this id, so the products list is loaded once. The lookup by
    // external id 15 is then answered from the same list, still at one call.
    EXPECT_EQ(Dao().LookupProduct(930002), article);
    EXPECT_EQ(products.Calls(), 1);
    EXPECT_EQ(Dao().LookupProductByExternalId(15), article);
    EXPECT_EQ(products.Calls(), 1);
    // An external id absent from the cached list causes one more load before null is returned, so
    // the count goes from 1 to 2.
    EXPECT_EQ(Dao().LookupProductByExternalId(16), nullptr);
    EXPECT_EQ(products.Calls(), 2);
}

// A product of the company, cached as the products list caches it.
static TProductPtr CachedArticle(int id)
{
    auto product = std::make_shared<TProduct>();
    product->Id = id;
    // Goes straight into the cached list, so an element read back later can resolve its product id
    // to this very object.
    CachedList<TProduct>(clkProducts).push_back(product);
    return product;
}

TEST_F(WarehouseDocuments, SavingTwiceInsertsThenUpdatesTheSameRow)
{
    const int product = Insert(QStringLiteral("INSERT INTO \"product\" (\"id\", \"company_id\", \"name\", "
                                              "\"is_hidden\", \"deleted\") VALUES ({id}, %1, 'Złom', 0, 0)")
                                   .arg(CompanyId));
    auto element = std::make_shared<TWarehouseDocumentElement>();
    element->product = CachedArticle(product);
    // A bean with nothing but its id is enough for the save, which needs the warehouse as a
    // reference.
    element->warehouse = std::make_shared<TWarehouse>();
    element->warehouse->Id = warehouse;
    element->origin = 2;
    element->mass = 1.5;
    element->date = QDate(2024, 5, 10);
    element->keo_element_id = 940001;
    Dao().SaveWarehouseDocumentElement(element);
    // The first save writes the new row's id back into the bean. That id makes the second save an
    // update, so the count below stays at 1 and the id does not change.
    const int id = element->Id;
    ASSERT_GT(id, 0);
    element->mass = 2.5;
    Dao().SaveWarehouseDocumentElement(element);
    EXPECT_EQ(element->Id, id);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"warehouse_document_element\" WHERE "
                                       "\"keo_element_id\" = 940001")),
              1);

    // Reading into a fresh bean that has only its id proves that the values come from the row and
    // not from the object saved above.
    auto read = std::make_shared<TWarehouseDocumentElement>();
    read->Id = id;
    Dao().GetWarehouseDocumentElement(*read);
    EXPECT_DOUBLE_EQ(read->mass, 2.5);
    EXPECT_EQ(read->origin, 2);
    EXPECT_EQ(read->date, QDate(2024, 5, 10));
    // The row stores a product id, and the read turns it back into the object put in the cache
    // earlier.
    EXPECT_EQ(read->product, element->product);
    EXPECT_EQ(Dao().GetWarehouseElementIdsOfKeoElement(940001, 0), id);

    // Flagged deleted: the row stays, marked, and the owner finds none.
    element->Deleted = true;
    Dao().SaveWarehouseDocumentElement(element);
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"warehouse_document_element\" WHERE \"id\" = %1").arg(id)),
        -1);
    EXPECT_EQ(Dao().GetWarehouseElementIdsOfKeoElement(940001, 0), 0);
}

TEST_F(WarehouseDocuments, ElementWithoutWarehouseOrProductIsRefused)
{
    auto element = std::make_shared<TWarehouseDocumentElement>();
    // The product is supplied and the warehouse left out, so the save is tried with the warehouse
    // missing.
    element->product = CachedArticle(930010);
    EXPECT_FALSE(ErrorOf([&] { Dao().SaveWarehouseDocumentElement(element); }).isEmpty());
    // After the refusal the bean must still count as new; with an id set, a later save would try
    // to update a row that does not exist.
    EXPECT_EQ(element->Id, 0);
    EXPECT_FALSE(ErrorOf([&] { Dao().MarkHasWarehouseDocumentElement(*element); }).isEmpty());
}

// Moved in from another department: the element keeps that department's
// warehouse; any other movement never shows a warehouse that is not cached.
TEST_F(WarehouseDocuments, MoveInKeepsAnotherDepartmentsWarehouse)
{
    const int otherDepartment = DepartmentRow();
    auto other = std::make_shared<TDepartment>();
    other->Id = otherDepartment;
    // The department has to be in the cached company list, since the warehouse read below is
    // expected to point at this same object.
    CachedCompanyDepartments().push_back(other);
    const int theirs = Insert(QStringLiteral("INSERT INTO \"warehouse\" (\"id\", \"department_id\", \"name\", "
                                             "\"is_hidden\", \"deleted\") VALUES ({id}, %1, 'Obcy', 0, 0)")
                                  .arg(otherDepartment));
    // An empty list of own warehouses means that no element can get its warehouse from the cache,
    // so whatever is shown must have been fetched separately.
    TTestLoader<TWarehouse> ours(clkWarehouses, [] { return TWarehouseList{}; });
    // Inserts an element of the other department's warehouse with the given origin and reads it
    // back, so the two calls below differ in origin alone.
    const auto read = [&](int origin) {
        auto element = std::make_shared<TWarehouseDocumentElement>();
        element->Id = Insert(QStringLiteral("INSERT INTO \"warehouse_document_element\" (\"id\", \"warehouse_id\", "
                                            "\"origin\", \"deleted\") VALUES ({id}, %1, %2, 0)")
                                 .arg(theirs)
                                 .arg(origin));
        Dao().GetWarehouseDocumentElement(*element);
        return element;
    };
    // Origin 12 is the moved-in case and brings the foreign warehouse with its name and
    // department. Origin 2 at the end points at the same warehouse row and must yield null.
    const auto movedIn = read(12);
    ASSERT_TRUE(movedIn->warehouse);
    EXPECT_EQ(movedIn->warehouse->Id, theirs);
    EXPECT_EQ(movedIn->warehouse->name, QStringLiteral("Obcy"));
    EXPECT_EQ(movedIn->warehouse->department, other);
    EXPECT_EQ(read(2)->warehouse, nullptr);
}

TEST_F(WarehouseDocuments, RemovingABatchRemovesAllItsProducts)
{
    const int batch = 950001;
    // Two origins under one batch show that the removal goes by batch and not by origin. The
    // element of batch 950002 shares origin 9 with the first and must stay live.
    Element("part_nr_id", batch, 9);
    Element("part_nr_id", batch, 28);
    const int otherBatch = Element("part_nr_id", 950002, 9);
    Dao().DeleteWarehouseElementsOfPartNr(batch);
    // Counts rows flagged -1 rather than missing rows, because the removal keeps them in the
    // table.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"warehouse_document_element\" WHERE \"part_nr_id\" = "
                                       "%1 AND \"deleted\" = -1")
                            .arg(batch)),
              2);
    EXPECT_EQ(
        db.Scalar(
            QStringLiteral("SELECT \"deleted\" FROM \"warehouse_document_element\" WHERE \"id\" = %1").arg(otherBatch)),
        0);
}

} // namespace
