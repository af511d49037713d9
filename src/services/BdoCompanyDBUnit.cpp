/*
 * Maps the firm and place-of-business mirrors to their tables and reads and writes them through
 * those mappings. A store cuts the long texts, then inserts or updates depending on the id, using
 * the shared update query, so it belongs inside a write transaction. Lists merge the rows into
 * beans already cached, so pointers held elsewhere stay valid. The single-row readers use a pooled
 * query of their own and return small beans outside the cache.
 */
#include "BdoCompanyDBUnit.h"

#include "BeanTable.h"
#include "BeansCompanies.h"
#include "BeansUtils.h"
#include "DataUtils.h"
#include "MappedServiceTables.h"
#include "MergedListReader.h"

namespace {

// The widest text the mirror columns hold.
constexpr int kTextWidth = 255;

// Built once, on first use, and shared by the insert, the checked update and the list reader. A
// new column must be added here to be stored or read.
const TBeanTable<TBdoCompany> &BdoCompanyTable()
{
    using T = TBeanTable<TBdoCompany>;
    static const T table("bdo_company", {
                                            T::Key<&TBdoCompany::Id>("id"),
                                            T::Column<&TBdoCompany::company_id>("company_id"),
                                            T::Column<&TBdoCompany::name>("name"),
                                            T::Column<&TBdoCompany::registration_number>("registration_number"),
                                            T::Column<&TBdoCompany::postal_code>("postal_code"),
                                            T::Column<&TBdoCompany::pesel>("pesel"),
                                            T::Column<&TBdoCompany::nip>("nip"),
                                            T::Column<&TBdoCompany::nip_eu>("nip_eu"),
                                            T::Column<&TBdoCompany::address>("address"),
                                            T::Column<&TBdoCompany::building_number>("building_number"),
                                            T::Column<&TBdoCompany::local_number>("local_number"),
                                            T::Column<&TBdoCompany::country>("country"),
                                            T::Column<&TBdoCompany::teryt>("teryt"),
                                        });
    return table;
}

// Columns marked bcfInsertOnly are written with a new row and left out of later updates, which
// keeps a place's identity fixed while its name and address follow BDO.
const TBeanTable<TBdoDepartment> &BdoDepartmentTable()
{
    using T = TBeanTable<TBdoDepartment>;
    static const T table("bdo_department",
                         {
                             T::Key<&TBdoDepartment::Id>("id"),
                             T::Column<&TBdoDepartment::company_id>("company_id", bcfInsertOnly),
                             T::Column<&TBdoDepartment::eup_id>("eup_id", bcfInsertOnly),
                             T::Column<&TBdoDepartment::name>("name"),
                             T::Column<&TBdoDepartment::registration_number>("registration_number", bcfInsertOnly),
                             T::Column<&TBdoDepartment::postal_code>("postal_code"),
                             T::Column<&TBdoDepartment::address>("address"),
                             T::Column<&TBdoDepartment::building_number>("building_number"),
                             T::Column<&TBdoDepartment::local_number>("local_number"),
                             T::Column<&TBdoDepartment::teryt>("teryt"),
                         });
    return table;
}

// Cuts the caller's bean itself, so memory and row hold the same text: a name of 300 characters
// becomes 255 in both. The other texts are not cut.
void CutTexts(TBdoRegisteredBean &bean)
{
    bean.name.truncate(kTextWidth);
    bean.address.truncate(kTextWidth);
}

// The column name goes straight into the SQL text, so it must be a constant from this code; the
// key is bound as a parameter, with its type chosen by the caller's function.
TBdoDepartmentPtr ReadDepartmentWhere(const char *column, const std::function<void(TFbParam &)> &bind)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"id\", \"name\" FROM \"bdo_department\" WHERE \"%1\"=:key AND \"deleted\"=0")
                  .arg(QLatin1String(column)));
    bind(q->ParamByName("key"));
    q->Open();
    // No live row gives null; a row flagged deleted counts as none.
    if (q->Eof())
        return nullptr;
    // Only the two selected columns are filled, so this bean must not be passed to
    // StoreBdoDepartment: the update would take its blank address fields as the new values.
    auto department = std::make_shared<TBdoDepartment>();
    department->Id = q->FieldByName("id").AsInteger();
    department->name = q->FieldByName("name").AsString();
    return department;
}

} // namespace

