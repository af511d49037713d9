// The general object: contracts with property owners and their property addresses.

#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataDaoImplIBX.h"

#include "BeanTable.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "MappedTables.h"

namespace {

// Dates are DATE columns: only the day is stored, and an invalid date is NULL.
const TBeanTable<TContract> &ContractTable()
{
    using T = TBeanTable<TContract>;
    // Built once, on the first call, and then shared by the list read, the single read, the save
    // and ContractMappedTables. department_id is an ordinary column here, so an update writes it
    // too, and a contract must carry its department before it is saved.
    static const T table("contract", {
                                         T::Key<&TContract::Id>("id"),
                                         T::Column<&TContract::department>("department_id"),
                                         T::Column<&TContract::number>("number"),
                                         T::Column<&TContract::contrahent>("contrahent_id"),
                                         T::Column<&TContract::created>("created"),
                                         T::Column<&TContract::expires>("expires"),
                                         T::Column<&TContract::termineted>("termineted"),
                                         T::Column<&TContract::breake_rules>("breake_rules"),
                                         T::Column<&TContract::kind_keo>("kind_keo"),
                                         T::Column<&TContract::kind_ozb>("kind_ozb"),
                                     });
    return table;
}

// The values of a contract row; the owner from the cached contractors.
void FillContract(TDataDaoImplIBX &general, TContract &contract, const TContract &row)
{
    // Id, department and addresses are left as they are: the list read needs only these values on
    // a cached contract, and GetContract sets the department and the addresses itself.
    contract.number = row.number;
    contract.created = row.created;
    contract.expires = row.expires;
    contract.termineted = row.termineted;
    contract.breake_rules = row.breake_rules;
    contract.kind_keo = row.kind_keo;
    contract.kind_ozb = row.kind_ozb;
    contract.contrahent = row.contrahent ? general.ContrahentOrPlaceholder(row.contrahent->Id) : nullptr;
}

// Carries an address together with the bare ids of its references, so that the rows can be
// collected first and the lookups run once the query has gone out of scope. Zero stands for no
// reference.
struct TAddressRow
{
    TContractAddressPtr address;
    int communeId = 0;
    int contrahentId = 0;
    int agglomerationId = 0;
};

// What an address's save writes, checked against the contract's or the
// department's read.
const TRowCheck &AddressCheck()
{
    // These nine columns match the SET list of the UPDATE in SaveContractAddress and must change
    // together with it and with AddressColumns. department_id is absent because only the insert
    // writes it.
    static const TRowCheck check("address", {"contract_id", "street", "house_nr", "flat_nr", "postal_code", "city",
                                             "agglomeration_id", "contrahent_id", "commune_id"});
    return check;
}

// The columns an address's read selects: every one its save writes.
QString AddressColumns()
{
    // Shared by the contract's read and the department's read, since ReadAddress asks for its
    // fields by these names. contract_id is selected although no field takes it: it is one of the
    // columns AddressCheck names.
    return QStringLiteral("\"id\", \"contract_id\", \"street\", \"house_nr\", \"flat_nr\", \"postal_code\", "
                          "\"city\", \"contrahent_id\", \"agglomeration_id\", \"commune_id\", ") +
           TRowCheck::VersionColumn();
}

// The references are resolved after the read.
TAddressRow ReadAddress(const TFbQuery &q)
{
    TAddressRow row;
    row.address = std::make_shared<TContractAddress>();
    TContractAddress &address = *row.address;
    address.Id = q.FieldByName("id").AsInteger();
    address.street = q.FieldByName("street").AsString();
    address.house_nr = q.FieldByName("house_nr").AsString();
    address.flat_nr = q.FieldByName("flat_nr").AsString();
    address.postal_code = q.FieldByName("postal_code").AsString();
    address.city = q.FieldByName("city").AsString();
    row.communeId = q.FieldByName("commune_id").AsInteger();
    row.contrahentId = q.FieldByName("contrahent_id").AsInteger();
    row.agglomerationId = q.FieldByName("agglomeration_id").AsInteger();
    // Taken while the query still stands on this row; once Next has run, the stamp would come from
    // another address.
    AddressCheck().Stamp(q, address);
    return row;
}

// The references of an address read.
void ResolveAddress(TDataDaoImplIBX &general, const TAddressRow &row)
{
    TContractAddress &address = *row.address;
    address.commune = general.LookupCommuneOfCommuneInfos(row.communeId);
    address.contrahent = general.ContrahentOrPlaceholder(row.contrahentId);
    // Only the id is known here, so the agglomeration is a bean without a name. That is enough for
    // BindReference, and a save that leaves it alone writes the same id back.
    if (row.agglomerationId > 0) {
        address.agglomeration = std::make_shared<TAgglomeration>();
        address.agglomeration->Id = row.agglomerationId;
    }
}

// Writes the id of a stored bean and NULL for a missing one or one not stored yet. A commune with
// Id 7 binds 7; a null pointer or a bean with Id 0 binds NULL, so the column does not receive a 0
// that points at no row.
void BindReference(TFbParam &param, const TBeanPtr &bean)
{
    if (bean && bean->Id > 0)
        param.SetInteger(bean->Id);
    else
        param.SetNull();
}

// Binds the nine columns that insert and update share, the references as well as the texts. The
// caller binds id, and for an insert department_id. The contract is held weakly: if it is gone or
// was not set, lock gives null and contract_id becomes NULL, which makes the address a free one of
// its department.
void BindAddressTexts(TFbQuery &q, const TContractAddress &address)
{
    q.ParamByName("street").SetString(address.street);
    q.ParamByName("house_nr").SetString(address.house_nr);
    q.ParamByName("flat_nr").SetString(address.flat_nr);
    q.ParamByName("postal_code").SetString(address.postal_code);
    q.ParamByName("city").SetString(address.city);
    BindReference(q.ParamByName("commune_id"), address.commune);
    BindReference(q.ParamByName("contract_id"), address.contract.lock());
    BindReference(q.ParamByName("agglomeration_id"), address.agglomeration);
    BindReference(q.ParamByName("contrahent_id"), address.contrahent);
}

} // namespace

