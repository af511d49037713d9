/*
 * Reads and writes the KEZSEiE card's collected and managed entries, with the part numbers they
 * share. Writes run on the shared update query inside a transaction the caller has opened, and
 * register an undo for the bean fields they change. Reads take a pooled query, copy the rows into
 * beans that carry only the ids of their references, give the query back at the end of its scope
 * and only then resolve those ids, since resolving may need queries of its own. Deleting only
 * flags a row, so the lists and finds select rows with "deleted" 0.
 */
#include "KezDBUnit.h"

#include "AssertUtils.h"
#include "BeanTable.h"
#include "BeanTables.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "MappedServiceTables.h"
#include "ServicesDao.h"

namespace {

// The columns the BDO screens write; the card and the type are fixed at
// the insert, "deleted" takes its default 0 there.
const TBeanTable<TNewKezZseieElement> &CollectedEntryTable()
{
    using T = TBeanTable<TNewKezZseieElement>;
    using E = TNewKezZseieElement;
    // The "part" column, which ListCollectedEntries reads by hand, is left out here, so storing an
    // entry does not write it.
    static const T table("kezseie_collected", {
                                                  T::Key<&E::Id>("id"),
                                                  T::Column<&E::kezseie>("kezseie_id", bcfInsertOnly),
                                                  T::Column<&E::type>("type", bcfInsertOnly),
                                                  T::Column<&E::date>("date"),
                                                  T::Column<&E::mass>("mass"),
                                                  T::Column<&E::zseie>("zseie_id"),
                                                  T::Column<&E::comment>("comment"),
                                                  T::Column<&E::bdo_synchronized>("bdo_synchronized"),
                                                  T::Column<&E::entry_status>("entry_status"),
                                                  T::Column<&E::zseie_origin>("zseie_origin"),
                                                  T::Column<&E::zseie_type>("zseie_type"),
                                                  T::Column<&E::method_type>("method_type"),
                                                  T::Column<&E::plant_name>("plant_name"),
                                                  T::Column<&E::bdo_kez_zseie_element>("bdo_kez_zseie_element_id"),
                                                  T::Column<&E::commune>("commune_id"),
                                                  T::Column<&E::recycling_method>("recycling_method_id"),
                                                  T::Column<&E::plant>("plant_id"),
                                                  T::Column<&E::decree>("decree_id"),
                                                  T::Column<&E::part_nr>("part_nr_id"),
                                                  T::Column<&E::scheme>("scheme_id"),
                                              });
    return table;
}

const TBeanTable<TNewKezManagedElement> &ManagedEntryTable()
{
    using T = TBeanTable<TNewKezManagedElement>;
    using E = TNewKezManagedElement;
    // The columns "parts_mass" and "deleted" are read by hand in the load and the list; being
    // absent here, they are not written when an entry is stored.
    static const T table("kezseie_managed", {
                                                T::Key<&E::Id>("id"),
                                                T::Column<&E::kezseie>("kezseie_id", bcfInsertOnly),
                                                T::Column<&E::type>("type", bcfInsertOnly),
                                                T::Column<&E::date>("date"),
                                                T::Column<&E::produced_mass>("produced_mass"),
                                                T::Column<&E::produced_dry_mass>("produced_dry_mass"),
                                                T::Column<&E::dry_percent>("dry_percent"),
                                                T::Column<&E::percent>("percent"),
                                                T::Column<&E::given_mass>("given_mass"),
                                                T::Column<&E::zseie>("zseie_id"),
                                                T::Column<&E::comment>("comment"),
                                                T::Column<&E::bdo_synchronized>("bdo_synchronized"),
                                                T::Column<&E::entry_status>("entry_status"),
                                                T::Column<&E::bdo_kez_managed_element>("bdo_kez_managed_element_id"),
                                                T::Column<&E::wastecode>("wastecode_id"),
                                                T::Column<&E::part_nr>("part_nr_id"),
                                            });
    return table;
}

// The stamps of a row read, which the database keeps.
template <typename Entry> void ReadStamps(const TFbQuery &q, Entry &entry)
{
    entry.CreatedAt = q.FieldByName("created_at").AsDateTime();
    entry.ModifiedAt = q.FieldByName("modified_at").AsDateTime();
}

// A bean found in a cache, else one carrying the id; nil for no id.
template <typename T> std::shared_ptr<T> OrPlaceholder(std::shared_ptr<T> found, int id)
{
    // The empty list leaves CachedOrPlaceholder nothing to find, so it can only give the bean
    // carrying the id. With nothing found and an id of 0 or below the result stays nil.
    return found || id <= 0 ? found : CachedOrPlaceholder(std::vector<std::shared_ptr<T>>(), id);
}

// The references a row read as beans carrying ids, once its query is given
// back: a full load may reload a cached list once on a miss; a list takes
// what the caches hold, else keeps the bean carrying the id.
void ResolveCollected(TKezDB &db, TNewKezZseieElement &e, bool load)
{
    // Until here each reference is a bean with just its id; every line reads that id and puts the
    // resolved bean in its place.
    e.zseie = CachedOrPlaceholder(CachedZseieList(), IdOf(e.zseie));
    // The flag spares a list of many rows the reload that FindPartNr may start for an id the cache
    // lacks.
    e.part_nr =
        load ? db.FindPartNr(IdOf(e.part_nr)) : CachedOrPlaceholder(CachedList<TPartNr>(clkPartNrs), IdOf(e.part_nr));
    e.decree =
        load ? db.FindDecree(IdOf(e.decree)) : CachedOrPlaceholder(CachedList<TDecree>(clkDecrees), IdOf(e.decree));
    e.plant = CachedOrPlaceholder(CachedList<TPlant>(clkPlants), IdOf(e.plant));
    e.recycling_method = OrPlaceholder(CachedRecyclingMethod(IdOf(e.recycling_method)), IdOf(e.recycling_method));
    e.scheme = CachedOrPlaceholder(CachedList<TProcessingScheme>(clkProcessingSchemes), IdOf(e.scheme));
    // The commune comes from a DAO lookup and not from a cached list, so it is asked only for a
    // real id. When the lookup finds nothing, the id survives in a placeholder and the next store
    // does not lose the link.
    const int commune = IdOf(e.commune);
    e.commune = OrPlaceholder(commune > 0 ? ConnectedDao().LookupCommuneOfCommuneInfos(commune) : nullptr, commune);
}

void ResolveManaged(TKezDB &db, TNewKezManagedElement &e, bool load)
{
    e.zseie = CachedOrPlaceholder(CachedZseieList(), IdOf(e.zseie));
    e.part_nr =
        load ? db.FindPartNr(IdOf(e.part_nr)) : CachedOrPlaceholder(CachedList<TPartNr>(clkPartNrs), IdOf(e.part_nr));
    // As with the other references, an unknown waste code keeps its id in a placeholder, so
    // storing the entry again writes the same link.
    e.wastecode = OrPlaceholder(CachedWasteCode(IdOf(e.wastecode)), IdOf(e.wastecode));
}

[[noreturn]] void ThrowMissingEntry()
{
    throw EAppError(QStringLiteral("Wpis karty KEZSEiE nie istnieje w bazie danych."));
}

// The card of the cached list (kind 34) without reloading it; nil elsewhere.
TKezseiePtr CachedCard(int id)
{
    return BeanWithId(CachedList<TKezseie>(clkKezseieCards), id);
}

// "name (kind)" of a commune of the list.
QString CommuneText(const QString &name, int kind)
{
    static const char *const kinds[] = {" (miejska)", " (wiejska)", " (miejsko-wiejska)", " (miasto)",
                                        " (obszar wiejski)"};
    // Kinds count from 1 and the array from 0, so kind 3 adds " (miejsko-wiejska)". A kind outside
    // 1 to 5 leaves the bare name.
    return kind >= 1 && kind <= 5 ? name + QString::fromUtf8(kinds[kind - 1]) : name;
}

// The ids of the live entries of the current department's live cards that a
// statement selects (its only column), in its order.
std::vector<int> EntryIds(const QString &sql, const QString &bdoId)
{
    std::vector<int> ids;
    TPooledQuery q;
    // The statement must contain both parameters bound below, "department_id" and "bdo_id".
    q->SetSQL(sql);
    q->ParamByName("department_id").SetInteger(IdOf(WorkingContext().CurrentDepartment));
    q->ParamByName("bdo_id").SetString(bdoId);
    q->Open();
    // Only ids are collected while the query is open; callers load the entries after it has been
    // given back.
    for (; !q->Eof(); q->Next())
        ids.push_back(q->Fields(0).AsInteger());
    return ids;
}

// The entries of a BDO transfer card: the table and its BDO mirror, the
// mirror's column of the card and the kind of BDO entry.
std::vector<int> EntryIdsOfCard(const char *entries, const char *mirror, const char *link, const char *cardColumn,
                                int elementType, const QString &bdoCardId)
{
    // The names are this file's own texts, the kind a number of its own.
    return EntryIds(
        QStringLiteral("SELECT e.\"id\" FROM \"%1\" e JOIN \"kezseie\" k ON k.\"id\"=e.\"kezseie_id\" "
                       "JOIN \"%2\" b ON b.\"id\"=e.\"%3\" WHERE k.\"department_id\"=:department_id AND "
                       "k.\"deleted\"=0 AND e.\"deleted\"=0 AND b.\"%4\"=:bdo_id AND "
                       "b.\"element_type\"=%5 ORDER BY e.\"id\"")
            .arg(QLatin1String(entries), QLatin1String(mirror), QLatin1String(link), QLatin1String(cardColumn))
            .arg(elementType),
        bdoCardId);
}

// Matches the BDO id of the mirror row itself, whatever its element type, where EntryIdsOfCard
// matches the transfer card the mirror belongs to. The marker %3 stands in both the join and the
// filter, and one argument fills both. The names put into the text come from the callers'
// literals, while the BDO id is bound as a parameter.
std::vector<int> EntryIdsOfBdoEntry(const char *entries, const char *mirror, const char *link, const QString &bdoId)
{
    return EntryIds(QStringLiteral("SELECT e.\"id\" FROM \"%1\" e JOIN \"kezseie\" k ON k.\"id\"=e.\"kezseie_id\" "
                                   "JOIN \"%2\" b ON b.\"id\"=e.\"%3\" WHERE k.\"department_id\"=:department_id AND "
                                   "k.\"deleted\"=0 AND e.\"deleted\"=0 AND e.\"%3\">0 AND b.\"bdo_id\"=:bdo_id "
                                   "ORDER BY e.\"id\"")
                        .arg(QLatin1String(entries), QLatin1String(mirror), QLatin1String(link)),
                    bdoId);
}

// The beans hold an Id and nothing more, in the order of the ids given.
template <typename Entry> std::vector<std::shared_ptr<Entry>> BeansWithIds(const std::vector<int> &ids)
{
    std::vector<std::shared_ptr<Entry>> list;
    for (int id : ids) {
        auto entry = std::make_shared<Entry>();
        entry->Id = id;
        list.push_back(std::move(entry));
    }
    return list;
}

// Found entries loaded in full, the card cache read again first.
TNewKezZseieElementList LoadedCollected(TKezDB &db, const std::vector<int> &ids)
{
    auto list = BeansWithIds<TNewKezZseieElement>(ids);
    // Loading an entry takes its card from the cache without reloading it, so a card the cache
    // lacks would leave the entry's card nil. With nothing found the reload is spared.
    if (!list.empty())
        ReloadCachedList(clkKezseieCards);
    for (const auto &entry : list)
        db.LoadCollectedEntry(*entry);
    return list;
}

// The counterpart of LoadedCollected for managed entries; it needs the fresh card cache for the
// same reason.
TNewKezManagedElementList LoadedManaged(TKezDB &db, const std::vector<int> &ids)
{
    auto list = BeansWithIds<TNewKezManagedElement>(ids);
    if (!list.empty())
        ReloadCachedList(clkKezseieCards);
    for (const auto &entry : list)
        db.LoadManagedEntry(*entry);
    return list;
}

// The bean's old value comes back when the write is rolled back.
template <typename Bean, typename Owner, typename Value>
void UndoOnRollback(const std::shared_ptr<Bean> &bean, Value Owner::*member)
{
    // The old value is copied at this moment, so the call must come before the member is changed.
    // If Modified is true here and is set to false next, a rollback makes it true again. The weak
    // pointer keeps a waiting undo from prolonging the bean's life; a bean already gone is
    // skipped. Owner is a type of its own because the members passed belong to the base TBean.
    OnWriteRollback([weak = std::weak_ptr<Bean>(bean), member, old = (*bean).*member] {
        if (const auto held = weak.lock())
            (*held).*member = old;
    });
}

// Inserts an entry with an id of 0 or below, else updates it with the stamp
// of the change; the bean's creation or change time is now.
template <typename Entry> void StoreStampedEntry(const TBeanTable<Entry> &table, const std::shared_ptr<Entry> &entry)
{
    TFbQuery &q = *UpdateQuery();
    // Decided once and kept, because the id may no longer tell a new entry from a stored one after
    // the insert.
    const bool insert = entry->Id <= 0;
    if (insert) {
        InsertBean(table, q, entry);
    } else {
        // There is one such text for each Entry type, built from the first table passed. That
        // holds as long as an entry type has a single table, as both do here. The stamp goes in as
        // SQL ahead of the WHERE clause, so it needs no parameter and Bind works as for the plain
        // update.
        static const QString sql =
            QString(table.UpdateSql())
                .replace(QStringLiteral(" WHERE "), QStringLiteral(", \"modified_at\"=current_timestamp WHERE "));
        q.SetSQL(sql);
        table.Bind(q, *entry);
        ExecSQLExpectingRow(q);
    }
    // Registered before the next statement overwrites the time. The bean gets this computer's
    // clock, whereas the changed row gets the database's, so a later load may show a slightly
    // different time.
    UndoOnRollback(entry, insert ? &TBean::CreatedAt : &TBean::ModifiedAt);
    (insert ? entry->CreatedAt : entry->ModifiedAt) = QDateTime::currentDateTime();
}

} // namespace

