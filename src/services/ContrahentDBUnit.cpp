/*
 * Reads and writes contractors and the rows they own in a Firebird database, using column maps
 * that tie bean members to table columns. A save writes the contractor row first, because the
 * department, person, vehicle, installation and permit rows that follow refer to it by id, and
 * departments go before the installations that point to them. Reads collect plain row objects
 * while the query runs and afterwards copy their values onto beans held from before, matched by
 * id, so that other holders keep seeing the same objects. The list load fills a subset of the
 * fields; the single load fills the rest with the dependent lists and then sets Loaded.
 * Contractors, departments and installations are deleted by setting a mark in the row, which the
 * reads here filter out.
 */
#include "ContrahentDBUnit.h"

#include "AdmDBUnit.h"
#include "AppErrors.h"
#include "BeanTable.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BeansUtils.h"
#include "CompanyDBUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DecisionDBUnit.h"
#include "MappedServiceTables.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <QHash>

namespace {

// The column map behind the reads and writes of contractor rows. It is a static local, built at
// the first call and shared by later ones, so the references handed out stay valid while the
// program runs.
const TBeanTable<TContrahent> &ContrahentTable()
{
    using T = TBeanTable<TContrahent>;
    // The owning company is marked insert-only: it is set when the row is created, and a later
    // update leaves it alone. References such as voivodship or bdo_company are stored as ids, so a
    // bean just read from here holds objects that still have to be matched with the cached ones.
    static const T table("contrahent",
                         {
                             T::Key<&TContrahent::Id>("id"),
                             T::Column<&TContrahent::company>("company_id", bcfInsertOnly),
                             T::Column<&TContrahent::short_name>("short_name"),
                             T::Column<&TContrahent::longname>("longname"),
                             T::Column<&TContrahent::dest>("dest"),
                             T::Column<&TContrahent::code>("code"),
                             T::Column<&TContrahent::regon>("regon"),
                             T::Column<&TContrahent::nip>("nip"),
                             T::Column<&TContrahent::nip_ue>("nip_ue"),
                             T::Column<&TContrahent::street>("street"),
                             T::Column<&TContrahent::house_nr>("house_nr"),
                             T::Column<&TContrahent::flat_nr>("flat_nr"),
                             T::Column<&TContrahent::postal_code>("postal_code"),
                             T::Column<&TContrahent::city>("city"),
                             T::Column<&TContrahent::voivodship>("voivodship_id"),
                             T::Column<&TContrahent::poviat>("poviat_id"),
                             T::Column<&TContrahent::commune>("commune_id"),
                             T::Column<&TContrahent::email>("email"),
                             T::Column<&TContrahent::phone>("phone"),
                             T::Column<&TContrahent::fax>("fax"),
                             T::Column<&TContrahent::kind>("kind"),
                             T::Column<&TContrahent::pesel>("pesel"),
                             T::Column<&TContrahent::doc_number>("doc_number"),
                             T::Column<&TContrahent::bdo_number>("bdo_number"),
                             T::Column<&TContrahent::bdo_id>("bdo_id"),
                             T::Column<&TContrahent::bdo_company>("bdo_company_id"),
                             T::Column<&TContrahent::bdo_synchronized>("bdo_synchronized"),
                             T::Column<&TContrahent::external_id>("external_id"),
                             T::Column<&TContrahent::default_invoice_payment_type>("default_invoice_payment_type_id"),
                             T::Column<&TContrahent::foreign_address>("foreign_address"),
                             T::Column<&TContrahent::foreign_country>("foreign_country"),
                             T::Column<&TContrahent::nationality>("nationality"),
                         });
    return table;
}

// A house or flat number of a department: the column holds whole numbers.
template <TFixedText<10> TContrahentDep::*Member, bool House> TBeanColumn DepNumberColumn(const char *name)
{
    // The two lambdas are the read and the write side of one column. They receive the bean as a
    // void pointer and cast it to TContrahentDep, so this column may only be put in a table of
    // that type. House only selects the wording of the error message.
    return {QLatin1StringView(name), 0,
            [](const TFbField &field, void *bean) {
                // A NULL becomes an empty text and not "0", so an absent number stays distinct
                // from a stored zero; the write below turns the empty text back into NULL.
                static_cast<TContrahentDep *>(bean)->*Member =
                    field.IsNull() ? QString() : QString::number(field.AsInteger());
            },
            [](TFbParam &param, const void *bean) {
                // Outer spaces are dropped before the check: " 12 " is stored as 12, a text of
                // spaces only as NULL, and "12a" is refused with an error that names the field and
                // the text entered.
                const QString trimmed = (static_cast<const TContrahentDep *>(bean)->*Member).text().trimmed();
                if (trimmed.isEmpty()) {
                    param.SetNull();
                    return;
                }
                bool ok = false;
                // toInt also fails on a number outside the range of int, so such a value raises
                // the same error instead of being stored cut off.
                const int value = trimmed.toInt(&ok);
                if (!ok)
                    throw EAppError(
                        QStringLiteral("%1 oddziału kontrahenta musi być liczbą: %2")
                            .arg(House ? QStringLiteral("Numer domu") : QStringLiteral("Numer lokalu"), trimmed));
                param.SetInteger(value);
            }};
}

// House and flat numbers are whole numbers in "contrah_dep", texts in the bean.
const TBeanTable<TContrahentDep> &ContrahentDepTable()
{
    using T = TBeanTable<TContrahentDep>;
    // The department's contractor is written at insert only, so it has to be set on the bean
    // before the first store.
    static const T table("contrah_dep", {
                                            T::Key<&TContrahentDep::Id>("id"),
                                            T::Column<&TContrahentDep::contrahent>("contrahent_id", bcfInsertOnly),
                                            T::Column<&TContrahentDep::name>("name"),
                                            T::Column<&TContrahentDep::longname>("longname"),
                                            T::Column<&TContrahentDep::city>("city"),
                                            T::Column<&TContrahentDep::street>("street"),
                                            T::Column<&TContrahentDep::postal_code>("postal_code"),
                                            T::Column<&TContrahentDep::bdo_number>("bdo_number"),
                                            T::Column<&TContrahentDep::bdo_id>("bdo_id"),
                                            T::Column<&TContrahentDep::bdo_synchronized>("bdo_synchronized"),
                                            T::Column<&TContrahentDep::bdo_department>("bdo_department_id"),
                                            T::Column<&TContrahentDep::voivodship>("voivodship_id"),
                                            T::Column<&TContrahentDep::poviat>("poviat_id"),
                                            T::Column<&TContrahentDep::commune>("commune_id"),
                                            DepNumberColumn<&TContrahentDep::house_nr, true>("house_nr"),
                                            DepNumberColumn<&TContrahentDep::flat_nr, false>("flat_nr"),
                                        });
    return table;
}

// The map of the installations. The department is optional and is held by id, which is why
// LoadContrahent looks it up among the departments it has already loaded.
const TBeanTable<TContrahentPlant> &ContrahentPlantTable()
{
    using T = TBeanTable<TContrahentPlant>;
    static const T table("contrahent_plant",
                         {
                             T::Key<&TContrahentPlant::Id>("id"),
                             T::Column<&TContrahentPlant::contrahent>("contrahent_id", bcfInsertOnly),
                             T::Column<&TContrahentPlant::name>("name"),
                             T::Column<&TContrahentPlant::contrahent_dep>("contrahent_dep_id"),
                         });
    return table;
}

// Serves the person reads of LoadContrahent. No contractor column is mapped: the query filters by
// contrahent_id itself, and the loader sets the back reference. Persons are written through
// TCompanyDB, not through this map.
const TBeanTable<TPerson> &ContrahentPersonTable()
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

// The cached mirror of a department's place of business; one no cache holds
// keeps the bean carrying its id.
TBdoDepartmentPtr CachedBdoDepartment(const TBdoDepartmentPtr &read)
{
    return ResolvedReference(read,
                             [](int id) { return BeanWithId(CachedList<TBdoDepartment>(clkBdoDepartments), id); });
}

// The write of a row the contractor owns: a bean flagged Deleted marks its
// row deleted (a new one has none), else an update or an insert. False for a
// deleted bean.
template <typename Bean> bool StoreOwnedRow(const TBeanTable<Bean> &table, const std::shared_ptr<Bean> &bean)
{
    TFbQuery &q = *UpdateQuery();
    if (bean->Deleted) {
        if (bean->Id > 0) {
            // Only a mark is set; the row stays in the table, so other rows that carry its id
            // still find it. Reads here select "deleted"=0 and therefore skip it.
            q.SetSQL(QStringLiteral("UPDATE \"%1\" SET \"deleted\"=-1 WHERE \"id\"=:id").arg(table.Table()));
            q.ParamByName("id").SetInteger(bean->Id);
            q.ExecSQL();
        }
        return false;
    }
    // The id alone decides between update and insert: a positive id means the row exists. Modified
    // is not consulted, so unchanged beans are passed on for writing as well.
    if (bean->Id > 0)
        UpdateBean(table, q, *bean);
    else
        InsertBean(table, q, bean);
    // Reached only after the write went through. If it throws, the bean keeps its Modified flag
    // and still counts as unsaved.
    bean->Modified = false;
    return true;
}

// The administrative units of a row. A voivodship id of 0 clears them: a unit
// kept from an earlier load would be written back at the next save.
template <typename Bean> void ResolveAreaOf(Bean &bean, int voivodshipId, int poviatId, int communeId)
{
    // The order is fixed: each lookup takes the unit found by the one before as its parent, so the
    // poviat needs the voivodship and the commune needs the poviat.
    TAdmDB adm;
    bean.voivodship = adm.VoivodshipById(voivodshipId);
    bean.poviat = adm.PoviatById(poviatId, bean.voivodship);
    bean.commune = adm.CommuneById(communeId, bean.poviat);
}

// Keeps the beans of `own` whose ids the new list has (both ordered by id):
// every holder of a stored sub-bean keeps seeing the same object.
template <typename T>
void MergeOwnList(const std::vector<std::shared_ptr<T>> &own, std::vector<std::shared_ptr<T>> &fresh)
{
    // Beans never stored are left out: they have no id of their own to match by, and the result
    // follows the rows in the database. With own ids 0, 4, 7 and fresh ids 4, 9, the bean 4 is
    // kept, 9 stays the new one, and 0 and 7 drop out of the list.
    std::vector<std::shared_ptr<T>> stored;
    for (const auto &bean : own)
        if (bean->Id > 0)
            stored.push_back(bean);
    OrderBeansById(stored);
    MergeBeanListsById(stored, fresh);
}

} // namespace

