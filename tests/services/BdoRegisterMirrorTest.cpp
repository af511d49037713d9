/*
 * Checks against a live test database how cards and entries held as BDO mirror beans are stored,
 * found, loaded, listed, merged and cleared of duplicates. The fixture installs the services and
 * seeds the shared caches, and the tests compare what the service calls report with what plain SQL
 * reads back from the tables. Three trait structs let one set of typed tests run over the KEO,
 * KEOK and KEZSEiE mirrors, and the later tests cover what is particular to one of them. A bean's
 * id steers a store throughout: zero or negative means insert, positive means update, and a failed
 * store has to leave the id as it was.
 */
#include "../data/BasicsFixture.h"

#include "BdoKeoBFUnit.h"
#include "BdoKeokBFUnit.h"
#include "BdoKezBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataServicesUnit.h"
#include "DocumentNumberUnit.h"
#include "KeoServicesUnit.h"
#include "KezBFUnit.h"
#include "MainServicesUnit.h"

#include <QDate>
#include <map>

namespace {

// The upgraded database with the register services installed: the mirror
// loaders (kinds 64, 65, 68, 70), one waste code in the catalogue and the
// year 2024 among the cached periods.
class RegisterMirror : public BasicsTest
{
protected:
    // The services go in before the caches are filled. The waste code is the level 2 row with the
    // lowest id, so repeated runs on the same data pick the same one, and its code text is read in
    // a second query by that id.
    RegisterMirror()
    {
        InstallKeoServices();
        MainServices().DBIsConnected = [] { return true; };
        m_wasteCode = std::make_shared<TWasteCode>();
        m_wasteCode->Id = int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"wastecode\" WHERE \"level\"=2 "
                                                       "ORDER BY \"id\"")));
        m_wasteCode->code =
            db.ScalarText(QStringLiteral("SELECT \"code\" FROM \"wastecode\" WHERE \"id\"=%1").arg(m_wasteCode->Id));
        // The cache gets the same object that m_wasteCode points to, not a copy. The find test
        // compares the waste code of a found card with m_wasteCode by pointer, so a separate bean
        // with an equal id would make it fail.
        CachedWasteCodeList().push_back(m_wasteCode);
        CachedPeriodList().push_back(Context().CurrentPeriod);
    }
    ~RegisterMirror() override
    {
        // Taken down in the reverse order of the constructor. Both calls undo process-wide state,
        // which would otherwise reach the next test, because a new fixture object is built for
        // each one.
        ResetMainServices();
        UninstallKeoServices();
    }

    int PeriodId() { return Context().CurrentPeriod->Id; }
    // The lowest id is taken so that repeated calls within a test give the same commune.
    // MovePersonReceipts relies on this: it calls once for the bean and again for the expected
    // value.
    int Commune()
    {
        return int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"adm_commune\" ORDER BY \"id\"")));
    }
    int Country()
    {
        return int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"bdo_country\" ORDER BY \"id\"")));
    }
    int Zseie() { return int(db.Scalar(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"zseie\" ORDER BY \"id\""))); }
    TCommunePtr CommuneBean()
    {
        // Only the id is filled in. That is enough where a store needs the bean for its foreign
        // key, but the other fields stay at their defaults and must not be compared.
        auto commune = std::make_shared<TCommune>();
        commune->Id = Commune();
        return commune;
    }
    TZseiePtr ZseieBean()
    {
        auto zseie = std::make_shared<TZseie>();
        zseie->Id = Zseie();
        return zseie;
    }
    // A stored KPO mirror card of the department.
    TBdoKpoPtr KpoMirror(const QString &bdoId)
    {
        // The store puts the new row id into the card, so callers can use the returned bean's Id
        // straight away as a link target. The number is derived from the BDO id: "KPO-9" gives
        // "KPO/KPO-9".
        auto card = std::make_shared<TBdoKpo>();
        card->company = Context().CurrentCompany;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        card->wastecode = m_wasteCode;
        card->bdo_id = bdoId;
        card->number = QStringLiteral("KPO/") + bdoId;
        ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(card);
        return card;
    }
    // A local register card (KEO, or KEOK with `communal`) of the department.
    int KeoCardRow(bool communal = false)
    {
        // Insert fills in {id}, which also makes the number differ from card to card, for example
        // 'K/12' for id 12. Flags in this database are -1 for true and 0 for false, and a card
        // that is not communal gets a NULL commune.
        return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"communal\", \"commune_id\", \"deleted\") VALUES ({id}, "
                                     "'K/{id}', %1, %2, %3, %4, %5, 0)")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(m_wasteCode->Id)
                          .arg(communal ? -1 : 0)
                          .arg(communal ? QString::number(Commune()) : QStringLiteral("NULL")));
    }
    int KezCardRow(int department = DepartmentId)
    {
        // The row is written with plain SQL instead of a service, so tests of the entry services
        // don't depend on the card store working.
        return Insert(QStringLiteral("INSERT INTO \"kezseie\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"wastecode_id\", \"deleted\") VALUES ({id}, 'Z/{id}', %1, %2, %3, 0)")
                          .arg(department)
                          .arg(PeriodId())
                          .arg(m_wasteCode->Id));
    }
    // A bean with just an id, for calls that identify the card by it. A test that needs more of
    // the card has to set it, as the move of person receipts does with the commune.
    TKeoPtr KeoBean(int id)
    {
        auto card = std::make_shared<TKeo>();
        card->Id = id;
        return card;
    }
    TKezseiePtr KezBean(int id)
    {
        auto card = std::make_shared<TKezseie>();
        card->Id = id;
        return card;
    }
    // The condition goes into the statement as raw SQL, so the caller quotes names and values
    // itself. The default 1=1 counts the whole table.
    qint64 Count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    }
    QString Column(const QString &table, int id, const char *column)
    {
        // A value of any column type comes back as text, so one helper serves ids, flags and
        // names. NULL turns into the word NULL, which lets a test tell it from an empty string. A
        // flag reads as "-1" or "0". The cast allows 60 characters, so the helper suits short
        // values.
        return db.ScalarText(
            QStringLiteral("SELECT COALESCE(CAST(\"%1\" AS VARCHAR(60)), 'NULL') FROM \"%2\" WHERE \"id\"=%3")
                .arg(QLatin1StringView(column), table)
                .arg(id));
    }

    // Shared between the cached list and the cards the tests build, which is what makes comparing
    // waste codes by pointer meaningful.
    TWasteCodePtr m_wasteCode;
};

// ================================================================ the mirror pattern, over the three mirrors

struct KeoMirrorKind
{
    using Card = TBdoKeo;
    using Entry = TBdoKeoElement;
    // The traits give the typed tests the table names for SQL checks and the list kind for cache
    // reloads. A wrong name here would show up as an SQL error in the checks, not as a failed
    // store.
    static constexpr const char *CardTable = "bdo_keo";
    static constexpr const char *EntryTable = "bdo_keo_element";
    static constexpr int Kind = clkBdoKeos;
    // Tells the find test what to expect for a card stored under another department: KEO looks
    // only within the department it is given.
    static constexpr bool FoundInOtherDepartment = false;
    static void Prepare(Card &, const TCommunePtr &) {}
    static void Store(const std::shared_ptr<Card> &card) { BdoKeoBFInstance()->StoreBdoKeo(card); }
    static std::shared_ptr<Card> Find(const QString &bdoId, const TDepartmentPtr &department)
    {
        return BdoKeoBFInstance()->FindBdoKeoByBdoId(bdoId, department);
    }
    static void StoreEntry(const std::shared_ptr<Entry> &entry) { BdoKeoBFInstance()->StoreBdoKeoElement(entry); }
    static void LoadEntry(Entry &entry) { BdoKeoBFInstance()->LoadBdoKeoElement(entry); }
};

