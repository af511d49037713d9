/*
 * Stores and reads a department's yearly cards of waste equipment, with two kinds of entries below
 * each card: equipment entries, which may carry WEEE lines, and waste entries. The list and entry
 * reads gather rows and bare ids under a pooled query, give the query back and only then resolve
 * the ids through caches and lookups. Writes share m_updateQuery inside one write, and saving an
 * equipment entry carries on to its lines, the wastes of its batch, their register entries and the
 * warehouse elements. An existing entry has to be loaded whole before it is saved. Cards and
 * entries are only marked deleted, while WEEE lines are removed.
 */
#include "ZseieDao.h"

#include "AppErrors.h"
#include "BeanTable.h"
#include "BeanTables.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansStatistics.h"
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

#include <QFile>
#include <map>

// Q_INIT_RESOURCE may not stand inside a namespace.
static void InitZseieQueryResources()
{
    // Registers the resource file with Qt by hand, which resources linked in from a static library
    // need; without it the path opened below would not be found.
    Q_INIT_RESOURCE(data_resources);
}

// The statistics query is read from the resources at each call. GetKezseieStats binds kezseie_id,
// date_from and date_to and reads zseie_id and mass1 to mass4, so the resource's text has to keep
// these names.
QString StatKezseieSql()
{
    InitZseieQueryResources();
    QFile file(QStringLiteral(":/rcdata/StatKezseieSQL"));
    if (!file.open(QIODevice::ReadOnly))
        throw EAppError(QStringLiteral("Brak wbudowanego zapytania StatKezseieSQL."));
    return QString::fromUtf8(file.readAll());
}

// An entry's card as its column: the card's id, also when the card it was
// listed in is gone. The reads set the card themselves.
static void ReadValue(const TFbField &, TKezseieRef &) {}
// Writes the card's id through the column descriptions below. Since its counterpart for reading
// does nothing, the full loads take kezseie_id from the row themselves, and the list reads set the
// card they were called with.
static void BindValue(TFbParam &param, const TKezseieRef &card)
{
    BindReferenceId(param, card.Id());
}

namespace {

// The write's other objects: the warehouse elements are the warehouse DAO's.
TDataDao &Dao()
{
    // Tested at each call, so a write without a connection ends in an exception and not in a null
    // dereference.
    if (!DataDao())
        ThrowNotConnected();
    return *DataDao();
}

// A bean found in a cache, else one carrying the id, so a record read and
// stored again keeps its reference; nil for no id.
template <typename T> std::shared_ptr<T> OrPlaceholder(std::shared_ptr<T> found, int id)
{
    // The empty list makes the search miss on purpose, so what comes back carries nothing but the
    // id. A recycling method 17 missing from the cache becomes a bean with Id 17, and the next
    // update writes 17 again where a null pointer would write NULL. For an id of 0 the result
    // stays null.
    return found || id <= 0 ? found : CachedOrPlaceholder(std::vector<std::shared_ptr<T>>(), id);
}

// The year of the working period decides the form of the equipment list.
bool ReportingYearFrom2020()
{
    // Without a working period the answer is the form before 2020. A period starting on 2020-01-01
    // gives true, one starting on 2019-01-01 false.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period && period->date_from.year() >= 2020;
}

// An invalid day is bound as NULL. In a comparison such as date >= NULL no row matches, so in
// GetKezseieBilansData a missing limit gives sums of 0 and not an open range.
void BindDay(TFbParam &param, const QDate &day)
{
    if (day.isValid())
        param.SetDate(day);
    else
        param.SetNull();
}

// Undone when the write is rolled back: the bean's old value of the member.
template <typename Bean, typename Owner, typename Value>
void UndoOnRollback(const std::shared_ptr<Bean> &bean, Value Owner::*member)
{
    // The old value is taken at the moment of the call, so the call has to stand before the change
    // it guards. The weak pointer keeps a waiting rollback from holding the bean alive; a bean
    // gone by then is skipped.
    OnWriteRollback([weak = std::weak_ptr<Bean>(bean), member, old = (*bean).*member] {
        if (const auto held = weak.lock())
            (*held).*member = old;
    });
}

// Raised by the updates of both entry kinds when Loaded is not set, before they have written
// anything.
[[noreturn]] void ThrowNotLoaded()
{
    throw EAppError(QStringLiteral("Wpis nie został wczytany w całości, więc nie może zostać zapisany. "
                                   "Otwórz go ponownie i zapisz jeszcze raz."));
}

// Raised by the full loads when no row has the entry's id. They select by id alone, so an entry
// marked deleted is still found.
[[noreturn]] void ThrowMissingEntry()
{
    throw EAppError(QStringLiteral("Wpis karty KEZSEiE nie istnieje w bazie danych."));
}

// Makes an element that knows only its id. The loads create these first and have them filled by
// GetWarehouseDocumentElement at their end; an id of 0 or below means there is no element.
TWarehouseDocumentElementPtr ElementWithId(int id)
{
    if (id <= 0)
        return nullptr;
    auto element = std::make_shared<TWarehouseDocumentElement>();
    element->Id = id;
    return element;
}

// The live entries of the card with a "type" in the list, as a count below 0.
// The card's live entries: equipment received or moved in is collecting,
// waste produced by processing is producing, processing and recovery are
// recovering, disposal is disposing. (The flags once came from the waste
// entries only, "produce" from a kind they never have.)
constexpr const char *kActivityFromEntriesSql =
    "SELECT -(SELECT COUNT(*) FROM \"kezseie_managed\" WHERE \"kezseie_id\"=:keo_id AND \"deleted\"=0 AND "
    "\"type\"=5) AS produce, "
    "-(SELECT COUNT(*) FROM \"kezseie_collected\" WHERE \"kezseie_id\"=:keo_id AND \"deleted\"=0 AND "
    "\"type\" IN (1,2,11)) AS collect, "
    "-((SELECT COUNT(*) FROM \"kezseie_collected\" WHERE \"kezseie_id\"=:keo_id AND \"deleted\"=0 AND "
    "\"type\"=4) + (SELECT COUNT(*) FROM \"kezseie_managed\" WHERE \"kezseie_id\"=:keo_id AND "
    "\"deleted\"=0 AND \"type\"=6)) AS recycle, "
    "-(SELECT COUNT(*) FROM \"kezseie_managed\" WHERE \"kezseie_id\"=:keo_id AND \"deleted\"=0 AND "
    "\"type\"=7) AS dispose FROM RDB$DATABASE";
// Names its columns like the permits' and the entries' statements, so LoadKezseieActivities reads
// all of them in the same way.
constexpr const char *kActivityOfCardSql =
    "SELECT \"produce\", \"collect\", \"recycle\", \"dispose\" FROM \"kezseie\" WHERE \"id\"=:keo_id";

// The columns of an equipment entry the register writes; the other
// department and the BDO id are written by the insert and the update only.
const TBeanTable<TKezseieElement> &CollectedTable()
{
    using T = TBeanTable<TKezseieElement>;
    using E = TKezseieElement;
    // Built at the first call and kept for the life of the program. A column added here also has
    // to be put into the INSERT and UPDATE texts further down, because those name their columns
    // themselves. The has_warehouse_document_element column is left out on purpose: it is derived
    // from the entry's element, so BindCollected sets it and the load reads it by name.
    static const T table("kezseie_collected", {
                                                  T::Key<&E::Id>("id"),
                                                  T::Column<&E::kezseie>("kezseie_id"),
                                                  T::Column<&E::kpo>("kpo_id"),
                                                  T::Column<&E::date>("date"),
                                                  T::Column<&E::mass>("mass"),
                                                  T::Column<&E::type>("type"),
                                                  T::Column<&E::monthly>("monthly"),
                                                  T::Column<&E::month>("month"),
                                                  T::Column<&E::purpose>("purpose"),
                                                  T::Column<&E::received_card>("received_card"),
                                                  T::Column<&E::zseie_type>("zseie_type"),
                                                  T::Column<&E::Removed>("deleted"),
                                                  T::Column<&E::recycling_method>("recycling_method_id"),
                                                  T::Column<&E::plant>("plant_id"),
                                                  T::Column<&E::decree>("decree_id"),
                                                  T::Column<&E::part_nr>("part_nr_id"),
                                                  T::Column<&E::method_type>("method_type"),
                                                  T::Column<&E::scheme>("scheme_id"),
                                                  T::Column<&E::department>("department_id"),
                                                  T::Column<&E::part>("part"),
                                                  T::Column<&E::bdo_id>("bdo_id"),
                                              });
    return table;
}

// The same arrangement for waste entries: the element flag is bound by BindManaged, and the bean's
// kind is missing because LoadKezseieManaged derives it from the type.
const TBeanTable<TKezseieManaged> &ManagedTable()
{
    using T = TBeanTable<TKezseieManaged>;
    using E = TKezseieManaged;
    static const T table("kezseie_managed", {
                                                T::Key<&E::Id>("id"),
                                                T::Column<&E::kezseie>("kezseie_id"),
                                                T::Column<&E::kpo>("kpo_id"),
                                                T::Column<&E::plant>("plant_id"),
                                                T::Column<&E::recycling_method>("recycling_method_id"),
                                                T::Column<&E::disposal_method>("disposal_method_id"),
                                                T::Column<&E::wastecode>("wastecode_id"),
                                                T::Column<&E::date>("date"),
                                                T::Column<&E::type>("type"),
                                                T::Column<&E::managed_mass>("managed_mass"),
                                                T::Column<&E::parts_mass>("parts_mass"),
                                                T::Column<&E::produced_mass>("produced_mass"),
                                                T::Column<&E::zseie_element>("zseie_element_id"),
                                                T::Column<&E::Removed>("deleted"),
                                                T::Column<&E::part_nr>("part_nr_id"),
                                                T::Column<&E::decree>("decree_id"),
                                                T::Column<&E::method_type>("method_type"),
                                                T::Column<&E::percent>("percent"),
                                                T::Column<&E::dry_percent>("dry_percent"),
                                                T::Column<&E::scheme>("scheme_id"),
                                                T::Column<&E::given_mass>("given_mass"),
                                                T::Column<&E::produced_type>("produced_type"),
                                            });
    return table;
}

} // namespace

