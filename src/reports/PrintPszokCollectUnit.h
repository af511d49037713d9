#pragma once

class IReportHost;
class TPszokCollectReportParameter;

// The receipt form of a PSZOK delivery ("pszok_collect"; the user's copy
// wins), in the preview.
void PrintPszokCollectReceipt(TPszokCollectReportParameter &parameter, IReportHost &host);