// Makes the two mappings available outside this unit, since their functions sit in the unnamed
// namespace.
TMappedTables KezMappedTables()
{
    return {MappedTable(CollectedEntryTable()), MappedTable(ManagedEntryTable())};
}

// ================================================================ writes

void TKezDB::StoreKezseie(const TKezseiePtr &card)
{
    TFbQuery &q = *UpdateQuery();
    if (card->Id <= 0) {
        // Checked for the insert alone: the update below does not write these three, so a card
        // made without one could not be completed by storing it again.
        AssertAssigned(card->wastecode);
        AssertAssigned(card->department);
        AssertAssigned(card->period);
        InsertBean(KezseieTable(), q, card);
        return;
    }
    // Waste code, department and period stay as the card was made.
    KezseieHeaderCheck().Update(
        q,
        QStringLiteral(
            "UPDATE \"kezseie\" SET \"number\"=:number, \"produce\"=:produce, \"collect\"=:collect, "
            "\"recycle\"=:recycle, \"dispose\"=:dispose, \"bdo_synchronized\"=:bdo_synchronized, "
            "\"bdo_kez_id\"=:bdo_kez_id, \"bdo_id\"=:bdo_id, \"bdo_create_unanswered\"=:bdo_create_unanswered "
            "WHERE \"id\"=:id"),
        *card, [&](TFbQuery &query) { KezseieTable().Bind(query, *card); });
}

