/*
 * Reads and writes companies and departments, with their persons and vehicle numbers, through the
 * column mappings at the top. A load reads a row into a fresh bean, copies that over the caller's
 * bean and then turns the bare ids into full objects. A store writes the owner's row first,
 * because its persons and vehicle numbers are inserted with the owner's id, and drops entries
 * marked Deleted from the lists last. The writes go through UpdateQuery() and neither start nor
 * end a transaction, while the loads take queries of their own from TPooledQuery.
 */
#include "CompanyDBUnit.h"

#include "AdmDBUnit.h"
#include "AppErrors.h"
#include "BeanTable.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "MappedServiceTables.h"
#include "MergedListReader.h"

namespace {

// Maps the fields of TCompany to their columns. The static is built on the first call and lasts
// until the program ends, so the reference that CompanyRowTable() hands out stays valid. A column
// added here reaches LoadCompany through SelectSql(), but not ListCompanies, which names its
// columns itself.
const TBeanTable<TCompany> &CompanyTable()
{
    using T = TBeanTable<TCompany>;
    static const T table("company", {
                                        T::Key<&TCompany::Id>("id"),
                                        T::Column<&TCompany::longname>("longname"),
                                        T::Column<&TCompany::shortname>("shortname"),
                                        T::Column<&TCompany::street>("street"),
                                        T::Column<&TCompany::house_nr>("house_nr"),
                                        T::Column<&TCompany::flat_nr>("flat_nr"),
                                        T::Column<&TCompany::postal_code>("postal_code"),
                                        T::Column<&TCompany::city>("city"),
                                        T::Column<&TCompany::voivodship>("voivodship_id"),
                                        T::Column<&TCompany::poviat>("poviat_id"),
                                        T::Column<&TCompany::commune>("commune_id"),
                                        T::Column<&TCompany::regon>("regon"),
                                        T::Column<&TCompany::nip>("nip"),
                                        T::Column<&TCompany::phone>("phone"),
                                        T::Column<&TCompany::fax>("fax"),
                                        T::Column<&TCompany::email>("email"),
                                        T::Column<&TCompany::pkd>("pkd"),
                                        T::Column<&TCompany::default_>("default", bcfInsertOnly),
                                        T::Column<&TCompany::zseie_number>("zseie_number"),
                                        T::Column<&TCompany::start_date>("start_date"),
                                        T::Column<&TCompany::end_date>("end_date"),
                                        T::Column<&TCompany::account_number>("account_number"),
                                        T::Column<&TCompany::bank_name>("bank_name"),
                                        T::Column<&TCompany::swift_code>("swift_code"),
                                        T::Column<&TCompany::tax_office_code>("tax_office_code"),
                                        T::Column<&TCompany::bdo_number>("bdo_number"),
                                        T::Column<&TCompany::bdo_id>("bdo_id"),
                                        T::Column<&TCompany::bdo_synchronized>("bdo_synchronized"),
                                        T::Column<&TCompany::pack_producer>("pack_producer"),
                                        T::Column<&TCompany::pack_importer>("pack_importer"),
                                        T::Column<&TCompany::pack_exporter>("pack_exporter"),
                                        T::Column<&TCompany::prod_introducer>("prod_introducer"),
                                        T::Column<&TCompany::prod_exporter>("prod_exporter"),
                                    });
    return table;
}

// The department's water authority by its number (the loader puts the
// listed authority in its place); written with the department's row, so its
// save checks it with the rest.
TBeanColumn RzgwColumn()
{
    return {QLatin1StringView("rzgw_id"), 0,
            [](const TFbField &field, void *bean) {
                TDepartment &department = *static_cast<TDepartment *>(bean);
                const int number = field.IsNull() ? 0 : field.AsInteger();
                // NULL and 0 both mean that the department has no authority. A number equal to the
                // held one falls through both branches and keeps the held object with its other
                // fields.
                if (number == 0) {
                    department.rzgw = nullptr;
                } else if (!department.rzgw || department.rzgw->rzgw_id != number) {
                    // The held object may be an entry of the shared fee list, so it is replaced
                    // and never renumbered: a bean holding authority 3 that reads 5 gets a new
                    // TFeeRzgw with number 5, and the listed 3 stays as it was.
                    department.rzgw = std::make_shared<TFeeRzgw>();
                    department.rzgw->rzgw_id = number;
                }
            },
            [](TFbParam &param, const void *bean) {
                const TDepartment &department = *static_cast<const TDepartment *>(bean);
                // A department without an authority passes 0, the same number the reader above
                // turns back into a null pointer.
                BindReferenceId(param, department.rzgw ? department.rzgw->rzgw_id : 0);
            }};
}

// Maps the fields of TDepartment. The company and the units come out of a read as little more than
// their ids, and LoadDepartment puts full objects in their place. The water authority needs a
// column of its own because its number is rzgw_id.
const TBeanTable<TDepartment> &DepartmentTable()
{
    using T = TBeanTable<TDepartment>;
    static const T table(
        "department", {
                          T::Key<&TDepartment::Id>("id"),
                          T::Column<&TDepartment::company>("company_id", bcfInsertOnly),
                          T::Column<&TDepartment::name>("name"),
                          T::Column<&TDepartment::longname>("longname"),
                          T::Column<&TDepartment::street>("street"),
                          T::Column<&TDepartment::house_nr>("house_nr"),
                          T::Column<&TDepartment::flat_nr>("flat_nr"),
                          T::Column<&TDepartment::postal_code>("postal_code"),
                          T::Column<&TDepartment::city>("city"),
                          T::Column<&TDepartment::phone>("phone"),
                          T::Column<&TDepartment::fax>("fax"),
                          T::Column<&TDepartment::email>("email"),
                          T::Column<&TDepartment::voivodship>("voivodship_id"),
                          T::Column<&TDepartment::poviat>("poviat_id"),
                          T::Column<&TDepartment::commune>("commune_id"),
                          T::Column<&TDepartment::start_date>("start_date"),
                          T::Column<&TDepartment::end_date>("end_date"),
                          T::Column<&TDepartment::default_>("default", bcfInsertOnly),
                          T::Column<&TDepartment::zseie_report>("zseie_report"),
                          T::Column<&TDepartment::zseie_processing>("zseie_processing"),
                          T::Column<&TDepartment::dis_contract_adm>("dis_contract_adm"),
                          T::Column<&TDepartment::dis_contract_con>("dis_contract_con"),
                          T::Column<&TDepartment::cert_decision_1>("cert_decision_1"),
                          T::Column<&TDepartment::cert_decision_2>("cert_decision_2"),
                          T::Column<&TDepartment::bdo_number>("bdo_number"),
                          T::Column<&TDepartment::bdo_id>("bdo_id"),
                          T::Column<&TDepartment::bdo_synchronized>("bdo_synchronized"),
                          T::Column<&TDepartment::cf_ld_distribution_center>("cf_ld_distribution_center"),
                          T::Column<&TDepartment::cf_ld_code>("cf_ld_code"),
                          T::Column<&TDepartment::cf_ld_tpp_code>("cf_ld_tpp_code"),
                          T::Column<&TDepartment::cf_ld_no_decision>("cf_ld_no_decision"),
                          T::Column<&TDepartment::cf_fc_modification_allowed_from>("cf_fc_modification_allowed_from"),
                          RzgwColumn(),
                      });
    return table;
}

// The owner columns and "deleted" are not mapped, so an update through this table neither moves a
// person to another owner nor changes the mark. InsertOwned and the SQL in StoreOwnedPerson name
// those columns by hand.
const TBeanTable<TPerson> &PersonTable()
{
    using T = TBeanTable<TPerson>;
    static const T table("person", {
                                       T::Key<&TPerson::Id>("id"),
                                       T::Column<&TPerson::name>("name"),
                                       T::Column<&TPerson::surname>("surname"),
                                       T::Column<&TPerson::phone>("phone"),
                                       T::Column<&TPerson::fax>("fax"),
                                       T::Column<&TPerson::email>("email"),
                                   });
    return table;
}

// The owner columns are left out here as well; InsertOwned writes the one that applies.
const TBeanTable<TCarNumber> &CarNumberTable()
{
    using T = TBeanTable<TCarNumber>;
    static const T table("car_number", {
                                           T::Key<&TCarNumber::Id>("id"),
                                           T::Column<&TCarNumber::number>("number"),
                                       });
    return table;
}

// A bean held by the caller as a reference, for the writes that take a
// shared pointer: nothing is owned, and a rolled-back insert leaves its id.
template <typename Bean> std::shared_ptr<Bean> Unowned(Bean &bean)
{
    // The aliasing constructor with an empty owner gives a pointer that is not null but has a use
    // count of 0. It is valid only while the caller's bean lives, so it must not be kept beyond
    // that.
    return std::shared_ptr<Bean>(std::shared_ptr<Bean>(), &bean);
}

// The owner column of a person or vehicle number and its id.
struct TOwner
{
    const char *column = nullptr;
    int id = 0;
};

// The first owner set wins, in the order company, department, contractor: a person with both
// company 7 and department 4 gives {"company_id", 7}. With none set, the column stays null, which
// InsertOwned refuses.
template <typename Bean> TOwner OwnerOf(const Bean &bean)
{
    // Bean types without a company member skip this test at compile time, so one template serves
    // both persons and vehicle numbers.
    if constexpr (requires { bean.company; })
        if (bean.company)
            return {"company_id", bean.company->Id};
    if (bean.department)
        return {"department_id", bean.department->Id};
    if (bean.contrahent)
        return {"contrahent_id", bean.contrahent->Id};
    return {};
}

// The owner's column names a constant of this file, never outside text.
void InsertOwned(const TBeanTableBase &table, const std::shared_ptr<TBean> &bean, void *row, TOwner owner,
                 const QString &columns, const QString &values)
{
    // Only an insert needs the owner. Updating or removing a stored entry goes by its id, so those
    // work with an empty TOwner too.
    if (!owner.column)
        throw EAppError(QStringLiteral("Brak właściciela zapisywanego rekordu."));
    TFbQuery &q = *UpdateQuery();
    // The id must be in the bean before BindRow, which takes the row's values from it.
    AssignNewId(bean);
    // For a vehicle number of department 4 this gives INSERT INTO "car_number" ("id",
    // "department_id", "number") VALUES (:id, :owner_id, :number). Names in `columns` and
    // placeholders in `values` must match in number and order.
    q.SetSQL(QStringLiteral("INSERT INTO \"%1\" (\"id\", \"%2\", %3) VALUES (:id, :owner_id, %4)")
                 .arg(table.Table(), QLatin1String(owner.column), columns, values));
    // `row` is the same object as `bean`, passed as a pointer to its concrete type, since column
    // functions cast the void pointer straight back to that type.
    table.BindRow(q, row);
    q.ParamByName("owner_id").SetInteger(owner.id);
    q.ExecSQL();
}

// Chooses between removal, update and insert. Deleted is tested first, so a person that was added
// and removed before any save (Deleted, id 0) causes no SQL at all.
void StoreOwnedPerson(const TPersonPtr &person, TOwner owner)
{
    TFbQuery &q = *UpdateQuery();
    if (person->Deleted) {
        if (person->Id > 0) {
            // The row stays in the table with "deleted" at -1; ReadPersons takes only rows with 0,
            // so the person is gone from later loads.
            q.SetSQL(QStringLiteral(R"(UPDATE "person" SET "deleted"=-1 WHERE "id"=:id)"));
            q.ParamByName("id").SetInteger(person->Id);
            q.ExecSQL();
        }
    } else if (person->Id > 0) {
        UpdateBean(PersonTable(), q, *person);
    } else {
        InsertOwned(PersonTable(), person, person.get(), owner,
                    QStringLiteral(R"("name", "surname", "phone", "fax", "email", "deleted")"),
                    QStringLiteral(":name, :surname, :phone, :fax, :email, 0"));
    }
    // Reached only when no write threw, so a failed one leaves the flag as it was.
    person->Modified = false;
}

// Works like StoreOwnedPerson, except that a removed vehicle number is really deleted from its
// table.
void StoreOwnedCarNumber(const TCarNumberPtr &carNumber, TOwner owner)
{
    TFbQuery &q = *UpdateQuery();
    if (carNumber->Deleted) {
        if (carNumber->Id > 0) {
            q.SetSQL(QStringLiteral(R"(DELETE FROM "car_number" WHERE "id"=:id)"));
            q.ParamByName("id").SetInteger(carNumber->Id);
            q.ExecSQL();
        }
    } else if (carNumber->Id > 0) {
        UpdateBean(CarNumberTable(), q, *carNumber);
    } else {
        InsertOwned(CarNumberTable(), carNumber, carNumber.get(), owner, QStringLiteral(R"("number")"),
                    QStringLiteral(":number"));
    }
    carNumber->Modified = false;
}

// The list as it stands after a store: removed entries gone.
template <typename Bean> void DropDeleted(std::vector<std::shared_ptr<Bean>> &list)
{
    // Call this after the loop that stores the list: an entry erased earlier would never have its
    // removal written. If a store throws, the marked entries are still there for another try.
    std::erase_if(list, [](const std::shared_ptr<Bean> &bean) { return bean->Deleted; });
}

// The live persons of one owner only: a company's persons are not those of
// its departments nor of contractors.
TPersonList ReadPersons(const char *ownerColumn, const char *otherOwner, int ownerId)
{
    TPersonList persons;
    TPooledQuery q;
    // The column names are spliced in as text, so callers pass constants; only the id is a
    // parameter. For company 7 the filter reads "company_id"=7, "deleted"=0, "department_id" IS
    // NULL and "contrahent_id" IS NULL.
    q->SetSQL(PersonTable().SelectSql() +
              QStringLiteral(" WHERE \"%1\"=:owner_id AND \"deleted\"=0 AND \"%2\" IS NULL AND "
                             "\"contrahent_id\" IS NULL ORDER BY \"id\"")
                  .arg(QLatin1String(ownerColumn), QLatin1String(otherOwner)));
    q->ParamByName("owner_id").SetInteger(ownerId);
    q->Open();
    PersonTable().ReadAll(*q, persons);
    return persons;
}

// The units of a row that holds their ids, resolved in the administrative
// division. A voivodship id of 0 leaves them as they were; a missing poviat or
// commune still loads the level above it, so that choosers can list it.
template <typename Bean> void ResolveUnits(Bean &bean, int voivodshipId, int poviatId, int communeId)
{
    // No voivodship stored: none shown, so a save does not write back units
    // of an earlier load that another workstation has since cleared.
    if (voivodshipId == 0) {
        bean.voivodship = nullptr;
        bean.poviat = nullptr;
        bean.commune = nullptr;
        return;
    }
    // The order matters: the poviat is looked up with the voivodship just found, and the commune
    // with the poviat just found.
    TAdmDB adm;
    bean.voivodship = adm.VoivodshipById(voivodshipId);
    bean.poviat = adm.PoviatById(poviatId, bean.voivodship);
    bean.commune = adm.CommuneById(communeId, bean.poviat);
}

// Unit ids kept aside between reading a row and resolving them, since the row's own unit beans are
// overwritten in the meantime.
struct TUnitIds
{
    int voivodship = 0;
    int poviat = 0;
    int commune = 0;
};

template <typename Bean> TUnitIds UnitIdsOf(const Bean &bean)
{
    return {IdOf(bean.voivodship), IdOf(bean.poviat), IdOf(bean.commune)};
}

} // namespace