struct KeokMirrorKind
{
    using Card = TBdoKeok;
    using Entry = TBdoKeokElement;
    static constexpr const char *CardTable = "bdo_keok";
    static constexpr const char *EntryTable = "bdo_keok_element";
    static constexpr int Kind = clkBdoKeoks;
    static constexpr bool FoundInOtherDepartment = false;
    // A KEOK card carries a commune that the other two kinds lack. Setting it through this hook
    // keeps the shared NewCard free of any case distinction; the other two kinds leave the hook
    // empty.
    static void Prepare(Card &card, const TCommunePtr &commune) { card.commune = commune; }
    static void Store(const std::shared_ptr<Card> &card) { BdoKeokBFInstance()->StoreBdoKeok(card); }
    static std::shared_ptr<Card> Find(const QString &bdoId, const TDepartmentPtr &department)
    {
        return BdoKeokBFInstance()->FindBdoKeokByBdoId(bdoId, department);
    }
    static void StoreEntry(const std::shared_ptr<Entry> &entry) { BdoKeokBFInstance()->StoreBdoKeokElement(entry); }
    static void LoadEntry(Entry &entry) { BdoKeokBFInstance()->LoadBdoKeokElement(entry); }
};

struct KezMirrorKind
{
    using Card = TBdoKez;
    using Entry = TBdoKezZseieElement;
    static constexpr const char *CardTable = "bdo_kez";
    static constexpr const char *EntryTable = "bdo_kez_zseie_element";
    static constexpr int Kind = clkBdoKezs;
    static constexpr bool FoundInOtherDepartment = true;
    static void Prepare(Card &, const TCommunePtr &) {}
    static void Store(const std::shared_ptr<Card> &card) { BdoKezBFInstance()->StoreBdoKez(card); }
    // The department is accepted to match the other traits but is not passed on, because the
    // KEZSEiE lookup goes by BDO id alone. That is why FoundInOtherDepartment is true for this
    // kind.
    static std::shared_ptr<Card> Find(const QString &bdoId, const TDepartmentPtr &)
    {
        return BdoKezBFInstance()->FindBdoKezByBdoId(bdoId);
    }
    static void StoreEntry(const std::shared_ptr<Entry> &entry) { BdoKezBFInstance()->StoreBdoKezZseieElement(entry); }
    static void LoadEntry(Entry &entry) { BdoKezBFInstance()->LoadBdoKezZseieElement(entry); }
};

template <typename Mirror> class MirrorPattern : public RegisterMirror
{
protected:
    using Card = typename Mirror::Card;
    using Entry = typename Mirror::Entry;

    // Builds a card that is ready to store but not stored. The number follows from the BDO id, so
    // "C-1" gives "KARTA/C-1", and tests can state the expected number without asking the bean.
    // Prepare runs last, on the otherwise complete card.
    std::shared_ptr<Card> NewCard(const QString &bdoId)
    {
        auto card = std::make_shared<Card>();
        card->company = Context().CurrentCompany;
        card->department = Context().CurrentDepartment;
        card->period = Context().CurrentPeriod;
        card->wastecode = m_wasteCode;
        card->bdo_id = bdoId;
        card->number = QStringLiteral("KARTA/") + bdoId;
        Mirror::Prepare(*card, this->CommuneBean());
        return card;
    }
    QString CardTable() const { return QLatin1String(Mirror::CardTable); }
    QString EntryTable() const { return QLatin1String(Mirror::EntryTable); }
};

using MirrorKinds = ::testing::Types<KeoMirrorKind, KeokMirrorKind, KezMirrorKind>;
// Each of the four typed tests runs once per kind, twelve runs in total. The test bodies reach
// fixture members through this-> because their base class depends on the template parameter, and
// plain names would not be looked up there.
TYPED_TEST_SUITE(MirrorPattern, MirrorKinds);

TYPED_TEST(MirrorPattern, ACardWithATemporaryIdIsInsertedAndThenUpdated)
{
    auto card = this->NewCard(QStringLiteral("C-1"));
    // A negative id marks a bean that has no row yet. The store has to insert it and replace -3
    // with the id of the new row; using -3 as a key would address a row that isn't there.
    card->Id = -3;
    card->is_ex = true;
    TypeParam::Store(card);
    // An assertion that ends the test, since the queries below use the id and would only produce
    // misleading follow-up failures without a valid one.
    ASSERT_GT(card->Id, 0);
    EXPECT_EQ(this->Count(this->CardTable(), QStringLiteral("\"bdo_id\"='C-1'")), 1);
    EXPECT_EQ(this->Column(this->CardTable(), card->Id, "is_ex"), QStringLiteral("-1"));
    EXPECT_EQ(this->Column(this->CardTable(), card->Id, "deleted"), QStringLiteral("0"));

    // A second store updates what BDO may change; the number is the card's own from its insert.
    const int id = card->Id;
    card->is_ex = false;
    // Changed together with is_ex on purpose. After the second store is_ex must read 0 while the
    // number column still holds "KARTA/C-1", which separates the columns an update writes from
    // those that are set at insert only.
    card->number = QStringLiteral("INNY");
    TypeParam::Store(card);
    EXPECT_EQ(card->Id, id);
    // Still one row with this BDO id, so the second store went to the existing row and did not
    // insert another.
    EXPECT_EQ(this->Count(this->CardTable(), QStringLiteral("\"bdo_id\"='C-1'")), 1);
    EXPECT_EQ(this->Column(this->CardTable(), id, "is_ex"), QStringLiteral("0"));
    EXPECT_EQ(this->Column(this->CardTable(), id, "number"), QStringLiteral("KARTA/C-1"));
}

TYPED_TEST(MirrorPattern, AFindLooksInTheDepartmentExceptForKezseie)
{
    TypeParam::Store(this->NewCard(QStringLiteral("HERE")));
    auto elsewhere = this->NewCard(QStringLiteral("THERE"));
    elsewhere->department = std::make_shared<TDepartment>();
    // The department needs a row of its own, because the stored card refers to it by id. The bean
    // itself carries nothing but that id.
    elsewhere->department->Id = this->DepartmentRow();
    TypeParam::Store(elsewhere);

    const auto here = TypeParam::Find(QStringLiteral("HERE"), this->Context().CurrentDepartment);
    ASSERT_TRUE(here);
    EXPECT_EQ(here->number.text(), QStringLiteral("KARTA/HERE"));
    // Compared by pointer: the found card must refer to the waste code object in the cache, not to
    // a fresh bean with the same id.
    EXPECT_EQ(here->wastecode, this->m_wasteCode);
    // A found card comes back without its company and department, although both were set when it
    // was stored. Code that goes on to use them after a find has to supply them itself.
    EXPECT_FALSE(here->company);
    EXPECT_FALSE(here->department);
    const auto there = TypeParam::Find(QStringLiteral("THERE"), this->Context().CurrentDepartment);
    // The same lookup has opposite outcomes by kind. For KEO and KEOK the card of the other
    // department stays hidden; for KEZSEiE it is found. The trait holds the expected answer.
    EXPECT_EQ(bool(there), TypeParam::FoundInOtherDepartment);
    EXPECT_FALSE(TypeParam::Find(QStringLiteral("NOWHERE"), this->Context().CurrentDepartment));
}

