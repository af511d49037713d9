#include "BeanTables.h"

#include "BeansCatalogues.h"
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

// ---------------------------------------------------------------- catalogues and installations

const TBeanTable<TWasteCode> &WasteCodeTable()
{
    using T = TBeanTable<TWasteCode>;
    static const T table("wastecode", {
                                          T::Key<&TWasteCode::Id>("id"),
                                          T::Column<&TWasteCode::code>("code"),
                                          T::Column<&TWasteCode::level>("level"),
                                          T::Column<&TWasteCode::parent_id>("parent_id"),
                                          T::Column<&TWasteCode::description>("description"),
                                          T::Column<&TWasteCode::description_2015>("description_2015"),
                                          T::Column<&TWasteCode::dry_mass>("dry_mass"),
                                          T::Column<&TWasteCode::has_decree_type_0>("has_decree_type_0"),
                                          T::Column<&TWasteCode::has_decree_type_1>("has_decree_type_1"),
                                          T::Column<&TWasteCode::has_decree_type_2>("has_decree_type_2"),
                                          T::Column<&TWasteCode::has_decree_type_3>("has_decree_type_3"),
                                          T::Column<&TWasteCode::has_decree_type_4>("has_decree_type_4"),
                                          T::Column<&TWasteCode::has_decree_type_5>("has_decree_type_5"),
                                          T::Column<&TWasteCode::has_decree_type_6>("has_decree_type_6"),
                                          T::Column<&TWasteCode::has_decree_type_7>("has_decree_type_7"),
                                          T::Column<&TWasteCode::battery>("battery"),
                                          T::Column<&TWasteCode::zseie>("zseie"),
                                          T::Column<&TWasteCode::dangerous>("dangerous"),
                                          T::Column<&TWasteCode::dismantling>("dismantling"),
                                          T::Column<&TWasteCode::communal>("communal"),
                                          T::Column<&TWasteCode::bio>("bio"),
                                          T::Column<&TWasteCode::infectious>("infectious"),
                                          T::Column<&TWasteCode::construction_waste>("construction_waste"),
                                          T::Column<&TWasteCode::package_waste>("package_waste"),
                                          T::Column<&TWasteCode::construction_waste_2016>("construction_waste_2016"),
                                          T::Column<&TWasteCode::package_waste_2016>("package_waste_2016"),
                                          T::Column<&TWasteCode::bio_2016>("bio_2016"),
                                          T::Column<&TWasteCode::bio_2018>("bio_2018"),
                                          T::Column<&TWasteCode::bdo_id>("bdo_id"),
                                      });
    return table;
}

namespace {
std::vector<TBeanColumn> ProcessingMethodColumns()
{
    using T = TBeanTable<TProcessingMethod>;
    return {
        T::Key<&TProcessingMethod::Id>("id"),
        T::Column<&TProcessingMethod::symbol>("symbol"),
        T::Column<&TProcessingMethod::description>("description"),
        T::Column<&TProcessingMethod::combo_html>("combo_html"),
        T::Column<&TProcessingMethod::description_2013>("description_2013"),
        T::Column<&TProcessingMethod::combo_html_2013>("combo_html_2013"),
    };
}
} // namespace

const TBeanTable<TProcessingMethod> &RecyclingMethodTable()
{
    static const TBeanTable<TProcessingMethod> table("recycling_method", ProcessingMethodColumns());
    return table;
}

const TBeanTable<TProcessingMethod> &DisposalMethodTable()
{
    static const TBeanTable<TProcessingMethod> table("disposal_method", ProcessingMethodColumns());
    return table;
}

const TBeanTable<TZseie> &ZseieTable()
{
    using T = TBeanTable<TZseie>;
    static const T table("zseie", {
                                      T::Key<&TZseie::Id>("id"),
                                      T::Column<&TZseie::level>("level"),
                                      T::Column<&TZseie::zseie_type>("zseie_type"),
                                      T::Column<&TZseie::parent_id>("parent_id"),
                                      T::Column<&TZseie::description>("description"),
                                  });
    return table;
}

const TBeanTable<TReportPerson> &ReportPersonTable()
{
    using T = TBeanTable<TReportPerson>;
    static const T table("report_person", {
                                              T::Key<&TReportPerson::Id>("id"),
                                              T::Column<&TReportPerson::department>("department_id", bcfInsertOnly),
                                              T::Column<&TReportPerson::report_name>("report_name"),
                                              T::Column<&TReportPerson::report_surname>("report_surname"),
                                              T::Column<&TReportPerson::report_phone>("report_phone"),
                                              T::Column<&TReportPerson::report_fax>("report_fax"),
                                              T::Column<&TReportPerson::report_email>("report_email"),
                                          });
    return table;
}

