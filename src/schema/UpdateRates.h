#pragma once

#include <QString>

// The yearly rate tables and the routines the schema steps share around them.

// Insert prefixes of the rate tables; each resource line is one value list.
inline const QString kMobileFuelFeesInsert = QStringLiteral(
    "INSERT INTO \"mobile_fuel_fees\"(\"id\", \"engine_id\", \"fuel_id\", \"period_id\", \"fee\") VALUES ");
inline const QString kCauldronFeesInsert =
    QStringLiteral("INSERT INTO \"cauldron_fees\"(\"id\", \"kind_id\", \"period_id\", \"fee\") VALUES ");
inline const QString kEmissionFeesInsert = QStringLiteral(
    "INSERT INTO \"fee_emission_tech_sub_fees\"(\"id\", \"fee_emission_tech_sub_id\", \"period_id\", \"fee\") VALUES ");
inline const QString kFuelHandlingFeesInsert =
    QStringLiteral("INSERT INTO \"fee_fuel_handling_fees\"(\"id\", \"kind_id\", \"period_id\", \"fee\") VALUES ");
inline const QString kPoultryFeesInsert =
    QStringLiteral("INSERT INTO \"fee_poultry_fees\"(\"id\", \"kind_id\", \"period_id\", \"fee\") VALUES ");
inline const QString kPackFeesInsert =
    QStringLiteral("INSERT INTO \"pack_fee\"(\"id\", \"pack_card_type_id\", \"period_id\", \"fee\", \"salvaged\", "
                   "\"recycled\", \"recycled_all\") VALUES ");
inline const QString kRainwaterFeesInsert =
    QStringLiteral("INSERT INTO \"fee_rainwater_fees\"(\"id\", \"period_id\", \"kind_id\", \"fee\") VALUES ");
inline const QString kSludgeFeesInsert = QStringLiteral(
    "INSERT INTO \"fee_sludge_fees\"(\"id\", \"fee_substance_id\", \"period_id\", \"fee\", \"other\") VALUES ");
inline const QString kWatersourceFeesInsert = QStringLiteral(
    "INSERT INTO \"fee_watersource_fees\"(\"id\", \"period_id\", \"source_type\", \"use_type\", \"fee\") VALUES ");

// The count of the table's rows in the period of the year, as the rate
// checks count them.
QString RateRowsOfYearSql(const QString &table, const QString &year);

// Loads one year's resource into its table and checks that the year now
// holds `rows` rows of it.
void LoadYearRates(const QString &year, const QString &insertPrefix, const QString &table, const QString &resourceName,
                   int rows, const QString &label);

// Creates the period of the year (1 January to 31 December, not the default)
// unless one of that name exists; only a new one is checked.
void CreatePeriodOfYear(const QString &year, const QString &label);

// The emission substances of level 1 in group 1 get their parent's rate of
// the year (one new row per parent rate; none when the parent has none).
void CopyParentSubstanceFees(const QString &year);
// The same, only for those substances that have no rate of the year yet.
void CopyMissingParentSubstanceFees(const QString &year);
// Every level-1 substance of group 1 has a rate of the year.
void CheckParentSubstanceFees(const QString &year, const QString &label);

// Rows of one year's wastewater rates: the notices hold 30 (four indicators,
// the second rate of chlorides and sulphates, volatile phenols and the 24
// substances of their list).
inline constexpr int kSludgeFeeRows = 30;

// The rate tables loaded year by year, for the steps that name them by kind.
enum class TRateTable {
    MobileFuel,        // "mobile_fuel_fees", 117 rows a year
    Cauldron,          // "cauldron_fees", 19
    EmissionSubstance, // "fee_emission_tech_sub_fees", 67
    FuelHandling,      // "fee_fuel_handling_fees", 7
    Poultry,           // "fee_poultry_fees", 19
    Packaging,         // "pack_fee", 8
};

// The built-in resource of the table's rates of the year ("CAULDRON_FEES_2022").
QString RateTableResourceName(TRateTable table, const QString &year);
// Rows of one year's rates of the table.
int RateTableRowsPerYear(TRateTable table);
// LoadYearRates for the table of that kind.
void LoadYearRateTable(TRateTable table, const QString &year, const QString &label);

// Deletes the year's rates of the air substances below the top level (those
// that CopyParentSubstanceFees makes).
void DeleteDerivedSubstanceFees(const QString &year);

// Loads one pair of boiler emission-factor resources: the groups, then the
// factors that refer to them.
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
void RollOverBdoCards(TBdoCardTable table, const QString &oldYear, const QString &newYear);
