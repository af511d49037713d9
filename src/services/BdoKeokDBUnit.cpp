/*
 * Maps KEOK cards, their entries and the abroad parts to three tables, and reads and stores them
 * through the shared register mirror helpers. A read first fills a bean from its row and then
 * resolves the references it got, such as the waste code or the commune, or loads the linked cards
 * through their own services. The last three methods work on the local entries in "keo_element",
 * where KEO and KEOK cards both keep theirs under "keo_id".
 */
#include "BdoKeokDBUnit.h"

#include "AssertUtils.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoRegisterMirror.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "MappedServiceTables.h"

namespace {

const TBeanTable<TBdoKeok> &BdoKeokTable()
{
    using T = TBeanTable<TBdoKeok>;
    // The shared register columns come first, then the two this table adds. The static is built on
    // the first call and reused by later ones.
    static const T table("bdo_keok", [] {
        std::vector<TBeanColumn> columns = RegisterCardColumns<TBdoKeok>();
        columns.insert(columns.end(), {
                                          T::Column<&TBdoKeok::community>("community"),
                                          T::Column<&TBdoKeok::commune>("commune_id"),
                                      });
        return columns;
    }());
    return table;
}

const TBeanTable<TBdoKeokElement> &BdoKeokElementTable()
{
    using T = TBeanTable<TBdoKeokElement>;
    static const T table("bdo_keok_element", [] {
        std::vector<TBeanColumn> columns = RegisterEntryColumns<TBdoKeokElement>();
        // The link to the card is written on insert only, so storing an entry again does not move
        // it to another card.
        columns.insert(columns.end(),
                       {
                           T::Column<&TBdoKeokElement::keok_id>("keok_id", bcfInsertOnly),
                           T::Column<&TBdoKeokElement::bdo_keok_element_abroad>("bdo_keok_element_abroad_id"),
                           T::Column<&TBdoKeokElement::additional_info>("additional_info"),
                           T::Column<&TBdoKeokElement::plant>("plant"),
                       });
        return columns;
    }());
    return table;
}

const TBeanTable<TBdoKeokElementAbroad> &BdoKeokElementAbroadTable()
{
    static const TBeanTable<TBdoKeokElementAbroad> table("bdo_keok_element_abroad",
                                                         AbroadColumns<TBdoKeokElementAbroad>());
    return table;
}

// Local entry types per group: collected from property owners, handed over,
// processed, received.
const std::vector<const char *> &KeokEntryGroups()
{
    // The position is the group number and the text ends up inside an IN list, so group 1 selects
    // types 7, 8, 18 and 22.
    static const std::vector<const char *> groups = {"10", "7,8,18,22", "3,4", "2,6,9,21"};
    return groups;
}

void ResolveKeokCard(TBdoKeok &card, bool withPeriod)
{
    TPeriodPtr none;
    // Without the period the helper gets the empty local instead, and card.period stays as it was.
    ResolveCardReferences(card.wastecode, withPeriod ? card.period : none);
    card.commune =
        ResolvedReference(card.commune, [](int id) { return ServiceInstance<TBdoKpokBF>()->FindCommuneById(id); });
}

} // namespace

TMappedTables BdoKeokMappedTables()
{
    return {MappedTable(BdoKeokTable()), MappedTable(BdoKeokElementTable()), MappedTable(BdoKeokElementAbroadTable())};
}

void TBdoKeokDB::StoreBdoKeok(const TBdoKeokPtr &card)
{
    // Checked ahead of the shared store, so that a missing commune is caught before the row is
    // written.
    AssertAssigned(card->commune);
    StoreRegisterCard(BdoKeokTable(), card);
}

void TBdoKeokDB::StoreBdoKeokElement(const TBdoKeokElementPtr &entry)
{
    // The entry's row holds the id of its abroad part, so a new part must have been stored before
    // the entry.
    if (entry->bdo_keok_element_abroad)
        StoreBdoKeokElementAbroad(entry->bdo_keok_element_abroad);
    StoreMirrorBean(BdoKeokElementTable(), entry);
}

void TBdoKeokDB::StoreBdoKeokElementAbroad(const TBdoKeokElementAbroadPtr &abroad)
{
    StoreAbroad(BdoKeokElementAbroadTable(), abroad);
}

