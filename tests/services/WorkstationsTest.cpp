#include "AppErrors.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "DecisionBFUnit.h"
#include "FbQuery.h"
#include "KeoBFUnit.h"
#include "KezBFUnit.h"
#include "TestDb.h"
#include "WarehouseBFUnit.h"

#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Two workstations of one firm on a database of the private server: each has
// its own attachment and data-access object, and the program's query pool
// goes to the one that acts.
class TwoWorkstations : public ::testing::Test
{
public:
    static constexpr int CompanyId = 199998;
    static constexpr int DepartmentId = 199999;

    TwoWorkstations()
    {
        ClearCachedLists();
        InstallCompanyServices();
        InstallContrahentServices();
        At(first);
        TPeriodList periods;
        first.Dao().LoadPeriods(periods);
        auto company = std::make_shared<TCompany>();
        company->Id = CompanyId;
        auto department = std::make_shared<TDepartment>();
        department->Id = DepartmentId;
        department->company = company;
        for (const TPeriodPtr &period : periods)
            if (period->period_name == QStringLiteral("2024"))
                WorkingContext() = TWorkingContext{company, department, period, 0};
    }
    ~TwoWorkstations() override
    {
        At(first);
        UninstallContrahentServices();
        UninstallCompanyServices();
        ClearCachedLists();
        WorkingContext() = TWorkingContext{};
    }

    // The workstation whose user acts now.
    void At(TTestDb &workstation)
    {
        FillQueryPool(workstation.Connection());
        SetDataDao(&workstation.Dao());
    }

    int Insert(const QString &sqlWithId)
    {
        const int id = m_nextId++;
        first.Execute(QString(sqlWithId).replace(QStringLiteral("{id}"), QString::number(id)));
        return id;
    }
    QString Text(const QString &sql) { return first.ScalarText(sql); }

    // A register entry on a card of the department in 2024.
    int EntryRow()
    {
        const qint64 wastecode = first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
        const int card = Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", "
                                               "\"period_id\", \"wastecode_id\", \"communal\", \"is_ex\", \"deleted\") "
                                               "VALUES ({id}, 'K/{id}', %1, %2, %3, 0, 0, 0)")
                                    .arg(DepartmentId)
                                    .arg(WorkingContext().CurrentPeriod->Id)
                                    .arg(wastecode));
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                     "\"connected_type\", \"given_mass\", \"comment\", \"deleted\") "
                                     "VALUES ({id}, %1, 7, '2024-05-10', 0, 3, 'przekazano', 0)")
                          .arg(card));
    }

    TTestDb first{TDbMode::Server};
    TTestDb second{TDbMode::Server, TExistingDatabase{first.FilePath()}};

private:
    int m_nextId = 500000;
};

// How a record is read, changed, stored and deleted by its editor's facade.
struct TRecordKind
{
    const char *name;
    std::function<int(TwoWorkstations &)> row;
    std::function<TBeanPtr(int id)> load;
    // The change of the other workstation, and this one's.
    std::function<void(TBean &)> changeThere;
    std::function<void(TBean &)> changeHere;
    std::function<void(const TBeanPtr &)> store;
    std::function<void(const TBeanPtr &)> remove;
    // The two changed columns as one text, of the row of that id.
    QString columns;
    // The record as the refusal names it.
    QString named;
};