// Exposes the same mappings the stores use, so whatever works from this list sees the same
// columns.
TMappedTables BdoCompanyMappedTables()
{
    return {MappedTable(BdoCompanyTable()), MappedTable(BdoDepartmentTable())};
}

void TBdoCompanyDB::StoreBdoCompany(const TBdoCompanyPtr &company)
{
    TFbQuery &q = *UpdateQuery();
    // Must come before the branch, so that both the insert and the update get texts that fit.
    CutTexts(*company);
    // Zero and negative ids both mean a bean not stored yet.
    if (company->Id <= 0) {
        InsertBean(BdoCompanyTable(), q, company);
        return;
    }
    // A stored firm keeps everything but its name; checked against the read.
    static const QString update = QStringLiteral("UPDATE \"bdo_company\" SET \"name\"=:name WHERE \"id\"=:id");
    // The statement names only the name column, so changes to other fields of a stored firm's bean
    // do not reach the database.
    ExecCheckedUpdate(BdoCompanyTable(), q, BdoCompanyTable().CheckedUpdate(q, update), *company, [&](TFbQuery &query) {
        query.ParamByName("name").SetString(company->name);
        query.ParamByName("id").SetInteger(company->Id);
    });
}

void TBdoCompanyDB::StoreBdoDepartment(const TBdoDepartmentPtr &department)
{
    TFbQuery &q = *UpdateQuery();
    CutTexts(*department);
    // Unlike a firm, a stored place goes through the general update, which writes each mapped
    // column not marked insert-only.
    if (department->Id <= 0)
        InsertBean(BdoDepartmentTable(), q, department);
    else
        UpdateBean(BdoDepartmentTable(), q, *department);
}

void TBdoCompanyDB::ListBdoCompanies(const TBdoCompanyList &cached, TBdoCompanyList &result)
{
    // The function copies a fresh row into a bean already cached. Only the four fields named are
    // refreshed; the address of a cached firm, for one, keeps its earlier value until the bean is
    // made anew. A field that must follow the database has to be added here as well as to the
    // table mapping.
    result =
        ReadMergedList<TBdoCompany>(QStringLiteral("SELECT * FROM \"bdo_company\" WHERE \"deleted\"=0 ORDER BY \"id\""),
                                    nullptr, BdoCompanyTable(), &cached, [](const TBdoCompany &row, TBdoCompany &bean) {
                                        bean.name = row.name;
                                        bean.company_id = row.company_id;
                                        bean.registration_number = row.registration_number;
                                        bean.nip = row.nip;
                                    });
}

void TBdoCompanyDB::ListBdoDepartments(const TBdoDepartmentList &cached, TBdoDepartmentList &result)
{
    // Works as for the firms, with three fields refreshed; the link to the firm and the address of
    // a cached place stay as they were.
    result = ReadMergedList<TBdoDepartment>(
        QStringLiteral("SELECT * FROM \"bdo_department\" WHERE \"deleted\"=0 ORDER BY \"id\""), nullptr,
        BdoDepartmentTable(), &cached, [](const TBdoDepartment &row, TBdoDepartment &bean) {
            bean.name = row.name;
            bean.eup_id = row.eup_id;
            bean.registration_number = row.registration_number;
        });
}

TBdoDepartmentPtr TBdoCompanyDB::ReadBdoDepartmentByEupId(const QString &eupId)
{
    // Binds the key as text, while the lookup by id binds it as a number.
    return ReadDepartmentWhere("eup_id", [&](TFbParam &param) { param.SetString(eupId); });
}

TBdoDepartmentPtr TBdoCompanyDB::ReadBdoDepartmentById(int id)
{
    return ReadDepartmentWhere("id", [&](TFbParam &param) { param.SetInteger(id); });
}
