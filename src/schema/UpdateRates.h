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
