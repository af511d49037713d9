// The list reads of TKeoDB: a card's entries with their BDO figures, the
// export and import lists, part numbers, commune records and KEOK cards.

#include "AdmDBUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "KeoDBUnit.h"
#include "SlowdownProbe.h"

#include <map>

namespace {

// A cached bean by id, each id looked up (and a miss reloaded) once per read.
template <typename T> class TCachedLookup
{
public:
    // The kind names the cache list that each lookup of this object reads, so one object serves
    // one bean type and one list.
    explicit TCachedLookup(int kind) : m_kind(kind) {}
    // An id of zero or less stands for no link and gives null without touching the cache. Callers
    // can therefore pass a row's id unchecked, but must expect a null bean back.
    std::shared_ptr<T> operator()(int id)
    {
        if (id <= 0)
            return nullptr;
        const auto found = m_seen.find(id);
        // The test is on the map entry, not on the pointer in it. A null result is remembered too,
        // so an id that could not be found is not looked up again for each further row.
        if (found != m_seen.end())
            return found->second;
        return m_seen[id] = LookupCachedBean<T>(m_kind, id);
    }

private:
    // Passed on unchanged to LookupCachedBean; it has to fit the bean type T.
    int m_kind;
    // Lives as long as the lookup object, which the list methods create per call, so nothing
    // remembered here carries over to the next read.
    std::map<int, std::shared_ptr<T>> m_seen;
};

// A transfer card's transport date counts when it is after the zero date.
bool IsSetDate(const QDateTime &date)
{
    // The comparison is strict and looks at the date part only: 31 December 1899 at any hour
    // counts as not set, 1 January 1900 is the first day that counts. An invalid value is refused
    // before its date is compared.
    return date.isValid() && date.date() > QDate(1899, 12, 31);
}

// The entry columns of the lists with the linked BDO entries (bk of KEO, bkk
// of KEOK), their transfer cards and the communes the commune text takes.
const char *const EntryListSelect =
    "SELECT e.\"id\", e.\"keo_id\", e.\"date\", e.\"created_at\", e.\"modified_at\", e.\"type\", "
    "e.\"produced_type\", e.\"produced_mass\", e.\"dry_produced_mass\", e.\"received_mass\", "
    "e.\"dry_received_mass\", e.\"given_mass\", e.\"dry_given_mass\", e.\"manage_mass\", e.\"dry_manage_mass\", "
    "e.\"community_mass\", e.\"bdo_synchronized\", e.\"comment\", e.\"plant_name\", e.\"kpo_id\", "
    "e.\"keo_element_abroad_id\", e.\"bdo_keo_element_id\", e.\"bdo_keok_element_id\", e.\"connected\", "
    "e.\"connected_type\", e.\"recycling_method_id\", e.\"disposal_method_id\", e.\"part_nr_id\", e.\"plant_id\", "
    "e.\"zseie_id\", e.\"entry_status\", "
    "bk.\"bdo_id\" AS bk_bdo_id, bk.\"mass\" AS bk_mass, bk.\"card_number\" AS bk_card, "
    "bkk.\"bdo_id\" AS bkk_bdo_id, bkk.\"mass\" AS bkk_mass, bkk.\"card_number\" AS bkk_card, "
    "kp.\"transport_date\" AS kp_transport, kp.\"is_ex\" AS kp_is_ex, kpk.\"transport_date\" AS kpk_transport, "
    "kkp.\"transport_date\" AS kkp_transport, kkp.\"is_ex\" AS kkp_is_ex, kkpk.\"transport_date\" AS kkpk_transport, "
    "ec.\"name\" AS e_commune, ec.\"kind\" AS e_commune_kind, pc.\"name\" AS p_commune, pc.\"kind\" AS p_commune_kind, "
    "COALESCE(kpkc.\"name\", kkpkc.\"name\") AS kpok_commune, "
    "CASE WHEN kpkc.\"name\" IS NOT NULL THEN kpkc.\"kind\" ELSE kkpkc.\"kind\" END AS kpok_commune_kind, "
    "COALESCE(kpc.\"name\", kkpc.\"name\") AS kpo_commune, "
    "CASE WHEN kpc.\"name\" IS NOT NULL THEN kpc.\"kind\" ELSE kkpc.\"kind\" END AS kpo_commune_kind, "
    "ab.\"bdo_country_id\" AS ab_country "
    "FROM \"keo_element\" e "
    "LEFT JOIN \"bdo_keo_element\" bk ON bk.\"id\"=e.\"bdo_keo_element_id\" "
    "LEFT JOIN \"bdo_kpo\" kp ON kp.\"id\"=bk.\"bdo_kpo_id\" "
    "LEFT JOIN \"bdo_kpok\" kpk ON kpk.\"id\"=bk.\"bdo_kpok_id\" "
    "LEFT JOIN \"bdo_keok_element\" bkk ON bkk.\"id\"=e.\"bdo_keok_element_id\" "
    "LEFT JOIN \"bdo_kpo\" kkp ON kkp.\"id\"=bkk.\"bdo_kpo_id\" "
    "LEFT JOIN \"bdo_kpok\" kkpk ON kkpk.\"id\"=bkk.\"bdo_kpok_id\" "
    "LEFT JOIN \"adm_commune\" ec ON ec.\"id\"=e.\"commune_id\" "
    "LEFT JOIN \"adm_commune\" pc ON pc.\"id\"=e.\"pgo_commune_id\" "
    "LEFT JOIN \"adm_commune\" kpc ON kpc.\"id\"=kp.\"commune_id\" "
    "LEFT JOIN \"adm_commune\" kpkc ON kpkc.\"id\"=kpk.\"commune_id\" "
    "LEFT JOIN \"adm_commune\" kkpc ON kkpc.\"id\"=kkp.\"commune_id\" "
    "LEFT JOIN \"adm_commune\" kkpkc ON kkpkc.\"id\"=kkpk.\"commune_id\" "
    "LEFT JOIN \"keo_element_abroad\" ab ON ab.\"id\"=e.\"keo_element_abroad_id\" ";

// One row read, with the ids resolved from the caches after the query is
// given back.
struct TEntryRow
{
    // Filled by ReadEntryRow with plain column values; the list method adds the linked beans later
    // and then hands out this same pointer.
    TNewKeoElementPtr entry;
    // Used by ListLinkedEntries, whose rows come from many cards. ListCardEntries knows its card
    // already and does not need it.
    int cardId = 0;
    int recyclingMethodId = 0;
    int disposalMethodId = 0;
    // Set for card lists only; ReadEntryRow returns before reaching it for linked lists.
    int partNrId = 0;
    int plantId = 0;
    int zseieId = 0;
    // Set for linked lists only, and only when the entry has an abroad record. Zero means there is
    // no country to resolve.
    int countryId = 0;
};

// Tells ReadEntryRow which columns to take beyond the shared ones, and how far to search for a
// commune name.
enum class TListKind { CardEntries, LinkedEntries };

// An absent commune gives an empty text without a suffix. Callers rely on that: an empty result is
// their signal to try the next commune.
QString CommuneText(const TFbQuery &q, const char *name, const char *kind)
{
    const TFbField field = q.FieldByName(QLatin1StringView(name));
    return field.IsNull() ? QString()
                          : field.AsString() + CommuneKindSuffix(q.FieldByName(QLatin1StringView(kind)).AsInteger());
}

// Turns the current row of an EntryListSelect query into an entry. It does no lookups of its own,
// because the query is still open here; ids that need a bean go into the row instead. The first
// part is shared by both kinds, then linked lists return early and card lists read on.
TEntryRow ReadEntryRow(const TFbQuery &q, TListKind kind)
{
    TEntryRow row;
    auto e = std::make_shared<TNewKeoElement>();
    row.entry = e;
    e->Id = q.FieldByName("id").AsInteger();
    row.cardId = q.FieldByName("keo_id").AsInteger();
    e->date = q.FieldByName("date").AsDateTime();
    e->type = q.FieldByName("type").AsInteger();
    e->produced_type = q.FieldByName("produced_type").AsInteger();
    e->produced_mass = q.FieldByName("produced_mass").AsDouble();
    e->community_mass = q.FieldByName("community_mass").AsDouble();
    e->manage_mass = q.FieldByName("manage_mass").AsDouble();
    e->given_mass = q.FieldByName("given_mass").AsDouble();
    e->received_mass = q.FieldByName("received_mass").AsDouble();
    e->bdo_synchronized = q.FieldByName("bdo_synchronized").AsBoolean();
    e->comment = q.FieldByName("comment").AsString();
    e->connected = q.FieldByName("connected").AsBoolean();
    e->connected_type = q.FieldByName("connected_type").AsInteger();
    e->entry_status = q.FieldByName("entry_status").AsInteger();
    // The ids of both links are joined without a separator: "A1" and "B2" would give "A1B2".
    e->bdo_ids = q.FieldByName("bk_bdo_id").AsString() + q.FieldByName("bkk_bdo_id").AsString();
    row.recyclingMethodId = q.FieldByName("recycling_method_id").AsInteger();
    row.disposalMethodId = q.FieldByName("disposal_method_id").AsInteger();
    row.plantId = q.FieldByName("plant_id").AsInteger();
    row.zseieId = q.FieldByName("zseie_id").AsInteger();

    // A link needs both the id in the entry and a BDO id in the joined row. The joins are outer
    // joins, so an id whose row is gone, or whose row has no BDO id, counts as not linked and the
    // entry keeps its own masses.
    const bool keoLinked = q.FieldByName("bdo_keo_element_id").AsInteger() > 0 && !q.FieldByName("bk_bdo_id").IsNull();
    const bool keokLinked =
        q.FieldByName("bdo_keok_element_id").AsInteger() > 0 && !q.FieldByName("bkk_bdo_id").IsNull();
    // The KEO link wins when both are present; the KEOK figures are then ignored here, although
    // both BDO ids are still in bdo_ids.
    if (keoLinked) {
        // The linked BDO mass replaces both masses read above. An entry stored with 1.2 given and
        // 0 received, linked to a BDO mass of 1.25, comes out with 1.25 in both. This must stay
        // after the plain reads, or they would overwrite it.
        e->given_mass = e->received_mass = q.FieldByName("bk_mass").AsDouble();
        e->given_card = q.FieldByName("bk_card").AsString();
        e->received_card = e->given_card.text();
    } else if (keokLinked) {
        e->given_mass = e->received_mass = q.FieldByName("bkk_mass").AsDouble();
        e->given_card = q.FieldByName("bkk_card").AsString();
        e->received_card = e->given_card.text();
        // Only a KEOK link in a card list fills this number; a KEO link leaves it as the new bean
        // has it.
        if (kind == TListKind::CardEntries)
            e->bdo_card_number = e->given_card.text();
    }

    // Linked lists finish in this block. The creation and change times, dry masses, plant name,
    // part number, transport date and the has_kpo and has_abroad flags are not filled for them, so
    // code using those lists must not rely on these fields.
    if (kind == TListKind::LinkedEntries) {
        e->commune_text = CommuneText(q, "e_commune", "e_commune_kind");
        // The commune joined through pgo_commune_id is only a fallback. Unlike card lists, the
        // search ends here and does not go on to the transfer cards.
        if (e->commune_text.isEmpty())
            e->commune_text = CommuneText(q, "p_commune", "p_commune_kind");
        if (q.FieldByName("keo_element_abroad_id").AsInteger() > 0) {
            // Only the id is put into the abroad record. Its country is resolved by
            // ListLinkedEntries, once the query is closed.
            e->abroad = std::make_shared<TNewKeoElementAbroad>();
            e->abroad->Id = q.FieldByName("keo_element_abroad_id").AsInteger();
            row.countryId = q.FieldByName("ab_country").AsInteger();
        }
        return row;
    }

    e->CreatedAt = q.FieldByName("created_at").AsDateTime();
    e->ModifiedAt = q.FieldByName("modified_at").AsDateTime();
    e->dry_produced_mass = q.FieldByName("dry_produced_mass").AsDouble();
    e->dry_received_mass = q.FieldByName("dry_received_mass").AsDouble();
    e->dry_given_mass = q.FieldByName("dry_given_mass").AsDouble();
    e->dry_manage_mass = q.FieldByName("dry_manage_mass").AsDouble();
    e->plant_name = q.FieldByName("plant_name").AsString();
    // For card lists it is enough to know that the link exists, so neither this record nor the
    // abroad one is loaded.
    e->has_kpo = q.FieldByName("kpo_id").AsInteger() > 0;
    e->has_abroad = q.FieldByName("keo_element_abroad_id").AsInteger() > 0;
    row.partNrId = q.FieldByName("part_nr_id").AsInteger();
    // The transfer card of the entry's own kind first.
    const char *first = keoLinked ? "kp_transport" : "kkpk_transport";
    // The pair follows the link kind: a KEO link tries the bdo_kpo date and then bdo_kpok, a KEOK
    // link tries them the other way round. The aliases starting with kk belong to the KEOK join.
    const char *second = keoLinked ? "kpk_transport" : "kkp_transport";
    // Without a counted link there is no transfer card to ask, so the transport date and the is_ex
    // flag stay as the new bean has them.
    if (keoLinked || keokLinked) {
        const QDateTime a = q.FieldByName(QLatin1StringView(first)).AsDateTime();
        const QDateTime b = q.FieldByName(QLatin1StringView(second)).AsDateTime();
        // The second date is used only when the first is missing or not after the zero date. If
        // neither counts, transport_date is not touched.
        if (IsSetDate(a))
            e->transport_date = a;
        else if (IsSetDate(b))
            e->transport_date = b;
        // The flag comes from bdo_kpo for both link kinds, even where the date was taken from
        // bdo_kpok. A NULL, as when no such card is joined, leaves the bean's value alone rather
        // than storing false.
        const char *isEx = keoLinked ? "kp_is_ex" : "kkp_is_ex";
        if (!q.FieldByName(QLatin1StringView(isEx)).IsNull())
            e->bdo_kpo_is_ex = q.FieldByName(QLatin1StringView(isEx)).AsInteger() != 0;
    }
    // The order is the priority: the entry's own commune, the one of pgo_commune_id, then those of
    // the transfer cards, bdo_kpok before bdo_kpo. For the last two the query already prefers the
    // card behind the KEO link to the one behind the KEOK link, and takes the kind from the same
    // card as the name.
    for (const auto &[name, communeKind] :
         {std::pair{"e_commune", "e_commune_kind"}, std::pair{"p_commune", "p_commune_kind"},
          std::pair{"kpok_commune", "kpok_commune_kind"}, std::pair{"kpo_commune", "kpo_commune_kind"}}) {
        // Each round overwrites the text, so when no commune has a name it ends up empty.
        e->commune_text = CommuneText(q, name, communeKind);
        if (!e->commune_text.isEmpty())
            break;
    }
    return row;
}

// The part number's row into a new bean; the ids of its installation and
// methods are kept for after the query is given back.
struct TPartNrRow
{
    // Complete except for the installation and the two methods, which ReadPartNumbers sets from
    // the ids below.
    TNewPartNrPtr partNr;
    int plantId = 0;
    int recyclingMethodId = 0;
    int disposalMethodId = 0;
};

// Ends after the table alias p, so a caller appends its own WHERE and ORDER BY, with columns
// written as p.
const char *const PartNrSelect =
    "SELECT p.\"id\", p.\"name\", p.\"date\", p.\"method_type\", p.\"processing_type\", "
    "p.\"plant_id\", p.\"recycling_method_id\", p.\"disposal_method_id\" FROM \"part_nr\" p ";

TPartNrRow ReadPartNrRow(const TFbQuery &q)
{
    TPartNrRow row;
    row.partNr = std::make_shared<TNewPartNr>();
    row.partNr->Id = q.FieldByName("id").AsInteger();
    // Names are cut to 50 characters, as in ListPartNumbers, so both reads give the same name for
    // a part number.
    row.partNr->name = q.FieldByName("name").AsString().left(50);
    row.partNr->date = q.FieldByName("date").AsDateTime();
    row.partNr->method_type = q.FieldByName("method_type").AsInteger();
    row.partNr->processing_type = q.FieldByName("processing_type").AsInteger();
    row.plantId = q.FieldByName("plant_id").AsInteger();
    row.recyclingMethodId = q.FieldByName("recycling_method_id").AsInteger();
    row.disposalMethodId = q.FieldByName("disposal_method_id").AsInteger();
    return row;
}

// The part numbers of the read with installation and methods from the caches.
TNewPartNrList ReadPartNumbers(const QString &sql, const std::function<void(TFbQuery &)> &bind)
{
    // The rows are collected first and the inner block ends the pooled query's life. The cache
    // lookups below may reload from the database, and so do not run while this query is held.
    std::vector<TPartNrRow> rows;
    {
        TPooledQuery q;
        q->SetSQL(sql);
        // The caller sets its parameters here, after the SQL is known and before the query opens.
        // The names it sets must match those in the SQL it passed.
        bind(*q);
        q->Open();
        for (; !q->Eof(); q->Next())
            rows.push_back(ReadPartNrRow(*q));
    }
    TCachedLookup<TPlant> plant(clkPlants);
    TNewPartNrList list;
    // The order of the SQL is kept, and a part number stays in the list even if its installation
    // or methods cannot be found.
    for (TPartNrRow &row : rows) {
        row.partNr->plant = plant(row.plantId);
        row.partNr->recycling_method = CachedRecyclingMethod(row.recyclingMethodId);
        row.partNr->disposal_method = CachedDisposalMethod(row.disposalMethodId);
        list.push_back(row.partNr);
    }
    return list;
}

} // namespace

