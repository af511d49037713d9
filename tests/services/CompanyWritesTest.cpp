/*
 * Writes companies, departments, persons and vehicle numbers through TCompanyBF and compares the
 * tables with what was asked for. A bean's id steers each write: zero or a negative id means a new
 * row, which gets a positive id on success, and a positive id means an update. Lists of persons
 * and vehicles are stored along with their owner, and entries flagged Deleted leave the list after
 * the save. Other tests cover the rollback of a failed store, the release of weighings when a
 * department is deleted, and the JSON export of companies linked to BDO.
 */
#include "../data/BasicsFixture.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CompanyBFUnit.h"
#include "CompanyServicesUnit.h"
#include "DataUnit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Companies, departments, persons and vehicle numbers written through the
// facade, one transaction per write, and read back from the tables.
class CompanyWrites : public BasicsTest
{
protected:
    // The loaders are installed for the length of one test only; the destructor takes them out
    // again.
    CompanyWrites() { InstallCompanyServices(); }
    ~CompanyWrites() override { UninstallCompanyServices(); }

    qint64 Count(const QString &sql) { return db.Scalar(sql); }
    QString Text(const QString &sql) { return db.ScalarText(sql); }

    // Makes a bean without touching the database. Tests pass distinct negative ids, such as -2 and
    // -5, for persons that are not stored yet.
    static TPersonPtr NewPerson(const QString &name, const QString &surname, int id = 0)
    {
        auto person = std::make_shared<TPerson>();
        person->Id = id;
        person->name = name;
        person->surname = surname;
        return person;
    }
    static TCarNumberPtr NewCar(const QString &number, int id = 0)
    {
        auto car = std::make_shared<TCarNumber>();
        car->Id = id;
        car->number = number;
        return car;
    }

    TCompanyBF companies;
};

TEST_F(CompanyWrites, ANewCompanyGetsItsMainDepartmentAndPersonsWhichLaterSavesLeaveAlone)
{
    TCompany company;
    company.shortname = QStringLiteral("EKO-LAS");
    company.longname = QStringLiteral("EKO-LAS Sp. z o.o.");
    company.city = QStringLiteral("Gniezno");
    company.street = QStringLiteral("Leśna");
    company.house_nr = QStringLiteral("7");
    company.postal_code = QStringLiteral("62-200");
    company.phone = QStringLiteral("61 426 00 00");
    company.swift_code = QStringLiteral("PKOPPLPW");
    company.persons = {NewPerson(QStringLiteral("Anna"), QStringLiteral("Lis"), -2)};
    companies.StoreCompany(company);
    ASSERT_GT(company.Id, 0);
    ASSERT_EQ(company.persons.size(), 1u);
    EXPECT_GT(company.persons[0]->Id, 0);
    EXPECT_FALSE(company.persons[0]->Modified);

    // The shared tail of the queries below. Each puts its own SELECT list in front of it.
    const QString main = QStringLiteral(R"(FROM "department" WHERE "company_id"=%1)").arg(company.Id);
    EXPECT_EQ(Count("SELECT COUNT(*) " + main), 1);
    // Address and phone are copied from the company. "default" is -1, which marks the main
    // department, and 2008-01-01 is the date a new one starts with.
    EXPECT_EQ(
        Text(R"(SELECT "name" || '|' || "city" || '|' || "street" || '|' || "house_nr" || '|' || "postal_code" )"
             R"(|| '|' || "phone" || '|' || "default" || '|' || CAST("cf_fc_modification_allowed_from" AS DATE) )" +
             main),
        QStringLiteral("Siedziba główna|Gniezno|Leśna|7|62-200|61 426 00 00|-1|2008-01-01"));
    // The person belongs to the company alone; the main department created in the same save must
    // not take it over.
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "person" WHERE "company_id"=%1 AND "surname"='Lis' AND )"
                                   R"("department_id" IS NULL AND "contrahent_id" IS NULL)")
                        .arg(company.Id)),
              1);

    // A later save changes the company only; the SWIFT code reads back.
    company.city = QStringLiteral("Poznań");
    // The company now has an id, so this is an update. The department keeps "Gniezno", since the
    // address is copied only when the company is created.
    companies.StoreCompany(company);
    EXPECT_EQ(Text(R"(SELECT "city" )" + main), QStringLiteral("Gniezno"));
    // A fresh bean with only an id, so the values compared can come from nowhere but the database.
    TCompany loaded;
    loaded.Id = company.Id;
    companies.LoadCompany(loaded);
    EXPECT_EQ(loaded.city.text(), QStringLiteral("Poznań"));
    EXPECT_EQ(loaded.swift_code.text(), QStringLiteral("PKOPPLPW"));
}