TMappedTables ContractMappedTables()
{
    return {MappedTable(ContractTable())};
}

// ================================================================ contracts

void TDataDaoImplIBX::GetContractList(const TDepartment &department, TContractList &result)
{
    TContractList rows;
    {
        TPooledQuery q;
        q->SetSQL(ContractTable().SelectSql() +
                  QStringLiteral(" WHERE \"department_id\"=:dep_id and \"deleted\"=0 ORDER BY \"id\" ASC"));
        q->ParamByName("dep_id").SetInteger(department.Id);
        q->Open();
        ContractTable().ReadAll(*q, rows);
    }
    // Screens holding a cached contract keep the same object.
    TContractList list = ReuseCachedBeans(rows, CachedList<TContract>(clkContracts));
    // rows and list are walked by one index, so ReuseCachedBeans has to give back one bean per
    // row, in row order.
    for (std::size_t i = 0; i < list.size(); ++i)
        FillContract(*this, *list[i], *rows[i]);
    result = std::move(list);
}

// Reads into locals first and touches the contract only once both results are in. An id without a
// row leaves the contract and its Loaded flag as they were; a row flagged deleted is still read,
// while flagged addresses are left out.
void TDataDaoImplIBX::GetContract(const TContractPtr &contract)
{
    TContract row;
    bool found = false;
    std::vector<TAddressRow> addresses;
    {
        TPooledQuery q;
        q->SetSQL(ContractTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:contract_id"));
        q->ParamByName("contract_id").SetInteger(contract->Id);
        q->Open();
        if (!q->Eof()) {
            ContractTable().Read(*q, row);
            found = true;
        }
        q->Close();
        q->SetSQL(QStringLiteral("SELECT ") + AddressColumns() +
                  QStringLiteral(" FROM \"address\" WHERE \"contract_id\"=:contract and \"deleted\"=0"));
        q->ParamByName("contract").SetInteger(contract->Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            addresses.push_back(ReadAddress(*q));
    }
    if (!found)
        return;
    FillContract(*this, *contract, row);
    // A department the cache lacks keeps its id: the update writes it back.
    contract->department = ResolvedReference(row.department, [this](int id) { return FindCachedDepartment(id); });
    // The addresses are rebuilt from the rows as new objects, so unsaved changes to the old ones
    // are lost and a pointer kept to one of them no longer belongs to the contract.
    contract->addresses.clear();
    for (const TAddressRow &address : addresses) {
        ResolveAddress(*this, address);
        contract->addresses.push_back(address.address);
    }
    contract->Loaded = true;
}

void TDataDaoImplIBX::SaveContract(const TContractPtr &contract)
{
    TFbQuery &q = *m_updateQuery;
    // The contract and every address in one write: a failing address leaves
    // the contract as it was.
    RunInWriteTransaction(
        [&] {
            // The contract goes first: an insert gives it its id, and the addresses saved below
            // bind that id as contract_id.
            if (contract->Id == 0)
                InsertBean(ContractTable(), q, contract);
            else
                UpdateBean(ContractTable(), q, *contract);
            for (const TContractAddressPtr &address : contract->addresses) {
                // contract_id is bound from this back link, which the reads do not set; without it
                // the address would be stored with a NULL contract.
                address->contract = contract;
                SaveContractAddress(address);
            }
        },
        TWriteStart::BeforeGuard);
    contract->Modified = false;
}

void TDataDaoImplIBX::SetContractDeleted(const TContract &contract)
{
    DeleteByFlag("contract", contract.Id);
}

// Picks one of three ways: a flagged address is deleted or, with no id, ignored; an address
// without an id is inserted; the rest are updated against their read. Called from SaveContract it
// works inside the write already running, called alone it runs in one of its own.
void TDataDaoImplIBX::SaveContractAddress(const TContractAddressPtr &address)
{
    if (address->Deleted) {
        // An address never stored needs nothing.
        if (address->Id > 0)
            SetContractAddressDeleted(*address);
    } else {
        TFbQuery &q = *m_updateQuery;
        const bool inserting = address->Id <= 0;
        RunInRunningOrOwnWrite([&] {
            if (inserting) {
                AssignNewId(address);
                q.SetSQL(QStringLiteral(
                    "INSERT INTO \"address\" (\"id\", \"contract_id\", \"department_id\", \"agglomeration_id\", "
                    "\"contrahent_id\", \"street\", \"house_nr\", \"flat_nr\", \"postal_code\", \"city\", "
                    "\"commune_id\", \"deleted\") VALUES (:id, :contract_id, :department_id, :agglomeration_id, "
                    ":contrahent_id, :street, :house_nr, :flat_nr, :postal_code, :city, :commune_id, 0)"));
                BindReference(q.ParamByName("department_id"), address->department);
            } else {
                // The department never changes after the insert.
                AddressCheck().Update(
                    q,
                    QStringLiteral(
                        "UPDATE \"address\" SET \"contract_id\"=:contract_id,\"street\"=:street ,\"house_nr\"="
                        ":house_nr ,\"flat_nr\"=:flat_nr ,\"postal_code\"=:postal_code ,\"city\"=:city "
                        ",\"agglomeration_id\"=:agglomeration_id ,\"contrahent_id\"=:contrahent_id ,"
                        "\"commune_id\"=:commune_id WHERE \"id\" = :id"),
                    *address, [&](TFbQuery &query) {
                        query.ParamByName("id").SetInteger(address->Id);
                        BindAddressTexts(query, *address);
                    });
                // The check has run the update by itself; the binding and ExecSQL below serve the
                // insert only.
                return;
            }
            q.ParamByName("id").SetInteger(address->Id);
            BindAddressTexts(q, *address);
            q.ExecSQL();
        });
    }
    address->Modified = false;
}

void TDataDaoImplIBX::SetContractAddressDeleted(const TContractAddress &address)
{
    DeleteByFlag("address", address.Id);
}

void TDataDaoImplIBX::GetDepartmentContractAddressList(const TDepartment &department, TContractAddressList &result)
{
    std::vector<TAddressRow> rows;
    {
        TPooledQuery q;
        // With the links: a free address given to a contract keeps them.
        q->SetSQL(QStringLiteral("SELECT ") + AddressColumns() +
                  QStringLiteral(" FROM \"address\" WHERE \"department_id\"=:department_id and \"deleted\"=0 AND "
                                 "\"contract_id\" IS NULL "));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            rows.push_back(ReadAddress(*q));
    }
    result.clear();
    for (const TAddressRow &row : rows) {
        ResolveAddress(*this, row);
        result.push_back(row.address);
    }
}