TBdoKeokPtr TBdoKeokDB::FindBdoKeokByBdoId(const QString &bdoId, const TDepartmentPtr &department)
{
    TBdoKeokPtr card = FindRegisterCard(BdoKeokTable(), bdoId, &department);
    if (card)
        ResolveKeokCard(*card, true);
    return card;
}

TBdoKeokList TBdoKeokDB::ListBdoKeok()
{
    TBdoKeokList list = ListRegisterCards(BdoKeokTable(), clkBdoKeoks, false);
    // Listed cards get their waste code and commune resolved but not their period, unlike the card
    // from FindBdoKeokByBdoId.
    for (const TBdoKeokPtr &card : list)
        ResolveKeokCard(*card, false);
    return list;
}

void TBdoKeokDB::LoadBdoKeokElement(TBdoKeokElement &entry)
{
    // Reading the row can replace these links, so the beans the entry holds now are kept aside and
    // passed to LoadLink together with the links just read.
    const TBdoKpoPtr kpo = entry.bdo_kpo;
    const TBdoKpokPtr kpok = entry.bdo_kpok;
    const TBdoKeokElementAbroadPtr abroad = entry.bdo_keok_element_abroad;
    ReadMirrorRow(BdoKeokElementTable(), entry.Id, &entry);
    ResolveEntryMethods(entry);
    LoadLink<TBdoKpok>(entry.bdo_kpok, kpok, [](TBdoKpok &card) { ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(card); });
    LoadLink<TBdoKpo>(entry.bdo_kpo, kpo, [](TBdoKpo &card) { ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(card); });
    LoadLink<TBdoKeokElementAbroad>(entry.bdo_keok_element_abroad, abroad,
                                    [this](TBdoKeokElementAbroad &part) { LoadBdoKeokElementAbroad(part); });
}

void TBdoKeokDB::LoadBdoKeokElementAbroad(TBdoKeokElementAbroad &abroad)
{
    LoadAbroad(BdoKeokElementAbroadTable(), abroad);
}

QStringList TBdoKeokDB::ListSyncedEntryBdoIds(const TKeo &card, int group)
{
    // An entry counts when it is not deleted, has the flag at -1 and a link id above 0. The card
    // id is bound, while the type list becomes part of the text. Because of the LEFT JOIN, an
    // entry whose mirror row does not exist still gives a row, with a NULL id.
    const QString sql =
        QStringLiteral("SELECT bke.\"bdo_id\" FROM \"keo_element\" ke LEFT JOIN \"bdo_keok_element\" bke ON "
                       "ke.\"bdo_keok_element_id\"=bke.\"id\" WHERE ke.\"keo_id\"=:keo_id AND ke.\"deleted\"=0 AND "
                       "ke.\"bdo_synchronized\"=-1 AND ke.\"bdo_keok_element_id\">0 AND ke.\"type\" IN (%1) "
                       "ORDER BY bke.\"bdo_id\"")
            .arg(SyncedEntryTypes(KeokEntryGroups(), group));
    return ReadTexts(sql, [&](TFbQuery &q) { q.ParamByName("keo_id").SetInteger(card.Id); });
}

void TBdoKeokDB::MergeKeokEntries(const TKeo &source, const TKeo &target)
{
    TFbQuery &q = *UpdateQuery();
    // With source 5 and target 9, each row with "keo_id" 5 gets 9, whatever its type or flags. The
    // source card's own row is not touched.
    q.SetSQL(QStringLiteral("UPDATE \"keo_element\" SET \"keo_id\"=:keok_id_to WHERE \"keo_id\"=:keok_id_from"));
    q.ParamByName("keok_id_to").SetInteger(target.Id);
    q.ParamByName("keok_id_from").SetInteger(source.Id);
    q.ExecSQL();
}

void TBdoKeokDB::MovePersonReceiptsToKeo(const TKeo &source, const TKeo &target)
{
    TFbQuery &q = *UpdateQuery();
    // Entries of other types and those already synchronised stay on the source card. The commune
    // comes from the source bean in memory, not from its stored row.
    q.SetSQL(QStringLiteral("UPDATE \"keo_element\" SET \"keo_id\"=:keo_id_to, \"commune_id\"=:commune_id WHERE "
                            "\"keo_id\"=:keok_id_from AND \"type\"=2 AND \"bdo_synchronized\"=0"));
    q.ParamByName("keo_id_to").SetInteger(target.Id);
    BindValue(q.ParamByName("commune_id"), source.commune);
    q.ParamByName("keok_id_from").SetInteger(source.Id);
    q.ExecSQL();
}
