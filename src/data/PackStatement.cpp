/*
 * Works out the yearly packaging figures in memory, with no database access. The caller first
 * fills the masses, fee and required level; each line is then computed, and the total comes last
 * because it adds up the recoveryMass and feeDue already stored in the lines. PackRequiredLevel
 * supplies the level that both steps expect in toRecycle. Fees and surpluses are floored at zero,
 * so a shortfall and an excess never show as negative amounts.
 */
#include "PackStatement.h"
#include "BeansPackaging.h"

#include <cmath>

namespace {

// Whole number, halves to the even neighbour.
double RoundHalfEvenWhole(double value)
{
    return std::nearbyint(value);
}

double RecoveryMassOf(const TPackOsop1Element &line)
{
    // At level 100 only the firm's own waste counts.
    if (line.toRecycle == 100)
        return line.massRec1 + line.massRec2;
    return line.massRec1 + line.massRec3 + line.massRec2 + line.massRec4;
}

double NotBelowZero(double value)
{
    return value < 0 ? 0 : value;
}

double SurplusOf(const TPackOsop1Element &line)
{
    // Only the required mass is rounded: 1001 kg at 50% needs 500.5, taken as 500, so 520
    // recovered plus 10 of massSur leaves 30.
    return NotBelowZero(line.recoveryMass + line.massSur - RoundHalfEvenWhole(line.massR * line.toRecycle / 100));
}

} // namespace

double PackRequiredLevel(const TPackSettings &settings, int year, double tableLevel)
{
    if (year >= 2014) {
        bool any = false;
        for (int kind : settings.packTypes)
            any = any || kind != 0;
        if (!any)
            return 0;
        return settings.rateKind != 0 ? 100 : tableLevel;
    }
    switch (settings.packTypes[0]) {
    case 1:
        return tableLevel;
    case 2:
        return 100;
    default:
        return 0;
    }
}

void ComputePackStatementLine(TPackOsop1Element &line)
{
    if (line.rateMissing) {
        // toRecycle must be zeroed before RecoveryMassOf runs, or a level of 100 would still drop
        // the collected waste from the sum.
        line.toRecycle = line.fee = line.feeDue = line.surplus = 0;
        line.recoveryMass = RecoveryMassOf(line);
        line.level = line.massR == 0 ? 0 : line.recoveryMass / line.massR * 100;
        return;
    }
    line.recoveryMass = RecoveryMassOf(line);
    line.level = line.toRecycle == 0 || line.massR == 0 ? 0 : line.recoveryMass / line.massR * 100;
    // With 1000 kg at 56%, 400 recovered, 10 of massSur and a fee of 2, the missing 150 kg cost
    // 300.
    line.feeDue = NotBelowZero((line.massR * line.toRecycle * 0.01 - (line.recoveryMass + line.massSur)) * line.fee);
    line.surplus = SurplusOf(line);
}

void ComputePackStatementTotal(TPackOsop1Element &total, const TPackOsop1ElementList &lines)
{
    double sumMassR = 0, sumRecovery = 0, sumSurplusMass = 0, sumFeeDue = 0, sumMassRFee = 0;
    for (const auto &line : lines) {
        sumMassR += line->massR;
        sumRecovery += line->recoveryMass;
        sumSurplusMass += line->massSur;
        sumFeeDue += line->feeDue;
        sumMassRFee += line->massR * line->fee;
    }
    if (total.rateMissing) {
        total.toRecycle = total.toRecycle2 = total.fee = total.feeDue = total.feeDue2 = total.surplus = 0;
        total.totalFee = 0;
        total.recoveryMass = RecoveryMassOf(total);
        total.level = total.massR == 0 ? 0 : total.recoveryMass / total.massR * 100;
        total.level2 = sumMassR == 0 ? 0 : sumRecovery / sumMassR * 100;
        total.totalRecoveryMass = sumRecovery;
        total.totalMassR = sumMassR;
        return;
    }
    total.recoveryMass = RecoveryMassOf(total);
    total.level = total.toRecycle == 0 || total.massR == 0 ? 0 : total.recoveryMass / total.massR * 100;
    total.level2 = total.toRecycle2 == 0 || sumMassR == 0 ? 0 : sumRecovery / sumMassR * 100;
    // The divisor is the total's own massR, which can differ from sumMassR because each line is
    // rounded and floored separately.
    const double rate = total.massR > 0 ? sumMassRFee / total.massR : 0;
    total.feeDue = NotBelowZero((total.massR * total.toRecycle * 0.01 - (total.recoveryMass + total.massSur)) * rate);
    // Replaces the fee read by the caller and must precede feeDue2: 1000 kg at 2 and 3000 kg at 1
    // average 1.25.
    total.fee = sumMassR > 0 ? sumMassRFee / sumMassR : 0;
    total.feeDue2 = NotBelowZero((sumMassR * total.toRecycle2 * 0.01 - (sumSurplusMass + sumRecovery)) * total.fee);
    total.surplus = SurplusOf(total);
    total.totalFee = RoundHalfEvenWhole(sumFeeDue + total.feeDue + total.feeDue2);
    total.totalRecoveryMass = sumRecovery;
    total.totalMassR = sumMassR;
}