// ================================================================ entries

QString KeoCardEntriesSql()
{
    // The statement for all entries of a card, with the same filter and order that ListCardEntries
    // builds when no single entry is asked for. A change to one belongs in the other too.
    return QLatin1StringView(EntryListSelect) +
           QStringLiteral("WHERE e.\"keo_id\"=:keo_id AND e.\"deleted\"=0 ORDER BY e.\"date\", e.\"id\"");
}

// Runs two queries, the part numbers used by the card's entries and then the entries themselves,
// and joins them in memory by id. An entryId of zero or less means the whole card. Only the id of
// the card passed in is used.
TNewKeoElementList TKeoDB::ListCardEntries(const TKeo &card, int entryId)
{
    SLOWDOWN_PROBE("TKeoDB::ListCardEntries");
    // One entry, or all of the card's.
    const QString oneEntry = entryId > 0 ? QStringLiteral(" AND \"id\"=:id") : QString();
    // Shared by both queries. The id parameter is set under the same condition that puts it into
    // the SQL text, so the two always agree.
    const auto bindCard = [&card, entryId](TFbQuery &q) {
        q.ParamByName("keo_id").SetInteger(card.Id);
        if (entryId > 0)
            q.ParamByName("id").SetInteger(entryId);
    };
    // The columns in the subselect carry no alias and so belong to keo_element, the inner table.
    // The added "id" condition therefore picks the entry, not the part number.
    const TNewPartNrList partNrs = ReadPartNumbers(
        QLatin1StringView(PartNrSelect) +
            QStringLiteral("WHERE p.\"id\" IN (SELECT \"part_nr_id\" FROM \"keo_element\" WHERE \"keo_id\"=:keo_id AND "
                           "\"deleted\"=0") +
            oneEntry + QStringLiteral(") ORDER BY p.\"id\""),
        bindCard);
    std::vector<TEntryRow> rows;
    {
        TPooledQuery q;
        q->SetSQL(QLatin1StringView(EntryListSelect) +
                  QStringLiteral("WHERE e.\"keo_id\"=:keo_id AND e.\"deleted\"=0") +
                  (entryId > 0 ? QStringLiteral(" AND e.\"id\"=:id") : QString()) +
                  QStringLiteral(" ORDER BY e.\"date\", e.\"id\""));
        bindCard(*q);
        q->Open();
        for (; !q->Eof(); q->Next())
            rows.push_back(ReadEntryRow(*q, TListKind::CardEntries));
    }
    // The card is read once and shared by all entries of the list; with no entries the read is
    // skipped.
    const TKeoPtr cardBean = rows.empty() ? nullptr : KeoById(card.Id);
    TCachedLookup<TPlant> plant(clkPlants);
    TNewKeoElementList list;
    list.reserve(rows.size());
    for (TEntryRow &row : rows) {
        TNewKeoElement &e = *row.entry;
        e.keo = cardBean;
        e.recycling_method = CachedRecyclingMethod(row.recyclingMethodId);
        e.disposal_method = CachedDisposalMethod(row.disposalMethodId);
        // Taken from the list read above rather than from a cache. An entry without a part number
        // gets none.
        e.part_nr = BeanWithId(partNrs, row.partNrId);
        e.plant = plant(row.plantId);
        e.zseie = CachedZseie(row.zseieId);
        // First choice of the short name: the entry's own installation, for produced_type 1 only.
        if (e.produced_type == 1 && e.plant)
            e.plant_shortname = e.plant->shortname.text();
        // Runs second on purpose, so the part number's installation overrides the entry's own. An
        // entry of type 1 and produced_type 1 with installation A, whose part number belongs to B,
        // shows B.
        if ((e.type == 1 || e.type == 3 || e.type == 4) && e.part_nr && e.part_nr->plant)
            e.plant_shortname = e.part_nr->plant->shortname.text();
        list.push_back(row.entry);
    }
    return list;
}

