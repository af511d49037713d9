#pragma once

#include "ReportDataSet.h"
#include "ReportParameterUnit.h"

#include <QString>
#include <memory>
#include <span>

class IReportHost;

// The environmental fees report of the current company, period and half-year
// for one administrative area (a voivodship, poviat or commune id), with its
// DOC form.

// The built-in template and the RTF template of the report's year.
QString OplatyTemplateName(int year);
QString OplatyDocTemplateName(int year);

// The whole-złoty sums of the three sections and the total: a section adds
// to the total only when its unrounded sum is more than the threshold (800 zł
// for periods kept by year, 2013 to 2026; 400 zł a half-year before).
struct TOplatyTotals
{
    double sumI = 0, sumII = 0, sumIII = 0, sumAll = 0;
};
TOplatyTotals OplatyTotals(double sumI, double sumII, double sumIII, int year);

// The fee of one poultry kind of a farm: places / 100 x share of the year in
// per cent / 100 x the rate per 100 places, six times without the permit.
double PoultryKindFee(int roostCount, double breedTime, double rate, bool noDecision);

// The section charges of the report ("charge_11" .. "charge_33").
struct TOplatyCharges
{
    double air[5] = {};    // A installations, B petrol, C boilers, D engines, E poultry
    double water[2] = {};  // A groundwater, B surface water
    double sewage[6] = {}; // sewage types 0 to 5
    double rainwater = 0;
    // What no area takes, said on the summary: the vehicle fees of a company
    // whose address names no voivodship; empty when nothing is left out.
    QString omitted;
    double SumI() const;
    double SumII() const;
    double SumIII() const;
};
TOplatyCharges ReadOplatyCharges(IReportHost &host, int areaId);
// The summary's note on the vehicle fees no area takes (the company's address
// names no voivodship); empty when there are none.
QString OplatyOmittedVehiclesNote(IReportHost &host);

// Data set 1 of the report: a row per commune of the area with boiler fees,
// the number of boilers, fuel, rate and fees of each selectable boiler kind.
std::shared_ptr<TMemoryDataSet> BuildOplatyBoilerDataSet(IReportHost &host, int areaId);
// Data set 2: a row per farm of the area with data, the places, share, rate
// and fee of each selectable poultry kind; a data row finds its kind by id.
std::shared_ptr<TMemoryDataSet> BuildOplatyPoultryDataSet(IReportHost &host, int areaId);

// A consumption line of table A: the source's name and " -" (for source
// lines), the quantity when above 0, the quantity without permit followed by
// "(brak pozwolenia)" when above 0, the unit, and "- " with the comment.
struct TOplatyUse
{
    QString source;
    double mass = 0, massNoDecision = 0;
    QString unit, comment;
};
QString OplatyUseLine(const TOplatyUse &use);

// Table A's installations of the area ("TabA", ordered by name): address,
// name, power, devices, permits, validity and consumption, each as printed.
std::shared_ptr<TMemoryDataSet> BuildOplatyInstallationDataSet(IReportHost &host, int areaId);

// Table A's emission of the area, each line of a source charged for its
// quantity with a permit at the substance's rate and for the one without at six
// times it: "TabAPlantsE" (plant_id, name, total), "TabASources" (plant_id,
// source_key, name) and "TabALines" (source_key, lp, substance, efficacy, rate,
// mass, fee_rate, fee) in print order, "TabAFuels" the fuels burnt (plant_id,
// fuel, use, calorific, ash, sulfur and their unit lines) and "TabACommunes"
// (commune, fee). Merged sources print as one source per substance. The 2018
// form shows no calorific rate and orders by ids.
struct TOplatyEmission
{
    std::shared_ptr<TMemoryDataSet> plants, sources, lines, fuels, communes;
};
TOplatyEmission BuildOplatyEmissionDataSets(IReportHost &host, int areaId, bool form2018 = false);

// Section II's water points of the area ("WaterA" groundwater, "WaterB" inland
// surface water, by name): address, name, permits, validity, the quantities
// with and without a permit and the point's fee as the summary sums it.
std::shared_ptr<TMemoryDataSet> BuildOplatyWaterDataSet(IReportHost &host, int areaId, bool groundwater);

// Section III's table A ("Sewage"): a row per wastewater record of the area,
// by receiver: the receiver and its kind, the record, its sewage type, permits,
// the net load of each indicator substance, the quantities and its fee.
std::shared_ptr<TMemoryDataSet> BuildOplatySewageDataSet(IReportHost &host, int areaId);

// Section III's table C ("Rainwater"): a row per rainwater area of the area
// with days in the period: its kind, name, receiver, permit, surface, days
// counted of the period's, the kind's rate and the area's fee.
std::shared_ptr<TMemoryDataSet> BuildOplatyRainwaterDataSet(IReportHost &host, int areaId);

// Table E's farms of the area with data in the period ("TabEFarms", by id):
// name, address, permit and validity ("brak pozwolenia" / "nie jest wymagane"
// without one).
std::shared_ptr<TMemoryDataSet> BuildOplatyFarmListDataSet(IReportHost &host, int areaId);

// What the report reads: the two in-memory data sets and the section charges.
struct TOplatyReportData
{
    std::shared_ptr<TMemoryDataSet> boilers;
    std::shared_ptr<TMemoryDataSet> poultry;
    TOplatyCharges charges;
};
TOplatyReportData BuildOplatyReportData(IReportHost &host, int areaId);

// One of the fifty data sets of the DOC form: its name (slots 10 to 49) and
// the SQL resource it reads (none for the in-memory ones: 0, 1, 13, 48).
struct TOplatyDocSlot
{
    const char *name;
    const char *resource;
};
std::span<const TOplatyDocSlot> OplatyDocSlots();

// Hands the DOC export its fifty data sets and attaches the six RTF user
// functions that reopen the detail queries.
void FillOplatyDocDataSets(const TOplatyReportParameter &parameter, const std::shared_ptr<TMemoryDataSet> &boilers,
                           const std::shared_ptr<TMemoryDataSet> &poultry, IReportHost &host);
void FillOplatyDocDataSets(const TOplatyReportParameter &parameter, const TOplatyReportData &data, IReportHost &host);

// The print routine.
void PrintEnvironmentalFeesReport(TOplatyReportParameter &parameter, IReportHost &host);
