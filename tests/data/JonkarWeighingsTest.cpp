// The Jonkar weighbridge's reads and goods writes over ODBC, against an
// SQLite data source of the tests with the Jonkar tables the reads name (no
// SQL Server runs here; the statements and the ODBC code path are the same).
#include "JonkarWeighings.h"
#include "AppErrors.h"
#include "BeansCompanies.h"
#include "OdbcClient.h"
#include "TestFolders.h"
#include "WeightDao.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class JonkarWeighings : public ::testing::Test
{
protected:
    // A skip in SetUp also keeps the test body from running, so no test reaches db while it is
    // null.
    void SetUp() override
    {
        if (!OdbcDriverInstalled(QStringLiteral("SQLite3")))
            GTEST_SKIP() << "the SQLite3 ODBC driver is not installed (Debian package libsqliteodbc, "
                            "scripts/install-deps installs it)";
        // Kept in a member because the access object in the last test opens a connection of its
        // own from the same string.
        text = QStringLiteral("DRIVER={SQLite3};Database=%1;").arg(folder.Path(QStringLiteral("jonkar.db")));
        db = std::make_unique<TOdbcConnection>(text, 5);
        // The tables come before the rows, and each element is one statement for one Execute.
        // Dates are stored as text and goods in kilograms; a vehicle still inside has a NULL
        // DataW2 and a second weight of 0.
        for (const char *sql : {
                 R"(CREATE TABLE "Wazenia" ("Identyfikator" INTEGER PRIMARY KEY, "Pojazd" INTEGER, "Klient" INTEGER,
                      "DataW1" TEXT, "DataW2" TEXT, "B2" TEXT, "B3" TEXT, "B4" TEXT, "RodzajWazenia" INTEGER,
                      "CiezarW1" INTEGER, "CiezarW2" INTEGER))",
                 R"(CREATE TABLE "WazoneTowary" ("ID" INTEGER PRIMARY KEY, "NrWazenia" INTEGER, "NrTowaru" INTEGER,
                      "IloscKg" REAL))",
                 R"(CREATE TABLE "Pojazdy" ("Identyfikator" INTEGER PRIMARY KEY, "NrRej" TEXT))",
                 R"(CREATE TABLE "Towary" ("Identyfikator" INTEGER PRIMARY KEY AUTOINCREMENT, "Nazwa" TEXT,
                      "Ilosc" REAL, "Opakowanie_kg" REAL, "Opakowanie_tara" REAL, "Id_Jednostki" INTEGER,
                      "Mnoznik" REAL, "Przelicznik" REAL, "Skasowany" INTEGER, "Kod" TEXT))",
                 R"(CREATE TABLE "Firmy" ("Identyfikator" INTEGER PRIMARY KEY, "ID" TEXT, "Nazwa1" TEXT,
                      "Nazwa2" TEXT, "Ulica" TEXT, "Kod" TEXT, "Miasto" TEXT, "NIP" TEXT, "REGON" TEXT))",
                 R"(INSERT INTO "Pojazdy" VALUES (1, 'LU 12345'))",
                 R"(INSERT INTO "Firmy" VALUES (5, 'CZYSTO', 'Przedsiębiorstwo Komunalne', '"Czysto" Sp. z o.o.',
                      'ul. Polna 1', '21-040', 'Świdnik', '712-000-00-00', '123456789'))",
                 R"(INSERT INTO "Towary" VALUES (7, 'Gruz betonowy', NULL, NULL, NULL, NULL, 1, NULL, 0, ''))",
                 R"(INSERT INTO "Towary" VALUES (8, 'Szkło', NULL, NULL, NULL, NULL, 1, NULL, 0, ''))",
                 R"(INSERT INTO "Towary" VALUES (9, 'SZKŁO', NULL, NULL, NULL, NULL, 1, NULL, 0, ''))",
                 R"(INSERT INTO "Towary" VALUES (10, 'Usunięty', NULL, NULL, NULL, NULL, 1, NULL, -1, ''))",
                 // 1 finished, 2 finished without a customer, 3 still open, 4 deleted, 5 finished since an
                 // earlier read saw it open
                 R"(INSERT INTO "Wazenia" VALUES (1, 1, 5, '2024-05-02 09:40:00', '2024-05-02 10:05:30', 'Świdnik',
                      'zamieszkałe', 'miejski', 2, 24000, 11660))",
                 R"(INSERT INTO "Wazenia" VALUES (2, 1, 0, '2024-05-02 11:00:00', '2024-05-02 11:10:00', NULL, NULL,
                      NULL, 2, 20000, 15000))",
                 R"(INSERT INTO "Wazenia" VALUES (3, 1, 5, '2024-05-03 07:00:00', NULL, NULL, NULL, NULL, 1,
                      18000, 0))",
                 R"(INSERT INTO "Wazenia" VALUES (4, 1, 5, '2024-05-03 08:00:00', '2024-05-03 08:30:00', NULL, NULL,
                      NULL, 0, 18000, 12000))",
                 R"(INSERT INTO "Wazenia" VALUES (5, 1, 5, '2024-04-30 15:00:00', '2024-05-01 06:15:00', NULL, NULL,
                      NULL, 2, 19000, 12500))",
                 R"(INSERT INTO "WazoneTowary" VALUES (11, 1, 7, 12340))",
                 R"(INSERT INTO "WazoneTowary" VALUES (12, 2, 7, 5000))",
                 R"(INSERT INTO "WazoneTowary" VALUES (13, 3, 7, 0))",
                 R"(INSERT INTO "WazoneTowary" VALUES (14, 4, 7, 6000))",
                 R"(INSERT INTO "WazoneTowary" VALUES (5, 5, 7, 6500))",
             })
            db->Execute(QString::fromUtf8(sql));
    }

    // Members are destroyed in reverse order, so the connection in db goes before the folder that
    // holds its database file. Declaring folder below db would turn that round.
    TTestFolder folder;
    QString text;
    std::unique_ptr<TOdbcConnection> db;
};

