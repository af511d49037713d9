/*
 * Runs the BDO card services against real databases and compares what they return with what direct
 * SQL finds in the tables. A test builds cards in memory with a factory, stores them through the
 * service, then lists, finds, sums or exports them; the factories number the bdo_id values, so the
 * order of creation decides which ids a test expects. KpoMirror prepares the context, KpoParties
 * adds firms and contractors, KpokMirror adds the communal cards, and the fixtures for masses,
 * communal lists and sheets derive from that one. KpoStoreOverServer stands apart with its own
 * server, so that it can break the connection. Service hooks, settings and the working context are
 * global, so constructors replace them and destructors put them back.
 */
#include "../data/BasicsFixture.h"

#include "ApplicationSettingsUnit.h"
#include "AssertUtils.h"
#include "BdoCompanyBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoMonthlySheetUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansStatistics.h"
#include "BusinessServices.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DbConnection.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "SpreadsheetReader.h"
#include "TestFolders.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <array>
#include <map>

namespace {

// Builds a moment in 2024, a leap year, so At(2, 29, 23, 59, 59) is the last second before March.
// Leaving the time out gives midnight, which many tests use on purpose to hit the edge of a
// window.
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
        // The party tests write the same text into sender_company_id or receiver_company_id to
        // mark the side of a card that belongs to the own company.
        Context().CurrentCompany->bdo_id = QStringLiteral("OWN");
        // The lists the program reads after the login.
        for (const int kind : {clkDepartments, clkContrahents, clkContrahentDeps})
            ReloadCachedList(kind);
        // The id comes from a real row, because the server refuses a card whose waste code does
        // not exist. The same object goes into the cached list, so a loaded card can be checked by
        // comparing pointers and not just ids.
        m_wasteCode = std::make_shared<TWasteCode>();
        m_wasteCode->Id = int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"wastecode\" ORDER BY \"id\"")));
        CachedWasteCodeList().push_back(m_wasteCode);
    }
    ~KpoMirror() override
    {
        // Taken down in the reverse of the constructor's order: the hooks first, then the
        // contractor layer, then the company layer.
        ResetMainServices();
        UninstallContrahentServices();
        UninstallCompanyServices();
    }

    TBdoKpoBF &BF() { return *ServiceInstance<TBdoKpoBF>(); }

    // Builds a card in memory; nothing reaches the database before it is stored. GoogleTest makes
    // a new fixture for each test, so the numbering starts again at KPO-1. Without a transport
    // argument the date is an invalid QDateTime, which stands for a card not transported yet.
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
    // Hands back the same object it was given, so creating and storing fit in one expression. The
    // store writes the new row's id into that object, and the tests use it from there.
    TBdoKpoPtr Stored(const TBdoKpoPtr &card)
    {
        BF().StoreBdoKpo(card);
        return card;
    }
    // A card of another department of the company.
    TBdoKpoPtr StoredElsewhere(TBdoKpoPtr card)
    {
        // The department has to be replaced before the first store: it is written when the row is
        // inserted, and a later update leaves it alone.
        card->department = std::make_shared<TDepartment>();
        card->department->Id = DepartmentRow();
        return Stored(card);
    }

    // The condition goes into the SQL as it stands, so column names need their quotes. Nothing
    // else is filtered: rows marked as deleted count too, and "1=1" counts the whole table.
    int Rows(const QString &where) { return int(db.Scalar("SELECT COUNT(*) FROM \"bdo_kpo\" WHERE " + where)); }

    TWasteCodePtr m_wasteCode;
    int m_cards = 0;
};

// Keeps the order of the list, so comparing the result with an expected vector checks the sorting
// as well as the selection.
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
    // The planned, transport and accepted moments all differ and carry a time of day, so swapped
    // columns or a lost time would show after loading.
    TBdoKpoPtr card = NewCard(2, 7, At(3, 1, 8), At(3, 2, 9, 30));
    card->number = QStringLiteral("KPO/00012/2024");
    // The two masses differ so that the effective mass tells which one was used: with
    // use_fixed_mass set, 1.5 is expected and not 1.25.
    card->mass = 1.25;
    card->use_fixed_mass = true;
    card->fixed_mass = 1.5;
    // Polish letters and a line break check that the text comes back from the database unchanged.
    card->remarks = QStringLiteral("Odpad zważony\r\nna miejscu");
    card->cuid = QStringLiteral("6f1c2e7a-0000-4000-8000-000000000001");
    card->issue_dpr = true;
    card->accepted_date = At(3, 3, 12);
    Stored(card);
    ASSERT_GT(card->Id, 0);

    // A fresh object that knows just the id, so the values compared below must come from the
    // database and not from the card that was stored.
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
    // A date that was never set must come back invalid, not as some default day.
    EXPECT_FALSE(loaded->approved_date.isValid());
    EXPECT_EQ(loaded->wastecode, m_wasteCode);

    // A later store updates the same row; the owner columns stay as inserted.
    card->status = 4;
    // Role and department change in memory to show that the update leaves them out: the row still
    // holds role 2 and the first department, while its status goes from 7 to 4. The null
    // department does no harm for the same reason.
    card->role = 0;
    card->department = nullptr;
    Stored(card);
    EXPECT_EQ(Rows("\"bdo_id\"='" + card->bdo_id + "'"), 1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"status\" FROM \"bdo_kpo\" WHERE \"id\"=%1").arg(card->Id)), 4);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"role\" FROM \"bdo_kpo\" WHERE \"id\"=%1").arg(card->Id)), 2);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"department_id\" FROM \"bdo_kpo\" WHERE \"id\"=%1").arg(card->Id)),
              DepartmentId);

    BF().DeleteBdoKpo(*card);
    // Deleting marks the row with -1 and keeps it in the table. The list call after it would match
    // the card by role 2 and status 4, with month 0 setting no limit, so an empty result shows
    // that the mark is respected.
    EXPECT_EQ(Rows("\"deleted\"=-1"), 1);
    EXPECT_TRUE(BF().ListBdoKpo(2, 4, 0).empty());
}