TCompany &AsCompany(TBean &bean)
{
    return static_cast<TCompany &>(bean);
}
TContrahent &AsContrahent(TBean &bean)
{
    return static_cast<TContrahent &>(bean);
}
// A register entry of the BDO screens (the KEO facade) or of the card screens
// (the data layer), loaded and stored by the two functions.
template <typename Entry>
TRecordKind EntryKind(const char *name, std::function<void(const std::shared_ptr<Entry> &)> load,
                      std::function<void(const std::shared_ptr<Entry> &)> store)
{
    return {name,
            [](TwoWorkstations &test) { return test.EntryRow(); },
            [load](int id) {
                auto entry = std::make_shared<Entry>();
                entry->Id = id;
                load(entry);
                return TBeanPtr(entry);
            },
            [](TBean &bean) { static_cast<Entry &>(bean).comment = QStringLiteral("poprawiono"); },
            [](TBean &bean) { static_cast<Entry &>(bean).given_mass = 8; },
            [store](const TBeanPtr &bean) { store(std::static_pointer_cast<Entry>(bean)); },
            [store](const TBeanPtr &bean) {
                bean->Deleted = true;
                store(std::static_pointer_cast<Entry>(bean));
            },
            QStringLiteral(
                R"(SELECT "comment" || '|' || CAST("given_mass" AS NUMERIC(9,1)) FROM "keo_element" WHERE "id"=%1)"),
            QStringLiteral("rekord (wpis karty ewidencji odpadów, id %1)")};
}

TKeo &AsCard(TBean &bean)
{
    return static_cast<TKeo &>(bean);
}
TDepartmentPtr TheDepartment()
{
    return WorkingContext().CurrentDepartment;
}
// A row of the department's list read by the facade's list.
template <typename Bean> TBeanPtr FromList(const std::vector<std::shared_ptr<Bean>> &list, int id)
{
    for (const auto &bean : list)
        if (bean->Id == id)
            return bean;
    ADD_FAILURE() << "row " << id << " not listed";
    return std::make_shared<Bean>();
}

