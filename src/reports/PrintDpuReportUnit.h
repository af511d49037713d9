#pragma once

class IReportHost;
class TDpuReportParameter;

// The DPU documents of the parameter that are selected, one after another
// ("dpu"): in the preview, or into the PDF file the parameter names (made
// free with " (1)", " (2)", ... when it exists), without a dialog.
void PrintDpuDocuments(TDpuReportParameter &parameter, IReportHost &host);