// Covers the state of the card object after a rollback. The card must still count as new, because
// the store decides between insert and update by its id.
TEST_F(KpoMirror, AStoreThatFailsIsRolledBackAndTheCardKeepsItsNewState)
{
    TBdoKpoPtr card = NewCard(0, 1, At(3, 1));
    card->wastecode = std::make_shared<TWasteCode>();
    card->wastecode->Id = 987654; // no such code: the server refuses the row
    const QString error = ErrorOf([&] { BF().StoreBdoKpo(card); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd zapisu danych: "))) << error.toStdString();
    // Were the id of the rolled back row kept here, the next store would try to update a row that
    // does not exist instead of inserting one.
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
    // The bdo_id numbers follow the order of these calls. A card added in the middle shifts the
    // numbers after it, and the expected lists below have to shift with them.
    Stored(NewCard(0, 1, At(3, 20)));                   // KPO-1 planned in March
    Stored(NewCard(0, 1, At(3, 5)));                    // KPO-2 planned earlier in March
    Stored(NewCard(0, 7, At(2, 28), At(3, 1)));         // KPO-3 planned in February, transported in March
    Stored(NewCard(0, 7, At(3, 30), At(4, 2)));         // KPO-4 transported in April
    StoredElsewhere(NewCard(0, 7, At(3, 1), At(3, 3))); // KPO-5
    StoredElsewhere(NewCard(1, 7, At(3, 1), At(3, 4))); // KPO-6 carried, another department
    Stored(NewCard(1, 7, At(3, 1), At(3, 2)));          // KPO-7 carried here
    const TBdoKpoPtr deleted = Stored(NewCard(0, 7, At(3, 1), At(3, 1))); // KPO-8
    BF().DeleteBdoKpo(*deleted);
    Stored(NewCard(0, 4, At(3, 1), At(3, 2))); // KPO-9
    Stored(NewCard(0, 4, At(3, 1)));           // KPO-10 without a transport date yet

    struct Case
    {
        // A month of 0 means no limit by month. Otherwise status 1 is matched and sorted by the
        // planned date and status 7 by the transport date.
        int role, status, month;
        std::vector<QString> expected;
    };
    // KPO-3 shows the choice of date: planned on 28 February and transported on 1 March, it
    // belongs to March. KPO-2 comes before KPO-1 because it is planned for the 5th and not the
    // 20th, although it was stored later. KPO-5 and the deleted KPO-8 fit role 0, status 7 and
    // March, yet appear nowhere.
    const Case cases[] = {
        {0, 1, 3, {"KPO-2", "KPO-1"}},
        {0, 7, 3, {"KPO-3"}},
        {0, 7, 4, {"KPO-4"}},
        {0, 7, 0, {"KPO-3", "KPO-4"}},
        {0, 1, 2, {}},
        // A card without the date comes first.
        {0, 4, 0, {"KPO-10", "KPO-9"}},
        // The carrier sees the cards of every department of the company.
        {1, 7, 3, {"KPO-7", "KPO-6"}},
    };
    for (const Case &c : cases) {
        const TBdoKpoList cards = BF().ListBdoKpo(c.role, c.status, c.month);
        EXPECT_EQ(BdoIds(cards), c.expected) << c.role << " " << c.status << " " << c.month;
        for (const auto &card : cards) {
            // The carrier's list crosses departments, so its cards carry no department. The other
            // roles get the current department as the very object of the context, compared by
            // pointer.
            EXPECT_EQ(card->department, c.role == 1 ? nullptr : Context().CurrentDepartment);
            EXPECT_EQ(card->wastecode, m_wasteCode);
        }
    }
}

// A bdo_id alone does not identify a card: the search also takes the role and, except for role 1,
// the department.
TEST_F(KpoMirror, FindByBdoIdKeepsToTheDepartmentExceptForTheCarrier)
{
    const TBdoKpoPtr here = Stored(NewCard(0, 4, At(3, 1), At(3, 2)));
    const TBdoKpoPtr elsewhere = StoredElsewhere(NewCard(0, 4, At(3, 1), At(3, 2)));
    const TBdoKpoPtr carried = StoredElsewhere(NewCard(1, 4, At(3, 1), At(3, 2)));

    // An empty id finds nothing, so a card without a BDO id cannot be picked up by accident.
    EXPECT_EQ(BF().FindBdoKpoByBdoId(QString(), 0), nullptr);
    ASSERT_NE(BF().FindBdoKpoByBdoId(here->bdo_id, 0), nullptr);
    EXPECT_EQ(BF().FindBdoKpoByBdoId(here->bdo_id, 0)->Id, here->Id);
    // The same id under another role finds nothing, although the card belongs to the current
    // department.
    EXPECT_EQ(BF().FindBdoKpoByBdoId(here->bdo_id, 2), nullptr);
    EXPECT_EQ(BF().FindBdoKpoByBdoId(elsewhere->bdo_id, 0), nullptr);
    // The third argument takes the place of the current department. With it, the card that the
    // call above missed is found.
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
    // Its date lies well inside the window, so nothing but status 0 can keep it out. The same
    // holds for KPO-7 and its department.
    Stored(NewCard(0, 0, At(3, 10), At(3, 10)));            // KPO-6 paper card
    StoredElsewhere(NewCard(0, 7, At(3, 10), At(3, 10)));   // KPO-7 another department
    TKpoMirrorSearch search;
    search.Role = 0;
    search.DateFrom = At(3, 1);
    // DateTo names a day, although it is a midnight. The window reaches to 1 April 00:00 and
    // includes that moment, so KPO-4 is in and KPO-5, one second later, is out. The start is
    // included as well, which KPO-2 shows.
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
    // One part has a group and the other has none. TZseiePtr() is written instead of nullptr
    // because the elements of the braced list must have one type.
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

    // No sum of masses gives -1, so a card the method left alone can be told from one it set to 0.
    other->ZseiePartMass = -1;
    BF().SumZseiePartMassByKpo({card, other});
    EXPECT_DOUBLE_EQ(card->ZseiePartMass, 1.5);
    EXPECT_DOUBLE_EQ(other->ZseiePartMass, -1); // no parts: left as it was
}

// Stores a time for role 0 and one for role 1, both under another department, then reads them from
// the current one. Role 0 keeps a time for each department, so nothing is found; role 1 keeps one
// for the company.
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
        // The second store of the same object must update its row. Two roles stored twice
        // therefore leave two rows, not four, and the later date is the one read back.
        BF().StoreKpoUpdateTime(time);
    }
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"bdo_kpo_update_time\"")), 2);
    EXPECT_EQ(BF().FindKpoUpdateTime(0), nullptr);
    const TBdoKpoUpdateTimePtr carrier = BF().FindKpoUpdateTime(1);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->date, At(3, 2, 10));
    // The time was stored under the other department, yet it comes back with the current one,
    // since the carrier's time does not depend on the department.
    EXPECT_EQ(carrier->department, Context().CurrentDepartment);
}

TEST_F(KpoMirror, AQuickSynchronisationStartsAnHourEarlyOrAtAnEarlierReceipt)
{
    TKpoMirrorSearch search;
    search.Role = 0;
    search.DateFrom = At(3, 1);
    search.DateTo = At(3, 31);
    // Without the time of an earlier synchronisation there is nothing to start from. The result is
    // an invalid QDateTime, not the start of the search window.
    EXPECT_FALSE(BF().QuickSyncStartTime(search).isValid());

    search.UpdateTime = std::make_shared<TBdoKpoUpdateTime>();
    search.UpdateTime->date = At(3, 20, 10);
    // One hour is taken off the last time, so 10:00 gives 09:00.
    EXPECT_EQ(BF().QuickSyncStartTime(search), At(3, 20, 9));

    TBdoKpoPtr card = NewCard(0, 7, At(3, 10), At(3, 10));
    // The card was modified at 08:30, before the 09:00 worked out above, and the earlier of the
    // two becomes the start.
    card->last_modification_time = At(3, 20, 8, 30);
    Stored(card);
    EXPECT_EQ(BF().QuickSyncStartTime(search), At(3, 20, 8, 30));
}

// ================================================================ parties

class KpoParties : public KpoMirror
{
protected:
    // Stores a firm as the BDO register knows it. A card refers to it by company_id, while the nip
    // and the registration number serve to match it with a contractor of the program.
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
    // Stores a place of a firm. The company_id ties it to its owner, and a card names it through
    // an eup_id such as receiver_eup_id.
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
        // Written by plain SQL so that the nip can stay in a loose form and the row has no BDO id
        // yet. The company id fills %1 first; the two texts then go in together, so a percent sign
        // in one of them would not be taken for a marker.
        const int id =
            Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"short_name\", \"code\", "
                                  "\"nip\", \"bdo_number\", \"kind\", \"deleted\") "
                                  "VALUES ({id}, %1, 'Kontrahent', '00001', '%2', '%3', 0, 0)")
                       .arg(CompanyId)
                       .arg(nip, bdoNumber));
        // The insert went past the program's cached list, which has to be read again before the
        // services can be expected to see the new contractor.
        ReloadCachedList(clkContrahents);
        return id;
    }
    // Counts the whole table, so tests compare it with a count taken beforehand and do not depend
    // on the contractors already there.
    int Contrahents() { return int(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"contrahent\""))); }
};

