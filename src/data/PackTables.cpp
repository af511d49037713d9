/*
 * Describes how the packaging beans map to their database tables, pairing each bean member with a
 * column name. Every accessor builds its table description once, in a function-local static on the
 * first call, and then returns a reference to that same object. PackMappedTables gathers the
 * descriptions into one list. The statistics SQL spells out many of the same table and column
 * names by hand, so renaming one means changing both places.
 */
#include "PackTables.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPackaging.h"
#include "MappedTables.h"

// The column "type" holds the card kind that the statistics compare with :pc_type, while
// "pack_card_type_id" points to the material, the row t of those queries. Mixing up the two
// similar names would group masses by the wrong thing. Of the columns here, only the kind carries
// bcfInsertOnly.
const TBeanTable<TPackCard> &PackCardTable()
{
    using T = TBeanTable<TPackCard>;
    static const T table("pack_card", {
                                          T::Key<&TPackCard::Id>("id"),
                                          T::Column<&TPackCard::period>("period_id"),
                                          T::Column<&TPackCard::department>("department_id"),
                                          T::Column<&TPackCard::cardKind>("type", bcfInsertOnly),
                                          T::Column<&TPackCard::cardType>("pack_card_type_id"),
                                      });
    // The reference stays valid until the program ends its statics, so callers can hold on to it
    // without owning it.
    return table;
}

// This "type" is the kind of entry, not the kind of card, although the column has the same name as
// in pack_card; the queries keep them apart by the aliases e and c. The statistics look for -1 in
// drug_pack, pesticide and reduction, so a value of 1 stored there would not be found by them.
const TBeanTable<TPackCardElement> &PackCardElementTable()
{
    using T = TBeanTable<TPackCardElement>;
    static const T table("pack_card_element", {
                                                  T::Key<&TPackCardElement::Id>("id"),
                                                  T::Column<&TPackCardElement::card>("pack_card_id"),
                                                  T::Column<&TPackCardElement::date>("date"),
                                                  T::Column<&TPackCardElement::elementType>("type"),
                                                  T::Column<&TPackCardElement::mass>("mass"),
                                                  T::Column<&TPackCardElement::massSingle>("mass_single"),
                                                  T::Column<&TPackCardElement::massMulti>("mass_multi"),
                                                  T::Column<&TPackCardElement::drugPack>("drug_pack"),
                                                  T::Column<&TPackCardElement::pesticide>("pesticide"),
                                                  T::Column<&TPackCardElement::reduction>("reduction"),
                                                  T::Column<&TPackCardElement::activity>("activity"),
                                                  T::Column<&TPackCardElement::massUnlimited>("mass_unlimited"),
                                                  T::Column<&TPackCardElement::massElement>("mass_element"),
                                              });
    return table;
}

// Own recycling records carry their period and department themselves, and both are marked
// bcfInsertOnly. The recovery sums take origin 0 as own waste and 1 as collected waste, and
// compare packaging_type with the recycling_order of a material, not with its id.
const TBeanTable<TPackRecycled> &PackRecycledTable()
{
    using T = TBeanTable<TPackRecycled>;
    static const T table("pack_recycling", {
                                               T::Key<&TPackRecycled::Id>("id"),
                                               T::Column<&TPackRecycled::date>("date"),
                                               T::Column<&TPackRecycled::recycledMass>("recycled_mass"),
                                               T::Column<&TPackRecycled::recyclingType>("recycling_type"),
                                               T::Column<&TPackRecycled::packagingType>("packaging_type"),
                                               T::Column<&TPackRecycled::packType>("pack_type"),
                                               T::Column<&TPackRecycled::origin>("origin"),
                                               T::Column<&TPackRecycled::period>("period_id", bcfInsertOnly),
                                               T::Column<&TPackRecycled::department>("department_id", bcfInsertOnly),
                                               T::Column<&TPackRecycled::communal>("communal"),
                                           });
    return table;
}

