#include "../data/BasicsFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BdoCompanyBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DbConnection.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "TestServer.h"

namespace {

QDateTime At(int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute, second));
}

// The upgraded database with the company and contractor layers installed, the
// own company registered in BDO as "OWN" and one waste code in the catalogue.
class KpoMirror : public BasicsTest
{
protected:
    KpoMirror()
    {
        InstallCompanyServices();
        InstallContrahentServices();
        MainServices().DBIsConnected = [] { return true; };
        Context().CurrentCompany->bdo_id = QStringLiteral("OWN");
        // The lists the program reads after the login.
        for (const int kind : {clkDepartments, clkContrahents, clkContrahentDeps})
            ReloadCachedList(kind);
        m_wasteCode = std::make_shared<TWasteCode>();
        m_wasteCode->Id = int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"wastecode\" ORDER BY \"id\"")));
        CachedWasteCodeList().push_back(m_wasteCode);
    }
    ~KpoMirror() override
    {
        ResetMainServices();
        UninstallContrahentServices();
        UninstallCompanyServices();
    }

    TBdoKpoBF &BF() { return *ServiceInstance<TBdoKpoBF>(); }

    TBdoKpoPtr NewCard(int role, int status, const QDateTime &planned, const QDateTime &transport = {})
    {
        auto card = std::make_shared<TBdoKpo>();
        card->company = Context().CurrentCompany;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        card->wastecode = m_wasteCode;
        card->role = role;
        card->status = status;
        card->planned_date = planned;
        card->transport_date = transport;
        card->bdo_id = QStringLiteral("KPO-%1").arg(++m_cards);
        return card;
    }
    TBdoKpoPtr Stored(const TBdoKpoPtr &card)
    {
        BF().StoreBdoKpo(card);
        return card;
    }
    // A card of another department of the company.
    TBdoKpoPtr StoredElsewhere(TBdoKpoPtr card)
    {
        card->department = std::make_shared<TDepartment>();
        card->department->Id = DepartmentRow();
        return Stored(card);
    }

    int Rows(const QString &where) { return int(db.Scalar("SELECT COUNT(*) FROM \"bdo_kpo\" WHERE " + where)); }

    TWasteCodePtr m_wasteCode;
    int m_cards = 0;
};

std::vector<QString> BdoIds(const TBdoKpoList &cards)
{
    std::vector<QString> ids;
    for (const auto &card : cards)
        ids.push_back(card->bdo_id);
    return ids;
}

// ================================================================ store and load

TEST_F(KpoMirror, ACardIsInsertedOnceAndUpdatedWithoutMovingItsOwner)
{
    TBdoKpoPtr card = NewCard(2, 7, At(3, 1, 8), At(3, 2, 9, 30));
    card->number = QStringLiteral("KPO/00012/2024");
    card->mass = 1.25;
    card->use_fixed_mass = true;
    card->fixed_mass = 1.5;
    card->remarks = QStringLiteral("Odpad zważony\r\nna miejscu");
    card->cuid = QStringLiteral("6f1c2e7a-0000-4000-8000-000000000001");
    card->issue_dpr = true;
    card->accepted_date = At(3, 3, 12);
    Stored(card);
    ASSERT_GT(card->Id, 0);

    auto loaded = std::make_shared<TBdoKpo>();
    loaded->Id = card->Id;
    BF().LoadBdoKpo(*loaded);
    EXPECT_EQ(loaded->number.text(), card->number.text());
    EXPECT_EQ(loaded->bdo_id, card->bdo_id);
    EXPECT_EQ(loaded->role, 2);
    EXPECT_EQ(loaded->status, 7);
    EXPECT_DOUBLE_EQ(loaded->EffectiveMass(), 1.5);
    EXPECT_EQ(loaded->remarks, card->remarks);
    EXPECT_EQ(loaded->cuid, card->cuid);
    EXPECT_TRUE(loaded->issue_dpr);
    EXPECT_EQ(loaded->transport_date, At(3, 2, 9, 30));
    EXPECT_EQ(loaded->accepted_date, At(3, 3, 12));
    EXPECT_FALSE(loaded->approved_date.isValid());
    EXPECT_EQ(loaded->wastecode, m_wasteCode);

    // A later store updates the same row; the owner columns stay as inserted.
    card->status = 4;
    card->role = 0;
    card->department = nullptr;
    Stored(card);
    EXPECT_EQ(Rows("\"bdo_id\"='" + card->bdo_id + "'"), 1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"status\" FROM \"bdo_kpo\" WHERE \"id\"=%1").arg(card->Id)), 4);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"role\" FROM \"bdo_kpo\" WHERE \"id\"=%1").arg(card->Id)), 2);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"department_id\" FROM \"bdo_kpo\" WHERE \"id\"=%1").arg(card->Id)),
              DepartmentId);

    BF().DeleteBdoKpo(*card);
    EXPECT_EQ(Rows("\"deleted\"=-1"), 1);
    EXPECT_TRUE(BF().ListBdoKpo(2, 4, 0).empty());
}

