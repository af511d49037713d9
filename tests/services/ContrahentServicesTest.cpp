/*
 * Exercises the contractor services against a Firebird database: storing and loading, cached
 * lists, the use check before deletion, contractors made from BDO data, and spreadsheet import and
 * export. The base fixture's constructor installs the services and fills the start-up lists, and
 * its helpers make contractors either as objects saved through the business layer or as rows
 * inserted with plain SQL. The import fixture adds a temporary workbook and runs the same read and
 * import steps for a table of sheets. Many checks compare shared pointers, because the lists,
 * documents and departments are expected to share one object per record. Rows written by SQL
 * appear in the cached list only after a reload, so the order of insert, reload and check matters.
 */
#include "../data/BasicsFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "ContrahentDao.h"
#include "ContrahentSheetUnit.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QTemporaryDir>
#include <set>

namespace {

// The upgraded database with the company and contractor layers installed as
// the program installs them, and the start-up lists they read.
class ContrahentServices : public BasicsTest
{
protected:
    ContrahentServices()
    {
        // GoogleTest builds a new fixture object for each test, so the installation happens once
        // per test. The company layer goes in before the contractor layer, and the destructor
        // takes them out in the opposite order.
        InstallCompanyServices();
        InstallContrahentServices();
        // Filled by hand because the tests use this list directly: one takes its first entry as an
        // area, others expect a name such as "wielkopolskie" to be matched.
        Dao().GetVoivodships(CachedVoivodshipList());
        // Assigning through the returned reference replaces the shared dictionary, so types left
        // there by an earlier test do not carry over into this one.
        CachedContrahentTypeDictionary() = Dao().GetDictionary(QStringLiteral("contrahent_type"));
    }
    ~ContrahentServices() override
    {
        // Reverse of the constructor's order, so the company layer is still installed while the
        // contractor layer is removed.
        UninstallContrahentServices();
        UninstallCompanyServices();
    }

    // The service is looked up anew at each call and dereferenced without a check, so this may be
    // called only while the contractor layer is installed.
    TContrahentBF &BF() { return *ServiceInstance<TContrahentBF>(); }

    // Despite its name it turns the result of a scalar query into a number, so tests also read a
    // single column with it, such as "deleted" with the value -1. Text that is not a number gives
    // 0, so an expected 0 is a weaker proof than an expected 1.
    int Count(const QString &sql) { return db.ScalarText(sql).toInt(); }
    // Runs the statements in list order, so a parent row such as "keo" has to stand before the
    // "keo_element" that names it.
    void ExecuteAll(const QStringList &statements)
    {
        for (const QString &sql : statements)
            db.Execute(sql);
    }

    // Builds the contractor in memory only; a test has to store or export it itself. An omitted
    // code leaves the code empty.
    TContrahentPtr NewContrahent(const QString &shortName, const QString &code = {})
    {
        auto contrahent = std::make_shared<TContrahent>();
        contrahent->short_name = shortName;
        contrahent->longname = shortName + QStringLiteral(" Sp. z o.o.");
        contrahent->code = code;
        // The stored row takes its company from here; the first storing test checks that
        // "company_id" comes out as CompanyId.
        contrahent->company = Context().CurrentCompany;
        return contrahent;
    }

    // A stored contractor row of the fixture.
    int ContrahentRow(const QString &shortName, const QString &code = {}, int company = CompanyId)
    {
        // The new row's id comes back through the {id} placeholder. The company is put in first;
        // the name and code then go in with one arg call, so a percent sign in the name cannot be
        // taken for the place of the code. Both are pasted between quotes, so they must not
        // contain an apostrophe.
        return Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"short_name\", \"code\", "
                                     "\"kind\", \"deleted\") VALUES ({id}, %1, '%2', '%3', 0, 0)")
                          .arg(company)
                          .arg(shortName, code));
    }

    // Goes through the business layer and not SQL, so the limit on the number of types applies and
    // an error reaches the caller. The returned object is the one that later loads are expected to
    // hand out for this type.
    TDictionaryElementPtr NewType(const QString &name)
    {
        auto type = std::make_shared<TDictionaryElement>();
        type->content = name;
        BF().StoreContrahentType(type);
        return type;
    }
};

// ================================================================ storing

TEST_F(ContrahentServices, AContractorIsStoredWithAllItsRowsAndReadBack)
{
    // The type is stored before the contractor that refers to it, so that it has a row of its own
    // by the time the contractor is saved.
    const TDictionaryElementPtr recycler = NewType(QStringLiteral("Odbiorca"));
    const TContrahentPtr contrahent = NewContrahent(QStringLiteral("EKO-SORT"), QStringLiteral("00012"));
    contrahent->types = {recycler};
    auto department = std::make_shared<TContrahentDep>();
    department->name = QStringLiteral("Sortownia Luboń");
    department->house_nr = QStringLiteral("14");
    contrahent->departments.push_back(department);
    auto plant = std::make_shared<TContrahentPlant>();
    plant->name = QStringLiteral("Linia sortownicza");
    // The installation names its department by pointer, while the department has no id yet.
    // Storing therefore has to give the department its id before it writes the installation's
    // reference.
    plant->contrahent_dep = department;
    contrahent->plants.push_back(plant);
    auto person = std::make_shared<TPerson>();
    person->name = QStringLiteral("Jan");
    person->surname = QStringLiteral("Kowalski");
    contrahent->persons.push_back(person);
    auto truck = std::make_shared<TCarNumber>();
    truck->number = QStringLiteral("PO 12345");
    contrahent->car_numbers.push_back(truck);
    // A row left over from an older program: saving clears what no screen uses any more.
    BF().StoreContrahent(contrahent);
    // The id goes into the SQL below, so the test stops here if storing gave none.
    ASSERT_GT(contrahent->Id, 0);
    // Changed behind the object's back: the contractor in memory knows nothing of these two
    // values, so only the next save can reset them.
    db.Execute(QStringLiteral("UPDATE \"contrahent\" SET \"has_landfill\"=-1, \"r_method_id\"=7 WHERE \"id\"=%1")
                   .arg(contrahent->Id));
    // The second save meets a contractor that already has an id. The counts of 1 below therefore
    // also show that saving again updates the child rows and does not add copies.
    BF().StoreContrahent(contrahent);

    // Puts the expectations in the WHERE clause, so one count checks the two cleared columns and
    // the company together: any wrong value makes it 0.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM \"contrahent\" WHERE \"id\"=%1 AND \"has_landfill\"=0 AND "
                                   "\"r_method_id\" IS NULL AND \"company_id\"=%2")
                        .arg(contrahent->Id)
                        .arg(CompanyId)),
              1);
    // The join succeeds only if the installation's row holds the department's stored id. It also
    // compares "house_nr" with the number 14, although the object carried the text "14".
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM \"contrahent_plant\" p JOIN \"contrah_dep\" d ON "
                             "p.\"contrahent_dep_id\"=d.\"id\" WHERE d.\"contrahent_id\"=%1 AND d.\"house_nr\"=14")
                  .arg(contrahent->Id)),
        1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM \"person\" WHERE \"contrahent_id\"=%1").arg(contrahent->Id)),
              1);

    // A new object carrying only the id, so what is checked below comes from the database and not
    // from the object that was saved.
    auto read = std::make_shared<TContrahent>();
    read->Id = contrahent->Id;
    BF().LoadContrahent(read);
    EXPECT_EQ(read->short_name.text(), QStringLiteral("EKO-SORT"));
    ASSERT_EQ(read->departments.size(), 1u);
    EXPECT_EQ(read->departments[0]->house_nr.text(), QStringLiteral("14"));
    ASSERT_EQ(read->plants.size(), 1u);
    // Compares pointers: the installation must refer to the very department object in the
    // contractor's own list, so a change to one is seen through the other.
    EXPECT_EQ(read->plants[0]->contrahent_dep, read->departments[0]);
    ASSERT_EQ(read->types.size(), 1u);
    // Also a pointer comparison. The load takes the type from the shared dictionary and does not
    // build a second object for the same record.
    EXPECT_EQ(read->types[0], recycler);
    ASSERT_EQ(read->car_numbers.size(), 1u);
    EXPECT_EQ(read->car_numbers[0]->number.text(), QStringLiteral("PO 12345"));
    ASSERT_EQ(read->persons.size(), 1u);
    EXPECT_EQ(read->persons[0]->surname.text(), QStringLiteral("Kowalski"));
}

