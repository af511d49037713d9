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
#include "ServicesDao.h"

namespace {

// The ids of an entry row's references, resolved once its query is given back.
struct TCollectedIds
{
    int zseie = 0, partNr = 0, decree = 0, plant = 0, method = 0, scheme = 0, commune = 0, link = 0;
};

struct TManagedIds
{
    int zseie = 0, partNr = 0, wastecode = 0, link = 0;
};

TCollectedIds ReadCollectedRow(const TFbQuery &q, TNewKezZseieElement &e)
{
    e.Id = q.FieldByName("id").AsInteger();
    e.date = q.FieldByName("date").AsDateTime();
    e.mass = q.FieldByName("mass").AsDouble();
    e.type = q.FieldByName("type").AsInteger();
    e.zseie_type = q.FieldByName("zseie_type").AsInteger();
    e.zseie_origin = q.FieldByName("zseie_origin").AsInteger();
    e.method_type = q.FieldByName("method_type").AsInteger();
    e.entry_status = q.FieldByName("entry_status").AsInteger();
    e.bdo_synchronized = q.FieldByName("bdo_synchronized").AsBoolean();
    e.comment = q.FieldByName("comment").AsString();
    e.plant_name = q.FieldByName("plant_name").AsString();
    e.CreatedAt = q.FieldByName("created_at").AsDateTime();
    e.ModifiedAt = q.FieldByName("modified_at").AsDateTime();
    TCollectedIds ids;
    ids.zseie = q.FieldByName("zseie_id").AsInteger();
    ids.partNr = q.FieldByName("part_nr_id").AsInteger();
    ids.decree = q.FieldByName("decree_id").AsInteger();
    ids.plant = q.FieldByName("plant_id").AsInteger();
    ids.method = q.FieldByName("recycling_method_id").AsInteger();
    ids.scheme = q.FieldByName("scheme_id").AsInteger();
    ids.commune = q.FieldByName("commune_id").AsInteger();
    ids.link = q.FieldByName("bdo_kez_zseie_element_id").AsInteger();
    return ids;
}

TManagedIds ReadManagedRow(const TFbQuery &q, TNewKezManagedElement &e)
{
    e.Id = q.FieldByName("id").AsInteger();
    e.date = q.FieldByName("date").AsDate();
    e.type = q.FieldByName("type").AsInteger();
    e.produced_mass = q.FieldByName("produced_mass").AsDouble();
    e.given_mass = q.FieldByName("given_mass").AsDouble();
    e.parts_mass = q.FieldByName("parts_mass").AsDouble();
    e.entry_status = q.FieldByName("entry_status").AsInteger();
    e.bdo_synchronized = q.FieldByName("bdo_synchronized").AsBoolean();
    e.comment = q.FieldByName("comment").AsString();
    e.Removed = q.FieldByName("deleted").AsBoolean();
    e.CreatedAt = q.FieldByName("created_at").AsDateTime();
    e.ModifiedAt = q.FieldByName("modified_at").AsDateTime();
    TManagedIds ids;
    ids.zseie = q.FieldByName("zseie_id").AsInteger();
    ids.partNr = q.FieldByName("part_nr_id").AsInteger();
    ids.wastecode = q.FieldByName("wastecode_id").AsInteger();
    ids.link = q.FieldByName("bdo_kez_managed_element_id").AsInteger();
    return ids;
}

// A bean found in a cache, else one carrying the id; nil for no id.
template <typename T> std::shared_ptr<T> OrPlaceholder(std::shared_ptr<T> found, int id)
{
    return found || id <= 0 ? found : CachedOrPlaceholder(std::vector<std::shared_ptr<T>>(), id);
}

// How a row's references become beans: a full load may reload a cached list
// once on a miss; a list takes what the caches hold, else a bean carrying the id.
void ResolveCollected(TKezDB &db, const TCollectedIds &ids, TNewKezZseieElement &e, bool load)
{
    e.zseie = CachedOrPlaceholder(CachedZseieList(), ids.zseie);
    e.part_nr = load ? db.FindPartNr(ids.partNr) : CachedOrPlaceholder(CachedList<TPartNr>(clkPartNrs), ids.partNr);
    e.decree = load ? db.FindDecree(ids.decree) : CachedOrPlaceholder(CachedList<TDecree>(clkDecrees), ids.decree);
    e.plant = CachedOrPlaceholder(CachedList<TPlant>(clkPlants), ids.plant);
    e.recycling_method = OrPlaceholder(CachedRecyclingMethod(ids.method), ids.method);
    e.scheme = CachedOrPlaceholder(CachedList<TProcessingScheme>(clkProcessingSchemes), ids.scheme);
    e.commune =
        OrPlaceholder(ids.commune > 0 ? ConnectedDao().LookupCommuneOfCommuneInfos(ids.commune) : nullptr, ids.commune);
    e.bdo_kez_zseie_element = OrPlaceholder<TBdoKezZseieElement>(nullptr, ids.link);
}

void ResolveManaged(TKezDB &db, const TManagedIds &ids, TNewKezManagedElement &e, bool load)
{
    e.zseie = CachedOrPlaceholder(CachedZseieList(), ids.zseie);
    e.part_nr = load ? db.FindPartNr(ids.partNr) : CachedOrPlaceholder(CachedList<TPartNr>(clkPartNrs), ids.partNr);
    e.wastecode = OrPlaceholder(CachedWasteCode(ids.wastecode), ids.wastecode);
    e.bdo_kez_managed_element = OrPlaceholder<TBdoKezManagedElement>(nullptr, ids.link);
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
    return kind >= 1 && kind <= 5 ? name + QString::fromUtf8(kinds[kind - 1]) : name;
}

// The ids of the live entries of the current department's live cards that a
// statement selects (its only column), in its order.
std::vector<int> EntryIds(const QString &sql, const QString &bdoId)
{
    std::vector<int> ids;
    TPooledQuery q;
    q->SetSQL(sql);
    q->ParamByName("department_id").SetInteger(IdOf(WorkingContext().CurrentDepartment));
    q->ParamByName("bdo_id").SetString(bdoId);
    q->Open();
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

std::vector<int> EntryIdsOfBdoEntry(const char *entries, const char *mirror, const char *link, const QString &bdoId)
{
    return EntryIds(QStringLiteral("SELECT e.\"id\" FROM \"%1\" e JOIN \"kezseie\" k ON k.\"id\"=e.\"kezseie_id\" "
                                   "JOIN \"%2\" b ON b.\"id\"=e.\"%3\" WHERE k.\"department_id\"=:department_id AND "
                                   "k.\"deleted\"=0 AND e.\"deleted\"=0 AND e.\"%3\">0 AND b.\"bdo_id\"=:bdo_id "
                                   "ORDER BY e.\"id\"")
                        .arg(QLatin1String(entries), QLatin1String(mirror), QLatin1String(link)),
                    bdoId);
}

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
    if (!list.empty())
        ReloadCachedList(clkKezseieCards);
    for (const auto &entry : list)
        db.LoadCollectedEntry(*entry);
    return list;
}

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
    OnWriteRollback([weak = std::weak_ptr<Bean>(bean), member, old = (*bean).*member] {
        if (const auto held = weak.lock())
            (*held).*member = old;
    });
}

} // namespace

