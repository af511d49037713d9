#pragma once

// Beans: the waste catalogue, processing methods, equipment groups and products.

#include "BeanBase.h"

// ================================================================ catalogues

// How a decree entry stands in the year chosen (set by the catalogue screens).
enum TDecreeMark {
    dmUnmarked = 0,
    dmValid = 1,         // shown in black
    dmOutdated = 2,      // shown in red
    dmNotApplicable = 3, // hidden
};

class TDecree : public TBean
{
public:
    TRecyclingMethodPtr recycling_method; // column "r_method_id"
    TDisposalMethodPtr disposal_method;   // column "d_method_id"
    TFixedText<12> lp;
    TFixedText<250> description;
    int decree_type = 0;
    int wastecode_id = 0;
    TDecreeMark mark = dmUnmarked;
};

// A recovery (R) or disposal (D) method; both tables have the same columns.
class TProcessingMethod : public TBean
{
public:
    TFixedText<5> symbol;
    QString description;
    QString combo_html;
    QString description_2013;
    QString combo_html_2013;
    int bdo_id = 0; // BDO's id of the process, from its dictionary; 0 none held

    QString GetDescription() const override;
    QString GetDisplayName() const override { return symbol; }
    QString GetLookupText() const override;
};

class TRecyclingMethod : public TProcessingMethod
{
};

class TDisposalMethod : public TProcessingMethod
{
};

class TWasteCode : public TBean
{
public:
    TFixedText<50> code; // "15 01 10*"
    int level = 0;       // 0 chapter, 1 group, 2 code, 3 sub-code
    int parent_id = 0;
    QString description;      // the name before the 2015 catalogue
    QString description_2015; // the name from the 2015 catalogue on
    bool dry_mass = false;
    bool has_decree_type_0 = false;
    bool has_decree_type_1 = false;
    bool has_decree_type_2 = false;
    bool has_decree_type_3 = false;
    bool has_decree_type_4 = false;
    bool has_decree_type_5 = false;
    bool has_decree_type_6 = false;
    bool has_decree_type_7 = false;
    bool battery = false;
    bool zseie = false;
    bool dangerous = false;
    bool dismantling = false;
    bool communal = false;
    bool bio = false;
    bool infectious = false;
    bool construction_waste = false;
    bool package_waste = false;
    bool construction_waste_2016 = false;
    bool package_waste_2016 = false;
    bool bio_2016 = false;
    bool bio_2018 = false;
    int bdo_id = 0;

    TWasteCodeList sub_codes;
    TDecreeList rd_decrees_1; // processing-method entries of decree type 1
    TDecreeList rd_decrees_2; // of decree types 0 and 4 to 9
    TDecreeList list_decrees; // of decree types 2 and 3
    TProductPtr product;      // the hidden product of a code (levels 2 and 3)

    QString GetDescription() const override { return DescriptionForPeriod(); }
    QString GetDisplayName() const override { return code; }
    QString GetLookupText() const override;

    // The old description while the current period is before 2015, else the 2015 one.
    QString DescriptionForPeriod() const;
    QString DescriptionForPeriod(const TPeriod *period) const;
    bool HasListDecreeForYear(const TPeriod &period) const;
    bool HasType1DecreeForYear(const TPeriod &period) const;
    bool HasRdDecreeForYear(const TPeriod &period) const;
    TDecreeList ListDecreesForYear(const TPeriod &period) const;
    void SortRdDecrees();
    // Marks both processing lists for the year (through the marker the
    // catalogue side installs), sorts them and counts the entries of the
    // chosen list that are not marked not applicable.
    int CountVisibleRdDecrees(const TPeriod *period, bool secondList);
    TWasteCodePtr LastCommunalSortedSubCode() const;
    TWasteCodePtr CommunalBio2016SubCode() const;
    TWasteCodePtr CommunalBio2018SubCode() const;
    TWasteCodePtr CommunalPackage2016SubCode() const;
    TWasteCodePtr CommunalConstruction2016SubCode() const;
};