// Storing works as a whole or not at all: neither rows nor ids may remain from the part that went
// well.
TEST_F(ContrahentServices, AFailureHalfWayStoresNothingOfTheContractor)
{
    const TContrahentPtr contrahent = NewContrahent(QStringLiteral("BIO-KOMP"));
    auto good = std::make_shared<TContrahentDep>();
    good->name = QStringLiteral("Kompostownia");
    auto bad = std::make_shared<TContrahentDep>();
    bad->name = QStringLiteral("Biuro");
    bad->house_nr = QStringLiteral("12a"); // the column holds numbers only
    // The valid department stands before the faulty one, so there is work to undo when the second
    // is refused.
    contrahent->departments = {good, bad};
    const QString error = ErrorOf([&] { BF().StoreContrahent(contrahent); });
    // Only the start of the message is compared: the heading for failed saves and the reason.
    // Whatever follows is left open, and the whole text is printed if the check fails.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Błąd zapisu danych: Numer domu oddziału kontrahenta musi być liczbą")))
        << error.toStdString();
    EXPECT_EQ(contrahent->Id, 0) << "the new contractor gets its id back";
    // The department's id goes back to 0 too. An id left on it would make the object look stored
    // although its row is gone.
    EXPECT_EQ(good->Id, 0);
    // Looked up by name, since the contractor no longer has an id to search by.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM \"contrahent\" WHERE \"short_name\"='BIO-KOMP'")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM \"contrah_dep\" WHERE \"name\"='Kompostownia'")), 0);
}

TEST_F(ContrahentServices, TheSeventhTypeIsRefusedAndTypesComeWithTheDictionary)
{
    // Fills the dictionary exactly to the limit; all six calls have to succeed, as an error here
    // would leave the test.
    for (int i = 1; i <= 6; ++i)
        NewType(QStringLiteral("Typ %1").arg(i));
    // The limit is checked when the type is stored, so the seventh call fails with this message
    // and the count below stays at 6.
    EXPECT_EQ(ErrorOf([&] { NewType(QStringLiteral("Typ 7")); }),
              QStringLiteral("Można zdefiniować maksymalnie 6 typów kontrahenta"));
    // Counts through the dictionary's name, so elements belonging to other dictionaries do not
    // disturb the expected 6.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM \"dictionary_element\" e JOIN \"dictionary\" d ON "
                                   "e.\"dictionary_id\"=d.\"id\" WHERE d.\"name\"='contrahent_type'")),
              6);
    // The dictionary the next start reads holds them.
    EXPECT_EQ(Dao().GetDictionary(QStringLiteral("contrahent_type"))->elements.size(), 6u);
}

// A stale area from an earlier load is not written back after another
// workstation cleared it.
TEST_F(ContrahentServices, AClearedAreaIsClearedInTheLoadedContractor)
{
    // Made by SQL, so the contractor object below gets its area from the load alone.
    const int id = ContrahentRow(QStringLiteral("GMINA-X"));
    // Takes the area from the cached list, so its id is sure to be one the load can resolve.
    db.Execute(QStringLiteral("UPDATE \"contrahent\" SET \"voivodship_id\"=%1 WHERE \"id\"=%2")
                   .arg(CachedVoivodshipList().front()->Id)
                   .arg(id));
    auto contrahent = std::make_shared<TContrahent>();
    contrahent->Id = id;
    BF().LoadContrahent(contrahent);
    // Without an area after the first load, the null check at the end would pass without proving
    // anything.
    ASSERT_NE(contrahent->voivodship, nullptr);
    // Stands for the other workstation: the row changes while the loaded object still holds the
    // old area.
    db.Execute(QStringLiteral("UPDATE \"contrahent\" SET \"voivodship_id\"=NULL WHERE \"id\"=%1").arg(id));
    // Loads into the same object on purpose. The load has to assign null for an empty column;
    // skipping it would keep the earlier area, and the next save would write that back.
    BF().LoadContrahent(contrahent);
    EXPECT_EQ(contrahent->voivodship, nullptr);
}

// ================================================================ cached lists

TEST_F(ContrahentServices, ReloadsKeepTheCachedObjectsAndFollowTheSharingSetting)
{
    const int own = ContrahentRow(QStringLiteral("MPO Poznań"), QStringLiteral("00001"));
    // Belongs to company 200001 and not to the current one, so it may appear only once contractors
    // are shared between companies.
    const int other = ContrahentRow(QStringLiteral("Rolnik"), QStringLiteral("00002"), 200001);
    db.Execute(
        QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\", \"deleted\") VALUES (200001, 'Agro', 0)"));
    ReloadCachedList(clkContrahents);
    // Sharing is still off, so only the current company's contractor is listed. The check stops
    // the test on failure because the next line takes the first element.
    ASSERT_EQ(IdsOf(CachedContrahentList()), std::vector<int>{own});
    const TContrahentPtr held = CachedContrahentList()[0]; // a document holds it
    // Changes the row of the held contractor, so that the second reload has something to bring
    // into an object already in use.
    db.Execute(QStringLiteral("UPDATE \"contrahent\" SET \"city\"='Poznań' WHERE \"id\"=%1").arg(own));
    // Turns sharing on for the next reload; -1 is the set state of this flag, as in the "deleted"
    // columns.
    db.Execute(QStringLiteral("UPDATE \"settings\" SET \"multi_contrah\"=-1"));
    ReloadCachedList(clkContrahents);
    EXPECT_EQ(IdsOf(CachedContrahentList()), (std::vector<int>{own, other}));
    // Pointer equality: the reload must refill the existing object. If it put a new one in the
    // list, documents would go on showing a contractor that no longer follows the database.
    EXPECT_EQ(CachedContrahentList()[0], held);
    // Read through the pointer taken before the reload, which shows that the held object itself
    // received the new city.
    EXPECT_EQ(held->city.text(), QStringLiteral("Poznań"));
}

