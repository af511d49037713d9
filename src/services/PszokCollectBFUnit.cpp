/*
 * Reads, stores and deletes the receipts of the "pszok_collect" table together with their lines,
 * which live in "keo_element". TPszokCollectBF supplies the current department and period and
 * wraps each change in Write, while TPszokCollectDB does the database work inside it. Both kinds
 * of receipt share one column table and one reading template; they differ in the list that holds
 * their lines, entries or new_entries. Receipts are listed without lines, so the matching load
 * method has to run before code that walks them. Rows are deleted by flag, and the reads here skip
 * flagged ones.
 */
#include "PszokCollectBFUnit.h"

#include "AppErrors.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeokBFUnit.h"
#include "BeanTable.h"
#include "BeansBdo.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "KeoDBUnit.h"
#include "MappedServiceTables.h"
#include "ServicesDao.h"

// The header's extern declaration gives this const pointer external linkage; without that include
// it would be private to this unit. The text is UTF-8, hence QString::fromUtf8 where it is thrown.
const char *const kPszokLinesInBdoText = "Nie można usunąć przyjęcia, którego pozycje są zapisane w BDO. "
                                         "Usuwanie wpisów z BDO nie jest jeszcze obsługiwane.";

namespace {

// "comment" is left out: no screen edits it, and a save keeps what it holds.
const TBeanTable<TPszokCollect> &PszokCollectTable()
{
    using T = TBeanTable<TPszokCollect>;
    using P = TPszokCollect;
    // Built once, on the first call. The "deleted" flag is not among the columns, so storing a
    // receipt does not touch it; DeleteRow sets it by its own statement.
    static const T table("pszok_collect", {
                                              T::Key<&P::Id>("id"),
                                              T::Column<&P::department>("department_id", bcfInsertOnly),
                                              T::Column<&P::period>("period_id", bcfInsertOnly),
                                              T::Column<&P::contrahent>("contrahent_id"),
                                              T::Column<&P::address>("address_id"),
                                              T::Column<&P::commune>("commune_id"),
                                              T::Column<&P::number>("number"),
                                              T::Column<&P::date>("date"),
                                              T::Column<&P::mass>("mass"),
                                              T::Column<&P::keo_type>("keo_type"),
                                          });
    return table;
}

// The receipts read, their references resolved from the caches.
template <typename Receipt>
std::vector<std::shared_ptr<Receipt>> ReadPszokCollects(const TDepartment &department, const TPeriod &period)
{
    std::vector<std::shared_ptr<Receipt>> rows;
    {
        // The inner block ends the query before the lookups below start, so the rows are complete
        // by then and no cursor stays open meanwhile.
        TPooledQuery q;
        q->SetSQL(PszokCollectTable().SelectSql() +
                  QStringLiteral(" WHERE \"department_id\"=:department_id AND \"period_id\"=:period_id AND "
                                 "\"deleted\"=0 ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto receipt = std::make_shared<Receipt>();
            PszokCollectTable().Read(*q, *receipt);
            rows.push_back(std::move(receipt));
        }
    }
    TDataDao &dao = ConnectedDao();
    const TContractAddressList &addresses = CachedList<TContractAddress>(clkFreeContractAddresses);
    for (const auto &receipt : rows) {
        // The commune takes whatever the lookup returns, while the contractor and the address keep
        // the bean just read when no cached one matches.
        if (receipt->commune)
            receipt->commune = dao.LookupCommuneOfCommuneInfos(receipt->commune->Id);
        if (receipt->contrahent) {
            if (TContrahentPtr cached = dao.LookupContrahent(receipt->contrahent->Id))
                receipt->contrahent = cached;
        }
        if (receipt->address) {
            for (const TContractAddressPtr &address : addresses)
                if (address->Id == receipt->address->Id) {
                    receipt->address = address;
                    break;
                }
        }
    }
    return rows;
}

// The ids of the receipt's live lines with their cards' waste codes.
std::vector<std::pair<int, int>> PszokLineIds(int receiptId)
{
    // Collected in full before the caller loads the lines one by one, so this query is finished by
    // then. The LEFT JOIN keeps a line that has no matching card; an inner join would drop it from
    // the receipt.
    std::vector<std::pair<int, int>> ids;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT e.\"id\", k.\"wastecode_id\" FROM \"keo_element\" e LEFT JOIN \"keo\" k ON "
                             "k.\"id\"=e.\"keo_id\" WHERE e.\"pszok_collect_id\"=:pszok_collect_id AND "
                             "e.\"deleted\"=0 ORDER BY e.\"id\""));
    q->ParamByName("pszok_collect_id").SetInteger(receiptId);
    q->Open();
    for (; !q->Eof(); q->Next())
        ids.emplace_back(q->FieldByName("id").AsInteger(), q->FieldByName("wastecode_id").AsInteger());
    return ids;
}

