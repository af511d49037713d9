/*
 * Stores and reads the mirror of BDO's KEO cards, their entries, the abroad parts of entries and
 * the countries. Table mappings extend column sets shared with the other registers, and most work
 * goes through the shared mirror helpers with those mappings. Writes use the shared update query
 * and so need the caller's transaction. Loading an entry also loads its linked KPO and KPOK cards
 * through their own facades. Separate statements work on the local entries, to list those
 * synchronized and to find and remove several that link to one BDO entry.
 */
#include "BdoKeoDBUnit.h"

#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoRegisterMirror.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "MappedServiceTables.h"
#include "SlowdownProbe.h"

namespace {

const TBeanTable<TBdoKeo> &BdoKeoTable()
{
    using T = TBeanTable<TBdoKeo>;
    // The shared card columns come first and this register's own are appended. The function runs
    // once, when the static table is first needed.
    static const T table("bdo_keo", [] {
        std::vector<TBeanColumn> columns = RegisterCardColumns<TBdoKeo>();
        columns.insert(columns.end(), {
                                          T::Column<&TBdoKeo::produce>("produce"),
                                          T::Column<&TBdoKeo::created_by>("created_by", bcfInsertOnly),
                                          T::Column<&TBdoKeo::kpo_priority>("kpo_priority"),
                                      });
        return columns;
    }());
    return table;
}

const TBeanTable<TBdoKeoElement> &BdoKeoElementTable()
{
    using T = TBeanTable<TBdoKeoElement>;
    static const T table("bdo_keo_element", [] {
        std::vector<TBeanColumn> columns = RegisterEntryColumns<TBdoKeoElement>();
        // The card link is written only on insert, so updating an entry cannot move it to another
        // card.
        columns.insert(columns.end(),
                       {
                           T::Column<&TBdoKeoElement::keo_id>("keo_id", bcfInsertOnly),
                           T::Column<&TBdoKeoElement::bdo_keo_element_abroad>("bdo_keo_element_abroad_id"),
                           T::Column<&TBdoKeoElement::mass_in>("mass_in"),
                           T::Column<&TBdoKeoElement::mass_out>("mass_out"),
                           T::Column<&TBdoKeoElement::additional_info>("additional_info"),
                           T::Column<&TBdoKeoElement::plant>("plant"),
                       });
        return columns;
    }());
    return table;
}

const TBeanTable<TBdoKeoElementAbroad> &BdoKeoElementAbroadTable()
{
    // Has no columns of its own: the shared abroad set covers the whole table.
    static const TBeanTable<TBdoKeoElementAbroad> table("bdo_keo_element_abroad",
                                                        AbroadColumns<TBdoKeoElementAbroad>());
    return table;
}

const TBeanTable<TBdoCountry> &BdoCountryTable()
{
    using T = TBeanTable<TBdoCountry>;
    static const T table("bdo_country", {
                                            T::Key<&TBdoCountry::Id>("id"),
                                            T::Column<&TBdoCountry::name>("name"),
                                            T::Column<&TBdoCountry::bdo_id>("bdo_id"),
                                        });
    return table;
}

// Local entry types per group: generated, handed over, processed, received.
const std::vector<const char *> &KeoEntryGroups()
{
    // Each text is a ready list for an SQL IN clause, and its position is what a group number
    // selects, so the order must not change.
    static const std::vector<const char *> groups = {"1", "7,8,18,22", "3,4", "2,6,9,21"};
    return groups;
}

// The table of the entries' BDO records: a KEOK card's entries link to
// theirs through a column of their own.
QLatin1String EntryRecordTable(bool keok)
{
    // The name does double duty: with "_id" appended it is also the link column in "keo_element",
    // such as "bdo_keok_element_id".
    return keok ? QLatin1String("bdo_keok_element") : QLatin1String("bdo_keo_element");
}

// The grouping of the card's live entries by the BDO entry they link to.
QString DuplicateGroupingSql(const char *columns, bool keok)
{
    // Entries without a BDO record drop out despite the LEFT JOIN, because a NULL "bdo_id" fails
    // the comparison with ''. What remains is one row for each BDO id that two or more live
    // entries of the card share. The caller's columns go in as SQL text and must suit the
    // grouping, so aggregates.
    return QStringLiteral("SELECT b.\"bdo_id\", %1 FROM \"keo_element\" k LEFT JOIN \"%2\" b ON "
                          "k.\"%2_id\"=b.\"id\" WHERE k.\"keo_id\"=:keo_id AND b.\"bdo_id\"<>'' AND "
                          "k.\"deleted\"=0 GROUP BY b.\"bdo_id\" HAVING COUNT(*)>1")
        .arg(QLatin1String(columns), EntryRecordTable(keok));
}

} // namespace