// Matching by nip ignores the country prefix, the spaces and the dashes: "PL 123-456-78-90" and
// "1234567890" are the same firm. The contractor found is reused and completed with the firm's BDO
// id and number, and no new one is created.
TEST_F(KpoParties, AContractorWithTheNipWrittenLooselyBecomesTheReceiverAndCarrier)
{
    const int loose = ContrahentRow(QStringLiteral("PL 123-456-78-90"));
    BdoCompany(QStringLiteral("R1"), QStringLiteral("1234567890"), QStringLiteral("000012345"));
    const int before = Contrahents();

    TBdoKpoPtr card = NewCard(0, 4, At(3, 1), At(3, 2));
    card->sender_company_id = QStringLiteral("OWN");
    card->receiver_company_id = QStringLiteral("R1");
    card->carrier_company_id = QStringLiteral("R1");
    // The card gets its row first and its parties afterwards, so resolving them must update that
    // row. The count at the end of the test checks that no second one appears.
    Stored(card);
    EXPECT_TRUE(BF().ResolvePartiesAndStore(card));

    EXPECT_EQ(Contrahents(), before);
    ASSERT_NE(card->contrahent, nullptr);
    EXPECT_EQ(card->contrahent->Id, loose);
    // Type 0 stands for a contractor as the receiver; the test with the own company on both sides
    // expects 1 for a department.
    EXPECT_EQ(card->receiver_type, 0);
    // The carrier is the same firm as the receiver. That is recorded as transport type 1, and the
    // carrier field stays empty instead of repeating the contractor.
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
    // The two nips differ, so the missing registration number is the one thing the firm and the
    // contractor share. Two missing numbers must not count as a match, and the contractor must not
    // receive the firm's BDO id.
    const TBdoCompanyPtr firm = BdoCompany(QStringLiteral("X1"), QStringLiteral("1112223344"), QString());
    EXPECT_EQ(BF().LinkContrahentToBdoCompany(firm), nullptr);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"bdo_id\" FROM \"contrahent\" WHERE \"id\"=%1").arg(other)),
              QString());
}

// Covers the case where neither party is known to the program. The place belongs to the own
// company and so becomes a department; the hired carrier is a foreign firm and so becomes a
// contractor. The contractor count therefore rises by one, not two.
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
    // The new contractor must also get a code, which the BDO data does not supply.
    EXPECT_FALSE(card->carrier->code.text().isEmpty());
    // Type 2 marks a carrier that is a firm of its own, and here the carrier field is filled.
    EXPECT_EQ(card->transport_type, 2);
    EXPECT_EQ(card->receiver_type, 1);

    // The new department is found by the eup_id of the place, which it takes over as its bdo_id.
    const int department =
        int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"department\" WHERE \"bdo_id\"='EUP-NEW'")));
    ASSERT_GT(department, 0);
    // The name is cut to its first 20 characters: "Oddział" has 7, then come a space,
    // "Przyjmujący" with 11 and another space. The last space stays, and Polish letters count as
    // one character each.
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
        // The tests work on a copy of the upgraded template placed in the server's folder. The
        // path is remembered because reconnecting after a restart must open the same file.
        m_file = TDatabaseTemplate::Upgraded().CopyTo(server.Folder());
        ConnectToServer();
        // The pool has to be filled before Count is used further down, since Count takes its query
        // from it.
        FillQueryPool(connection);
        // These hooks work on the real connection, unlike the fixed answer in KpoMirror. The retry
        // of a store depends on them: it has to notice the lost connection, drop it and open it
        // again.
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
        // The hooks capture this fixture, so they are reset first. The pool was filled from the
        // connection member and is emptied while that member still exists.
        ResetMainServices();
        WorkingContext() = TWorkingContext{};
        // A test that took the server away may end with the connection already closed.
        if (connection.IBDatabase1.Connected())
            connection.IBDatabase1.Close();
        ClearQueryPool();
        Settings().DataFolder = m_dataFolder;
    }

    // Counts log entries that consist of exactly this word. The log grows during a test, so tests
    // take the count before the action and compare the difference.
    int RetryLines() const { return int(m_log.LogMessages().count(QStringLiteral("RETRY"))); }

    void ConnectToServer()
    {
        // Host and port are read from the server at each call, so a reconnection uses the values
        // the restarted server has then.
        connection.ApplySettings(server.Host(), QString::number(server.Port()), m_file, server.User(),
                                 server.Password());
        connection.IBDatabase1.Open();
    }
    // Returns the first column of the first row as a number, so it serves to fetch an id as well
    // as to count.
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
        // The same id goes to every card made here. A test that stores several has to set its own
        // ids, or the rows could not be told apart.
        card->bdo_id = QStringLiteral("KPO-S");
        card->status = 4;
        return card;
    }
    TBdoKpoBF &BF() { return *ServiceInstance<TBdoKpoBF>(); }

    // Declared before the connection, so it is destroyed after it.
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
    // The server is killed while the program's connection is open and is back up before the store
    // begins. The program holds a dead connection, and the first reconnection can succeed, which
    // is why exactly one retry is expected.
    server.Kill();
    server.Start();
    const int retries = RetryLines();
    const TBdoKpoPtr card = NewCard();
    BF().StoreBdoKpo(card);
    EXPECT_EQ(RetryLines() - retries, 1);
    EXPECT_GT(card->Id, 0);
    // One row shows that repeating the work after the reconnection did not store the card twice.
    EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "bdo_id"='KPO-S')"), 1);
}

// The server never returns, so the store has to give up instead of trying for ever. It stops after
// ten retries with the usual error text, and the card remains a new one.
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

// Retrying is meant for a lost connection. Here the connection works and the data is at fault, so
// the log must gain no RETRY line.
TEST_F(KpoStoreOverServer, AnErrorOfTheServerIsNotRetried)
{
    const int retries = RetryLines();
    const TBdoKpoPtr card = NewCard();
    // An id other than 0 makes the store update instead of insert. As no row has this id, the
    // update finds nothing and the store reports it.
    card->Id = 99999999; // a row that is not there
    EXPECT_EQ(ErrorOf([&] { BF().StoreBdoKpo(card); }),
              QStringLiteral("Błąd zapisu danych: Zapisywany rekord nie istnieje w bazie danych."));
    EXPECT_EQ(RetryLines(), retries);
    EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "bdo_kpo")"), 0);
}

TEST_F(KpoStoreOverServer, ABatchThatFailsIsStoredCardByCardEachCardOnce)
{
    // Makes one card for each id, replacing the fixed bdo_id so that the rows can be counted
    // separately.
    const auto batch = [&](const QStringList &ids) {
        TBdoKpoList cards;
        for (const QString &id : ids) {
            cards.push_back(NewCard());
            cards.back()->bdo_id = id;
        }
        return cards;
    };
    const auto rows = [&](const QString &id) {
        TPooledQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "bdo_id"=:id)"));
        q->ParamByName("id").SetString(id);
        q->Open();
        return q->Fields(0).AsInteger();
    };

    // The server went away before the write: the batch is lost with the
    // connection, then each card is stored once after one reconnection.
    server.Kill();
    server.Start();
    const int retries = RetryLines();
    const TBdoKpoList restarted = batch({"B-1", "B-2", "B-3"});
    BF().StoreBdoKpoCards(restarted);
    // The first card stored alone pays for the reconnection and the other two use the restored
    // connection, so three cards cost one retry.
    EXPECT_EQ(RetryLines() - retries, 1);
    for (const TBdoKpoPtr &card : restarted) {
        EXPECT_GT(card->Id, 0) << card->bdo_id.toStdString();
        EXPECT_EQ(rows(card->bdo_id), 1) << card->bdo_id.toStdString();
    }

    // The second card cannot be written: the batch is rolled back after the
    // first was written in it; stored alone, the first is there once and the
    // error says why.
    const TBdoKpoList failing = batch({"C-1", "C-2", "C-3"});
    failing[1]->Id = 99999999; // a row that is not there
    EXPECT_EQ(ErrorOf([&] { BF().StoreBdoKpoCards(failing); }),
              QStringLiteral("Błąd zapisu danych: Zapisywany rekord nie istnieje w bazie danych."));
    // The batch had already inserted this card before it was rolled back. It must have become a
    // new card again by the time it is stored alone, or the store would look for a row that is
    // gone.
    EXPECT_GT(failing[0]->Id, 0);
    EXPECT_EQ(rows(QStringLiteral("C-1")), 1);
    EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "id"=99999999)"), 0);
    // Storing card by card ends at the first error. C-1 is kept, C-2 raises the error, and C-3 is
    // never reached, so it has neither an id nor a row.
    EXPECT_EQ(failing[2]->Id, 0);
    EXPECT_EQ(rows(QStringLiteral("C-3")), 0);
}

} // namespace