// Stores in the order the links need: the part number first, so that its id exists when the entry
// is bound, then the entry, then the waste made from it. All of it belongs to the caller's
// transaction, so a failure at any step must undo the earlier ones too.
void TKezDB::StoreCollectedEntry(const TNewKezZseieElementPtr &entry)
{
    // The card is written by the insert only. A stored entry may well have none, because a load
    // leaves it nil when the card is not in the cache.
    if (entry->Id <= 0)
        AssertAssigned(entry->kezseie);
    // Needed for updates as well, since ListCollectedEntries passes over rows without an equipment
    // group.
    AssertAssigned(entry->zseie);
    // A part number not stored yet is stored first, also for a stored entry,
    // so the entry never loses its link.
    if (entry->part_nr && entry->part_nr->Id <= 0)
        InsertPartNr(entry->part_nr);
    else if (entry->part_nr && entry->part_nr->Modified) {
        // The batch the editor renamed or dated anew.
        UpdateBean(PartNrTable(), *UpdateQuery(), *entry->part_nr);
        // After a rollback the part number counts as changed again, so the next store repeats its
        // update.
        UndoOnRollback(entry->part_nr, &TBean::Modified);
        entry->part_nr->Modified = false;
    }
    StoreStampedEntry(CollectedEntryTable(), entry);
    for (const auto &produced : entry->produced_entries) {
        // LoadCollectedEntry finds the waste entries through the part number, so each one has to
        // carry that of its equipment entry.
        produced->part_nr = entry->part_nr;
        // Card and type are not filled in here. A new waste entry must bring its card, which is
        // asserted, and type 5, by which the load selects it; neither can be changed by a later
        // update.
        StoreManagedEntry(produced);
    }
    // The flag is cleared once the entry and its waste are written. If a store above throws, the
    // entry still counts as changed.
    UndoOnRollback(entry, &TBean::Modified);
    entry->Modified = false;
}