// A transfer card read whole names its contractors' departments by their
// names: the cached contractors are read whole first.
TEST_F(ContrahentServices, ATransferCardReadsItsContractorsWholeWithTheirDepartments)
{
    // Receiver and carrier are different contractors because the card reaches them in two ways:
    // the receiver by a column of its own row, the carrier by a link table.
    const int receiver = ContrahentRow(QStringLiteral("MPO Poznań"));
    const int carrier = ContrahentRow(QStringLiteral("TRANS-POL"));
    const int place = Insert(QStringLiteral("INSERT INTO \"contrah_dep\" (\"id\", \"name\", \"contrahent_id\", "
                                            "\"deleted\") VALUES ({id}, 'Baza Luboń', %1, 0)")
                                 .arg(receiver));
    // A person is part of the whole contractor and not of the card, so finding it later proves
    // that the carrier too was read whole.
    Insert(QStringLiteral("INSERT INTO \"person\" (\"id\", \"surname\", \"contrahent_id\", \"deleted\") VALUES "
                          "({id}, 'Nowak', %1, 0)")
               .arg(carrier));
    // The card stores the receiver's department as a bare id in "contrah_dep_id". The read can
    // turn it into an object only by searching the departments of the receiver.
    const int card = Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"department_id\", \"period_id\", "
                                           "\"kpo_type\", \"transport_type\", \"contrahent_id\", \"contrah_dep_id\", "
                                           "\"deleted\") VALUES ({id}, %1, %2, 0, 2, %3, %4, 0)")
                                .arg(DepartmentId)
                                .arg(Context().CurrentPeriod->Id)
                                .arg(receiver)
                                .arg(place));
    // Carriers are kept one row per contractor and card, and such a row has a car number of its
    // own.
    db.Execute(QStringLiteral("INSERT INTO \"contrah_to_kpo\" (\"contrahent_id\", \"kpo_id\", \"car_number\") "
                              "VALUES (%1, %2, 'PO 1234')")
                   .arg(carrier)
                   .arg(card));
    ReloadCachedList(clkContrahents); // the light list, as the program holds it

    auto kpo = std::make_shared<TKpo>();
    kpo->Id = card;
    // Only the id is set beforehand, so the read fills in the rest. On the way it has to complete
    // the cached contractors the card names.
    Dao().GetKpo(kpo);

    ASSERT_TRUE(kpo->contrahent);
    EXPECT_EQ(kpo->contrahent, BeanWithId(CachedContrahentList(), receiver)) << "the shared bean";
    EXPECT_TRUE(kpo->contrahent->Loaded);
    ASSERT_TRUE(kpo->contrah_dep);
    EXPECT_EQ(kpo->contrah_dep->name.text(), QStringLiteral("Baza Luboń"));
    // The department must be the object in the receiver's own list, not a separate one with the
    // same name.
    EXPECT_EQ(kpo->contrah_dep, BeanWithId(kpo->contrahent->departments, place));
    ASSERT_EQ(kpo->carriers.size(), 1u);
    EXPECT_EQ(kpo->carriers[0], BeanWithId(CachedContrahentList(), carrier));
    // The carrier's persons are checked through the card, although the card's own rows say nothing
    // of persons.
    ASSERT_EQ(kpo->carriers[0]->persons.size(), 1u);
    EXPECT_EQ(kpo->carriers[0]->persons[0]->surname.text(), QStringLiteral("Nowak"));
}

// ================================================================ uses