TYPED_TEST(MirrorPattern, AListReloadKeepsTheHeldBeansAndGivesThemTheNewValues)
{
    auto card = this->NewCard(QStringLiteral("L-1"));
    TypeParam::Store(card);
    // The list is built from the table, so it holds its own bean for the row. The check that held
    // differs from card shows that storing a bean does not by itself make it the cached one.
    ReloadCachedList(TypeParam::Kind);
    const auto &cached = CachedList<typename TypeParam::Card>(TypeParam::Kind);
    ASSERT_EQ(IdsOf(cached), std::vector<int>{card->Id});
    const auto held = cached.front();
    EXPECT_NE(held, card);
    EXPECT_FALSE(held->collect);

    // Changes the row behind the cache's back, so the new value can reach the held bean only
    // through the reload.
    this->db.Execute(
        QStringLiteral("UPDATE \"%1\" SET \"collect\"=-1 WHERE \"id\"=%2").arg(this->CardTable()).arg(card->Id));
    ReloadCachedList(TypeParam::Kind);
    ASSERT_EQ(CachedList<typename TypeParam::Card>(TypeParam::Kind).size(), 1u);
    // Pointer equality is the point of this test: other beans may refer to a cached card, and
    // replacing the object on reload would leave them with outdated values. The reload must
    // refresh the object in place, so held sees collect turn true without being fetched again.
    EXPECT_EQ(CachedList<typename TypeParam::Card>(TypeParam::Kind).front(), held);
    EXPECT_TRUE(held->collect);
}

TYPED_TEST(MirrorPattern, AnEntryWithATemporaryIdIsInsertedAndItsKpoLinkFollowsTheBean)
{
    // The KPO mirror is stored before the entry that refers to it, because the entry's row takes
    // over its id as bdo_kpo_id.
    const TBdoKpoPtr kpo = this->KpoMirror(QStringLiteral("KPO-9"));
    auto entry = std::make_shared<typename TypeParam::Entry>();
    entry->Id = -3;
    entry->bdo_id = QStringLiteral("E-1");
    entry->mass = 1.5;
    entry->date = QDate(2024, 5, 6);
    entry->bdo_kpo = kpo;
    TypeParam::StoreEntry(entry);
    ASSERT_GT(entry->Id, 0);
    // Kept apart from the bean so that the later check can prove the second store left the id
    // unchanged.
    const int id = entry->Id;
    EXPECT_EQ(this->Column(this->EntryTable(), id, "bdo_kpo_id"), QString::number(kpo->Id));

    // Loaded in place, with the KPO mirror read whole.
    auto loaded = std::make_shared<typename TypeParam::Entry>();
    // The loader takes the row id from the bean and fills the remaining fields of that same
    // object, so the id has to be set before the call.
    loaded->Id = id;
    TypeParam::LoadEntry(*loaded);
    EXPECT_EQ(loaded->bdo_id, QStringLiteral("E-1"));
    EXPECT_EQ(loaded->date, QDate(2024, 5, 6));
    ASSERT_TRUE(loaded->bdo_kpo);
    // The load returns more than the linked id: the number "KPO/KPO-9" must be there, which the
    // entry's own row does not contain.
    EXPECT_EQ(loaded->bdo_kpo->number.text(), QStringLiteral("KPO/KPO-9"));

    // A second store updates the row; a link the bean no longer holds is NULL.
    entry->mass = 2.5;
    // Dropping the link in the bean must clear the column. If a store skipped empty links, the row
    // would go on pointing to the old KPO mirror.
    entry->bdo_kpo = nullptr;
    TypeParam::StoreEntry(entry);
    EXPECT_EQ(entry->Id, id);
    EXPECT_EQ(this->Count(this->EntryTable(), QStringLiteral("\"bdo_id\"='E-1'")), 1);
    EXPECT_DOUBLE_EQ(this->Column(this->EntryTable(), id, "mass").toDouble(), 2.5);
    EXPECT_EQ(this->Column(this->EntryTable(), id, "bdo_kpo_id"), QStringLiteral("NULL"));

    // A row without the link leaves the link the bean has.
    TypeParam::LoadEntry(*loaded);
    // Loading and storing treat a missing link differently. The row now has NULL, yet loaded keeps
    // the KPO it got from the first load, while its mass moves from 1.5 to 2.5 and so proves that
    // the row was read again. To see a cleared link, load into a fresh bean.
    ASSERT_TRUE(loaded->bdo_kpo);
    EXPECT_EQ(loaded->bdo_kpo->Id, kpo->Id);
    EXPECT_DOUBLE_EQ(loaded->mass, 2.5);
}

// ================================================================ what one mirror has of its own

TEST_F(RegisterMirror, ANewAbroadPartIsInsertedFirstAndLinkedForKeoAndKeok)
{
    CachedList<TBdoCountry>(clkBdoCountries); // fixed bean class before the reload
    ReloadCachedList(clkBdoCountries);
    ASSERT_FALSE(CachedList<TBdoCountry>(clkBdoCountries).empty());
    // The bean is taken from the cached list, not built by hand, because the loaded abroad part is
    // later expected to point to this very object.
    const auto country = BeanWithId(CachedList<TBdoCountry>(clkBdoCountries), Country());
    ASSERT_TRUE(country);

    auto keoEntry = std::make_shared<TBdoKeoElement>();
    keoEntry->bdo_keo_element_abroad = std::make_shared<TBdoKeoElementAbroad>();
    keoEntry->bdo_keo_element_abroad->country = country;
    keoEntry->bdo_keo_element_abroad->city = QStringLiteral("Berlin");
    keoEntry->bdo_keo_element_abroad->flt_nr = QStringLiteral("12");
    BdoKeoBFInstance()->StoreBdoKeoElement(keoEntry);
    // The single store call on the entry also wrote the abroad part, whose id was 0 until then.
    // The part needs its row first, since the entry's row refers to it.
    const int abroadId = keoEntry->bdo_keo_element_abroad->Id;
    ASSERT_GT(abroadId, 0);
    EXPECT_EQ(Column(QStringLiteral("bdo_keo_element"), keoEntry->Id, "bdo_keo_element_abroad_id"),
              QString::number(abroadId));
    EXPECT_EQ(Column(QStringLiteral("bdo_keo_element_abroad"), abroadId, "flt_nr"), QStringLiteral("12"));
    auto loaded = std::make_shared<TBdoKeoElement>();
    loaded->Id = keoEntry->Id;
    BdoKeoBFInstance()->LoadBdoKeoElement(*loaded);
    ASSERT_TRUE(loaded->bdo_keo_element_abroad);
    EXPECT_EQ(loaded->bdo_keo_element_abroad->city.text(), QStringLiteral("Berlin"));
    EXPECT_EQ(loaded->bdo_keo_element_abroad->country, country);

    auto keokEntry = std::make_shared<TBdoKeokElement>();
    keokEntry->bdo_keok_element_abroad = std::make_shared<TBdoKeokElementAbroad>();
    keokEntry->bdo_keok_element_abroad->country = country;
    BdoKeokBFInstance()->StoreBdoKeokElement(keokEntry);
    // The same rule for KEOK, which has its own element and abroad tables and its own link column.
    ASSERT_GT(keokEntry->bdo_keok_element_abroad->Id, 0);
    EXPECT_EQ(Column(QStringLiteral("bdo_keok_element"), keokEntry->Id, "bdo_keok_element_abroad_id"),
              QString::number(keokEntry->bdo_keok_element_abroad->Id));

    // An abroad part without a country is refused before anything is written.
    auto withoutCountry = std::make_shared<TBdoKeoElement>();
    withoutCountry->bdo_keo_element_abroad = std::make_shared<TBdoKeoElementAbroad>();
    // The country check has to come before either insert. The entry's id is still 0 afterwards, so
    // a caller can set the country and store the same bean again.
    EXPECT_EQ(ErrorOf([&] { BdoKeoBFInstance()->StoreBdoKeoElement(withoutCountry); }),
              QStringLiteral("Błąd zapisu danych: Nie wybrano kraju dla danych zagranicznych wpisu."));
    EXPECT_EQ(withoutCountry->Id, 0);
}