// ================================================================ communal cards

namespace {

// Tests of the communal cards. It derives from KpoParties because their senders and carriers are
// matched with the same firms and contractors.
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
        // No department given means the current one, so a test names a department just for the
        // cards that should lie elsewhere.
        card->department = department ? department : Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        card->wastecode = m_wasteCode;
        card->role = role;
        card->mode = mode;
        card->status = status;
        card->planned_date = planned;
        card->transport_date = transport;
        // The counter is shared with the KPO factory. In a test that makes both kinds the numbers
        // run on, for example KPO-1 followed by KPOK-2.
        card->bdo_id = QStringLiteral("KPOK-%1").arg(++m_cards);
        return card;
    }
    TDepartmentPtr OtherDepartment()
    {
        // Asks for a new row at each call. A test that wants several cards in one foreign
        // department must keep the pointer and pass it again.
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

// Who sees a card depends on role and mode together. With role 0, mode 0 is a collection seen by
// the whole company and mode 1 a transfer seen by its department. Cards of role 2 keep to the
// department.
TEST_F(KpokMirror, OwnCollectionCardsAreTheCompanysAndTransfersTheDepartments)
{
    const TDepartmentPtr other = OtherDepartment();
    StoredKpok(0, 0, 7, At(3, 1), At(3, 2));        // KPOK-1
    StoredKpok(0, 0, 7, At(3, 1), At(3, 3), other); // KPOK-2
    StoredKpok(0, 1, 7, At(3, 1), At(3, 4));        // KPOK-3
    StoredKpok(0, 1, 7, At(3, 1), At(3, 5), other); // KPOK-4
    StoredKpok(2, 0, 7, At(3, 1), At(3, 6), other); // KPOK-5

    // The arguments are role, mode, status and month, with month 0 for no limit. The first list
    // includes KPOK-2 from the other department, while the second leaves out KPOK-4 from the same
    // place.
    EXPECT_EQ(KpokIds(Kpok().ListBdoKpok(0, 0, 7, 3)), (std::vector<QString>{"KPOK-1", "KPOK-2"}));
    EXPECT_EQ(KpokIds(Kpok().ListBdoKpok(0, 1, 7, 0)), (std::vector<QString>{"KPOK-3"}));
    EXPECT_TRUE(Kpok().ListBdoKpok(2, 0, 7, 3).empty());

    // The search takes no mode. It finds a collection of another department, because for role 0
    // those belong to the company.
    ASSERT_NE(Kpok().FindBdoKpokByBdoId(QStringLiteral("KPOK-2"), 0), nullptr);
    EXPECT_EQ(Kpok().FindBdoKpokByBdoId(QStringLiteral("KPOK-5"), 2), nullptr);
    EXPECT_NE(Kpok().FindBdoKpokByBdoId(QStringLiteral("KPOK-5"), 2, other), nullptr);
    EXPECT_EQ(Kpok().FindBdoKpokByBdoId(QString(), 0), nullptr);

    // A second store updates the row and keeps its mode.
    const TBdoKpokPtr card = Kpok().FindBdoKpokByBdoId(QStringLiteral("KPOK-3"), 0);
    // Mode behaves like the owner columns of a KPO card: it is written at the insert, and the row
    // keeps 1 although the object now says 0. The count of 5 at the end shows that no sixth row
    // was added.
    card->mode = 0;
    card->status = 4;
    Kpok().StoreBdoKpok(card);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT \"mode\" FROM \"bdo_kpok\" WHERE \"id\"=%1").arg(card->Id)), 1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"bdo_kpok\"")), 5);
}

TEST_F(KpokMirror, StampsTakeAPlannedDateInTheWindowAndTheWholeLastDay)
{
    // Either date may bring a card into the window. This one has no transport date and counts by
    // its planned date, while KPOK-2 was planned in February and counts by its transport date.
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
    // Sorted because this test is about which cards are chosen and not about their order.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<QString>{"KPOK-1", "KPOK-2"}));
}

TEST_F(KpokMirror, ACommuneIsReadOnceByItsCodeAndAnUnknownCodeIsAskedAgain)
{
    // A commune with an empty code would not do, because looking for an empty code finds nothing.
    const QString teryt = db.ScalarText(
        QStringLiteral("SELECT FIRST 1 \"teryt\" FROM \"adm_commune\" WHERE \"teryt\"<>'' ORDER BY \"id\""));
    ASSERT_FALSE(teryt.isEmpty());
    const TCommunePtr first = Kpok().FindCommuneByTeryt(teryt);
    ASSERT_NE(first, nullptr);
    // The same pointer comes back, so the commune is kept after the first read. The search by id
    // shares that store, and both ways lead to one object.
    EXPECT_EQ(Kpok().FindCommuneByTeryt(teryt), first);
    EXPECT_EQ(Kpok().FindCommuneById(first->Id), first);
    EXPECT_EQ(Kpok().FindCommuneByTeryt(QString()), nullptr);
    EXPECT_EQ(Kpok().FindCommuneByTeryt(QStringLiteral("9999999")), nullptr);
}

// The own company receives here, so the sender is the foreign party. The firm is named twice, as
// sender and as carrier, yet one contractor is added and transport type 1 says that the two are
// the same.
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

// ================================================================ masses per card