TMappedTables BdoKeoMappedTables()
{
    // A table mapped above must be listed here too for users of this list to know it.
    return {MappedTable(BdoKeoTable()), MappedTable(BdoKeoElementTable()), MappedTable(BdoKeoElementAbroadTable()),
            MappedTable(BdoCountryTable())};
}

QString SyncedKeoEntryIdsSql(int group)
{
    // Takes live entries flagged as synchronized (-1) that link to a record in "bdo_keo_element";
    // links of KEOK entries are not covered.
    return QStringLiteral("SELECT bke.\"bdo_id\" FROM \"keo_element\" ke LEFT JOIN \"bdo_keo_element\" bke ON "
                          "ke.\"bdo_keo_element_id\"=bke.\"id\" WHERE ke.\"keo_id\"=:keo_id AND ke.\"deleted\"=0 AND "
                          "ke.\"bdo_synchronized\"=-1 AND ke.\"bdo_keo_element_id\">0 AND ke.\"type\" IN (%1) "
                          "ORDER BY bke.\"bdo_id\"")
        .arg(SyncedEntryTypes(KeoEntryGroups(), group));
}

void TBdoKeoDB::StoreBdoKeo(const TBdoKeoPtr &card)
{
    StoreRegisterCard(BdoKeoTable(), card);
}

void TBdoKeoDB::MoveBdoKeoToPeriod(const TBdoKeo &card)
{
    // Checked against the card's mirror as the list read it.
    TFbQuery &q = *UpdateQuery();
    // Writes the period alone, so other unsaved changes in the card are not stored along with it.
    static const QString update = QStringLiteral("UPDATE \"bdo_keo\" SET \"period_id\"=:period_id WHERE \"id\"=:id");
    ExecCheckedUpdate(BdoKeoTable(), q, BdoKeoTable().CheckedUpdate(q, update), card, [&](TFbQuery &query) {
        BindValue(query.ParamByName("period_id"), card.period);
        query.ParamByName("id").SetInteger(card.Id);
    });
}

void TBdoKeoDB::StoreBdoKeoElement(const TBdoKeoElementPtr &entry)
{
    SLOWDOWN_PROBE("TBdoKeoDB::StoreBdoKeoElement");
    // The abroad part goes first, because the entry's row refers to it by id and a new part has
    // none until it is stored.
    if (entry->bdo_keo_element_abroad)
        StoreBdoKeoElementAbroad(entry->bdo_keo_element_abroad);
    StoreMirrorBean(BdoKeoElementTable(), entry);
}

void TBdoKeoDB::StoreBdoKeoElementAbroad(const TBdoKeoElementAbroadPtr &abroad)
{
    StoreAbroad(BdoKeoElementAbroadTable(), abroad);
}

TBdoKeoPtr TBdoKeoDB::FindBdoKeoByBdoId(const QString &bdoId, const TDepartmentPtr &department)
{
    // Null when no card is found; otherwise both the waste code and the period are resolved before
    // the card is returned.
    TBdoKeoPtr card = FindRegisterCard(BdoKeoTable(), bdoId, &department);
    if (card)
        ResolveCardReferences(card->wastecode, card->period);
    return card;
}

TBdoKeoList TBdoKeoDB::ListBdoKeo()
{
    TBdoKeoList list = ListRegisterCards(BdoKeoTable(), clkBdoKeos, true);
    for (const TBdoKeoPtr &card : list) {
        // The helper takes both references, so an empty period stands in here: listed cards get
        // their waste code resolved, while their period link is left as read.
        TPeriodPtr none;
        ResolveCardReferences(card->wastecode, none);
    }
    return list;
}