// Covers the two entry tables described here; the tables of the cards and of the WEEE lines have
// their descriptions elsewhere.
TMappedTables ZseieMappedTables()
{
    return {MappedTable(CollectedTable()), MappedTable(ManagedTable())};
}

// ================================================================ cards

void TZseieDao::SaveKezseie(const TKezseiePtr &card)
{
    // Takes one of three ways: a stored card whose flags were computed, a stored card whose flags
    // are its own (mode 3), or a new card. The mode is the one LoadKezseieActivities left on the
    // card.
    RunInRunningOrOwnWrite([&] {
        if (card->Id > 0 && card->activity_mode != 3) {
            // The flags shown in modes 0 to 2 come from the permits or the
            // entries: the card's stored flags stay as they are.
            TKezseie kept = *card;
            // Only the header is written from this copy, so it needs no entries. Emptying its
            // lists leaves those of the card as they are, and the flags the user sees on the card
            // do not change either.
            kept.collected_entries.clear();
            kept.managed_entries.clear();
            TFbQuery &q = *m_updateQuery;
            q.SetSQL(QStringLiteral(
                "SELECT \"produce\", \"collect\", \"recycle\", \"dispose\" FROM \"kezseie\" WHERE \"id\"=:id"));
            q.ParamByName("id").SetInteger(card->Id);
            q.Open();
            // The stored flags replace the computed ones in the copy. If mode 2 shows collect as
            // true because of entries while the column holds false, false is written back.
            if (!q.Eof()) {
                kept.produce = q.FieldByName("produce").AsBoolean();
                kept.collect = q.FieldByName("collect").AsBoolean();
                kept.recycle = q.FieldByName("recycle").AsBoolean();
                kept.dispose = q.FieldByName("dispose").AsBoolean();
            }
            q.Close();
            UpdateBean(KezseieTable(), q, kept);
            return;
        }
        if (card->Id > 0) {
            UpdateBean(KezseieTable(), *m_updateQuery, *card);
            return;
        }
        // Checked before the insert, so a card lacking one of the three leaves no row behind.
        // Stored cards do not pass this check.
        if (!card->wastecode || !card->department || !card->period)
            throw EAppError(QStringLiteral("Karta KEZSEiE musi mieć kod odpadu, oddział i rok."));
        InsertBean(KezseieTable(), *m_updateQuery, card);
    });
}

// Marks the card's row and leaves its entries untouched. The flag is -1 for true, and
// GetKezseieCards lists only rows with 0. The answer is true whenever the call returns; a failure
// leaves as an exception.
bool TZseieDao::DeleteKezseie(int cardId)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        q.SetSQL(QStringLiteral("UPDATE \"kezseie\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
        q.ParamByName("id").SetInteger(cardId);
        ExecSQLExpectingRow(q);
    });
    return true;
}

