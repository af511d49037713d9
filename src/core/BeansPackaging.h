#pragma once

// Beans: packaging. Masses are in kg.

#include "BeanBase.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>

// ================================================================ packaging

// A packaging material with its rates of one period.
class TPackFee : public TBean
{
public:
    TPeriodPtr period;
    int cardType = 0;
    double fee = 0;         // product fee, zł/kg
    double salvaged = 0;    // required recovery level, %
    double recycled = 0;    // required recycling level of the material, %
    double recycledAll = 0; // required recycling level of all packaging, %
};
TAVORIN_BEAN_TYPES(TPackFee)

class TPackCardType : public TBean
{
public:
    QString name;
    TPackFeePtr fee;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TPackCardType)

// One recovery target of an agreement: planned (agreement type 0) or reached.
class TAgreement : public TBean
{
public:
    int settings = 0;
    int packType = 0;
    int recyclingType = 0;
    int agreementType = 0;
    double v0 = 0, v1 = 0, v2 = 0, v3 = 0, v4 = 0, v5 = 0, v6 = 0, v7 = 0;
};
TAVORIN_BEAN_TYPES(TAgreement)
// The agreement lines of one agreement type handed to their editor.
class TAgreementListForEdit : public TBean
{
public:
    TAgreementList lines;
};
TAVORIN_BEAN_TYPES(TAgreementListForEdit)

class TPackCampaign : public TBean
{
public:
    int settings = 0;
    double minimumMoney = 0;
    double ownMoney = 0;
    double nfosMoney = 0;
    QString description;
    QString organization;
};
TAVORIN_BEAN_TYPES(TPackCampaign)

// How a company meets its recovery duty in one period.
class TPackSettings : public TBean
{
public:
    int company = 0;
    int period = 0;
    int rateKind = 0;               // 0 levels of the regulation, 1 level 100%
    bool startYear = false;         // packaging of the same year (else of the year before)
    std::array<int, 4> packTypes{}; // per card kind: 1 settled by the firm itself
    double surplus = 0;
    // The previous year's surplus per material, "pack_type" 1..6.
    std::array<double, 6> surplusMasses{};
    int campaignType = 0;
    TAgreementList plannedAgreements;
    TAgreementList reachedAgreements;
    TPackCampaignList campaigns;
};
TAVORIN_BEAN_TYPES(TPackSettings)

class TPackCardElement;
// A packaging record card of a department, year, kind and material.
class TPackCard : public TBean
{
public:
    TPeriodPtr period;
    TDepartmentPtr department;
    int cardKind = 0; // 0..3: single, multi, single dangerous, multi dangerous
    TPackCardTypePtr cardType;
    std::vector<std::shared_ptr<TPackCardElement>> elements;
};
TAVORIN_BEAN_TYPES(TPackCard)

class TPackCardElement : public TBean
{
public:
    int card = 0;
    QDateTime date;
    int elementType = 0; // 1..6
    double mass = 0;
    double massSingle = 0;
    double massMulti = 0;
    bool drugPack = false;
    bool pesticide = false;
    bool reduction = false;
    int activity = 0;
    double massUnlimited = 0;
    double massElement = 0;
};
TAVORIN_BEAN_TYPES(TPackCardElement)

// A line of a received DPO/DPR document.
class TPackDpoElement : public TBean
{
public:
    int packDpo = 0;
    double receivedMass = 0;
    double recycledMass = 0;
    int recyclingType = 0; // below 2 recycling
    int packagingType = 0; // the material's "recycling_order"
    int packType = 0;      // card kind 0..3, 4 and 5 plant protection products
    bool communal = false;
};
TAVORIN_BEAN_TYPES(TPackDpoElement)

// A DPO or DPR document received for packaging waste, with its lines.
class TPackDpo : public TBean
{
public:
    QString dpoNumber;
    QDate date;
    int origin = 0; // 0 own waste, 1 collected from another holder
    int department = 0;
    int period = 0;
    TContrahentPtr contrahent;
    TPackDpoElementList elements;
};
TAVORIN_BEAN_TYPES(TPackDpo)

// Packaging waste a department put to recovery itself.
class TPackRecycled : public TBean
{
public:
    QDate date;
    double recycledMass = 0;
    int recyclingType = 0;
    int packagingType = 0;
    int packType = 0;
    int origin = 0; // 0 own waste, 1 collected from another holder
    int period = 0;
    int department = 0;
    bool communal = false;
};
TAVORIN_BEAN_TYPES(TPackRecycled)

// A line of the yearly packaging statement (or its total line).
class TPackOsop1Element : public TBean
{
public:
    QString name;
    int cardTypeId = 0;
    double mass = 0, massW = 0, massD = 0, massE = 0, massR = 0, massN = 0;
    double massRec1 = 0, massRec2 = 0, massRec3 = 0, massRec4 = 0;
    double massSur = 0, fee = 0;
    double toRecycle = 0, toRecycle2 = 0, recoveryMass = 0, level = 0, level2 = 0;
    double feeDue = 0, feeDue2 = 0, surplus = 0;
    double totalFee = 0, totalMassR = 0, totalRecoveryMass = 0;
    // The period has no rates: the required levels, fees and surplus are
    // unknown (never 0), only the levels reached are figures.
    bool rateMissing = false;
};
TAVORIN_BEAN_TYPES(TPackOsop1Element)

// Packaging of products of one material put into circulation.
class TPackProductElement : public TBean
{
public:
    QString name;
    int cardTypeId = 0;
    double mass = 0, massD = 0, massE = 0, massEAll = 0, netMass = 0;
};
TAVORIN_BEAN_TYPES(TPackProductElement)

// Card statistics of one material: production, import or export.
class TPackStats : public TBean
{
public:
    QString name;
    int cardTypeId = 0;
    double mass = 0, massSingle = 0, massMulti = 0, massDrug = 0, massProdPack = 0, massBought = 0;
    double massUnlimited = 0; // the highest, mg/kg
    double massElement = 0;
};
TAVORIN_BEAN_TYPES(TPackStats)

class TProdStatsElement : public TBean
{
public:
    int cardTypeId = 0;
    double massAll = 0, ownWasteMass = 0, collectedWasteMass = 0;
};
TAVORIN_BEAN_TYPES(TProdStatsElement)