// Serves managed entries stored on their own as well as the waste entries StoreCollectedEntry
// passes on, so a change here affects both.
void TKezDB::StoreManagedEntry(const TNewKezManagedElementPtr &entry)
{
    if (entry->Id <= 0)
        AssertAssigned(entry->kezseie);
    AssertAssigned(entry->zseie);
    // Only a part number not stored yet is written here. Changes to a stored one are written by
    // StoreCollectedEntry.
    if (entry->part_nr && entry->part_nr->Id <= 0)
        InsertPartNr(entry->part_nr);
    StoreStampedEntry(ManagedEntryTable(), entry);
    UndoOnRollback(entry, &TBean::Modified);
    entry->Modified = false;
}

// The statement flags this one row with -1, which takes it out of the lists and finds. The waste
// entries made from its part number are not touched by it.
void TKezDB::DeleteCollectedEntry(const TNewKezZseieElement &entry)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("UPDATE \"kezseie_collected\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
    q.ParamByName("id").SetInteger(entry.Id);
    ExecSQLExpectingRow(q);
}

// Writes a single column by id, so the caller needs no loaded bean, which StoreCollectedEntry
// would write back with all its columns.
void TKezDB::SetCollectedEntryGroup(int entryId, const TZseiePtr &group)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("UPDATE \"kezseie_collected\" SET \"zseie_id\"=:zseie_id WHERE \"id\"=:id"));
    BindValue(q.ParamByName("zseie_id"), group);
    q.ParamByName("id").SetInteger(entryId);
    ExecSQLExpectingRow(q);
}