// A line names its receipt by an id-only bean: the receipt holds its lines.
TPszokCollectPtr ReceiptLink(int id)
{
    // A line pointing at the receipt itself would close a ring of shared pointers, and neither
    // would ever be freed.
    auto link = std::make_shared<TPszokCollect>();
    link->Id = id;
    return link;
}

} // namespace

TMappedTables PszokCollectMappedTables()
{
    return {MappedTable(PszokCollectTable())};
}

// ================================================================ reads

TPszokCollectList TPszokCollectDB::ListPszokCollects(const TDepartment &department, const TPeriod &period)
{
    return ReadPszokCollects<TPszokCollect>(department, period);
}

TBdoPszokCollectList TPszokCollectDB::ListBdoPszokCollects(const TDepartment &department, const TPeriod &period)
{
    return ReadPszokCollects<TBdoPszokCollect>(department, period);
}

void TPszokCollectDB::LoadPszokCollectEntries(TPszokCollect &receipt)
{
    // Cleared first, so loading the same receipt twice does not double its lines.
    receipt.entries.clear();
    for (const auto &[id, wastecodeId] : PszokLineIds(receipt.Id)) {
        auto entry = std::make_shared<TKeoElement>();
        entry->Id = id;
        entry->pszok_collect.SetId(receipt.Id);
        // The id has to be set before this call, as it tells which line to load. The waste code is
        // assigned after it, so the card's code is the one that stands.
        ConnectedDao().LoadKeoElementDetails(entry, true);
        entry->WasteCode = CachedWasteCode(wastecodeId);
        receipt.entries.push_back(entry);
    }
}

void TPszokCollectDB::LoadBdoPszokCollectEntries(TPszokCollect &receipt)
{
    // Replaces the BDO lines and leaves receipt.entries alone; the two lists are filled
    // independently.
    receipt.new_entries.clear();
    for (const auto &[id, wastecodeId] : PszokLineIds(receipt.Id)) {
        auto entry = std::make_shared<TNewKeoElement>();
        entry->Id = id;
        KeoDBInstance()->LoadKeoElement(*entry);
        entry->pszok_collect = ReceiptLink(receipt.Id);
        entry->WasteCode = CachedWasteCode(wastecodeId);
        // Loading the line gives at most a reference to its BDO entry here; the entry's own data
        // takes this second load, skipped when there is no stored id.
        if (entry->bdo_keo_element && entry->bdo_keo_element->Id > 0)
            BdoKeoBFInstance()->LoadBdoKeoElement(*entry->bdo_keo_element);
        if (entry->bdo_keok_element && entry->bdo_keok_element->Id > 0)
            BdoKeokBFInstance()->LoadBdoKeokElement(*entry->bdo_keok_element);
        receipt.new_entries.push_back(entry);
    }
}

// Asks the database rather than the lines in memory, so it also answers for a receipt whose lines
// were never loaded. Lines flagged deleted do not count.
bool TPszokCollectDB::HasLinesInBdo(int receiptId)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM \"keo_element\" WHERE \"pszok_collect_id\"=:pszok_collect_id "
                             "AND \"deleted\"=0 AND \"bdo_synchronized\"<>0"));
    q->ParamByName("pszok_collect_id").SetInteger(receiptId);
    q->Open();
    return !q->Eof() && q->FieldByName("n").AsInteger() > 0;
}

// ================================================================ writes

void TPszokCollectDB::StoreRow(const TPszokCollectPtr &receipt)
{
    TFbQuery &q = *UpdateQuery();
    // An Id of 0 marks a receipt not stored yet. The callers read receipt->Id right after this
    // method to tie the lines to it, so the row has to go first.
    if (receipt->Id == 0) {
        // The department and period are the current ones, fixed from now on.
        const TWorkingContext &context = WorkingContext();
        receipt->department = context.CurrentDepartment;
        receipt->period = context.CurrentPeriod;
        InsertBean(PszokCollectTable(), q, receipt);
    } else {
        UpdateBean(PszokCollectTable(), q, *receipt);
    }
}