namespace {

// Register entries linked to transfer cards through their BDO entries, as the
// register screens and the BDO synchronisation write them; the log in a
// folder of the test's own.
class TransferCardMasses : public KpokMirror
{
protected:
    TransferCardMasses() : m_dataFolder(Settings().DataFolder)
    {
        // The sums write progress lines that the tests compare, so the log must hold nothing
        // written by others.
        Settings().DataFolder = m_log.Path();
        m_zseie = int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"zseie\" ORDER BY \"id\"")));
    }
    ~TransferCardMasses() override { Settings().DataFolder = m_dataFolder; }

    // A register card ("keo" or "kezseie") of the department.
    int RegisterCard(const char *table, int department = DepartmentId)
    {
        return Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"department_id\", \"period_id\", \"wastecode_id\", "
                                     "\"deleted\") VALUES ({id}, %2, %3, %4, 0)")
                          .arg(QLatin1String(table))
                          .arg(department)
                          .arg(Context().CurrentPeriod->Id)
                          .arg(m_wasteCode->Id));
    }
    int KeoCard(int department = DepartmentId) { return RegisterCard("keo", department); }
    int KezCard() { return RegisterCard("kezseie"); }
    // A BDO entry of `table` naming the card in `cardColumn`.
    int BdoEntry(const char *table, const char *cardColumn, int card, const QDate &date, int elementType = 0)
    {
        // The card column decides what the entry belongs to: bdo_kpo_id for a KPO card,
        // bdo_kpok_id for a communal one. In these tests an element_type of 0 is a produced entry
        // and 1 a collected one.
        return Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"bdo_id\", \"%2\", \"date\", \"element_type\", "
                                     "\"deleted\") VALUES ({id}, '', %3, '%4', %5, 0)")
                          .arg(QLatin1String(table), QLatin1String(cardColumn))
                          .arg(card)
                          .arg(date.toString(Qt::ISODate))
                          .arg(elementType));
    }
    // Filled by position in the tests, so the order of the fields matters: the four masses, then
    // type, deleted and zseie. Values left out give an entry of type 2 that is neither deleted nor
    // in a ZSEiE group.
    struct TKeoEntry
    {
        int keo;
        const char *link; // "bdo_keo_element_id" or "bdo_keok_element_id"
        int bdoEntry;
        double received = 0, given = 0, community = 0, produced = 0;
        int type = 2;
        int deleted = 0;
        bool zseie = false;
    };
    int KeoEntry(const TKeoEntry &e)
    {
        // The entry's own date is fixed in January, outside the March windows of the tests. Where
        // a mass is counted by date, the date must therefore be that of the linked BDO entry.
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                     "\"received_mass\", \"given_mass\", \"community_mass\", \"produced_mass\", "
                                     "\"zseie_id\", \"%1\", \"connected_type\", \"deleted\") "
                                     "VALUES ({id}, %2, %3, '2024-01-15', %4, %5, %6, %7, %8, %9, 0, %10)")
                          .arg(QLatin1String(e.link))
                          .arg(e.keo)
                          .arg(e.type)
                          .arg(e.received)
                          .arg(e.given)
                          .arg(e.community)
                          .arg(e.produced)
                          .arg(e.zseie ? QString::number(m_zseie) : QStringLiteral("NULL"))
                          .arg(e.bdoEntry)
                          .arg(e.deleted));
    }
    // The date is a parameter with a time of day, because the communal sum checks these entries by
    // their own date and not by that of the BDO entry.
    int KezCollected(int kez, int bdoEntry, double mass, const QDateTime &date)
    {
        return Insert(QStringLiteral("INSERT INTO \"kezseie_collected\" (\"id\", \"kezseie_id\", \"date\", \"mass\", "
                                     "\"bdo_kez_zseie_element_id\", \"deleted\") VALUES ({id}, %1, '%2', %3, %4, 0)")
                          .arg(kez)
                          .arg(date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                          .arg(mass)
                          .arg(bdoEntry));
    }
    int KezManaged(int kez, int bdoEntry, double given)
    {
        return Insert(QStringLiteral("INSERT INTO \"kezseie_managed\" (\"id\", \"kezseie_id\", \"date\", "
                                     "\"given_mass\", \"bdo_kez_managed_element_id\", \"deleted\") "
                                     "VALUES ({id}, %1, '2024-01-15', %2, %3, 0)")
                          .arg(kez)
                          .arg(given)
                          .arg(bdoEntry));
    }
    // A received KPO card transported and accepted on those days.
    TBdoKpoPtr ReceivedKpo(const QDateTime &transport, const QDateTime &accepted)
    {
        // Planned one day before the transport. The accepted date has to be set before the store,
        // since the end of the window is worked out from it.
        TBdoKpoPtr card = NewCard(2, 7, transport.addDays(-1), transport);
        card->accepted_date = accepted;
        return Stored(card);
    }
    QStringList MassLog() const
    {
        // Keeps the lines of the mass sums and leaves out whatever else was logged. The log is not
        // cleared between calls, so two sums in one test give both sets of lines.
        QStringList lines;
        for (const QString &line : m_log.LogMessages())
            if (line.contains(QLatin1String("MASS")) || line.startsWith(QLatin1String("Reading")))
                lines << line;
        return lines;
    }

    int m_zseie = 0;

private:
    TTestFolder m_log;
    QString m_dataFolder;
};

// The window runs from 8 March 00:00 (two days before the earliest transport)
// to 24 March 00:00 (two days after the latest acceptance); BDO entries are
// dated by day, so those of the 8th and the 24th lie on its edges.
TEST_F(TransferCardMasses, RecordedKpoMassAddsUpItsFourPartsInsideTheWindow)
{
    const TBdoKpoPtr a = ReceivedKpo(At(3, 10), At(3, 12, 9));
    const TBdoKpoPtr b = ReceivedKpo(At(3, 20, 14), At(3, 22));
    const TBdoKpoPtr none = ReceivedKpo(At(3, 15), At(3, 16));
    const int keo = KeoCard();
    const int elsewhere = KeoCard(DepartmentRow());
    const int kez = KezCard();
    // Creates the BDO entry first, because the register entry needs its id for the link. The mass
    // sits on the register entry and the date on the BDO entry.
    auto keoEntry = [&](int card, const QDate &date, double received, double given, int onCard, int deleted = 0) {
        KeoEntry({onCard, "bdo_keo_element_id", BdoEntry("bdo_keo_element", "bdo_kpo_id", card, date), received, given,
                  0, 0, 2, deleted});
    };
    keoEntry(a->Id, QDate(2024, 3, 9), 1.0, 0.25, keo);    // (a) inside: 1.25
    // The entries that must not count have masses in whole hundreds, so a wrong total points to
    // the entries that slipped in. This one and the next show that both edges of the window are
    // left out.
    keoEntry(a->Id, QDate(2024, 3, 8), 100, 0, keo);       // on the start
    keoEntry(b->Id, QDate(2024, 3, 24), 0, 200, keo);      // on the end
    keoEntry(a->Id, QDate(2024, 3, 9), 300, 0, keo, -1);   // deleted
    keoEntry(a->Id, QDate(2024, 3, 9), 400, 0, elsewhere); // another department's card
    KeoEntry({keo, "bdo_keok_element_id", BdoEntry("bdo_keok_element", "bdo_kpo_id", b->Id, QDate(2024, 3, 23)), 0,
              2.0}); // (b) inside: 2
    KeoEntry({keo, "bdo_keok_element_id", BdoEntry("bdo_keok_element", "bdo_kpo_id", b->Id, QDate(2024, 3, 8)), 0,
              500}); // on the start
    // (c) and (d) count whatever their date.
    KezCollected(kez, BdoEntry("bdo_kez_zseie_element", "bdo_kpo_id", a->Id, QDate(2024, 1, 2)), 0.5, At(1, 2));
    KezManaged(kez, BdoEntry("bdo_kez_managed_element", "bdo_kpo_id", b->Id, QDate(2024, 1, 2)), 0.125);

    // Ids rising (found by bisection) or not (found by a walk).
    for (const TBdoKpoList &cards : {TBdoKpoList{a, b, none}, TBdoKpoList{none, b, a}}) {
        // Set again for each pass, so the second order of cards cannot pass on the results of the
        // first.
        for (const auto &card : cards)
            card->RecordedMass = -1;
        BF().SumRecordedMassByKpo(cards);
        // For a the sum is 1.0 + 0.25 from the register entry and 0.5 from the collected
        // equipment, 1.75 together. For b it is 2.0 + 0.125.
        EXPECT_DOUBLE_EQ(a->RecordedMass, 1.75);
        EXPECT_DOUBLE_EQ(b->RecordedMass, 2.125);
        EXPECT_DOUBLE_EQ(none->RecordedMass, -1); // no entries: left as it was
    }
    EXPECT_EQ(MassLog(), (QStringList{"Start loading KEO MASS", "Reading 2", "End loading KEO MASS",
                                      "Start loading KEO MASS", "Reading 2", "End loading KEO MASS"}));
}