TEST_F(KpoMirror, AStoreThatFailsIsRolledBackAndTheCardKeepsItsNewState)
{
    TBdoKpoPtr card = NewCard(0, 1, At(3, 1));
    card->wastecode = std::make_shared<TWasteCode>();
    card->wastecode->Id = 987654; // no such code: the server refuses the row
    const QString error = ErrorOf([&] { BF().StoreBdoKpo(card); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd zapisu danych: "))) << error.toStdString();
    EXPECT_EQ(card->Id, 0);
    EXPECT_EQ(Rows("1=1"), 0);

    // The next store inserts it.
    card->wastecode = m_wasteCode;
    Stored(card);
    EXPECT_EQ(Rows("1=1"), 1);
}

// ================================================================ lists

TEST_F(KpoMirror, ListsTakeRoleStatusAndMonth)
{
    Stored(NewCard(0, 1, At(3, 20)));                   // KPO-1 planned in March
    Stored(NewCard(0, 1, At(3, 5)));                    // KPO-2 planned earlier in March
    Stored(NewCard(0, 7, At(2, 28), At(3, 1)));         // KPO-3 planned in February, transported in March
    Stored(NewCard(0, 7, At(3, 30), At(4, 2)));         // KPO-4 transported in April
    StoredElsewhere(NewCard(0, 7, At(3, 1), At(3, 3))); // KPO-5
    StoredElsewhere(NewCard(1, 7, At(3, 1), At(3, 4))); // KPO-6 carried, another department
    Stored(NewCard(1, 7, At(3, 1), At(3, 2)));          // KPO-7 carried here
    const TBdoKpoPtr deleted = Stored(NewCard(0, 7, At(3, 1), At(3, 1))); // KPO-8
    BF().DeleteBdoKpo(*deleted);

    struct Case
    {
        int role, status, month;
        std::vector<QString> expected;
    };
    const Case cases[] = {
        {0, 1, 3, {"KPO-2", "KPO-1"}},
        {0, 7, 3, {"KPO-3"}},
        {0, 7, 4, {"KPO-4"}},
        {0, 7, 0, {"KPO-3", "KPO-4"}},
        {0, 1, 2, {}},
        // The carrier sees the cards of every department of the company.
        {1, 7, 3, {"KPO-7", "KPO-6"}},
    };
    for (const Case &c : cases) {
        const TBdoKpoList cards = BF().ListBdoKpo(c.role, c.status, c.month);
        EXPECT_EQ(BdoIds(cards), c.expected) << c.role << " " << c.status << " " << c.month;
        for (const auto &card : cards) {
            EXPECT_EQ(card->department, c.role == 1 ? nullptr : Context().CurrentDepartment);
            EXPECT_EQ(card->wastecode, m_wasteCode);
        }
    }
}

TEST_F(KpoMirror, FindByBdoIdKeepsToTheDepartmentExceptForTheCarrier)
{
    const TBdoKpoPtr here = Stored(NewCard(0, 4, At(3, 1), At(3, 2)));
    const TBdoKpoPtr elsewhere = StoredElsewhere(NewCard(0, 4, At(3, 1), At(3, 2)));
    const TBdoKpoPtr carried = StoredElsewhere(NewCard(1, 4, At(3, 1), At(3, 2)));

    EXPECT_EQ(BF().FindBdoKpoByBdoId(QString(), 0), nullptr);
    ASSERT_NE(BF().FindBdoKpoByBdoId(here->bdo_id, 0), nullptr);
    EXPECT_EQ(BF().FindBdoKpoByBdoId(here->bdo_id, 0)->Id, here->Id);
    EXPECT_EQ(BF().FindBdoKpoByBdoId(here->bdo_id, 2), nullptr);
    EXPECT_EQ(BF().FindBdoKpoByBdoId(elsewhere->bdo_id, 0), nullptr);
    EXPECT_EQ(BF().FindBdoKpoByBdoId(elsewhere->bdo_id, 0, elsewhere->department)->Id, elsewhere->Id);
    ASSERT_NE(BF().FindBdoKpoByBdoId(carried->bdo_id, 1), nullptr);
    EXPECT_EQ(BF().FindBdoKpoByBdoId(carried->bdo_id, 1)->Id, carried->Id);
}

TEST_F(KpoMirror, StampsTakeTheWholeLastDayAndLeavePaperCardsOut)
{
    Stored(NewCard(0, 4, At(2, 1), At(2, 29, 23, 59, 59))); // KPO-1 before the window
    Stored(NewCard(0, 4, At(3, 1), At(3, 1)));              // KPO-2 on its first midnight
    Stored(NewCard(0, 7, At(3, 30), At(3, 31, 23)));        // KPO-3 on the last day
    Stored(NewCard(0, 7, At(3, 30), At(4, 1)));             // KPO-4 at the midnight ending it
    Stored(NewCard(0, 7, At(3, 30), At(4, 1, 0, 0, 1)));    // KPO-5 after it
    Stored(NewCard(0, 0, At(3, 10), At(3, 10)));            // KPO-6 paper card
    StoredElsewhere(NewCard(0, 7, At(3, 10), At(3, 10)));   // KPO-7 another department
    TKpoMirrorSearch search;
    search.Role = 0;
    search.DateFrom = At(3, 1);
    search.DateTo = At(3, 31);
    std::vector<QString> ids;
    for (const auto &stamp : BF().ListKpoStamps(search))
        ids.push_back(stamp->bdo_id);
    EXPECT_EQ(ids, (std::vector<QString>{"KPO-2", "KPO-3", "KPO-4"}));
}

// ================================================================ parts, times

TEST_F(KpoMirror, OnlyPartsOfAZseieGroupCountInTheZseiePartMass)
{
    const TBdoKpoPtr card = Stored(NewCard(0, 4, At(3, 1), At(3, 2)));
    const TBdoKpoPtr other = Stored(NewCard(0, 4, At(3, 1), At(3, 2)));
    auto group = std::make_shared<TZseie>();
    group->Id = int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"zseie\" ORDER BY \"id\"")));
    CachedZseieList().push_back(group);
    for (const auto &[mass, zseie] : {std::pair{1.5, group}, std::pair{0.5, TZseiePtr()}}) {
        auto part = std::make_shared<TBdoKpoPart>();
        part->bdo_kpo = card;
        part->mass = mass;
        part->zseie = zseie;
        BF().StoreKpoPart(part);
    }
    const TBdoKpoPartList parts = BF().ListKpoParts(card);
    ASSERT_EQ(parts.size(), 2u);
    BF().DeleteKpoPart(*parts.back());
    EXPECT_EQ(BF().ListKpoParts(card).size(), 1u);

    other->ZseiePartMass = -1;
    BF().SumZseiePartMassByKpo({card, other});
    EXPECT_DOUBLE_EQ(card->ZseiePartMass, 1.5);
    EXPECT_DOUBLE_EQ(other->ZseiePartMass, -1); // no parts: left as it was
}