// Gives callers outside this unit the contractor map through its base type, while the typed map
// stays private to the unit.
const TBeanTableBase &ContrahentRowTable()
{
    return ContrahentTable();
}

const TBeanTableBase &ContrahentDepRowTable()
{
    return ContrahentDepTable();
}

// Collects the four maps of this unit for code that works on mapped tables as a group. A new table
// map added above has to be entered here too if it is to belong to that group.
TMappedTables ContrahentMappedTables()
{
    return {MappedTable(ContrahentTable()), MappedTable(ContrahentDepTable()), MappedTable(ContrahentPlantTable()),
            MappedTable(ContrahentPersonTable())};
}

// Tells whether contractors are shared between companies. Only the first row of the settings is
// looked at, and an empty table counts as not shared, so lists are then limited to one company.
bool TContrahentDB::MultiContrah()
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"multi_contrah\" FROM \"settings\""));
    q->Open();
    return !q->Eof() && q->FieldByName("multi_contrah").AsBoolean();
}

// ================================================================ writes

void TContrahentDB::StoreContrahent(const TContrahentPtr &contrahent)
{
    // Must run inside the caller's transaction, since it issues many statements and an error
    // halfway has to undo them together. The bean's lists are written as they stand, so a
    // contractor should be fully loaded before it is changed and saved.
    SLOWDOWN_PROBE("TContrahentDB::StoreContrahent");
    TFbQuery &q = *UpdateQuery();
    if (contrahent->Id > 0) {
        UpdateBean(ContrahentTable(), q, *contrahent);
    } else {
        // Checked only for a new contractor, because the company column is written at insert and
        // not afterwards. Throwing here comes before any statement has run.
        if (!contrahent->company)
            throw EAppError(QStringLiteral("Kontrahent nie ma firmy, do której należy."));
        InsertBean(ContrahentTable(), q, contrahent);
    }
    // Columns no screen uses any more are cleared at every save.
    q.SetSQL(QStringLiteral("UPDATE \"contrahent\" SET \"default_communal_method\"=NULL, \"r_method_id\"=NULL, "
                            "\"d_method_id\"=NULL, \"has_landfill\"=0 WHERE \"id\"=:id"));
    // The id is read after the insert above, which has given a new contractor its id by now. The
    // links and the other dependent rows below rely on the same.
    q.ParamByName("id").SetInteger(contrahent->Id);
    ExecSQLExpectingRow(q);
    contrahent->Modified = false;

    StoreContrahentDictLinks(*contrahent);
    for (const TContrahentDepPtr &department : contrahent->departments) {
        // The back reference is set before the store, because the insert takes contrahent_id from
        // it. The same holds for the lists that follow.
        department->contrahent = contrahent;
        StoreContrahentDepartment(department);
    }
    // Vehicle numbers and persons are written by the company layer, which receives them with the
    // contractor set as their owner.
    TCompanyDB owned;
    for (const TCarNumberPtr &carNumber : contrahent->car_numbers) {
        carNumber->contrahent = contrahent;
        owned.StoreCarNumber(carNumber);
    }
    for (const TPersonPtr &person : contrahent->persons) {
        person->contrahent = contrahent;
        owned.StorePerson(person);
    }
    // Installations come after the departments: a department created in this same save has
    // received its id by now, so the installation can refer to it.
    for (const TContrahentPlantPtr &plant : contrahent->plants) {
        plant->contrahent = contrahent;
        StoreContrahentPlant(plant);
    }
    TDecisionDB permits;
    for (const TDecisionPtr &decision : contrahent->decisions) {
        decision->contrahent = contrahent;
        // Four cases: a deleted permit with an id is deleted, a deleted one without an id was
        // never stored and needs nothing, a new or modified one is stored, and an unchanged one is
        // skipped. Departments and installations, by contrast, are handed on at every save.
        if (decision->Deleted) {
            if (decision->Id > 0)
                permits.DeleteDecision(decision->Id);
        } else if (decision->Id <= 0 || decision->Modified) {
            permits.StoreDecision(decision);
        }
    }
}

