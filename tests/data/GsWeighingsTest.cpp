// The weighings of a GS weighbridge database: a database of its own beside
// the program's with the GS program's tables, read as the synchronisation
// reads them.
#include "GsWeighings.h"

#include "AppErrors.h"
#include "BeansCompanies.h"
#include "DbConnection.h"
#include "TestDatabase.h"
#include "TestDb.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const TDatabaseTemplate &GsDatabase()
{
    static const TDatabaseTemplate gs = TDatabaseTemplate::FromDdl({
        R"(CREATE TABLE "TABLICA_1" ("ID" INTEGER NOT NULL PRIMARY KEY, "WARTOSC" VARCHAR(200),
             "USUNIETY" SMALLINT DEFAULT 0 NOT NULL))",
        R"(CREATE TABLE "TAB_1_WAZENIE" ("ID" INTEGER NOT NULL PRIMARY KEY, "ID_TAB_1" INTEGER))",
        R"(CREATE TABLE "TG_KLIENT" ("ID" INTEGER NOT NULL PRIMARY KEY, "KOD" VARCHAR(40), "NAZWA_FIRMY" VARCHAR(300),
             "ADRES" VARCHAR(100), "KOD_POCZTOWY" VARCHAR(100), "NIP_NR_DOWODU" VARCHAR(30), "REGON" VARCHAR(30)))",
        R"(CREATE TABLE "KLIENT_WAZENIE" ("ID" INTEGER NOT NULL PRIMARY KEY, "ID_KLIENT" INTEGER))",
        R"(CREATE TABLE "WAZENIA" ("ID" INTEGER NOT NULL PRIMARY KEY, "NETTO" DOUBLE PRECISION,
             "DATA_WJAZD" TIMESTAMP, "DATA_WYJAZD" TIMESTAMP, "RODZ_WAZENIA" SMALLINT,
             "REJESTRACJA_SAMOCHODU" VARCHAR(80), "ID_TAB_1_WAZENIE" INTEGER, "ID_KLIENT_WAZENIE" INTEGER,
             "USUNIETY" SMALLINT DEFAULT 0 NOT NULL))",
        R"(CREATE EXCEPTION "GS_NAZWA" 'nazwa odrzucona')",
        R"(CREATE SEQUENCE "GEN_TABLICA_1")",
        R"(ALTER SEQUENCE "GEN_TABLICA_1" RESTART WITH 100)",
        // the GS program's procedure that adds goods: the name is its fourth parameter
        R"(CREATE PROCEDURE PR_TAB1_ADD_NEW_REC (P1 VARCHAR(50), P2 VARCHAR(50), P3 VARCHAR(50), NAME VARCHAR(200),
             P5 VARCHAR(50), P6 VARCHAR(50), P7 VARCHAR(50), P8 VARCHAR(50), P9 VARCHAR(50), P10 VARCHAR(50),
             P11 VARCHAR(50), P12 INTEGER, P13 VARCHAR(50), P14 VARCHAR(50))
           AS BEGIN
             IF (:NAME = 'odrzucony') THEN EXCEPTION "GS_NAZWA";
             INSERT INTO "TABLICA_1" VALUES (NEXT VALUE FOR "GEN_TABLICA_1", :NAME, 0);
           END)",
        R"(INSERT INTO "TABLICA_1" VALUES (7, 'Gruz betonowy', 0))",
        R"(INSERT INTO "TABLICA_1" VALUES (8, 'Odpady usunięte z listy', 1))",
        R"(INSERT INTO "TABLICA_1" VALUES (9, 'Zmieszane odpady komunalne - frakcja bardzo długa, dłuższa niż sto znaków nazwy towaru w programie wagowym GS', 0))",
        R"(INSERT INTO "TAB_1_WAZENIE" VALUES (70, 7))",
        R"(INSERT INTO "TG_KLIENT" VALUES (3, 'KOD-KLIENTA-DLUZSZY-NIZ-20', 'Przedsiębiorstwo Komunalne "Czysto"',
             'ul. Polna 1', '21-040 Świdnik', '712-000-00-00', '123456789'))",
        R"(INSERT INTO "KLIENT_WAZENIE" VALUES (30, 3))",
    });
    return gs;
}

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