// The saves whose UPDATE is written by hand (not a described bean's), as
// their screens and flows reach them. Every other hand-written UPDATE of the
// program, and why it needs no check of a row read earlier:
// - flag deletions ("deleted"=-1 by id: warehouses, balances and their parts,
//   products, decisions and their parts, soils, registers, documents, users,
//   catalogue rows, vehicle persons, shipments and their lines): a row
//   deleted or changed elsewhere is deleted all the same, as asked;
// - statements over many rows by a condition, not a row read earlier: the
//   entries' dates set from their transfer cards, the moves of entries to
//   another card ("keo_id", "kekos_id", "kezseie_id", "kep_id" by card),
//   the weighings freed by a deletion, the "commited" flags of transfer
//   cards, the default company, department and period, the repair's fills;
// - one-row tables of the database itself ("settings", "version_info") and
//   the numbering's counters, taken by the server in turn (DbNumberingStore);
// - the card's move to another period ("keo"."period_id"), written alone.
// Not yet checked (read by hand and written back without the row's version):
// the KEZSEiE card's collected entries' ZSEiE group, the BDO
// KEO mirror's period, the BDO company's name, the contractor's department
// house numbers and methods, dictionary texts, installation types, shipment
// lines, warehouse document lines, card counters and templates, payment
// types and VAT exemptions, property addresses, agglomerations, vehicle-card
// collections, KEZSEiE entries of the card screens, the entry's batch and
// abroad rows, user passwords and permissions, weighings.
std::vector<TRecordKind> HandWrittenKinds()
{
    return {
        {"KEO card header",
         [](TwoWorkstations &test) {
             const qint64 wastecode = test.first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
             return test.Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", "
                                               "\"period_id\", \"wastecode_id\", \"communal\", \"is_ex\", "
                                               "\"ex_description\", \"bdo_synchronized\", \"deleted\") VALUES ({id}, "
                                               "'K/{id}', %1, %2, %3, 0, 0, '', 0, 0)")
                                    .arg(TwoWorkstations::DepartmentId)
                                    .arg(WorkingContext().CurrentPeriod->Id)
                                    .arg(wastecode));
         },
         [](int id) { return TBeanPtr(TKeoDB().LoadKeo(id)); },
         [](TBean &bean) {
             AsCard(bean).bdo_id = QStringLiteral("BDO-7");
             AsCard(bean).bdo_synchronized = true;
         },
         [](TBean &bean) { AsCard(bean).ex_description = QStringLiteral("zwolniony"); },
         // As the BDO link flows store it: without the activity flags.
         [](const TBeanPtr &bean) { KeoBFInstance()->StoreKeo(std::static_pointer_cast<TKeo>(bean), false); },
         [](const TBeanPtr &bean) { KeoBFInstance()->DeleteKeoCard(AsCard(*bean)); },
         QStringLiteral(R"(SELECT COALESCE("bdo_id", '') || '|' || "bdo_synchronized" || '|' || )"
                        R"("ex_description" FROM "keo" WHERE "id"=%1)"),
         QStringLiteral("rekord „K/%1” (karta ewidencji odpadów, id %1)")},
        {"KEZSEiE card header",
         [](TwoWorkstations &test) {
             const qint64 wastecode = test.first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
             return test.Insert(QStringLiteral("INSERT INTO \"kezseie\" (\"id\", \"number\", \"department_id\", "
                                               "\"period_id\", \"wastecode_id\", \"produce\", \"collect\", "
                                               "\"recycle\", \"dispose\", \"bdo_synchronized\", \"deleted\") VALUES "
                                               "({id}, 'Z/{id}', %1, %2, %3, 0, 0, 0, 0, 0, 0)")
                                    .arg(TwoWorkstations::DepartmentId)
                                    .arg(WorkingContext().CurrentPeriod->Id)
                                    .arg(wastecode));
         },
         [](int id) {
             TKezseieList cards;
             DataDao()->GetKezseieCards(TheDepartment(), WorkingContext().CurrentPeriod, cards);
             return FromList(cards, id);
         },
         [](TBean &bean) {
             static_cast<TKezseie &>(bean).bdo_id = QStringLiteral("BDO-9");
             static_cast<TKezseie &>(bean).bdo_synchronized = true;
         },
         [](TBean &bean) { static_cast<TKezseie &>(bean).produce = true; },
         [](const TBeanPtr &bean) { KezBFInstance()->StoreKezseie(std::static_pointer_cast<TKezseie>(bean)); },
         [](const TBeanPtr &bean) { DataDao()->DeleteKezseie(bean->Id); },
         QStringLiteral(R"(SELECT COALESCE("bdo_id", '') || '|' || "bdo_synchronized" || '|' || "produce" )"
                        R"(FROM "kezseie" WHERE "id"=%1)"),
         QStringLiteral("rekord „Z/%1” (karta ewidencji zużytego sprzętu, id %1)")},
        {"warehouse",
         [](TwoWorkstations &test) {
             return test.Insert(QStringLiteral("INSERT INTO \"warehouse\" (\"id\", \"department_id\", \"name\", "
                                               "\"is_hidden\", \"deleted\") VALUES ({id}, %1, 'Plac', 0, 0)")
                                    .arg(TwoWorkstations::DepartmentId));
         },
         [](int id) { return FromList(WarehouseBF().ListWarehouses(*TheDepartment(), {}), id); },
         [](TBean &bean) { static_cast<TWarehouse &>(bean).name = QStringLiteral("Plac wschodni"); },
         [](TBean &bean) {
             auto other = std::make_shared<TDepartment>();
             other->Id = TwoWorkstations::DepartmentId - 2;
             static_cast<TWarehouse &>(bean).department = other;
         },
         [](const TBeanPtr &bean) { WarehouseBF().StoreWarehouse(std::static_pointer_cast<TWarehouse>(bean)); },
         [](const TBeanPtr &bean) { WarehouseBF().DeleteWarehouse(bean->Id); },
         QStringLiteral(R"(SELECT "name" || '|' || "department_id" FROM "warehouse" WHERE "id"=%1)"),
         QStringLiteral("rekord „Plac” (magazyn, id %1)")},
        {"opening balance",
         [](TwoWorkstations &test) {
             const qint64 wastecode = test.first.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\""));
             return test.Insert(QStringLiteral("INSERT INTO \"balance\" (\"id\", \"wastecode_id\", "
                                               "\"department_id\", \"opening_balance\", \"date\", "
                                               "\"element_type\", \"deleted\") VALUES ({id}, %1, %2, 5, "
                                               "'2023-12-31', 0, 0)")
                                    .arg(wastecode)
                                    .arg(TwoWorkstations::DepartmentId));
         },
         [](int id) { return FromList(WarehouseBF().ListOpeningBalances(TheDepartment(), {}), id); },
         [](TBean &bean) { static_cast<TWastecodeInventory &>(bean).opening_balance = 7.25; },
         [](TBean &bean) { static_cast<TWastecodeInventory &>(bean).date = QDate(2024, 1, 31); },
         [](const TBeanPtr &bean) {
             WarehouseBF().StoreOpeningBalance(std::static_pointer_cast<TWastecodeInventory>(bean));
         },
         [](const TBeanPtr &bean) { WarehouseBF().DeleteOpeningBalance(bean->Id); },
         QStringLiteral(R"(SELECT CAST("opening_balance" AS NUMERIC(9,2)) || '|' || "date" FROM "balance" )"
                        R"(WHERE "id"=%1)"),
         QStringLiteral("rekord (bilans otwarcia, id %1)")},
        {"decision",
         [](TwoWorkstations &test) {
             return test.Insert(QStringLiteral("INSERT INTO \"decision\" (\"id\", \"sign\", \"organization\", "
                                               "\"department_id\", \"kind\", \"period_year_from\", "
                                               "\"period_year_to\", \"deleted\") VALUES ({id}, 'OŚ.6220.1', "
                                               "'Starosta', %1, 0, 2020, 2030, 0)")
                                    .arg(TwoWorkstations::DepartmentId));
         },
         [](int id) {
             auto decision = std::make_shared<TDecision>();
             decision->Id = id;
             DecisionBF().LoadDecision(*decision);
             return TBeanPtr(decision);
         },
         [](TBean &bean) { static_cast<TDecision &>(bean).organization = QStringLiteral("Marszałek"); },
         [](TBean &bean) { static_cast<TDecision &>(bean).period_year_to = 2034; },
         [](const TBeanPtr &bean) { DecisionBF().StoreDecision(std::static_pointer_cast<TDecision>(bean)); },
         [](const TBeanPtr &bean) { DecisionBF().DeleteDecision(bean->Id); },
         QStringLiteral(R"(SELECT "organization" || '|' || "period_year_to" FROM "decision" WHERE "id"=%1)"),
         QStringLiteral("rekord „OŚ.6220.1” (decyzja, id %1)")},
    };
}