// For a new department the contrahent reference must already be set, as StoreContrahent does for
// its own list; the column is not written again on later updates.
void TContrahentDB::StoreContrahentDepartment(const TContrahentDepPtr &department)
{
    StoreOwnedRow(ContrahentDepTable(), department);
}

// Departments the installation may point to must be stored first, otherwise a new one still has no
// id and the reference is dropped.
void TContrahentDB::StoreContrahentPlant(const TContrahentPlantPtr &plant)
{
    // A department not stored (removed, or never saved) cannot be pointed at.
    if (plant->contrahent_dep && (plant->contrahent_dep->Id <= 0 || plant->contrahent_dep->Deleted))
        plant->contrahent_dep = nullptr;
    StoreOwnedRow(ContrahentPlantTable(), plant);
}

// Replaces the whole set of type links instead of comparing old and new. The contractor's types
// must therefore be complete: with types 5 and 9 in the list, any link to type 7 is gone
// afterwards, and an empty list leaves no links at all.
void TContrahentDB::StoreContrahentDictLinks(const TContrahent &contrahent)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("DELETE FROM \"contrah_to_dict_elem\" WHERE \"contrahent_id\"=:contrahent_id"));
    q.ParamByName("contrahent_id").SetInteger(contrahent.Id);
    q.ExecSQL();
    for (const TDictionaryElementPtr &type : contrahent.types) {
        q.SetSQL(QStringLiteral("INSERT INTO \"contrah_to_dict_elem\" (\"contrahent_id\", \"dictionary_element_id\") "
                                "VALUES (:contrahent_id, :dictionary_element_id)"));
        q.ParamByName("contrahent_id").SetInteger(contrahent.Id);
        // The link holds the id of the dictionary element, so a new type has to be stored before a
        // contractor that uses it.
        q.ParamByName("dictionary_element_id").SetInteger(type->Id);
        q.ExecSQL();
    }
}