// Works in two steps: the rows are copied with their bare reference ids while the query is held,
// and the ids are resolved after it has been given back. The caller's list is replaced at the very
// end, so an exception on the way leaves it as it was.
void TZseieDao::GetKezseieCards(const TDepartmentPtr &department, const TPeriodPtr &period, TKezseieList &result)
{
    // The cards link to their BDO cards, read first.
    ReloadCachedList(clkBdoKezs);
    struct TRow
    {
        TKezseiePtr card;
        int wastecode, bdoKez;
    };
    std::vector<TRow> rows;
    {
        // Cards already in the cache are refreshed in place and not made anew, so whoever holds
        // such a card sees the new values and there are no two objects for one id.
        QHash<int, TKezseiePtr> cached;
        for (const TKezseiePtr &card : CachedList<TKezseie>(clkKezseieCards))
            cached.insert(card->Id, card);
        TPooledQuery q;
        // The version column is selected next to the card's own columns because Stamp below
        // records from it which state of the row the card was read in.
        q->SetSQL(QStringLiteral("SELECT k.*, ") + TRowCheck::VersionColumn(QLatin1StringView("k")) +
                  QStringLiteral(" FROM \"kezseie\" k WHERE k.\"department_id\"=:department_id AND "
                                 "k.\"period_id\"=:period_id AND k.\"deleted\"=0 ORDER BY k.\"id\""));
        q->ParamByName("department_id").SetInteger(IdOf(department));
        q->ParamByName("period_id").SetInteger(IdOf(period));
        q->Open();
        for (; !q->Eof(); q->Next()) {
            const int id = q->FieldByName("id").AsInteger();
            TKezseiePtr card = cached.value(id);
            if (!card) {
                card = std::make_shared<TKezseie>();
                card->Id = id;
            }
            card->number = q->FieldByName("number").AsString();
            card->Removed = q->FieldByName("deleted").AsBoolean();
            card->produce = q->FieldByName("produce").AsBoolean();
            card->collect = q->FieldByName("collect").AsBoolean();
            card->recycle = q->FieldByName("recycle").AsBoolean();
            card->dispose = q->FieldByName("dispose").AsBoolean();
            card->bdo_synchronized = q->FieldByName("bdo_synchronized").AsBoolean();
            card->bdo_create_unanswered = q->FieldByName("bdo_create_unanswered").AsBoolean();
            card->bdo_id = q->FieldByName("bdo_id").AsString();
            KezseieHeaderCheck().Stamp(*q, *card);
            rows.push_back(
                {card, q->FieldByName("wastecode_id").AsInteger(), q->FieldByName("bdo_kez_id").AsInteger()});
        }
    }
    TKezseieList list;
    for (const TRow &row : rows) {
        // A waste code missing from the cache still keeps its id on the card, so saving the header
        // does not lose the link. Department and period need no lookup, as the statement selected
        // by them.
        row.card->wastecode = OrPlaceholder(CachedWasteCode(row.wastecode), row.wastecode);
        row.card->department = department;
        row.card->period = period;
        row.card->bdo_kez = CachedOrPlaceholder(CachedList<TBdoKez>(clkBdoKezs), row.bdoKez);
        list.push_back(row.card);
    }
    result = std::move(list);
}

// Fills the four activity flags from the source the settings choose: permits (0 and 1), the card's
// entries (2) or the card's own columns (3). With withEntries it also replaces both entry lists.
void TZseieDao::LoadKezseieActivities(const TKezseiePtr &card, bool withEntries)
{
    SLOWDOWN_PROBE("TZseieDao::LoadKezseieActivities");
    const int mode = General()->GetKeoActivityMode();
    // Recorded even when the mode is outside 0 to 3 and the flags stay as they were, because
    // SaveKezseie decides by it whether the card's flags may be written.
    card->activity_mode = mode;
    if (mode >= 0 && mode <= 3) {
        TPooledQuery q;
        // The permits' sums are those of the register cards.
        q->SetSQL(mode <= 1 ? QLatin1StringView(KeoCardActivitySql(mode))
                            : QLatin1StringView(mode == 2 ? kActivityFromEntriesSql : kActivityOfCardSql));
        // Each statement gets just the parameters its text has: modes 0 and 1 the department and
        // the period, mode 1 also the waste code, modes 2 and 3 the card.
        if (mode <= 1) {
            q->ParamByName("department_id").SetInteger(IdOf(card->department));
            q->ParamByName("period_id").SetInteger(IdOf(card->period));
        }
        if (mode == 1)
            q->ParamByName("wastecode_id").SetInteger(IdOf(card->wastecode));
        if (mode >= 2)
            q->ParamByName("keo_id").SetInteger(card->Id);
        q->Open();
        // Counts arrive negated so that they can be tested like flags: in mode 2 three collecting
        // entries give -3 and therefore true, while none gives 0 and therefore false.
        if (!q->Eof()) {
            // Permit flags are -1: a sum below 0 means at least one is set.
            card->produce = q->FieldByName("produce").AsDouble() < 0;
            card->collect = q->FieldByName("collect").AsDouble() < 0;
            card->recycle = q->FieldByName("recycle").AsDouble() < 0;
            card->dispose = q->FieldByName("dispose").AsDouble() < 0;
        }
    }
    if (!withEntries)
        return;
    // Both lists are read into locals first, so if the second read fails the card still has its
    // old pair. The reads tie each entry to the card by plain assignment; the loops below turn
    // that into a link that does not own, as card and entries would otherwise keep each other
    // alive.
    TKezseieElementList collected;
    GetKezseieCollectedList(card, collected);
    TKezseieManagedList managed;
    GetKezseieManagedList(card, managed);
    // The card holds its lists: the entries refer to it without owning it.
    for (const auto &entry : collected)
        entry->kezseie.ListIn(card);
    for (const auto &entry : managed)
        entry->kezseie.ListIn(card);
    card->collected_entries = std::move(collected);
    card->managed_entries = std::move(managed);
}

// Computes the four masses in one pass over the card's live equipment entries, each sum picking
// its rows by type. Received equipment is split by zseie_type: 0 counts as from collectors, 1 as
// from users.
void TZseieDao::GetKezseieBilansData(const TKezseie &card, const QDate &dateFrom, const QDate &dateTo,
                                     TKezseieBilansData &result)
{
    TPooledQuery q;
    // Entry dates are timestamps: the last day counts whole.
    q->SetSQL(QStringLiteral(
        "SELECT COALESCE(SUM(CASE WHEN \"type\" IN (1,2,11) AND \"zseie_type\"=0 THEN \"mass\" END), 0) AS "
        "from_collectors, "
        "COALESCE(SUM(CASE WHEN \"type\" IN (1,2,11) AND \"zseie_type\"=1 THEN \"mass\" END), 0) AS from_users, "
        "COALESCE(SUM(CASE WHEN \"type\"=3 THEN \"mass\" END), 0) AS transferred, "
        "COALESCE(SUM(CASE WHEN \"type\"=4 THEN \"mass\" END), 0) AS processed FROM \"kezseie_collected\" "
        "WHERE \"kezseie_id\"=:kezseie_id AND \"deleted\"=0 AND \"date\">=:date_from AND \"date\"<:date_after"));
    q->ParamByName("kezseie_id").SetInteger(card.Id);
    BindDay(q->ParamByName("date_from"), dateFrom);
    // The upper limit is the day after, compared with less than. With dateTo on 31 January the
    // limit is 1 February 00:00, so an entry of 31 January 14:30 counts and one of 1 February does
    // not.
    BindDay(q->ParamByName("date_after"), dateTo.addDays(1));
    q->Open();
    // No test for an empty result is needed: a select of sums without grouping gives one row even
    // when no entry matches, and COALESCE turns the missing sums into 0.
    result.received_from_collectors = q->FieldByName("from_collectors").AsDouble();
    result.received_from_users = q->FieldByName("from_users").AsDouble();
    result.transferred = q->FieldByName("transferred").AsDouble();
    result.processed = q->FieldByName("processed").AsDouble();
}