// The lists no longer show a flagged entry, but LoadManagedEntry still reads it and reports it as
// Removed.
void TKezDB::DeleteManagedEntry(const TNewKezManagedElement &entry)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("UPDATE \"kezseie_managed\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
    q.ParamByName("id").SetInteger(entry.Id);
    ExecSQLExpectingRow(q);
}

// The new part number also joins the cached list, so later lookups by its id find it there.
void TKezDB::InsertPartNr(const TPartNrPtr &partNr)
{
    InsertBean(PartNrTable(), *UpdateQuery(), partNr);
    AppendBean(CachedList<TPartNr>(clkPartNrs), partNr);
    // The cached list is fetched again when the undo runs and is not captured. Erasing compares
    // pointers, so only this very bean is removed.
    OnWriteRollback([partNr] { std::erase(CachedList<TPartNr>(clkPartNrs), partNr); });
}

// ================================================================ reads

TPartNrPtr TKezDB::FindPartNr(int id)
{
    // An id of 0 or below means no part number and gives nil; a positive id does not.
    if (id <= 0)
        return nullptr;
    if (auto partNr = LookupCachedBean<TPartNr>(clkPartNrs, id))
        return partNr;
    // When the cache lacks the id even after the lookup, a bean carrying it is returned, so
    // storing the entry again keeps the link.
    return CachedOrPlaceholder(TPartNrList(), id);
}

// Works as FindPartNr does, on the cached decrees.
TDecreePtr TKezDB::FindDecree(int id)
{
    if (id <= 0)
        return nullptr;
    if (auto decree = LookupCachedBean<TDecree>(clkDecrees, id))
        return decree;
    return CachedOrPlaceholder(TDecreeList(), id);
}

