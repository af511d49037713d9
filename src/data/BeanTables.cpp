#include "BeanTables.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"

const TBeanTable<TPeriod> &PeriodTable()
{
    using T = TBeanTable<TPeriod>;
    static const T table("period", {
                                       T::Key<&TPeriod::Id>("id"),
                                       T::Column<&TPeriod::period_name>("period_name"),
                                       T::Column<&TPeriod::date_from>("date_from"),
                                       T::Column<&TPeriod::date_to>("date_to"),
                                       T::Column<&TPeriod::default_>("default"),
                                   });
    return table;
}

const TBeanTable<TVoivodship> &VoivodshipTable()
{
    using T = TBeanTable<TVoivodship>;
    static const T table("adm_voivodship", {
                                               T::Key<&TVoivodship::Id>("id"),
                                               T::Column<&TVoivodship::name>("name"),
                                           });
    return table;
}

const TBeanTable<TPoviat> &PoviatTable()
{
    using T = TBeanTable<TPoviat>;
    static const T table("adm_poviat", {
                                           T::Key<&TPoviat::Id>("id"),
                                           T::Column<&TPoviat::name>("name"),
                                       });
    return table;
}

const TBeanTable<TCommune> &CommuneTable()
{
    using T = TBeanTable<TCommune>;
    static const T table("adm_commune", {
                                            T::Key<&TCommune::Id>("id"),
                                            T::Column<&TCommune::name>("name"),
                                            T::Column<&TCommune::teryt>("teryt"),
                                            T::Column<&TCommune::kind>("kind"),
                                        });
    return table;
}

const TBeanTable<TPna> &PnaTable()
{
    using T = TBeanTable<TPna>;
    static const T table("adm_pna", {
                                        T::Column<&TPna::postal_code>("postal_code"),
                                        T::Column<&TPna::city>("city"),
                                        T::Column<&TPna::voivodship_id>("voivodship_id"),
                                        T::Column<&TPna::poviat_id>("poviat_id"),
                                        T::Column<&TPna::commune_id>("commune_id"),
                                    });
    return table;
}

const TBeanTable<TSoil> &SoilTable()
{
    using T = TBeanTable<TSoil>;
    static const T table("soil", {
                                     T::Key<&TSoil::Id>("id"),
                                     T::Column<&TSoil::soil_number>("soil_number"),
                                     T::Column<&TSoil::soil_geodetic>("soil_geodetic"),
                                     T::Column<&TSoil::soil_type>("soil_type"),
                                     T::Column<&TSoil::area>("area"),
                                     T::Column<&TSoil::density>("density"),
                                     T::Column<&TSoil::contrahent>("contrahent_id", bcfInsertOnly),
                                     T::Column<&TSoil::voivodship>("voivodship_id"),
                                     T::Column<&TSoil::poviat>("poviat_id"),
                                     T::Column<&TSoil::commune>("commune_id"),
                                 });
    return table;
}

const TBeanTable<TSoilProbe> &SoilProbeTable()
{
    using T = TBeanTable<TSoilProbe>;
    static const T table("soil_probe", {
                                           T::Key<&TSoilProbe::Id>("id"),
                                           T::Column<&TSoilProbe::date>("date"),
                                           T::Column<&TSoilProbe::number>("number"),
                                           T::Column<&TSoilProbe::soil_id>("soil_id", bcfInsertOnly),
                                           T::Column<&TSoilProbe::ph>("ph"),
                                           T::Column<&TSoilProbe::phosphorus>("phosphorus"),
                                           T::Column<&TSoilProbe::cadmium>("cadmium"),
                                           T::Column<&TSoilProbe::copper>("copper"),
                                           T::Column<&TSoilProbe::nickel>("nickel"),
                                           T::Column<&TSoilProbe::lead>("lead"),
                                           T::Column<&TSoilProbe::zinc>("zinc"),
                                           T::Column<&TSoilProbe::mercury>("mercury"),
                                           T::Column<&TSoilProbe::chrome>("chrome"),
                                       });
    return table;
}

const TBeanTable<TSoilUsage> &SoilUsageTable()
{
    using T = TBeanTable<TSoilUsage>;
    static const T table("kekos_element", {
                                              T::Key<&TSoilUsage::Id>("id"),
                                              T::Column<&TSoilUsage::date>("date"),
                                              T::Column<&TSoilUsage::manage_mass>("manage_mass"),
                                              T::Column<&TSoilUsage::dry_manage_mass>("dry_manage_mass"),
                                          });
    return table;
}