TEST_F(KpoMirror, TheCarriersSynchronisationTimeIsOneForTheCompany)
{
    auto elsewhere = std::make_shared<TDepartment>();
    elsewhere->Id = DepartmentRow();
    for (const int role : {0, 1}) {
        auto time = std::make_shared<TBdoKpoUpdateTime>();
        time->company = Context().CurrentCompany;
        time->department = elsewhere;
        time->period = Context().CurrentPeriod;
        time->role = role;
        time->date = At(3, 1, 10);
        BF().StoreKpoUpdateTime(time);
        time->date = At(3, 2, 10);
        BF().StoreKpoUpdateTime(time);
    }
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"bdo_kpo_update_time\"")), 2);
    EXPECT_EQ(BF().FindKpoUpdateTime(0), nullptr);
    const TBdoKpoUpdateTimePtr carrier = BF().FindKpoUpdateTime(1);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->date, At(3, 2, 10));
    EXPECT_EQ(carrier->department, Context().CurrentDepartment);
}

TEST_F(KpoMirror, AQuickSynchronisationStartsAnHourEarlyOrAtAnEarlierReceipt)
{
    TKpoMirrorSearch search;
    search.Role = 0;
    search.DateFrom = At(3, 1);
    search.DateTo = At(3, 31);
    EXPECT_FALSE(BF().QuickSyncStartTime(search).isValid());

    search.UpdateTime = std::make_shared<TBdoKpoUpdateTime>();
    search.UpdateTime->date = At(3, 20, 10);
    EXPECT_EQ(BF().QuickSyncStartTime(search), At(3, 20, 9));

    TBdoKpoPtr card = NewCard(0, 7, At(3, 10), At(3, 10));
    card->last_modification_time = At(3, 20, 8, 30);
    Stored(card);
    EXPECT_EQ(BF().QuickSyncStartTime(search), At(3, 20, 8, 30));
}

