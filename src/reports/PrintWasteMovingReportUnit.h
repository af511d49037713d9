#pragma once

#include <QString>
#include <memory>

class IReportHost;
class TContrahentStatisticsReportParameter;
class TMemoryDataSet;
class TReportQuery;
class TWasteMovingReportParameter;

// The information accompanying a transboundary waste shipment ("zalacznikVII",
// DOC "zalacznikVII.rtf") of the parameter's shipment, in the preview.
void PrintWasteMovingAnnex(TWasteMovingReportParameter &parameter, IReportHost &host);

// The head of the annex (SQL_WASTE_MOVING_1) and its catalogue entry with the
// waste codes (SQL_WASTE_MOVING_2).
struct TWasteMovingAnnexData
{
    std::shared_ptr<TReportQuery> head;
    std::shared_ptr<TReportQuery> codes;
};

// The shipment's carriers: the first three into the one row of `carriers`
// ("name_1" ... "means_of_transport_3"), every further one a row of
// `additional`; hands the DOC export the head, the codes and both sets.
TWasteMovingAnnexData PrepareWasteMovingDocData(const TWasteMovingReportParameter &parameter,
                                                const std::shared_ptr<TMemoryDataSet> &carriers,
                                                const std::shared_ptr<TMemoryDataSet> &additional, IReportHost &host);

// The means of transport of a carrier: "R " road, "T " rail, "S " sea, "A "
// air, "W " inland waters, in that order.
QString WasteMovingTransportMeans(bool road, bool rail, bool sea, bool air, bool inlandWaters);

// The line (1 to 4) of box 10 that a catalogue entry's code goes on: the
// Basel annex IX, OECD, annex IIIA, annex IIIB; 0 for none.
int WasteMovingCatalogLine(const QString &catalog);

// The waste taken over from and handed over to each contractor in the
// parameter's range, of the current company or department
// ("contrahent_statistics"), in the preview.
void PrintContractorStatistics(TContrahentStatisticsReportParameter &parameter, IReportHost &host);

// Its rows: the contractor, "lp" within the contractor, code, masses.
void FillContractorStatisticsData(const TContrahentStatisticsReportParameter &parameter, IReportHost &host,
                                  TMemoryDataSet &rows);
