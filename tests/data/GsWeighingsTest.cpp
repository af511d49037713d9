// The weighings of a GS weighbridge database: a database of its own beside
// the program's with the GS program's tables, read as the synchronisation
// reads them.
#include "GsWeighings.h"

#include "GsFixture.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "DbConnection.h"
#include "TestDatabase.h"
#include "TestDb.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class GsWeighings : public ::testing::Test
{
protected:
    GsWeighings() { gs = ConnectEmbedded(GsDatabase().CopyTo(folder.Path(), QStringLiteral("gs.fdb"))); }
    // A weighing of the customer and the goods: kind 1 entry only, 2 entry and exit, 3 single.
    void Weighing(int id, int kind, const char *in, const char *out, double kilograms, int deleted = 0)
    {
        TFbQuery &q = gs->IBUpdateQuery;
        gs->IBTransaction2.StartTransaction();
        q.SetSQL(
            QStringLiteral(R"(INSERT INTO "WAZENIA" VALUES (%1, %2, '%3', %4, %5, 'LU 12345', 70, 30, %6))")
                .arg(id)
                .arg(kilograms)
                .arg(QLatin1String(in), *out ? QStringLiteral("'%1'").arg(QLatin1String(out)) : QStringLiteral("NULL"))
                .arg(kind)
                .arg(deleted));
        q.ExecSQL();
        gs->IBTransaction2.Commit();
    }
    QList<int> Read(int maxId, const QList<int> &unfinished)
    {
        weights = ReadGsWeighings(gs->IBQueryL1, maxId, unfinished);
        QList<int> ids;
        for (const TWeightPtr &weight : weights)
            ids << weight->weight_id * (weight->unfinished ? -1 : 1);
        return ids;
    }

    TTestFolder folder;
    std::unique_ptr<TDbConnection> gs;
    TWeightList weights;
};