// ================================================================ writes

void TKezDB::StoreKezseie(const TKezseiePtr &card)
{
    TFbQuery &q = *UpdateQuery();
    if (card->Id <= 0) {
        AssertAssigned(card->wastecode);
        AssertAssigned(card->department);
        AssertAssigned(card->period);
        AssignNewId(card);
        q.SetSQL(QStringLiteral(
            "INSERT INTO \"kezseie\" (\"id\", \"wastecode_id\", \"number\", \"department_id\", \"period_id\", "
            "\"produce\", \"collect\", \"recycle\", \"dispose\", \"bdo_id\", \"bdo_kez_id\", \"bdo_synchronized\", "
            "\"deleted\") VALUES (:id, :wastecode_id, :number, :department_id, :period_id, :produce, :collect, "
            ":recycle, :dispose, :bdo_id, :bdo_kez_id, :bdo_synchronized, 0)"));
        BindValue(q.ParamByName("wastecode_id"), card->wastecode);
        BindValue(q.ParamByName("department_id"), card->department);
        BindValue(q.ParamByName("period_id"), card->period);
    } else {
        q.SetSQL(
            QStringLiteral("UPDATE \"kezseie\" SET \"number\"=:number, \"produce\"=:produce, \"collect\"=:collect, "
                           "\"recycle\"=:recycle, \"dispose\"=:dispose, \"bdo_synchronized\"=:bdo_synchronized, "
                           "\"bdo_kez_id\"=:bdo_kez_id, \"bdo_id\"=:bdo_id WHERE \"id\"=:id"));
    }
    q.ParamByName("id").SetInteger(card->Id);
    q.ParamByName("number").SetString(card->number);
    q.ParamByName("produce").SetBoolean(card->produce);
    q.ParamByName("collect").SetBoolean(card->collect);
    q.ParamByName("recycle").SetBoolean(card->recycle);
    q.ParamByName("dispose").SetBoolean(card->dispose);
    q.ParamByName("bdo_synchronized").SetBoolean(card->bdo_synchronized);
    BindValue(q.ParamByName("bdo_kez_id"), card->bdo_kez);
    q.ParamByName("bdo_id").SetString(card->bdo_id);
    ExecSQLExpectingRow(q);
}