TEST_F(RegisterMirror, AFailedEntryStoreGivesTheEntryAndItsAbroadPartTheirOldIds)
{
    ReloadCachedList(clkBdoCountries);
    auto entry = std::make_shared<TBdoKeoElement>();
    entry->Id = -3;
    entry->bdo_keo_element_abroad = std::make_shared<TBdoKeoElementAbroad>();
    // Two different negative ids, so the checks below would notice if the ids of the entry and its
    // abroad part were swapped or both reset to one value.
    entry->bdo_keo_element_abroad->Id = -5;
    entry->bdo_keo_element_abroad->country = BeanWithId(CachedList<TBdoCountry>(clkBdoCountries), Country());
    // Longer than its column: the entry's own insert fails after the abroad part's.
    entry->bdo_id = QString(60, QLatin1Char('x'));
    // Only the start of the message is compared. The rest comes from the database error and is not
    // fixed text of the application.
    EXPECT_TRUE(ErrorOf([&] {
                    BdoKeoBFInstance()->StoreBdoKeoElement(entry);
                }).startsWith(QStringLiteral("Błąd zapisu danych: ")));
    // By the time the entry's insert fails, the abroad part has already been inserted and given a
    // new id. Both ids have to go back: an id left positive would make the next store try to
    // update a row that was rolled back, which is refused as a missing record.
    EXPECT_EQ(entry->Id, -3);
    EXPECT_EQ(entry->bdo_keo_element_abroad->Id, -5);
    // The abroad row must be gone as well, so both inserts belong to one transaction.
    EXPECT_EQ(Count(QStringLiteral("bdo_keo_element_abroad")), 0);

    // The next store inserts both again.
    entry->bdo_id = QStringLiteral("E-2");
    BdoKeoBFInstance()->StoreBdoKeoElement(entry);
    EXPECT_GT(entry->Id, 0);
    EXPECT_EQ(Count(QStringLiteral("bdo_keo_element"), QStringLiteral("\"bdo_id\"='E-2'")), 1);
    // One row, not two: nothing was left over from the failed attempt.
    EXPECT_EQ(Count(QStringLiteral("bdo_keo_element_abroad")), 1);
}

TEST_F(RegisterMirror, AKeokEntryKeepsItsInstallationName)
{
    // The name the user typed is what a later update sends to BDO.
    auto entry = std::make_shared<TBdoKeokElement>();
    // The name contains a letter outside ASCII, so the comparison after the store also covers the
    // character conversion on the way to the database and back.
    entry->plant = QStringLiteral("Sortownia Północ");
    entry->additional_info = QStringLiteral("Uwagi");
    BdoKeokBFInstance()->StoreBdoKeokElement(entry);
    EXPECT_EQ(Column(QStringLiteral("bdo_keok_element"), entry->Id, "plant"), QStringLiteral("Sortownia Północ"));
    entry->plant = QStringLiteral("Kompostownia");
    entry->mass = 3;
    BdoKeokBFInstance()->StoreBdoKeokElement(entry);
    EXPECT_EQ(Column(QStringLiteral("bdo_keok_element"), entry->Id, "plant"), QStringLiteral("Kompostownia"));
    // The update left a field that was not touched between the two stores as it was, since the
    // bean still held the text.
    EXPECT_EQ(Column(QStringLiteral("bdo_keok_element"), entry->Id, "additional_info"), QStringLiteral("Uwagi"));
    auto loaded = std::make_shared<TBdoKeokElement>();
    loaded->Id = entry->Id;
    BdoKeokBFInstance()->LoadBdoKeokElement(*loaded);
    EXPECT_EQ(loaded->plant.text(), QStringLiteral("Kompostownia"));
}

TEST_F(RegisterMirror, KezseieGroupIdsOneToSixRoundTripAndTheSeventhIsNeverWritten)
{
    // The array counts from 0 and the columns from 1, so bdo_id_group[5] belongs to
    // bdo_id_group_6. The seventh slot, index 6, is filled here to show that its value never
    // reaches the table.
    auto card = std::make_shared<TBdoKez>();
    card->company = Context().CurrentCompany;
    card->department = Context().CurrentDepartment;
    card->period = Context().CurrentPeriod;
    card->wastecode = m_wasteCode;
    card->bdo_id = QStringLiteral("KEZ-1");
    for (int group = 0; group < 7; ++group)
        card->bdo_id_group[group] = QStringLiteral("G%1").arg(group + 1);
    BdoKezBFInstance()->StoreBdoKez(card);
    EXPECT_EQ(Column(QStringLiteral("bdo_kez"), card->Id, "bdo_id_group_6"), QStringLiteral("G6"));
    // The bean held "G7" when it was stored, yet the column is NULL.
    EXPECT_EQ(Column(QStringLiteral("bdo_kez"), card->Id, "bdo_id_group_7"), QStringLiteral("NULL"));
    db.Execute(QStringLiteral("UPDATE \"bdo_kez\" SET \"bdo_id_group_7\"='OLD' WHERE \"id\"=%1").arg(card->Id));

    const auto found = BdoKezBFInstance()->FindBdoKezByBdoId(QStringLiteral("KEZ-1"));
    ASSERT_TRUE(found);
    for (int group = 0; group < 6; ++group)
        EXPECT_EQ(found->bdo_id_group[group], QStringLiteral("G%1").arg(group + 1));
    // The column now contains 'OLD', put there by SQL, but the find leaves the slot empty. The
    // seventh id is thus neither read nor written.
    EXPECT_TRUE(found->bdo_id_group[6].isEmpty());
    found->bdo_id_group[2] = QStringLiteral("NEW3");
    BdoKezBFInstance()->StoreBdoKez(found);
    EXPECT_EQ(Column(QStringLiteral("bdo_kez"), card->Id, "bdo_id_group_3"), QStringLiteral("NEW3"));
    EXPECT_EQ(Column(QStringLiteral("bdo_kez"), card->Id, "bdo_id_group_1"), QStringLiteral("G1"));
    // Storing the found card, whose seventh slot is empty, must not wipe the column. This would
    // fail if the update statement wrote all seven columns from the bean.
    EXPECT_EQ(Column(QStringLiteral("bdo_kez"), card->Id, "bdo_id_group_7"), QStringLiteral("OLD"));
}