// The second argument is the highest goods line already known: lines above it are read as new, and
// lines named in the third argument are looked at again whatever their id. With 10 and an
// unfinished 5 that gives 11, 12, 13 and 5, while 14 stays out because its weighing is deleted. A
// missing exit time sorts first, so 13 leads and 5, gone on 1 May, follows.
TEST_F(JonkarWeighings, NewAndCompletedWeighingsAreReadInExitOrderWithTheirCustomer)
{
    // The open one of an earlier read among 2,000 ids: four statements of bound ids.
    QList<int> unfinished;
    for (int id = 100000; id < 102000; ++id)
        unfinished << id;
    unfinished[1500] = 5;
    const TWeightList list = ReadJonkarWeighings(*db, 10, unfinished);
    ASSERT_EQ(list.size(), 4u);
    // Finished without a customer: open, so that it is read again once the customer is named.
    const auto withoutCustomer =
        std::find_if(list.begin(), list.end(), [](const TWeightPtr &w) { return w->weight_id == 12; });
    ASSERT_NE(withoutCustomer, list.end());
    EXPECT_TRUE((*withoutCustomer)->unfinished);
    // Still open: its id and the flag alone.
    EXPECT_EQ(list[0]->weight_id, 13);
    EXPECT_TRUE(list[0]->unfinished);
    // An open line still carries a customer object, with Id 0 instead of the customer 5 that its
    // row names.
    EXPECT_EQ(list[0]->external_contrahent->Id, 0);
    EXPECT_EQ(list[1]->weight_id, 5);
    EXPECT_FALSE(list[1]->unfinished);
    const TWeight &weight =
        **std::find_if(list.begin(), list.end(), [](const TWeightPtr &w) { return w->weight_id == 11; });
    EXPECT_EQ(weight.weight_id, 11);
    // The goods line holds 12340 kg and the program's mass is a thousandth of it: 12340 / 1000 =
    // 12.34.
    EXPECT_DOUBLE_EQ(weight.mass, 12.34);
    EXPECT_EQ(weight.date, QDateTime(QDate(2024, 5, 2), QTime(9, 40)));
    EXPECT_EQ(weight.date_out, QDateTime(QDate(2024, 5, 2), QTime(10, 5, 30)));
    EXPECT_EQ(weight.car_number.text(), QStringLiteral("LU 12345"));
    EXPECT_EQ(weight.external_product_id, 7);
    EXPECT_EQ(weight.additional_parameter_1, QStringLiteral("Świdnik"));
    EXPECT_EQ(weight.additional_parameter_2, QStringLiteral("zamieszkałe"));
    EXPECT_EQ(weight.additional_parameter_3, QStringLiteral("miejski"));
    const TContrahent &customer = *weight.external_contrahent;
    EXPECT_EQ(customer.Id, 5);
    EXPECT_EQ(customer.short_name.text(), QStringLiteral("CZYSTO"));
    // Nazwa1 and Nazwa2 are joined by one space, and the quotes inside Nazwa2 come through
    // unchanged.
    EXPECT_EQ(customer.longname.text(), QStringLiteral("Przedsiębiorstwo Komunalne \"Czysto\" Sp. z o.o."));
    EXPECT_EQ(customer.postal_code.text(), QStringLiteral("21-040"));
    EXPECT_EQ(customer.city.text(), QStringLiteral("Świdnik"));
    EXPECT_EQ(customer.regon.text(), QStringLiteral("123456789"));

    // Nothing above the highest id and nothing open: nothing.
    EXPECT_TRUE(ReadJonkarWeighings(*db, 14, {}).empty());
    // The customer named at the weighbridge afterwards: the open one is read whole then.
    EXPECT_TRUE(ReadJonkarWeighings(*db, 14, {12}).empty());
    db->Execute(QStringLiteral(R"(UPDATE "Wazenia" SET "Klient" = 5 WHERE "Identyfikator" = 2)"));
    const TWeightList named = ReadJonkarWeighings(*db, 14, {12});
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0]->weight_id, 12);
    EXPECT_FALSE(named[0]->unfinished);
    EXPECT_EQ(named[0]->external_contrahent->Id, 5);
    EXPECT_DOUBLE_EQ(named[0]->mass, 5);
}