void TKezDB::StoreCollectedEntry(const TNewKezZseieElementPtr &entry)
{
    if (entry->Id <= 0)
        AssertAssigned(entry->kezseie);
    AssertAssigned(entry->zseie);
    // A part number not stored yet is stored first, also for a stored entry,
    // so the entry never loses its link.
    if (entry->part_nr && entry->part_nr->Id <= 0)
        InsertPartNr(entry->part_nr);
    TFbQuery &q = *UpdateQuery();
    const bool insert = entry->Id <= 0;
    if (insert) {
        AssignNewId(entry);
        q.SetSQL(QStringLiteral(
            "INSERT INTO \"kezseie_collected\" (\"id\", \"kezseie_id\", \"date\", \"type\", \"mass\", \"zseie_id\", "
            "\"comment\", \"bdo_synchronized\", \"entry_status\", \"zseie_origin\", \"zseie_type\", \"method_type\", "
            "\"plant_name\", \"bdo_kez_zseie_element_id\", \"commune_id\", \"recycling_method_id\", \"plant_id\", "
            "\"decree_id\", \"part_nr_id\", \"scheme_id\", \"deleted\") VALUES (:id, :kezseie_id, :date, :type, :mass, "
            ":zseie_id, :comment, :bdo_synchronized, :entry_status, :zseie_origin, :zseie_type, :method_type, "
            ":plant_name, :bdo_kez_zseie_element_id, :commune_id, :recycling_method_id, :plant_id, :decree_id, "
            ":part_nr_id, :scheme_id, 0)"));
        BindValue(q.ParamByName("kezseie_id"), entry->kezseie);
        q.ParamByName("type").SetInteger(entry->type);
    } else {
        q.SetSQL(QStringLiteral(
            "UPDATE \"kezseie_collected\" SET \"date\"=:date, \"mass\"=:mass, \"zseie_id\"=:zseie_id, "
            "\"comment\"=:comment, \"commune_id\"=:commune_id, \"entry_status\"=:entry_status, "
            "\"zseie_origin\"=:zseie_origin, \"zseie_type\"=:zseie_type, \"method_type\"=:method_type, "
            "\"recycling_method_id\"=:recycling_method_id, \"plant_id\"=:plant_id, \"decree_id\"=:decree_id, "
            "\"part_nr_id\"=:part_nr_id, \"scheme_id\"=:scheme_id, \"plant_name\"=:plant_name, "
            "\"bdo_synchronized\"=:bdo_synchronized, \"bdo_kez_zseie_element_id\"=:bdo_kez_zseie_element_id, "
            "\"modified_at\"=current_timestamp WHERE \"id\"=:id"));
    }
    q.ParamByName("id").SetInteger(entry->Id);
    BindValue(q.ParamByName("date"), entry->date);
    q.ParamByName("mass").SetDouble(entry->mass);
    BindValue(q.ParamByName("zseie_id"), entry->zseie);
    q.ParamByName("comment").SetString(entry->comment);
    q.ParamByName("bdo_synchronized").SetBoolean(entry->bdo_synchronized);
    q.ParamByName("entry_status").SetInteger(entry->entry_status);
    q.ParamByName("zseie_origin").SetInteger(entry->zseie_origin);
    q.ParamByName("zseie_type").SetInteger(entry->zseie_type);
    q.ParamByName("method_type").SetInteger(entry->method_type);
    q.ParamByName("plant_name").SetString(entry->plant_name);
    BindValue(q.ParamByName("bdo_kez_zseie_element_id"), entry->bdo_kez_zseie_element);
    BindValue(q.ParamByName("commune_id"), entry->commune);
    BindValue(q.ParamByName("recycling_method_id"), entry->recycling_method);
    BindValue(q.ParamByName("plant_id"), entry->plant);
    BindValue(q.ParamByName("decree_id"), entry->decree);
    BindValue(q.ParamByName("part_nr_id"), entry->part_nr);
    BindValue(q.ParamByName("scheme_id"), entry->scheme);
    if (insert)
        q.ExecSQL();
    else
        ExecSQLExpectingRow(q);
    UndoOnRollback(entry, insert ? &TBean::CreatedAt : &TBean::ModifiedAt);
    (insert ? entry->CreatedAt : entry->ModifiedAt) = QDateTime::currentDateTime();
    for (const auto &produced : entry->produced_entries) {
        produced->part_nr = entry->part_nr;
        StoreManagedEntry(produced);
    }
    UndoOnRollback(entry, &TBean::Modified);
    entry->Modified = false;
}