TEST_F(GsWeighings, NewWeighingsAndTheOpenOnesFinishedSinceByExitTime)
{
    Weighing(1, 2, "2026-03-02 07:00:00", "2026-03-02 09:30:00", 12340);
    // a single weighing leaves at its entry time
    Weighing(2, 3, "2026-03-02 08:00:00", "", 5000);
    // still open: its id and the flag alone
    Weighing(3, 1, "2026-03-02 08:30:00", "", 0);
    Weighing(4, 2, "2026-03-01 10:00:00", "2026-03-01 11:00:00", 1000, 1);

    // an open one stands at its entry time
    EXPECT_EQ(Read(0, {}), (QList<int>{2, -3, 1}));
    const TWeight &first = *weights[2];
    EXPECT_DOUBLE_EQ(first.mass, 12.34);
    EXPECT_EQ(first.date, QDateTime(QDate(2026, 3, 2), QTime(7, 0)));
    EXPECT_EQ(first.date_out, QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    EXPECT_EQ(first.car_number.text(), QStringLiteral("LU 12345"));
    EXPECT_EQ(first.external_product_id, 7);
    ASSERT_NE(first.external_contrahent, nullptr);
    EXPECT_EQ(first.external_contrahent->Id, 3);
    // texts cut to the fields; the postal code and city in one column
    EXPECT_EQ(first.external_contrahent->short_name.text(), QStringLiteral("KOD-KLIENTA-DLUZSZY-"));
    EXPECT_EQ(first.external_contrahent->longname.text(), QStringLiteral("Przedsiębiorstwo Komunalne \"Czysto\""));
    EXPECT_EQ(first.external_contrahent->city.text(), QStringLiteral("21-040 Świdnik"));
    EXPECT_EQ(first.external_contrahent->postal_code.text(), QString());
    EXPECT_EQ(first.external_contrahent->nip.text(), QStringLiteral("712-000-00-00"));
    EXPECT_EQ(weights[0]->date_out, QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
    EXPECT_TRUE(weights[1]->unfinished);
    EXPECT_FALSE(weights[1]->date.isValid());
    EXPECT_EQ(weights[1]->external_contrahent->Id, 0);

    // the open one finished: read again by its id, the ones below the maximum not
    TFbQuery &q = gs->IBUpdateQuery;
    gs->IBTransaction2.StartTransaction();
    q.SetSQL(QStringLiteral(R"(UPDATE "WAZENIA" SET "RODZ_WAZENIA" = 2, "DATA_WYJAZD" = '2026-03-02 12:00:00',
                              "NETTO" = 2500 WHERE "ID" = 3)"));
    q.ExecSQL();
    gs->IBTransaction2.Commit();
    Weighing(5, 1, "2026-03-02 12:30:00", "", 0);
    EXPECT_EQ(Read(3, {3}), (QList<int>{3, -5}));
    EXPECT_DOUBLE_EQ(weights[0]->mass, 2.5);
    EXPECT_EQ(Read(5, {}), QList<int>{});
}

// Thousands of open ids go in statements of a bounded number of parameters.
TEST_F(GsWeighings, TwoThousandOpenIdsAreReadInChunks)
{
    Weighing(1500, 2, "2026-03-02 07:00:00", "2026-03-02 09:00:00", 1000);
    Weighing(2000, 3, "2026-03-02 08:00:00", "", 2000);
    QList<int> open;
    for (int id = 1; id <= 2000; ++id)
        open << id;
    EXPECT_EQ(Read(2000, open), (QList<int>{2000, 1500}));
}

TEST_F(GsWeighings, DeletedAndFinishedIdsAndTheGoods)
{
    Weighing(1, 2, "2026-03-02 07:00:00", "2026-03-02 09:30:00", 1000);
    Weighing(2, 3, "2026-03-02 08:00:00", "", 1000);
    Weighing(3, 1, "2026-03-02 08:30:00", "", 0);
    Weighing(4, 2, "2026-03-01 10:00:00", "2026-03-01 11:00:00", 1000, 1);
    QList<int> finished = ReadGsFinishedWeighingIds(gs->IBQueryL1);
    std::sort(finished.begin(), finished.end());
    EXPECT_EQ(finished, (QList<int>{1, 2}));
    EXPECT_EQ(ReadGsDeletedWeighingIds(gs->IBQueryL1), QList<int>{4});

    QStringList goods;
    for (const TProductPtr &product : ReadGsProducts(gs->IBQueryL1)) {
        EXPECT_EQ(product->product_type, 1);
        goods << QStringLiteral("%1 %2").arg(product->external_id).arg(product->name.text());
    }
    goods.sort();
    ASSERT_EQ(goods.size(), 2);
    EXPECT_EQ(goods[0], QStringLiteral("7 Gruz betonowy"));
    EXPECT_EQ(goods[1].size(), 2 + 100) << goods[1].toStdString();
}

TProductPtr Product(const QString &name, int externalId = 0)
{
    auto product = std::make_shared<TProduct>();
    product->name = name;
    product->external_id = externalId;
    return product;
}

// New products go to the weighbridge and come back linked; a name the weighbridge
// holds twice (letter case aside) links to neither row.
TEST_F(GsWeighings, AddedProductsAreLinkedBackUnlessTheirNameIsAmbiguous)
{
    const TProductList products = {Product(QStringLiteral("Papier")), Product(QStringLiteral("Gruz betonowy"), 7),
                                   Product(QStringLiteral("Szkło")), Product(QStringLiteral("SZKŁO"))};
    QStringList ambiguous;
    EXPECT_EQ(AddGsProducts(gs->IBUpdateQuery, gs->IBQueryL1, products, ambiguous), 3);
    int paper = 0;
    for (const TProductPtr &row : ReadGsProducts(gs->IBQueryL1))
        if (row->name.text() == QStringLiteral("Papier"))
            paper = row->external_id;
    EXPECT_GT(paper, 9);
    EXPECT_EQ(products[0]->external_id, paper);
    EXPECT_TRUE(products[0]->to_weight);
    EXPECT_TRUE(products[0]->Modified);
    EXPECT_FALSE(products[1]->Modified);
    for (const int n : {2, 3}) {
        EXPECT_EQ(products[n]->external_id, 0) << n;
        EXPECT_FALSE(products[n]->Modified) << n;
    }
    EXPECT_EQ(ambiguous, (QStringList{QStringLiteral("Szkło"), QStringLiteral("SZKŁO")}));
    EXPECT_EQ(ReadGsProducts(gs->IBQueryL1).size(), 5u);

    // a failed write adds nothing, not even the products before the failing one
    const TProductList failing = {Product(QStringLiteral("Drewno")), Product(QStringLiteral("odrzucony"))};
    ambiguous.clear();
    try {
        AddGsProducts(gs->IBUpdateQuery, gs->IBQueryL1, failing, ambiguous);
        ADD_FAILURE() << "no error";
    } catch (const EAppError &error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Błąd zapisu danych: ")))
            << error.Message().toStdString();
    }
    EXPECT_EQ(ReadGsProducts(gs->IBQueryL1).size(), 5u);
    EXPECT_EQ(failing[0]->external_id, 0);
    // and the next one commits its own product alone
    EXPECT_EQ(AddGsProducts(gs->IBUpdateQuery, gs->IBQueryL1, {Product(QStringLiteral("Metal"))}, ambiguous), 1);
    EXPECT_EQ(ReadGsProducts(gs->IBQueryL1).size(), 6u);
}

} // namespace