TEST_F(TransferCardMasses, ProducedAndZseieMassesTakeTheirOwnEntries)
{
    const TBdoKpoPtr a = ReceivedKpo(At(3, 10), At(3, 12));
    const TBdoKpoPtr b = ReceivedKpo(At(3, 10), At(3, 12));
    const int keo = KeoCard();
    const int kez = KezCard();
    auto linked = [&](int card, int elementType) {
        // The BDO entries are dated in June, far from the transports in March, because these two
        // sums use no window.
        return BdoEntry("bdo_keo_element", "bdo_kpo_id", card, QDate(2024, 6, 1), elementType);
    };
    // produced entries of a produced BDO entry count, whatever their date
    KeoEntry({keo, "bdo_keo_element_id", linked(a->Id, 0), 0, 0, 0, 3.0, 1});
    KeoEntry({keo, "bdo_keo_element_id", linked(a->Id, 1), 0, 0, 0, 50, 1});     // a collected BDO entry
    KeoEntry({keo, "bdo_keo_element_id", linked(a->Id, 0), 0, 0, 0, 60, 2});     // not a produced entry
    KeoEntry({keo, "bdo_keo_element_id", linked(a->Id, 0), 0, 0, 0, 70, 1, -1}); // deleted
    // entries of a ZSEiE group and equipment entries
    KeoEntry({keo, "bdo_keo_element_id", linked(b->Id, 1), 1.5, 0.5, 0, 0, 2, 0, true});
    KeoEntry({keo, "bdo_keo_element_id", linked(b->Id, 1), 80, 0}); // no group
    KezCollected(kez, BdoEntry("bdo_kez_zseie_element", "bdo_kpo_id", b->Id, QDate(2024, 6, 1)), 0.75, At(6, 1));

    a->ProducedMass = b->ProducedMass = -1;
    BF().SumProducedMassByKpo({a, b});
    // One entry remains for a: its type is 1 and its BDO entry is of type 0. Each of the other
    // three breaks one of the conditions, and b has no produced entry, so its -1 stays.
    EXPECT_DOUBLE_EQ(a->ProducedMass, 3.0);
    EXPECT_DOUBLE_EQ(b->ProducedMass, -1);
    b->ProducedMass = -2;
    // Unlike the recorded mass, the produced mass requires cards with rising ids. Card a was
    // stored first, so {b, a} is out of order and is refused before a result is written. The new
    // value -2 makes an accidental write visible.
    EXPECT_THROW(BF().SumProducedMassByKpo({b, a}), EListNotSorted);
    EXPECT_DOUBLE_EQ(b->ProducedMass, -2); // nothing written

    a->ZseieRecordedMass = -1;
    // The same falling order is accepted here, as this sum does not depend on sorted cards.
    BF().SumZseieRecordedMassByKpo({b, a});
    // Received 1.5 and given 0.5 of the entry in a group, plus 0.75 of collected equipment. The
    // entry of 80 has no group and is left out.
    EXPECT_DOUBLE_EQ(b->ZseieRecordedMass, 2.75);
    EXPECT_DOUBLE_EQ(a->ZseieRecordedMass, -1);
}

TEST_F(TransferCardMasses, RecordedKpokMassStartsAtZeroAndKeepsToTheWindow)
{
    // The earliest transport, 10 March, and the latest acceptance, 22 March, come from different
    // cards. The window of 8 to 24 March therefore belongs to the whole list and not to a single
    // card.
    const TBdoKpokPtr k1 = NewKpok(2, 0, 7, At(3, 9), At(3, 10));
    k1->accepted_date = At(3, 11);
    Kpok().StoreBdoKpok(k1);
    const TBdoKpokPtr k2 = NewKpok(2, 0, 7, At(3, 14), At(3, 15));
    k2->accepted_date = At(3, 22);
    Kpok().StoreBdoKpok(k2);
    const TBdoKpokPtr none = StoredKpok(2, 0, 7, At(3, 14), At(3, 15));
    // window: 8 March to 24 March, both left out
    const int keo = KeoCard();
    const int kez = KezCard();
    KeoEntry(
        {keo, "bdo_keok_element_id", BdoEntry("bdo_keok_element", "bdo_kpok_id", k1->Id, QDate(2024, 3, 9)), 1, 2, 4});
    KeoEntry({keo, "bdo_keo_element_id", BdoEntry("bdo_keo_element", "bdo_kpok_id", k1->Id, QDate(2024, 3, 23)), 0.5});
    KeoEntry({keo, "bdo_keo_element_id", BdoEntry("bdo_keo_element", "bdo_kpok_id", k1->Id, QDate(2024, 3, 24)),
              100}); // on the end
    KeoEntry({keo, "bdo_keok_element_id", BdoEntry("bdo_keok_element", "bdo_kpok_id", k2->Id, QDate(2024, 3, 8)),
              200}); // on the start
    // equipment entries count by their own date
    const int zseieEntry = BdoEntry("bdo_kez_zseie_element", "bdo_kpok_id", k2->Id, QDate(2024, 1, 1));
    // One BDO entry dated in January serves three equipment entries. The one at 23:59 on 23 March
    // counts, and the two lying exactly on the edges do not.
    KezCollected(kez, zseieEntry, 0.25, At(3, 23, 23, 59));
    KezCollected(kez, zseieEntry, 300, At(3, 24));
    KezCollected(kez, zseieEntry, 400, At(3, 8));

    for (const auto &card : {k1, k2, none})
        card->RecordedMass = -1;
    Kpok().SumRecordedMassByKpok({k2, none, k1});
    // Received 1, given 2 and community 4 of the first entry, plus 0.5 received in the second,
    // make 7.5.
    EXPECT_DOUBLE_EQ(k1->RecordedMass, 7.5);
    EXPECT_DOUBLE_EQ(k2->RecordedMass, 0.25);
    // A communal card without entries is set to 0, while the KPO sum leaves such a card as it was.
    // Code that uses both must not treat them alike.
    EXPECT_DOUBLE_EQ(none->RecordedMass, 0);
    EXPECT_EQ(MassLog(), (QStringList{"Start loading KEOK MASS", "Reading KEOK 1", "Reading KEO 1", "Reading KEZ 1",
                                      "End loading KEO MASS"}));
}

// ================================================================ communal lists

class CommunalCards : public KpokMirror
{
protected:
    CommunalCards()
    {
        // Takes the ids of six communes, so a test can name a commune by a small index and does
        // not depend on the ids in the database.
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT FIRST 6 \"id\" FROM \"adm_commune\" ORDER BY \"id\""));
        q->Open();
        for (; !q->Eof(); q->Next())
            m_communes.push_back(q->FieldByName("id").AsInteger());
        // The second code of the catalogue, different from m_wasteCode, which is the first. It
        // joins the cached list so that results can be compared by pointer.
        m_otherCode = std::make_shared<TWasteCode>();
        m_otherCode->Id =
            int(db.Scalar(QStringLiteral("SELECT FIRST 1 SKIP 1 \"id\" FROM \"wastecode\" ORDER BY \"id\"")));
        CachedWasteCodeList().push_back(m_otherCode);
    }

    // Filled by position, so the order of the fields matters. Short forms such as {2, 0, 7, 0}
    // mean role, mode, status and commune, for a card of the current department with the usual
    // waste code.
    struct TCard
    {
        int role, mode, status;
        int commune; // index into m_communes, -1 for none
        bool here = true;
        TWasteCodePtr code = nullptr;
        int settled = 0;
        double mass = 0;
        QDateTime transport = {};
        bool canceled = false;
    };
    TBdoKpokPtr Card(const TCard &c)
    {
        // Without a transport date of its own a card gets 2 March. Each card has a transport date
        // this way, even one that is only planned.
        const TBdoKpokPtr card =
            NewKpok(c.role, c.mode, c.status, At(3, 1), c.transport.isValid() ? c.transport : At(3, 2),
                    c.here ? nullptr : Elsewhere());
        if (c.commune >= 0)
            card->commune = Kpok().FindCommuneById(m_communes[size_t(c.commune)]);
        if (c.code)
            card->wastecode = c.code;
        card->settled_status = c.settled;
        card->corrected_mass = c.mass;
        card->canceled = c.canceled;
        Kpok().StoreBdoKpok(card);
        return card;
    }
    // Created on first use and then kept, so the cards placed elsewhere in one test share a
    // department and tests that need none add no row.
    TDepartmentPtr Elsewhere()
    {
        if (!m_elsewhere)
            m_elsewhere = OtherDepartment();
        return m_elsewhere;
    }
    // Turns a commune back into its index, with -1 for none. A commune outside the six gives the
    // size of the list, which matches no expected value and so makes the test fail.
    int CommuneIndex(const TCommunePtr &commune) const
    {
        if (!commune)
            return -1;
        return int(std::find(m_communes.begin(), m_communes.end(), commune->Id) - m_communes.begin());
    }

    std::vector<int> m_communes;
    TWasteCodePtr m_otherCode;
    TDepartmentPtr m_elsewhere;
};