void TKezDB::StoreManagedEntry(const TNewKezManagedElementPtr &entry)
{
    if (entry->Id <= 0)
        AssertAssigned(entry->kezseie);
    AssertAssigned(entry->zseie);
    if (entry->part_nr && entry->part_nr->Id <= 0)
        InsertPartNr(entry->part_nr);
    TFbQuery &q = *UpdateQuery();
    const bool insert = entry->Id <= 0;
    if (insert) {
        AssignNewId(entry);
        q.SetSQL(QStringLiteral(
            "INSERT INTO \"kezseie_managed\" (\"id\", \"kezseie_id\", \"date\", \"type\", \"produced_mass\", "
            "\"given_mass\", \"zseie_id\", \"comment\", \"bdo_synchronized\", \"entry_status\", "
            "\"bdo_kez_managed_element_id\", \"wastecode_id\", \"part_nr_id\", \"deleted\") VALUES (:id, "
            ":kezseie_id, :date, :type, :produced_mass, :given_mass, :zseie_id, :comment, :bdo_synchronized, "
            ":entry_status, :bdo_kez_managed_element_id, :wastecode_id, :part_nr_id, 0)"));
        BindValue(q.ParamByName("kezseie_id"), entry->kezseie);
        q.ParamByName("type").SetInteger(entry->type);
    } else {
        q.SetSQL(QStringLiteral(
            "UPDATE \"kezseie_managed\" SET \"date\"=:date, \"produced_mass\"=:produced_mass, "
            "\"given_mass\"=:given_mass, \"zseie_id\"=:zseie_id, \"entry_status\"=:entry_status, "
            "\"part_nr_id\"=:part_nr_id, \"comment\"=:comment, \"wastecode_id\"=:wastecode_id, "
            "\"bdo_synchronized\"=:bdo_synchronized, \"bdo_kez_managed_element_id\"=:bdo_kez_managed_element_id, "
            "\"modified_at\"=current_timestamp WHERE \"id\"=:id"));
    }
    q.ParamByName("id").SetInteger(entry->Id);
    BindValue(q.ParamByName("date"), entry->date);
    q.ParamByName("produced_mass").SetDouble(entry->produced_mass);
    q.ParamByName("given_mass").SetDouble(entry->given_mass);
    BindValue(q.ParamByName("zseie_id"), entry->zseie);
    q.ParamByName("comment").SetString(entry->comment);
    q.ParamByName("bdo_synchronized").SetBoolean(entry->bdo_synchronized);
    q.ParamByName("entry_status").SetInteger(entry->entry_status);
    BindValue(q.ParamByName("bdo_kez_managed_element_id"), entry->bdo_kez_managed_element);
    BindValue(q.ParamByName("wastecode_id"), entry->wastecode);
    BindValue(q.ParamByName("part_nr_id"), entry->part_nr);
    if (insert)
        q.ExecSQL();
    else
        ExecSQLExpectingRow(q);
    UndoOnRollback(entry, insert ? &TBean::CreatedAt : &TBean::ModifiedAt);
    (insert ? entry->CreatedAt : entry->ModifiedAt) = QDateTime::currentDateTime();
    UndoOnRollback(entry, &TBean::Modified);
    entry->Modified = false;
}

