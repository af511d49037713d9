#pragma once

#include <QString>

// The yearly rate tables, the fees that level-1 emission substances take
// from their parents, the boiler emission-factor groups and the move of BDO
// cards into the period of a new year. Each routine runs its statements on
// the update query inside the calling step's transaction.

enum class TRateTable {
    MobileFuel,        // "mobile_fuel_fees", 117 rows a year
    Cauldron,          // "cauldron_fees", 19
    EmissionSubstance, // "fee_emission_tech_sub_fees", 67
    FuelHandling,      // "fee_fuel_handling_fees", 7
    Poultry,           // "fee_poultry_fees", 19
    Packaging,         // "pack_fee", 8
};

// The built-in resource of the table's rates of the year ("CAULDRON_FEES_2022").
QString RateTableResourceName(TRateTable table, int year);
// Rows of one year's rates of the table.
int RateTableRowsPerYear(TRateTable table);

// Loads the year's rates of the table from its resource and checks that the
// year's period then holds exactly one year's rows (label: the check's text).
void LoadYearRateTable(TRateTable table, int year, const QString &label);

// Gives every level-1 air substance (group 1) whose parent has a rate in the
// year a rate row of its own with the parent's fee.
void CopyParentSubstanceFees(int year);
// The count check that follows the copy, labelled by the year.
void CheckParentSubstanceFees(int year);
// Deletes the year's rate rows of the air substances below the top level.
void DeleteDerivedSubstanceFees(int year);

// Loads one pair of emission-factor resources: the groups, then the factors
// that refer to them.
void LoadEmissionFactorGroups(const QString &groupResource, const QString &factorResource);

enum class TBdoCardTable {
    Kpo,  // "bdo_kpo": moved by the year of the transport date
    Kpok, // "bdo_kpok": the same
    Keo,  // "bdo_keo": moved by the year in the card number ("/2021/KEO")
    Keok, // "bdo_keok": the same ("/2021/KEOK")
};

// Moves the table's cards of the old year's period that belong to the new
// year into the new year's period; a moved register card is no longer
// connected to its local card ("keo_connected"=0).
void RollOverBdoCards(TBdoCardTable table, int oldYear, int newYear);