// ================================================================ parties

class KpoParties : public KpoMirror
{
protected:
    TBdoCompanyPtr BdoCompany(const QString &companyId, const QString &nip, const QString &number)
    {
        auto company = std::make_shared<TBdoCompany>();
        company->company_id = companyId;
        company->nip = nip;
        company->registration_number = number;
        company->name = QStringLiteral("Firma ") + companyId;
        ServiceInstance<TBdoCompanyBF>()->StoreBdoCompany(company);
        return company;
    }
    TBdoDepartmentPtr BdoPlace(const QString &companyId, const QString &eupId, const QString &name)
    {
        auto place = std::make_shared<TBdoDepartment>();
        place->company_id = companyId;
        place->eup_id = eupId;
        place->name = name;
        place->registration_number = QStringLiteral("000099999");
        ServiceInstance<TBdoCompanyBF>()->StoreBdoDepartment(place);
        return place;
    }
    int ContrahentRow(const QString &nip, const QString &bdoNumber = {})
    {
        const int id =
            Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"short_name\", \"code\", "
                                  "\"nip\", \"bdo_number\", \"kind\", \"deleted\") "
                                  "VALUES ({id}, %1, 'Kontrahent', '00001', '%2', '%3', 0, 0)")
                       .arg(CompanyId)
                       .arg(nip, bdoNumber));
        ReloadCachedList(clkContrahents);
        return id;
    }
    int Contrahents() { return int(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"contrahent\""))); }
};

TEST_F(KpoParties, AContractorWithTheNipWrittenLooselyBecomesTheReceiverAndCarrier)
{
    const int loose = ContrahentRow(QStringLiteral("PL 123-456-78-90"));
    BdoCompany(QStringLiteral("R1"), QStringLiteral("1234567890"), QStringLiteral("000012345"));
    const int before = Contrahents();

    TBdoKpoPtr card = NewCard(0, 4, At(3, 1), At(3, 2));
    card->sender_company_id = QStringLiteral("OWN");
    card->receiver_company_id = QStringLiteral("R1");
    card->carrier_company_id = QStringLiteral("R1");
    Stored(card);
    EXPECT_TRUE(BF().ResolvePartiesAndStore(card));

    EXPECT_EQ(Contrahents(), before);
    ASSERT_NE(card->contrahent, nullptr);
    EXPECT_EQ(card->contrahent->Id, loose);
    EXPECT_EQ(card->receiver_type, 0);
    EXPECT_EQ(card->transport_type, 1);
    EXPECT_EQ(card->carrier, nullptr);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"bdo_id\" FROM \"contrahent\" WHERE \"id\"=%1").arg(loose)),
              QStringLiteral("R1"));
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"bdo_number\" FROM \"contrahent\" WHERE \"id\"=%1").arg(loose)),
              QStringLiteral("000012345"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"contrahent_id\" FROM \"bdo_kpo\" WHERE \"id\"=%1").arg(card->Id)),
              loose);
    EXPECT_EQ(Rows("1=1"), 1);
}

TEST_F(KpoParties, AFirmWithoutARegistrationNumberIsNotTakenForAContractorWithoutOne)
{
    const int other = ContrahentRow(QStringLiteral("9999999999"));
    const TBdoCompanyPtr firm = BdoCompany(QStringLiteral("X1"), QStringLiteral("1112223344"), QString());
    EXPECT_EQ(BF().LinkContrahentToBdoCompany(firm), nullptr);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"bdo_id\" FROM \"contrahent\" WHERE \"id\"=%1").arg(other)),
              QString());
}