TEST_F(RegisterMirror, TheKeoCardListResolvesItsMirrorsThroughTheirLoaders)
{
    // The mirror goes in first because the local card's row is then pointed at its id. The local
    // card is a plain row with a number such as 'K/5', which differs from the mirror's number.
    auto mirror = std::make_shared<TBdoKeo>();
    mirror->company = Context().CurrentCompany;
    mirror->department = Context().CurrentDepartment;
    mirror->period = Context().CurrentPeriod;
    mirror->wastecode = m_wasteCode;
    mirror->bdo_id = QStringLiteral("KEO-BDO");
    mirror->number = QStringLiteral("KEO/BDO/1");
    BdoKeoBFInstance()->StoreBdoKeo(mirror);
    const int card = KeoCardRow();
    db.Execute(QStringLiteral("UPDATE \"keo\" SET \"bdo_keo_id\"=%1 WHERE \"id\"=%2").arg(mirror->Id).arg(card));

    // Nothing cached yet: the list reads the mirrors once.
    TKeoList cards;
    Dao().GetKeoCards(*Context().CurrentDepartment, *Context().CurrentPeriod, false, 0, cards);
    ASSERT_EQ(IdsOf(cards), std::vector<int>{card});
    ASSERT_TRUE(cards.front()->bdo_keo);
    // The card's mirror must be the object in the cached mirror list, so the two share later
    // reloads instead of each holding a copy.
    EXPECT_EQ(cards.front()->bdo_keo, BeanWithId(CachedList<TBdoKeo>(clkBdoKeos), mirror->Id));
    // With a mirror attached, the effective number is the mirror's "KEO/BDO/1" and not the local
    // 'K/...' number in the card's own row.
    EXPECT_EQ(cards.front()->EffectiveNumber(), QStringLiteral("KEO/BDO/1"));
}

// ================================================================ synchronised ids

enum class TLocal { Keo, Keok, KezEquipment, KezWaste };

struct TSyncedCase
{
    // One row of the case table: which local table the entry lives in, the state of that entry,
    // and the one group it should be listed in. The two last flags default to false, so the usual
    // cases stay short.
    TLocal local;
    int type;
    bool synchronized;
    bool linked;
    int group; // the group or kind it is listed in; -1 none
    bool deleted = false;
    bool otherGroupCard = false; // KEZSEiE: an entry of another group card
};

TEST_F(RegisterMirror, SynchronisedIdsAreListedInTheirGroupOnly)
{
    // For each kind of entry there are types that belong to a group, a type that belongs to none,
    // and cases that differ from a listed one in a single flag. KEO type 1, for instance, is in
    // group 0 when synchronised, linked and live, and in none once any of the three is missing.
    const std::vector<TSyncedCase> cases = {
        {TLocal::Keo, 1, true, true, 0},
        {TLocal::Keo, 1, false, true, -1},
        {TLocal::Keo, 1, true, false, -1},
        {TLocal::Keo, 1, true, true, -1, true},
        {TLocal::Keo, 7, true, true, 1},
        {TLocal::Keo, 22, true, true, 1},
        {TLocal::Keo, 4, true, true, 2},
        {TLocal::Keo, 21, true, true, 3},
        {TLocal::Keo, 10, true, true, -1},
        {TLocal::Keok, 10, true, true, 0},
        {TLocal::Keok, 10, false, true, -1},
        {TLocal::Keok, 8, true, true, 1},
        {TLocal::Keok, 3, true, true, 2},
        {TLocal::Keok, 9, true, true, 3},
        {TLocal::Keok, 1, true, true, -1},
        {TLocal::KezEquipment, 1, true, true, 0},
        {TLocal::KezEquipment, 2, true, true, 0},
        {TLocal::KezEquipment, 3, true, true, 1},
        {TLocal::KezEquipment, 4, true, true, 2},
        {TLocal::KezEquipment, 11, true, true, -1},
        {TLocal::KezEquipment, 1, false, true, -1},
        {TLocal::KezEquipment, 1, true, true, -1, false, true},
        {TLocal::KezWaste, 5, true, true, 0},
        {TLocal::KezWaste, 10, true, true, 1},
        {TLocal::KezWaste, 6, true, true, -1},
        {TLocal::KezWaste, 5, true, false, -1},
    };
    // One card for each register; all cases of a kind share it, so each list call sees the
    // matching entries and those to be left out at once.
    const int keo = KeoCardRow();
    const int keok = KeoCardRow(true);
    const int kez = KezCardRow();
    std::vector<QString> bdoIds;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TSyncedCase &c = cases[i];
        // Padded to three digits so that text order equals case order: case 4 is "B004" and case 5
        // is "B005". The order check at the end depends on it.
        const QString bdoId = QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'));
        bdoIds.push_back(bdoId);
        // One text that fills two neighbouring columns of the insert. A synchronised, live entry
        // gives "-1, 0"; the column list must keep bdo_synchronized directly before deleted.
        const QString flags = QStringLiteral("%1, %2").arg(c.synchronized ? -1 : 0).arg(c.deleted ? -1 : 0);
        if (c.local == TLocal::Keo || c.local == TLocal::Keok) {
            const char *mirror = c.local == TLocal::Keo ? "bdo_keo_element" : "bdo_keok_element";
            // The mirror row is inserted even for cases without a link. If such a BDO id were
            // listed, it would mean that the query ignores the link from the local entry.
            const int row = Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"bdo_id\") VALUES ({id}, '%2')")
                                       .arg(QLatin1String(mirror), bdoId));
            Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"bdo_synchronized\", "
                                  "\"deleted\", \"%1_id\", \"connected_type\") VALUES ({id}, %2, %3, %4, %5, 0)")
                       .arg(QLatin1String(mirror))
                       .arg(c.local == TLocal::Keo ? keo : keok)
                       .arg(c.type)
                       .arg(flags)
                       .arg(c.linked ? QString::number(row) : QStringLiteral("NULL")));
        } else {
            // Equipment and waste entries use separate pairs of tables: kezseie_collected goes
            // with bdo_kez_zseie_element, kezseie_managed with bdo_kez_managed_element. The link
            // column is the mirror table's name followed by _id.
            const bool equipment = c.local == TLocal::KezEquipment;
            const char *mirror = equipment ? "bdo_kez_zseie_element" : "bdo_kez_managed_element";
            // The KEZSEiE lists below are asked for group card G1. An entry under G2 that matches
            // in everything else must therefore be left out, although it hangs on the same local
            // card.
            const int row = Insert(
                QStringLiteral("INSERT INTO \"%1\" (\"id\", \"bdo_id\", \"kez_zseie_group_id\") "
                               "VALUES ({id}, '%2', '%3')")
                    .arg(QLatin1String(mirror), bdoId, c.otherGroupCard ? QStringLiteral("G2") : QStringLiteral("G1")));
            Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"kezseie_id\", \"type\", \"bdo_synchronized\", "
                                  "\"deleted\", \"%2_id\") VALUES ({id}, %3, %4, %5, %6)")
                       .arg(QLatin1String(equipment ? "kezseie_collected" : "kezseie_managed"), QLatin1String(mirror))
                       .arg(kez)
                       .arg(c.type)
                       .arg(flags)
                       .arg(c.linked ? QString::number(row) : QStringLiteral("NULL")));
        }
    }
    // Where each BDO id is listed: local kind -> group -> ids.
    std::map<TLocal, std::vector<QStringList>> listed;
    // The number of groups depends on the kind: four each for KEO and KEOK, three kinds of
    // equipment entry and two of waste entry. Pushing them in ascending order makes the vector
    // index equal to the group number.
    for (int group = 0; group < 4; ++group) {
        listed[TLocal::Keo].push_back(BdoKeoBFInstance()->ListSyncedEntryBdoIds(*KeoBean(keo), group));
        listed[TLocal::Keok].push_back(BdoKeokBFInstance()->ListSyncedEntryBdoIds(*KeoBean(keok), group));
    }
    for (int kind = 0; kind < 3; ++kind)
        listed[TLocal::KezEquipment].push_back(
            BdoKezBFInstance()->ListSyncedZseieEntryBdoIds(*KezBean(kez), QStringLiteral("G1"), kind));
    for (int kind = 0; kind < 2; ++kind)
        listed[TLocal::KezWaste].push_back(
            BdoKezBFInstance()->ListSyncedManagedEntryBdoIds(*KezBean(kez), QStringLiteral("G1"), kind));
    // Each case is looked up in all the groups of its kind, so an id listed in the right group and
    // also in a wrong one is caught. An expected group of -1 never equals the loop variable, which
    // demands absence everywhere.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::vector<QStringList> &groups = listed[cases[i].local];
        for (int group = 0; group < int(groups.size()); ++group)
            EXPECT_EQ(groups[std::size_t(group)].contains(bdoIds[i]), group == cases[i].group)
                << "case " << i << ", group " << group;
    }
    // Ascending by BDO id.
    EXPECT_EQ(listed[TLocal::Keo][1], (QStringList{bdoIds[4], bdoIds[5]}));
    // Valid groups run from 0 to 3, so 4 is the first one past the end. It must be refused with an
    // error, because an empty list would look like a card with nothing synchronised.
    EXPECT_EQ(ErrorOf([&] { BdoKeoBFInstance()->ListSyncedEntryBdoIds(*KeoBean(keo), 4); }),
              QStringLiteral("Nieznana grupa wpisów karty BDO: 4."));
}