std::vector<TRecordKind> RecordKinds()
{
    return {
        {"company",
         [](TwoWorkstations &test) {
             return test.Insert(QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\", \"longname\", "
                                               "\"city\", \"phone\", \"default\", \"deleted\") VALUES ({id}, "
                                               "'EKO-LAS', 'EKO-LAS Sp. z o.o.', 'Gniezno', '61 100', 0, 0)"));
         },
         [](int id) {
             auto company = std::make_shared<TCompany>();
             company->Id = id;
             ServiceInstance<TCompanyBF>()->LoadCompany(*company);
             return company;
         },
         [](TBean &bean) { AsCompany(bean).city = QStringLiteral("Kalisz"); },
         [](TBean &bean) { AsCompany(bean).phone = QStringLiteral("61 200"); },
         [](const TBeanPtr &bean) { ServiceInstance<TCompanyBF>()->StoreCompany(AsCompany(*bean)); },
         [](const TBeanPtr &bean) { ServiceInstance<TCompanyBF>()->DeleteCompany(AsCompany(*bean)); },
         QStringLiteral(R"(SELECT "city" || '|' || "phone" FROM "company" WHERE "id"=%1)"),
         QStringLiteral("rekord „EKO-LAS” (firma, id %1)")},
        {"contractor",
         [](TwoWorkstations &test) {
             return test.Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"short_name\", "
                                               "\"longname\", \"code\", \"kind\", \"city\", \"phone\", \"deleted\") "
                                               "VALUES ({id}, %1, 'TRANS-ODPAD', 'Trans-Odpad', 'T1', 0, 'Gniezno', "
                                               "'61 100', 0)")
                                    .arg(TwoWorkstations::CompanyId));
         },
         [](int id) {
             auto contrahent = std::make_shared<TContrahent>();
             contrahent->Id = id;
             ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
             return contrahent;
         },
         [](TBean &bean) { AsContrahent(bean).city = QStringLiteral("Kalisz"); },
         [](TBean &bean) { AsContrahent(bean).phone = QStringLiteral("61 200"); },
         [](const TBeanPtr &bean) {
             ServiceInstance<TContrahentBF>()->StoreContrahent(std::static_pointer_cast<TContrahent>(bean));
         },
         [](const TBeanPtr &bean) { ServiceInstance<TContrahentBF>()->DeleteContrahentIfUnused(bean->Id); },
         QStringLiteral(R"(SELECT "city" || '|' || "phone" FROM "contrahent" WHERE "id"=%1)"),
         QStringLiteral("rekord „TRANS-ODPAD” (kontrahent, id %1)")},
        EntryKind<TNewKeoElement>(
            "register entry", [](const TNewKeoElementPtr &entry) { KeoBFInstance()->LoadKeoElement(*entry); },
            [](const TNewKeoElementPtr &entry) { KeoBFInstance()->StoreKeoElement(entry); }),
        EntryKind<TKeoElement>(
            "register entry of the card screens",
            [](const TKeoElementPtr &entry) { DataDao()->LoadKeoElementDetails(entry, true); },
            [](const TKeoElementPtr &entry) { DataDao()->StoreKeoElement(entry); }),
    };
}