void TKezDB::DeleteCollectedEntry(const TNewKezZseieElement &entry)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("UPDATE \"kezseie_collected\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
    q.ParamByName("id").SetInteger(entry.Id);
    ExecSQLExpectingRow(q);
}

void TKezDB::DeleteManagedEntry(const TNewKezManagedElement &entry)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("UPDATE \"kezseie_managed\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
    q.ParamByName("id").SetInteger(entry.Id);
    ExecSQLExpectingRow(q);
}

void TKezDB::InsertPartNr(const TPartNrPtr &partNr)
{
    InsertBean(PartNrTable(), *UpdateQuery(), partNr);
    AppendBean(CachedList<TPartNr>(clkPartNrs), partNr);
    OnWriteRollback([partNr] { std::erase(CachedList<TPartNr>(clkPartNrs), partNr); });
}

// ================================================================ reads

TPartNrPtr TKezDB::FindPartNr(int id)
{
    if (id <= 0)
        return nullptr;
    if (auto partNr = LookupCachedBean<TPartNr>(clkPartNrs, id))
        return partNr;
    return CachedOrPlaceholder(TPartNrList(), id);
}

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
    TCollectedIds ids;
    std::vector<int> produced;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"kezseie_collected\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(entry.Id);
        q->Open();
        if (q->Eof())
            ThrowMissingEntry();
        ids = ReadCollectedRow(*q, entry);
        entry.kezseie = CachedCard(q->FieldByName("kezseie_id").AsInteger());
        q->Close();
        if (ids.partNr > 0) {
            q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"kezseie_managed\" WHERE \"part_nr_id\"=:part_nr_id AND "
                                     "\"type\"=5 AND \"id\"<>:id AND \"deleted\"=0 ORDER BY \"id\""));
            q->ParamByName("part_nr_id").SetInteger(ids.partNr);
            q->ParamByName("id").SetInteger(entry.Id);
            q->Open();
            for (; !q->Eof(); q->Next())
                produced.push_back(q->Fields(0).AsInteger());
        }
    }
    ResolveCollected(*this, ids, entry, true);
    // The waste made from its part number, each loaded in full.
    entry.produced_entries = BeansWithIds<TNewKezManagedElement>(produced);
    for (const auto &waste : entry.produced_entries)
        LoadManagedEntry(*waste);
    entry.Loaded = true;
}

void TKezDB::LoadManagedEntry(TNewKezManagedElement &entry)
{
    TManagedIds ids;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"kezseie_managed\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(entry.Id);
        q->Open();
        if (q->Eof())
            ThrowMissingEntry();
        ids = ReadManagedRow(*q, entry);
        entry.kezseie = CachedCard(q->FieldByName("kezseie_id").AsInteger());
    }
    ResolveManaged(*this, ids, entry, true);
    entry.Loaded = true;
}

