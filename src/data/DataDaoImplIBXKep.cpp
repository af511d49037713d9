/*
 * Stores and reads vehicle cards, their collected and managed entries, and the vehicles
 * themselves. Three table mappings drive most of the SQL, and the save methods nest: a collected
 * entry saves its vehicles, and a stored vehicle saves its managed entries, all inside one running
 * write. Loads nest the same way, reading rows into locals first and then merging them into beans
 * that are already held, so that shared objects stay shared. Deleting sets a flag on the row, and
 * the list queries filter on that flag.
 */
#include "BeanTable.h"
#include "BeanTables.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "DataDao.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "MappedTables.h"
#include "SlowdownProbe.h"
#include "WarehouseElementLines.h"

#include <algorithm>

// ================================================================ vehicle cards and vehicles

namespace {

// Maps the card's columns. Department, waste code and period are marked insert-only, so they are
// fixed when the card is created. The table object is a function-local static: it is built on the
// first call and shared by later ones.
const TBeanTable<TKep> &KepTable()
{
    using T = TBeanTable<TKep>;
    static const T table("kep", {
                                    T::Key<&TKep::Id>("id"),
                                    T::Column<&TKep::number>("number"),
                                    T::Column<&TKep::department>("department_id", bcfInsertOnly),
                                    T::Column<&TKep::wastecode>("wastecode_id", bcfInsertOnly),
                                    T::Column<&TKep::period>("period_id", bcfInsertOnly),
                                    T::Column<&TKep::produce>("produce"),
                                    T::Column<&TKep::collect>("collect"),
                                    T::Column<&TKep::recycle>("recycle"),
                                    T::Column<&TKep::dispose>("dispose"),
                                    T::Column<&TKep::plant>("plant_id"),
                                    T::Column<&TKep::recycling_method>("recycling_method_id"),
                                });
    return table;
}

// Maps a collected entry. It serves the reads and the insert, while SaveKepCollected writes its
// own update text. A column added here therefore has to be added there too if a later save should
// store it.
const TBeanTable<TKepCollected> &KepCollectedTable()
{
    using T = TBeanTable<TKepCollected>;
    static const T table("kep_collected", {
                                              T::Key<&TKepCollected::Id>("id"),
                                              T::Column<&TKepCollected::date>("date"),
                                              T::Column<&TKepCollected::kpo_number>("kpo_number"),
                                              T::Column<&TKepCollected::car_count>("car_count"),
                                              T::Column<&TKepCollected::mass>("mass"),
                                              T::Column<&TKepCollected::kep>("kep_id"),
                                              T::Column<&TKepCollected::type>("type", bcfInsertOnly),
                                          });
    return table;
}

// Maps a managed entry. Its card, transfer card and type are insert-only, while the vehicle,
// scheme and part may change with later saves. LoadCar uses the same mapping to read a vehicle's
// entries.
const TBeanTable<TKepManaged> &KepManagedTable()
{
    using T = TBeanTable<TKepManaged>;
    static const T table("kep_managed",
                         {
                             T::Key<&TKepManaged::Id>("id"),
                             T::Column<&TKepManaged::date>("date"),
                             T::Column<&TKepManaged::managed_mass>("managed_mass"),
                             T::Column<&TKepManaged::produced_mass>("produced_mass"),
                             T::Column<&TKepManaged::parts_mass>("parts_mass"),
                             T::Column<&TKepManaged::wastecode>("wastecode_id"),
                             T::Column<&TKepManaged::kep>("kep_id", bcfInsertOnly),
                             T::Column<&TKepManaged::kpo>("kpo_id", bcfInsertOnly),
                             T::Column<&TKepManaged::recycling_method>("recycling_method_id"),
                             T::Column<&TKepManaged::type>("type", bcfInsertOnly),
                             T::Column<&TKepManaged::produced_dry_mass>("produced_dry_mass"),
                             T::Column<&TKepManaged::disposal_method>("disposal_method_id"),
                             T::Column<&TKepManaged::mass_percent>("mass_percent"),
                             T::Column<&TKepManaged::dry_mass_percent>("dry_mass_percent"),
                             T::Column<&TKepManaged::scheme>("scheme_id"),
                             T::Column<&TKepManaged::part_id>("part_id"),
                             T::Column<&TKepManaged::processing_type>("processing_type"),
                             T::Column<&TKepManaged::recycling_type>("recycling_type"),
                             T::Column<&TKepManaged::car>("car_id"),
                             T::Column<&TKepManaged::given_mass>("given_mass"),
                             T::Column<&TKepManaged::has_warehouse_document_element>("has_warehouse_document_element"),
                         });
    return table;
}

// The cached bean of a reference read as a placeholder; the placeholder when
// no cache holds it, so that saving again keeps the id.
template <typename T, typename F> std::shared_ptr<T> Cached(const std::shared_ptr<T> &placeholder, F &&lookup)
{
    // No reference gives null, a cached id gives the shared bean, and an unknown id gives the
    // placeholder back. Callers can therefore assign the result directly.
    if (!placeholder)
        return nullptr;
    if (auto found = lookup(placeholder->Id))
        return found;
    return placeholder;
}

// A waste code of the catalogue, else the placeholder read from the row.
TWasteCodePtr CatalogueCode(const TWasteCodePtr &placeholder)
{
    return Cached(placeholder, [](int id) { return CachedWasteCode(id); });
}

// The columns of the vehicle lists.
void CopyCarListFields(TCar &target, const TCar &row)
{
    // Only the listed columns are touched. Persons, parts and the Loaded state of a cached vehicle
    // survive a refresh of the list; department and period are set by the callers.
    target.doc_number = row.doc_number;
    target.date = row.date;
    target.reg_number = row.reg_number;
    target.sign = row.sign;
    target.mark = row.mark;
    target.mark_type = row.mark_type;
    target.model = row.model;
    target.vin_number = row.vin_number;
    target.produced = row.produced;
    target.own_mass = row.own_mass;
    target.mass = row.mass;
    target.complete = row.complete;
    target.dismantled = row.dismantled;
    target.persons_as_contrahent = row.persons_as_contrahent;
}

// Inside the running write, so that a vehicle's or entry's save can take it in.
void FlagDeleteKepRow(TFbQuery &q, const char *table, int id)
{
    // The table's name is the caller's own text, never outside input.
    q.SetSQL(QStringLiteral("UPDATE \"%1\" SET \"deleted\"=-1 WHERE \"id\"=:id").arg(QLatin1String(table)));
    // The flag is stored as -1, and the reads of live rows ask for "deleted"=0, so a flagged row
    // drops out of them while staying in the table.
    q.ParamByName("id").SetInteger(id);
    ExecSQLExpectingRow(q);
}

} // namespace

