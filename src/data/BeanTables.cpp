/*
 * Maps C++ bean types to database tables, one lazily built descriptor per table, and gathers those
 * descriptors into one list. Each table accessor pairs member pointers with column names inside a
 * function-local static and returns a const reference to it, so callers share one instance. Two
 * further accessors hold row checks, which name a table and some of its columns, and a pair of
 * overloads moves a TKeoRef between a field, a parameter and its id. DataMappedTables calls the
 * table accessors, appends the lists of other units through AddMappedTables, and returns the
 * result by value. No call order is required, because each descriptor is built the first time it
 * is asked for.
 */
#include "BeanTables.h"
#include "MappedTables.h"

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"

// The pattern used by the table accessors here. The member is a template argument, so a renamed or
// removed member stops the build, while the column name is a plain string that the compiler cannot
// compare with the database. When a column changes, the string has to be changed by hand.
const TBeanTable<TPeriod> &PeriodTable()
{
    using T = TBeanTable<TPeriod>;
    // A function-local static is built on the first call, and the language guarantees a single
    // construction even when several threads arrive together. If the construction throws, the
    // static stays unbuilt and the next call tries again. The member default_ carries an
    // underscore because default is a C++ keyword; the column itself is named "default", so the
    // two spellings must stay different.
    static const T table("period", {
                                       T::Key<&TPeriod::Id>("id"),
                                       T::Column<&TPeriod::period_name>("period_name"),
                                       T::Column<&TPeriod::date_from>("date_from"),
                                       T::Column<&TPeriod::date_to>("date_to"),
                                       T::Column<&TPeriod::default_>("default"),
                                   });
    // The reference stays valid until static objects are destroyed at program exit, so callers may
    // keep it without owning anything.
    return table;
}

// The table name has the prefix adm_, which the type name lacks, as with the next three accessors.
// Nothing derives one name from the other, so each is written out.
const TBeanTable<TVoivodship> &VoivodshipTable()
{
    using T = TBeanTable<TVoivodship>;
    static const T table("adm_voivodship", {
                                               T::Key<&TVoivodship::Id>("id"),
                                               T::Column<&TVoivodship::name>("name"),
                                           });
    return table;
}

// Has the same shape as the voivodship mapping but uses its own bean type, so the compiler keeps
// the two descriptors apart. No column here points to a voivodship: the mapping gives only id and
// name, and code that needs the parent has to get it from elsewhere, for example from an adm_pna
// row.
const TBeanTable<TPoviat> &PoviatTable()
{
    using T = TBeanTable<TPoviat>;
    static const T table("adm_poviat", {
                                           T::Key<&TPoviat::Id>("id"),
                                           T::Column<&TPoviat::name>("name"),
                                       });
    return table;
}

// Adds teryt and kind to the id and name pair of the two levels above. As with the poviat mapping,
// no parent id is mapped, so a commune bean alone does not tell which poviat it lies in.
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

// The only table in this file without a Key entry; the others all begin with Id mapped to "id".
// Code that walks descriptors and expects a key column has to cope with this one. A row carries
// the voivodship, poviat and commune ids side by side, which links the three levels that their own
// mappings leave unconnected.
const TBeanTable<TPna> &PnaTable()
{
    using T = TBeanTable<TPna>;
    // Here the members themselves end in _id and match the columns letter for letter, unlike
    // TSoil, where the member voivodship maps to the column voivodship_id. Check which form a bean
    // uses before copying a line from one table to another.
    static const T table("adm_pna", {
                                        T::Column<&TPna::postal_code>("postal_code"),
                                        T::Column<&TPna::city>("city"),
                                        T::Column<&TPna::voivodship_id>("voivodship_id"),
                                        T::Column<&TPna::poviat_id>("poviat_id"),
                                        T::Column<&TPna::commune_id>("commune_id"),
                                    });
    return table;
}

// Reference members drop the suffix that the column has: contrahent goes to contrahent_id, commune
// to commune_id. Only the contrahent column is marked insert-only; the three administrative
// references and the descriptive columns are ordinary ones.
const TBeanTable<TSoil> &SoilTable()
{
    using T = TBeanTable<TSoil>;
    // The flag is the optional second argument of Column. Leaving it out gives a column with
    // default treatment, so a new owner-like column needs the flag spelled out and will not
    // inherit it from its neighbours.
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

// A probe belongs to a soil through soil_id, the one column marked insert-only here. The measured
// substances are separate columns, so adding one means a new member in the bean, a new column in
// the table and a new line here, all three together.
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

// The bean name and the table name differ: TSoilUsage is read from kekos_element. Search for the
// table name as well as the type when changing that table. Only the date and the two mass columns
// are mapped beside the key, and nothing here marks a column insert-only.
const TBeanTable<TSoilUsage> &SoilUsageTable()
{
    using T = TBeanTable<TSoilUsage>;
    // This descriptor knows only the four listed columns. If kekos_element has a column that must
    // be filled on insert, it has to come from somewhere other than this mapping.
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
    // The decree flags are eight separate columns numbered 0 to 7, not an array, so type 3 is
    // has_decree_type_3 and a ninth type would need its own member and line. Columns with a year
    // in their name, such as bio, bio_2016 and bio_2018, are independent too: the mapping loads
    // each as it stands and applies no fallback from one year to another, so choosing between them
    // is up to the code that uses the bean.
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
// Recycling and disposal methods share one bean type and one set of columns, so the list is
// written once and both accessors build from it. A column added here must therefore exist in both
// tables. The vector is returned by value, which gives each descriptor a list of its own rather
// than one shared between them.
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
        T::Column<&TProcessingMethod::bdo_id>("bdo_id"),
    };
}
} // namespace

// Shares its C++ type with DisposalMethodTable, so the compiler cannot notice when one is passed
// in place of the other. The same id can exist in both tables with different meanings, so a
// TProcessingMethod has to be kept together with the knowledge of which table it came from.
const TBeanTable<TProcessingMethod> &RecyclingMethodTable()
{
    // The alias used elsewhere is missing because the column list comes ready made from
    // ProcessingMethodColumns. That function runs once for this table, during the first call, and
    // not on later ones.
    static const TBeanTable<TProcessingMethod> table("recycling_method", ProcessingMethodColumns());
    return table;
}