// ================================================================ duplicates

class Duplicates : public RegisterMirror
{
protected:
    // A live entry of the card linked to a new mirror entry with that BDO id
    // (NULL for a null text); with `keok` through a KEOK card's record.
    int LinkedEntry(int card, const char *bdoId, int deleted = 0, bool keok = false)
    {
        // The mirror table's name also forms the link column in keo_element, so one choice steers
        // both inserts. A null pointer writes NULL and an empty text writes '', two different
        // values that the duplicate search must both ignore.
        const QString table = keok ? QStringLiteral("bdo_keok_element") : QStringLiteral("bdo_keo_element");
        const int mirror =
            Insert(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"bdo_id\") VALUES ({id}, %2)")
                       .arg(table, bdoId ? QStringLiteral("'%1'").arg(QLatin1String(bdoId)) : QStringLiteral("NULL")));
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"deleted\", "
                                     "\"%1_id\", \"connected_type\") VALUES ({id}, %2, 1, %3, %4, 0)")
                          .arg(table)
                          .arg(card)
                          .arg(deleted)
                          .arg(mirror));
    }
    QString Deleted(int entry) { return Column(QStringLiteral("keo_element"), entry, "deleted"); }
};

// A KEO card's entries meet through their KEO records, a KEOK card's through
// their KEOK records; neither kind sees the other's.
TEST_F(Duplicates, OfThreeLiveEntriesOfOneBdoEntryTheHighestIdStays)
{
    // Both passes use a plain card row. The keok argument alone decides which link column is
    // compared, not the communal flag of the card.
    for (const bool keok : {false, true}) {
        SCOPED_TRACE(keok ? "KEOK" : "KEO");
        const int card = KeoCardRow();
        const int first = LinkedEntry(card, "DUP", 0, keok);
        const int second = LinkedEntry(card, "DUP", 0, keok);
        const int third = LinkedEntry(card, "DUP", 0, keok);
        const int single = LinkedEntry(card, "ONE", 0, keok);
        // Empty and missing BDO ids are never duplicates.
        LinkedEntry(card, "", 0, keok);
        LinkedEntry(card, "", 0, keok);
        LinkedEntry(card, nullptr, 0, keok);
        LinkedEntry(card, nullptr, 0, keok);
        // The count is of BDO ids that occur more than once, not of surplus rows: three entries
        // with "DUP" give 1, although two of them will be removed.
        EXPECT_EQ(BdoKeoBFInstance()->CountDuplicateBdoEntries(*KeoBean(card), keok), 1);
        // Asked for the other kind, the same card has no duplicates, since its entries have no
        // link in that column.
        EXPECT_EQ(BdoKeoBFInstance()->CountDuplicateBdoEntries(*KeoBean(card), !keok), 0);

        BdoKeoBFInstance()->RemoveDuplicateBdoEntries(*KeoBean(card), keok);
        // Removal only sets the deleted flag; the rows stay in the table. The third entry was
        // inserted last, has the highest id and is the one that survives.
        EXPECT_EQ(Deleted(first), QStringLiteral("-1"));
        EXPECT_EQ(Deleted(second), QStringLiteral("-1"));
        EXPECT_EQ(Deleted(third), QStringLiteral("0"));
        EXPECT_EQ(Deleted(single), QStringLiteral("0"));
        // Eight entries were inserted: three "DUP", one "ONE", two with an empty id and two with
        // NULL. Two "DUP" entries are now deleted, which leaves 6.
        EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"keo_id\"=%1 AND \"deleted\"=0").arg(card)), 6);
        EXPECT_EQ(BdoKeoBFInstance()->CountDuplicateBdoEntries(*KeoBean(card), keok), 0);
    }
}

