/*
 * Lists, loads and stores scrap documents, rows of "fpom" whose items are rows of "keo_element".
 * TScrapBF supplies the current department and period and opens the write, and TScrapDB runs the
 * queries. Loading reads the row and the item ids first, then fetches each item through the KEO
 * services. Storing goes the same way round, the row before its items, because each item carries
 * the document's id.
 */
#include "ScrapBFUnit.h"

#include "AppErrors.h"
#include "BdoKeoBFUnit.h"
#include "BeanTable.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DocumentRows.h"
#include "KeoDBUnit.h"
#include "MappedServiceTables.h"
#include "ServicesDao.h"

namespace {

// The columns of "fpom" a scrap document holds; the person's columns of the
// forms before 2014 are kept as they stand.
const TBeanTable<TScrap> &ScrapTable()
{
    using T = TBeanTable<TScrap>;
    using P = TScrap;
    // Built once, on the first call. Department and period are written on insert only, so a later
    // save cannot move a document to another period.
    static const T table("fpom", {
                                     T::Key<&P::Id>("id"),
                                     T::Column<&P::department>("department_id", bcfInsertOnly),
                                     T::Column<&P::period>("period_id", bcfInsertOnly),
                                     T::Column<&P::contrahent>("contrahent_id"),
                                     T::Column<&P::number>("number"),
                                     T::Column<&P::date>("date"),
                                     T::Column<&P::mass>("mass"),
                                     T::Column<&P::source>("source"),
                                     T::Column<&P::waste_origin>("waste_origin"),
                                     T::Column<&P::waste_value>("waste_value"),
                                     T::Column<&P::comment>("comment"),
                                 });
    return table;
}

// The cached contractor of the id, else the id alone.
void ResolveScrapContrahent(TScrap &scrap)
{
    if (!scrap.contrahent)
        return;
    if (TContrahentPtr cached = ConnectedDao().LookupContrahent(scrap.contrahent->Id))
        scrap.contrahent = cached;
}

// An item names its document by an id-only form: the document holds its items.
TFpomPtr ScrapLink(int id)
{
    // The link is a plain TFpom holding just the id; a pointer back to the document would make the
    // two own each other and never be freed.
    auto link = std::make_shared<TFpom>();
    link->Id = id;
    return link;
}

} // namespace

TMappedTables ScrapMappedTables()
{
    return {MappedTable(ScrapTable())};
}

TScrapList TScrapDB::ListScraps(const TDepartment &department, const TPeriod &period)
{
    // The contractors are resolved after the rows have been read, replacing the id-only ones by
    // the cached beans where there are any.
    TScrapList rows = ReadLiveRowsOf(ScrapTable(), department.Id, period.Id);
    for (const TScrapPtr &scrap : rows)
        ResolveScrapContrahent(*scrap);
    return rows;
}

void TScrapDB::LoadScrap(TScrap &scrap)
{
    // Both queries run in the block below and the ids are gathered here, so the pooled query is
    // released before the items are loaded one by one.
    std::vector<std::pair<int, int>> ids;
    {
        TPooledQuery q;
        q->SetSQL(ScrapTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(scrap.Id);
        q->Open();
        // Raised before anything is read into scrap, so a missing row leaves the caller's object
        // as it was.
        if (q->Eof())
            throw EAppError(QStringLiteral("Nie znaleziono formularza o id %1").arg(scrap.Id));
        ScrapTable().Read(*q, scrap);
        // The same query object is used again, so the first result is closed before the new
        // statement is set. The LEFT JOIN keeps an item that has no matching card.
        q->Close();
        q->SetSQL(QStringLiteral("SELECT e.\"id\", k.\"wastecode_id\" FROM \"keo_element\" e LEFT JOIN \"keo\" k ON "
                                 "k.\"id\"=e.\"keo_id\" WHERE e.\"fpom_id\"=:fpom_id AND e.\"deleted\"=0 ORDER BY "
                                 "e.\"id\""));
        q->ParamByName("fpom_id").SetInteger(scrap.Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            ids.emplace_back(q->FieldByName("id").AsInteger(), q->FieldByName("wastecode_id").AsInteger());
    }
    ResolveScrapContrahent(scrap);
    // Emptied first, so a repeated load does not double the items.
    scrap.elements.clear();
    for (const auto &[id, wastecodeId] : ids) {
        auto entry = std::make_shared<TNewKeoElement>();
        entry->Id = id;
        KeoDBInstance()->LoadKeoElement(*entry);
        entry->fpom = ScrapLink(scrap.Id);
        // Each item shows its own card's code.
        entry->WasteCode = CachedWasteCode(wastecodeId);
        // The item's BDO entry is filled by a load of its own, and only when it has a stored id.
        if (entry->bdo_keo_element && entry->bdo_keo_element->Id > 0)
            BdoKeoBFInstance()->LoadBdoKeoElement(*entry->bdo_keo_element);
        scrap.elements.push_back(entry);
    }
}

void TScrapDB::StoreScrap(const TScrapPtr &scrap)
{
    // Tested before the first statement, so a refusal leaves both the document and the database
    // untouched.
    if (!scrap->contrahent)
        throw EAppError(QStringLiteral("Należy wybrać kontrahenta"));
    TFbQuery &q = *UpdateQuery();
    if (scrap->Id == 0) {
        const TWorkingContext &context = WorkingContext();
        // A department or period already set by the caller is kept; the current one only fills a
        // gap. This matters for new documents alone, as updates do not write these columns.
        if (!scrap->department)
            scrap->department = context.CurrentDepartment;
        if (!scrap->period)
            scrap->period = context.CurrentPeriod;
        InsertLiveRow(ScrapTable(), q, scrap);
    } else {
        UpdateBean(ScrapTable(), q, *scrap);
    }
    // Runs after the row is stored, since a new document has no id to link to before that.
    for (const TNewKeoElementPtr &entry : scrap->elements) {
        // An item removed before it was ever stored needs nothing.
        if (entry->Deleted && entry->Id <= 0)
            continue;
        entry->fpom = ScrapLink(scrap->Id);
        KeoDBInstance()->StoreKeoElement(entry);
    }
}

TScrapList TScrapBF::ListScraps()
{
    const TWorkingContext &context = WorkingContext();
    // Without a current department or period the list is empty and no query runs; the test also
    // guards the dereferences below.
    if (!context.CurrentDepartment || !context.CurrentPeriod)
        return {};
    return m_db.ListScraps(*context.CurrentDepartment, *context.CurrentPeriod);
}

void TScrapBF::StoreScrap(const TScrapPtr &scrap)
{
    // An exception thrown inside, such as the one for a missing contractor, passes through Write
    // and so counts as a failed write.
    Write([&] { m_db.StoreScrap(scrap); });
}

TScrapBF *ScrapBFInstance()
{
    return ServiceInstance<TScrapBF>();
}