// Runs the embedded query and returns one line per row it yields, in the query's order. The rows
// are copied first and the equipment kinds looked up after the query is given back.
void TZseieDao::GetKezseieStats(const TKezseie &card, TKezseieStatsList &result, const QDate &dateFrom,
                                const QDate &dateTo)
{
    struct TRow
    {
        int zseie;
        double mass1, mass2, mass3, mass4;
    };
    std::vector<TRow> rows;
    {
        TPooledQuery q;
        q->SetSQL(StatKezseieSql());
        q->ParamByName("kezseie_id").SetInteger(card.Id);
        // Both days go in as given, unlike in GetKezseieBilansData, where the limit is moved by a
        // day; how the last day counts is decided in the query's text.
        BindDay(q->ParamByName("date_from"), dateFrom);
        BindDay(q->ParamByName("date_to"), dateTo);
        q->Open();
        for (; !q->Eof(); q->Next())
            rows.push_back({q->FieldByName("zseie_id").AsInteger(), q->FieldByName("mass1").AsDouble(),
                            q->FieldByName("mass2").AsDouble(), q->FieldByName("mass3").AsDouble(),
                            q->FieldByName("mass4").AsDouble()});
    }
    TKezseieStatsList list;
    for (const TRow &row : rows) {
        auto line = std::make_shared<TKezseieStats>();
        line->zseie = CachedOrPlaceholder(CachedZseieList(), row.zseie);
        line->mass1 = row.mass1;
        line->mass2 = row.mass2;
        line->mass3 = row.mass3;
        line->mass4 = row.mass4;
        list.push_back(std::move(line));
    }
    result = std::move(list);
}

// Searches the equipment entries first and the waste entries only if none is found, taking the
// lowest id among the live ones. The result is 0 when neither has the card, and the id alone does
// not tell which table it came from.
int TZseieDao::FindKezseieEntryIdByKpo(int kpoId)
{
    TPooledQuery q;
    for (const char *sql : {"SELECT \"id\" FROM \"kezseie_collected\" WHERE \"kpo_id\"=:kpo_id AND \"deleted\"=0 "
                            "ORDER BY \"id\"",
                            "SELECT \"id\" FROM \"kezseie_managed\" WHERE \"kpo_id\"=:kpo_id AND \"deleted\"=0 "
                            "ORDER BY \"id\""}) {
        q->SetSQL(QLatin1StringView(sql));
        q->ParamByName("kpo_id").SetInteger(kpoId);
        q->Open();
        if (!q->Eof())
            return q->Fields(0).AsInteger();
    }
    return 0;
}

// ================================================================ equipment entries

void TZseieDao::GetKezseieCollectedList(const TKezseiePtr &card, TKezseieElementList &result)
{
    SLOWDOWN_PROBE("TZseieDao::GetKezseieCollectedList");
    // Decides the shape of the whole list. From 2020 on the join gives a row per WEEE line, so an
    // entry with three lines appears three times with the same Id and the same full mass, each
    // time with a different line. Such a list must not be counted or summed as if each item were
    // an entry of its own.
    const bool withLines = ReportingYearFrom2020();
    TKezseieElementList list;
    {
        TPooledQuery q;
        q->SetSQL(withLines ? QStringLiteral("SELECT kc.*, ze.\"mass\" AS el_mass, ze.\"zseie_id\" AS el_zseie FROM "
                                             "\"kezseie_collected\" kc LEFT JOIN \"zseie_element\" ze ON "
                                             "ze.\"kezseie_collected_id\"=kc.\"id\" WHERE "
                                             "kc.\"kezseie_id\"=:kezseie_id AND kc.\"deleted\"=0 ORDER BY kc.\"date\", "
                                             "kc.\"id\", ze.\"id\"")
                            : QStringLiteral("SELECT kc.* FROM \"kezseie_collected\" kc WHERE "
                                             "kc.\"kezseie_id\"=:kezseie_id AND kc.\"deleted\"=0 ORDER BY kc.\"date\", "
                                             "kc.\"id\""));
        q->ParamByName("kezseie_id").SetInteger(IdOf(card));
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto entry = std::make_shared<TKezseieElement>();
            // Loaded is not set here: these beans are made for listing, and references that are
            // not cached are dropped below. LoadKezseieCollected has to run before such an entry
            // can be updated.
            CollectedTable().Read(*q, *entry);
            entry->kezseie = card;
            if (withLines) {
                // One WEEE line a row: an entry without lines has an empty one.
                auto line = std::make_shared<TZseieElement>();
                line->mass = q->FieldByName("el_mass").AsDouble();
                // Holds only the id for now, as the search runs over an empty list; the equipment
                // kind itself is looked up in the last loop.
                line->zseie = CachedOrPlaceholder(TZseieList(), q->FieldByName("el_zseie").AsInteger());
                entry->zseie_elements.push_back(line);
            }
            list.push_back(std::move(entry));
        }
    }
    // Looked up once the query is given back: a lookup may reload its list.
    std::map<int, TKpoPtr> kpos;
    for (const auto &entry : list) {
        // Entries with the same transfer card share one object and cost one lookup. A lookup that
        // finds nothing is remembered as well, so an unknown id on fifty entries is asked for
        // once.
        if (const int kpo = IdOf(entry->kpo); kpo > 0) {
            const auto seen = kpos.find(kpo);
            entry->kpo = seen != kpos.end() ? seen->second : (kpos[kpo] = General()->LookupKpo(kpo));
        }
        // A department outside the cache becomes null here, whereas the full load keeps a bean
        // with its id.
        entry->department = entry->department ? General()->FindCachedDepartment(entry->department->Id) : nullptr;
        for (const auto &line : entry->zseie_elements)
            line->zseie = CachedOrPlaceholder(CachedZseieList(), IdOf(line->zseie));
    }
    result = std::move(list);
}

// Gives the whole transfer card or none, never a bean with only an id: saving an entry also saves
// its card through SaveKpo, which needs the card's real contents.
TKpoPtr TZseieDao::LoadedKpo(int id)
{
    if (id <= 0)
        return nullptr;
    if (TKpoPtr card = General()->LookupKpo(id))
        return card;
    // A card of another period: read whole, so that storing it again keeps it.
    auto card = std::make_shared<TKpo>();
    card->Id = id;
    General()->GetKpo(card);
    // An Id no longer above 0 after the read counts as not found, and the entry is then left
    // without a card.
    return card->Id > 0 ? card : nullptr;
}

