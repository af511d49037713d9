// The product list's synchronisation with the GS weighbridge database of the
// tests: renamed, linked, added on either side, and names no link can trust.
#include "ProductWeighbridgeSync.h"

#include "../data/BasicsFixture.h"
#include "../data/GsFixture.h"

#include "BeansCatalogues.h"
#include "DataUnit.h"
#include "DbConnection.h"
#include "TestFolders.h"
#include "WarehouseBFUnit.h"
#include "WeightDao.h"

namespace {

// Two connections are open on one copied weighbridge file: gs plants rows with plain SQL, while
// weighbridge is the access object handed to the synchronisation. Local products go to the
// database of BasicsTest.
class ProductWeighbridgeSync : public BasicsTest
{
protected:
    ProductWeighbridgeSync()
    {
        AttachWarehouseServices();
        // The copy must exist before either connection opens it. GoogleTest builds the fixture
        // anew for each test, so goods added by one do not show up in the next.
        gsFile = GsDatabase().CopyTo(folder.Path(), QStringLiteral("gs.fdb"));
        gs = ConnectEmbedded(gsFile);
        weighbridge.Target.path = gsFile; // an empty host: the embedded engine
        weighbridge.Connect(30000);
    }
    // Adds a good on the weighbridge side. The commit matters: the synchronisation reads through
    // another connection, which cannot see uncommitted rows.
    void Goods(int id, const QString &name)
    {
        gs->IBTransaction2.StartTransaction();
        gs->IBUpdateQuery.SetSQL(QStringLiteral(R"(INSERT INTO "TABLICA_1" VALUES (%1, '%2', 0))").arg(id).arg(name));
        gs->IBUpdateQuery.ExecSQL();
        gs->IBTransaction2.Commit();
    }
    // Adds a product on the program's side. External id 0 means it is not linked to any
    // weighbridge good yet.
    TProductPtr Local(const QString &name, int externalId = 0)
    {
        auto product = std::make_shared<TProduct>();
        product->name = name;
        product->external_id = externalId;
        product->product_type = 1;
        product->company = Context().CurrentCompany;
        WarehouseBF().StoreProduct(product);
        return product;
    }
    // Name -> external id of the local products.
    QMap<QString, int> LocalGoods()
    {
        // The cached list is reloaded on each call, because the synchronisation changes products
        // behind it. Keys differ by letter case, so "metal" and "METAL" stay two entries.
        QMap<QString, int> goods;
        ReloadCachedList(clkProducts);
        for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
            goods.insert(product->name.text(), product->external_id);
        return goods;
    }
    QStringList GsNames()
    {
        QStringList names;
        for (const TProductPtr &product : weighbridge.ReadProducts())
            names << product->name.text();
        names.sort();
        return names;
    }