TEST_F(CommunalCards, WasteCodeCommunesAreThoseTheDepartmentSees)
{
    ASSERT_EQ(m_communes.size(), 6u);
    // The cards that must not appear use communes 3, 4 and 5, which no accepted card has. An
    // unexpected index in the result thus tells which rule failed.
    Card({2, 0, 7, 0});                        // received here
    Card({2, 0, 7, 0});                        // the same pair again
    Card({2, 0, 7, 0, true, m_otherCode});     // another code
    Card({0, 0, 4, 1, false});                 // the company's own collection
    Card({0, 1, 0, 2});                        // a paper transfer here
    Card({2, 0, 7, 3, false});                 // received elsewhere
    Card({0, 1, 7, 4, false});                 // a transfer elsewhere
    Card({1, 0, 7, 5});                        // carried
    Card({2, 0, 1, 5});                        // only planned
    Card({2, 0, 7, -1});                       // no commune
    Kpok().DeleteBdoKpok(*Card({2, 0, 7, 5})); // deleted

    std::vector<std::pair<int, int>> pairs;
    for (const TWastecodeCommune &pair : Kpok().ListKpokWasteCodeCommunes()) {
        ASSERT_NE(pair.wastecode, nullptr);
        // Code 1 is the usual one and 2 the other. The pairs are sorted before the comparison, so
        // the order of the list is not checked here.
        pairs.emplace_back(pair.wastecode == m_otherCode ? 2 : 1, CommuneIndex(pair.commune));
    }
    std::sort(pairs.begin(), pairs.end());
    // The two equal cards give one pair. Commune 1 is there although its card lies elsewhere,
    // because own collections belong to the company, and commune 2 is there although its card has
    // status 0.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}, {2, 0}}));
    // the communes are the ones the facade keeps
    EXPECT_EQ(Kpok().ListKpokWasteCodeCommunes().front().commune,
              Kpok().FindCommuneById(Kpok().ListKpokWasteCodeCommunes().front().commune->Id));
}

// The role decides the reach of the list: roles 0 and 1 show cards of another department, role 2
// just those of the current one. The accepted cards have the statuses 7, 0 and 4, so the list is
// not tied to a single status.
TEST_F(CommunalCards, CollectionCardsWithoutCommuneAreTheReceiversOwnOrTheCompanys)
{
    const TBdoKpokPtr ownElsewhere = Card({0, 0, 7, -1, false});
    Card({0, 0, 7, 0});  // has a commune
    Card({0, 1, 7, -1}); // a transfer
    const TBdoKpokPtr receivedHere = Card({2, 0, 4, -1});
    Card({2, 0, 4, -1, false}); // received elsewhere
    const TBdoKpokPtr carried = Card({1, 0, 0, -1, false});
    const struct
    {
        int role;
        std::vector<QString> expected;
    } cases[] = {
        {0, {ownElsewhere->bdo_id}},
        {1, {carried->bdo_id}},
        {2, {receivedHere->bdo_id}},
    };
    for (const auto &c : cases) {
        const TBdoKpokList cards = Kpok().ListCollectedKpokWithoutCommune(c.role);
        EXPECT_EQ(KpokIds(cards), c.expected) << c.role;
        for (const auto &card : cards)
            EXPECT_EQ(card->wastecode, m_wasteCode);
    }
}

TEST_F(CommunalCards, StatisticsSumTheOwnCollectionsByCommuneAndProperty)
{
    // The settled status picks the column: 1 is inhabited and 2 uninhabited. The masses below are
    // chosen so that a card counted by mistake changes a total visibly.
    Card({0, 0, 7, 0, true, nullptr, 1, 1.0, At(3, 5)});
    Card({0, 0, 4, 0, true, nullptr, 2, 2.0, At(3, 31, 23)}); // on the last day
    const TBdoKpokPtr fixed = NewKpok(0, 0, 7, At(3, 1), At(3, 6));
    fixed->commune = Kpok().FindCommuneById(m_communes[0]);
    // The corrected mass of 9 must not appear in the result: with use_fixed_mass set, 0.5 counts.
    // No settled status is given, which puts it in the unspecified column.
    fixed->corrected_mass = 9;
    fixed->use_fixed_mass = true;
    fixed->fixed_mass = 0.5;
    Kpok().StoreBdoKpok(fixed);                                        // unspecified, its fixed mass
    Card({0, 0, 7, 0, true, nullptr, 1, 8, At(3, 1)});                 // at the midnight starting the range
    Card({0, 0, 7, 0, true, nullptr, 1, 20, At(3, 5), true});          // cancelled
    Card({0, 1, 7, 0, true, nullptr, 1, 30, At(3, 5)});                // a transfer
    Card({0, 0, 0, 0, true, nullptr, 1, 40, At(3, 5)});                // a paper card
    Card({2, 0, 7, 0, true, nullptr, 1, 50, At(3, 5)});                // received
    Card({0, 0, 7, 1, false, nullptr, 1, 3.0, At(3, 31, 23, 59, 59)}); // the range's last second, elsewhere
    // The range ends before this midnight, so the card is out. The lists of stamps treat the same
    // moment differently and still take a card at the midnight after the last day.
    Card({0, 0, 7, 1, true, nullptr, 1, 16, At(4, 1)});                // at the midnight ending it: the next day's
    Card({0, 0, 7, 1, true, nullptr, 5, 60, At(3, 5)});                // an unknown kind of property
    Card({0, 0, 7, -1, true, nullptr, 1, 4.0, At(3, 10)});             // no commune
    Card({0, 0, 7, 2, true, nullptr, 1, 70, At(4, 1, 0, 0, 1)});       // after the range

    std::map<int, std::array<double, 3>> lines;
    for (const TCommunalBdoStatsPtr &line : Kpok().ListCommunalBdoStats(QDate(2024, 3, 1), QDate(2024, 3, 31))) {
        EXPECT_EQ(line->wastecode, m_wasteCode);
        // A second line for the same commune would overwrite the first in the map and hide the
        // error, so it is checked before the assignment.
        EXPECT_FALSE(lines.count(CommuneIndex(line->commune))) << "one line per commune and code";
        lines[CommuneIndex(line->commune)] = {line->InhabitedMass, line->UninhabitedMass, line->UnspecifiedMass};
    }
    // Commune 0 has 1 + 8 inhabited, 2 uninhabited and 0.5 unspecified; commune 1 has the 3
    // collected elsewhere; the card without a commune gets a line of its own. Commune 2 has no
    // line, since its card lies after the range. The values are exact in binary, so comparing
    // doubles directly works.
    EXPECT_EQ(lines, (std::map<int, std::array<double, 3>>{{-1, {4, 0, 0}}, {0, {9, 2, 0.5}}, {1, {3, 0, 0}}}));
}

} // namespace