void TKezDB::LoadCollectedEntry(TNewKezZseieElement &entry)
{
    // Filled while the query is open and used after its scope, because loading each waste entry
    // takes a query of its own.
    std::vector<int> produced;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"kezseie_collected\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(entry.Id);
        q->Open();
        // The row is sought by id alone, so an entry flagged deleted still loads and only a
        // missing row raises the error.
        if (q->Eof())
            ThrowMissingEntry();
        CollectedEntryTable().Read(*q, entry);
        ReadStamps(*q, entry);
        q->Close();
        // At this point the part number is still the bean with just its id from the row, which is
        // all the next query needs. An entry without one has no waste to look for.
        if (entry.part_nr) {
            q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"kezseie_managed\" WHERE \"part_nr_id\"=:part_nr_id AND "
                                     "\"type\"=5 AND \"id\"<>:id AND \"deleted\"=0 ORDER BY \"id\""));
            q->ParamByName("part_nr_id").SetInteger(entry.part_nr->Id);
            q->ParamByName("id").SetInteger(entry.Id);
            q->Open();
            for (; !q->Eof(); q->Next())
                produced.push_back(q->Fields(0).AsInteger());
        }
    }
    // Replaces the bean with just an id by the cached card. A card not in the cache leaves nil
    // here, which is why the finds reload that cache first.
    entry.kezseie = CachedCard(IdOf(entry.kezseie));
    ResolveCollected(*this, entry, true);
    // The waste made from its part number, each loaded in full.
    entry.produced_entries = BeansWithIds<TNewKezManagedElement>(produced);
    // The vector holds pointers, so each waste entry is filled in place, with its references
    // resolved as for a load of its own.
    for (const auto &waste : entry.produced_entries)
        LoadManagedEntry(*waste);
    // Set last, so a load that throws on the way does not mark the entry.
    entry.Loaded = true;
}

// Also called for each waste entry of a collected entry. The inner block ends before the
// references are resolved, so the pooled query is free by then.
void TKezDB::LoadManagedEntry(TNewKezManagedElement &entry)
{
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"kezseie_managed\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(entry.Id);
        q->Open();
        if (q->Eof())
            ThrowMissingEntry();
        ManagedEntryTable().Read(*q, entry);
        ReadStamps(*q, entry);
        // Neither this mass nor the deleted flag belongs to the column table, so Read leaves them
        // out and they are taken from the row here.
        entry.parts_mass = q->FieldByName("parts_mass").AsDouble();
        entry.Removed = q->FieldByName("deleted").AsBoolean();
    }
    entry.kezseie = CachedCard(IdOf(entry.kezseie));
    ResolveManaged(*this, entry, true);
    entry.Loaded = true;
}

// Reads the rows in one pass with the texts shown beside them, then resolves the references in a
// second pass after the query is given back. The entries are not marked as Loaded, and their waste
// entries are not fetched.
TNewKezZseieElementList TKezDB::ListCollectedEntries(const TKezseiePtr &card)
{
    TNewKezZseieElementList list;
    {
        TPooledQuery q;
        // The left joins keep entries without a commune or a BDO mirror row. Ordering by id after
        // the date gives entries of the same day a steady order.
        q->SetSQL(QStringLiteral(
            "SELECT kc.*, ac.\"name\" AS commune_name, ac.\"kind\" AS commune_kind, bke.\"bdo_id\" AS bdo_id_ke, "
            "bke.\"id\" AS bke_id, bke.\"card_number\" AS bke_card_number FROM \"kezseie_collected\" kc LEFT JOIN "
            "\"adm_commune\" ac ON ac.\"id\"=kc.\"commune_id\" LEFT JOIN \"bdo_kez_zseie_element\" bke ON "
            "bke.\"id\"=kc.\"bdo_kez_zseie_element_id\" WHERE kc.\"kezseie_id\"=:kezseie_id AND kc.\"deleted\"=0 AND "
            "kc.\"zseie_id\" IS NOT NULL ORDER BY kc.\"date\", kc.\"id\""));
        q->ParamByName("kezseie_id").SetInteger(IdOf(card));
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto entry = std::make_shared<TNewKezZseieElement>();
            CollectedEntryTable().Read(*q, *entry);
            ReadStamps(*q, *entry);
            // All entries share the card object the caller passed, in place of a separate bean
            // with its id for each row.
            entry->kezseie = card;
            entry->part = q->FieldByName("part").AsString();
            entry->bdo_id_ke = q->FieldByName("bdo_id_ke").AsString();
            // The left join leaves the mirror's columns empty for an entry without one, so the
            // number is taken only when a mirror row was found.
            if (q->FieldByName("bke_id").AsInteger() > 0)
                entry->bdo_card_number = q->FieldByName("bke_card_number").AsString();
            // The commune is still the bean from the row here, so this asks whether the row has a
            // commune id at all. Without the test an entry with none would get a text made from
            // empty columns.
            if (entry->commune)
                entry->commune_text =
                    CommuneText(q->FieldByName("commune_name").AsString(), q->FieldByName("commune_kind").AsInteger());
            list.push_back(std::move(entry));
        }
    }
    // Caches and placeholders serve this pass for the part numbers and decrees, so an unknown id
    // does not start a reload.
    for (const auto &entry : list)
        ResolveCollected(*this, *entry, false);
    return list;
}