    // Members are destroyed in reverse order, so the folder has to be declared first: it then
    // outlives both connections to the file inside it.
    TTestFolder folder;
    QString gsFile;
    std::unique_ptr<TDbConnection> gs;
    TWeightDaoImplGs weighbridge;
};

TEST_F(ProductWeighbridgeSync, RenamesLinksAndAddsOnBothSidesThenFindsNothingMore)
{
    ASSERT_TRUE(weighbridge.IsConnected()) << weighbridge.LastError.toStdString();
    // The copied database already holds good 7, "Gruz betonowy", and good 9 with the long name; id
    // 10 is added next to them.
    Goods(10, QStringLiteral("Szkło"));
    Local(QStringLiteral("Gruz"), 7); // renamed as the weighbridge names it
    Local(QStringLiteral("SZKŁO"));   // linked by its name, letter case aside
    Local(QStringLiteral("Papier"));  // sent and linked back
    // This name has 106 characters, and the product made from it is expected under its first 100.
    const QString longName = QStringLiteral(
        "Zmieszane odpady komunalne - frakcja bardzo długa, dłuższa niż sto znaków nazwy towaru w programie wagowym");

    const TProductSyncCounts first = SynchronizeProductsWithWeighbridge(weighbridge);
    // Each count stands for one good: the long name comes in, Papier goes out, Gruz is renamed
    // through its external id 7, and SZKŁO is linked to good 10.
    EXPECT_EQ(ProductSyncMessage(first),
              QStringLiteral("Dodano 1 towar z bazy wagi. Dodano 1 towar do bazy wagi. Zmieniono nazwę 1 towaru. "
                             "Powiązano 1 towar między bazami. "));
    const QMap<QString, int> goods = LocalGoods();
    EXPECT_EQ(goods.value(QStringLiteral("Gruz betonowy")), 7);
    EXPECT_EQ(goods.value(QStringLiteral("SZKŁO")), 10);
    EXPECT_EQ(goods.value(longName.left(100)), 9);
    int papier = 0;
    for (const TProductPtr &product : weighbridge.ReadProducts())
        if (product->name.text() == QStringLiteral("Papier"))
            papier = product->external_id;
    // Papier was given a new id on the weighbridge side, above the highest one used so far, and
    // the same id must be written back to the local product.
    EXPECT_GT(papier, 10);
    EXPECT_EQ(goods.value(QStringLiteral("Papier")), papier);

    // The good linked by its name takes the weighbridge's spelling next time.
    EXPECT_EQ(ProductSyncMessage(SynchronizeProductsWithWeighbridge(weighbridge)),
              QStringLiteral("Zmieniono nazwę 1 towaru. "));
    EXPECT_EQ(LocalGoods().value(QStringLiteral("Szkło")), 10);
    EXPECT_EQ(ProductSyncMessage(SynchronizeProductsWithWeighbridge(weighbridge)),
              QStringLiteral("Nic nie zsynchronizowano. "));
}

// Two local goods that differ only in letter case, or two weighbridge goods
// so named: no link is made, nothing is sent, and the user is told.
TEST_F(ProductWeighbridgeSync, ANameSharedRegardlessOfCaseIsRefused)
{
    // Metal has two local candidates, while the local "folia" has two candidates on the
    // weighbridge, so both directions of the clash are covered.
    Goods(11, QStringLiteral("Metal"));
    Local(QStringLiteral("metal"));
    Local(QStringLiteral("METAL"));
    Goods(12, QStringLiteral("Folia"));
    Goods(13, QStringLiteral("FOLIA"));
    Local(QStringLiteral("folia"));

    const TProductSyncCounts counts = SynchronizeProductsWithWeighbridge(weighbridge);

    EXPECT_EQ(counts.linked, 0);
    EXPECT_EQ(counts.toWeighbridge, 0);
    // The list names the weighbridge goods, 11, 12 and 13, not the local products they clash with.
    EXPECT_EQ(counts.ambiguous,
              (QStringList{QStringLiteral("Metal"), QStringLiteral("Folia"), QStringLiteral("FOLIA")}));
    const QMap<QString, int> goods = LocalGoods();
    // The default of -1 tells a product that is gone from one that is still there without a link,
    // which has 0.
    for (const char *name : {"metal", "METAL", "folia"})
        EXPECT_EQ(goods.value(QString::fromUtf8(name), -1), 0) << name;
    // The comparison is exact, so a total of 1 means that good 11 is still there and the local
    // "metal" was not sent beside it.
    EXPECT_EQ(GsNames().count(QStringLiteral("Metal")) + GsNames().count(QStringLiteral("metal")), 1);
    EXPECT_TRUE(ProductSyncMessage(counts).endsWith(QStringLiteral(": Metal, Folia, FOLIA.")));
}

// The noun changes with the number: 2 and 4 take "towary", 5 takes "towarów", and so does 12
// although it ends in 2. After "nazwę" even 3 takes "towarów". A count of zero leaves its sentence
// out.
TEST(ProductSyncMessage, CountsInPolish)
{
    const struct
    {
        TProductSyncCounts counts;
        const char *message;
    } cases[] = {
        {{2, 0, 0, 0, {}}, "Dodano 2 towary z bazy wagi. "},
        {{0, 5, 0, 0, {}}, "Dodano 5 towarów do bazy wagi. "},
        {{0, 0, 3, 4, {}}, "Zmieniono nazwę 3 towarów. Powiązano 4 towary między bazami. "},
        {{0, 0, 0, 12, {}}, "Powiązano 12 towarów między bazami. "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProductSyncMessage(c.counts), QString::fromUtf8(c.message));
}

} // namespace