namespace {

// The linked entries of the type on the department's live cards of the period.
void ListLinkedEntries(TKeoDB &db, const char *linkColumn, const TDepartment &department, const TPeriod &period,
                       TNewKeoElementList &list, int type)
{
    // As in the card list, rows are gathered before any bean is looked up, so that the query is
    // given back first.
    std::vector<TEntryRow> rows;
    {
        TPooledQuery q;
        // A column name cannot be bound as a parameter, so it is put into the text; both callers
        // pass a fixed name. The arg call applies to the last literal only, not to the long select
        // before it. The condition "greater than 0" also drops entries whose link is NULL.
        q->SetSQL(
            QLatin1StringView(EntryListSelect) +
            QStringLiteral("JOIN \"keo\" k ON k.\"id\"=e.\"keo_id\" WHERE e.\"deleted\"=0 AND k.\"deleted\"=0 AND "
                           "k.\"department_id\"=:department_id AND k.\"period_id\"=:period_id AND "
                           "e.\"type\"=:type AND e.\"%1\">0 ORDER BY e.\"date\", e.\"id\"")
                .arg(QLatin1StringView(linkColumn)));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->ParamByName("type").SetInteger(type);
        q->Open();
        for (; !q->Eof(); q->Next())
            rows.push_back(ReadEntryRow(*q, TListKind::LinkedEntries));
    }
    TCachedLookup<TPlant> plant(clkPlants);
    TCachedLookup<TBdoCountry> country(clkBdoCountries);
    // Entries of one card share one card bean, and KeoById runs once for each card it finds.
    std::map<int, TKeoPtr> cards;
    // New entries are added behind what the caller's list already holds; it is not cleared.
    list.reserve(list.size() + rows.size());
    for (TEntryRow &row : rows) {
        TNewKeoElement &e = *row.entry;
        // A card seen for the first time gets an empty slot here, which the reference then fills
        // in place.
        auto &card = cards[row.cardId];
        if (!card)
            card = db.KeoById(row.cardId);
        e.keo = card;
        e.recycling_method = CachedRecyclingMethod(row.recyclingMethodId);
        e.disposal_method = CachedDisposalMethod(row.disposalMethodId);
        e.plant = plant(row.plantId);
        e.zseie = CachedZseie(row.zseieId);
        // A country no cache holds keeps its id.
        if (e.abroad && row.countryId > 0) {
            // Replaced below by a bean with nothing but the id if the lookup gives null, so the
            // entry does not lose which country it refers to.
            e.abroad->country = country(row.countryId);
            if (!e.abroad->country) {
                e.abroad->country = std::make_shared<TBdoCountry>();
                e.abroad->country->Id = row.countryId;
            }
        }
        list.push_back(row.entry);
    }
}

} // namespace