TEST_F(CompanyWrites, AStoreFailingHalfWayLeavesNothingOfIt)
{
    TCompany company;
    company.shortname = QStringLiteral("PÓŁ-FIRMA");
    // The database's code page has no star: the person's insert fails last.
    company.persons = {NewPerson(QStringLiteral("Jan"), QStringLiteral("Gwiazda ★"), -2)};
    EXPECT_TRUE(ErrorOf([&] { companies.StoreCompany(company); }).startsWith(QStringLiteral("Błąd zapisu danych: ")));
    // The company row goes in before its persons, so finding none shows that the whole store was
    // rolled back and not just the last statement.
    EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "company" WHERE "shortname"='PÓŁ-FIRMA')"), 0);
    // Looks for departments whose company does not exist, which is what a main department would be
    // if it outlived the rollback.
    EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "department" WHERE "company_id" NOT IN (SELECT "id" FROM "company"))"), 0);
    EXPECT_EQ(Count(R"(SELECT COUNT(*) FROM "person" WHERE "name"='Jan')"), 0);
    // Ids are handed to the bean only when everything has succeeded. With a positive id left in
    // it, the next save would try to update a row that was never kept.
    EXPECT_EQ(company.persons[0]->Id, -2) << "the next save inserts it again";
}

TEST_F(CompanyWrites, PersonsAndVehicleNumbersAreInsertedUpdatedAndRemovedWithTheirDepartment)
{
    const int kept = Insert(QStringLiteral(R"(INSERT INTO "person" ("id", "department_id", "name", "surname", )"
                                           R"("deleted") VALUES ({id}, %1, 'Ewa', 'Stara', 0))")
                                .arg(DepartmentId));
    const int gone = Insert(QStringLiteral(R"(INSERT INTO "person" ("id", "department_id", "name", "surname", )"
                                           R"("deleted") VALUES ({id}, %1, 'Piotr', 'Były', 0))")
                                .arg(DepartmentId));
    const int scrapped = Insert(QStringLiteral(R"(INSERT INTO "car_number" ("id", "department_id", "number") )"
                                               R"(VALUES ({id}, %1, 'PO 11111'))")
                                    .arg(DepartmentId));
    TDepartment department;
    department.Id = DepartmentId;
    companies.LoadDepartment(department);
    // These two persons and one vehicle are the rows inserted above, so the counts after the save
    // can be followed from here.
    ASSERT_EQ(department.persons.size(), 2u);
    ASSERT_EQ(department.car_numbers.size(), 1u);

    // One save has to handle a changed person, a removed one and a new one. They are told apart by
    // id, since the order of the list is not assumed.
    for (const TPersonPtr &person : department.persons) {
        if (person->Id == kept)
            person->surname = QStringLiteral("Nowa");
        if (person->Id == gone)
            person->Deleted = true;
    }
    department.car_numbers[0]->Deleted = true;
    // The negative id says the row was never stored and Deleted says it is not wanted, so the save
    // has to skip it: there is nothing to insert and nothing to delete.
    TCarNumberPtr dropped = NewCar(QStringLiteral("PO 22222"), -3);
    dropped->Deleted = true; // added and removed before the save
    department.car_numbers.push_back(dropped);
    department.car_numbers.push_back(NewCar(QStringLiteral("Hakowiec(PO 33333)"), -4));
    department.persons.push_back(NewPerson(QString(), QStringLiteral("Nowak"), -5));
    department.persons.back()->Modified = true;
    companies.StoreDepartment(department);

    // One line such as "Nowa:0 Były:-1 Nowak:0" shows names and flags together. The inner query
    // sorts by id, which puts the new person last.
    const QString persons = QStringLiteral(R"(SELECT LIST("surname" || ':' || "deleted", ' ') FROM )"
                                           R"((SELECT * FROM "person" WHERE "department_id"=%1 ORDER BY "id"))")
                                .arg(DepartmentId);
    EXPECT_EQ(Text(persons), QStringLiteral("Nowa:0 Były:-1 Nowak:0"));
    // A removed person stays in the table with -1, but a removed vehicle number is really deleted;
    // only the new number is left.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT LIST("number", ' ') FROM "car_number" WHERE "department_id"=%1)")
                       .arg(DepartmentId)),
              QStringLiteral("Hakowiec(PO 33333)"));
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT COUNT(*) FROM "car_number" WHERE "id"=%1)").arg(scrapped)), 0);
    // Persons are written before vehicle numbers.
    EXPECT_LT(Count(R"(SELECT MAX("id") FROM "person")"), Count(R"(SELECT MAX("id") FROM "car_number")"));
    // Persons went from three to two and vehicles from three to one, so a second save of the same
    // bean will not handle the removed ones again.
    ASSERT_EQ(department.persons.size(), 2u) << "the removed ones leave the lists";
    EXPECT_GT(department.persons[1]->Id, 0);
    EXPECT_FALSE(department.persons[1]->Modified);
    ASSERT_EQ(department.car_numbers.size(), 1u);

    // Read back: the department's own persons and vehicles only.
    TDepartment again;
    again.Id = DepartmentId;
    companies.LoadDepartment(again);
    EXPECT_EQ(again.persons.size(), 2u);
    ASSERT_EQ(again.car_numbers.size(), 1u);
    EXPECT_EQ(again.car_numbers[0]->number.text(), QStringLiteral("Hakowiec(PO 33333)"));
}

