#pragma once

class IReportHost;
class TCarListReportParameter;
class TMemoryDataSet;

// The list of the certificates issued for complete or incomplete vehicles
// of the current department in a date range ("car_list"), in the preview.
void PrintCarList(TCarListReportParameter &parameter, IReportHost &host);

// Its rows: each certificate with its owners' names and addresses in one text.
void FillCarListData(const TCarListReportParameter &parameter, IReportHost &host, TMemoryDataSet &rows);