TEST_F(ContrahentServices, AContractorInUseIsNotDeleted)
{
    // A live department for the rows that need one. It and the deleted one below are shared by all
    // cases and are not part of the clean-up.
    const int dep = DepartmentRow();
    // The second argument sets the "deleted" mark, which makes a department whose documents no
    // longer count as a use.
    const int deadDep = DepartmentRow(CompanyId, -1);
    // Each case: the rows naming the contractor {c}; whether they keep it.
    const struct
    {
        // Shown by SCOPED_TRACE when a check fails, since all the cases run through the same
        // lines.
        const char *what;
        // The statements of one case, parents first. Their ids are fixed numbers from 900001 up,
        // used again from case to case, so one row can name another without a lookup.
        QStringList rows;
        // In general a record marked deleted, or one under a deleted parent, does not keep the
        // contractor. The carrier link is the exception here: its row counts even when its
        // transfer card is deleted. A contractor's own person does not count as a use.
        bool used;
    } cases[] = {
        {"nothing", {}, false},
        {"register entry",
         {"INSERT INTO \"keo\" (\"id\", \"department_id\", \"deleted\") VALUES (900001, {dep}, 0)",
          "INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"contrahent_id\", \"connected_type\", \"deleted\") VALUES "
          "(900002, 900001, {c}, 0, 0)"},
         true},
        {"entry of a deleted card",
         {"INSERT INTO \"keo\" (\"id\", \"department_id\", \"deleted\") VALUES (900001, {dep}, -1)",
          "INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"contrahent_id\", \"connected_type\", \"deleted\") VALUES "
          "(900002, 900001, {c}, 0, 0)"},
         false},
        {"transfer card receiver",
         {"INSERT INTO \"kpo\" (\"id\", \"receiver_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"carrier of a deleted transfer card",
         {"INSERT INTO \"kpo\" (\"id\", \"deleted\") VALUES (900001, -1)",
          "INSERT INTO \"contrah_to_kpo\" (\"kpo_id\", \"contrahent_id\") VALUES (900001, {c})"},
         true},
        {"invoice buyer",
         {"INSERT INTO \"invoice\" (\"id\", \"receiver_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"deleted invoice",
         {"INSERT INTO \"invoice\" (\"id\", \"contrahent_id\", \"deleted\") VALUES (900001, {c}, -1)"},
         false},
        {"recovery document",
         {"INSERT INTO \"dpo\" (\"id\", \"contrahent_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"disposal document collector",
         {"INSERT INTO \"dpu\" (\"id\", \"collector_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"shipment importer",
         {"INSERT INTO \"waste_moving\" (\"id\", \"importer_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"shipment carrier",
         {"INSERT INTO \"waste_moving\" (\"id\", \"deleted\") VALUES (900001, 0)",
          "INSERT INTO \"waste_moving_to_contrahent\" (\"id\", \"waste_moving_id\", \"contrahent_id\", \"deleted\") "
          "VALUES (900002, 900001, {c}, 0)"},
         true},
        {"metal-scrap receipt",
         {"INSERT INTO \"fpom\" (\"id\", \"contrahent_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"communal report line",
         {"INSERT INTO \"communal_report\" (\"id\", \"department_id\", \"deleted\") VALUES (900001, {dep}, 0)",
          "INSERT INTO \"communal_report_element\" (\"id\", \"communal_report_id\", \"contrahent_id\", \"deleted\") "
          "VALUES (900002, 900001, {c}, 0)"},
         true},
        {"communal report line of a deleted department",
         {"INSERT INTO \"communal_report\" (\"id\", \"department_id\", \"deleted\") VALUES (900001, {deadDep}, 0)",
          "INSERT INTO \"communal_report_element\" (\"id\", \"communal_report_id\", \"contrahent_id\", \"deleted\") "
          "VALUES (900002, 900001, {c}, 0)"},
         false},
        {"communal evidence line",
         {"INSERT INTO \"communal_report\" (\"id\", \"department_id\", \"deleted\") VALUES (900001, {dep}, 0)",
          "INSERT INTO \"communal_report_evidence\" (\"id\", \"communal_report_id\", \"deleted\") VALUES (900002, "
          "900001, 0)",
          "INSERT INTO \"communal_report_evidence_elem\" (\"id\", \"communal_report_ev_id\", \"contrahent_id\", "
          "\"deleted\") VALUES (900003, 900002, {c}, 0)"},
         true},
        {"sorting rest at its installation",
         {"INSERT INTO \"communal_report\" (\"id\", \"department_id\", \"deleted\") VALUES (900001, {dep}, 0)",
          "INSERT INTO \"contrahent_plant\" (\"id\", \"contrahent_id\", \"name\", \"deleted\") VALUES (900002, {c}, "
          "'I', 0)",
          "INSERT INTO \"communal_report_sorting_rest\" (\"id\", \"communal_report_id\", \"contrahent_plant_id\", "
          "\"deleted\") VALUES (900003, 900001, 900002, 0)"},
         true},
        {"weighing",
         {"INSERT INTO \"weights\" (\"id\", \"contrahent_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"contract",
         {"INSERT INTO \"contract\" (\"id\", \"contrahent_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"liquid-waste record",
         {"INSERT INTO \"ozb\" (\"id\", \"department_id\", \"deleted\") VALUES (900001, {dep}, 0)",
          "INSERT INTO \"ozb_element\" (\"id\", \"ozb_id\", \"contrahent_id\", \"deleted\") VALUES (900002, 900001, "
          "{c}, 0)"},
         true},
        {"sludge field",
         {"INSERT INTO \"soil\" (\"id\", \"contrahent_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"person of a dismantled vehicle",
         {"INSERT INTO \"car\" (\"id\", \"department_id\", \"deleted\") VALUES (900001, {dep}, 0)",
          "INSERT INTO \"car_person\" (\"id\", \"car_id\", \"contrahent_id\", \"deleted\") VALUES (900002, 900001, "
          "{c}, 0)"},
         true},
        {"PSZOK receipt",
         {"INSERT INTO \"pszok_collect\" (\"id\", \"contrahent_id\", \"department_id\", \"period_id\", \"deleted\") "
          "VALUES (900001, {c}, {dep}, (SELECT FIRST 1 \"id\" FROM \"period\"), 0)"},
         true},
        {"received packaging recovery document",
         {"INSERT INTO \"pack_dpo\" (\"id\", \"contrahent_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"deleted packaging recovery document",
         {"INSERT INTO \"pack_dpo\" (\"id\", \"contrahent_id\", \"deleted\") VALUES (900001, {c}, -1)"},
         false},
        {"container order",
         {"INSERT INTO \"ct_mt_container_order\" (\"id\", \"department_id\", \"period_id\", \"contrahent_id\", "
          "\"order_type\", \"order_status\", \"month\", \"required_action\", \"deleted\") VALUES (900001, {dep}, "
          "(SELECT FIRST 1 \"id\" FROM \"period\"), {c}, 0, 0, 1, 0, 0)"},
         true},
        {"packaging recycling",
         {"INSERT INTO \"pack_recycling\" (\"id\", \"contrahent_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"decision",
         {"INSERT INTO \"decision\" (\"id\", \"contrahent_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"catchment of a liquid-waste record",
         {"INSERT INTO \"ozb\" (\"id\", \"department_id\", \"deleted\") VALUES (900001, {dep}, 0)",
          "INSERT INTO \"ozb_element\" (\"id\", \"ozb_id\", \"catchment_id\", \"deleted\") VALUES (900002, 900001, "
          "{c}, 0)"},
         true},
        {"carrier of a BDO transfer card",
         {"INSERT INTO \"bdo_kpo\" (\"id\", \"carrier_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         true},
        {"contractor's own person",
         {"INSERT INTO \"person\" (\"id\", \"contrahent_id\", \"deleted\") VALUES (900001, {c}, 0)"},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new contractor for each case, since a successful deletion marks its row. The running
        // id makes the short name unique as well.
        const int contrahent = ContrahentRow(QStringLiteral("K%1").arg(NextFixtureId()));
        QStringList rows;
        // Copies the statement, because replace changes the string in place and the table of cases
        // is constant. The placeholders include their braces, so {dep} cannot match inside
        // {deadDep}.
        for (QString row : c.rows)
            rows << row.replace(QStringLiteral("{c}"), QString::number(contrahent))
                        .replace(QStringLiteral("{deadDep}"), QString::number(deadDep))
                        .replace(QStringLiteral("{dep}"), QString::number(dep));
        // A case that fills a further table needs that table in the clean-up at the end of the
        // loop, children before parents. Otherwise its rows stay, and the next use of id 900001
        // there would clash.
        ExecuteAll(rows);
        // The return value says whether the contractor was deleted, hence the negation of the
        // expected use.
        EXPECT_EQ(BF().DeleteContrahentIfUnused(contrahent), !c.used);
        // Deleting only marks the row: it stays in the table with "deleted" at -1. A refused
        // deletion has to leave the mark at 0, so the return value and the row are checked against
        // each other.
        EXPECT_EQ(Count(QStringLiteral("SELECT \"deleted\" FROM \"contrahent\" WHERE \"id\"=%1").arg(contrahent)),
                  c.used ? 0 : -1);
        // The rows go, so that the next case starts clean.
        ExecuteAll({QStringLiteral("DELETE FROM \"keo_element\""),
                    QStringLiteral("DELETE FROM \"keo\""),
                    QStringLiteral("DELETE FROM \"contrah_to_kpo\""),
                    QStringLiteral("DELETE FROM \"kpo\""),
                    QStringLiteral("DELETE FROM \"invoice\""),
                    QStringLiteral("DELETE FROM \"dpo\""),
                    QStringLiteral("DELETE FROM \"dpu\""),
                    QStringLiteral("DELETE FROM \"waste_moving_to_contrahent\""),
                    QStringLiteral("DELETE FROM \"waste_moving\""),
                    QStringLiteral("DELETE FROM \"fpom\""),
                    QStringLiteral("DELETE FROM \"communal_report_element\""),
                    QStringLiteral("DELETE FROM \"communal_report_evidence_elem\""),
                    QStringLiteral("DELETE FROM \"communal_report_evidence\""),
                    QStringLiteral("DELETE FROM \"communal_report_sorting_rest\""),
                    QStringLiteral("DELETE FROM \"communal_report\""),
                    QStringLiteral("DELETE FROM \"contrahent_plant\""),
                    QStringLiteral("DELETE FROM \"weights\""),
                    QStringLiteral("DELETE FROM \"contract\""),
                    QStringLiteral("DELETE FROM \"ozb_element\""),
                    QStringLiteral("DELETE FROM \"ozb\""),
                    QStringLiteral("DELETE FROM \"soil\""),
                    QStringLiteral("DELETE FROM \"car_person\""),
                    QStringLiteral("DELETE FROM \"car\""),
                    QStringLiteral("DELETE FROM \"pszok_collect\""),
                    QStringLiteral("DELETE FROM \"pack_dpo\""),
                    QStringLiteral("DELETE FROM \"ct_mt_container_order\""),
                    QStringLiteral("DELETE FROM \"pack_recycling\""),
                    QStringLiteral("DELETE FROM \"decision\""),
                    QStringLiteral("DELETE FROM \"bdo_kpo\""),
                    QStringLiteral("DELETE FROM \"person\" WHERE \"id\" = 900001")});
    }
}

// The columns of the database that refer to a contractor (or to a
// contractor's department): those named so, and those a foreign key ties to
// the table. Each is counted by the check or is the contractor's own part.
TEST_F(ContrahentServices, EveryColumnReferringToAContractorIsCountedByItsUseCheck)
{
    // Asks Firebird's system tables for the columns in two ways joined by UNION: columns of user
    // tables with one of the given names, and columns of foreign keys that point at the master
    // table. The first way finds references without a foreign key, the second finds those with an
    // unusual name. Views are left out because they only repeat columns of tables.
    const auto referring = [](const char *master, const char *names) {
        // A set, so a column found more than once appears once, and the pairs can be looked up in
        // the declared ones directly.
        std::set<std::pair<QString, QString>> columns;
        TPooledQuery q;
        // TRIM is needed because Firebird may pad system names with blanks, and a padded name
        // would not equal the declared one. The name list is pasted into the text, since a single
        // parameter cannot stand for an IN list; the master table is bound as a parameter.
        q->SetSQL(QStringLiteral(
                      "SELECT TRIM(rf.RDB$RELATION_NAME) AS t, TRIM(rf.RDB$FIELD_NAME) AS c FROM RDB$RELATION_FIELDS "
                      "rf JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME WHERE "
                      "COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL AND rf.RDB$FIELD_NAME IN (%1) "
                      "UNION SELECT TRIM(fk.RDB$RELATION_NAME), TRIM(seg.RDB$FIELD_NAME) FROM "
                      "RDB$RELATION_CONSTRAINTS fk JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = "
                      "fk.RDB$CONSTRAINT_NAME JOIN RDB$RELATION_CONSTRAINTS pk ON pk.RDB$CONSTRAINT_NAME = "
                      "ref.RDB$CONST_NAME_UQ JOIN RDB$INDEX_SEGMENTS seg ON seg.RDB$INDEX_NAME = fk.RDB$INDEX_NAME "
                      "WHERE pk.RDB$RELATION_NAME = :master")
                      .arg(QString::fromUtf8(names)));
        q->ParamByName("master").SetString(QString::fromUtf8(master));
        for (q->Open(); !q->Eof(); q->Next())
            columns.emplace(q->Fields(0).AsString(), q->Fields(1).AsString());
        return columns;
    };
    // Brings the declared uses into the same table and column pairs. One use may name several
    // columns of a table separated by blanks: a table T with "a b" gives the pairs (T, a) and (T,
    // b).
    const auto declared = [](const std::vector<TReferenceUse> &uses) {
        std::set<std::pair<QString, QString>> columns;
        for (const TReferenceUse &use : uses)
            for (const QString &column : QString::fromUtf8(use.columns).split(u' ', Qt::SkipEmptyParts))
                columns.emplace(QString::fromUtf8(use.table), column);
        return columns;
    };
    const struct
    {
        const char *master;
        // Already quoted and separated by commas, because the text goes into the IN list as it
        // stands.
        const char *names;
        std::set<std::pair<QString, QString>> checked;
    } masters[] = {
        {"contrahent", "'contrahent_id', 'contrah_id'", declared(ContrahentUses())},
        {"contrah_dep", "'contrahent_dep_id', 'contrah_dep_id', 'contrahent_department_id'",
         declared(ContrahentDepUses())},
    };
    for (const auto &m : masters) {
        SCOPED_TRACE(m.master);
        const auto columns = referring(m.master, m.names);
        // Guards against an empty result: with no columns found, the loop below would check
        // nothing and the test would pass.
        EXPECT_GT(columns.size(), 10u) << "the metadata read finds the referring columns";
        // Columns inside the master table itself are passed over. A column in another table has to
        // be declared even if it does not keep the contractor, such as the reference from the
        // contractor's own persons. So a new referring column in the schema fails here until it is
        // added to the declared uses.
        for (const auto &[table, column] : columns)
            if (table != QLatin1String(m.master))
                EXPECT_TRUE(m.checked.contains({table, column})) << table.toStdString() << "." << column.toStdString();
    }
    // Every count of the checks runs against the shipped tables.
    const int unused = ContrahentRow(QStringLiteral("Wolny"));
    // The outcome matters less than the run: a count that names a missing table or column would
    // raise an error here.
    EXPECT_FALSE(Dao().IsContrahentUsed(unused));
    // True means that no use was found, the opposite of what the name suggests; the next test
    // shows both results. The id belongs to no department made in this test, so nothing can refer
    // to it.
    EXPECT_TRUE(Dao().CountContrahentDepUses(987654));
}

// A department of a contractor stays while a live record names it.
TEST_F(ContrahentServices, AContractorsDepartmentNamedByADocumentIsInUse)
{
    const int contrahent = ContrahentRow(QStringLiteral("Odbiorca"));
    // One department serves all cases, so whether it is in use depends only on the row of the
    // current case.
    const int place = Insert(QStringLiteral("INSERT INTO \"contrah_dep\" (\"id\", \"contrahent_id\", \"name\", "
                                            "\"deleted\") VALUES ({id}, %1, 'Baza', 0)")
                                 .arg(contrahent));
    // Each case: the table and the row naming the department {p} of the
    // contractor {c} in the department {d}.
    const struct
    {
        const char *what;
        // Named apart from the statement because the loop also has to mark and then remove the
        // row, and builds both statements from this name.
        const char *table;
        // The last case refers to the department through "sender_department_id". That name is not
        // among those the schema test searches for, so this case checks the column directly.
        const char *row;
    } cases[] = {
        {"recovery document", "dpo",
         "INSERT INTO \"dpo\" (\"id\", \"department_id\", \"contrahent_dep_id\", \"deleted\") VALUES (900001, "
         "{d}, {p}, 0)"},
        {"container order", "ct_mt_container_order",
         "INSERT INTO \"ct_mt_container_order\" (\"id\", \"department_id\", \"period_id\", \"contrahent_id\", "
         "\"contrahent_dep_id\", \"order_type\", \"order_status\", \"month\", \"required_action\", \"deleted\") "
         "VALUES (900001, {d}, (SELECT FIRST 1 \"id\" FROM \"period\"), {c}, {p}, 0, 0, 1, 0, 0)"},
        {"BDO transfer card", "bdo_kpo",
         "INSERT INTO \"bdo_kpo\" (\"id\", \"department_id\", \"contrahent_department_id\", \"deleted\") VALUES "
         "(900001, {d}, {p}, 0)"},
        {"BDO communal card sender", "bdo_kpok",
         "INSERT INTO \"bdo_kpok\" (\"id\", \"department_id\", \"sender_department_id\", \"deleted\") VALUES "
         "(900001, {d}, {p}, 0)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // True stands for no use. Asked before the insert, it also shows that the previous case
        // left nothing behind.
        EXPECT_TRUE(Dao().CountContrahentDepUses(place));
        // A statement need not contain all three placeholders; replacing one that is absent
        // changes nothing.
        ExecuteAll({QString::fromUtf8(c.row)
                        .replace(QStringLiteral("{d}"), QString::number(DepartmentId))
                        .replace(QStringLiteral("{c}"), QString::number(contrahent))
                        .replace(QStringLiteral("{p}"), QString::number(place))});
        EXPECT_FALSE(Dao().CountContrahentDepUses(place));
        // Without a WHERE clause it marks all rows of the table, which does no harm here as the
        // test needs only its own row there.
        ExecuteAll({QStringLiteral("UPDATE \"%1\" SET \"deleted\" = -1").arg(QLatin1String(c.table))});
        EXPECT_TRUE(Dao().CountContrahentDepUses(place)) << "a deleted record is no use";
        // Frees the id 900001 and leaves the table empty for the next case.
        ExecuteAll({QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(c.table))});
    }
}

// A document whose contractor was deleted (before its use was counted)
// keeps it through a read, a change and a save.
TEST_F(ContrahentServices, ADocumentOfADeletedContractorKeepsItThroughASave)
{
    const int contrahent = ContrahentRow(QStringLiteral("Recykler"));
    const int period = Context().CurrentPeriod->Id;
    // The document is inserted while the contractor is live and the contractor is marked deleted
    // afterwards, which gives the state that the use check now prevents.
    ExecuteAll({QStringLiteral("INSERT INTO \"pack_dpo\" (\"id\", \"dpo_number\", \"contrahent_id\", "
                               "\"department_id\", \"period_id\", \"origin\", \"deleted\") VALUES (900001, 'DPO/1', "
                               "%1, %2, %3, 0, 0)")
                    .arg(contrahent)
                    .arg(DepartmentId)
                    .arg(period),
                QStringLiteral("UPDATE \"contrahent\" SET \"deleted\" = -1 WHERE \"id\" = %1").arg(contrahent)});
    // Reloaded after the deletion, so the document's read cannot rely on a list that was filled
    // while the contractor was still live.
    ReloadCachedList(clkContrahents);

    TPackDpoList documents;
    Dao().GetPackDpos(DepartmentId, Context().CurrentPeriod, documents);
    ASSERT_EQ(documents.size(), 1u);
    // Stops here if the read dropped the contractor, as the next line follows the pointer.
    ASSERT_TRUE(documents[0]->contrahent);
    EXPECT_EQ(QString(documents[0]->contrahent->short_name), QStringLiteral("Recykler"))
        << "read whole, though deleted";
    // Changes a field that has nothing to do with the contractor, so the save has something to
    // write and the reference should come through untouched.
    documents[0]->dpoNumber = QStringLiteral("DPO/1/2024");
    Dao().SavePackDpo(documents[0]);

    // A save that lost the contractor on reading would leave this column empty, and the number
    // would come back as 0 or not match.
    EXPECT_EQ(Count(QStringLiteral("SELECT \"contrahent_id\" FROM \"pack_dpo\" WHERE \"id\" = 900001")), contrahent);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"dpo_number\" FROM \"pack_dpo\" WHERE \"id\" = 900001")),
              QStringLiteral("DPO/1/2024"));
}

// ================================================================ from BDO

TEST_F(ContrahentServices, ABdoCompanyBecomesAnUnstoredContractorOfItsKind)
{
    // Occupies code 00041, so the next free code is 41 + 1, written with five digits as 00042.
    ContrahentRow(QStringLiteral("Stary"), QStringLiteral("00041"));
    const struct
    {
        const char *nip, *pesel;
        // The expected kind follows from which number is present: a NIP gives 0, a PESEL without a
        // NIP gives 1, and neither gives 2.
        int kind;
    } cases[] = {{"7781234567", "", 0}, {"", "78031512345", 1}, {"", "", 2}};
    // Raised once per case, so each company has its own BDO id and registration number, for
    // example one ending in 0001 and 000123451 for the first.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        auto company = std::make_shared<TBdoCompany>();
        company->company_id = QStringLiteral("a7f3c2e1-0000-4000-8000-00000000000%1").arg(++n);
        company->registration_number = QStringLiteral("00012345%1").arg(n);
        company->name = QStringLiteral("Przedsiębiorstwo Komunalne w Luboniu");
        company->nip = QString::fromUtf8(c.nip);
        company->pesel = QString::fromUtf8(c.pesel);
        company->building_number = QStringLiteral("5");
        // The labelled form of an address: the parts are found by their labels. The voivodship in
        // capitals still has to match the dictionary's "wielkopolskie", and the town must come out
        // without the rest of the text.
        company->address =
            QStringLiteral("Województwo: WIELKOPOLSKIE, Powiat: poznański, Gmina: Luboń (gmina miejska), "
                           "Miejscowość: Luboń, Ulica: Ogrodowa 5, Kod pocztowy: 62-030");
        const TContrahentPtr contrahent = NewContrahentFromBdoCompany(company);
        // The contractor is not saved. That is also why all three cases get the same code 00042:
        // none of them uses it up.
        EXPECT_EQ(contrahent->Id, 0);
        EXPECT_EQ(contrahent->kind, c.kind);
        EXPECT_EQ(contrahent->code.text(), QStringLiteral("00042")) << "the next free code";
        EXPECT_EQ(contrahent->longname.text(), company->name);
        // The short name stays empty, while the full name is copied from BDO. Whoever stores the
        // contractor has to supply it.
        EXPECT_TRUE(contrahent->short_name.text().isEmpty());
        ASSERT_NE(contrahent->voivodship, nullptr);
        EXPECT_EQ(contrahent->voivodship->name.text(), QStringLiteral("wielkopolskie"));
        // Checked only for presence: the label gives "poznański", and the district has to be found
        // from it.
        ASSERT_NE(contrahent->poviat, nullptr);
        EXPECT_EQ(contrahent->city.text(), QStringLiteral("Luboń"));
        EXPECT_TRUE(contrahent->bdo_synchronized);
        EXPECT_EQ(contrahent->bdo_id, company->company_id);
        ASSERT_NE(contrahent->bdo_company, nullptr);
        // Unlike the contractor, the linked company record already has a row, so the two objects
        // differ in whether they are stored.
        EXPECT_GT(contrahent->bdo_company->Id, 0) << "the BDO company is kept locally";
    }
}

// BDO may send a firm's address without its labels: it is the street, and the town is the one
// the postal code names.
TEST_F(ContrahentServices, ABdoCompanyWithAnUnlabelledAddressKeepsItsStreetAndTown)
{
    // The register of postal codes as the data layer reads it: one town of 62-030, two of 62-031.
    const auto register_ = AdministrativeLoaders().postalCode;
    // Replaces the loader shared by the whole program, so the result does not depend on the postal
    // codes in the database. A code other than these two adds no rows. The former loader, kept
    // above, is put back at the end of the test.
    AdministrativeLoaders().postalCode = [](const QString &code, TPnaList &rows) {
        const QStringList towns = code == QStringLiteral("62-030") ? QStringList{QStringLiteral("Luboń")}
                                  : code == QStringLiteral("62-031")
                                      ? QStringList{QStringLiteral("Luboń"), QStringLiteral("Żabikowo")}
                                      : QStringList{};
        for (const QString &town : towns) {
            auto row = std::make_shared<TPna>();
            row->city = town;
            rows.push_back(row);
        }
    };
    const struct
    {
        // With 62-030 there is one town and it is taken. With 62-031 there are two, nothing
        // decides between them, and the city has to stay empty.
        const char *postalCode, *town;
    } cases[] = {{"62-030", "Luboń"}, {"62-031", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.postalCode);
        auto company = std::make_shared<TBdoCompany>();
        company->company_id = QStringLiteral("a7f3c2e1-0000-4000-8000-000000000009");
        company->registration_number = QStringLiteral("000123459");
        company->name = QStringLiteral("Przykładowa Firma Odpadowa Sp. z o.o.");
        company->nip = QStringLiteral("7781234567");
        // No label such as "Ulica:" is present, so the whole text is taken as the street, and the
        // prefix "ul." is expected to be cut off.
        company->address = QStringLiteral("ul. Zielona");
        company->building_number = QStringLiteral("7");
        company->postal_code = QString::fromUtf8(c.postalCode);
        const TContrahentPtr contrahent = NewContrahentFromBdoCompany(company);
        // The checks from here on use EXPECT, which goes on after a failure, so the loop still
        // reaches the line that restores the loader.
        EXPECT_EQ(contrahent->street.text(), QStringLiteral("Zielona"));
        EXPECT_EQ(contrahent->house_nr.text(), QStringLiteral("7"));
        EXPECT_EQ(contrahent->city.text(), QString::fromUtf8(c.town)) << "a town only where the code names one";
    }
    // The loader outlives this fixture, so without this line later tests in the same run would get
    // the replacement.
    AdministrativeLoaders().postalCode = register_;
}

// ================================================================ spreadsheet import

// A workbook of the contractor layout: rows of sheet 1 from row 3, rows of
// sheets 2 and 3 from row 2; cells by column from 1.
using TRows = std::vector<QStringList>;
// One workbook and the answer expected from it. An empty list of rows leaves that sheet with its
// headings only.
struct TSheetCase
{
    const char *what;
    TRows contrahents;
    TRows departments;
    TRows plants;
    const char *message; // the first fault, or the counts
};

// Gives the first six columns of sheet 1: kind, full name, short name, code, postal code and town.
// The defaults form a valid row, so a case has to spell out only the value it is about.
QStringList Firm(const QString &name, const QString &code, const QString &postalCode = QStringLiteral("61-001"))
{
    return {QStringLiteral("Firma"), name + QStringLiteral(" Sp. z o.o."), name, code, postalCode,
            QStringLiteral("Poznań")};
}

// Adds the way through a real file to the contractor fixture: a case is written as a workbook,
// read into contractors, and those are handed to the business layer.
class ContrahentImport : public ContrahentServices
{
protected:
    // Belongs to the fixture object, so the folder and its files disappear at the end of the test.
    QTemporaryDir folder;

    QString Workbook(const TSheetCase &sheet)
    {
        TWorkbookModel model;
        // The importer's layout has three sheets, told apart here by position: contractors,
        // departments, installations.
        model.sheets.resize(3);
        // Turns positions counted from 0 into rows and columns counted from 1. On sheet 1, which
        // begins at row 3, the element with r = 1 and c = 4 goes to row 4, column 5, the postal
        // code of the second contractor.
        const auto put = [](TSheetModel &s, int firstRow, const TRows &rows) {
            s.At(1, 1); // the header row
            for (int r = 0; r < int(rows.size()); ++r)
                for (int c = 0; c < int(rows[std::size_t(r)].size()); ++c) {
                    TModelCell &cell = s.At(firstRow + r, c + 1);
                    // All values are written as text, so a code such as "00007" keeps its leading
                    // zeros.
                    cell.kind = TSheetCellKind::Text;
                    cell.text = rows[std::size_t(r)][c];
                }
        };
        model.sheets[0].name = QStringLiteral("Kontrahenci");
        model.sheets[1].name = QStringLiteral("Oddziały");
        model.sheets[2].name = QStringLiteral("Instalacje");
        put(model.sheets[0], 3, sheet.contrahents);
        // Row 2 of the first sheet is a second heading row, which is why its data begins at row 3
        // while the other sheets begin at row 2.
        model.sheets[0].At(2, 1).kind = TSheetCellKind::Text;
        model.sheets[0].At(2, 1).text = QStringLiteral("Rodzaj");
        put(model.sheets[1], 2, sheet.departments);
        put(model.sheets[2], 2, sheet.plants);
        // The same name in all cases: a later workbook replaces the earlier one, so a test has to
        // import a sheet before it builds the next.
        const QString file = folder.filePath(QStringLiteral("kontrahenci.xlsx"));
        SaveWorkbookAsXlsx(model, file);
        return file;
    }

    QString Import(const TSheetCase &sheet)
    {
        TContrahentList read;
        const QString file = Workbook(sheet);
        const QString result = ReadContrahentsFromXls(file, read);
        // A text other than "ok" is the reader's fault message, and the import is then not
        // started. An expected message can therefore come from the reading step or from the import
        // step.
        if (result != QLatin1String("ok"))
            return result;
        // The second argument is only the name shown in the result text, so it is given without
        // the folder.
        return BF().ImportContrahents(read, QStringLiteral("kontrahenci.xlsx"));
    }
};

TEST_F(ContrahentImport, ASheetWithAFaultImportsNothingAndNamesTheRow)
{
    // The stored contractor that two cases run into: one uses its code under another name, the
    // other its name under another code.
    const int stored = ContrahentRow(QStringLiteral("MPO"), QStringLiteral("00007"));
    db.Execute(QStringLiteral("INSERT INTO \"contrah_dep\" (\"id\", \"contrahent_id\", \"name\", \"deleted\") VALUES "
                              "(910001, %1, 'Baza', 0)")
                   .arg(stored));
    // Brings the inserted row into the cached list before the import compares the sheets with what
    // is stored.
    ReloadCachedList(clkContrahents);
    // Messages are compared in full, including the row numbers, which are counted in two ways.
    // Most give the row of the sheet, so the second contractor is in row 4. The two for repeated
    // codes and short names give positions in the list that was read, so the first two contractors
    // are 1 and 2. The order of the checks shows too: a case must be free of faults that would be
    // reported earlier.
    const TSheetCase cases[] = {
        {"nothing but the header", {}, {}, {}, "Arkusz nie zawiera danych do zaimportowania."},
        {"kind in lower case",
         {{QStringLiteral("firma"), QStringLiteral("A"), QStringLiteral("A")}},
         {},
         {},
         "Błąd: zła wartość w rodzaju kontrahenta, dopuszczalne wartości to \"Firma\", \"Osoba fizyczna\" oraz "
         "\"Zagraniczny\". Wiersz: 3"},
        {"short name of 21",
         {Firm(QString(21, QLatin1Char('S')), {})},
         {},
         {},
         "Błąd: skrócona nazwa kontrahenta może mieć maksymalnie 20 znaków. Wiersz: 3"},
        {"postal code without hyphen",
         {Firm(QStringLiteral("A"), {}), Firm(QStringLiteral("B"), {}, QStringLiteral("12345"))},
         {},
         {},
         "Błąd: kod pocztowy powinien być w formacie xx-xxx (12345). Wiersz: 4"},
        {"code twice in the sheet",
         {Firm(QStringLiteral("A"), QStringLiteral("00001")), Firm(QStringLiteral("B"), QStringLiteral("00001"))},
         {},
         {},
         "Błąd. Na wczytywanej liście powtarza się kod (00001). Wiersze: 1 oraz 2"},
        {"short name twice, case of a-z only",
         {Firm(QStringLiteral("Eko"), {}), Firm(QStringLiteral("EKO"), {})},
         {},
         {},
         "Błąd. Na wczytywanej liście powtarza się skrócona nazwa (EKO). Wiersze: 1 oraz 2"},
        {"stored code under another name",
         {Firm(QStringLiteral("Nowy"), QStringLiteral("00007"))},
         {},
         {},
         "Błąd. Na wczytywanej liście kontrahent o kodzie <sel>00007</sel> ma skróconą nazwę <sel>Nowy</sel>, w bazie "
         "kontrahent o kodzie: <sel>00007</sel> ma skróconą nazwę <sel>MPO</sel>. Wiersz: 3"},
        {"stored name under another code",
         {Firm(QStringLiteral("mpo"), QStringLiteral("00008"))},
         {},
         {},
         "Błąd. Na wczytywanej liście kontrahent o skróconej nazwie <sel>mpo</sel> ma kod <sel>00008</sel>, w bazie "
         "kontrahent o skróconej nazwie <sel>MPO</sel> ma kod <sel>00007</sel>. Wiersz: 3"},
        {"department of a contractor not on sheet 1",
         {Firm(QStringLiteral("A"), {})},
         {{QStringLiteral("B"), QString(), QStringLiteral("Baza")}},
         {},
         "Błąd: na liście oddziałów w wierszu 2występuje kontrahent o skróconej nazwie:B, którego nie ma na liście "
         "kontrahentów w pierwszym arkuszu."},
        {"department without a voivodship",
         {Firm(QStringLiteral("A"), {})},
         {{QStringLiteral("A"), QString(), QStringLiteral("Baza")}},
         {},
         "Błędne województwo: . Wiersz: 2"},
        {"department name twice",
         {Firm(QStringLiteral("A"), {})},
         {{QStringLiteral("A"), QString(), QStringLiteral("Baza"), QString(), QString(), QString(), QString(),
           QString(), QStringLiteral("wielkopolskie")},
          {QStringLiteral("A"), QString(), QStringLiteral("Baza"), QString(), QString(), QString(), QString(),
           QString(), QStringLiteral("WIELKOPOLSKIE")}},
         {},
         "Błąd. Na wczytywanej liście oddziałów pojawia się ta sama nazwa oddziału (Baza). Wiersze: 2 oraz 3"},
        {"installation at another contractor's department",
         {Firm(QStringLiteral("A"), {}), Firm(QStringLiteral("B"), {})},
         {{QStringLiteral("A"), QString(), QStringLiteral("Baza"), QString(), QString(), QString(), QString(),
           QString(), QStringLiteral("wielkopolskie")}},
         {{QStringLiteral("B"), QStringLiteral("Baza"), QStringLiteral("Kompostownia")}},
         "Błąd: na liście instalacji w wierszu 2występuje oddział o skróconej nazwie:Baza, którego nie ma na liście "
         "oddziałów w drugim arkuszu."},
    };
    // Taken once before the loop: as no case may add a contractor, the number holds for all of
    // them.
    const int before = Count(QStringLiteral("SELECT COUNT(*) FROM \"contrahent\""));
    for (const TSheetCase &sheet : cases) {
        SCOPED_TRACE(sheet.what);
        EXPECT_EQ(Import(sheet), QString::fromUtf8(sheet.message));
        // Some cases have valid rows beside the faulty one, such as contractor A with a good
        // postal code, and these must not be stored either.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM \"contrahent\"")), before);
    }
}

TEST_F(ContrahentImport, SheetsAreMergedIntoTheStoredContractors)
{
    // This contractor already has a department, so the last case can show that existing rows are
    // changed and not added again.
    const int stored = ContrahentRow(QStringLiteral("MPO"), QStringLiteral("00007"));
    db.Execute(
        QStringLiteral("INSERT INTO \"contrah_dep\" (\"id\", \"contrahent_id\", \"name\", \"city\", \"deleted\") "
                       "VALUES (910001, %1, 'Baza', 'Luboń', 0)")
            .arg(stored));
    ReloadCachedList(clkContrahents);
    // Filled by column: 1 is the contractor's short name, 3 the department's name, 5 the town and
    // 9 the voivodship, which a department row may not lack. The town differs from the stored
    // "Luboń", so the merge has something to change.
    const TRows baseDepartment{{QStringLiteral("Mpo"), QString(), QStringLiteral("Baza"), QString(),
                                QStringLiteral("Poznań"), QString(), QString(), QString(),
                                QStringLiteral("wielkopolskie")}};
    // The cases build on one another and must stay in this order: the second is the same sheet as
    // the first and finds ALBA already stored. No reload comes between them, so the import itself
    // has to make the new contractor known to the next one. The third counts one changed
    // contractor, although the new values are in its department and installation.
    const TSheetCase cases[] = {
        {"a new contractor",
         {Firm(QStringLiteral("ALBA"), QStringLiteral("00020"))},
         {},
         {},
         "Dodano 1 kontrahenta, zmieniono 0 kontrahentów z pliku <sel>kontrahenci.xlsx</sel>."},
        {"the same again",
         {Firm(QStringLiteral("ALBA"), QStringLiteral("00020"))},
         {},
         {},
         "Dodano 0 kontrahentów, zmieniono 0 kontrahentów z pliku <sel>kontrahenci.xlsx</sel>."},
        // The stored "MPO" is found by code and by its short name in another case of a-z.
        {"a stored contractor with its department and a new installation there",
         {Firm(QStringLiteral("Mpo"), QStringLiteral("00007"))},
         baseDepartment,
         {{QStringLiteral("Mpo"), QStringLiteral("Baza"), QStringLiteral("Kompostownia")}},
         "Dodano 0 kontrahentów, zmieniono 1 kontrahenta z pliku <sel>kontrahenci.xlsx</sel>."},
    };
    for (const TSheetCase &sheet : cases) {
        SCOPED_TRACE(sheet.what);
        EXPECT_EQ(Import(sheet), QString::fromUtf8(sheet.message));
    }
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM \"contrahent\" WHERE \"short_name\"='ALBA' AND \"deleted\"=0")), 1);
    // The stored department keeps its id 910001 and takes the town from the sheet.
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"city\" FROM \"contrah_dep\" WHERE \"id\"=910001")),
              QStringLiteral("Poznań"));
    // Together with the town above, this shows that "Baza" was matched by name and no second
    // department was added.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM \"contrah_dep\" WHERE \"contrahent_id\"=%1").arg(stored)), 1);
    // The new installation points at the stored department, not at a copy of it.
    EXPECT_EQ(Count(QStringLiteral("SELECT \"contrahent_dep_id\" FROM \"contrahent_plant\" WHERE \"contrahent_id\"=%1 "
                                   "AND \"name\"='Kompostownia'")
                        .arg(stored)),
              910001);
}

// A round trip through the export and the reader alone: the contractor is not stored, so the
// values can only come from the file.
TEST_F(ContrahentImport, WrittenContractorsReadBackWithTheirRows)
{
    // The type has to be in the dictionary before the file is read, since the reader finds it
    // there again.
    const TDictionaryElementPtr type = NewType(QStringLiteral("Przewoźnik"));
    const TContrahentPtr contrahent = NewContrahent(QStringLiteral("TRANS-POL"), QStringLiteral("00031"));
    contrahent->kind = 1;
    contrahent->nationality = QStringLiteral("polskie");
    contrahent->types = {type};
    contrahent->voivodship = MatchVoivodshipName(QStringLiteral("wielkopolskie"));
    auto department = std::make_shared<TContrahentDep>();
    department->name = QStringLiteral("Baza Swarzędz");
    // Needed for the way back: the reader refuses a department without a voivodship, as the test
    // of faulty sheets shows.
    department->voivodship = contrahent->voivodship;
    contrahent->departments = {department};
    auto plant = std::make_shared<TContrahentPlant>();
    plant->name = QStringLiteral("Myjnia");
    plant->contrahent_dep = department;
    contrahent->plants = {plant};
    const QString file = folder.filePath(QStringLiteral("eksport.xlsx"));
    SaveContrahentsSheet(file, {contrahent});

    TContrahentList read;
    ASSERT_EQ(ReadContrahentsFromXls(file, read), QStringLiteral("ok"));
    // Exactly one contractor: the heading rows written by the export must not be read as data, nor
    // may the contractor be split by its department or installation.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->short_name.text(), QStringLiteral("TRANS-POL"));
    EXPECT_EQ(read[0]->nationality.text(), QStringLiteral("polskie"));
    // The list has to hold the same object that was stored, so the reader turned the text in the
    // sheet back into the shared dictionary entry.
    EXPECT_EQ(read[0]->types, TDictionaryElementList{type});
    ASSERT_EQ(read[0]->departments.size(), 1u);
    ASSERT_EQ(read[0]->plants.size(), 1u);
    // The sheet can refer to the department only by text, so the reader has to find it again among
    // the departments it has just read and link the same object.
    EXPECT_EQ(read[0]->plants[0]->contrahent_dep, read[0]->departments[0]);
}

} // namespace