std::vector<TRecordKind> AllRecordKinds()
{
    std::vector<TRecordKind> kinds = RecordKinds();
    for (TRecordKind &kind : HandWrittenKinds())
        kinds.push_back(std::move(kind));
    return kinds;
}

// What the refused store raised; empty when it stored.
QString RefusalOf(const std::function<void()> &store)
{
    try {
        store();
    } catch (const ERecordChanged &refusal) {
        return refusal.Message();
    } catch (const EAppError &other) {
        return QStringLiteral("not a refusal: ") + other.Message();
    }
    return {};
}

} // namespace

// Two officers edit the same record: the one who stores second, from what he
// read before the first one stored, is refused with the record named, and the
// first one's change stays. After reading it again he stores his change.
TEST_F(TwoWorkstations, AStoreFromAnOlderReadIsRefusedAndTheOtherChangeKept)
{
    for (const TRecordKind &kind : AllRecordKinds()) {
        SCOPED_TRACE(kind.name);
        const int id = kind.row(*this);
        const QString columns = kind.columns.arg(id);
        const QString before = Text(columns);

        At(first);
        const TBeanPtr mine = kind.load(id);
        At(second);
        const TBeanPtr theirs = kind.load(id);
        kind.changeThere(*theirs);
        kind.store(theirs);
        const QString stored = Text(columns);
        ASSERT_NE(stored, before);

        At(first);
        kind.changeHere(*mine);
        EXPECT_EQ(RefusalOf([&] { kind.store(mine); }),
                  QStringLiteral("Zmiany nie zostały zapisane: ") + kind.named.arg(id) +
                      QStringLiteral(" został zmieniony na innym stanowisku po tym, jak go tu wczytano. Wczytaj go "
                                     "ponownie i wprowadź zmianę jeszcze raz."));
        EXPECT_EQ(Text(columns), stored) << "the first change stays, nothing of the second is written";

        // Read again, the change is entered once more and stored; a second
        // save of the same editor needs no new read.
        const TBeanPtr again = kind.load(id);
        kind.changeHere(*again);
        EXPECT_EQ(RefusalOf([&] { kind.store(again); }), QString());
        const QString both = Text(columns);
        EXPECT_NE(both, stored);
        kind.changeThere(*again);
        EXPECT_EQ(RefusalOf([&] { kind.store(again); }), QString());
        EXPECT_EQ(Text(columns), both);
    }
}