void TPszokCollectDB::StorePszokCollect(const TPszokCollectPtr &receipt, const TKeoList &newCards)
{
    // The cards go before the lines, because a new line may refer to a card from this list and
    // needs it stored by then.
    for (const TKeoPtr &card : newCards)
        KeoDBInstance()->StoreKeo(card);
    StoreRow(receipt);
    TDataDao &dao = ConnectedDao();
    for (const TKeoElementPtr &entry : receipt->entries) {
        // Only a new line takes the receipt's id; a stored one keeps the link it already has.
        if (entry->Id <= 0)
            entry->pszok_collect.SetId(receipt->Id);
        dao.StoreKeoElement(entry);
    }
}

void TPszokCollectDB::StoreBdoPszokCollect(const TPszokCollectPtr &receipt)
{
    // The row comes first so that a new receipt has its id when the links are made. Unlike in
    // StorePszokCollect, each line stored here gets a fresh link, old ones included.
    StoreRow(receipt);
    for (const TNewKeoElementPtr &entry : receipt->new_entries) {
        // A line removed before it was ever stored needs nothing.
        if (entry->Deleted && entry->Id <= 0)
            continue;
        entry->pszok_collect = ReceiptLink(receipt->Id);
        KeoDBInstance()->StoreKeoElement(entry);
    }
}

void TPszokCollectDB::DeleteRow(int receiptId)
{
    TFbQuery &q = *UpdateQuery();
    // The row stays in the table with "deleted" at -1; ReadPszokCollects asks for 0 and so no
    // longer finds it.
    q.SetSQL(QStringLiteral("UPDATE \"pszok_collect\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
    q.ParamByName("id").SetInteger(receiptId);
    ExecSQLExpectingRow(q);
}

void TPszokCollectDB::DeletePszokCollect(const TPszokCollect &receipt)
{
    // Deletes the lines found in receipt.entries, not those in the database, so
    // LoadPszokCollectEntries must have filled the list beforehand. An entry without a positive Id
    // was never stored and is passed over.
    DeleteRow(receipt.Id);
    for (const TKeoElementPtr &entry : receipt.entries)
        if (entry->Id > 0)
            ConnectedDao().DeleteKeoElement(entry->Id);
}

void TPszokCollectDB::DeleteBdoPszokCollect(const TPszokCollect &receipt)
{
    // Checked inside the write: a line sent meanwhile from another
    // workstation counts too.
    if (HasLinesInBdo(receipt.Id))
        throw EAppError(QString::fromUtf8(kPszokLinesInBdoText));
    // Reached only after the check above, so a refusal changes nothing. The lines come from
    // receipt.new_entries, which LoadBdoPszokCollectEntries must have filled.
    DeleteRow(receipt.Id);
    for (const TNewKeoElementPtr &entry : receipt.new_entries)
        if (entry->Id > 0)
            KeoDBInstance()->DeleteKeoElement(*entry);
}

// ================================================================ facade

TPszokCollectList TPszokCollectBF::ListPszokCollects()
{
    const TWorkingContext &context = WorkingContext();
    // Without a current department or period there is nothing to list; the test also guards the
    // two dereferences below.
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return {};
    return m_db.ListPszokCollects(*context.CurrentDepartment, *context.CurrentPeriod);
}

TBdoPszokCollectList TPszokCollectBF::ListBdoPszokCollects()
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return {};
    return m_db.ListBdoPszokCollects(*context.CurrentDepartment, *context.CurrentPeriod);
}

void TPszokCollectBF::DeleteBdoPszokCollect(const TPszokCollect &receipt)
{
    // The refusal is the user's message as it stands, not a write error.
    if (m_db.HasLinesInBdo(receipt.Id))
        throw EAppError(QString::fromUtf8(kPszokLinesInBdoText));
    // The check is repeated inside this write: the one above serves the message, the inner one
    // catches a line sent between the two.
    Write([&] { m_db.DeleteBdoPszokCollect(receipt); });
}

TPszokCollectBF *PszokCollectBFInstance()
{
    return ServiceInstance<TPszokCollectBF>();
}
