#pragma once

#include <memory>

class IReportHost;
class TKekosReportParameter;
class TMemoryDataSet;

// The sewage-sludge card of a date range, in the preview: "kekos" up to 2014,
// "kekos_15" to 2018, "kekos_19" after (no user's copy).
void PrintKekosCard(TKekosReportParameter &parameter, IReportHost &host);
// The card's lines (frxDBDataset1) and the DOC data sets; returns the lines.
std::shared_ptr<TMemoryDataSet> FillKekosCardData(const TKekosReportParameter &parameter, IReportHost &host);
