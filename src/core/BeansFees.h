#pragma once

// Beans: environmental fees.

#include "BeanBase.h"

// ================================================================ environmental fees

// A regional water authority.
class TFeeRzgw : public TBean
{
public:
    int rzgw_id = 0; // its number, the column "id"; the bean's own Id stays 0
    TFixedText<20> name;

    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeeRzgw)

TAVORIN_PLAIN_BEAN(TMobile)
TAVORIN_PLAIN_BEAN(TMobileData)
TAVORIN_PLAIN_BEAN(TMobileEngine)
TAVORIN_PLAIN_BEAN(TMobileFuel)

// The fee rate of a fuel burnt in an engine class in a period.
class TMobileFuelFee : public TBean
{
public:
    TMobileEnginePtr engine;
    TMobileFuelPtr fuel;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TMobileFuelFee)

TAVORIN_PLAIN_BEAN(TMobileFuelUsed)
TAVORIN_PLAIN_BEAN(TCauldron)
TAVORIN_PLAIN_BEAN(TCauldronData)
TAVORIN_PLAIN_BEAN(TCauldronKind)

// The fee rate of a boiler kind in a period.
class TCauldronKindFee : public TBean
{
public:
    TCauldronKindPtr kind;
    double fee = 0;
};
TAVORIN_BEAN_TYPES(TCauldronKindFee)

TAVORIN_PLAIN_BEAN(TCauldronFuelUsed)
TAVORIN_PLAIN_BEAN(TFeePlant)
TAVORIN_PLAIN_BEAN(TFeePlantSource)
TAVORIN_PLAIN_BEAN(TFeePlantUse)
TAVORIN_PLAIN_BEAN(TFeePlantDevice)
TAVORIN_PLAIN_BEAN(TFeeTechPlantStats)
TAVORIN_PLAIN_BEAN(TFeeEmittedSubstance)
TAVORIN_PLAIN_BEAN(TTechFee)
TAVORIN_PLAIN_BEAN(TFeeFuelHandlingKind)
TAVORIN_PLAIN_BEAN(TFeeFuelHandlingPlace)
TAVORIN_PLAIN_BEAN(TFeeFuelHandlingFees)
TAVORIN_PLAIN_BEAN(TFeeFuelHandlingUsed)
TAVORIN_PLAIN_BEAN(TFeeFuelHandlingData)
TAVORIN_PLAIN_BEAN(TPoultry)
TAVORIN_PLAIN_BEAN(TPoultryData)
TAVORIN_PLAIN_BEAN(TPoultryKind)
TAVORIN_PLAIN_BEAN(TPoultryKindFee)
TAVORIN_PLAIN_BEAN(TFeeDecision)
TAVORIN_PLAIN_BEAN(TFeeWaterUse)
TAVORIN_PLAIN_BEAN(TFeeWatersource)
TAVORIN_PLAIN_BEAN(TFeeWaterSubstance)
TAVORIN_PLAIN_BEAN(TFeeWaterStats)
TAVORIN_PLAIN_BEAN(TFeeRainwaterKind)
TAVORIN_PLAIN_BEAN(TRainwaterKindFee)
TAVORIN_PLAIN_BEAN(TFeeRainwaterArea)
TAVORIN_PLAIN_BEAN(TFeeRainwaterToPeriod)
TAVORIN_PLAIN_BEAN(TFeeSludge)
TAVORIN_PLAIN_BEAN(TFeeSludgeUse)
TAVORIN_PLAIN_BEAN(TFeeSludgeSubstance)
TAVORIN_PLAIN_BEAN(TFeeSludgeStats)

class TFeeSubstance : public TBean
{
public:
    TFixedText<5> code;
    QString description;
    int parent_id = 0;

    QString GetDescription() const override { return description; }
    QString GetDisplayName() const override;
    // By the codes' numeric values, then parent id, then description.
    static int Compare(const TFeeSubstance &a, const TFeeSubstance &b);
};
TAVORIN_BEAN_TYPES(TFeeSubstance)

class TFeeSubstanceGroup : public TBean
{
public:
    QString name;
    QString description;

    QString GetDescription() const override { return description; }
    QString GetDisplayName() const override { return name; }
    // By id, ids 130150 to 130154 counting as id + 100.
    static int Compare(const TFeeSubstanceGroup &a, const TFeeSubstanceGroup &b);
};
TAVORIN_BEAN_TYPES(TFeeSubstanceGroup)

class TFeeReceiver : public TBean
{
public:
    QString name;
    QString address;

    QString GetDescription() const override { return address; }
    QString GetDisplayName() const override { return name; }
};
TAVORIN_BEAN_TYPES(TFeeReceiver)
