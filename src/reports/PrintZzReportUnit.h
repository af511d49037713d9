#pragma once

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

class IReportHost;
class TMemoryDataSet;
class TZZReportParameter;

// The annual summary report on wastes (ZZ) of the current company and period
// for one administrative unit or department: "zz_13" from 2011, "zz" before.
void PrintAnnualSummaryReport(TZZReportParameter &parameter, IReportHost &host);

// The places of business with their decisions ("frxDBDataset2" of "zz_13").
std::shared_ptr<TMemoryDataSet> DefineDepartmentDecisionFields(IReportHost &host);
// The installations of section 7 with the wastes they processed and produced
// (twenty text fields).
std::shared_ptr<TMemoryDataSet> DefinePlantTableFields(IReportHost &host);

// The data of the form from 2011: the one row of the section flags, the
// places of business, the plant table, and the DOC data sets of "zz_13.rtf"
// with the handler of its "MyFunction".
void FillAnnualSummaryData2011(const TZZReportParameter &parameter, TMemoryDataSet &sections,
                               TMemoryDataSet &departments, IReportHost &host, TMemoryDataSet &plants);

// The DOC data of the form up to 2010: fifteen data sets of "zz.rtf".
void FillAnnualSummaryDocData2010(const TZZReportParameter &parameter, IReportHost &host);

// Section 7: a row per installation and method, with the installation's
// columns on its first row only; returns the (installation, method) pairs in
// row order. Then the processed and produced wastes per method or, per
// processed waste code.
using TZzPlantMethods = std::vector<std::pair<int, int>>;
void FillSection7Tables(const TZZReportParameter &parameter, TMemoryDataSet &plants, IReportHost &host);
TZzPlantMethods FillSection7PlantMethodRows(const TZZReportParameter &parameter, TMemoryDataSet &plants,
                                            IReportHost &host);
void FillSection7WastePerMethod(const TZZReportParameter &parameter, TMemoryDataSet &plants, IReportHost &host,
                                const TZzPlantMethods &pairs);
void FillSection7WastePerCode(const TZZReportParameter &parameter, TMemoryDataSet &plants, IReportHost &host,
                              const TZzPlantMethods &pairs);
