/*
 * Maps the KEZSEiE cards and their two kinds of entries, ZSEiE and managed, to three tables and
 * moves them between rows and beans through the shared register mirror helpers. Cards are looked
 * up or listed first and then get their waste code resolved; entries are filled from their row by
 * id, after which their linked KPO and KPOK cards are loaded through the services for those cards.
 * The lists of synchronised BDO ids start from the local entry tables instead and reach the mirror
 * rows by a join, with one statement shared by both kinds of entries.
 */
#include "BdoKezDBUnit.h"

#include "AssertUtils.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoRegisterMirror.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "MappedServiceTables.h"

namespace {

// A group's card id: "bdo_id_group_" + the group (1 to 6).
template <int Group> TBeanColumn GroupColumn(const char *name)
{
    // Written out by hand because the value is one slot of an array, which a pointer to member
    // cannot name as T::Column needs. Group 1 uses slot 0 and group 6 slot 5.
    return {QLatin1StringView(name), 0,
            [](const TFbField &field, void *bean) {
                // The bean arrives untyped and is cast without a check, so these columns may only
                // stand in a table of TBdoKez.
                ReadValue(field, static_cast<TBdoKez *>(bean)->bdo_id_group[Group - 1]);
            },
            [](TFbParam &param, const void *bean) {
                BindValue(param, static_cast<const TBdoKez *>(bean)->bdo_id_group[Group - 1]);
            }};
}

const TBeanTable<TBdoKez> &BdoKezTable()
{
    using T = TBeanTable<TBdoKez>;
    // The columns that identify the card (number, BDO id, company, department, period and creator)
    // are written on insert only. The waste code, descriptions, activity flags, group ids and the
    // two state flags are written on updates too.
    static const T table("bdo_kez", {
                                        T::Key<&TBdoKez::Id>("id"),
                                        T::Column<&TBdoKez::number>("number", bcfInsertOnly),
                                        T::Column<&TBdoKez::bdo_id>("bdo_id", bcfInsertOnly),
                                        T::Column<&TBdoKez::company>("company_id", bcfInsertOnly),
                                        T::Column<&TBdoKez::department>("department_id", bcfInsertOnly),
                                        T::Column<&TBdoKez::period>("period_id", bcfInsertOnly),
                                        T::Column<&TBdoKez::created_by>("created_by", bcfInsertOnly),
                                        T::Column<&TBdoKez::wastecode>("wastecode_id"),
                                        T::Column<&TBdoKez::is_ex>("is_ex"),
                                        T::Column<&TBdoKez::ex_description>("ex_description"),
                                        T::Column<&TBdoKez::hazard_waste_reclass>("hazard_waste_reclass"),
                                        T::Column<&TBdoKez::hazard_waste_reclass_desc>("hazard_waste_reclass_desc"),
                                        T::Column<&TBdoKez::produce>("produce"),
                                        T::Column<&TBdoKez::collect>("collect"),
                                        T::Column<&TBdoKez::recycle>("recycle"),
                                        T::Column<&TBdoKez::dispose>("dispose"),
                                        GroupColumn<1>("bdo_id_group_1"),
                                        GroupColumn<2>("bdo_id_group_2"),
                                        GroupColumn<3>("bdo_id_group_3"),
                                        GroupColumn<4>("bdo_id_group_4"),
                                        GroupColumn<5>("bdo_id_group_5"),
                                        GroupColumn<6>("bdo_id_group_6"),
                                        T::Column<&TBdoKez::kez_connected>("kez_connected"),
                                        T::Column<&TBdoKez::can_be_deleted>("can_be_deleted"),
                                    });
    return table;
}

const TBeanTable<TBdoKezZseieElement> &BdoKezZseieElementTable()
{
    using T = TBeanTable<TBdoKezZseieElement>;
    using E = TBdoKezZseieElement;
    // An entry keeps "kpo_id" and "kpok_id" as plain values next to the links "bdo_kpo_id" and
    // "bdo_kpok_id"; only the links are turned into loaded cards by LoadBdoKezZseieElement. The
    // element type is fixed at insert, while the other columns follow later stores.
    static const T table("bdo_kez_zseie_element", {
                                                      T::Key<&E::Id>("id"),
                                                      T::Column<&E::card_number>("card_number"),
                                                      T::Column<&E::bdo_id>("bdo_id"),
                                                      T::Column<&E::kez_zseie_group_id>("kez_zseie_group_id"),
                                                      T::Column<&E::kpo_id>("kpo_id"),
                                                      T::Column<&E::kpok_id>("kpok_id"),
                                                      T::Column<&E::bdo_kpo>("bdo_kpo_id"),
                                                      T::Column<&E::bdo_kpok>("bdo_kpok_id"),
                                                      T::Column<&E::recycling_method>("recycling_method_id"),
                                                      T::Column<&E::additional_info>("additional_info"),
                                                      T::Column<&E::mass>("mass"),
                                                      T::Column<&E::date>("date"),
                                                      T::Column<&E::element_type>("element_type", bcfInsertOnly),
                                                      T::Column<&E::given_type>("given_type"),
                                                      T::Column<&E::zseie_source>("zseie_source"),
                                                      T::Column<&E::collected_type>("collected_type"),
                                                      T::Column<&E::plant>("plant"),
                                                  });
    return table;
}

const TBeanTable<TBdoKezManagedElement> &BdoKezManagedElementTable()
{
    using T = TBeanTable<TBdoKezManagedElement>;
    using E = TBdoKezManagedElement;
    // Unlike a ZSEiE entry, a managed one has a waste code of its own, and it links to a KPO card
    // but not to a KPOK card. Here too the element type is fixed at insert.
    static const T table("bdo_kez_managed_element", {
                                                        T::Key<&E::Id>("id"),
                                                        T::Column<&E::bdo_id>("bdo_id"),
                                                        T::Column<&E::kez_zseie_group_id>("kez_zseie_group_id"),
                                                        T::Column<&E::wastecode>("wastecode_id"),
                                                        T::Column<&E::additional_info>("additional_info"),
                                                        T::Column<&E::mass>("mass"),
                                                        T::Column<&E::date>("date"),
                                                        T::Column<&E::element_type>("element_type", bcfInsertOnly),
                                                        T::Column<&E::plant_name>("plant_name"),
                                                        T::Column<&E::kpo_id>("kpo_id"),
                                                        T::Column<&E::bdo_kpo>("bdo_kpo_id"),
                                                    });
    return table;
}

void ResolveKezCard(TBdoKez &card)
{
    // The helper expects a period as well; the empty local takes that place, so only the waste
    // code is resolved and card.period stays as it was.
    TPeriodPtr none;
    ResolveCardReferences(card.wastecode, none);
}

// The synchronised entries of a card's group card of the given local types.
QStringList SyncedEntryIds(const char *entries, const char *mirror, const char *link, const TKezseie &card,
                           const QString &groupId, const QString &types)
{
    // The table names are this file's own texts; the types come from its tables.
    const QString sql =
        QStringLiteral("SELECT bke.\"bdo_id\" FROM \"%1\" ke LEFT JOIN \"%2\" bke ON ke.\"%3\"=bke.\"id\" "
                       "WHERE ke.\"kezseie_id\"=:keo_id AND ke.\"deleted\"=0 AND "
                       "ke.\"bdo_synchronized\"=-1 AND ke.\"%3\">0 AND "
                       "bke.\"kez_zseie_group_id\"=:group_id AND ke.\"type\" IN (%4) "
                       "ORDER BY bke.\"bdo_id\"")
            .arg(QLatin1String(entries), QLatin1String(mirror), QLatin1String(link), types);
    // The condition on the group id tests the joined row, so an entry whose mirror row does not
    // exist drops out in spite of the LEFT JOIN. Both ids are bound as parameters, so the group id
    // needs no quoting.
    return ReadTexts(sql, [&](TFbQuery &q) {
        q.ParamByName("keo_id").SetInteger(card.Id);
        q.ParamByName("group_id").SetString(groupId);
    });
}

} // namespace

