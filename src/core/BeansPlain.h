#pragma once

// Beans: plain objects that are no beans.

#include "BeanBase.h"

// ================================================================ plain objects (no beans)
// Declared empty until the layer that fills one of them defines it (and
// removes it here).

// A waste code and a commune that transfer cards name together.
class TWastecodeCommune
{
public:
    TWasteCodePtr wastecode;
    TCommunePtr commune;
};
// A place where a department produced waste while providing services: the
// department and the commune with its poviat and voivodship.
class TDepartmentCommune
{
public:
    TDepartmentPtr department;
    TPoviatPtr poviat;
    TVoivodshipPtr voivodship;
    TCommunePtr commune;
};
// Progress of a running BDO download or synchronisation; the screen's
// callback sets Cancel to ask the run to stop between items.
class TBdoUpdateProgres
{
public:
    int SearchPercent = 0;
    int DetailsPercent = 0;
    int StorePercent = 0;
    quint8 Step = 0; // the entry kind being downloaded, where a run has several
    bool Cancel = false;
};
// The permissible dose of sludge on a parcel as its printout needs it; the
// metals in the order cadmium, copper, nickel, lead, zinc, mercury, chrome.
class TDoseReport
{
public:
    QDateTime DoseDate;
    int SoilProbeId = 0;
    int KekosProbeId = 0;
    int SoilId = 0;
    int Purpose = 0; // 0 to 5
    std::array<double, 7> ContentAfterDose{};
    std::array<double, 7> SoilLimits{};
    std::array<double, 7> SludgeLimits{};
    double MaxDose = 0;
    std::array<double, 3> DryDoses{}; // Mg of dry matter per hectare over one, two and three years
    std::array<double, 3> WetDoses{};
};
class TSubSearchFilter
{
};
class TWasteMovingCatalogSearchFilter
{
};
class TZseieSearchFilter
{
};
// The balance masses of a register card over a date range.
class TKeoBilansData
{
public:
    double produced_mass = 0;       // kind 1 with produced_type 1 or 3
    double produced_other_mass = 0; // kind 1 with produced_type 0, 2 or 4
    double community_mass = 0;
    double received_mass = 0;
    double managed_mass = 0;
    double given_mass = 0;
    double other_mass = 0; // always 0

    // What the card screens show: the first four and the seventh less the managed and given.
    double Balance() const
    {
        return produced_mass + produced_other_mass + community_mass + received_mass + other_mass - managed_mass -
               given_mass;
    }
};
// The sums of a KEZSEiE card's balance (Mg).
class TKezseieBilansData
{
public:
    double received_from_collectors = 0;
    double received_from_users = 0;
    double transferred = 0;
    double processed = 0;

    // What the card screens show.
    double Balance() const { return received_from_collectors + received_from_users - transferred - processed; }
};
// A person known from the department's metal-scrap receipt forms.
class TFPomPerson
{
public:
    TFixedText<100> surname;
    TFixedText<13> pesel;
    TFixedText<50> document_number;
    TFixedText<255> address1;
    TFixedText<255> address2;
};
// What a transfer-card synchronisation did; ErrorText "TOKEN" when no token.
class TKpoSearchResult
{
public:
    int Found = 0;
    int Added = 0;
    int Updated = 0;
    int Duplicates = 0;
    // BDO's new cards left out for a waste code without a BDO id here:
    // their numbers ("planowana na 04.03.2024" for a card without one).
    QStringList WithoutCode;
    bool Success = false;
    QString ErrorText;
};

// The product chooser's criteria.
class TProductFilter
{
public:
    bool only_weighed = false;
    bool second_flag = false; // set by callers, not read by the product list
    bool only_zseie = false;
    bool only_scrap = false;
    bool only_material = false;
    TWasteCodePtr wastecode;
    int product_type = 255; // 255: any

    // The four flags off, no waste code, any type; the raw-material flag stays.
    void ClearCriteria();
};