// Appends to the list the entries that hold a bdo_keo_element_id. Calling this and the KEOK method
// with the same list collects both, and an entry with both links then appears twice.
void TKeoDB::ListBdoKeoLinkedEntriesByType(const TDepartment &department, const TPeriod &period,
                                           TNewKeoElementList &list, int type)
{
    ListLinkedEntries(*this, "bdo_keo_element_id", department, period, list, type);
}

// The counterpart for entries linked through bdo_keok_element_id, with the same filter, order and
// appending.
void TKeoDB::ListBdoKeokLinkedEntriesByType(const TDepartment &department, const TPeriod &period,
                                            TNewKeoElementList &list, int type)
{
    ListLinkedEntries(*this, "bdo_keok_element_id", department, period, list, type);
}

// Finds entries of type 1 with produced_type 2 or 5 that have no pgo_commune_id, although their
// linked BDO entry has a bdo_kpo_id. The query brings only ids; the entries are loaded afterwards.
TNewKeoElementList TKeoDB::ListKpoProducedEntriesWithoutPgo(const TDepartment &department, const TPeriod &period)
{
    TNewKeoElementList list;
    {
        TPooledQuery q;
        // The inner join on bdo_keo_element drops entries without a KEO link, so unlike the lists
        // above no outer joins are needed.
        q->SetSQL(QStringLiteral(
            "SELECT e.\"id\" FROM \"keo_element\" e JOIN \"keo\" k ON k.\"id\"=e.\"keo_id\" "
            "JOIN \"bdo_keo_element\" bk ON bk.\"id\"=e.\"bdo_keo_element_id\" WHERE e.\"deleted\"=0 AND "
            "k.\"deleted\"=0 AND k.\"department_id\"=:department_id AND k.\"period_id\"=:period_id AND e.\"type\"=1 "
            "AND e.\"produced_type\" IN (2, 5) AND e.\"pgo_commune_id\" IS NULL AND bk.\"bdo_kpo_id\" IS NOT NULL "
            "ORDER BY e.\"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto entry = std::make_shared<TNewKeoElement>();
            entry->Id = q->FieldByName("id").AsInteger();
            list.push_back(entry);
        }
    }
    // Loaded one by one after the block has released the query. The cost is one LoadKeoElement
    // call per entry found.
    for (const TNewKeoElementPtr &entry : list)
        LoadKeoElement(*entry);
    return list;
}

// ================================================================ part numbers

TNewPartNrList TKeoDB::ListPartNumbers(const TDepartment &department, const TPeriod &period)
{
    // A light read: only id, name and date are filled here, without installation or methods.
    // ListPartNumbersOfDay gives the fuller beans.
    TNewPartNrList list;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"id\", \"name\", \"date\" FROM \"part_nr\" WHERE "
                                 "\"department_id\"=:department_id AND \"period_id\"=:period_id ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(department.Id);
        q->ParamByName("period_id").SetInteger(period.Id);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto partNr = std::make_shared<TNewPartNr>();
            partNr->Id = q->FieldByName("id").AsInteger();
            partNr->name = q->FieldByName("name").AsString().left(50);
            partNr->date = q->FieldByName("date").AsDateTime();
            list.push_back(partNr);
        }
    }
    // Screens holding a cached part number see the one read now.
    std::map<int, TNewPartNrPtr> read;
    // Indexed by id so that the pass over the cache below needs one map search per cached bean
    // instead of a scan of the list.
    for (const TNewPartNrPtr &partNr : list)
        read.emplace(partNr->Id, partNr);
    // The loop variable is a reference, so the assignment changes the pointer held in the cache
    // list itself. Cached part numbers that were not read now are left alone, and newly read ones
    // are not added.
    for (TNewPartNrPtr &cached : CachedList<TNewPartNr>(clkNewPartNrs)) {
        const auto found = read.find(cached->Id);
        if (found != read.end())
            cached = found->second;
    }
    return list;
}