// Reads one equipment entry with everything its save writes back. First the row, its lines and the
// ids of the dependants are gathered under one query; then references are resolved; last the
// wastes and warehouse elements are loaded in full. The wastes are loaded through
// LoadKezseieManaged, which takes a query of its own.
void TZseieDao::LoadKezseieCollected(TKezseieElement &entry)
{
    int card = 0;
    bool hasElement = false;
    std::vector<std::pair<TZseieElementPtr, bool>> lines;
    std::vector<int> produced;
    std::vector<int> reuseElements;
    int reusedEquipment = 0, reusedParts = 0;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"kezseie_collected\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(entry.Id);
        q->Open();
        if (q->Eof())
            ThrowMissingEntry();
        // Every column the update writes, the month and the other department too.
        CollectedTable().Read(*q, entry);
        // The card, the element flag and the batch have to be taken now, because the next
        // statement set on this query replaces the row.
        card = q->FieldByName("kezseie_id").AsInteger();
        hasElement = q->FieldByName("has_warehouse_document_element").AsBoolean();
        const int partNr = IdOf(entry.part_nr);

        q->SetSQL(ZseieElementTable().SelectSql() +
                  QStringLiteral(" WHERE \"kezseie_collected_id\"=:kezseie_collected_id ORDER BY \"id\""));
        q->ParamByName("kezseie_collected_id").SetInteger(entry.Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto line = std::make_shared<TZseieElement>();
            ZseieElementTable().Read(*q, *line);
            lines.emplace_back(line, line->has_warehouse_document_element);
        }
        // The batch number is the only tie between the entry and the wastes made from it, so
        // without one there are no produced wastes, no reused ones and no elements for reuse to
        // look for.
        if (partNr > 0) {
            q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"kezseie_managed\" WHERE \"part_nr_id\"=:part_nr_id AND "
                                     "\"type\"=5 AND \"id\"<>:id AND \"deleted\"=0 ORDER BY \"id\""));
            q->ParamByName("part_nr_id").SetInteger(partNr);
            q->ParamByName("id").SetInteger(entry.Id);
            q->Open();
            for (; !q->Eof(); q->Next())
                produced.push_back(q->Fields(0).AsInteger());
            if (entry.type == 4) {
                // Equipment or parts for reuse taken into a warehouse.
                q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"warehouse_document_element\" WHERE \"origin\"=28 AND "
                                         "\"part_nr_id\"=:part_nr_id AND \"deleted\"=0 ORDER BY \"id\""));
                q->ParamByName("part_nr_id").SetInteger(partNr);
                q->Open();
                for (; !q->Eof(); q->Next())
                    reuseElements.push_back(q->Fields(0).AsInteger());
            }
            // The same search runs for both kinds of reuse, type 8 for equipment and type 9 for
            // parts. Only the live waste with the lowest id is taken, and 0 stands for none.
            for (const auto &[type, found] : {std::pair{8, &reusedEquipment}, std::pair{9, &reusedParts}}) {
                q->SetSQL(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"kezseie_managed\" WHERE "
                                         "\"part_nr_id\"=:part_nr_id AND \"type\"=:type AND \"deleted\"=0 "
                                         "ORDER BY \"id\""));
                q->ParamByName("part_nr_id").SetInteger(partNr);
                q->ParamByName("type").SetInteger(type);
                q->Open();
                *found = q->Eof() ? 0 : q->Fields(0).AsInteger();
            }
        }
    }
    TDataDaoImplIBX &general = *General();
    entry.kezseie = OrPlaceholder(general.LookupKezseie(card), card);
    // The ids are noted before the assignments below replace the beans that carry them. References
    // that cannot be resolved stay as beans with the id, since the update writes these columns and
    // would otherwise clear them.
    const int method = IdOf(entry.recycling_method), plant = IdOf(entry.plant), decree = IdOf(entry.decree),
              scheme = IdOf(entry.scheme), department = IdOf(entry.department);
    entry.recycling_method = OrPlaceholder(CachedRecyclingMethod(method), method);
    entry.plant = OrPlaceholder(plant > 0 ? general.LookupPlant(plant) : nullptr, plant);
    entry.part_nr = general.LookupPartNr(IdOf(entry.part_nr));
    entry.decree = OrPlaceholder(decree > 0 ? general.LookupDecree(decree) : nullptr, decree);
    entry.kpo = LoadedKpo(IdOf(entry.kpo));
    entry.scheme = OrPlaceholder(scheme > 0 ? general.LookupProcessingScheme(scheme) : nullptr, scheme);
    entry.department = OrPlaceholder(department > 0 ? general.FindCachedDepartment(department) : nullptr, department);
    // The stored flag spares the search for entries without an element. If the flag is set but the
    // search yields no id, the entry ends up without an element.
    entry.warehouse_element =
        hasElement ? ElementWithId(Dao().GetWarehouseElementIdsOfKezseieCollected(entry.Id)) : nullptr;
    entry.zseie_elements.clear();
    for (const auto &[line, flagged] : lines) {
        line->zseie = OrPlaceholder(line->zseie ? CachedZseie(line->zseie->Id) : nullptr, IdOf(line->zseie));
        line->warehouse_element =
            flagged ? ElementWithId(Dao().GetWarehouseElementIdsOfZseieElementOtherOrigin(line->Id)) : nullptr;
        entry.zseie_elements.push_back(line);
    }
    entry.reuse_elements.clear();
    for (int id : reuseElements)
        entry.reuse_elements.push_back(ElementWithId(id));
    entry.Loaded = true;

    // Wastes are loaded whole and not just by id, because saving this entry also saves them and
    // UpdateKezseieManaged refuses a waste that is not loaded.
    const auto loadedManaged = [this](int id) -> TKezseieManagedPtr {
        if (id <= 0)
            return nullptr;
        auto waste = std::make_shared<TKezseieManaged>();
        waste->Id = id;
        LoadKezseieManaged(*waste);
        return waste;
    };
    entry.reused_parts = loadedManaged(reusedParts);
    entry.reused_equipment = loadedManaged(reusedEquipment);
    entry.produced_entries.clear();
    for (int id : produced)
        entry.produced_entries.push_back(loadedManaged(id));
    // The link back to the entry is set after the element has been read, so the read cannot
    // replace it.
    if (entry.warehouse_element) {
        Dao().GetWarehouseDocumentElement(*entry.warehouse_element);
        entry.warehouse_element->kezseie_collected_id = entry.Id;
    }
    for (const auto &line : entry.zseie_elements)
        if (line->warehouse_element) {
            Dao().GetWarehouseDocumentElement(*line->warehouse_element);
            line->warehouse_element->zseie_element_id = line->Id;
        }
    // These get no link to the entry, as they belong to it through the batch number alone.
    for (const auto &element : entry.reuse_elements)
        Dao().GetWarehouseDocumentElement(*element);
}

// Entry, lines, wastes and warehouse elements are stored in one write, so they are kept or rolled
// back together.
void TZseieDao::SaveKezseieCollected(const TKezseieElementPtr &entry)
{
    RunInRunningOrOwnWrite([&] { WriteKezseieCollected(entry); });
}

// The entry's row goes first, because the lines and the warehouse element refer to it by an id
// that a new entry gets only in the insert.
void TZseieDao::WriteKezseieCollected(const TKezseieElementPtr &entry)
{
    if (entry->Id <= 0)
        InsertKezseieCollected(entry);
    else
        UpdateKezseieCollected(entry);
    WriteCollectedDependants(entry);
    WriteOwnedWarehouseElement(entry, &TKezseieElement::warehouse_element,
                               &TWarehouseDocumentElement::kezseie_collected_id);
}