TEST_F(Duplicates, ARemovalThatFailsHalfWayChangesNothing)
{
    const int card = KeoCardRow();
    // The lower id of each pair is kept, as that is the entry a removal would mark deleted. The
    // survivors need no name here.
    const int a1 = LinkedEntry(card, "A");
    LinkedEntry(card, "A");
    const int b1 = LinkedEntry(card, "B");
    LinkedEntry(card, "B");
    // The second BDO id's removal fails (a fault put in for the test).
    db.Execute(QStringLiteral("CREATE TRIGGER \"test_fail_removal\" FOR \"keo_element\" BEFORE UPDATE AS BEGIN "
                              "IF (NEW.\"id\" = %1 AND NEW.\"deleted\" = -1) THEN NEW.\"type\" = 1 / 0; END")
                   .arg(b1));
    // The trigger divides by zero once b1 is about to be marked deleted, and the other updates
    // pass. The removal thus fails with part of its work already done.
    EXPECT_TRUE(ErrorOf([&] {
                    BdoKeoBFInstance()->RemoveDuplicateBdoEntries(*KeoBean(card));
                }).startsWith(QStringLiteral("Błąd zapisu danych: ")));
    // The entry of "A" must be live again although its own update raised no error, so both
    // removals have to share one transaction. The count of 2 confirms that both pairs are back.
    EXPECT_EQ(Deleted(a1), QStringLiteral("0"));
    EXPECT_EQ(Deleted(b1), QStringLiteral("0"));
    EXPECT_EQ(BdoKeoBFInstance()->CountDuplicateBdoEntries(*KeoBean(card)), 2);
}

// ================================================================ KEOK moves

TEST_F(RegisterMirror, KeokEntriesMoveWhole)
{
    // Both cards are communal, so the entries stay within the KEOK register and only change their
    // card.
    const int source = KeoCardRow(true);
    const int target = KeoCardRow(true);
    std::vector<int> entries;
    for (int i = 0; i < 5; ++i)
        entries.push_back(Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", "
                                                "\"deleted\", \"connected_type\") VALUES ({id}, %1, 10, %2, 0)")
                                     .arg(source)
                                     .arg(i == 2 ? -1 : 0)));
    BdoKeokBFInstance()->MergeKeokEntries(*KeoBean(source), *KeoBean(target));
    // Counted without looking at the deleted flag. Four live entries and the deleted one at index
    // 2 make 5, and none may stay behind on the source card.
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"keo_id\"=%1").arg(source)), 0);
    EXPECT_EQ(Count(QStringLiteral("keo_element"), QStringLiteral("\"keo_id\"=%1").arg(target)), 5);
    // The deleted entry moves along and stays deleted; a merge must not bring it back to life.
    EXPECT_EQ(Column(QStringLiteral("keo_element"), entries[2], "deleted"), QStringLiteral("-1"));
}

TEST_F(RegisterMirror, OnlyUnsynchronisedPersonReceiptsMoveToTheKeoCard)
{
    // The source is a KEOK card and the target a KEO card, so the entries change registers here,
    // unlike in a merge.
    const int source = KeoCardRow(true);
    const int target = KeoCardRow();
    const auto entry = [&](int type, int synchronized) {
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"bdo_synchronized\", "
                                     "\"deleted\", \"connected_type\") VALUES ({id}, %1, %2, %3, 0, 0)")
                          .arg(source)
                          .arg(type)
                          .arg(synchronized));
    };
    // The entry that should move has type 2 and is not synchronised. The next two each break one
    // of these conditions, which shows that both are required.
    const int moving = entry(2, 0);
    const int synchronized = entry(2, -1);
    const int otherType = entry(9, 0);
    // The bean made from an id has no commune, so it is added before the call. The target card's
    // row has a NULL commune, which means the moved entry has to carry this information itself.
    auto sourceCard = KeoBean(source);
    sourceCard->commune = CommuneBean();
    BdoKeokBFInstance()->MovePersonReceiptsToKeo(*sourceCard, *KeoBean(target));
    EXPECT_EQ(Column(QStringLiteral("keo_element"), moving, "keo_id"), QString::number(target));
    // The move writes the commune id into the entry as well as changing its card.
    EXPECT_EQ(Column(QStringLiteral("keo_element"), moving, "commune_id"), QString::number(Commune()));
    EXPECT_EQ(Column(QStringLiteral("keo_element"), synchronized, "keo_id"), QString::number(source));
    EXPECT_EQ(Column(QStringLiteral("keo_element"), otherType, "keo_id"), QString::number(source));
}

// ================================================================ every store with a stale or negative id

// One store of a bean whose id the case sets: what it stores and the bean's id.
struct TStoreCase
{
    // The case is a factory, not a finished bean, because the test needs two separate beans from
    // it: one with a negative id and one with a stale id. The first function of the pair performs
    // the store, the second reads the id afterwards.
    const char *name;
    const char *table;
    std::function<std::pair<std::function<void()>, std::function<int()>>(int id)> make;
};