// ================================================================ monthly sheets

namespace {

class MonthlySheets : public KpokMirror
{
protected:
    MonthlySheets()
    {
        // Catches the messages meant for the user, so tests can compare them and no window is
        // needed.
        MainServices().ShowInfo = [this](const QString &text) { infos << text; };
        m_otherCode = std::make_shared<TWasteCode>();
        m_otherCode->Id =
            int(db.Scalar(QStringLiteral("SELECT FIRST 1 SKIP 1 \"id\" FROM \"wastecode\" ORDER BY \"id\"")));
        m_otherCode->code = QStringLiteral("20 03 01");
        // The sheet prints the text of the code, which the base fixture leaves empty. The object
        // is already in the cached list, so setting the text here is enough.
        m_wasteCode->code = QStringLiteral("15 01 01");
        CachedWasteCodeList().push_back(m_otherCode);
    }

    void AddKpo(int role, int status, int month, double mass, const TWasteCodePtr &code = nullptr)
    {
        // Planned on the 1st and transported on the 3rd of the same month, so the card falls into
        // that month whichever date is used.
        TBdoKpoPtr card = NewCard(role, status, At(month, 1), At(month, 3));
        card->corrected_mass = mass;
        if (code)
            card->wastecode = code;
        Stored(card);
    }
    void AddKpok(int role, int mode, int status, int month, double mass)
    {
        TBdoKpokPtr card = NewKpok(role, mode, status, At(month, 1), At(month, 3));
        card->corrected_mass = mass;
        Kpok().StoreBdoKpok(card);
    }
    // The cells of a sheet row from column B to the last column given.
    static QStringList RowTexts(const TSpreadsheetReader &reader, int row, int lastColumn)
    {
        QStringList texts;
        // Starts at column B, so the first text is the code, the second the month and the third
        // column D. Up to column 9 that makes eight cells, B to I.
        for (int column = 2; column <= lastColumn; ++column)
            texts << reader.CellText(row, column);
        return texts;
    }

    TTestFolder folder;
    QStringList infos;
    TWasteCodePtr m_otherCode;
};

const QString kSheetSaved = QStringLiteral("Plik został zapisany.");
const QString kSheetNotSaved =
    QStringLiteral("Błąd przy zapisie pliku. Prawdopodobnie jest on otwarty. Dane nie zostały zapisane.");

TEST_F(MonthlySheets, KpoSumsOfAMonthAndCodeShareARow)
{
    // Role and status pick the column, month and code pick the row. The carried and the planned
    // card belong to no column, and their large masses would be seen at once.
    AddKpo(2, 7, 3, 1.5);                               // received: D
    AddKpo(0, 0, 3, 0.25);                              // sent on paper: I, the same row
    AddKpo(2, 4, 3, 1.0);                               // transported to us: E,
    AddKpo(2, 4, 3, 0.5);                               // summed
    AddKpo(0, 4, 3, 3.0, m_otherCode);                  // another code: its own row, H
    AddKpo(0, 7, 4, 2.0);                               // April: G
    AddKpo(1, 7, 3, 100);                               // carried
    AddKpo(2, 1, 3, 200);                               // planned
    StoredElsewhere(NewCard(2, 7, At(3, 1), At(3, 3))); // another department

    const QString fileName = folder.Path(QStringLiteral("kpo.xlsx"));
    ExportMonthlyKpoSheet(fileName);
    EXPECT_EQ(infos, QStringList{kSheetSaved});
    const auto reader = OpenSpreadsheet(fileName);
    // The codes are ordered by their id, as the catalogue holds them.
    ASSERT_LT(m_wasteCode->Id, m_otherCode->Id);
    // The heading takes two rows, so the data begins in row 3. The 1,5 in E is the sum of 1.0 and
    // 0.5. Rows are ordered by month and then by code, which puts April last although its code
    // comes first.
    EXPECT_EQ(RowTexts(*reader, 3, 9), (QStringList{"15 01 01", "marzec", "1,5", "1,5", "", "", "", "0,25"}));
    EXPECT_EQ(RowTexts(*reader, 4, 9), (QStringList{"20 03 01", "marzec", "", "", "", "", "3", ""}));
    EXPECT_EQ(RowTexts(*reader, 5, 9), (QStringList{"15 01 01", "kwiecień", "", "", "", "2", "", ""}));
    EXPECT_EQ(reader->RowCount(), 5);
    EXPECT_EQ(reader->CellNumber(3, 4), 1.5); // a number, not a text
}

TEST_F(MonthlySheets, KpokTransfersTakeTheColumnsRightOfTheCollections)
{
    // Transfers use the columns of the collections moved six to the right: received cards go to D
    // when collected and to J when transferred. The heading has three rows here, so the data
    // begins in row 4.
    AddKpok(2, 0, 7, 5, 1.0); // collected, received: D
    AddKpok(2, 1, 7, 5, 2.0); // transferred to us, received: J
    AddKpok(2, 1, 0, 5, 3.0); // transferred to us on paper: L
    AddKpok(0, 1, 4, 5, 4.0); // transferred, sent, transported: N
    const QString fileName = folder.Path(QStringLiteral("kpok.xlsx"));
    ExportMonthlyKpokSheet(fileName);
    EXPECT_EQ(infos, QStringList{kSheetSaved});
    const auto reader = OpenSpreadsheet(fileName);
    EXPECT_EQ(RowTexts(*reader, 4, 15),
              (QStringList{"15 01 01", "maj", "1", "", "", "", "", "", "2", "", "3", "", "4", ""}));
    EXPECT_EQ(reader->RowCount(), 4);
}

TEST_F(MonthlySheets, AnEmptyPeriodIsSavedWithItsHeaderOnly)
{
    for (const bool communal : {false, true}) {
        const QString fileName = folder.Path(communal ? QStringLiteral("kpok.xlsx") : QStringLiteral("kpo.xlsx"));
        communal ? ExportMonthlyKpokSheet(fileName) : ExportMonthlyKpoSheet(fileName);
        const auto reader = OpenSpreadsheet(fileName);
        // The communal sheet has one heading row more than the other. An export without cards
        // still writes the file and reports success.
        EXPECT_EQ(reader->RowCount(), communal ? 3 : 2);
        EXPECT_EQ(reader->CellText(1, 2), QStringLiteral("Kod odpadu"));
    }
    EXPECT_EQ(infos, (QStringList{kSheetSaved, kSheetSaved}));
}

// Both ways of failing give the same message: a target that may not be written and a folder that
// does not exist. In neither case may the export damage what was there or create something new.
TEST_F(MonthlySheets, AFileThatCannotBeReplacedStaysAsItWas)
{
    AddKpo(2, 7, 3, 1.5);
    const QString readOnly = folder.WriteFile(QStringLiteral("tylko do odczytu.xlsx"), "stara zawartość");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const struct
    {
        QString fileName;
        bool exists;
    } cases[] = {
        {readOnly, true},
        {folder.Path(QStringLiteral("brak folderu/kpo.xlsx")), false},
    };
    for (const auto &c : cases) {
        // The messages of the previous case are dropped, so each case has to produce its own.
        infos.clear();
        ExportMonthlyKpoSheet(c.fileName);
        EXPECT_EQ(infos, QStringList{kSheetNotSaved}) << c.fileName.toStdString();
        EXPECT_EQ(QFile::exists(c.fileName), c.exists);
    }
    EXPECT_EQ(folder.ReadFile(QStringLiteral("tylko do odczytu.xlsx")), QByteArray("stara zawartość"));
    // no temporary file stays behind
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tylko do odczytu.xlsx"});
}

} // namespace