// Stores the batch in either case. The update of an equipment entry uses this, while the insert
// leaves a batch that is already stored as it is.
void TZseieDao::WritePartNr(const TPartNrPtr &partNr)
{
    if (partNr->Id <= 0)
        General()->InsertPartNr(partNr);
    else
        General()->UpdatePartNr(*partNr);
}

namespace {

// The columns of an equipment entry's INSERT and UPDATE but its id; the
// BDO id is NULL without one.
void BindCollected(TFbQuery &q, const TKezseieElement &e)
{
    CollectedTable().Bind(q, e);
    // Set from the element as it is now and not from what was read, so an element added or deleted
    // since the load is reflected. The next load looks for an element only when this flag is set.
    q.ParamByName("has_warehouse_document_element").SetBoolean(IsLiveWarehouseElement(e.warehouse_element));
}

} // namespace

void TZseieDao::InsertKezseieCollected(const TKezseieElementPtr &entry)
{
    // The transfer card and a new batch are stored first, because the row binds their ids and a
    // new bean has none before that.
    if (entry->kpo)
        General()->SaveKpo(entry->kpo);
    if (entry->part_nr && entry->part_nr->Id <= 0)
        General()->InsertPartNr(entry->part_nr);
    TFbQuery &q = *m_updateQuery;
    // The id has to be on the bean before binding, since the binding takes it from there.
    AssignNewId(entry);
    q.SetSQL(QStringLiteral(
        "INSERT INTO \"kezseie_collected\" (\"id\", \"kezseie_id\", \"kpo_id\", \"date\", \"mass\", \"type\", "
        "\"monthly\", \"month\", \"purpose\", \"received_card\", \"zseie_type\", \"deleted\", \"recycling_method_id\", "
        "\"plant_id\", \"decree_id\", \"part_nr_id\", \"method_type\", \"scheme_id\", \"department_id\", \"part\", "
        "\"has_warehouse_document_element\") VALUES (:id, :kezseie_id, :kpo_id, :date, :mass, :type, :monthly, "
        ":month, :purpose, :received_card, :zseie_type, :deleted, :recycling_method_id, :plant_id, :decree_id, "
        ":part_nr_id, :method_type, :scheme_id, :department_id, :part, :has_warehouse_document_element)"));
    BindCollected(q, *entry);
    q.ExecSQL();
}

// Requires an entry filled by LoadKezseieCollected. The statement leaves out department_id, so
// that column keeps its stored value whatever the bean holds.
void TZseieDao::UpdateKezseieCollected(const TKezseieElementPtr &entry)
{
    // Every column the bean lacks would be written NULL.
    if (!entry->Loaded)
        ThrowNotLoaded();
    if (entry->kpo)
        General()->SaveKpo(entry->kpo);
    // A part number not stored yet is stored, so the entry keeps its link.
    if (entry->part_nr)
        WritePartNr(entry->part_nr);
    TFbQuery &q = *m_updateQuery;
    // Checked against the entry's read: every column but the other department
    // is the description's, which the read stamped.
    const QString update = QStringLiteral(
        "UPDATE \"kezseie_collected\" SET \"kezseie_id\"=:kezseie_id, \"kpo_id\"=:kpo_id, \"date\"=:date, "
        "\"mass\"=:mass, \"type\"=:type, \"monthly\"=:monthly, \"month\"=:month, \"purpose\"=:purpose, "
        "\"recycling_method_id\"=:recycling_method_id, \"plant_id\"=:plant_id, \"method_type\"=:method_type, "
        "\"part_nr_id\"=:part_nr_id, \"scheme_id\"=:scheme_id, \"decree_id\"=:decree_id, "
        "\"received_card\"=:received_card, \"zseie_type\"=:zseie_type, \"part\"=:part, \"bdo_id\"=:bdo_id, "
        "\"has_warehouse_document_element\"=:has_warehouse_document_element, \"deleted\"=:deleted WHERE \"id\"=:id");
    // The binding is handed over as a function, as the statement's text is first completed with
    // the version check and the parameters are filled when ExecChecked asks for them.
    CollectedTable().ExecChecked(q, CollectedTable().CheckedUpdate(q, update), entry.get(), [&](TFbQuery &query) {
        BindCollected(query, *entry);
        BindReferenceId(query.ParamByName("bdo_id"), entry->bdo_id);
    });
}

// Inserts, updates or removes one WEEE line together with its warehouse element. It puts its own
// statements on m_updateQuery, so callers must not have one prepared there across this call.
void TZseieDao::WriteZseieLine(const TZseieElementPtr &line, int collectedId)
{
    TFbQuery &q = *m_updateQuery;
    if (line->Deleted) {
        // A line added and deleted again before it was stored has no row to remove.
        if (line->Id > 0) {
            q.SetSQL(QStringLiteral("DELETE FROM \"zseie_element\" WHERE \"id\"=:id"));
            q.ParamByName("id").SetInteger(line->Id);
            q.ExecSQL();
        }
        if (line->warehouse_element) {
            // Registered before the flag changes, so a rollback brings back the value from before
            // this write. The element is marked and saved, not removed like the line.
            UndoOnRollback(line->warehouse_element, &TBean::Deleted);
            line->warehouse_element->Deleted = true;
            Dao().SaveWarehouseDocumentElement(line->warehouse_element);
        }
        return;
    }
    // Makes the line point to the entry it is stored under; a line of a new entry learns its id
    // only here. A fresh bean is linked in place of changing the old one, which other objects may
    // hold.
    if (!line->kezseie_collected || line->kezseie_collected->Id != collectedId) {
        line->kezseie_collected = std::make_shared<TBean>();
        line->kezseie_collected->Id = collectedId;
    }
    line->has_warehouse_document_element = IsLiveWarehouseElement(line->warehouse_element);
    if (line->Id <= 0)
        InsertBean(ZseieElementTable(), q, line);
    else
        UpdateBean(ZseieElementTable(), q, *line);
    // Comes after the line's own write, because a new line has no id to link the element to before
    // its insert.
    WriteOwnedWarehouseElement(line, &TZseieElement::warehouse_element, &TWarehouseDocumentElement::zseie_element_id);
    line->Modified = false;
}

// Runs after the entry's row is stored and passes its id, method and batch on to whatever hangs on
// it.
void TZseieDao::WriteCollectedDependants(const TKezseieElementPtr &entry)
{
    // Deleted lines have to be still in the list at this point, as this call is what removes their
    // rows; they are taken out of the list only afterwards.
    for (const auto &line : entry->zseie_elements)
        WriteZseieLine(line, entry->Id);
    // Lines deleted are gone; they come back when the write is rolled back.
    UndoOnRollback(entry, &TKezseieElement::zseie_elements);
    std::erase_if(entry->zseie_elements, [](const TZseieElementPtr &line) { return line->Deleted; });
    // The waste made from the entry's batch follows its method and batch.
    const int producedType = entry->method_type != 0 ? 4 : 3;
    // The produced type is 3 for a method_type of 0 and 4 for any other value. The batch is handed
    // on because LoadKezseieCollected finds produced wastes by it.
    for (const auto &produced : entry->produced_entries) {
        produced->produced_type = producedType;
        produced->part_nr = entry->part_nr;
        WriteKezseieManaged(produced);
    }
    // Either may be null. They receive the batch but no produced type, which BindManaged stores
    // only for wastes of type 5.
    for (const auto &reused : {entry->reused_parts, entry->reused_equipment})
        if (reused) {
            reused->part_nr = entry->part_nr;
            WriteKezseieManaged(reused);
        }
    for (const auto &element : entry->reuse_elements) {
        element->part_nr = entry->part_nr;
        Dao().SaveWarehouseDocumentElement(element);
    }
}