TEST_F(RegisterMirror, EveryStoreInsertsANegativeIdAndRefusesAStaleOne)
{
    // Loaded before the cases run, since the abroad part takes the first country from this list.
    ReloadCachedList(clkBdoCountries);
    // Parent for the local KEZSEiE entries. It has a real row, so an entry's store can fail only
    // because of the entry's own id.
    const int kezCard = KezCardRow();
    const auto kezCardBean = KezBean(kezCard);
    // Fills the fields the card types have in common. The requires test is resolved at compile
    // time for each bean type, so a type without a company member still compiles and simply skips
    // that line.
    const auto card = [&]<typename Card>(std::shared_ptr<Card> bean) {
        if constexpr (requires { bean->company; })
            bean->company = Context().CurrentCompany;
        bean->department = Context().CurrentDepartment;
        bean->period = Context().CurrentPeriod;
        bean->wastecode = m_wasteCode;
        return bean;
    };
    // Both functions capture the same shared pointer. An id assigned during the store is therefore
    // visible to the reader, and the bean stays alive as long as either function does.
    const auto store = [](auto bean, auto action) {
        return std::make_pair(std::function<void()>([bean, action] { action(bean); }),
                              std::function<int()>([bean] { return bean->Id; }));
    };
    // These beans never came from the database, so the loaded mark is set by hand together with
    // the id.
    const auto withId = [](auto bean, int id) {
        bean->Id = id;
        bean->Loaded = true;
        return bean;
    };
    const std::vector<TStoreCase> cases = {
        {"BDO KEO card", "bdo_keo",
         [&](int id) {
             return store(withId(card(std::make_shared<TBdoKeo>()), id),
                          [](const TBdoKeoPtr &b) { BdoKeoBFInstance()->StoreBdoKeo(b); });
         }},
        {"BDO KEO entry", "bdo_keo_element",
         [&](int id) {
             return store(withId(std::make_shared<TBdoKeoElement>(), id),
                          [](const TBdoKeoElementPtr &b) { BdoKeoBFInstance()->StoreBdoKeoElement(b); });
         }},
        {"BDO KEO abroad part", "bdo_keo_element_abroad",
         [&](int id) {
             // The id under test sits on the abroad part, while the entry keeps the default id and
             // is a plain insert. There is no separate call for the part, so it is stored through
             // its entry and the second function reads the part's id instead of the entry's.
             auto entry = std::make_shared<TBdoKeoElement>();
             entry->bdo_keo_element_abroad = withId(std::make_shared<TBdoKeoElementAbroad>(), id);
             entry->bdo_keo_element_abroad->country = CachedList<TBdoCountry>(clkBdoCountries).front();
             return std::make_pair(std::function<void()>([entry] { BdoKeoBFInstance()->StoreBdoKeoElement(entry); }),
                                   std::function<int()>([entry] { return entry->bdo_keo_element_abroad->Id; }));
         }},
        {"BDO KEOK card", "bdo_keok",
         [&](int id) {
             // The shared helper does not know about the commune of a KEOK card, so it is added
             // here.
             auto bean = withId(card(std::make_shared<TBdoKeok>()), id);
             bean->commune = CommuneBean();
             return store(bean, [](const TBdoKeokPtr &b) { BdoKeokBFInstance()->StoreBdoKeok(b); });
         }},
        {"BDO KEOK entry", "bdo_keok_element",
         [&](int id) {
             return store(withId(std::make_shared<TBdoKeokElement>(), id),
                          [](const TBdoKeokElementPtr &b) { BdoKeokBFInstance()->StoreBdoKeokElement(b); });
         }},
        {"BDO KEZSEiE card", "bdo_kez",
         [&](int id) {
             return store(withId(card(std::make_shared<TBdoKez>()), id),
                          [](const TBdoKezPtr &b) { BdoKezBFInstance()->StoreBdoKez(b); });
         }},
        {"BDO KEZSEiE equipment entry", "bdo_kez_zseie_element",
         [&](int id) {
             return store(withId(std::make_shared<TBdoKezZseieElement>(), id),
                          [](const TBdoKezZseieElementPtr &b) { BdoKezBFInstance()->StoreBdoKezZseieElement(b); });
         }},
        {"BDO KEZSEiE waste entry", "bdo_kez_managed_element",
         [&](int id) {
             auto bean = withId(std::make_shared<TBdoKezManagedElement>(), id);
             bean->wastecode = m_wasteCode;
             return store(bean,
                          [](const TBdoKezManagedElementPtr &b) { BdoKezBFInstance()->StoreBdoKezManagedElement(b); });
         }},
        {"KEZSEiE card (BDO screens)", "kezseie",
         [&](int id) {
             // The kezseie table can be written in two ways, through KezBFInstance() and through
             // Dao(). Both are listed, here and further down, so that neither may treat ids
             // differently from the other.
             return store(withId(card(std::make_shared<TKezseie>()), id),
                          [](const TKezseiePtr &b) { KezBFInstance()->StoreKezseie(b); });
         }},
        {"KEZSEiE equipment entry (BDO screens)", "kezseie_collected",
         [&](int id) {
             // This bean type needs both the parent card and a zseie row. The register counterpart
             // further down is stored with the card alone.
             auto bean = withId(std::make_shared<TNewKezZseieElement>(), id);
             bean->kezseie = kezCardBean;
             bean->zseie = ZseieBean();
             return store(bean, [](const TNewKezZseieElementPtr &b) { KezBFInstance()->StoreCollectedEntry(b); });
         }},
        {"KEZSEiE waste entry (BDO screens)", "kezseie_managed",
         [&](int id) {
             auto bean = withId(std::make_shared<TNewKezManagedElement>(), id);
             bean->kezseie = kezCardBean;
             bean->zseie = ZseieBean();
             return store(bean, [](const TNewKezManagedElementPtr &b) { KezBFInstance()->StoreManagedEntry(b); });
         }},
        {"KEZSEiE card (register)", "kezseie",
         [&](int id) {
             return store(withId(card(std::make_shared<TKezseie>()), id),
                          [this](const TKezseiePtr &b) { Dao().SaveKezseie(b); });
         }},
        {"KEZSEiE equipment entry (register)", "kezseie_collected",
         [&](int id) {
             auto bean = withId(std::make_shared<TKezseieElement>(), id);
             bean->kezseie = kezCardBean;
             return store(bean, [this](const TKezseieElementPtr &b) { Dao().SaveKezseieCollected(b); });
         }},
        {"KEZSEiE waste entry (register)", "kezseie_managed",
         [&](int id) {
             auto bean = withId(std::make_shared<TKezseieManaged>(), id);
             bean->kezseie = kezCardBean;
             return store(bean, [this](const TKezseieManagedPtr &b) { Dao().SaveKezseieManaged(b); });
         }},
    };
    // An id that is assumed to be unused in the tables tested. A row with it would turn the
    // expected refusal into a real update.
    constexpr int stale = 987654;
    for (const TStoreCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QLatin1String(c.table);
        // Counted anew for each case, because several cases insert into the same table: kezseie,
        // kezseie_collected and kezseie_managed each occur twice.
        const qint64 before = Count(table);
        // The values are the ones that factory call returned, so the insert and the id belong to
        // the same new bean.
        const auto [insert, insertedId] = c.make(-7);
        insert();
        EXPECT_GT(insertedId(), 0);
        EXPECT_EQ(Count(table), before + 1);
        EXPECT_EQ(Count(table, QStringLiteral("\"id\"=%1").arg(insertedId())), 1);

        const auto [update, staleId] = c.make(stale);
        // An update that matches no row must be reported. Otherwise the user's changes would be
        // lost without notice, or a second record would appear.
        EXPECT_EQ(ErrorOf(update),
                  QStringLiteral("Błąd zapisu danych: Zapisywany rekord nie istnieje w bazie danych."));
        // The id stays as it was and the row count still includes just the one insert from above,
        // so a refused store has not turned into an insert.
        EXPECT_EQ(staleId(), stale);
        EXPECT_EQ(Count(table), before + 1);
    }
    // The move of a card to another year is refused the same way.
    auto moved = card(std::make_shared<TBdoKeo>());
    moved->Id = stale;
    EXPECT_EQ(ErrorOf([&] { BdoKeoBFInstance()->MoveBdoKeoToPeriod(*moved); }),
              QStringLiteral("Błąd zapisu danych: Zapisywany rekord nie istnieje w bazie danych."));
}

// ================================================================ new numbered cards

TEST_F(RegisterMirror, NewKezseieAndKeoCardsOfADepartmentAreNumberedAndStored)
{
    // Done before the two card functions are called, since they are handed nothing but a waste
    // code and a department.
    AttachDataServices(Dao());
    const auto department = std::make_shared<TDepartment>();
    // A department of its own row, not the current one. The department_id checks below would
    // otherwise also pass if the functions took the department from the context.
    department->Id = DepartmentRow();

    const TKezseiePtr kez = NewKezseieCard(m_wasteCode, department);
    ASSERT_GT(kez->Id, 0);
    EXPECT_FALSE(kez->number.text().isEmpty());
    // The number in the bean is compared with the one in the row, so the card handed back shows
    // the same number that was stored.
    EXPECT_EQ(Column(QStringLiteral("kezseie"), kez->Id, "number"), kez->number.text());
    EXPECT_EQ(Column(QStringLiteral("kezseie"), kez->Id, "department_id"), QString::number(department->Id));

    const TKeoPtr keo = NewKeoCardForDepartment(m_wasteCode, department);
    ASSERT_GT(keo->Id, 0);
    EXPECT_FALSE(keo->number.text().isEmpty());
    EXPECT_EQ(Column(QStringLiteral("keo"), keo->Id, "number"), keo->number.text());
    EXPECT_EQ(Column(QStringLiteral("keo"), keo->Id, "department_id"), QString::number(department->Id));

    // The next card of the same kind takes the next number.
    const TKezseiePtr next = NewKezseieCard(m_wasteCode, department);
    // Same waste code and department as the first card, so a differing number shows that the
    // numbering took the stored card into account.
    EXPECT_NE(next->number.text(), kez->number.text());
}

} // namespace