// Works in the same two passes as ListCollectedEntries.
TNewKezManagedElementList TKezDB::ListManagedEntries(const TKezseiePtr &card)
{
    TNewKezManagedElementList list;
    {
        TPooledQuery q;
        // The number of the transfer card is two joins away, from the entry to its BDO mirror and
        // on to the card. An entry lacking either link stays in the list with that text empty.
        q->SetSQL(QStringLiteral(
            "SELECT km.*, bkm.\"bdo_id\" AS bdo_id_ke, bkpo.\"number\" AS bdo_kpo_number FROM \"kezseie_managed\" km "
            "LEFT JOIN \"bdo_kez_managed_element\" bkm ON bkm.\"id\"=km.\"bdo_kez_managed_element_id\" LEFT JOIN "
            "\"bdo_kpo\" bkpo ON bkpo.\"id\"=bkm.\"bdo_kpo_id\" WHERE km.\"kezseie_id\"=:kezseie_id AND "
            "km.\"deleted\"=0 ORDER BY km.\"date\", km.\"id\""));
        q->ParamByName("kezseie_id").SetInteger(IdOf(card));
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto entry = std::make_shared<TNewKezManagedElement>();
            ManagedEntryTable().Read(*q, *entry);
            ReadStamps(*q, *entry);
            entry->kezseie = card;
            entry->parts_mass = q->FieldByName("parts_mass").AsDouble();
            entry->Removed = q->FieldByName("deleted").AsBoolean();
            entry->bdo_id_ke = q->FieldByName("bdo_id_ke").AsString();
            entry->bdo_kpo_number = q->FieldByName("bdo_kpo_number").AsString();
            list.push_back(std::move(entry));
        }
    }
    // Runs after the inner block so that no pooled query is held while the caches are asked.
    for (const auto &entry : list)
        ResolveManaged(*this, *entry, false);
    return list;
}

// ================================================================ finds

TNewKezZseieElementList TKezDB::FindTransferredCollectedEntriesOfKpok(const QString &bdoCardId)
{
    // Element type 1 selects the transferred entries and 0 the received ones. The column "kpok_id"
    // or "kpo_id" decides which kind of BDO card the id is compared with.
    return LoadedCollected(*this, EntryIdsOfCard("kezseie_collected", "bdo_kez_zseie_element",
                                                 "bdo_kez_zseie_element_id", "kpok_id", 1, bdoCardId));
}

TNewKezZseieElementList TKezDB::FindReceivedCollectedEntriesOfKpok(const QString &bdoCardId)
{
    return LoadedCollected(*this, EntryIdsOfCard("kezseie_collected", "bdo_kez_zseie_element",
                                                 "bdo_kez_zseie_element_id", "kpok_id", 0, bdoCardId));
}

TNewKezZseieElementList TKezDB::FindTransferredCollectedEntriesOfKpo(const QString &bdoCardId)
{
    return LoadedCollected(*this, EntryIdsOfCard("kezseie_collected", "bdo_kez_zseie_element",
                                                 "bdo_kez_zseie_element_id", "kpo_id", 1, bdoCardId));
}

TNewKezZseieElementList TKezDB::FindReceivedCollectedEntriesOfKpo(const QString &bdoCardId)
{
    return LoadedCollected(*this, EntryIdsOfCard("kezseie_collected", "bdo_kez_zseie_element",
                                                 "bdo_kez_zseie_element_id", "kpo_id", 0, bdoCardId));
}

TNewKezManagedElementList TKezDB::FindTransferredManagedEntriesOfKpo(const QString &bdoCardId)
{
    // Managed entries have a table, a mirror and a link column of their own; the three names must
    // be changed together.
    return LoadedManaged(*this, EntryIdsOfCard("kezseie_managed", "bdo_kez_managed_element",
                                               "bdo_kez_managed_element_id", "kpo_id", 1, bdoCardId));
}