TMappedTables BdoKezMappedTables()
{
    // A table mapped above has to be named here as well to be part of the result.
    return {MappedTable(BdoKezTable()), MappedTable(BdoKezZseieElementTable()),
            MappedTable(BdoKezManagedElementTable())};
}

void TBdoKezDB::StoreBdoKez(const TBdoKezPtr &card)
{
    StoreRegisterCard(BdoKezTable(), card);
}

void TBdoKezDB::StoreBdoKezZseieElement(const TBdoKezZseieElementPtr &entry)
{
    StoreMirrorBean(BdoKezZseieElementTable(), entry);
}

void TBdoKezDB::StoreBdoKezManagedElement(const TBdoKezManagedElementPtr &entry)
{
    // The waste code is a column of the managed entry itself, so it is checked before the row is
    // written. A ZSEiE entry has no such column and is stored without this check.
    AssertAssigned(entry->wastecode);
    StoreMirrorBean(BdoKezManagedElementTable(), entry);
}

TBdoKezPtr TBdoKezDB::FindBdoKezByBdoId(const QString &bdoId)
{
    // A null pointer is passed where the KEOK lookup gives the address of its department, so the
    // search has no department to go by.
    TBdoKezPtr card = FindRegisterCard(BdoKezTable(), bdoId, nullptr);
    if (card)
        ResolveKezCard(*card);
    return card;
}