TEST_F(KpoParties, AnUnknownOwnPlaceBecomesANewDepartmentAndAnUnknownCarrierANewContractor)
{
    BdoCompany(QStringLiteral("C1"), QStringLiteral("5550001111"), QStringLiteral("000077777"));
    BdoPlace(QStringLiteral("OWN"), QStringLiteral("EUP-NEW"), QStringLiteral("Oddział Przyjmujący Odpady w Gnieźnie"));
    const int before = Contrahents();

    // Waste moved between two places of the own company by a hired carrier.
    TBdoKpoPtr card = NewCard(0, 7, At(3, 1), At(3, 2));
    card->sender_company_id = QStringLiteral("OWN");
    card->receiver_company_id = QStringLiteral("OWN");
    card->receiver_eup_id = QStringLiteral("EUP-NEW");
    card->carrier_company_id = QStringLiteral("C1");
    Stored(card);
    BF().ResolvePartiesAndStore(card);

    EXPECT_EQ(Contrahents(), before + 1);
    ASSERT_NE(card->carrier, nullptr);
    EXPECT_EQ(card->carrier->bdo_id, QStringLiteral("C1"));
    EXPECT_FALSE(card->carrier->code.text().isEmpty());
    EXPECT_EQ(card->transport_type, 2);
    EXPECT_EQ(card->receiver_type, 1);

    const int department =
        int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"department\" WHERE \"bdo_id\"='EUP-NEW'")));
    ASSERT_GT(department, 0);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"name\" FROM \"department\" WHERE \"id\"=%1").arg(department)),
              QStringLiteral("Oddział Przyjmujący "));
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT \"receiver_department_id\" FROM \"bdo_kpo\" WHERE \"id\"=%1").arg(card->Id)),
        department);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"carrier_id\" FROM \"bdo_kpo\" WHERE \"id\"=%1").arg(card->Id)),
              card->carrier->Id);
}

} // namespace

namespace {

// The mirror on a private server that the test stops and starts again under
// the program's connection.
class KpoStoreOverServer : public ::testing::Test
{
protected:
    KpoStoreOverServer()
    {
        // A log of its own, apart from the tests running beside it.
        m_dataFolder = Settings().DataFolder;
        Settings().DataFolder = m_log.Path();
        server.Start();
        m_file = TDatabaseTemplate::Upgraded().CopyTo(server.Folder());
        ConnectToServer();
        FillQueryPool(connection);
        MainServices().DBIsConnected = [this] { return connection.IBDatabase1.Connected(); };
        MainServices().DisconnectDB = [this] { connection.IBDatabase1.Close(); };
        MainServices().ConnectDB = [this] { ConnectToServer(); };

        auto company = std::make_shared<TCompany>();
        company->Id = 199998;
        auto department = std::make_shared<TDepartment>();
        department->Id = 199999;
        auto period = std::make_shared<TPeriod>();
        period->Id = Count(R"(SELECT "id" FROM "period" WHERE "period_name"='2024')");
        WorkingContext() = TWorkingContext{company, department, period, 0};
        wasteCode = std::make_shared<TWasteCode>();
        wasteCode->Id = Count(R"(SELECT FIRST 1 "id" FROM "wastecode" ORDER BY "id")");
    }
    ~KpoStoreOverServer() override
    {
        ResetMainServices();
        WorkingContext() = TWorkingContext{};
        if (connection.IBDatabase1.Connected())
            connection.IBDatabase1.Close();
        ClearQueryPool();
        Settings().DataFolder = m_dataFolder;
    }

    int RetryLines() const { return int(m_log.LogMessages().count(QStringLiteral("RETRY"))); }

    void ConnectToServer()
    {
        connection.ApplySettings(server.Host(), QString::number(server.Port()), m_file, server.User(),
                                 server.Password());
        connection.IBDatabase1.Open();
    }
    int Count(const char *sql)
    {
        TPooledQuery q;
        q->SetSQL(QString::fromUtf8(sql));
        q->Open();
        return q->Fields(0).AsInteger();
    }
    TBdoKpoPtr NewCard()
    {
        auto card = std::make_shared<TBdoKpo>();
        card->company = WorkingContext().CurrentCompany;
        card->department = WorkingContext().CurrentDepartment;
        card->period = WorkingContext().CurrentPeriod;
        card->wastecode = wasteCode;
        card->bdo_id = QStringLiteral("KPO-S");
        card->status = 4;
        return card;
    }
    TBdoKpoBF &BF() { return *ServiceInstance<TBdoKpoBF>(); }