// The catalogue screens' rule that marks a code's decree entries for a year
// (valid, outdated, not applicable); installed by the catalogue side.
using TDecreeMarker = std::function<void(TWasteCode &code, const TPeriod *period)>;
void SetDecreeMarker(TDecreeMarker marker);
// The rule itself: each entry of the code's two processing lists marked for
// the period's year (none: every year), then the recovery list put in order.
// `allowPpu` and `allowLossStatus` are the database settings that admit the
// entries of types 8 and 9 from 2015 on.
void MarkDecreesByYear(TWasteCode &code, const TPeriod *period, bool allowPpu, bool allowLossStatus);

class TZseie : public TBean
{
public:
    int level = 0;
    int zseie_type = 0;
    int parent_id = 0;
    TZseiePtr parent; // the group of a sub-group
    QString description;

    QString GetDescription() const override { return description; }
    QString GetDisplayName() const override { return FullSymbol(); }
    QString GetLookupText() const override { return description; }

    QString GroupSymbol() const;
    QString SubgroupSymbol() const;
    QString FullSymbol() const { return GroupSymbol() + SubgroupSymbol(); }
    QString GroupDescription() const;
    QString SubgroupDescription() const;
};

class TWasteMovingCatalog : public TBean
{
public:
    int level = 0; // 0 a heading, others entries beneath it
    int parent_id = 0;
    QString code;
    QString description;
    QString wastecode_text;    // its waste codes joined by ", "
    TWasteCodeList wastecodes; // read when Loaded is set

    QString GetDescription() const override { return description; }
    QString GetDisplayName() const override { return code; }
};
TAVORIN_BEAN_TYPES(TWasteMovingCatalog)

class TProduct : public TBean
{
public:
    TFixedText<100> name;
    TWasteCodePtr wastecode;
    TZseiePtr zseie;
    bool is_hidden = false; // the product standing for a waste code
    int product_type = 0;
    // The article as the warehouse lists read it.
    TCompanyPtr company;
    int external_id = 0; // the product's id in the weighbridge program
    bool to_weight = false;
    bool to_invoice = false;
    bool is_car_part = false;
    bool is_metal = false;
    bool is_material = false;
    double unit_price = 0; // zł per kg
    bool is_pack = false;
    // What an invoice of the article needs.
    TFixedText<250> article_name;
    double invoice_unit_price = 0;
    int price_type = 0; // 0 net, 1 gross
    TVatRatePtr vat_rate;
    TVatExPtr vat_ex; // an exemption reason of the rate, or none

    QString GetDescription() const override;
    QString GetDisplayName() const override { return name; }
    QString GetLookupText() const override { return GetDescription(); }
    bool IsZseie() const { return zseie != nullptr; }
};

class TProcessingScheme : public TBean
{
public:
    // Company, waste code, equipment group, scheme type and processing type
    // are fixed once the scheme is stored.
    TCompanyPtr company;
    QString name;
    TWasteCodePtr wastecode;
    TZseiePtr zseie;
    int scheme_type = 0;     // 0 waste processing, 1 vehicle dismantling, 2 electrical equipment
    int method_type = 0;     // 0 in an installation, 1 outside installations (a decree entry)
    int processing_type = 0; // 0 recovery, 1 disposal
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    TPlantPtr plant;
    TDecreePtr decree;
    TProductPtr product;
    TProcessingSchemeElementList elements;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TProcessingScheme)

class TProcessingSchemeElement : public TBean
{
public:
    int scheme_id = 0; // the scheme's id, not a reference: the scheme holds its elements
    TWasteCodePtr wastecode;
    double percent = 0;     // share of the output
    double dry_percent = 0; // dry-mass content
    TProductPtr product;
};
TAVORIN_BEAN_TYPES(TProcessingSchemeElement)