// A record deleted on another workstation after it was read is refused the
// same way: the save does not write into the deleted row.
TEST_F(TwoWorkstations, AStoreOfARecordDeletedMeanwhileIsRefused)
{
    for (const TRecordKind &kind : AllRecordKinds()) {
        SCOPED_TRACE(kind.name);
        const int id = kind.row(*this);
        const QString columns = kind.columns.arg(id);
        const QString before = Text(columns);

        At(first);
        const TBeanPtr mine = kind.load(id);
        At(second);
        kind.remove(kind.load(id));

        At(first);
        kind.changeHere(*mine);
        EXPECT_EQ(RefusalOf([&] { kind.store(mine); }),
                  QStringLiteral("Zmiany nie zostały zapisane: ") + kind.named.arg(id) +
                      QStringLiteral(" został usunięty na innym stanowisku po tym, jak go tu wczytano."));
        EXPECT_EQ(Text(columns), before);
    }
}

// An editor opened again reads the record anew into the beans it holds (the
// contractor's persons keep their objects): a save from the first read is
// refused, after the new read the save holds and keeps the other change.
TEST_F(TwoWorkstations, ARecordReadAgainIntoTheSameBeansIsStoredOverTheOtherChange)
{
    const int id = Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"short_name\", "
                                         "\"longname\", \"code\", \"kind\", \"deleted\") VALUES ({id}, %1, 'EKO', "
                                         "'Eko', 'E1', 0, 0)")
                              .arg(CompanyId));
    Insert(QStringLiteral("INSERT INTO \"person\" (\"id\", \"contrahent_id\", \"name\", \"surname\", \"phone\", "
                          "\"deleted\") VALUES ({id}, %1, 'Anna', 'Lis', '100', 0)")
               .arg(id));
    TContrahentBF &contrahents = *ServiceInstance<TContrahentBF>();
    const auto load = [&] {
        auto contrahent = std::make_shared<TContrahent>();
        contrahent->Id = id;
        contrahents.LoadContrahent(contrahent);
        return contrahent;
    };

    At(first);
    const TContrahentPtr mine = load();
    ASSERT_EQ(mine->persons.size(), 1u);
    const TPersonPtr person = mine->persons.front();
    At(second);
    const TContrahentPtr theirs = load();
    theirs->persons.front()->phone = QStringLiteral("200");
    contrahents.StoreContrahent(theirs);

    // Stored from the first read, the person would lose the other change.
    At(first);
    person->phone = QStringLiteral("300");
    EXPECT_TRUE(RefusalOf([&] { contrahents.StoreContrahent(mine); })
                    .startsWith(QStringLiteral("Zmiany nie zostały zapisane: rekord (osoba kontaktowa, id %1) został "
                                               "zmieniony na innym stanowisku")
                                    .arg(person->Id)));

    contrahents.LoadContrahent(mine);
    ASSERT_EQ(mine->persons.front(), person);
    EXPECT_EQ(person->phone, QStringLiteral("200"));
    mine->city = QStringLiteral("Kalisz");
    EXPECT_EQ(RefusalOf([&] { contrahents.StoreContrahent(mine); }), QString());
    EXPECT_EQ(Text(QStringLiteral("SELECT c.\"city\" || '|' || p.\"phone\" FROM \"contrahent\" c JOIN \"person\" p ON "
                                  "p.\"contrahent_id\"=c.\"id\" WHERE c.\"id\"=%1")
                       .arg(id)),
              QStringLiteral("Kalisz|200"));
}

