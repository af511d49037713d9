/*
 * Builds the SQL statements that put two installations, their sources, one emission rate with its
 * fee and a use of each installation into a database; it runs nothing itself. The UI test and the
 * picture scenes run the list and then find the rows again by the constants. The paint shop's
 * numbers fit together: 2 Mg used at 2 kg/Mg give 4 kg, which at 10,50 zł/kg come to 42 zł. The
 * ids are fixed, so a second run on the same database would write the same ids again.
 */
#pragma once

// Installations of the fee screens in "Sortownia Swarzędz": a paint shop
// (kind 0) with one source using acrylonitrile at 2 kg/Mg (10,50 zł/kg in the
// year written), a large combustion plant (kind 2) with a gas boiler, and a
// use of each.
#include "TestText.h"

#include <QStringList>

namespace FeeRows {

inline constexpr int Paintshop = 940001;   // kind 0, uses per source, one source
inline constexpr int Boilerhouse = 940002; // kind 2
inline constexpr int Booth = 940011;       // the paint shop's source
inline constexpr int OldUse = 940021;      // 2 Mg in the booth
inline constexpr int BoilerUse = 940022;   // a use of the large combustion plant
// No substance row is written for this id, the statements only refer to it, so the database must
// already hold the substance.
inline constexpr int Acrylonitrile = 92000;

// The parameters are three ints, so arguments passed in the wrong order still compile and put the
// rows under another company or year. The uses are dated in 2025 whatever period is passed.
inline QStringList PlantsAndUses(int period, int company, int department)
{
    // Plants come before their sources, and sources before the rate and the uses that name them.
    // The substance's fee for the period is deleted just before 10.5 goes in, so that no earlier
    // fee stands beside it.
    return {S(R"(INSERT INTO "fee_emission_tech_plant" ("id", "name", "company_id", "department_id", )"
              R"("period_id", "semester", "kind", "decision_required", "entity", "mass", "mass_no_decision", )"
              R"("use_type", "deleted") VALUES (%1, 'Lakiernia', %2, %3, %4, 0, 0, 0, 'Mg', 0, 0, 1, 0))")
                .arg(Paintshop)
                .arg(company)
                .arg(department)
                .arg(period),
            S(R"(INSERT INTO "fee_emission_tech_plant" ("id", "name", "company_id", "department_id", )"
              R"("period_id", "semester", "kind", "decision_required", "entity", "mass", "mass_no_decision", )"
              R"("use_type", "deleted") VALUES (%1, 'Kotłownia', %2, %3, %4, 0, 2, 0, 'Mg', 0, 0, 1, 0))")
                .arg(Boilerhouse)
                .arg(company)
                .arg(department)
                .arg(period),
            S(R"(INSERT INTO "fee_emission_tech_sources" ("id", "fee_emission_tech_plant_id", "name", "entity", )"
              R"("mass", "mass_no_decision", "combustion", "fuel_type", "deleted") )"
              R"(VALUES (%1, %2, 'Kabina', 'Mg', 2, 0, 0, 0, 0))")
                .arg(Booth)
                .arg(Paintshop),
            S(R"(INSERT INTO "fee_emission_tech_sources" ("id", "fee_emission_tech_plant_id", "name", "entity", )"
              R"("mass", "mass_no_decision", "combustion", "fuel_type", "deleted") )"
              R"(VALUES (940012, %1, 'Kocioł gazowy', 'tys. m3', 0, 0, -1, 3, 0))")
                .arg(Boilerhouse),
            S(R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id", "rate", "fee_emission_tech_sub_id", )"
              R"("deleted", "efficacy", "ash", "sulfur", "fee_emission_tech_source_id") )"
              R"(VALUES (940031, 2, %1, 0, 0, 0, 0, %2))")
                .arg(Acrylonitrile)
                .arg(Booth),
            S(R"(DELETE FROM "fee_emission_tech_sub_fees" WHERE "fee_emission_tech_sub_id"=%1 AND )"
              R"("period_id"=%2)")
                .arg(Acrylonitrile)
                .arg(period),
            S(R"(INSERT INTO "fee_emission_tech_sub_fees" ("id", "fee_emission_tech_sub_id", "period_id", "fee") )"
              R"(VALUES (940041, %1, %2, 10.5))")
                .arg(Acrylonitrile)
                .arg(period),
            S(R"(INSERT INTO "fee_emission_tech_plant_use" ("id", "plant_id", "source_id", "mass", "date", )"
              R"("deleted") VALUES (%1, %2, %3, 2, '2025-03-10', 0))")
                .arg(OldUse)
                .arg(Paintshop)
                .arg(Booth),
            S(R"(INSERT INTO "fee_emission_tech_plant_use" ("id", "plant_id", "source_id", "mass", "date", )"
              R"("deleted") VALUES (%1, %2, 940012, 0.125, '2025-02-01', 0))")
                .arg(BoilerUse)
                .arg(Boilerhouse)};
}

} // namespace FeeRows
