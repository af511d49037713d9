#pragma once

class IReportHost;
class TCarListReportParameter;

// The list of certificates issued for the department's vehicles in a date
// range, complete or not ("car_list"), in the preview.
void PrintCarList(TCarListReportParameter &parameter, IReportHost &host);