// Returns false and changes nothing when the contractor is in use. Otherwise the row is only
// marked deleted; its dependent rows are not touched here.
bool TContrahentDB::DeleteContrahentIfUnused(int contrahentId)
{
    if (ConnectedDao().IsContrahentUsed(contrahentId))
        return false;
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("UPDATE \"contrahent\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
    q.ParamByName("id").SetInteger(contrahentId);
    ExecSQLExpectingRow(q);
    return true;
}

// ================================================================ reads

void TContrahentDB::LoadContrahents(const TCompany *company, const TContrahentList &cached, TContrahentList &result)
{
    // Loads the fields a list of contractors needs. With shared contractors the company argument
    // plays no part; without them only that company's rows are read.
    SLOWDOWN_PROBE("TContrahentDB::LoadContrahents");
    const bool shared = MultiContrah();
    // The cached beans by id: a contractor read again is the bean held before.
    TContrahentList source = cached;
    OrderBeansById(source);
    // rows and list grow in step, one entry per record, so the same index means the same
    // contractor in both. The copying loop below depends on it.
    std::vector<TContrahent> rows;
    rows.reserve(source.size());
    TContrahentList list;
    list.reserve(source.size());
    {
        TPooledQuery q;
        // Only part of the mapped columns is selected. Just these fields are copied to the beans
        // further down, so what an earlier full load put in the others, such as the e-mail or the
        // poviat, survives on a cached bean.
        q->SetSQL(QStringLiteral("SELECT \"id\", \"short_name\", \"longname\", \"code\", \"kind\", \"nip\", "
                                 "\"bdo_number\", \"bdo_id\", \"bdo_synchronized\", \"pesel\", \"regon\", "
                                 "\"postal_code\", \"city\", \"street\", \"house_nr\", \"flat_nr\", \"voivodship_id\", "
                                 "\"external_id\", \"company_id\" FROM \"contrahent\" WHERE \"deleted\"=0") +
                  (shared ? QString() : QStringLiteral(" AND \"company_id\"=:company_id")) +
                  QStringLiteral(" ORDER BY \"id\""));
        // Without a company the filter is id 0 and not the lack of a filter, so a null company
        // does not open the list to the contractors of others.
        if (!shared)
            q->ParamByName("company_id").SetInteger(company ? company->Id : 0);
        q->Open();
        auto next = source.begin();
        for (; !q->Eof(); q->Next()) {
            rows.emplace_back();
            ContrahentTable().Read(*q, rows.back());
            const int id = rows.back().Id;
            // Both run by rising id.
            while (next != source.end() && (*next)->Id < id)
                ++next;
            if (next != source.end() && (*next)->Id == id) {
                list.push_back(*next);
            } else {
                auto bean = std::make_shared<TContrahent>();
                bean->Id = id;
                list.push_back(std::move(bean));
            }
        }
    }
    TAdmDB adm;
    const TCompanyList &companies = CachedList<TCompany>(clkCompanies);
    // Values are copied field by field rather than by assigning the whole row, which would wipe
    // the members this query did not read.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TContrahent &row = rows[i];
        TContrahent &bean = *list[i];
        bean.short_name = row.short_name;
        bean.longname = row.longname;
        bean.code = row.code;
        bean.kind = row.kind;
        bean.nip = row.nip;
        bean.bdo_number = row.bdo_number;
        bean.bdo_id = row.bdo_id;
        bean.bdo_synchronized = row.bdo_synchronized;
        bean.pesel = row.pesel;
        bean.regon = row.regon;
        bean.postal_code = row.postal_code;
        bean.city = row.city;
        bean.street = row.street;
        bean.house_nr = row.house_nr;
        bean.flat_nr = row.flat_nr;
        bean.external_id = row.external_id;
        bean.voivodship = adm.VoivodshipById(IdOf(row.voivodship));
        // The cached company is preferred, so that contractors share one object. If the cache
        // lacks it, a company already held with the same id is kept, and only failing that does
        // the bean take the one from the row, which is there to carry the id.
        if (const TCompanyPtr owner = BeanWithId(companies, IdOf(row.company)))
            bean.company = owner;
        else if (!bean.company || bean.company->Id != IdOf(row.company))
            bean.company = row.company;
    }
    LoadContrahentDictLinks(list);
    // Set last, so an error on the way leaves the caller's list as it was. The work ran on a copy
    // of cached, so both arguments may be the same list.
    result = std::move(list);
}