// The twin of RecyclingMethodTable over the other table. Records that can refer to either kind
// keep two separate columns, recycling_method_id and disposal_method_id, as in keo_element and
// kpo.
const TBeanTable<TProcessingMethod> &DisposalMethodTable()
{
    // This static is a different object from the one in RecyclingMethodTable, although its type
    // and columns are the same. Only the table name tells the two apart.
    static const TBeanTable<TProcessingMethod> table("disposal_method", ProcessingMethodColumns());
    return table;
}

// The rows form a tree through parent_id, as in the waste code table, with level stored beside it.
// The mapping loads both as independent values and does not check that level agrees with the depth
// that the parent chain gives.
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

// The person's own data are ordinary columns, while department_id is marked insert-only. The
// report_ prefix is part of both the member names and the column names, so it has to be kept on
// both sides.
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

// Both the link to the car and person_type are marked insert-only, so the role a person has for a
// car is treated like the link itself. The contrahent reference carries no such mark, unlike the
// contrahent of a soil.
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

// A part number is tied to a department and a period, and both columns are marked insert-only.
// Register entries refer to such a row through part_nr_id, while communal_element has a column
// called plain part_nr, so the two must not be taken for the same mapping.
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

// Only the name is an ordinary column beside the key. The custom mark and the two list marks are
// insert-only, so a screen that lets a user change them on an existing row would not fit this
// mapping.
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

// The smallest shape used here, an id and a name. It is kept apart from TPlantType because a plant
// refers to both, through plant_type_id and plant_processing_type_id.
const TBeanTable<TPlantProcessingType> &PlantProcessingTypeTable()
{
    using T = TBeanTable<TPlantProcessingType>;
    static const T table("plant_processing_type", {
                                                      T::Key<&TPlantProcessingType::Id>("id"),
                                                      T::Column<&TPlantProcessingType::name>("name"),
                                                  });
    return table;
}