// A card deleted from its list read before another workstation added an
// entry to it: the deletion takes every entry of the card as stored, so none
// stays live on the deleted card (its list knew only the first).
TEST_F(TwoWorkstations, ACardDeletionTakesTheEntriesAddedElsewhereSinceItsListWasRead)
{
    const int listed = EntryRow();
    const int card =
        int(first.Scalar(QStringLiteral("SELECT \"keo_id\" FROM \"keo_element\" WHERE \"id\"=%1").arg(listed)));
    At(first);
    const TKeoPtr shown = TKeoDB().LoadKeo(card);
    ASSERT_TRUE(shown);
    auto entry = std::make_shared<TKeoElement>();
    entry->Id = listed;
    shown->entries.push_back(entry);

    second.Execute(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                  "\"connected_type\", \"produced_mass\", \"deleted\") VALUES (%1, %2, 1, "
                                  "'2024-05-11', 0, 2, 0)")
                       .arg(listed + 100)
                       .arg(card));

    KeoBFInstance()->DeleteKeoCard(*shown);
    EXPECT_EQ(Text(QStringLiteral("SELECT \"deleted\" FROM \"keo\" WHERE \"id\"=%1").arg(card)), QStringLiteral("-1"));
    EXPECT_EQ(
        Text(QStringLiteral("SELECT COUNT(*) FROM \"keo_element\" WHERE \"keo_id\"=%1 AND \"deleted\"=0").arg(card)),
        QStringLiteral("0"));
}

// A card deleted while another workstation's write of a new entry on it runs:
// the entry, committed after the deletion, is flagged once it is; and a new
// entry stored on a card deleted meanwhile is refused. No live entry stays on
// the deleted card either way.
TEST_F(TwoWorkstations, ACardDeletionRacingAnEntrysInsertionLeavesNoLiveEntry)
{
    const QString live = QStringLiteral("SELECT COUNT(*) FROM \"keo_element\" WHERE \"keo_id\"=%1 AND \"deleted\"=0");
    const auto cardOf = [&](int entry) {
        return int(first.Scalar(QStringLiteral("SELECT \"keo_id\" FROM \"keo_element\" WHERE \"id\"=%1").arg(entry)));
    };

    // The other write has written its entry and commits after the deletion.
    const int card = cardOf(EntryRow());
    {
        TFbDatabase &database = second.Connection().IBDatabase1;
        TFbTransaction adding(database, TFbIsolation::Snapshot);
        TFbQuery insert(database, adding);
        adding.StartTransaction();
        insert.SetSQL(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"date\", "
                                     "\"connected_type\", \"produced_mass\", \"deleted\") VALUES (%1, %2, 1, "
                                     "'2024-05-12', 0, 2, 0)")
                          .arg(card + 200)
                          .arg(card));
        insert.ExecSQL();
        std::thread commitLater([&] {
            QThread::msleep(1500);
            adding.Commit();
        });
        At(first);
        const TKeoPtr shown = TKeoDB().LoadKeo(card);
        ASSERT_TRUE(shown);
        KeoBFInstance()->DeleteKeoCard(*shown);
        commitLater.join();
    }
    EXPECT_EQ(Text(live.arg(card)), QStringLiteral("0"));

    // The other workstation stores a new entry on the card its list still shows.
    const int listed = EntryRow();
    const int other = cardOf(listed);
    At(second);
    auto entry = std::make_shared<TKeoElement>();
    entry->Id = listed;
    DataDao()->LoadKeoElementDetails(entry, true);
    At(first);
    const TKeoPtr shown = TKeoDB().LoadKeo(other);
    ASSERT_TRUE(shown);
    KeoBFInstance()->DeleteKeoCard(*shown);
    At(second);
    auto added = std::make_shared<TKeoElement>(*entry);
    added->Id = 0;
    added->RowStamp = {};
    EXPECT_EQ(RefusalOf([&] { DataDao()->StoreKeoElement(added); }),
              QStringLiteral("Wpis nie został zapisany: karta ewidencji odpadów (id %1), na której go dodano, została "
                             "usunięta na innym stanowisku. Odśwież listę kart.")
                  .arg(other));
    EXPECT_EQ(Text(live.arg(other)), QStringLiteral("0"));
}