// Marks only the entry's own row; its lines, wastes and warehouse elements are not touched here.
// As with cards, the answer is true unless an exception is thrown.
bool TZseieDao::DeleteKezseieCollected(const TKezseieElement &entry)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        q.SetSQL(QStringLiteral("UPDATE \"kezseie_collected\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
        q.ParamByName("id").SetInteger(entry.Id);
        ExecSQLExpectingRow(q);
    });
    return true;
}

// ================================================================ waste entries

void TZseieDao::GetKezseieManagedList(const TKezseiePtr &card, TKezseieManagedList &result)
{
    // Gives one item per waste entry in every year, without the repeated rows that the equipment
    // list has from 2020 on.
    SLOWDOWN_PROBE("TZseieDao::GetKezseieManagedList");
    TKezseieManagedList list;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"kezseie_managed\" WHERE \"kezseie_id\"=:kezseie_id AND "
                                 "\"deleted\"=0 ORDER BY \"date\", \"id\""));
        q->ParamByName("kezseie_id").SetInteger(IdOf(card));
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto entry = std::make_shared<TKezseieManaged>();
            ManagedTable().Read(*q, *entry);
            entry->kezseie = card;
            list.push_back(std::move(entry));
        }
    }
    std::map<int, TKpoPtr> kpos;
    // Lookups wait until the query is given back, and transfer cards are shared between entries as
    // in the equipment list. A plant, method or waste code that is not found becomes null, so
    // these beans serve for listing and not for saving.
    for (const auto &entry : list) {
        TKezseieManaged &e = *entry;
        if (const int kpo = IdOf(e.kpo); kpo > 0) {
            const auto seen = kpos.find(kpo);
            e.kpo = seen != kpos.end() ? seen->second : (kpos[kpo] = General()->LookupKpo(kpo));
        }
        e.plant = e.plant ? General()->LookupPlant(e.plant->Id) : nullptr;
        e.recycling_method = e.recycling_method ? CachedRecyclingMethod(e.recycling_method->Id) : nullptr;
        e.disposal_method = e.disposal_method ? CachedDisposalMethod(e.disposal_method->Id) : nullptr;
        e.wastecode = e.wastecode ? CachedWasteCode(e.wastecode->Id) : nullptr;
    }
    result = std::move(list);
}

// Reads one waste entry with its WEEE line, the register entries of its batch and its warehouse
// element, in the same order as the equipment load: ids under the query, references after it,
// dependants last.
void TZseieDao::LoadKezseieManaged(TKezseieManaged &entry)
{
    int card = 0;
    bool hasElement = false;
    TZseieElementPtr line;
    std::vector<int> keoEntries;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT * FROM \"kezseie_managed\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(entry.Id);
        q->Open();
        if (q->Eof())
            ThrowMissingEntry();
        ManagedTable().Read(*q, entry);
        // The kind is not stored but follows from the type: disposal, type 7, gives 1 and the
        // other types give 0.
        entry.kind = entry.type == 7 ? 1 : 0;
        card = q->FieldByName("kezseie_id").AsInteger();
        hasElement = q->FieldByName("has_warehouse_document_element").AsBoolean();
        const int partNr = IdOf(entry.part_nr);
        const int lineId = q->FieldByName("zseie_element_id").AsInteger();
        if (lineId > 0) {
            q->SetSQL(ZseieElementTable().SelectSql() + QStringLiteral(" WHERE \"id\"=:id"));
            q->ParamByName("id").SetInteger(lineId);
            q->Open();
            if (!q->Eof()) {
                line = std::make_shared<TZseieElement>();
                ZseieElementTable().Read(*q, *line);
            } else {
                // The line is gone; the entry keeps its id.
                line = CachedOrPlaceholder(TZseieElementList(), lineId);
            }
        }
        // Register entries belong to the waste through the batch number, and only live ones of
        // type 1 are taken. A waste without a batch has none.
        if (partNr > 0) {
            q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"keo_element\" WHERE \"part_nr_id\"=:part_nr_id AND "
                                     "\"type\"=1 AND \"deleted\"=0 ORDER BY \"id\""));
            q->ParamByName("part_nr_id").SetInteger(partNr);
            q->Open();
            for (; !q->Eof(); q->Next())
                keoEntries.push_back(q->Fields(0).AsInteger());
        }
    }
    TDataDaoImplIBX &general = *General();
    // Noted before the beans are replaced, so an unresolved reference can still be kept by its id
    // and survives the next update.
    const int method = IdOf(entry.recycling_method), disposal = IdOf(entry.disposal_method),
              wastecode = IdOf(entry.wastecode), scheme = IdOf(entry.scheme), plant = IdOf(entry.plant),
              decree = IdOf(entry.decree);
    entry.recycling_method = OrPlaceholder(CachedRecyclingMethod(method), method);
    entry.disposal_method = OrPlaceholder(CachedDisposalMethod(disposal), disposal);
    entry.wastecode = OrPlaceholder(CachedWasteCode(wastecode), wastecode);
    entry.scheme = OrPlaceholder(scheme > 0 ? general.LookupProcessingScheme(scheme) : nullptr, scheme);
    entry.kezseie = OrPlaceholder(general.LookupKezseie(card), card);
    entry.kpo = LoadedKpo(IdOf(entry.kpo));
    entry.plant = OrPlaceholder(plant > 0 ? general.LookupPlant(plant) : nullptr, plant);
    entry.part_nr = general.LookupPartNr(IdOf(entry.part_nr));
    entry.decree = OrPlaceholder(decree > 0 ? general.LookupDecree(decree) : nullptr, decree);
    if (line && line->zseie)
        line->zseie = OrPlaceholder(CachedZseie(line->zseie->Id), line->zseie->Id);
    entry.zseie_element = line;
    entry.warehouse_element =
        hasElement ? ElementWithId(Dao().GetWarehouseElementIdsOfKezseieManaged(entry.Id)) : nullptr;
    // A waste code that already has its decrees is not read again; the cached object is shared, so
    // other entries with the same code profit from it.
    if (entry.wastecode && !entry.wastecode->Loaded)
        general.LoadWasteCodeDecrees(*entry.wastecode);
    entry.Loaded = true;
    entry.keo_entries.clear();
    // Read in detail because saving the waste stores these entries again through
    // WriteKeoEntriesOfManaged.
    for (int id : keoEntries) {
        auto keoEntry = std::make_shared<TKeoElement>();
        keoEntry->Id = id;
        general.LoadKeoElementDetails(keoEntry, true);
        entry.keo_entries.push_back(keoEntry);
    }
    if (entry.warehouse_element) {
        Dao().GetWarehouseDocumentElement(*entry.warehouse_element);
        entry.warehouse_element->kezseie_managed_id = entry.Id;
    }
}