const TBeanTableBase &CompanyRowTable()
{
    return CompanyTable();
}

const TBeanTableBase &DepartmentRowTable()
{
    return DepartmentTable();
}

// Hands on the same four table objects that the reads and writes above use, so the descriptions
// cannot drift apart.
TMappedTables CompanyMappedTables()
{
    return {MappedTable(CompanyTable()), MappedTable(DepartmentTable()), MappedTable(PersonTable()),
            MappedTable(CarNumberTable())};
}

void TCompanyDB::LoadCompany(TCompany &company)
{
    // Units are read as bare ids first; "default" belongs to the list.
    const bool isDefault = company.default_;
    // Declared outside the block because ResolveUnits needs the ids after the query has gone out
    // of scope.
    TUnitIds units;
    {
        TPooledQuery q;
        q->SetSQL(CompanyTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(company.Id);
        q->Open();
        // With no row for the id the caller's bean is left untouched, its lists and units
        // included. The query does not look at "deleted", so a company marked deleted can still be
        // loaded by its id.
        if (q->Eof())
            return;
        TCompany row;
        CompanyTable().Read(*q, row);
        units = UnitIdsOf(row);
        // The assignment below replaces the whole bean, so whatever has no column must be carried
        // over by hand, as Permitted is; a new member of that kind needs a line here. The units
        // keep their earlier objects until ResolveUnits sets them, so a throw in between does not
        // leave bare ids in the bean.
        row.voivodship = company.voivodship;
        row.poviat = company.poviat;
        row.commune = company.commune;
        row.Permitted = company.Permitted;
        company = row;
    }
    company.default_ = isDefault;
    // Replaces the list, so persons added to the bean but not yet stored are lost by a load.
    company.persons = ReadPersons("company_id", "department_id", company.Id);
    ResolveUnits(company, units.voivodship, units.poviat, units.commune);
}

// Follows the steps of LoadCompany and adds the owner, the water authority and the vehicle
// numbers. A missing row again leaves the bean as it was.
void TCompanyDB::LoadDepartment(TDepartment &department)
{
    TUnitIds units;
    int rzgwId = 0;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT ") + DepartmentTable().SelectList() +
                  QStringLiteral(" FROM \"department\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(department.Id);
        q->Open();
        if (q->Eof())
            return;
        TDepartment row;
        DepartmentTable().Read(*q, row);
        // Kept apart because the fresh row holds just a new TFeeRzgw with this number; the loop
        // below swaps it for the listed object.
        rzgwId = q->FieldByName("rzgw_id").AsInteger();
        units = UnitIdsOf(row);
        // The owner stays the bean's; without one it is the cached company.
        if (department.company)
            row.company = department.company;
        else if (row.company)
            row.company = BeanWithId(CachedList<TCompany>(clkCompanies), row.company->Id);
        // Carried over for the same reason as in LoadCompany: the row's units hold little but ids
        // until ResolveUnits runs.
        row.voivodship = department.voivodship;
        row.poviat = department.poviat;
        row.commune = department.commune;
        row.Permitted = department.Permitted;
        department = row;
    }
    // The listed authority of the number read; one the list lacks keeps its number.
    for (const TFeeRzgwPtr &rzgw : CachedFeeRzgwList())
        if (rzgwId != 0 && rzgw->rzgw_id == rzgwId)
            department.rzgw = rzgw;
    department.persons = ReadPersons("department_id", "company_id", department.Id);
    // Emptied first because ReadAll fills the list it is given, so entries of an earlier load do
    // not remain.
    department.car_numbers.clear();
    {
        TPooledQuery q;
        q->SetSQL(CarNumberTable().SelectSql() + QStringLiteral(R"( WHERE "department_id"=:id ORDER BY "id")"));
        q->ParamByName("id").SetInteger(department.Id);
        q->Open();
        CarNumberTable().ReadAll(*q, department.car_numbers);
    }
    ResolveUnits(department, units.voivodship, units.poviat, units.commune);
}

void TCompanyDB::ListCompanies(const TCompanyList &cached, TCompanyList &result)
{
    // The table description is used on a row with only some of its columns, so the function below
    // may copy only what the SELECT names. A field added to the list needs both a column in the
    // SQL and a line there.
    result = ReadMergedList<TCompany>(
        QStringLiteral("SELECT \"id\", \"shortname\", \"nip\", \"bdo_number\", \"bdo_synchronized\", \"default\", "
                       "\"city\", \"voivodship_id\" FROM \"company\" WHERE \"deleted\"=0 ORDER BY \"id\""),
        nullptr, CompanyTable(), &cached, [](const TCompany &row, TCompany &bean) {
            // Fields outside the SELECT are not touched: a cached company that was fully loaded
            // keeps its street and persons.
            bean.shortname = row.shortname;
            bean.nip = row.nip;
            bean.bdo_number = row.bdo_number;
            bean.bdo_synchronized = row.bdo_synchronized;
            bean.default_ = row.default_;
            bean.city = row.city;
            // The row gives only an id, so the voivodship itself is looked up.
            bean.voivodship = TAdmDB().VoivodshipById(IdOf(row.voivodship));
        });
}

void TCompanyDB::ListDepartments(const TCompany &company, bool merge, const TDepartmentList &cached,
                                 TDepartmentList &result)
{
    // "company_id" is a condition but not a selected column, so beans come out without their
    // company being set here; the cached list's loader sets it afterwards. With `merge` off, null
    // goes in place of the cached list.
    result = ReadMergedList<TDepartment>(
        QStringLiteral(
            "SELECT \"id\", \"name\", \"bdo_number\", \"bdo_synchronized\", \"bdo_id\", \"city\", \"street\", "
            "\"start_date\", \"house_nr\", \"voivodship_id\", \"default\", \"cf_ld_distribution_center\", "
            "\"cf_ld_code\", \"cf_ld_tpp_code\", \"cf_fc_modification_allowed_from\", \"cf_ld_no_decision\" "
            "FROM \"department\" WHERE \"deleted\"=0 AND \"company_id\"=:company_id ORDER BY \"id\""),
        [&](TFbQuery &q) { q.ParamByName("company_id").SetInteger(company.Id); }, DepartmentTable(),
        merge ? &cached : nullptr,
        [](const TDepartment &row, TDepartment &bean) {
            // The same rule as for the companies: each copied field has its column in the SELECT
            // above.
            bean.name = row.name;
            bean.bdo_number = row.bdo_number;
            bean.bdo_id = row.bdo_id;
            bean.bdo_synchronized = row.bdo_synchronized;
            bean.default_ = row.default_;
            bean.city = row.city;
            bean.street = row.street;
            bean.house_nr = row.house_nr;
            bean.voivodship = TAdmDB().VoivodshipById(IdOf(row.voivodship));
            bean.cf_ld_distribution_center = row.cf_ld_distribution_center;
            bean.cf_ld_code = row.cf_ld_code;
            bean.cf_ld_tpp_code = row.cf_ld_tpp_code;
            bean.cf_ld_no_decision = row.cf_ld_no_decision;
            bean.cf_fc_modification_allowed_from = row.cf_fc_modification_allowed_from;
            bean.start_date = row.start_date;
        });
}

// Stores one person by itself, taking the owner from the bean's own pointers. StoreCompany and
// StoreDepartment pass their id instead, so persons in their lists need no owner pointer.
void TCompanyDB::StorePerson(const TPersonPtr &person)
{
    StoreOwnedPerson(person, OwnerOf(*person));
}

void TCompanyDB::StoreCarNumber(const TCarNumberPtr &carNumber)
{
    StoreOwnedCarNumber(carNumber, OwnerOf(*carNumber));
}

TDepartmentPtr TCompanyDB::NewMainDepartment(const TCompany &company)
{
    auto department = std::make_shared<TDepartment>();
    // Points at the caller's company without owning it, so the returned department must not
    // outlive that company. The const_cast only fits the member's type; nothing here changes the
    // company.
    department->company = Unowned(const_cast<TCompany &>(company));
    department->name = QStringLiteral("Siedziba główna");
    department->city = company.city;
    department->street = company.street;
    department->flat_nr = company.flat_nr;
    department->house_nr = company.house_nr;
    department->postal_code = company.postal_code;
    department->voivodship = company.voivodship;
    department->poviat = company.poviat;
    department->commune = company.commune;
    department->phone = company.phone;
    department->fax = company.fax;
    department->email = company.email;
    department->start_date = company.start_date;
    department->end_date = company.end_date;
    department->default_ = true;
    department->cf_fc_modification_allowed_from = QDate(2008, 1, 1);
    return department;
}

void TCompanyDB::StoreCompany(TCompany &company)
{
    TFbQuery &q = *UpdateQuery();
    if (company.Id != 0) {
        UpdateBean(CompanyTable(), q, company);
    } else {
        // The company goes in first because the main department and the persons are written with
        // its id. The department reads that id through its company pointer at the time of its own
        // insert.
        InsertBean(CompanyTable(), q, Unowned(company));
        TDepartmentPtr main = NewMainDepartment(company);
        StoreDepartment(*main);
    }
    // Runs for new and existing companies alike; entries marked Deleted are still in the list and
    // get their removal written here.
    for (const TPersonPtr &person : company.persons)
        StoreOwnedPerson(person, {"company_id", company.Id});
    DropDeleted(company.persons);
}

void TCompanyDB::StoreDepartment(TDepartment &department)
{
    TFbQuery &q = *UpdateQuery();
    if (department.Id != 0)
        UpdateBean(DepartmentTable(), q, department);
    else
        InsertBean(DepartmentTable(), q, Unowned(department));
    // Taken after the insert, which gives a new department its id; taken earlier, it would carry 0
    // into the rows of the persons and vehicle numbers.
    const TOwner owner{"department_id", department.Id};
    for (const TPersonPtr &person : department.persons)
        StoreOwnedPerson(person, owner);
    for (const TCarNumberPtr &carNumber : department.car_numbers)
        StoreOwnedCarNumber(carNumber, owner);
    // Both lists are trimmed only after both loops, so a throw among the vehicle numbers leaves
    // the list of persons whole.
    DropDeleted(department.persons);
    DropDeleted(department.car_numbers);
}

void TCompanyDB::DeleteCompany(const TCompany &company)
{
    TFbQuery &q = *UpdateQuery();
    // Only the mark changes. ListCompanies filters on "deleted"=0 and no longer shows the company,
    // while LoadCompany still finds it by id.
    q.SetSQL(QStringLiteral(R"(UPDATE "company" SET "deleted"=-1 WHERE "id"=:id)"));
    q.ParamByName("id").SetInteger(company.Id);
    ExecSQLExpectingRow(q);
}

void TCompanyDB::DeleteDepartment(const TDepartment &department)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral(R"(UPDATE "department" SET "deleted"=-1 WHERE "id"=:id)"));
    q.ParamByName("id").SetInteger(department.Id);
    ExecSQLExpectingRow(q);
    // The weighings put on entries of its cards are free to be put elsewhere.
    q.SetSQL(QStringLiteral(
        R"(UPDATE "weights" AS w SET w."company_id"=NULL, w."action"=0, w."kpo_id"=NULL, w."kpo_element_id"=NULL, )"
        R"(w."keo_element_id"=NULL WHERE w."keo_element_id" IN (SELECT k_e."id" FROM "keo_element" AS k_e )"
        R"(LEFT JOIN "keo" AS keo ON k_e."keo_id"=keo."id" WHERE k_e."id"=w."keo_element_id" AND )"
        R"(keo."department_id"=:dep_id))"));
    q.ParamByName("dep_id").SetInteger(department.Id);
    // A plain ExecSQL, as a department without such weighings is a normal case and changes no row.
    q.ExecSQL();
}