void TBdoKeoDB::LoadBdoKeoElement(TBdoKeoElement &entry)
{
    // The links are copied before the row is read, since reading overwrites them. LoadLink then
    // gets both the link from the row and the bean held before, and the copies keep those beans
    // alive meanwhile.
    const TBdoKpoPtr kpo = entry.bdo_kpo;
    const TBdoKpokPtr kpok = entry.bdo_kpok;
    const TBdoKeoElementAbroadPtr abroad = entry.bdo_keo_element_abroad;
    ReadMirrorRow(BdoKeoElementTable(), entry.Id, &entry);
    ResolveEntryMethods(entry);
    LoadLink<TBdoKpo>(entry.bdo_kpo, kpo, [](TBdoKpo &card) { ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(card); });
    LoadLink<TBdoKpok>(entry.bdo_kpok, kpok, [](TBdoKpok &card) { ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(card); });
    LoadLink<TBdoKeoElementAbroad>(entry.bdo_keo_element_abroad, abroad,
                                   [this](TBdoKeoElementAbroad &part) { LoadBdoKeoElementAbroad(part); });
}

void TBdoKeoDB::LoadBdoKeoElementAbroad(TBdoKeoElementAbroad &abroad)
{
    LoadAbroad(BdoKeoElementAbroadTable(), abroad);
}

QStringList TBdoKeoDB::ListSyncedEntryBdoIds(const TKeo &card, int group)
{
    SLOWDOWN_PROBE("ListSyncedEntryBdoIds");
    // The group is already part of the SQL text; only the card's id is bound.
    return ReadTexts(SyncedKeoEntryIdsSql(group), [&](TFbQuery &q) { q.ParamByName("keo_id").SetInteger(card.Id); });
}

TBdoCountryList TBdoKeoDB::ListBdoCountries()
{
    TBdoCountryList list;
    TPooledQuery q;
    q->SetSQL(BdoCountryTable().SelectSql() + QStringLiteral(" ORDER BY \"id\""));
    q->Open();
    // Rows are read through the mapping, so the list carries exactly the mapped columns, in id
    // order.
    BdoCountryTable().ReadAll(*q, list);
    return list;
}

int TBdoKeoDB::CountDuplicateBdoEntries(const TKeo &card, bool keok)
{
    // Counts BDO entries that are linked more than once, not the surplus local ones: if three
    // entries share one BDO id and two share another, the result is 2.
    return int(ReadTexts(DuplicateGroupingSql("COUNT(*) AS duplicated", keok), [&](TFbQuery &q) {
                   q.ParamByName("keo_id").SetInteger(card.Id);
               }).size());
}

void TBdoKeoDB::RemoveDuplicateBdoEntries(const TKeo &card, bool keok)
{
    // Read and changed in the caller's write: all duplicates go, or none.
    TFbQuery &q = *UpdateQuery();
    // The highest live id of each group is the entry that stays.
    q.SetSQL(DuplicateGroupingSql("MAX(k.\"id\") AS el_id", keok));
    q.ParamByName("keo_id").SetInteger(card.Id);
    q.Open();
    // All groups are collected and the cursor closed before the update, because the same query
    // object is given a new statement.
    std::vector<std::pair<QString, int>> kept;
    for (; !q.Eof(); q.Next())
        kept.emplace_back(q.FieldByName("bdo_id").AsString(), q.FieldByName("el_id").AsInteger());
    q.Close();
    // Flags the lower ids and deletes no row: of the entries 11, 15 and 20 linked to one BDO id,
    // 20 stays live while 11 and 15 get -1. Both the card and the BDO id are tested, so entries of
    // other cards are untouched.
    q.SetSQL(QStringLiteral("UPDATE \"keo_element\" k SET k.\"deleted\"=-1 WHERE k.\"id\" IN (SELECT ke.\"id\" FROM "
                            "\"keo_element\" ke LEFT JOIN \"%1\" b ON ke.\"%1_id\"=b.\"id\" "
                            "WHERE ke.\"keo_id\"=:keo_id AND b.\"bdo_id\"=:bdo_id AND ke.\"id\"<:ke_id)")
                 .arg(EntryRecordTable(keok)));
    for (const auto &[bdoId, highest] : kept) {
        q.ParamByName("keo_id").SetInteger(card.Id);
        q.ParamByName("bdo_id").SetString(bdoId);
        q.ParamByName("ke_id").SetInteger(highest);
        q.ExecSQL();
    }
}