// Reads the live departments of all contractors and reuses the cached beans. The contractor
// reference and the administrative units are not filled here; LoadContrahent sets those when a
// single contractor is opened.
void TContrahentDB::LoadAllContrahentDepartments(const TContrahentDepList &cached, TContrahentDepList &result)
{
    std::vector<TContrahentDep> rows;
    TContrahentDepList list;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT ") + ContrahentDepTable().SelectList() +
                  QStringLiteral(" FROM \"contrah_dep\" WHERE \"deleted\"=0 ORDER BY \"id\""));
        q->Open();
        for (; !q->Eof(); q->Next()) {
            rows.emplace_back();
            ContrahentDepTable().Read(*q, rows.back());
            // Each row first gets a new bean with nothing but its id. The merge below then swaps
            // in the cached bean wherever one with that id exists.
            auto bean = std::make_shared<TContrahentDep>();
            bean->Id = rows.back().Id;
            list.push_back(std::move(bean));
        }
    }
    TContrahentDepList source = cached;
    OrderBeansById(source);
    MergeBeanListsById(source, list);
    // The merge replaces entries without moving them, so list[i] still belongs to rows[i].
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TContrahentDep &row = rows[i];
        TContrahentDep &bean = *list[i];
        bean.name = row.name;
        bean.longname = row.longname;
        bean.bdo_number = row.bdo_number;
        bean.bdo_id = row.bdo_id;
        bean.bdo_synchronized = row.bdo_synchronized;
        bean.bdo_department = CachedBdoDepartment(row.bdo_department);
        bean.city = row.city;
        bean.street = row.street;
        bean.house_nr = row.house_nr;
        bean.flat_nr = row.flat_nr;
        bean.postal_code = row.postal_code;
        // The row was selected as not deleted, so a mark left on the cached bean by an unsaved
        // removal is taken back.
        bean.Deleted = false;
    }
    result = std::move(list);
}