// Gives the department's part numbers of one method type on one day, whatever their period, with
// installation and methods set.
TNewPartNrList TKeoDB::ListPartNumbersOfDay(const TDepartment &department, int methodType, const QDate &date)
{
    // The lambda captures by reference, which holds because ReadPartNumbers calls it before
    // returning and does not keep it.
    return ReadPartNumbers(
        QLatin1StringView(PartNrSelect) +
            QStringLiteral("WHERE p.\"department_id\"=:department_id AND p.\"method_type\"=:method_type "
                           "AND p.\"date\">=:day AND p.\"date\"<:day_after ORDER BY p.\"id\""),
        [&](TFbQuery &q) {
            q.ParamByName("department_id").SetInteger(department.Id);
            q.ParamByName("method_type").SetInteger(methodType);
            // The day is a half-open range, since the column may carry a time. For 5 March it runs
            // from the start of 5 March up to, but not including, the start of 6 March, so a value
            // at 23:59:59 is still found.
            q.ParamByName("day").SetDateTime(date.startOfDay());
            q.ParamByName("day_after").SetDateTime(date.addDays(1).startOfDay());
        });
}

// ================================================================ communes and KEOK cards

void TKeoDB::ListCommuneInfo(const TDepartmentPtr &department, const TPeriodPtr &period, TCommuneInfoList &list)
{
    // Keeps the three ids beside the record until the query is closed, when they can be turned
    // into beans.
    struct TRow
    {
        TCommuneInfoPtr info;
        int voivodshipId, poviatId, communeId;
    };
    std::vector<TRow> rows;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral(
            "SELECT \"id\", \"voivodship_id\", \"poviat_id\", \"commune_id\", \"commune_type\", \"pszok_keo_type\", "
            "\"community_kpo_owner_d_type\", \"com_rec_kpo_owner_d_type\", \"psz_given_kpo_owner_d_type\", "
            "\"com_given_kpo_owner_d_type\" FROM \"commune_info\" WHERE \"department_id\"=:department_id AND "
            "\"period_id\"=:period_id AND \"deleted\"=0 ORDER BY \"id\""));
        // A null department or period is bound as 0 instead of being dereferenced; the query still
        // runs.
        q->ParamByName("department_id").SetInteger(department ? department->Id : 0);
        q->ParamByName("period_id").SetInteger(period ? period->Id : 0);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto info = std::make_shared<TCommuneInfo>();
            info->Id = q->FieldByName("id").AsInteger();
            // The caller's own department and period beans are shared by all records, since the
            // query filtered on exactly these.
            info->department = department;
            info->period = period;
            info->commune_type = q->FieldByName("commune_type").AsInteger();
            info->pszok_keo_type = q->FieldByName("pszok_keo_type").AsInteger();
            info->community_kpo_owner_d_type = q->FieldByName("community_kpo_owner_d_type").AsInteger();
            info->com_rec_kpo_owner_d_type = q->FieldByName("com_rec_kpo_owner_d_type").AsInteger();
            info->psz_given_kpo_owner_d_type = q->FieldByName("psz_given_kpo_owner_d_type").AsInteger();
            info->com_given_kpo_owner_d_type = q->FieldByName("com_given_kpo_owner_d_type").AsInteger();
            rows.push_back({info, q->FieldByName("voivodship_id").AsInteger(), q->FieldByName("poviat_id").AsInteger(),
                            q->FieldByName("commune_id").AsInteger()});
        }
    }
    TAdmDB adm;
    for (TRow &row : rows) {
        // The order matters: the poviat lookup is given the voivodship just found, and the commune
        // lookup the poviat.
        row.info->voivodship = adm.VoivodshipById(row.voivodshipId);
        row.info->poviat = adm.PoviatById(row.poviatId, row.info->voivodship);
        row.info->commune = adm.CommuneById(row.communeId, row.info->poviat);
        list.push_back(row.info);
    }
    // Sorts the whole list, including records the caller had in it before, once the communes are
    // set. The id order of the query is therefore not the final order.
    OrderBeansByDisplayName(list);
}

