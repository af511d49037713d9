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
#include "KeoBFUnit.h"
#include "TestDb.h"

#include <functional>
#include <gtest/gtest.h>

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
    for (const TRecordKind &kind : RecordKinds()) {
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
    for (const TRecordKind &kind : RecordKinds()) {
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
