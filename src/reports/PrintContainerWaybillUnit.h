#pragma once

class IReportHost;

// The waybill printout ("container_waybill"): its transports of the day with
// their customers, in the preview.
void PrintContainerWaybill(int waybillId, IReportHost &host);