TBdoKezList TBdoKezDB::ListBdoKez()
{
    // The rows carry the waste code as an id, so each listed card is resolved before the list is
    // returned.
    TBdoKezList list = ListRegisterCards(BdoKezTable(), clkBdoKezs, false);
    for (const TBdoKezPtr &card : list)
        ResolveKezCard(*card);
    return list;
}

void TBdoKezDB::LoadBdoKezZseieElement(TBdoKezZseieElement &entry)
{
    // Held before the read, which can replace both links; LoadLink needs the earlier beans as well
    // as the links from the row.
    const TBdoKpoPtr kpo = entry.bdo_kpo;
    const TBdoKpokPtr kpok = entry.bdo_kpok;
    // The row is chosen by the entry's own id, so the caller must have set it before the call.
    ReadMirrorRow(BdoKezZseieElementTable(), entry.Id, &entry);
    // The row gives the method's id, which is exchanged here for the cached bean.
    entry.recycling_method =
        ResolvedReference(entry.recycling_method, [](int id) { return CachedRecyclingMethod(id); });
    LoadLink<TBdoKpo>(entry.bdo_kpo, kpo, [](TBdoKpo &card) { ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(card); });
    LoadLink<TBdoKpok>(entry.bdo_kpok, kpok, [](TBdoKpok &card) { ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(card); });
}

void TBdoKezDB::LoadBdoKezManagedElement(TBdoKezManagedElement &entry)
{
    // Only the KPO link has to be kept aside, as this table has no KPOK link.
    const TBdoKpoPtr kpo = entry.bdo_kpo;
    ReadMirrorRow(BdoKezManagedElementTable(), entry.Id, &entry);
    // Resolved after the read, since the read sets the reference from "wastecode_id".
    entry.wastecode = ResolvedReference(entry.wastecode, [](int id) { return CachedWasteCode(id); });
    LoadLink<TBdoKpo>(entry.bdo_kpo, kpo, [](TBdoKpo &card) { ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(card); });
}

QStringList TBdoKezDB::ListSyncedZseieEntryBdoIds(const TKezseie &card, const QString &groupId, int kind)
{
    // The position is the kind: 0 selects types 1 and 2, 1 selects type 3 and 2 selects type 4.
    static const std::vector<const char *> kinds = {"1,2", "3", "4"};
    // The link column serves twice in the statement, for the join and for the test that the entry
    // is linked at all, so it must be a column of the local table named first.
    return SyncedEntryIds("kezseie_collected", "bdo_kez_zseie_element", "bdo_kez_zseie_element_id", card, groupId,
                          SyncedEntryTypes(kinds, kind));
}

QStringList TBdoKezDB::ListSyncedManagedEntryBdoIds(const TKezseie &card, const QString &groupId, int kind)
{
    // Kind 0 selects type 5 and kind 1 type 10. The kinds are counted separately from those of the
    // ZSEiE entries, so the same number means other types there.
    static const std::vector<const char *> kinds = {"5", "10"};
    return SyncedEntryIds("kezseie_managed", "bdo_kez_managed_element", "bdo_kez_managed_element_id", card, groupId,
                          SyncedEntryTypes(kinds, kind));
}