// The link to the settings and the three type columns are marked bcfInsertOnly, which leaves the
// values v0 to v7 as the columns without that flag besides the key. The column names have an
// underscore that the members lack.
const TBeanTable<TAgreement> &PackAgreementTable()
{
    using T = TBeanTable<TAgreement>;
    static const T table("pack_agreement", {
                                               T::Key<&TAgreement::Id>("id"),
                                               T::Column<&TAgreement::settings>("pack_settings_id", bcfInsertOnly),
                                               T::Column<&TAgreement::packType>("pack_type", bcfInsertOnly),
                                               T::Column<&TAgreement::recyclingType>("recycling_type", bcfInsertOnly),
                                               T::Column<&TAgreement::agreementType>("agreement_type", bcfInsertOnly),
                                               T::Column<&TAgreement::v0>("v_0"),
                                               T::Column<&TAgreement::v1>("v_1"),
                                               T::Column<&TAgreement::v2>("v_2"),
                                               T::Column<&TAgreement::v3>("v_3"),
                                               T::Column<&TAgreement::v4>("v_4"),
                                               T::Column<&TAgreement::v5>("v_5"),
                                               T::Column<&TAgreement::v6>("v_6"),
                                               T::Column<&TAgreement::v7>("v_7"),
                                           });
    return table;
}

// A campaign hangs on a settings row through pack_settings_id and has no period or company column
// in this mapping.
const TBeanTable<TPackCampaign> &PackCampaignTable()
{
    using T = TBeanTable<TPackCampaign>;
    static const T table("pack_campaign", {
                                              T::Key<&TPackCampaign::Id>("id"),
                                              T::Column<&TPackCampaign::settings>("pack_settings_id", bcfInsertOnly),
                                              T::Column<&TPackCampaign::minimumMoney>("minimum_money"),
                                              T::Column<&TPackCampaign::ownMoney>("own_money"),
                                              T::Column<&TPackCampaign::nfosMoney>("nfos_money"),
                                              T::Column<&TPackCampaign::description>("description"),
                                              T::Column<&TPackCampaign::organization>("organization"),
                                          });
    return table;
}

// The document holds the origin, period and department for all its elements. The recovery sums
// test them on this table, so changing the origin of a document moves the recycled mass of all its
// elements between own and collected waste.
const TBeanTable<TPackDpo> &PackDpoTable()
{
    using T = TBeanTable<TPackDpo>;
    static const T table("pack_dpo", {
                                         T::Key<&TPackDpo::Id>("id"),
                                         T::Column<&TPackDpo::dpoNumber>("dpo_number"),
                                         T::Column<&TPackDpo::date>("date"),
                                         T::Column<&TPackDpo::origin>("origin"),
                                         T::Column<&TPackDpo::department>("department_id", bcfInsertOnly),
                                         T::Column<&TPackDpo::period>("period_id", bcfInsertOnly),
                                         T::Column<&TPackDpo::contrahent>("contrahent_id"),
                                     });
    return table;
}

// An element reaches its period only through pack_dpo_id. Both the received and the recycled mass
// are mapped, but the recovery sums add up recycled_mass alone.
const TBeanTable<TPackDpoElement> &PackDpoElementTable()
{
    using T = TBeanTable<TPackDpoElement>;
    static const T table("pack_dpo_element", {
                                                 T::Key<&TPackDpoElement::Id>("id"),
                                                 T::Column<&TPackDpoElement::packDpo>("pack_dpo_id", bcfInsertOnly),
                                                 T::Column<&TPackDpoElement::receivedMass>("received_mass"),
                                                 T::Column<&TPackDpoElement::recycledMass>("recycled_mass"),
                                                 T::Column<&TPackDpoElement::recyclingType>("recycling_type"),
                                                 T::Column<&TPackDpoElement::packagingType>("packaging_type"),
                                                 T::Column<&TPackDpoElement::packType>("pack_type"),
                                                 T::Column<&TPackDpoElement::communal>("communal"),
                                             });
    return table;
}

// A table added to this module has to be listed here as well, since having an accessor doesn't put
// it in the list.
TMappedTables PackMappedTables()
{
    // Calling the accessors here builds any description not yet in use, so after this call all the
    // tables above exist. Cards and documents stand before the elements that refer to them.
    return {MappedTable(PackCardTable()),      MappedTable(PackCardElementTable()), MappedTable(PackRecycledTable()),
            MappedTable(PackAgreementTable()), MappedTable(PackCampaignTable()),    MappedTable(PackDpoTable()),
            MappedTable(PackDpoElementTable())};
}