void TZseieDao::SaveKezseieManaged(const TKezseieManagedPtr &entry)
{
    RunInRunningOrOwnWrite([&] { WriteKezseieManaged(entry); });
}

// Also called for the wastes of an equipment entry, then inside the write of that entry. The
// warehouse element is handled after each of the branches, so it is dealt with for a deleted waste
// too.
void TZseieDao::WriteKezseieManaged(const TKezseieManagedPtr &entry)
{
    // A deleted waste with an Id is marked in the database; one that was never stored has no row
    // and needs no statement.
    if (entry->Deleted) {
        if (entry->Id > 0)
            DeleteKezseieManaged(*entry);
    } else if (entry->Id > 0) {
        UpdateKezseieManaged(entry);
    } else {
        InsertKezseieManaged(entry);
    }
    WriteOwnedWarehouseElement(entry, &TKezseieManaged::warehouse_element,
                               &TWarehouseDocumentElement::kezseie_managed_id);
    // The flag is remembered before it is cleared. If a later step of the same write fails, the
    // rollback makes the entry count as modified again.
    UndoOnRollback(entry, &TBean::Modified);
    entry->Modified = false;
}

namespace {

// The columns of a waste entry's INSERT and UPDATE: only a produced entry
// has a produced type.
void BindManaged(TFbQuery &q, const TKezseieManaged &e)
{
    ManagedTable().Bind(q, e);
    // Has to follow the binding above, which has already put the bean's value there. A waste of
    // type 7 whose bean holds a produced type of 3 is thus stored with NULL.
    if (e.type != 5)
        q.ParamByName("produced_type").SetNull();
    q.ParamByName("has_warehouse_document_element").SetBoolean(IsLiveWarehouseElement(e.warehouse_element));
}

} // namespace

// Stores what the row refers to first, then the row, and last the register entries of the batch.
void TZseieDao::InsertKezseieManaged(const TKezseieManagedPtr &entry)
{
    // The line comes first because zseie_element_id needs its id. Handing in the equipment entry
    // the line already has keeps it where it belongs.
    if (entry->zseie_element)
        WriteZseieLine(entry->zseie_element, IdOf(entry->zseie_element->kezseie_collected));
    if (entry->kpo)
        General()->SaveKpo(entry->kpo);
    if (entry->part_nr && entry->part_nr->Id <= 0)
        General()->InsertPartNr(entry->part_nr);
    // The text is set only now, because WriteZseieLine above works on this same query and would
    // replace it.
    TFbQuery &q = *m_updateQuery;
    AssignNewId(entry);
    q.SetSQL(QStringLiteral(
        "INSERT INTO \"kezseie_managed\" (\"id\", \"kezseie_id\", \"kpo_id\", \"plant_id\", \"recycling_method_id\", "
        "\"disposal_method_id\", \"wastecode_id\", \"date\", \"type\", \"managed_mass\", \"parts_mass\", "
        "\"produced_mass\", \"zseie_element_id\", \"deleted\", \"part_nr_id\", \"decree_id\", \"method_type\", "
        "\"percent\", \"dry_percent\", \"scheme_id\", \"given_mass\", \"produced_type\", "
        "\"has_warehouse_document_element\") VALUES (:id, :kezseie_id, :kpo_id, :plant_id, :recycling_method_id, "
        ":disposal_method_id, :wastecode_id, :date, :type, :managed_mass, :parts_mass, :produced_mass, "
        ":zseie_element_id, :deleted, :part_nr_id, :decree_id, :method_type, :percent, :dry_percent, :scheme_id, "
        ":given_mass, :produced_type, :has_warehouse_document_element)"));
    BindManaged(q, *entry);
    q.ExecSQL();
    WriteKeoEntriesOfManaged(entry);
}

// Requires an entry filled by LoadKezseieManaged. The line, the transfer card and a stored batch
// are written before the row, and the statement is set up after them for the same reason as in the
// insert.
void TZseieDao::UpdateKezseieManaged(const TKezseieManagedPtr &entry)
{
    if (!entry->Loaded)
        ThrowNotLoaded();
    if (entry->part_nr && entry->part_nr->Id > 0)
        General()->UpdatePartNr(*entry->part_nr);
    if (entry->zseie_element)
        WriteZseieLine(entry->zseie_element, IdOf(entry->zseie_element->kezseie_collected));
    if (entry->kpo)
        General()->SaveKpo(entry->kpo);
    TFbQuery &q = *m_updateQuery;
    // Checked against the entry's read like the equipment entries.
    const QString update = QStringLiteral(
        "UPDATE \"kezseie_managed\" SET \"kezseie_id\"=:kezseie_id, \"kpo_id\"=:kpo_id, \"plant_id\"=:plant_id, "
        "\"recycling_method_id\"=:recycling_method_id, \"disposal_method_id\"=:disposal_method_id, "
        "\"wastecode_id\"=:wastecode_id, \"date\"=:date, \"type\"=:type, \"managed_mass\"=:managed_mass, "
        "\"parts_mass\"=:parts_mass, \"produced_mass\"=:produced_mass, \"zseie_element_id\"=:zseie_element_id, "
        "\"deleted\"=:deleted, \"decree_id\"=:decree_id, \"method_type\"=:method_type, \"percent\"=:percent, "
        "\"dry_percent\"=:dry_percent, \"scheme_id\"=:scheme_id, \"given_mass\"=:given_mass, "
        "\"produced_type\"=:produced_type, \"has_warehouse_document_element\"=:has_warehouse_document_element "
        "WHERE \"id\"=:id");
    ManagedTable().ExecChecked(q, ManagedTable().CheckedUpdate(q, update), entry.get(),
                               [&](TFbQuery &query) { BindManaged(query, *entry); });
    WriteKeoEntriesOfManaged(entry);
}

// Hands the batch and the produced type down to the register entries, by the same rule
// WriteCollectedDependants applies to wastes: 3 without a method type, 4 with one. Both are set
// before the store so that they are part of what is written.
void TZseieDao::WriteKeoEntriesOfManaged(const TKezseieManagedPtr &entry)
{
    const int producedType = entry->method_type != 0 ? 4 : 3;
    for (const auto &keoEntry : entry->keo_entries) {
        keoEntry->produced_type = producedType;
        keoEntry->part_nr = entry->part_nr;
        General()->StoreKeoElement(keoEntry);
    }
}

// Marks the row and leaves the WEEE line and the register entries alone. WriteKezseieManaged calls
// this inside a running write, which is then used instead of a new one.
bool TZseieDao::DeleteKezseieManaged(const TKezseieManaged &entry)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        q.SetSQL(QStringLiteral("UPDATE \"kezseie_managed\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
        q.ParamByName("id").SetInteger(entry.Id);
        ExecSQLExpectingRow(q);
    });
    return true;
}