const TBeanTable<TCarPerson> &CarPersonTable()
{
    using T = TBeanTable<TCarPerson>;
    static const T table("car_person", {
                                           T::Key<&TCarPerson::Id>("id"),
                                           T::Column<&TCarPerson::car_id>("car_id", bcfInsertOnly),
                                           T::Column<&TCarPerson::lp>("lp"),
                                           T::Column<&TCarPerson::name>("name"),
                                           T::Column<&TCarPerson::address>("address"),
                                           T::Column<&TCarPerson::nationality>("nationality"),
                                           T::Column<&TCarPerson::person_type>("person_type", bcfInsertOnly),
                                           T::Column<&TCarPerson::contrahent>("contrahent_id"),
                                       });
    return table;
}

const TBeanTable<TPartNr> &PartNrTable()
{
    using T = TBeanTable<TPartNr>;
    static const T table("part_nr", {
                                        T::Key<&TPartNr::Id>("id"),
                                        T::Column<&TPartNr::name>("name"),
                                        T::Column<&TPartNr::date>("date"),
                                        T::Column<&TPartNr::department>("department_id", bcfInsertOnly),
                                        T::Column<&TPartNr::period>("period_id", bcfInsertOnly),
                                    });
    return table;
}

const TBeanTable<TPlantType> &PlantTypeTable()
{
    using T = TBeanTable<TPlantType>;
    static const T table("plant_type", {
                                           T::Key<&TPlantType::Id>("id"),
                                           T::Column<&TPlantType::name>("name"),
                                           T::Column<&TPlantType::custom>("custom", bcfInsertOnly),
                                           T::Column<&TPlantType::list_2008>("list_2008", bcfInsertOnly),
                                           T::Column<&TPlantType::list_2010>("list_2010", bcfInsertOnly),
                                       });
    return table;
}

const TBeanTable<TPlantProcessingType> &PlantProcessingTypeTable()
{
    using T = TBeanTable<TPlantProcessingType>;
    static const T table("plant_processing_type", {
                                                      T::Key<&TPlantProcessingType::Id>("id"),
                                                      T::Column<&TPlantProcessingType::name>("name"),
                                                  });
    return table;
}

const TBeanTable<TPlant> &PlantTable()
{
    using T = TBeanTable<TPlant>;
    static const T table("plant", {
                                      T::Key<&TPlant::Id>("id"),
                                      T::Column<&TPlant::name>("name"),
                                      T::Column<&TPlant::shortname>("shortname"),
                                      T::Column<&TPlant::kind>("kind"),
                                      T::Column<&TPlant::capacity>("capacity"),
                                      T::Column<&TPlant::decision_limit>("decision_limit"),
                                      T::Column<&TPlant::plant_type>("plant_type_id"),
                                      T::Column<&TPlant::plant_processing_type>("plant_processing_type_id"),
                                      T::Column<&TPlant::department>("department_id", bcfInsertOnly),
                                      T::Column<&TPlant::plant_type_2010>("plant_type_2010"),
                                  });
    return table;
}

const TBeanTable<TProcessingScheme> &ProcessingSchemeTable()
{
    using T = TBeanTable<TProcessingScheme>;
    static const T table("processing_scheme",
                         {
                             T::Key<&TProcessingScheme::Id>("id"),
                             T::Column<&TProcessingScheme::company>("company_id", bcfInsertOnly),
                             T::Column<&TProcessingScheme::name>("name"),
                             T::Column<&TProcessingScheme::wastecode>("wastecode_id", bcfInsertOnly),
                             T::Column<&TProcessingScheme::zseie>("zseie_id", bcfInsertOnly),
                             T::Column<&TProcessingScheme::scheme_type>("scheme_type", bcfInsertOnly),
                             T::Column<&TProcessingScheme::method_type>("method_type"),
                             T::Column<&TProcessingScheme::processing_type>("processing_type", bcfInsertOnly),
                             T::Column<&TProcessingScheme::recycling_method>("recycling_method_id"),
                             T::Column<&TProcessingScheme::disposal_method>("disposal_method_id"),
                             T::Column<&TProcessingScheme::plant>("plant_id"),
                             T::Column<&TProcessingScheme::decree>("decree_id"),
                             T::Column<&TProcessingScheme::product>("product_id"),
                         });
    return table;
}

const TBeanTable<TProcessingSchemeElement> &ProcessingSchemeElementTable()
{
    using T = TBeanTable<TProcessingSchemeElement>;
    static const T table("processing_scheme_element",
                         {
                             T::Key<&TProcessingSchemeElement::Id>("id"),
                             T::Column<&TProcessingSchemeElement::scheme_id>("scheme_id", bcfInsertOnly),
                             T::Column<&TProcessingSchemeElement::wastecode>("wastecode_id"),
                             T::Column<&TProcessingSchemeElement::percent>("percent"),
                             T::Column<&TProcessingSchemeElement::dry_percent>("dry_percent"),
                             T::Column<&TProcessingSchemeElement::product>("product_id"),
                         });
    return table;
}