TNewKezZseieElementList TKezDB::ListCollectedEntries(const TKezseiePtr &card)
{
    std::vector<TCollectedIds> ids;
    TNewKezZseieElementList list;
    {
        TPooledQuery q;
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
            ids.push_back(ReadCollectedRow(*q, *entry));
            entry->kezseie = card;
            entry->part = q->FieldByName("part").AsString();
            entry->bdo_id_ke = q->FieldByName("bdo_id_ke").AsString();
            if (q->FieldByName("bke_id").AsInteger() > 0)
                entry->bdo_card_number = q->FieldByName("bke_card_number").AsString();
            if (ids.back().commune > 0)
                entry->commune_text =
                    CommuneText(q->FieldByName("commune_name").AsString(), q->FieldByName("commune_kind").AsInteger());
            list.push_back(std::move(entry));
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        ResolveCollected(*this, ids[i], *list[i], false);
    return list;
}

TNewKezManagedElementList TKezDB::ListManagedEntries(const TKezseiePtr &card)
{
    std::vector<TManagedIds> ids;
    TNewKezManagedElementList list;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral(
            "SELECT km.*, bkm.\"bdo_id\" AS bdo_id_ke, bkpo.\"number\" AS bdo_kpo_number FROM \"kezseie_managed\" km "
            "LEFT JOIN \"bdo_kez_managed_element\" bkm ON bkm.\"id\"=km.\"bdo_kez_managed_element_id\" LEFT JOIN "
            "\"bdo_kpo\" bkpo ON bkpo.\"id\"=bkm.\"bdo_kpo_id\" WHERE km.\"kezseie_id\"=:kezseie_id AND "
            "km.\"deleted\"=0 ORDER BY km.\"date\", km.\"id\""));
        q->ParamByName("kezseie_id").SetInteger(IdOf(card));
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto entry = std::make_shared<TNewKezManagedElement>();
            ids.push_back(ReadManagedRow(*q, *entry));
            entry->kezseie = card;
            entry->bdo_id_ke = q->FieldByName("bdo_id_ke").AsString();
            entry->bdo_kpo_number = q->FieldByName("bdo_kpo_number").AsString();
            list.push_back(std::move(entry));
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        ResolveManaged(*this, ids[i], *list[i], false);
    return list;
}

// ================================================================ finds

TNewKezZseieElementList TKezDB::FindTransferredCollectedEntriesOfKpok(const QString &bdoCardId)
{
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
    return LoadedManaged(*this, EntryIdsOfCard("kezseie_managed", "bdo_kez_managed_element",
                                               "bdo_kez_managed_element_id", "kpo_id", 1, bdoCardId));
}

TNewKezZseieElementList TKezDB::FindCollectedEntriesByBdoId(const QString &bdoEntryId)
{
    return BeansWithIds<TNewKezZseieElement>(
        EntryIdsOfBdoEntry("kezseie_collected", "bdo_kez_zseie_element", "bdo_kez_zseie_element_id", bdoEntryId));
}

TNewKezManagedElementList TKezDB::FindManagedEntriesByBdoId(const QString &bdoEntryId)
{
    return BeansWithIds<TNewKezManagedElement>(
        EntryIdsOfBdoEntry("kezseie_managed", "bdo_kez_managed_element", "bdo_kez_managed_element_id", bdoEntryId));
}

TKezseieStockList TKezDB::ListProducedStock(const TDepartment &department, const TPeriod &period, const QDate &dateTo,
                                            const TWasteCode &wastecode)
{
    struct TRow
    {
        QString number;
        int zseie;
        double mass;
    };
    std::vector<TRow> rows;
    {
        TPooledQuery q;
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
    const TWasteCodePtr code = OrPlaceholder(CachedWasteCode(wastecode.Id), wastecode.Id);
    TKezseieStockList list;
    for (const TRow &row : rows) {
        auto line = std::make_shared<TKezseieStock>();
        line->Id = int(list.size()) + 1;
        line->card_number = row.number;
        line->zseie = CachedOrPlaceholder(CachedZseieList(), row.zseie);
        line->wastecode = code;
        line->mass = row.mass;
        list.push_back(std::move(line));
    }
    return list;
}