// Finished means that the vehicle has left: 5, 11, 12 and 14 have an exit time, although 12 has no
// customer and 14 is deleted, and 13 is missing. Towary row 10, with Skasowany -1, is left out of
// the goods.
TEST_F(JonkarWeighings, DeletedAndFinishedIdsAndTheGoods)
{
    EXPECT_EQ(ReadJonkarDeletedWeighingIds(*db), (QList<int>{14}));
    EXPECT_EQ(ReadJonkarFinishedWeighingIds(*db), (QList<int>{5, 11, 12, 14}));
    const TProductList goods = ReadJonkarProducts(*db);
    QStringList names;
    for (const TProductPtr &product : goods)
        names << QString::number(product->external_id) + QLatin1Char(' ') + product->name.text();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("7 Gruz betonowy"), QStringLiteral("8 Szkło"), QStringLiteral("9 SZKŁO")}));
}

// Goods without an external id are inserted into Towary and then linked back to their row by name.
// The name search ignores case, so szkło also meets Szkło and SZKŁO: its row is added and counted,
// but the product keeps external_id 0 and its name is reported as ambiguous. Gruz betonowy already
// has id 7 and is neither inserted nor marked as modified.
TEST_F(JonkarWeighings, LocalGoodsAreAddedAndLinkedBackButNotToANameTwoRowsShare)
{
    const auto product = [](const char *name, int external) {
        auto p = std::make_shared<TProduct>();
        p->name = QString::fromUtf8(name);
        p->external_id = external;
        return p;
    };
    const TProductList local = {product("Złom stalowy", 0), product("Gruz betonowy", 7), product("szkło", 0)};
    QStringList ambiguous;
    EXPECT_EQ(AddJonkarProducts(*db, local, ambiguous), 2);
    // AUTOINCREMENT hands out ids above the highest one ever used, which is 10 here.
    EXPECT_GT(local[0]->external_id, 10);
    EXPECT_TRUE(local[0]->to_weight);
    EXPECT_TRUE(local[0]->Modified);
    EXPECT_EQ(local[1]->external_id, 7);
    EXPECT_FALSE(local[1]->Modified);
    EXPECT_EQ(local[2]->external_id, 0);
    EXPECT_EQ(ambiguous, QStringList{QStringLiteral("szkło")});
    // Four rows were there and two were inserted, so 6 match only if the new rows got the same
    // Mnoznik and Kod as the first ones.
    EXPECT_EQ(db->Select(QStringLiteral(R"(SELECT COUNT(*) FROM "Towary" WHERE "Mnoznik" = 1 AND "Kod" = '')"))[0][0],
              QVariant(QStringLiteral("6")));

    // A failing insert adds nothing: the transaction is rolled back.
    db->Execute(QStringLiteral(R"(CREATE TRIGGER "odrzuc" BEFORE INSERT ON "Towary" WHEN NEW."Nazwa" = 'odrzucony' )"
                               R"(BEGIN SELECT RAISE(ABORT, 'nazwa odrzucona'); END)"));
    // Papier stands before the name that the trigger aborts. Its count of 0 at the end shows that
    // the whole call is undone and not just the refused row.
    const TProductList refused = {product("Papier", 0), product("odrzucony", 0)};
    try {
        AddJonkarProducts(*db, refused, ambiguous);
        ADD_FAILURE() << "no error";
    } catch (const EAppError &error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Błąd zapisu danych: ")))
            << error.Message().toStdString();
    }
    EXPECT_EQ(db->Select(QStringLiteral(R"(SELECT COUNT(*) FROM "Towary" WHERE "Nazwa" = 'Papier')"))[0][0],
              QVariant(QStringLiteral("0")));
}

TEST_F(JonkarWeighings, TheAccessObjectConnectsOffTheCallersThreadAndReads)
{
    TWeightDaoImplJonkar dao;
    dao.ConnectionString = text;
    ASSERT_TRUE(dao.Connect(10000)) << dao.LastError.toStdString();
    EXPECT_EQ(dao.ReadWeighings(10, {5}).size(), 4u); // 11, 12 open without a customer, 13 open, 5
    EXPECT_EQ(dao.ReadDeletedWeighingIds(), (QList<int>{14}));

    // A driver the manager does not know: the attempt fails in words, and is not repeated.
    TWeightDaoImplJonkar missing;
    // The driver manager has to find the driver before a server can be contacted, so this attempt
    // fails locally and needs no network.
    missing.ConnectionString = QStringLiteral("DRIVER={Brak sterownika};SERVER={x};");
    EXPECT_FALSE(missing.Connect(10000));
    EXPECT_TRUE(missing.LastError.startsWith(QStringLiteral("NativeError:"))) << missing.LastError.toStdString();
    EXPECT_FALSE(missing.Connect(10000));
    EXPECT_FALSE(missing.Connecting());
}

} // namespace