TEST_F(CompanyWrites, DeletingADepartmentReleasesTheWeighingsOnItsCardsOnly)
{
    const int other = DepartmentRow();
    // Builds the chain that ties a weighing to a department: a card in "keo", its element in
    // "keo_element" and the row in "weights" that points to the element. The values 77 and 78 are
    // only there to be seen cleared or kept.
    const auto weighing = [&](int department) {
        const int keo = Insert(QStringLiteral(R"(INSERT INTO "keo" ("id", "department_id", "deleted") )"
                                              R"(VALUES ({id}, %1, 0))")
                                   .arg(department));
        const int entry =
            Insert(QStringLiteral(R"(INSERT INTO "keo_element" ("id", "keo_id", "connected_type", "deleted") )"
                                  R"(VALUES ({id}, %1, 0, 0))")
                       .arg(keo));
        return Insert(QStringLiteral(R"(INSERT INTO "weights" ("id", "company_id", "action", "kpo_id", )"
                                     R"("kpo_element_id", "keo_element_id", "deleted") VALUES ({id}, %1, 2, 77, 78, )"
                                     R"(%2, 0))")
                          .arg(CompanyId)
                          .arg(entry));
    };
    const int released = weighing(DepartmentId);
    const int untouched = weighing(other);

    TDepartment department;
    department.Id = DepartmentId;
    companies.DeleteDepartment(department);
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT "deleted" FROM "department" WHERE "id"=%1)").arg(DepartmentId)), -1);
    // NULL and 0 both read as 0 through COALESCE, so the test does not care which of them the
    // release writes. A bare NULL would make the whole line NULL.
    const QString row = QStringLiteral(
        R"(SELECT COALESCE("company_id", 0) || '|' || "action" || '|' || COALESCE("kpo_id", 0) || '|' || )"
        R"(COALESCE("kpo_element_id", 0) || '|' || COALESCE("keo_element_id", 0) FROM "weights" WHERE "id"=%1)");
    EXPECT_EQ(Text(row.arg(released)), QStringLiteral("0|0|0|0|0"));
    // Only the start is compared: company, action and both KPO ids are unchanged. Its card belongs
    // to the other department, although the company is the same.
    EXPECT_TRUE(Text(row.arg(untouched)).startsWith(QStringLiteral("%1|2|77|78|").arg(CompanyId)));
}

TEST_F(CompanyWrites, AnAreaClearedInTheDatabaseIsClearedInTheBeanOnLoad)
{
    Dao().GetVoivodships(CachedVoivodshipList());
    TCompany company;
    company.Id = CompanyId;
    // The bean still has an area from earlier while the row is cleared below. LoadCompany must set
    // the pointer to null and not just skip an empty column.
    company.voivodship = CachedVoivodshipList().front();
    db.Execute(QStringLiteral(R"(UPDATE "company" SET "voivodship_id"=NULL, "poviat_id"=NULL, "commune_id"=NULL )"
                              R"(WHERE "id"=%1)")
                   .arg(CompanyId));
    companies.LoadCompany(company);
    EXPECT_EQ(company.voivodship, nullptr) << "a save would write back the area another workstation cleared";
}