    TTestServer server;
    TDbConnection connection;
    TWasteCodePtr wasteCode;

private:
    TTestFolder m_log;
    QString m_dataFolder;
    QString m_file;
};

TEST_F(KpoStoreOverServer, AStoreAfterTheServerRestartedReconnectsOnceAndStoresTheCardOnce)
{
    server.Kill();
    server.Start();
    const int retries = RetryLines();
    const TBdoKpoPtr card = NewCard();
    BF().StoreBdoKpo(card);
    EXPECT_EQ(RetryLines() - retries, 1);
    EXPECT_GT(card->Id, 0);
    EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "bdo_id"='KPO-S')"), 1);
}

TEST_F(KpoStoreOverServer, AServerThatStaysAwayEndsTheStoreAfterTenRetries)
{
    server.Stop();
    const int retries = RetryLines();
    const TBdoKpoPtr card = NewCard();
    const QString error = ErrorOf([&] { BF().StoreBdoKpo(card); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd zapisu danych: "))) << error.toStdString();
    EXPECT_EQ(RetryLines() - retries, 10);
    EXPECT_EQ(card->Id, 0);
}

TEST_F(KpoStoreOverServer, AnErrorOfTheServerIsNotRetried)
{
    const int retries = RetryLines();
    const TBdoKpoPtr card = NewCard();
    card->Id = 99999999; // a row that is not there
    EXPECT_EQ(ErrorOf([&] { BF().StoreBdoKpo(card); }),
              QStringLiteral("Błąd zapisu danych: Zapisywany rekord nie istnieje w bazie danych. 0"));
    EXPECT_EQ(RetryLines(), retries);
    EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "bdo_kpo")"), 0);
}

} // namespace

// ================================================================ communal cards

namespace {

class KpokMirror : public KpoParties
{
protected:
    TBdoKpokBF &Kpok() { return *ServiceInstance<TBdoKpokBF>(); }

    TBdoKpokPtr StoredKpok(int role, int mode, int status, const QDateTime &planned, const QDateTime &transport,
                           const TDepartmentPtr &department = nullptr)
    {
        const TBdoKpokPtr card = NewKpok(role, mode, status, planned, transport, department);
        Kpok().StoreBdoKpok(card);
        return card;
    }
    TBdoKpokPtr NewKpok(int role, int mode, int status, const QDateTime &planned, const QDateTime &transport,
                        const TDepartmentPtr &department = nullptr)
    {
        auto card = std::make_shared<TBdoKpok>();
        card->company = Context().CurrentCompany;
        card->department = department ? department : Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        card->wastecode = m_wasteCode;
        card->role = role;
        card->mode = mode;
        card->status = status;
        card->planned_date = planned;
        card->transport_date = transport;
        card->bdo_id = QStringLiteral("KPOK-%1").arg(++m_cards);
        return card;
    }
    TDepartmentPtr OtherDepartment()
    {
        auto department = std::make_shared<TDepartment>();
        department->Id = DepartmentRow();
        return department;
    }
};

std::vector<QString> KpokIds(const TBdoKpokList &cards)
{
    std::vector<QString> ids;
    for (const auto &card : cards)
        ids.push_back(card->bdo_id);
    return ids;
}

TEST_F(KpokMirror, OwnCollectionCardsAreTheCompanysAndTransfersTheDepartments)
{
    const TDepartmentPtr other = OtherDepartment();
    StoredKpok(0, 0, 7, At(3, 1), At(3, 2));        // KPOK-1
    StoredKpok(0, 0, 7, At(3, 1), At(3, 3), other); // KPOK-2
    StoredKpok(0, 1, 7, At(3, 1), At(3, 4));        // KPOK-3
    StoredKpok(0, 1, 7, At(3, 1), At(3, 5), other); // KPOK-4
    StoredKpok(2, 0, 7, At(3, 1), At(3, 6), other); // KPOK-5

    EXPECT_EQ(KpokIds(Kpok().ListBdoKpok(0, 0, 7, 3)), (std::vector<QString>{"KPOK-1", "KPOK-2"}));
    EXPECT_EQ(KpokIds(Kpok().ListBdoKpok(0, 1, 7, 0)), (std::vector<QString>{"KPOK-3"}));
    EXPECT_TRUE(Kpok().ListBdoKpok(2, 0, 7, 3).empty());

    ASSERT_NE(Kpok().FindBdoKpokByBdoId(QStringLiteral("KPOK-2"), 0), nullptr);
    EXPECT_EQ(Kpok().FindBdoKpokByBdoId(QStringLiteral("KPOK-5"), 2), nullptr);
    EXPECT_NE(Kpok().FindBdoKpokByBdoId(QStringLiteral("KPOK-5"), 2, other), nullptr);
    EXPECT_EQ(Kpok().FindBdoKpokByBdoId(QString(), 0), nullptr);

    // A second store updates the row and keeps its mode.
    const TBdoKpokPtr card = Kpok().FindBdoKpokByBdoId(QStringLiteral("KPOK-3"), 0);
    card->mode = 0;
    card->status = 4;
    Kpok().StoreBdoKpok(card);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"mode\" FROM \"bdo_kpok\" WHERE \"id\"=%1").arg(card->Id)), 1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"bdo_kpok\"")), 5);
}