// Hands the three file-local mappings to callers outside, which cannot reach the functions in the
// unnamed namespace.
TMappedTables KepMappedTables()
{
    return {MappedTable(KepTable()), MappedTable(KepCollectedTable()), MappedTable(KepManagedTable())};
}

// ---------------------------------------------------------------- cards

void TDataDaoImplIBX::SaveKep(const TKepPtr &card)
{
    // An id of 0 or less marks a card not stored yet, which decides between insert and update.
    // Modified is cleared only after the write returns, so an exception leaves the card marked as
    // changed.
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        if (card->Id <= 0)
            InsertBean(KepTable(), q, card);
        else
            UpdateBean(KepTable(), q, *card);
    });
    card->Modified = false;
}

// Lists the live cards of one department and period. Rows are read into new beans, exchanged for
// the cached ones where these exist, and then their values are copied over, so open references to
// a card see the fresh data.
void TDataDaoImplIBX::GetKepCards(const TDepartment &department, const TPeriod &period, TKepList &result)
{
    TKepList rows;
    {
        TPooledQuery q;
        q->SetSQL(KepTable().SelectSql() +
                  QStringLiteral(" where \"department_id\"=:department_id and "
                                 "\"period_id\"=:period_id and \"deleted\"=0 ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->Open();
        KepTable().ReadAll(*q, rows);
    }
    // The loop below pairs list[i] with rows[i], so it depends on the reused list keeping the
    // order and length of the rows.
    TKepList list = ReuseCachedBeans(rows, CachedList<TKep>(clkKepCards));
    const TWorkingContext &context = WorkingContext();
    for (std::size_t i = 0; i < list.size(); ++i) {
        TKep &card = *list[i];
        const TKep &row = *rows[i];
        card.number = row.number;
        // When the ids match, the card shares the department object of the working context;
        // otherwise it gets the placeholder from the row. The period is treated the same way.
        card.department = IdOf(context.CurrentDepartment) == department.Id ? context.CurrentDepartment : row.department;
        card.period = IdOf(context.CurrentPeriod) == period.Id ? context.CurrentPeriod : row.period;
        card.wastecode = CatalogueCode(row.wastecode);
        card.produce = row.produce;
        card.collect = row.collect;
        card.recycle = row.recycle;
        card.dispose = row.dispose;
        card.plant = Cached(row.plant, [this](int id) { return LookupPlant(id); });
        card.recycling_method = row.recycling_method ? CachedRecyclingMethod(row.recycling_method->Id) : nullptr;
    }
    result = std::move(list);
}

// Flags the card's own row. The statement does not touch the card's entries, which carry a flag of
// their own.
void TDataDaoImplIBX::DeleteKep(int cardId)
{
    RunInRunningOrOwnWrite([&] { FlagDeleteKepRow(*m_updateQuery, "kep", cardId); });
}

// Reads the entries shown on a card, ordered by date and then id. Both lists are built in locals
// and moved into the card at the end, so a query that throws leaves the card with its earlier
// lists.
void TDataDaoImplIBX::GetKepCardEntries(const TKepPtr &card)
{
    SLOWDOWN_PROBE("TDataDaoImplIBX::GetKepCardEntries");
    TKepCollectedList collected;
    TKepManagedList managed;
    {
        TPooledQuery q;
        // Only the columns needed for the listing are selected. The card id is not among them, so
        // the card is set by hand after the query; LoadKepCollected reads the whole row.
        q->SetSQL(
            QStringLiteral("SELECT \"id\",\"date\",\"type\", \"mass\", \"car_count\", \"kpo_number\" FROM "
                           "\"kep_collected\" where \"kep_id\"=:kep_id and \"deleted\"=0 order by \"date\",\"id\""));
        q->ParamByName("kep_id").SetInteger(card->Id);
        q->Open();
        KepCollectedTable().ReadAll(*q, collected);
        // The left join keeps entries that have no transfer card. For them the joined columns are
        // null.
        q->SetSQL(QStringLiteral(
            "SELECT km.\"id\", km.\"date\", km.\"type\", km.\"wastecode_id\", km.\"produced_mass\", km.\"parts_mass\", "
            "kpo.\"monthly\", kpo.\"month\", km.\"recycling_type\", km.\"processing_type\", km.\"given_mass\", "
            "kpo.\"number\" AS kpo_number, km.\"kpo_id\" FROM \"kep_managed\" AS km LEFT JOIN \"kpo\" AS kpo ON "
            "kpo.\"id\"=km.\"kpo_id\" WHERE km.\"kep_id\"=:kep_id AND km.\"deleted\"=0 ORDER BY "
            "km.\"date\",km.\"id\""));
        q->ParamByName("kep_id").SetInteger(card->Id);
        q->Open();
        // The rows are read one by one because month, monthly flag and transfer card number come
        // from the joined table and are not in the mapping.
        for (; !q->Eof(); q->Next()) {
            auto entry = std::make_shared<TKepManaged>();
            KepManagedTable().Read(*q, *entry);
            entry->monthly = q->FieldByName("monthly").AsInteger() != 0;
            entry->month = q->FieldByName("month").AsString();
            entry->kpo_number_text = q->FieldByName("kpo_number").AsString();
            managed.push_back(entry);
        }
    }
    for (const auto &entry : collected)
        entry->kep = card;
    for (const auto &entry : managed) {
        entry->kep = card;
        entry->wastecode = CatalogueCode(entry->wastecode);
    }
    card->collected = std::move(collected);
    card->managed = std::move(managed);
}

// Works out the card's four activity flags from the source the mode names, and reads the entries
// on request. With a mode outside 0 to 3 no query runs and the flags stay as they are.
void TDataDaoImplIBX::LoadKepCardContent(const TKepPtr &card, bool withEntries)
{
    SLOWDOWN_PROBE("LoadKepCardContent");
    // The setting's mode whatever the year: a vehicle card keeps its flags by it.
    const int mode = GetKeoActivityMode();
    card->activity_mode = mode;
    if (mode >= 0 && mode <= 3) {
        TPooledQuery q;
        switch (mode) {
        case 0:
        case 1:
            // The permits' sums are those of the register cards.
            q->SetSQL(QLatin1StringView(KeoCardActivitySql(mode)));
            // Modes 0 and 1 share the department and period; mode 1 also narrows by waste code.
            // The extra parameter is bound only then.
            q->ParamByName("department_id").SetInteger(IdOf(card->department));
            q->ParamByName("period_id").SetInteger(IdOf(card->period));
            if (mode == 1)
                q->ParamByName("wastecode_id").SetInteger(IdOf(card->wastecode));
            break;
        // The count is negated to fit the test below 0 used for all the modes. Three live entries
        // of type 4 give -3 and set produce; none gives 0 and clears it.
        case 2:
            // Vehicles are always taken in; production only with a live produced entry.
            q->SetSQL(QStringLiteral("SELECT -1 AS collect, 0 AS recycle, 0 AS dispose, prod.produce FROM (SELECT "
                                     "COUNT(*)*-1 AS produce FROM \"kep_managed\" AS keoel WHERE keoel.\"kep_id\" "
                                     "=:kep_id AND keoel.\"deleted\" = 0 AND keoel.\"type\" = 4) AS prod"));
            q->ParamByName("kep_id").SetInteger(card->Id);
            break;
        default:
            // Mode 3 takes the flags stored in the card's own row, so here the stored values are
            // read back as they were saved.
            q->SetSQL(QStringLiteral("SELECT * FROM \"kep\" WHERE \"id\" =:kep_id"));
            q->ParamByName("kep_id").SetInteger(card->Id);
            break;
        }
        q->Open();
        // Without a row the flags keep their former values. The values are compared as numbers
        // because modes 0 and 1 may yield sums, where -2 means set just as -1 does.
        if (!q->Eof()) {
            // A flag is set by a value below 0 (permit flags and sums of them are -1 or less).
            card->produce = q->FieldByName("produce").AsDouble() < 0;
            card->collect = q->FieldByName("collect").AsDouble() < 0;
            card->recycle = q->FieldByName("recycle").AsDouble() < 0;
            card->dispose = q->FieldByName("dispose").AsDouble() < 0;
        }
    }
    // The entries are read after the scope above has given its query back, since GetKepCardEntries
    // takes one from the pool itself.
    if (withEntries)
        GetKepCardEntries(card);
}

// Finds the old period's live cards whose waste code has no live card in the new period. If the
// old period has codes 10 and 12 and the new one has 12, only the card for 10 is returned. The
// results are new beans with id, number and waste code alone, and that id is the old card's.
void TDataDaoImplIBX::GetKepCardsToCarryOver(const TDepartment &department, const TPeriod &oldPeriod,
                                             const TPeriod &newPeriod, TKepList &result)
{
    result.clear();
    TPooledQuery q;
    q->SetSQL(QStringLiteral(
        "select * from (SELECT \"id\" as id1, \"number\" as num1, \"wastecode_id\" as wsc1 FROM \"kep\" where "
        "\"department_id\"=:department_id and \"period_id\"=:old_id and \"deleted\"=0) left join (SELECT \"id\" as "
        "id2, \"number\" as num2, \"wastecode_id\" as wsc2 FROM \"kep\" where \"department_id\"=:department_id and "
        "\"period_id\"=:new_id and \"deleted\"=0) on WSC1=wsc2 where id2 is null ORDER BY id1"));
    q->ParamByName("department_id").SetInteger(department.Id);
    q->ParamByName("old_id").SetInteger(oldPeriod.Id);
    q->ParamByName("new_id").SetInteger(newPeriod.Id);
    q->Open();
    // Holds the waste code ids in the same order as result, so that codes[i] belongs to result[i]
    // in the loop after the reading.
    std::vector<int> codes;
    for (; !q->Eof(); q->Next()) {
        auto card = std::make_shared<TKep>();
        card->Id = q->FieldByName("id1").AsInteger();
        card->number = q->FieldByName("num1").AsString();
        codes.push_back(q->FieldByName("wsc1").AsInteger());
        result.push_back(card);
    }
    for (std::size_t i = 0; i < result.size(); ++i) {
        // A placeholder is built by hand so that CatalogueCode can fall back to it when the
        // catalogue lacks the code. An id of 0 or less leaves the card without a code.
        auto placeholder = std::make_shared<TWasteCode>();
        placeholder->Id = codes[i];
        result[i]->wastecode = codes[i] > 0 ? CatalogueCode(placeholder) : nullptr;
    }
}

// ---------------------------------------------------------------- collected entries

void TDataDaoImplIBX::SaveKepCollected(const TKepCollectedPtr &entry)
{
    // The entry with its transfer card and vehicles: all of it or nothing.
    RunInRunningOrOwnWrite([&] {
        if (entry->kpo)
            WriteKpo(entry->kpo);
        TFbQuery &q = *m_updateQuery;
        if (entry->Id <= 0) {
            InsertBean(KepCollectedTable(), q, entry);
        } else {
            // The update leaves out the type, which is fixed at insert. The card column is added
            // only when the entry holds a card, so saving an entry without that reference does not
            // wipe the stored one.
            QString sql = QStringLiteral("UPDATE \"kep_collected\" SET \"date\"=:date, \"mass\"=:mass, "
                                         "\"kpo_number\"=:kpo_number, \"car_count\"=:car_count");
            if (entry->kep)
                sql += QStringLiteral(", \"kep_id\"=:kep_id");
            // Checked against the entry's read.
            const TBeanTable<TKepCollected> &table = KepCollectedTable();
            table.ExecChecked(q, table.CheckedUpdate(q, sql + QStringLiteral(" WHERE \"id\"=:id")), entry.get(),
                              [&](TFbQuery &query) { table.Bind(query, *entry); });
        }
        for (const auto &car : entry->cars) {
            if (car->Deleted) {
                // A vehicle never stored has nothing to delete.
                if (car->Id > 0)
                    DeleteCar(*car);
                // Vehicles marked deleted stay in the list while the write runs. They are removed
                // after it has returned, so a failed save still knows which ones to delete when it
                // is tried again.
                continue;
            }
            // The link is set before the vehicle is saved, as its row stores the entry's id. For a
            // new entry that id exists only after the insert above, so the vehicles have to come
            // last.
            car->kep_collected = entry;
            SaveCar(car);
        }
    });
    std::erase_if(entry->cars, [](const TCarPtr &car) { return car->Deleted; });
    entry->Modified = false;
}

// Loads a collected entry and the live vehicles that belong to it. If the row is missing, the
// entry and its vehicle list stay unchanged and Loaded is not set.
void TDataDaoImplIBX::LoadKepCollected(const TKepCollectedPtr &entry)
{
    TKepCollected row;
    std::vector<int> carIds;
    {
        TPooledQuery q;
        q->SetSQL(KepCollectedTable().SelectSql() + QStringLiteral(" where \"id\"=:id"));
        q->ParamByName("id").SetInteger(entry->Id);
        q->Open();
        if (q->Eof())
            return;
        KepCollectedTable().Read(*q, row);
        // Only the ids are gathered here. The vehicles are loaded after the query is given back,
        // because LoadCar takes a pooled query of its own.
        q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"car\" where \"kep_collected_id\" =:kep_collected_id and "
                                 "\"deleted\"=0 ORDER BY \"id\""));
        q->ParamByName("kep_collected_id").SetInteger(entry->Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            carIds.push_back(q->FieldByName("id").AsInteger());
    }
    // A card the entry already holds is kept, so an entry opened from a card goes on pointing at
    // that same object.
    if (!entry->kep)
        entry->kep = Cached(row.kep, [this](int id) { return LookupKep(id); });
    entry->date = row.date;
    entry->type = row.type;
    entry->mass = row.mass;
    entry->car_count = row.car_count;
    entry->kpo_number = row.kpo_number;
    // The stamp comes from the same read as the values above, which lets the checked update in
    // SaveKepCollected compare against what this entry was loaded with.
    entry->RowStamp = row.RowStamp;
    entry->Loaded = true;
    TCarList cars;
    for (int id : carIds) {
        // A cached vehicle is reused so that other holders see the loaded data. Otherwise a bean
        // with just the id is made, which is what LoadCar needs to find the row.
        TCarPtr car = FindCar(id);
        if (!car) {
            car = std::make_shared<TCar>();
            car->Id = id;
        }
        LoadCar(car);
        // Set after LoadCar, which may have put a placeholder for the entry in this field.
        car->kep_collected = entry;
        cars.push_back(car);
    }
    entry->cars = std::move(cars);
}

// Flags the entry's own row; the vehicles linked to it are not flagged by this statement.
void TDataDaoImplIBX::DeleteKepCollected(int entryId)
{
    RunInRunningOrOwnWrite([&] { FlagDeleteKepRow(*m_updateQuery, "kep_collected", entryId); });
}

// ---------------------------------------------------------------- managed entries

void TDataDaoImplIBX::SaveKepManaged(const TKepManagedPtr &entry)
{
    RunInRunningOrOwnWrite([&] {
        // The transfer card is written first because the entry's row stores its id in kpo_id.
        if (entry->kpo)
            WriteKpo(entry->kpo);
        // The flag is a column of the entry, so it must be brought into line with the warehouse
        // line before the row is written.
        FollowWarehouseFlag(entry->has_warehouse_document_element, entry->warehouse_element);
        TFbQuery &q = *m_updateQuery;
        if (entry->Id <= 0)
            InsertBean(KepManagedTable(), q, entry);
        else
            UpdateBean(KepManagedTable(), q, *entry);
        // The warehouse line comes after the entry, since it refers back through kep_managed_id
        // and a new entry has no id until its insert.
        WriteOwnedWarehouseElement(entry, &TKepManaged::warehouse_element, &TWarehouseDocumentElement::kep_managed_id);
    });
    entry->Modified = false;
}

// Reads the row into a local and copies it field by field, which keeps the entry object and the
// vehicle it may already hold. The warehouse line and the transfer card are then loaded on top. A
// missing row leaves the entry untouched.
void TDataDaoImplIBX::LoadKepManaged(const TKepManagedPtr &entry)
{
    TKepManaged row;
    {
        TPooledQuery q;
        q->SetSQL(KepManagedTable().SelectSql() + QStringLiteral(" where \"id\"=:id"));
        q->ParamByName("id").SetInteger(entry->Id);
        q->Open();
        if (q->Eof())
            return;
        KepManagedTable().Read(*q, row);
    }
    TKepManaged &e = *entry;
    e.date = row.date;
    e.type = row.type;
    e.managed_mass = row.managed_mass;
    e.produced_mass = row.produced_mass;
    e.parts_mass = row.parts_mass;
    e.recycling_method = row.recycling_method ? CachedRecyclingMethod(row.recycling_method->Id) : nullptr;
    e.disposal_method = row.disposal_method ? CachedDisposalMethod(row.disposal_method->Id) : nullptr;
    e.wastecode = CatalogueCode(row.wastecode);
    e.produced_dry_mass = row.produced_dry_mass;
    e.mass_percent = row.mass_percent;
    e.dry_mass_percent = row.dry_mass_percent;
    e.kep = Cached(row.kep, [this](int id) { return LookupKep(id); });
    e.processing_type = row.processing_type;
    e.given_mass = row.given_mass;
    e.recycling_type = row.recycling_type;
    e.has_warehouse_document_element = row.has_warehouse_document_element;
    // The stored flag spares a lookup: when it is off, no warehouse query is made and the line is
    // set to null below.
    const int line = e.has_warehouse_document_element ? DataDao()->GetWarehouseElementIdsOfKepManaged(e.Id) : 0;
    if (line > 0) {
        // A new line object is built on each load and filled by its id, so a line the entry held
        // before is replaced together with unsaved edits to it.
        e.warehouse_element = std::make_shared<TWarehouseDocumentElement>();
        e.warehouse_element->Id = line;
        DataDao()->GetWarehouseDocumentElement(*e.warehouse_element);
        e.warehouse_element->kep_managed_id = e.Id;
    } else {
        e.warehouse_element = nullptr;
    }
    e.Loaded = true;
    // A vehicle with the same id is kept, so an entry reached from a vehicle does not swap it for
    // another object. When the row names no vehicle, the one held stays as well.
    if (IdOf(row.car) > 0 && (!e.car || e.car->Id != row.car->Id))
        e.car = Cached(row.car, [this](int id) { return FindCar(id); });
    e.kpo = Cached(row.kpo, [this](int id) { return LookupKpo(id); });
    // Where there is a transfer card, its month and waste code take precedence over the row. The
    // waste code assigned earlier therefore holds only for entries without such a card.
    if (e.kpo) {
        GetKpo(e.kpo);
        if (e.kpo->Id > 0) {
            e.monthly = e.kpo->monthly;
            e.month = e.kpo->month.text();
            e.wastecode = e.kpo->wastecode;
        }
    }
}

// Flags the entry and its warehouse line in one write, so neither can be left live when the other
// is gone.
void TDataDaoImplIBX::DeleteKepManaged(int entryId)
{
    RunInRunningOrOwnWrite([&] {
        FlagDeleteKepRow(*m_updateQuery, "kep_managed", entryId);
        // Its warehouse line goes with it: a live line would still count in the warehouse.
        FlagWarehouseElementsOf(*m_updateQuery, "kep_managed_id", entryId);
    });
}

// ---------------------------------------------------------------- vehicles

void TDataDaoImplIBX::SaveCar(const TCarPtr &car)
{
    // The vehicle with its dismantling entries and persons: all or nothing.
    RunInRunningOrOwnWrite([&] {
        // Noted before WriteCar because a new vehicle gets its id there, and afterwards the id
        // would no longer tell an update from an insert.
        const bool update = car->Id > 0;
        WriteCar(car);
        if (update) {
            // A copy of the list is used, so the entry of type 7 can be added and go through the
            // same loop without ending up among the vehicle's parts.
            TKepManagedList managed = car->parts;
            if (car->kind7_managed)
                managed.push_back(car->kind7_managed);
            for (const auto &entry : managed) {
                // An entry marked deleted is flagged in the table only if it was ever stored.
                // Either way it skips the save below and is removed from the vehicle after the
                // write.
                if (entry->Deleted) {
                    if (entry->Id > 0)
                        DeleteKepManaged(entry->Id);
                    continue;
                }
                entry->car = car;
                SaveKepManaged(entry);
            }
        }
        TCarPersonList persons;
        // The person type separates the two roles in one table: 1 for the authorised person, 0 for
        // owners. LoadCar selects by the same numbers, so they have to be set before storing.
        if (car->authorised_person) {
            car->authorised_person->person_type = 1;
            car->authorised_person->lp = 0;
            persons.push_back(car->authorised_person);
        }
        for (const auto &owner : car->owners) {
            owner->person_type = 0;
            persons.push_back(owner);
        }
        for (const auto &person : persons) {
            // A deleted person without an id has no row to change. One with an id goes on to
            // StoreCarPerson like the others.
            if (person->Deleted && person->Id <= 0)
                continue;
            // Needs the vehicle's row to be written already, since a new vehicle has no id before
            // that.
            person->car_id = car->Id;
            // The flag says which side the load reads.
            if (car->persons_as_contrahent) {
                person->name = QString();
                person->address = QString();
                person->nationality = QString();
            } else {
                person->contrahent = nullptr;
            }
            StoreCarPerson(person);
        }
    });
    // The beans are tidied only after the write has returned. An exception skips this, and the
    // vehicle keeps its deleted parts and persons for another try.
    std::erase_if(car->parts, [](const TKepManagedPtr &entry) { return entry->Deleted; });
    if (car->kind7_managed && car->kind7_managed->Deleted)
        car->kind7_managed = nullptr;
    std::erase_if(car->owners, [](const TCarPersonPtr &person) { return person->Deleted; });
    if (car->authorised_person && car->authorised_person->Deleted)
        car->authorised_person = nullptr;
    car->Modified = false;
}

// Lists the live vehicles of a department and period, leaving out rows with a nonzero car_from or
// parts_only. It follows the pattern of GetKepCards: read the rows, reuse cached beans, copy the
// list columns.
void TDataDaoImplIBX::GetCars(const TDepartment &department, const TPeriod &period, TCarList &result)
{
    TCarList rows;
    {
        TPooledQuery q;
        q->SetSQL(CarTable().SelectSql() +
                  QStringLiteral(" WHERE \"department_id\"=:department_id AND \"period_id\"=:period_id AND "
                                 "\"deleted\"=0 AND \"car_from\"=0 AND \"parts_only\"=0 ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->Open();
        CarTable().ReadAll(*q, rows);
    }
    // Cached vehicles are refreshed in place. Because only the list columns are copied, one that
    // was fully loaded keeps its persons and entries.
    TCarList list = ReuseCachedBeans(rows, CachedList<TCar>(clkCars));
    const TWorkingContext &context = WorkingContext();
    for (std::size_t i = 0; i < list.size(); ++i) {
        CopyCarListFields(*list[i], *rows[i]);
        list[i]->department =
            IdOf(context.CurrentDepartment) == department.Id ? context.CurrentDepartment : rows[i]->department;
        list[i]->period = IdOf(context.CurrentPeriod) == period.Id ? context.CurrentPeriod : rows[i]->period;
    }
    result = std::move(list);
}

// Lists vehicles by where they were taken in: kind 0 through a collected entry, kind 1 through a
// register entry. The result is cleared first, so a higher kind gives an empty list without a
// query.
void TDataDaoImplIBX::GetDismantlingCars(const TDepartment &department, const TPeriod &period, quint8 cardKind,
                                         TCarList &result)
{
    result.clear();
    if (cardKind > 1)
        return;
    TCarList rows;
    {
        TPooledQuery q;
        q->SetSQL(CarTable().SelectSql() +
                  QStringLiteral(" WHERE \"department_id\"=:department_id AND \"period_id\"=:period_id AND "
                                 "\"deleted\"=0 AND \"car_from\"=0 AND \"parts_only\"=0 AND "
                                 "((:kep_dismantling = -1 AND \"kep_collected_id\" IS NOT NULL) OR "
                                 "(:keo_dismantling = -1 AND \"keo_element_id\" IS NOT NULL)) ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        // The two parameters switch the branches of the condition on and off. Kind 0 binds -1 and
        // 0, so only rows with a kep_collected_id pass; kind 1 binds 0 and -1, so only those with
        // a keo_element_id do.
        q->ParamByName("kep_dismantling").SetInteger(cardKind == 0 ? -1 : 0);
        q->ParamByName("keo_dismantling").SetInteger(cardKind == 1 ? -1 : 0);
        q->Open();
        CarTable().ReadAll(*q, rows);
    }
    // Each kind reuses beans from its own cached list, separate from the list that GetCars works
    // with.
    TCarList list = ReuseCachedBeans(rows, CachedList<TCar>(cardKind == 0 ? clkKepCars : clkKeoCars));
    for (std::size_t i = 0; i < list.size(); ++i) {
        CopyCarListFields(*list[i], *rows[i]);
        list[i]->department = rows[i]->department;
        list[i]->period = rows[i]->period;
    }
    result = std::move(list);
}

// Loads a vehicle with its entries and persons. All rows are read into locals first; then the
// vehicle is overwritten and the objects it held are put back wherever their ids still match. The
// entries are loaded last, after the pooled query is given back. A missing row leaves the vehicle
// as it was.
void TDataDaoImplIBX::LoadCar(const TCarPtr &car)
{
    TCar row;
    TKepManagedList managed;
    TCarPersonList owners, authorised;
    {
        TPooledQuery q;
        q->SetSQL(CarTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(car->Id);
        q->Open();
        if (q->Eof())
            return;
        CarTable().Read(*q, row);
        // Types 7 and 4 are the ones a vehicle holds: type 7 goes to kind7_managed and type 4 to
        // parts. The order by id settles which entry of type 7 is taken.
        q->SetSQL(KepManagedTable().SelectSql() +
                  QStringLiteral(" WHERE (\"type\" = 7 OR \"type\" = 4) AND "
                                 "\"car_id\"=:car_id AND \"deleted\"=0 ORDER BY \"id\""));
        q->ParamByName("car_id").SetInteger(car->Id);
        q->Open();
        KepManagedTable().ReadAll(*q, managed);
        q->SetSQL(CarPersonTable().SelectSql() + QStringLiteral(" WHERE \"car_id\"=:car_id AND \"deleted\"=0 AND "
                                                                "\"person_type\" = :person_type ORDER BY \"id\" ASC"));
        q->ParamByName("car_id").SetInteger(car->Id);
        q->ParamByName("person_type").SetInteger(0);
        q->Open();
        CarPersonTable().ReadAll(*q, owners);
        // The same statement is run again, this time with person type 1, to read the authorised
        // person.
        q->ParamByName("car_id").SetInteger(car->Id);
        q->ParamByName("person_type").SetInteger(1);
        q->Open();
        CarPersonTable().ReadAll(*q, authorised);
    }
    TCar &c = *car;
    // The held objects must be copied out here, because the assignment below overwrites these
    // fields. The shared pointers also keep the objects alive until they are matched.
    const TKepCollectedPtr heldCollected = c.kep_collected;
    const TKeoElementPtr heldEntry = c.keo_element;
    const TCarPersonList heldOwners = c.owners;
    const TKepManagedList heldParts = c.parts;
    const TKepManagedPtr heldKind7 = c.kind7_managed;
    const TDepartmentPtr heldDepartment = c.department;
    const TPeriodPtr heldPeriod = c.period;
    // The row's values; the objects the vehicle already holds stay in place.
    {
        const int id = c.Id;
        TCar values = row;
        values.Id = id;
        values.owners.clear();
        c = values;
    }
    // The held entry returns only if the row still names it. After a change in the database the
    // placeholder from the row stands instead.
    if (heldCollected && IdOf(row.kep_collected) == heldCollected->Id)
        c.kep_collected = heldCollected;
    if (heldEntry && IdOf(row.keo_element) == heldEntry->Id)
        c.keo_element = heldEntry;
    c.department = heldDepartment && IdOf(row.department) == heldDepartment->Id ? heldDepartment : row.department;
    c.period = heldPeriod && IdOf(row.period) == heldPeriod->Id ? heldPeriod : row.period;
    c.plant = Cached(row.plant, [this](int id) { return LookupPlant(id); });
    c.recycling_method = row.recycling_method ? CachedRecyclingMethod(row.recycling_method->Id) : nullptr;

    c.kind7_managed = nullptr;
    c.parts.clear();
    for (const auto &entry : managed) {
        TKepManagedPtr target = entry;
        // The first entry of type 7 wins. With ids 4 and 9 both of that type, 4 is taken and 9 is
        // skipped.
        if (entry->type == 7) {
            if (c.kind7_managed)
                continue;
            if (heldKind7 && heldKind7->Id == entry->Id)
                target = heldKind7;
            c.kind7_managed = target;
        } else {
            // A part already held is matched by id and kept as the same object. Its values are
            // still the old ones at this point; LoadKepManaged refreshes them below.
            if (auto held = BeanWithId(heldParts, entry->Id))
                target = held;
            c.parts.push_back(target);
        }
    }
    // Fills one side of a person and clears the other, by the flag just read from the row. It must
    // therefore run after the vehicle's values are assigned.
    const auto fill = [&](const TCarPersonPtr &target, const TCarPerson &source) {
        target->car_id = c.Id;
        target->person_type = source.person_type;
        target->lp = source.lp;
        if (c.persons_as_contrahent) {
            target->contrahent = source.contrahent ? LookupContrahent(source.contrahent->Id) : nullptr;
            // If the contractor cannot be found, the placeholder from the row is kept so that its
            // id is not lost on the next save.
            if (!target->contrahent)
                target->contrahent = source.contrahent;
            target->name = QString();
            target->address = QString();
            target->nationality = QString();
        } else {
            target->contrahent = nullptr;
            target->name = source.name;
            target->address = source.address;
            target->nationality = source.nationality;
        }
    };
    TCarPersonList ownerList;
    for (const auto &stored : owners) {
        TCarPersonPtr target = BeanWithId(heldOwners, stored->Id);
        if (!target) {
            target = std::make_shared<TCarPerson>();
            target->Id = stored->Id;
        }
        fill(target, *stored);
        ownerList.push_back(target);
    }
    // Owners are put in the order of lp, and a stable sort keeps equal ones in id order. Ids 5, 6,
    // 7 with lp 2, 1, 1 come out as 6, 7, 5.
    std::stable_sort(ownerList.begin(), ownerList.end(),
                     [](const TCarPersonPtr &a, const TCarPersonPtr &b) { return a->lp < b->lp; });
    c.owners = std::move(ownerList);
    c.authorised_person = nullptr;
    // Only the first row, the one with the lowest id, is used. A new object is made each time,
    // unlike the owners, whose held objects are reused.
    if (!authorised.empty()) {
        auto person = std::make_shared<TCarPerson>();
        person->Id = authorised.front()->Id;
        fill(person, *authorised.front());
        person->lp = 0;
        c.authorised_person = person;
    }
    c.Loaded = true;
    // The vehicle is set after each entry's load, because that load may fill the field from the
    // cache or with a placeholder instead of this object.
    for (const auto &entry : c.parts) {
        LoadKepManaged(entry);
        entry->car = car;
    }
    if (c.kind7_managed) {
        LoadKepManaged(c.kind7_managed);
        c.kind7_managed->car = car;
    }
}

// Flags the vehicle's row by its id; its entries and persons are not flagged here.
void TDataDaoImplIBX::DeleteCar(const TCar &car)
{
    RunInRunningOrOwnWrite([&] { FlagDeleteKepRow(*m_updateQuery, "car", car.Id); });
}

// Searches the list that GetCars uses. Callers have to handle a vehicle that is not there, as
// LoadKepCollected does by making a new bean.
TCarPtr TDataDaoImplIBX::FindCar(int id)
{
    return LookupCachedBean<TCar>(clkCars, id);
}

// Collects the distinct comments of live vehicles in the current department and period, in sorted
// order.
QStringList TDataDaoImplIBX::GetCarComments()
{
    const TWorkingContext &context = WorkingContext();
    QStringList comments;
    TPooledQuery q;
    q->SetSQL(
        QStringLiteral("SELECT DISTINCT c.\"comment\" FROM \"car\" AS c WHERE c.\"deleted\" = 0 AND "
                       "c.\"department_id\"=:department_id AND c.\"period_id\"=:period_id ORDER BY c.\"comment\""));
    q->ParamByName("department_id").SetInteger(IdOf(context.CurrentDepartment));
    q->ParamByName("period_id").SetInteger(IdOf(context.CurrentPeriod));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const QString comment = q->FieldByName("comment").AsString();
        // Blank comments are dropped by a trimmed test, but the others are added as stored. Texts
        // that differ only in spaces at the ends can therefore both appear.
        if (!comment.trimmed().isEmpty())
            comments << comment;
    }
    return comments;
}