TEST_F(CompanyWrites, TheZvkFileHoldsTheLinkedCompaniesWithKeysAsValidJsonForItsOwnerOnly)
{
    // Makes a company that counts as linked: it has a "bdo_id" and "bdo_synchronized" is -1. The
    // quotes in one of the names have to survive the way into the JSON text.
    const auto linked = [&](const QString &name, const QString &bdoId) {
        return Insert(QStringLiteral(R"(INSERT INTO "company" ("id", "shortname", "city", "bdo_id", )"
                                     R"("bdo_synchronized", "deleted") VALUES ({id}, '%1', 'Kraków', '%2', -1, 0))")
                          .arg(name, bdoId));
    };
    const int withKey = linked(QStringLiteral("Alfa \"Eko\""), QStringLiteral("c-1"));
    const int withoutKey = linked(QStringLiteral("Beta"), QStringLiteral("c-2"));
    // The tab comes from ASCII_CHAR(9). A raw control character is not allowed inside a JSON
    // string, so the export has to escape it.
    Insert(QStringLiteral(R"(INSERT INTO "department" ("id", "company_id", "name", "bdo_id", "bdo_synchronized", )"
                          R"("start_date", "deleted") VALUES ({id}, %1, 'Baza' || ASCII_CHAR(9) || 'Nowa', 'e-1', -1, )"
                          R"('2021-03-01', 0))")
               .arg(withKey));
    // A department without a BDO link, which the export must leave out: one department is expected
    // later.
    Insert(QStringLiteral(R"(INSERT INTO "department" ("id", "company_id", "name", "deleted") )"
                          R"(VALUES ({id}, %1, 'Bez BDO', 0))")
               .arg(withKey));
    const auto list = [&](std::initializer_list<int> ids) {
        TCompanyList result;
        for (int id : ids) {
            auto company = std::make_shared<TCompany>();
            company->Id = id;
            companies.LoadCompany(*company);
            result.push_back(company);
        }
        return result;
    };
    // The export asks this callback for the keys of each company, and nullopt means there are
    // none. The secret holds a quote and a backslash, both of which JSON has to escape.
    const auto keys = [&](const TCompany &company) -> std::optional<TZvkCredentials> {
        if (company.Id != withKey)
            return std::nullopt;
        return TZvkCredentials{QStringLiteral("id-1"), QStringLiteral("se\"cr\\et")};
    };

    EXPECT_EQ(companies.CompaniesJson(list({CompanyId}), keys), QStringLiteral("[]")) << "nothing linked";
    EXPECT_EQ(companies.CompaniesJson(list({withoutKey}), keys), QStringLiteral("[]")) << "no key";

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zvk.txt"));
    // Three companies go in and one comes out: Beta has no keys and the sample company is not
    // linked. The last argument asks for the secret to be written.
    companies.ExportCompaniesJson(file, list({withoutKey, withKey, CompanyId}), keys, true);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file holds a client secret, so neither the group nor other users may read it.
    EXPECT_EQ(written.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{});
    const QByteArray bytes = written.readAll();
    // The closing brackets show the nesting: the array of departments ends inside its company, and
    // the array of companies ends the file.
    EXPECT_TRUE(bytes.endsWith("}]}]\n"));
    QJsonParseError error;
    const QJsonArray array = QJsonDocument::fromJson(bytes, &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_EQ(array.size(), 1);
    const QJsonObject company = array[0].toObject();
    EXPECT_EQ(company.value("displayName").toString(), QStringLiteral("Alfa \"Eko\""));
    EXPECT_EQ(company.value("clientSecret").toString(), QStringLiteral("se\"cr\\et"));
    // isNull() is false for a key that is absent, so the export must write the key with an
    // explicit null.
    EXPECT_TRUE(company.value("voivodshipId").isNull());
    const QJsonArray departments = company.value("departments").toArray();
    ASSERT_EQ(departments.size(), 1);
    EXPECT_EQ(departments[0].toObject().value("displayName").toString(), QStringLiteral("Baza\tNowa"));
    // A plain date becomes midnight in UTC with milliseconds: 2021-03-01 gives
    // 2021-03-01T00:00:00.000Z.
    EXPECT_EQ(departments[0].toObject().value("startDate").toString(), QStringLiteral("2021-03-01T00:00:00.000Z"));
    EXPECT_TRUE(departments[0].toObject().value("endDate").isNull());

    // Unasked, the secret stays out of the file.
    companies.ExportCompaniesJson(file, list({withKey}), keys);
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray unasked = plain.readAll();
    // Searches the raw bytes, where JSON writes the secret's single backslash as two; the literal
    // doubles each of them once more for C++.
    EXPECT_FALSE(unasked.contains("cr\\\\et")) << unasked.constData();
    const QJsonObject withoutSecret = QJsonDocument::fromJson(unasked).array()[0].toObject();
    EXPECT_EQ(withoutSecret.value("clientId").toString(), QStringLiteral("id-1"));
    // The key stays in the object with the value null, and the client id is still written, so a
    // reader finds the same fields in both kinds of file.
    EXPECT_TRUE(withoutSecret.value("clientSecret").isNull());
}

} // namespace