TEST_F(KpokMirror, StampsTakeAPlannedDateInTheWindowAndTheWholeLastDay)
{
    StoredKpok(0, 0, 1, At(3, 31), QDateTime());       // KPOK-1 planned on the last day
    StoredKpok(0, 0, 7, At(2, 20), At(3, 31, 10));     // KPOK-2 transported on the last day
    StoredKpok(0, 0, 7, At(2, 20), At(2, 25));         // KPOK-3 before the window
    StoredKpok(0, 0, 7, At(2, 28), At(4, 1, 0, 0, 1)); // KPOK-4 after it
    StoredKpok(0, 1, 7, At(3, 10), At(3, 10));         // KPOK-5 another mode
    TKpoMirrorSearch search;
    search.Role = 0;
    search.Mode = 0;
    search.DateFrom = At(3, 1);
    search.DateTo = At(3, 31);
    std::vector<QString> ids;
    for (const auto &stamp : Kpok().ListKpokStamps(search))
        ids.push_back(stamp->bdo_id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<QString>{"KPOK-1", "KPOK-2"}));
}

TEST_F(KpokMirror, ACommuneIsReadOnceByItsCodeAndAnUnknownCodeIsAskedAgain)
{
    const QString teryt = db.ScalarText(
        QStringLiteral("SELECT FIRST 1 \"teryt\" FROM \"adm_commune\" WHERE \"teryt\"<>'' ORDER BY \"id\""));
    ASSERT_FALSE(teryt.isEmpty());
    const TCommunePtr first = Kpok().FindCommuneByTeryt(teryt);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Kpok().FindCommuneByTeryt(teryt), first);
    EXPECT_EQ(Kpok().FindCommuneById(first->Id), first);
    EXPECT_EQ(Kpok().FindCommuneByTeryt(QString()), nullptr);
    EXPECT_EQ(Kpok().FindCommuneByTeryt(QStringLiteral("9999999")), nullptr);
}

TEST_F(KpokMirror, AnUnknownSenderOfADownloadedCardBecomesANewContractor)
{
    BdoCompany(QStringLiteral("S2"), QStringLiteral("7770001111"), QStringLiteral("000055555"));
    const int before = Contrahents();
    const TBdoKpokPtr card = NewKpok(2, 0, 7, At(3, 1), At(3, 2));
    card->sender_company_id = QStringLiteral("S2");
    card->carrier_company_id = QStringLiteral("S2");
    card->receiver_company_id = QStringLiteral("OWN");
    Kpok().StoreBdoKpok(card);
    EXPECT_TRUE(Kpok().ResolvePartiesAndStore(card));
    EXPECT_EQ(Contrahents(), before + 1);
    ASSERT_NE(card->sender, nullptr);
    EXPECT_EQ(card->sender_type, 0);
    EXPECT_EQ(card->transport_type, 1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"sender_id\" FROM \"bdo_kpok\" WHERE \"id\"=%1").arg(card->Id)),
              card->sender->Id);
}

} // namespace