// Appends the live cards with communal_keo_type 2 for one commune and waste code in a department's
// period. The result is in id order, behind whatever the list already holds.
void TKeoDB::ListCommuneKeokCards(const TDepartmentPtr &department, const TPeriodPtr &period, TKeoList &list,
                                  const TCommunePtr &commune, const TWasteCodePtr &wastecode)
{
    // Each card is paired with its bdo_keo_id, because the mirror is looked up only after the
    // query is given back.
    std::vector<std::pair<TKeoPtr, int>> rows;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral(
            "SELECT \"id\", \"number\", \"communal\", \"produce\", \"collect\", \"recycle\", \"dispose\", "
            "\"community\", "
            "\"is_ex\", \"ex_description\", \"initial_mass\", \"bdo_synchronized\", \"bdo_create_unanswered\", "
            "\"bdo_id\", "
            "\"bdo_keo_id\" FROM "
            "\"keo\" WHERE \"department_id\"=:department_id AND \"period_id\"=:period_id AND "
            "\"wastecode_id\"=:wastecode_id AND \"commune_id\"=:commune_id AND \"communal_keo_type\"=2 AND "
            "\"deleted\"=0 ORDER BY \"id\""));
        // All four filters follow the same rule: a null bean is bound as 0.
        q->ParamByName("department_id").SetInteger(department ? department->Id : 0);
        q->ParamByName("period_id").SetInteger(period ? period->Id : 0);
        q->ParamByName("wastecode_id").SetInteger(wastecode ? wastecode->Id : 0);
        q->ParamByName("commune_id").SetInteger(commune ? commune->Id : 0);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            auto card = std::make_shared<TKeo>();
            card->Id = q->FieldByName("id").AsInteger();
            card->number = q->FieldByName("number").AsString();
            // These four beans are the ones the query filtered by, so they are attached as passed
            // in and need no lookup.
            card->department = department;
            card->period = period;
            card->wastecode = wastecode;
            card->commune = commune;
            card->communal = q->FieldByName("communal").AsBoolean();
            // Not selected, because the WHERE clause admits no other value. If that condition
            // changes, this constant has to follow.
            card->communal_keo_type = 2;
            card->produce = q->FieldByName("produce").AsBoolean();
            card->collect = q->FieldByName("collect").AsBoolean();
            card->recycle = q->FieldByName("recycle").AsBoolean();
            card->dispose = q->FieldByName("dispose").AsBoolean();
            card->community = q->FieldByName("community").AsBoolean();
            card->is_ex = q->FieldByName("is_ex").AsBoolean();
            card->ex_description = q->FieldByName("ex_description").AsString();
            card->initial_mass = q->FieldByName("initial_mass").AsDouble();
            card->bdo_synchronized = q->FieldByName("bdo_synchronized").AsBoolean();
            card->bdo_create_unanswered = q->FieldByName("bdo_create_unanswered").AsBoolean();
            card->bdo_id = q->FieldByName("bdo_id").AsString();
            rows.emplace_back(card, q->FieldByName("bdo_keo_id").AsInteger());
        }
    }
    for (auto &[card, bdoKeoId] : rows) {
        // The BDO KEO mirror from the cached mirrors by id; one not cached
        // keeps its id, so that the card saved again writes it back.
        if (bdoKeoId > 0) {
            // A bdo_keo_id of zero or less never gets here, and such a card keeps bdo_keo unset.
            card->bdo_keo = BeanWithId(CachedList<TBdoKeo>(clkBdoKeos), bdoKeoId);
            if (!card->bdo_keo) {
                card->bdo_keo = std::make_shared<TBdoKeo>();
                card->bdo_keo->Id = bdoKeoId;
            }
        }
        list.push_back(card);
    }
}