void TContrahentDB::LoadContrahentDictLinks(const TContrahentList &list)
{
    // Cleared before the early return, so that without a dictionary the contractors end up with no
    // types rather than with outdated ones.
    for (const TContrahentPtr &contrahent : list)
        contrahent->types.clear();
    const TDictionaryPtr &dictionary = CachedContrahentTypeDictionary();
    if (!dictionary || list.empty())
        return;
    // Reads the link table once and spreads it over the contractors, instead of one query for
    // each. The raw pointers are good for the length of this call, as the list keeps the beans
    // alive.
    QHash<int, TContrahent *> byId;
    byId.reserve(int(list.size()));
    for (const TContrahentPtr &contrahent : list)
        byId.insert(contrahent->Id, contrahent.get());
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"contrahent_id\", \"dictionary_element_id\" FROM \"contrah_to_dict_elem\" "
                             "ORDER BY \"contrahent_id\""));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        // Links of contractors outside the list are expected, since the query has no filter;
        // value() then gives a null pointer and the link is skipped.
        TContrahent *contrahent = byId.value(q->FieldByName("contrahent_id").AsInteger());
        if (!contrahent)
            continue;
        // A link to an element the cached dictionary does not hold is left out.
        if (auto type = BeanWithId(dictionary->elements, q->FieldByName("dictionary_element_id").AsInteger()))
            contrahent->types.push_back(type);
    }
}