// Two plant type members sit side by side and are easy to confuse: plant_type maps to
// plant_type_id, whereas plant_type_2010 maps to a column of exactly that name, with no _id at the
// end.
const TBeanTable<TPlant> &PlantTable()
{
    using T = TBeanTable<TPlant>;
    // The department is the only insert-only column here; both type references and the capacity
    // figures are ordinary ones.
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

// The columns that say what the scheme applies to are insert-only: company, waste code, zseie,
// scheme_type and processing_type. Those that say how it is carried out, namely method, plant,
// decree and product, are ordinary. A new column has to be placed in one of these groups on
// purpose.
const TBeanTable<TProcessingScheme> &ProcessingSchemeTable()
{
    using T = TBeanTable<TProcessingScheme>;
    // The names method_type and processing_type look alike and stand close together, yet only
    // processing_type has the insert-only flag. Moving the flag by mistake would still compile.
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

// A scheme is made of these rows, joined by scheme_id, which is insert-only so that a row stays
// with its scheme. The waste code is an ordinary column here, although in processing_scheme the
// column of the same name is insert-only.
const TBeanTable<TProcessingSchemeElement> &ProcessingSchemeElementTable()
{
    using T = TBeanTable<TProcessingSchemeElement>;
    // The two percentages are mapped as separate values. Nothing here ties dry_percent to percent
    // or makes the rows of one scheme add up to 100, so such a rule has to be kept by the code
    // that fills the beans.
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

// The company is an ordinary column here, unlike in processing_scheme and invoice, where
// company_id is insert-only. The one flagged column is is_hidden.
const TBeanTable<TProduct> &ProductTable()
{
    using T = TBeanTable<TProduct>;
    // There are two prices, unit_price and invoice_unit_price, each with its own column and no
    // link between them here, so changing one leaves the other as it was. The VAT references
    // follow the suffix pattern: vat_rate goes to vat_rate_id and vat_ex to vat_ex_id.
    static const T table("product", {
                                        T::Key<&TProduct::Id>("id"),
                                        T::Column<&TProduct::wastecode>("wastecode_id"),
                                        T::Column<&TProduct::company>("company_id"),
                                        T::Column<&TProduct::name>("name"),
                                        T::Column<&TProduct::external_id>("external_id"),
                                        T::Column<&TProduct::to_weight>("to_weight"),
                                        T::Column<&TProduct::to_invoice>("to_invoice"),
                                        T::Column<&TProduct::zseie>("zseie_id"),
                                        T::Column<&TProduct::is_car_part>("is_car_part"),
                                        T::Column<&TProduct::is_metal>("is_metal"),
                                        T::Column<&TProduct::is_material>("is_material"),
                                        T::Column<&TProduct::is_pack>("is_pack"),
                                        T::Column<&TProduct::is_hidden>("is_hidden", bcfInsertOnly),
                                        T::Column<&TProduct::unit_price>("unit_price"),
                                        T::Column<&TProduct::product_type>("product_type"),
                                        T::Column<&TProduct::article_name>("article_name"),
                                        T::Column<&TProduct::invoice_unit_price>("invoice_unit_price"),
                                        T::Column<&TProduct::price_type>("price_type"),
                                        T::Column<&TProduct::vat_rate>("vat_rate_id"),
                                        T::Column<&TProduct::vat_ex>("vat_ex_id"),
                                    });
    return table;
}

// ================================================================ register entries and transfer cards

// Like a reference of a long list; a card already holding the id stays,
// listed or held.
void ReadValue(const TFbField &field, TKeoRef &value)
{
    // For a reference holding 7, a field giving 7 changes nothing, so whatever the reference
    // already holds for that id is kept. A field giving 9 leads to SetId(9), and a field giving 0
    // clears the reference.
    const int id = ReadReferenceId(field);
    // Zero stands for no reference and is tested first, so it never reaches SetId. With the two
    // tests swapped, a reference holding 7 would get SetId(0) instead of being cleared.
    if (id == 0)
        value = nullptr;
    else if (id != value.Id())
        value.SetId(id);
}

// The writing counterpart of ReadValue. Only the id travels to the parameter, so changes made to
// the card behind the reference are not stored by this call. Both overloads use the same reference
// id helpers, which keeps the two directions in step: a change in how an empty reference is
// written must match the zero test in ReadValue.
void BindValue(TFbParam &param, const TKeoRef &value)
{
    // How an empty reference is bound is left to BindReferenceId, so there is no zero test here to
    // mirror the one on the reading side.
    BindReferenceId(param, value.Id());
}

// The widest mapping in this file, because one table serves register entries of several kinds;
// which columns matter for a given row depends on values such as type and method_type, and the
// mapping does not enforce that. Masses come in pairs, for example given_mass and dry_given_mass,
// and each half is stored on its own. Code that changes one half has to set the other too where
// both are in use.
const TBeanTable<TKeoElement> &KeoElementTable()
{
    using T = TBeanTable<TKeoElement>;
    // Eight columns are insert-only: fpom_id, pszok_collect_id, moved_to_id,
    // moved_to_kezseie_coll_id, moved_to_zseie, connected, connected_type and created_by. They
    // link an entry to other records or name its creator. The register and card references, keo_id
    // and kpo_id, are not among them. Note also that moved_to_zseie has no _id in its column name,
    // although its two neighbours do.
    static const T table("keo_element",
                         {
                             T::Key<&TKeoElement::Id>("id"),
                             T::Column<&TKeoElement::date>("date"),
                             T::Column<&TKeoElement::produced_mass>("produced_mass"),
                             T::Column<&TKeoElement::dry_produced_mass>("dry_produced_mass"),
                             T::Column<&TKeoElement::community_mass>("community_mass"),
                             T::Column<&TKeoElement::dry_community_mass>("dry_community_mass"),
                             T::Column<&TKeoElement::given_mass>("given_mass"),
                             T::Column<&TKeoElement::dry_given_mass>("dry_given_mass"),
                             T::Column<&TKeoElement::kpo>("kpo_id"),
                             T::Column<&TKeoElement::fpom>("fpom_id", bcfInsertOnly),
                             T::Column<&TKeoElement::pszok_collect>("pszok_collect_id", bcfInsertOnly),
                             T::Column<&TKeoElement::keo>("keo_id"),
                             T::Column<&TKeoElement::recycling_method>("recycling_method_id"),
                             T::Column<&TKeoElement::plant>("plant_id"),
                             T::Column<&TKeoElement::disposal_method>("disposal_method_id"),
                             T::Column<&TKeoElement::part_nr>("part_nr_id"),
                             T::Column<&TKeoElement::received_mass>("received_mass"),
                             T::Column<&TKeoElement::dry_received_mass>("dry_received_mass"),
                             T::Column<&TKeoElement::received_card>("received_card"),
                             T::Column<&TKeoElement::parts_mass>("parts_mass"),
                             T::Column<&TKeoElement::manage_mass>("manage_mass"),
                             T::Column<&TKeoElement::dry_manage_mass>("dry_manage_mass"),
                             T::Column<&TKeoElement::type>("type"),
                             T::Column<&TKeoElement::method_type>("method_type"),
                             T::Column<&TKeoElement::decree>("decree_id"),
                             T::Column<&TKeoElement::purpose>("purpose"),
                             T::Column<&TKeoElement::commune>("commune_id"),
                             T::Column<&TKeoElement::commune_type>("commune_type"),
                             T::Column<&TKeoElement::pgo_commune>("pgo_commune_id"),
                             T::Column<&TKeoElement::pgo_poviat>("pgo_poviat_id"),
                             T::Column<&TKeoElement::pgo_voivodship>("pgo_voivodship_id"),
                             T::Column<&TKeoElement::pgo>("pgo"),
                             T::Column<&TKeoElement::contrahent>("contrahent_id"),
                             T::Column<&TKeoElement::contrahent_dep>("contrahent_dep_id"),
                             T::Column<&TKeoElement::bio>("bio"),
                             T::Column<&TKeoElement::include_in_ook>("include_in_ook"),
                             T::Column<&TKeoElement::department>("department_id"),
                             T::Column<&TKeoElement::moved_to>("moved_to_id", bcfInsertOnly),
                             T::Column<&TKeoElement::moved_to_kezseie_coll>("moved_to_kezseie_coll_id", bcfInsertOnly),
                             T::Column<&TKeoElement::moved_to_zseie>("moved_to_zseie", bcfInsertOnly),
                             T::Column<&TKeoElement::waste_value>("waste_value"),
                             T::Column<&TKeoElement::waste_origin>("waste_origin"),
                             T::Column<&TKeoElement::comment>("comment"),
                             T::Column<&TKeoElement::commune_kind>("commune_kind"),
                             T::Column<&TKeoElement::month>("month"),
                             T::Column<&TKeoElement::monthly>("monthly"),
                             T::Column<&TKeoElement::part>("part"),
                             T::Column<&TKeoElement::communal_managed>("communal_managed_id"),
                             T::Column<&TKeoElement::connected>("connected", bcfInsertOnly),
                             T::Column<&TKeoElement::connected_type>("connected_type", bcfInsertOnly),
                             T::Column<&TKeoElement::percent>("percent"),
                             T::Column<&TKeoElement::dry_percent>("dry_percent"),
                             T::Column<&TKeoElement::scheme>("scheme_id"),
                             T::Column<&TKeoElement::communal_stored>("communal_stored"),
                             T::Column<&TKeoElement::collected_from>("collected_from"),
                             T::Column<&TKeoElement::produced_type>("produced_type"),
                             T::Column<&TKeoElement::unit_price>("unit_price"),
                             T::Column<&TKeoElement::has_warehouse_document_element>("has_warehouse_document_element"),
                             T::Column<&TKeoElement::own_processing>("own_processing"),
                             T::Column<&TKeoElement::cfsg_processing_element>("cfsg_processing_element_id"),
                             T::Column<&TKeoElement::car_battery>("car_battery"),
                             T::Column<&TKeoElement::battery_from_owner>("battery_from_owner"),
                             T::Column<&TKeoElement::car_processing>("car_processing_id"),
                             T::Column<&TKeoElement::created_by>("created_by", bcfInsertOnly),
                             T::Column<&TKeoElement::bdo_synchronized>("bdo_synchronized"),
                             T::Column<&TKeoElement::entry_status>("entry_status"),
                         });
    return table;
}

// The register card to which the entries in keo_element refer through keo_id. Department, period
// and waste code are insert-only, and the activity marks such as produce, collect, recycle and
// dispose are separate columns, so one card can have several of them set at once.
const TBeanTable<TKeo> &KeoTable()
{
    using T = TBeanTable<TKeo>;
    // The bdo columns do not all follow one naming pattern: bdo_id has the same name on both
    // sides, while bdo_keo and bdo_keok gain the suffix and become bdo_keo_id and bdo_keok_id. The
    // two state columns, bdo_synchronized and bdo_create_unanswered, are stored separately, and no
    // rule between them is kept here.
    static const T table("keo", {
                                    T::Key<&TKeo::Id>("id"),
                                    T::Column<&TKeo::number>("number"),
                                    T::Column<&TKeo::department>("department_id", bcfInsertOnly),
                                    T::Column<&TKeo::period>("period_id", bcfInsertOnly),
                                    T::Column<&TKeo::wastecode>("wastecode_id", bcfInsertOnly),
                                    T::Column<&TKeo::communal>("communal"),
                                    T::Column<&TKeo::commune>("commune_id"),
                                    T::Column<&TKeo::communal_keo_type>("communal_keo_type"),
                                    T::Column<&TKeo::produce>("produce"),
                                    T::Column<&TKeo::collect>("collect"),
                                    T::Column<&TKeo::recycle>("recycle"),
                                    T::Column<&TKeo::dispose>("dispose"),
                                    T::Column<&TKeo::community>("community"),
                                    T::Column<&TKeo::bdo_id>("bdo_id"),
                                    T::Column<&TKeo::bdo_keo>("bdo_keo_id"),
                                    T::Column<&TKeo::bdo_keok>("bdo_keok_id"),
                                    T::Column<&TKeo::bdo_synchronized>("bdo_synchronized"),
                                    T::Column<&TKeo::bdo_create_unanswered>("bdo_create_unanswered"),
                                    T::Column<&TKeo::is_ex>("is_ex"),
                                    T::Column<&TKeo::ex_description>("ex_description"),
                                    T::Column<&TKeo::initial_mass>("initial_mass"),
                                });
    return table;
}

// Three parties can be named on a card, contrahent, receiver and producer, and each has a matching
// department reference. The contrahent's is spelled contrah_dep here but contrahent_dep in the
// keo_element mapping, so lines cannot be copied between the two unchanged.
const TBeanTable<TKpo> &KpoTable()
{
    using T = TBeanTable<TKpo>;
    // Department, period, kpo_type and kpo_origin are insert-only. The waste code is not, although
    // it is in the keo table. The columns zseie and communal have no _id because their members use
    // the same bare names. The spelling commited is that of the mapping string, so correcting it
    // here alone would break the match with the column.
    static const T table("kpo", {
                                    T::Key<&TKpo::Id>("id"),
                                    T::Column<&TKpo::number>("number"),
                                    T::Column<&TKpo::own_number>("own_number"),
                                    T::Column<&TKpo::dest>("dest"),
                                    T::Column<&TKpo::date>("date"),
                                    T::Column<&TKpo::mass>("mass"),
                                    T::Column<&TKpo::dry_mass>("dry_mass"),
                                    T::Column<&TKpo::car_number>("car_number"),
                                    T::Column<&TKpo::car_number_names>("car_number_names"),
                                    T::Column<&TKpo::contrahent>("contrahent_id"),
                                    T::Column<&TKpo::department>("department_id", bcfInsertOnly),
                                    T::Column<&TKpo::wastecode>("wastecode_id"),
                                    T::Column<&TKpo::transport_type>("transport_type"),
                                    T::Column<&TKpo::period>("period_id", bcfInsertOnly),
                                    T::Column<&TKpo::kpo_type>("kpo_type", bcfInsertOnly),
                                    T::Column<&TKpo::kpo_origin>("kpo_origin", bcfInsertOnly),
                                    T::Column<&TKpo::receipt>("receipt"),
                                    T::Column<&TKpo::dpu_receipt>("dpu_receipt"),
                                    T::Column<&TKpo::commited>("commited"),
                                    T::Column<&TKpo::comment>("comment"),
                                    T::Column<&TKpo::print_comment>("print_comment"),
                                    T::Column<&TKpo::zseie>("zseie"),
                                    T::Column<&TKpo::communal>("communal"),
                                    T::Column<&TKpo::recycling_method>("recycling_method_id"),
                                    T::Column<&TKpo::monthly>("monthly"),
                                    T::Column<&TKpo::print_sum>("print_sum"),
                                    T::Column<&TKpo::month>("month"),
                                    T::Column<&TKpo::receiver>("receiver_id"),
                                    T::Column<&TKpo::producer>("producer_id"),
                                    T::Column<&TKpo::contrah_dep>("contrah_dep_id"),
                                    T::Column<&TKpo::commune_info>("commune_info_id"),
                                    T::Column<&TKpo::producer_dep>("producer_dep_id"),
                                    T::Column<&TKpo::receiver_dep>("receiver_dep_id"),
                                    T::Column<&TKpo::disposal_method>("disposal_method_id"),
                                    T::Column<&TKpo::signature_date>("signature_date"),
                                    T::Column<&TKpo::has_warehouse_document_element>("has_warehouse_document_element"),
                                    T::Column<&TKpo::no_obligation>("no_obligation"),
                                    T::Column<&TKpo::custom_owner>("custom_owner"),
                                    T::Column<&TKpo::custom_owner_address>("custom_owner_address"),
                                    T::Column<&TKpo::dpu_bag_date>("dpu_bag_date"),
                                    T::Column<&TKpo::dpu_producer>("dpu_producer_id"),
                                    T::Column<&TKpo::dpu_producer_dep>("dpu_producer_dep_id"),
                                    T::Column<&TKpo::received_from_dpu_collector>("received_from_dpu_collector"),
                                    T::Column<&TKpo::car_battery>("car_battery"),
                                    T::Column<&TKpo::battery_from_owner>("battery_from_owner"),
                                    T::Column<&TKpo::owner_data_type>("owner_data_type"),
                                    T::Column<&TKpo::cf_price>("cf_price"),
                                });
    return table;
}

// Repeats many columns of kpo, such as the masses, the date, the car number and the dpu fields, at
// the level of a single item. The mapping copies nothing between the two levels and does not add
// up item masses into the card, so the calling code has to keep them consistent.
const TBeanTable<TKpoElement> &KpoElementTable()
{
    using T = TBeanTable<TKpoElement>;
    // No column here is insert-only, not even kpo_id, in contrast to communal_element and
    // zseie_element, whose owner links are flagged. The member car_number_name is singular,
    // whereas the card has car_number_names.
    static const T table("kpo_element",
                         {
                             T::Key<&TKpoElement::Id>("id"),
                             T::Column<&TKpoElement::kpo>("kpo_id"),
                             T::Column<&TKpoElement::mass>("mass"),
                             T::Column<&TKpoElement::dry_mass>("dry_mass"),
                             T::Column<&TKpoElement::date>("date"),
                             T::Column<&TKpoElement::car_number>("car_number"),
                             T::Column<&TKpoElement::car_number_name>("car_number_name"),
                             T::Column<&TKpoElement::has_warehouse_document_element>("has_warehouse_document_element"),
                             T::Column<&TKpoElement::dpu_bag_date>("dpu_bag_date"),
                             T::Column<&TKpoElement::dpu_producer>("dpu_producer_id"),
                             T::Column<&TKpoElement::dpu_producer_dep>("dpu_producer_dep_id"),
                             T::Column<&TKpoElement::car_battery>("car_battery"),
                             T::Column<&TKpoElement::battery_from_owner>("battery_from_owner"),
                         });
    return table;
}

// Extends a register entry with communal details and is joined to it by keo_element_id, the only
// insert-only column. Several values exist on both sides, among them commune_type, commune_kind,
// bio and the method references, and each table keeps its own copy.
const TBeanTable<TCommunalElement> &CommunalElementTable()
{
    using T = TBeanTable<TCommunalElement>;
    // Here part_nr is a column without the suffix, unlike part_nr_id in keo_element. The
    // recycling, reuse and other masses are stored beside the total mass, and no check here makes
    // the parts add up to it.
    static const T table(
        "communal_element",
        {
            T::Key<&TCommunalElement::Id>("id"),
            T::Column<&TCommunalElement::keo_element>("keo_element_id", bcfInsertOnly),
            T::Column<&TCommunalElement::mass>("mass"),
            T::Column<&TCommunalElement::dry_mass>("dry_mass"),
            T::Column<&TCommunalElement::part_nr>("part_nr"),
            T::Column<&TCommunalElement::method_type>("method_type"),
            T::Column<&TCommunalElement::manage_type>("manage_type"),
            T::Column<&TCommunalElement::recycling_mass>("recycling_mass"),
            T::Column<&TCommunalElement::reuse_mass>("reuse_mass"),
            T::Column<&TCommunalElement::other_mass>("other_mass"),
            T::Column<&TCommunalElement::bio>("bio"),
            T::Column<&TCommunalElement::landfill>("landfill"),
            T::Column<&TCommunalElement::recycling_method>("recycling_method_id"),
            T::Column<&TCommunalElement::disposal_method>("disposal_method_id"),
            T::Column<&TCommunalElement::commune_type>("commune_type"),
            T::Column<&TCommunalElement::commune_kind>("commune_kind"),
            T::Column<&TCommunalElement::is_ex>("is_ex"),
            T::Column<&TCommunalElement::previous_quarter>("previous_quarter"),
            T::Column<&TCommunalElement::has_warehouse_document_element>("has_warehouse_document_element"),
            T::Column<&TCommunalElement::car_battery>("car_battery"),
            T::Column<&TCommunalElement::battery_from_owner>("battery_from_owner"),
        });
    return table;
}

// Three references fix where a sorting row belongs: the entry it comes from, the entry or record
// it produced, and the waste code. All three are insert-only, which leaves the masses and
// commune_kind as the ordinary columns.
const TBeanTable<TCommunalSorting> &CommunalSortingTable()
{
    using T = TBeanTable<TCommunalSorting>;
    // The member produced maps to produced_id, so it is a reference here. In the car table a
    // member of the same name maps to a plain column called produced.
    static const T table("communal_sorting",
                         {
                             T::Key<&TCommunalSorting::Id>("id"),
                             T::Column<&TCommunalSorting::keo_element>("keo_element_id", bcfInsertOnly),
                             T::Column<&TCommunalSorting::produced>("produced_id", bcfInsertOnly),
                             T::Column<&TCommunalSorting::wastecode>("wastecode_id", bcfInsertOnly),
                             T::Column<&TCommunalSorting::mass>("mass"),
                             T::Column<&TCommunalSorting::commune_kind>("commune_kind"),
                             T::Column<&TCommunalSorting::recycling_mass>("recycling_mass"),
                             T::Column<&TCommunalSorting::reuse_mass>("reuse_mass"),
                             T::Column<&TCommunalSorting::other_mass>("other_mass"),
                         });
    return table;
}

// Close to the keo mapping in its activity marks and bdo columns, but wastecode_id, department_id
// and period_id carry no insert-only flag here, whereas keo flags all three. Do not assume that
// the two registers treat these columns alike.
const TBeanTable<TKezseie> &KezseieTable()
{
    using T = TBeanTable<TKezseie>;
    // The member Removed maps to the column "deleted", the one place in this table where the two
    // names are unrelated. Because the mark is an ordinary mapped column, a removed row can still
    // be loaded through this mapping, and leaving such rows out is a matter for the query.
    static const T table("kezseie", {
                                        T::Key<&TKezseie::Id>("id"),
                                        T::Column<&TKezseie::wastecode>("wastecode_id"),
                                        T::Column<&TKezseie::number>("number"),
                                        T::Column<&TKezseie::department>("department_id"),
                                        T::Column<&TKezseie::period>("period_id"),
                                        T::Column<&TKezseie::Removed>("deleted"),
                                        T::Column<&TKezseie::produce>("produce"),
                                        T::Column<&TKezseie::collect>("collect"),
                                        T::Column<&TKezseie::recycle>("recycle"),
                                        T::Column<&TKezseie::dispose>("dispose"),
                                        T::Column<&TKezseie::bdo_synchronized>("bdo_synchronized"),
                                        T::Column<&TKezseie::bdo_create_unanswered>("bdo_create_unanswered"),
                                        T::Column<&TKezseie::bdo_kez>("bdo_kez_id"),
                                        T::Column<&TKezseie::bdo_id>("bdo_id"),
                                    });
    return table;
}

// Names nine columns of the kezseie table. Compared with KezseieTable it leaves out the id, the
// waste code, the department, the period and the deleted mark, so a check built from this list
// says nothing about a change in those five.
const TRowCheck &KezseieHeaderCheck()
{
    // The columns are given as strings with no link to the bean, so the compiler cannot notice
    // when this list and KezseieTable drift apart. A renamed column has to be changed in both
    // places, and a new header column has to be added here by hand if it should be covered.
    static const TRowCheck check("kezseie", {"number", "produce", "collect", "recycle", "dispose", "bdo_synchronized",
                                             "bdo_kez_id", "bdo_id", "bdo_create_unanswered"});
    return check;
}

// The same kind of check for dictionary_element, covering only its content column. No bean table
// for dictionary_element is built in this file, so there is no neighbouring mapping to compare the
// name with.
const TRowCheck &DictionaryElementCheck()
{
    // Even a single column is passed as a braced list, so another can be added without touching
    // the callers. Like the tables, the check is built once and shared by reference.
    static const TRowCheck check("dictionary_element", {"content"});
    return check;
}

// Extends a register entry in the same way as communal_element, through an insert-only
// keo_element_id, and may also point to a kezseie record through kezseie_collected_id, which is
// insert-only too. The zseie reference and the zseie_type beside it are ordinary columns that are
// set independently.
const TBeanTable<TZseieElement> &ZseieElementTable()
{
    using T = TBeanTable<TZseieElement>;
    // There are two warehouse marks, and the second is spelled elem and not element:
    // has_warehouse_document_elem_to. The short form is used by both the member and the column, so
    // making it match the first mark would need a change on both sides.
    static const T table(
        "zseie_element",
        {
            T::Key<&TZseieElement::Id>("id"),
            T::Column<&TZseieElement::keo_element>("keo_element_id", bcfInsertOnly),
            T::Column<&TZseieElement::zseie>("zseie_id"),
            T::Column<&TZseieElement::zseie_type>("zseie_type"),
            T::Column<&TZseieElement::mass>("mass"),
            T::Column<&TZseieElement::kezseie_collected>("kezseie_collected_id", bcfInsertOnly),
            T::Column<&TZseieElement::proceeding>("proceeding"),
            T::Column<&TZseieElement::has_warehouse_document_element>("has_warehouse_document_element"),
            T::Column<&TZseieElement::has_warehouse_document_elem_to>("has_warehouse_document_elem_to"),
        });
    return table;
}

// A car row refers to two registers, to keo through keo_element_id and to kep through
// kep_collected_id, and neither link is insert-only. Department, period and parts_only are, so
// whether a car is taken in for parts only is treated as settled when the row is created.
const TBeanTable<TCar> &CarTable()
{
    using T = TBeanTable<TCar>;
    // The documents and their invalidation are separate columns: reg_document goes with
    // invalidate_reg_document and car_document with invalidate_car_document. The two masses, mass
    // and own_mass, are likewise independent. The persons linked to a car are not listed here;
    // they are rows of car_person that point back through car_id.
    static const T table("car", {
                                    T::Key<&TCar::Id>("id"),
                                    T::Column<&TCar::vin_number>("vin_number"),
                                    T::Column<&TCar::mass>("mass"),
                                    T::Column<&TCar::own_mass>("own_mass"),
                                    T::Column<&TCar::reg_number>("reg_number"),
                                    T::Column<&TCar::reg_document>("reg_document"),
                                    T::Column<&TCar::mark>("mark"),
                                    T::Column<&TCar::mark_type>("mark_type"),
                                    T::Column<&TCar::model>("model"),
                                    T::Column<&TCar::sign>("sign"),
                                    T::Column<&TCar::car_document>("car_document"),
                                    T::Column<&TCar::license_count>("license_count"),
                                    T::Column<&TCar::produced>("produced"),
                                    T::Column<&TCar::complete>("complete"),
                                    T::Column<&TCar::doc_number>("doc_number"),
                                    T::Column<&TCar::car_from>("car_from"),
                                    T::Column<&TCar::car_type>("car_type"),
                                    T::Column<&TCar::invalidate_reg_document>("invalidate_reg_document"),
                                    T::Column<&TCar::invalidate_car_document>("invalidate_car_document"),
                                    T::Column<&TCar::dry>("dry"),
                                    T::Column<&TCar::comment>("comment"),
                                    T::Column<&TCar::keo_element>("keo_element_id"),
                                    T::Column<&TCar::kep_collected>("kep_collected_id"),
                                    T::Column<&TCar::department>("department_id", bcfInsertOnly),
                                    T::Column<&TCar::period>("period_id", bcfInsertOnly),
                                    T::Column<&TCar::parts_only>("parts_only", bcfInsertOnly),
                                    T::Column<&TCar::persons_as_contrahent>("persons_as_contrahent"),
                                    T::Column<&TCar::plant>("plant_id"),
                                    T::Column<&TCar::recycling_method>("recycling_method_id"),
                                    T::Column<&TCar::date>("date"),
                                    T::Column<&TCar::dismantled>("dismantled"),
                                });
    return table;
}

// An invoice holds its parties twice: as references, contrahent_id and receiver_id, and as text in
// the con_ and rec_ columns, with the com_ columns doing the same beside company_id. Changing a
// reference does not refresh the text, so code that picks another contrahent has to fill con_name,
// con_address and con_nip as well.
const TBeanTable<TInvoice> &InvoiceTable()
{
    using T = TBeanTable<TInvoice>;
    // Company, period and invoice_kind are insert-only. The totals, the paid and remaining amounts
    // and the amount in words are stored values that this mapping does not compute, so a change to
    // the invoice items has to be followed by setting them again. For example, amount_left is not
    // worked out here from price_brutto and amount_paid.
    static const T table("invoice", {
                                        T::Key<&TInvoice::Id>("id"),
                                        T::Column<&TInvoice::number>("number"),
                                        T::Column<&TInvoice::make_out_place>("make_out_place"),
                                        T::Column<&TInvoice::make_out_person>("make_out_person"),
                                        T::Column<&TInvoice::company>("company_id", bcfInsertOnly),
                                        T::Column<&TInvoice::period>("period_id", bcfInsertOnly),
                                        T::Column<&TInvoice::sell_date>("sell_date"),
                                        T::Column<&TInvoice::make_out_date>("make_out_date"),
                                        T::Column<&TInvoice::payment_date>("payment_date"),
                                        T::Column<&TInvoice::payment_type>("payment_type_id"),
                                        T::Column<&TInvoice::account_number>("account_number"),
                                        T::Column<&TInvoice::bank_name>("bank_name"),
                                        T::Column<&TInvoice::swift_code>("swift_code"),
                                        T::Column<&TInvoice::amount_words>("amount_words"),
                                        T::Column<&TInvoice::price_brutto>("price_brutto"),
                                        T::Column<&TInvoice::price_netto>("price_netto"),
                                        T::Column<&TInvoice::price_vat>("price_vat"),
                                        T::Column<&TInvoice::contrahent>("contrahent_id"),
                                        T::Column<&TInvoice::com_name>("com_name"),
                                        T::Column<&TInvoice::com_address>("com_address"),
                                        T::Column<&TInvoice::com_nip>("com_nip"),
                                        T::Column<&TInvoice::com_bdo>("com_bdo"),
                                        T::Column<&TInvoice::con_name>("con_name"),
                                        T::Column<&TInvoice::con_address>("con_address"),
                                        T::Column<&TInvoice::con_nip>("con_nip"),
                                        T::Column<&TInvoice::comment>("comment"),
                                        T::Column<&TInvoice::amount_left>("amount_left"),
                                        T::Column<&TInvoice::amount_paid>("amount_paid"),
                                        T::Column<&TInvoice::currency>("currency"),
                                        T::Column<&TInvoice::price_type>("price_type"),
                                        T::Column<&TInvoice::invoice_paid>("invoice_paid"),
                                        T::Column<&TInvoice::discount_type>("discount_type"),
                                        T::Column<&TInvoice::invoice_kind>("invoice_kind", bcfInsertOnly),
                                        T::Column<&TInvoice::receiver>("receiver_id"),
                                        T::Column<&TInvoice::rec_name>("rec_name"),
                                        T::Column<&TInvoice::rec_address>("rec_address"),
                                        T::Column<&TInvoice::sale_place>("sale_place"),
                                        T::Column<&TInvoice::margin_procedure>("margin_procedure"),
                                        T::Column<&TInvoice::exchange_rate>("exchange_rate"),
                                        T::Column<&TInvoice::exchange_rate_date>("exchange_rate_date"),
                                    });
    return table;
}

// One line of an invoice, tied to it by the insert-only invoice_id. The net, VAT and gross prices
// are stored next to count, unit_price and discount, so altering the count alone leaves the three
// prices at their old values until the caller recalculates them.
const TBeanTable<TInvoiceElement> &InvoiceElementTable()
{
    using T = TBeanTable<TInvoiceElement>;
    // Both vat_rate_id and vat_ex_id are mapped, and nothing here decides which of the two applies
    // or prevents both from being set.
    static const T table("invoice_element", {
                                                T::Key<&TInvoiceElement::Id>("id"),
                                                T::Column<&TInvoiceElement::article_name>("article_name"),
                                                T::Column<&TInvoiceElement::pkwiu>("pkwiu"),
                                                T::Column<&TInvoiceElement::unit_name>("unit_name"),
                                                T::Column<&TInvoiceElement::count>("count"),
                                                T::Column<&TInvoiceElement::unit_price>("unit_price"),
                                                T::Column<&TInvoiceElement::price_brutto>("price_brutto"),
                                                T::Column<&TInvoiceElement::price_netto>("price_netto"),
                                                T::Column<&TInvoiceElement::price_vat>("price_vat"),
                                                T::Column<&TInvoiceElement::invoice>("invoice_id", bcfInsertOnly),
                                                T::Column<&TInvoiceElement::vat_rate>("vat_rate_id"),
                                                T::Column<&TInvoiceElement::gtu>("gtu_id"),
                                                T::Column<&TInvoiceElement::vat_ex>("vat_ex_id"),
                                                T::Column<&TInvoiceElement::discount>("discount"),
                                            });
    return table;
}

// Holds totals for an invoice by VAT rate. The rate maps to the column vat_rate with no _id, while
// invoice_element uses vat_rate_id, so the two columns cannot be assumed to hold the same kind of
// value, and a join between them on these names needs checking first.
const TBeanTable<TInvoiceSummary> &InvoiceSummaryTable()
{
    using T = TBeanTable<TInvoiceSummary>;
    static const T table("invoice_summary", {
                                                T::Key<&TInvoiceSummary::Id>("id"),
                                                T::Column<&TInvoiceSummary::vat_rate>("vat_rate"),
                                                T::Column<&TInvoiceSummary::price_brutto>("price_brutto"),
                                                T::Column<&TInvoiceSummary::price_netto>("price_netto"),
                                                T::Column<&TInvoiceSummary::price_vat>("price_vat"),
                                                T::Column<&TInvoiceSummary::invoice>("invoice_id", bcfInsertOnly),
                                            });
    return table;
}

// The accessor speaks of articles, but both the bean, TInvoiceType, and the table, invoice_type,
// speak of types. Search for all three names when changing it. Company and period are insert-only,
// so an article belongs to one period, and the same article in another period is another row.
const TBeanTable<TInvoiceType> &InvoiceArticleTable()
{
    using T = TBeanTable<TInvoiceType>;
    // Shares article_name, pkwiu, unit_name, unit_price and the VAT and gtu references with
    // invoice_element. An invoice line has no column pointing back to this table, so it keeps its
    // own values, and a later price change here does not reach lines that already exist.
    static const T table("invoice_type", {
                                             T::Key<&TInvoiceType::Id>("id"),
                                             T::Column<&TInvoiceType::company>("company_id", bcfInsertOnly),
                                             T::Column<&TInvoiceType::period>("period_id", bcfInsertOnly),
                                             T::Column<&TInvoiceType::name>("name"),
                                             T::Column<&TInvoiceType::article_name>("article_name"),
                                             T::Column<&TInvoiceType::pkwiu>("pkwiu"),
                                             T::Column<&TInvoiceType::unit_name>("unit_name"),
                                             T::Column<&TInvoiceType::unit_price>("unit_price"),
                                             T::Column<&TInvoiceType::price_type>("price_type"),
                                             T::Column<&TInvoiceType::vat_rate>("vat_rate_id"),
                                             T::Column<&TInvoiceType::vat_ex>("vat_ex_id"),
                                             T::Column<&TInvoiceType::gtu>("gtu_id"),
                                         });
    return table;
}

// Calling this builds every descriptor listed below that has not been built yet, because each
// accessor runs in turn. The vector itself is assembled anew on every call and handed over by
// value, so a caller may change its copy without affecting others; code that needs the list
// repeatedly is better off keeping it.
TMappedTables DataMappedTables()
{
    // This list is kept by hand. A new accessor compiles and works on its own without being
    // listed, but its table would then be absent from the result, so each new table needs a line
    // here as well. The two row checks are left out because they are not bean tables.
    TMappedTables tables{MappedTable(PeriodTable()),
                         MappedTable(VoivodshipTable()),
                         MappedTable(PoviatTable()),
                         MappedTable(CommuneTable()),
                         MappedTable(PnaTable()),
                         MappedTable(SoilTable()),
                         MappedTable(SoilProbeTable()),
                         MappedTable(SoilUsageTable()),
                         MappedTable(WasteCodeTable()),
                         MappedTable(RecyclingMethodTable()),
                         MappedTable(DisposalMethodTable()),
                         MappedTable(ZseieTable()),
                         MappedTable(ReportPersonTable()),
                         MappedTable(CarPersonTable()),
                         MappedTable(PartNrTable()),
                         MappedTable(PlantTypeTable()),
                         MappedTable(PlantProcessingTypeTable()),
                         MappedTable(PlantTable()),
                         MappedTable(ProcessingSchemeTable()),
                         MappedTable(ProcessingSchemeElementTable()),
                         MappedTable(ProductTable()),
                         MappedTable(KeoElementTable()),
                         MappedTable(KeoTable()),
                         MappedTable(KpoTable()),
                         MappedTable(KpoElementTable()),
                         MappedTable(CommunalElementTable()),
                         MappedTable(CommunalSortingTable()),
                         MappedTable(KezseieTable()),
                         MappedTable(ZseieElementTable()),
                         MappedTable(CarTable()),
                         MappedTable(InvoiceTable()),
                         MappedTable(InvoiceElementTable()),
                         MappedTable(InvoiceSummaryTable()),
                         MappedTable(InvoiceArticleTable())};
    // The units are passed as function names without parentheses, so none of them runs until
    // AddMappedTables calls it. The tables of this file come first, then those of the units in the
    // order given here. A new unit has to be added to this list, or its tables will be missing
    // from the result.
    AddMappedTables(tables,
                    {CommunalReportMappedTables, CommuneInfoMappedTables, ContainerMappedTables, ContractMappedTables,
                     DocumentMappedTables, DpuMappedTables, FeeMappedTables, KekosMappedTables, KepMappedTables,
                     MovementMappedTables, PackMappedTables, WeightMappedTables, ZseieMappedTables});
    return tables;
}

// Appends to the caller's vector and leaves what is already there in place and in order. Nothing
// is checked for duplicates: a unit named twice, or a table that two units both return, appears
// twice. With 34 entries present and a unit that returns 3, the vector ends with 37.
void AddMappedTables(TMappedTables &tables, std::initializer_list<TMappedTables (*)()> units)
{
    // Each entry is a plain pointer to a function without arguments and is called straight away,
    // so a null pointer must not be in the list. An empty list leaves the vector unchanged.
    for (TMappedTables (*unit)() : units) {
        // The result is kept in a local so that begin and end below belong to the same object.
        // Calling unit() separately for each would give iterators into two different temporaries,
        // which do not form a valid range.
        const TMappedTables own = unit();
        // Inserting at the end keeps the order inside the unit, and a unit that returns no tables
        // adds nothing. The insertion may reallocate, so iterators and references into the
        // caller's vector from before the call must not be used afterwards.
        tables.insert(tables.end(), own.begin(), own.end());
    }
}