TNewKezZseieElementList TKezDB::FindCollectedEntriesByBdoId(const QString &bdoEntryId)
{
    // Returned without loading: the beans carry only their Id.
    return BeansWithIds<TNewKezZseieElement>(
        EntryIdsOfBdoEntry("kezseie_collected", "bdo_kez_zseie_element", "bdo_kez_zseie_element_id", bdoEntryId));
}

TNewKezManagedElementList TKezDB::FindManagedEntriesByBdoId(const QString &bdoEntryId)
{
    return BeansWithIds<TNewKezManagedElement>(
        EntryIdsOfBdoEntry("kezseie_managed", "bdo_kez_managed_element", "bdo_kez_managed_element_id", bdoEntryId));
}

// Sums the stock of one waste code by BDO card number and equipment group. Entries count with
// produced less given mass up to and including dateTo, and the rows of "bdo_kez_produced_stock"
// are added regardless of that date. Entries with 10 produced and 4 given and a stock row of 2
// come out as 8.
TKezseieStockList TKezDB::ListProducedStock(const TDepartment &department, const TPeriod &period, const QDate &dateTo,
                                            const TWasteCode &wastecode)
{
    // Keeps the group as a plain id until the query is given back and the caches may be asked.
    struct TRow
    {
        QString number;
        int zseie;
        double mass;
    };
    std::vector<TRow> rows;
    {
        TPooledQuery q;
        // COALESCE makes an empty mass 0; otherwise the difference would be null and SUM would
        // pass over the row, losing its other mass. UNION ALL keeps equal rows apart, where a
        // plain UNION would count two entries of 5 in the same group once. Cards without a BDO
        // mirror are kept by the left join and fall together under an empty number.
        q->SetSQL(QStringLiteral(
            "SELECT s.card_number, s.zseie_id, SUM(s.mass) AS mass FROM ("
            "SELECT b.\"number\" AS card_number, m.\"zseie_id\" AS zseie_id, "
            "COALESCE(m.\"produced_mass\", 0) - COALESCE(m.\"given_mass\", 0) AS mass FROM \"kezseie_managed\" m "
            "JOIN \"kezseie\" k ON k.\"id\"=m.\"kezseie_id\" LEFT JOIN \"bdo_kez\" b ON b.\"id\"=k.\"bdo_kez_id\" "
            "WHERE k.\"department_id\"=:department_id AND k.\"period_id\"=:period_id AND k.\"deleted\"=0 AND "
            "m.\"deleted\"=0 AND m.\"wastecode_id\"=:wastecode_id AND m.\"date\"<=:date_to "
            "UNION ALL "
            "SELECT b.\"number\", ps.\"zseie_id\", COALESCE(ps.\"mass\", 0) FROM \"bdo_kez_produced_stock\" ps "
            "JOIN \"kezseie\" k ON k.\"id\"=ps.\"kezseie_id\" LEFT JOIN \"bdo_kez\" b ON b.\"id\"=k.\"bdo_kez_id\" "
            "WHERE ps.\"deleted\"=0 AND ps.\"wastecode_id\"=:wastecode_id AND k.\"department_id\"=:department_id "
            "AND k.\"period_id\"=:period_id AND k.\"deleted\"=0) s GROUP BY s.card_number, s.zseie_id"));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->ParamByName("wastecode_id").SetInteger(wastecode.Id);
        q->ParamByName("date_to").SetDate(dateTo);
        q->Open();
        for (; !q->Eof(); q->Next())
            rows.push_back({q->FieldByName("card_number").AsString(), q->FieldByName("zseie_id").AsInteger(),
                            q->FieldByName("mass").AsDouble()});
    }
    // Resolved once, as the query is limited to this waste code and all lines can share the bean.
    const TWasteCodePtr code = OrPlaceholder(CachedWasteCode(wastecode.Id), wastecode.Id);
    TKezseieStockList list;
    for (const TRow &row : rows) {
        auto line = std::make_shared<TKezseieStock>();
        // A running number from 1 and not a database key. The statement sets no order, so the same
        // line may get another number in the next call.
        line->Id = int(list.size()) + 1;
        line->card_number = row.number;
        line->zseie = CachedOrPlaceholder(CachedZseieList(), row.zseie);
        line->wastecode = code;
        line->mass = row.mass;
        list.push_back(std::move(line));
    }
    return list;
}