void TContrahentDB::LoadContrahent(const TContrahentPtr &contrahent)
{
    // Refreshes the bean in place, so values edited but not saved are overwritten. The steps build
    // on each other: the row first, then the lists, with installations after departments.
    SLOWDOWN_PROBE("TContrahentDB::LoadContrahent");
    TContrahent row;
    {
        TPooledQuery q;
        q->SetSQL(ContrahentTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(contrahent->Id);
        q->Open();
        // No such row: the bean is left exactly as it was and Loaded is not set, which is how a
        // caller can tell.
        if (q->Eof())
            return;
        ContrahentTable().Read(*q, row);
    }
    TContrahent &bean = *contrahent;
    // The ids are noted now because row is about to have its references replaced and then be moved
    // from.
    const int voivodshipId = IdOf(row.voivodship), poviatId = IdOf(row.poviat), communeId = IdOf(row.commune);
    const int paymentTypeId = IdOf(row.default_invoice_payment_type);
    const int companyId = IdOf(row.company), bdoCompanyId = IdOf(row.bdo_company);
    // The lists and the references are the bean's own; the row gives the rest.
    row.departments = std::move(bean.departments);
    // The old lists are carried over because the merges below look in them for beans to keep.
    // Permits are not carried over, so their load starts from an empty list.
    row.plants = std::move(bean.plants);
    row.persons = std::move(bean.persons);
    row.car_numbers = std::move(bean.car_numbers);
    row.decisions.clear();
    // Keeps the company object the bean already has when the id agrees, else takes the cached one.
    // When neither exists, the next step makes a bean with just the id, so the reference is not
    // lost.
    row.company = bean.company && bean.company->Id == companyId
                      ? bean.company
                      : BeanWithId(CachedList<TCompany>(clkCompanies), companyId);
    if (!row.company && companyId != 0) {
        row.company = std::make_shared<TCompany>();
        row.company->Id = companyId;
    }
    row.bdo_company = bean.bdo_company && bean.bdo_company->Id == bdoCompanyId ? bean.bdo_company : row.bdo_company;
    row.default_invoice_payment_type = BeanWithId(CachedList<TInvoicePaymentType>(clkPaymentTypes), paymentTypeId);
    const TRowStamp read = row.RowStamp;
    // The assignment below replaces the whole object, base part included. Copying the base from
    // the live bean first preserves its state; only the row stamp is taken from the fresh read, so
    // that it matches the values loaded with it.
    static_cast<TBean &>(row) = static_cast<const TBean &>(bean);
    row.RowStamp = read;
    // Assigns into the existing object and does not exchange the pointer, so everyone holding this
    // contractor sees the new values.
    bean = std::move(row);
    ResolveAreaOf(bean, voivodshipId, poviatId, communeId);

    // Persons.
    {
        TPersonList persons;
        TPooledQuery q;
        q->SetSQL(ContrahentPersonTable().SelectSql() +
                  QStringLiteral(" WHERE \"contrahent_id\"=:id AND \"deleted\"=0 ORDER BY \"id\""));
        q->ParamByName("id").SetInteger(bean.Id);
        q->Open();
        std::vector<TPerson> personRows;
        for (; !q->Eof(); q->Next()) {
            personRows.emplace_back();
            ContrahentPersonTable().Read(*q, personRows.back());
            auto person = std::make_shared<TPerson>();
            person->Id = personRows.back().Id;
            persons.push_back(std::move(person));
        }
        // Persons held before are reused by id. The order by id remains, which lets the loop below
        // pair persons[i] with personRows[i].
        MergeOwnList(bean.persons, persons);
        for (std::size_t i = 0; i < persons.size(); ++i) {
            TPerson &person = *persons[i];
            const TPerson &read = personRows[i];
            person.name = read.name;
            person.surname = read.surname;
            person.phone = read.phone;
            person.fax = read.fax;
            person.email = read.email;
            AdoptRowStamp(person, read);
            person.contrahent = contrahent;
            person.Deleted = false;
            person.Modified = false;
        }
        // Sorted for display only after the values are copied; sorting earlier would break the
        // pairing by index.
        std::stable_sort(persons.begin(), persons.end(),
                         [](const TPersonPtr &a, const TPersonPtr &b) { return TPerson::Compare(*a, *b) < 0; });
        bean.persons = std::move(persons);
    }

    // Permits, each with its waste codes.
    TDecisionDB().ListContrahentDecisions(bean.Id, bean.decisions);
    for (const TDecisionPtr &decision : bean.decisions)
        decision->contrahent = contrahent;

    // Vehicle numbers, all of them (the table keeps no deleted ones).
    {
        // Vehicle numbers are not merged with the old list: each load makes new objects, so
        // pointers to earlier ones no longer belong to the contractor.
        TCarNumberList carNumbers;
        TPooledQuery q;
        q->SetSQL(QStringLiteral(
            "SELECT \"id\", \"number\" FROM \"car_number\" WHERE \"contrahent_id\"=:id ORDER BY \"id\""));
        q->ParamByName("id").SetInteger(bean.Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto carNumber = std::make_shared<TCarNumber>();
            carNumber->Id = q->FieldByName("id").AsInteger();
            carNumber->number = q->FieldByName("number").AsString();
            carNumber->contrahent = contrahent;
            carNumbers.push_back(std::move(carNumber));
        }
        bean.car_numbers = std::move(carNumbers);
    }

    // Departments: the cached department list holds the one object of each id.
    {
        // Keeps the ids of the administrative units next to the row, to be resolved once the query
        // block has ended.
        struct TDepRow
        {
            TContrahentDep dep;
            int voivodship = 0, poviat = 0, commune = 0;
        };
        std::vector<TDepRow> depRows;
        TContrahentDepList departments;
        {
            TPooledQuery q;
            q->SetSQL(QStringLiteral("SELECT ") + ContrahentDepTable().SelectList() +
                      QStringLiteral(" FROM \"contrah_dep\" WHERE \"contrahent_id\"=:id AND "
                                     "\"deleted\"=0 ORDER BY \"id\""));
            q->ParamByName("id").SetInteger(bean.Id);
            q->Open();
            for (; !q->Eof(); q->Next()) {
                depRows.emplace_back();
                TContrahentDep &dep = depRows.back().dep;
                ContrahentDepTable().Read(*q, dep);
                depRows.back().voivodship = IdOf(dep.voivodship);
                depRows.back().poviat = IdOf(dep.poviat);
                depRows.back().commune = IdOf(dep.commune);
                auto fresh = std::make_shared<TContrahentDep>();
                fresh->Id = dep.Id;
                departments.push_back(std::move(fresh));
            }
        }
        // A reference, not a copy: departments unknown so far are added to the application's
        // cached list itself, and their new beans become the shared objects for those ids.
        TContrahentDepList &cache = CachedList<TContrahentDep>(clkContrahentDeps);
        bool appended = false;
        for (const TContrahentDepPtr &department : departments)
            if (!BeanWithId(cache, department->Id)) {
                cache.push_back(department);
                appended = true;
            }
        if (appended)
            OrderBeansById(cache);
        // The merge works on lists ordered by id, so the cache is put in order again after an
        // append. Every department is in the cache by now, so each entry becomes the cached
        // object.
        MergeBeanListsById(cache, departments);
        for (std::size_t i = 0; i < departments.size(); ++i) {
            TContrahentDep &department = *departments[i];
            const TContrahentDep &read = depRows[i].dep;
            department.name = read.name;
            department.longname = read.longname;
            department.city = read.city;
            department.street = read.street;
            department.house_nr = read.house_nr;
            department.flat_nr = read.flat_nr;
            department.postal_code = read.postal_code;
            department.bdo_number = read.bdo_number;
            department.bdo_id = read.bdo_id;
            department.bdo_synchronized = read.bdo_synchronized;
            department.bdo_department = CachedBdoDepartment(read.bdo_department);
            department.contrahent = contrahent;
            ResolveAreaOf(department, depRows[i].voivodship, depRows[i].poviat, depRows[i].commune);
            AdoptRowStamp(department, read);
            department.Deleted = false;
            department.Modified = false;
        }
        bean.departments = std::move(departments);
    }

    // Installations, after the departments they point to.
    {
        // Pairs each installation row with the id of its department, 0 or unmatched meaning none.
        std::vector<std::pair<TContrahentPlant, int>> plantRows;
        TContrahentPlantList plants;
        {
            TPooledQuery q;
            q->SetSQL(ContrahentPlantTable().SelectSql() +
                      QStringLiteral(" WHERE \"contrahent_id\"=:id AND \"deleted\"=0 ORDER BY \"id\""));
            q->ParamByName("id").SetInteger(bean.Id);
            q->Open();
            for (; !q->Eof(); q->Next()) {
                TContrahentPlant read;
                ContrahentPlantTable().Read(*q, read);
                plantRows.emplace_back(read, IdOf(read.contrahent_dep));
                auto plant = std::make_shared<TContrahentPlant>();
                plant->Id = read.Id;
                plants.push_back(std::move(plant));
            }
        }
        MergeOwnList(bean.plants, plants);
        for (std::size_t i = 0; i < plants.size(); ++i) {
            TContrahentPlant &plant = *plants[i];
            plant.name = plantRows[i].first.name;
            AdoptRowStamp(plant, plantRows[i].first);
            plant.contrahent = contrahent;
            // Looked up in the list just loaded, so installation and contractor share the same
            // department object. If that department has been deleted it is not in the list, and
            // the installation is left without one.
            plant.contrahent_dep = BeanWithId(bean.departments, plantRows[i].second);
            plant.Deleted = false;
            plant.Modified = false;
        }
        bean.plants = std::move(plants);
    }

    // The type links of this contractor.
    bean.types.clear();
    // With no dictionary in the cache the types stay empty, as in LoadContrahentDictLinks; links
    // to unknown elements are skipped here too.
    if (const TDictionaryPtr &dictionary = CachedContrahentTypeDictionary()) {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"dictionary_element_id\" FROM \"contrah_to_dict_elem\" WHERE "
                                 "\"contrahent_id\"=:id"));
        q->ParamByName("id").SetInteger(bean.Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            if (auto type = BeanWithId(dictionary->elements, q->FieldByName("dictionary_element_id").AsInteger()))
                bean.types.push_back(type);
    }
    // Set at the very end: an error in any step above leaves the flag without this confirmation
    // that the lists are complete.
    bean.Loaded = true;
}
